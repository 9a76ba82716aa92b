/*
 * Wires the two Tidy commands and save-time checking to the current document: each run copies the
 * page's bytes, hands them to validatePage or cleanPage, and applies the outcome back on the GUI
 * thread. Both commands go through run(), where a work function fills a shared outcome and a done
 * function reads it once the work has ended, either inline or after a QThread finishes. m_thread
 * doubles as the busy flag, so a command or a save-time check is ignored while another runs.
 * Problems go to the shared list under kSource, and cleaning writes the new text only if the
 * document still holds the bytes that were sent.
 */
#include "validation/validationfeature.h"

#include "core/commandtable.h"
#include "core/prompter.h"
#include "core/settings.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "problems/problemsfeature.h"
#include "validation/cleanupdialog.h"

#include <QAction>
#include <QMenu>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

namespace tavrel::validation {

namespace {

// Shared by both commands when the document's kind maps to PageMode::None; the string is built
// once, on the first call.
const QString &pagesOnly()
{
    static const QString text = QStringLiteral("Tidy ne vérifie que les pages HTML, XHTML, XML, PHP, ASP et JSP.");
    return text;
}

// Default OptionsAsker: runs the cleanup dialog modally and yields its options only on Accept, so
// closing or cancelling gives nullopt and clean() stops there.
std::optional<CleanOptions> askWithDialog(PageMode mode, QWidget *parent)
{
    CleanupDialog dialog(mode, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.options();
}

} // namespace

// An empty asker falls back to the dialog; tests can pass their own to skip it.
ValidationFeature::ValidationFeature(OptionsAsker ask, QObject *parent)
    : Feature(parent), m_ask(ask ? std::move(ask) : OptionsAsker(askWithDialog))
{
}

// A worker may still be inside Tidy: raising the shared cancel flag and waiting for it keeps the
// thread from outliving this object before it is deleted here.
ValidationFeature::~ValidationFeature()
{
    if (m_thread) {
        m_progress->cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

void ValidationFeature::install(FeatureContext &context)
{
    m_context = context;
    // The actions come back in the order given, so actions[0] validates and actions[1] cleans, as
    // the connects below assume.
    const QList<QAction *> actions = context.commands->add({
        {"ValiderPage", "Valider la page", QKeySequence(Qt::Key_F6), "Valider la page avec Tidy"},
        {"NettoyerCode", "Nettoyer le code...", QKeySequence(Qt::SHIFT | Qt::Key_F6), "Nettoyer le code avec Tidy"},
    });
    // Without an "Outils" menu the actions are attached to the command table's owner instead, so
    // their shortcuts stay live.
    if (QMenu *outils = context.commands->menu(QStringLiteral("Outils"))) {
        outils->addSeparator();
        outils->addActions(actions);
    } else if (context.commands->owner()) {
        context.commands->owner()->addActions(actions);
    }
    connect(actions[0], &QAction::triggered, this, [this] { validate(m_context.documents->current(), true); });
    connect(actions[1], &QAction::triggered, this, [this] { clean(m_context.documents->current()); });
    // Save-time check: only with the setting on, no run under way and a page Tidy can read; shown
    // is false, so it stays quiet and does not raise the list.
    connect(context.documents, &DocumentManager::saved, this, [this](int number) {
        if (Settings::flag(setting::validateOnSave) && !isBusy()
            && pageModeForKind(m_context.documents->kind(number)) != PageMode::None)
            validate(number, false);
    });
}

ProblemsFeature *ValidationFeature::problems() const
{
    return m_context.services ? m_context.services->get<ProblemsFeature>() : nullptr;
}

void ValidationFeature::cancel()
{
    if (m_progress)
        m_progress->cancel = true;
}

void ValidationFeature::run(qint64 size, const QString &label, std::function<void(TidyProgress *)> work,
                            std::function<void()> done)
{
    // Small pages run inline with a null progress, so done() fires before run() returns and no
    // dialog, timer or thread is made.
    if (size < m_threshold) {
        work(nullptr);
        done();
        return;
    }
    m_progress = std::make_shared<TidyProgress>();
    m_progress->total = size;
    // The worker holds its own reference, so the progress block outlives m_progress being reset in
    // the finished handler.
    std::shared_ptr<TidyProgress> progress = m_progress;
    m_thread = QThread::create([work, progress] { work(progress.get()); });

    // The bar works in thousandths, not bytes; the poll below scales bytes read into 0..1000.
    m_progressDialog = new QProgressDialog(label, QStringLiteral("Annuler"), 0, 1000, m_context.window);
    m_progressDialog->setObjectName(QStringLiteral("progressionTidy"));
    m_progressDialog->setAccessibleName(label);
    m_progressDialog->setWindowTitle(QStringLiteral("Tidy"));
    m_progressDialog->setWindowModality(Qt::WindowModal);
    // Neither closes nor resets on reaching the maximum; the dialog lives until the thread's
    // finished handler deletes it.
    m_progressDialog->setAutoClose(false);
    m_progressDialog->setAutoReset(false);
    m_progressDialog->setMinimumDuration(0);
    m_progressDialog->setValue(0);
    connect(m_progressDialog, &QProgressDialog::canceled, this, &ValidationFeature::cancel);
    m_poll = new QTimer(this);
    m_poll->setInterval(100);
    // Every 100 ms: value = done*1000/total, capped at 1000, with total at least 1. Example:
    // 300000 of 1200000 bytes gives 250. Updates stop once cancel is set.
    connect(m_poll, &QTimer::timeout, this, [this, progress] {
        const qint64 total = qMax<qint64>(1, progress->total.load());
        if (m_progressDialog && !progress->cancel)
            m_progressDialog->setValue(int(qMin<qint64>(1000, progress->done.load() * 1000 / total)));
    });
    // Runs on the GUI thread. State is cleared before done() so the finish handlers already see
    // isBusy() false.
    connect(m_thread, &QThread::finished, this, [this, done] {
        m_poll->stop();
        m_poll->deleteLater();
        m_poll = nullptr;
        if (m_progressDialog)
            m_progressDialog->deleteLater();
        m_thread->deleteLater();
        m_thread = nullptr;
        m_progress.reset();
        done();
    });
    m_poll->start();
    m_thread->start();
    m_progressDialog->show();
}

void ValidationFeature::validate(int number, bool shown)
{
    DocumentManager *documents = m_context.documents;
    Editor *editor = documents->editor(number);
    if (!editor || isBusy())
        return;
    const PageMode mode = pageModeForKind(documents->kind(number));
    if (mode == PageMode::None) {
        if (shown)
            m_context.prompter->information(pagesOnly(), QStringLiteral("Valider la page"));
        emit validationFinished(number, false);
        return;
    }
    // The bytes are copied now, so edits made during a worker run never reach Tidy; the outcome is
    // shared so the worker writes it and done() reads it after the thread ends.
    const QByteArray text = editor->textBytes();
    auto outcome = std::make_shared<ValidationOutcome>();
    run(text.size(), QStringLiteral("Validation de la page par Tidy…"),
        [text, mode, outcome](TidyProgress *progress) { *outcome = validatePage(text, mode, progress); },
        [this, number, shown, outcome] { finishValidation(number, shown, *outcome); });
}

void ValidationFeature::finishValidation(int number, bool shown, const ValidationOutcome &outcome)
{
    DocumentManager *documents = m_context.documents;
    // The document may have been closed while Tidy ran; a cancelled run leaves the list as it was.
    if (!documents->contains(number) || outcome.status == ValidationOutcome::Cancelled) {
        emit validationFinished(number, false);
        return;
    }
    if (ProblemsFeature *list = problems()) {
        // Replaces this document's entries under kSource with this run's problems, also when the
        // run Failed.
        list->list()->setProblems(kSource, number, documents->path(number), outcome.problems);
        if (shown)
            list->reveal();
    }
    if (outcome.status == ValidationOutcome::Failed && shown)
        m_context.prompter->warning(outcome.error, QStringLiteral("Valider la page"));
    emit validationFinished(number, outcome.status == ValidationOutcome::Ok);
}

void ValidationFeature::clean(int number)
{
    DocumentManager *documents = m_context.documents;
    Editor *editor = documents->editor(number);
    if (!editor || isBusy())
        return;
    const PageMode mode = pageModeForKind(documents->kind(number));
    if (mode == PageMode::None) {
        m_context.prompter->information(pagesOnly(), QStringLiteral("Nettoyer le code"));
        emit cleaningFinished(number, false);
        return;
    }
    const std::optional<CleanOptions> options = m_ask(mode, m_context.window);
    // The dialog's loop may have closed the document.
    editor = documents->editor(number);
    if (!options || !editor) {
        emit cleaningFinished(number, false);
        return;
    }
    // The line-end style travels with the text so cleanPage writes the cleaned lines with the
    // document's own breaks.
    const QByteArray text = editor->textBytes();
    const QByteArray lineEnd = editor->format().lineEnd;
    auto outcome = std::make_shared<CleanOutcome>();
    run(text.size(), QStringLiteral("Nettoyage du code par Tidy…"),
        [text, mode, options, lineEnd, outcome](TidyProgress *progress) {
            *outcome = cleanPage(text, mode, *options, lineEnd, progress);
        },
        [this, number, text, outcome] { finishCleaning(number, text, *outcome); });
}

void ValidationFeature::finishCleaning(int number, const QByteArray &original, const CleanOutcome &outcome)
{
    DocumentManager *documents = m_context.documents;
    Editor *editor = documents->editor(number);
    const QString title = QStringLiteral("Nettoyer le code");
    // A closed document or a cancelled run changes nothing.
    if (!editor || outcome.status == CleanOutcome::Cancelled) {
        emit cleaningFinished(number, false);
        return;
    }
    // Refused and Failed both show the message; only Failed also puts the page's errors in the
    // list.
    if (outcome.status != CleanOutcome::Ok) {
        if (outcome.status == CleanOutcome::Failed) {
            if (ProblemsFeature *list = problems()) {
                list->list()->setProblems(kSource, number, documents->path(number), outcome.problems);
                list->reveal();
            }
        }
        m_context.prompter->warning(outcome.message, title);
        emit cleaningFinished(number, false);
        return;
    }
    // The user could edit while the worker ran; replacing then would lose those edits, so the
    // result is dropped.
    if (editor->textBytes() != original) {
        m_context.prompter->warning(QStringLiteral("La page a changé pendant le nettoyage : elle n'a pas été remplacée."),
                                    title);
        emit cleaningFinished(number, false);
        return;
    }
    // Identical output reports false, as nothing was replaced.
    if (outcome.text == original) {
        emit cleaningFinished(number, false);
        return;
    }
    int line = 0;
    int index = 0;
    editor->getCursorPosition(&line, &index);
    // The whole-document replace sits in one undo action, so a single undo restores the page.
    editor->beginUndoAction();
    editor->SendScintilla(QsciScintillaBase::SCI_TARGETWHOLEDOCUMENT);
    editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(outcome.text.size()),
                          outcome.text.constData());
    editor->endUndoAction();
    editor->setCursorPosition(qMin(line, qMax(0, editor->lines() - 1)), 0);
    // The old positions mean nothing in the new text.
    if (ProblemsFeature *list = problems())
        list->list()->clear(kSource, number);
    emit cleaningFinished(number, true);
}

} // namespace tavrel::validation
