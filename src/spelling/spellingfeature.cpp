/*
 * Wires spell checking into the application. install() registers a toggle command and an F7 dialog
 * command, keeps the toggle in step with the settings and gives every existing and future document
 * editor a SpellRunner. Setting changes reach the runners through configure and configureAll
 * (on/off, comments, document kind) or through recheckAll (language). The same recheck follows any
 * word ignored or added from the dialog or from the pop-up menu. fillMenu puts the clicked word's
 * suggestions at the top of the editor's pop-up; those actions are kept in m_menuItems and deleted
 * after the menu hides. The dialog is built once and reused.
 */
#include "spelling/spellingfeature.h"

#include "core/commandtable.h"
#include "core/prompter.h"
#include "core/settings.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "editing/editorcontextmenu.h"
#include "spelling/pagetext.h"
#include "spelling/spellchecker.h"
#include "spelling/spellingdialog.h"
#include "spelling/spellrunner.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QTimer>

namespace tavrel {

using spelling::SpellRunner;

namespace {

// Copies length bytes at position straight from the editor's buffer. A negative position or a
// range running past the text gives an empty array. The menu uses this to tell whether a word
// still reads as it did when the menu opened.
QByteArray rangeBytes(QsciScintilla *editor, long position, long length)
{
    if (position < 0 || position + length > editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH))
        return {};
    const auto *text = reinterpret_cast<const char *>(editor->SendScintilla(
        QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(position), length));
    return QByteArray(text, length);
}

} // namespace

SpellingFeature::SpellingFeature(spelling::SpellChecker *checker, QObject *parent)
    : Feature(parent)
    , m_checker(checker ? checker : &spelling::SpellChecker::shared())
{
}

void SpellingFeature::install(FeatureContext &context)
{
    m_documents = context.documents;
    m_prompter = context.prompter;
    m_window = context.window;

    // The toggle is the first entry and the dialog command the second; the indices below rely on
    // this order.
    const QList<QAction *> actions = context.commands->add({
        {"VerifierOrthographe", "Vérifier l'orthographe", {}, "Vérifier l'orthographe", "", true},
        {"Orthographe1", "Orthographe...", QKeySequence(Qt::Key_F7), "Orthographe"},
    });
    m_toggle = actions[0];
    m_toggle->setChecked(Settings::flag(setting::spelling));
    if (QMenu *view = context.commands->menu(QStringLiteral("Affichage1"))) {
        view->addAction(m_toggle);
        // The flag can change elsewhere, so the check mark is read again each time the view menu
        // opens.
        connect(view, &QMenu::aboutToShow, m_toggle,
                [this] { m_toggle->setChecked(Settings::flag(setting::spelling)); });
    }
    // Without a tools menu, the dialog action goes to the commands' owner widget so its F7
    // shortcut still works.
    if (QMenu *tools = context.commands->menu(QStringLiteral("Outils")))
        tools->addAction(actions[1]);
    else if (QWidget *owner = context.commands->owner())
        owner->addAction(actions[1]);

    // Writing the flag triggers the Settings::changed handler below, which reconfigures every
    // runner. Turning the check on with no dictionary installed warns, but still stores the flag.
    connect(m_toggle, &QAction::triggered, this, [this](bool on) {
        Settings::writeFlag(setting::spelling, on);
        if (on && !m_checker->hasDictionaries() && m_prompter)
            m_prompter->warning(spelling::missingDictionaryMessage(), QStringLiteral("Orthographe"));
    });
    connect(actions[1], &QAction::triggered, this, &SpellingFeature::openDialog);
    // Flag changes reconfigure all runners, which clears their marks and checkpoints. A language
    // change only rechecks, which keeps each runner's checkpoints.
    connect(&Settings::instance(), &Settings::changed, this, [this](const QString &key) {
        if (key == QLatin1String(setting::spelling.key) || key == QLatin1String(setting::spellingComments.key)) {
            m_toggle->setChecked(Settings::flag(setting::spelling));
            configureAll();
        } else if (key == QLatin1String(setting::spellingLanguage.key)) {
            recheckAll();
        }
    });

    // The default dictionary is read while the window comes up.
    if (Settings::flag(setting::spelling) && m_checker->hasDictionaries())
        m_checker->preload(m_checker->defaultDictionary(), this, [] {});

    // New documents get a runner, and a change of document kind reconfigures, because the scan
    // mode depends on the kind. Documents already open are attached right away.
    connect(m_documents, &DocumentManager::documentAdded, this, &SpellingFeature::attach);
    connect(m_documents, &DocumentManager::kindChanged, this, [this](int number) { configure(number); });
    for (int number : m_documents->numbers())
        attach(number);

    if (auto *popup = context.services ? context.services->get<EditorContextMenu>() : nullptr) {
        connect(popup, &EditorContextMenu::opening, this, &SpellingFeature::fillMenu);
        // The word's entries are for one showing of the menu only.
        connect(popup, &QMenu::aboutToHide, this, [this] {
            // Deletion waits one event-loop turn, so an action chosen from the menu is not deleted
            // while its trigger may still be handled.
            QTimer::singleShot(0, this, [this] {
                qDeleteAll(m_menuItems);
                m_menuItems.clear();
            });
        });
    }
}

void SpellingFeature::attach(int number)
{
    Editor *editor = m_documents->editor(number);
    // An editor that already has a runner, its own or linked, is skipped, so attaching twice does
    // no harm. The runner is parented to the editor and goes with it.
    if (!editor || SpellRunner::of(editor))
        return;
    new SpellRunner(editor, m_checker);
    // The text is loaded after the document is announced, without edit events.
    QTimer::singleShot(0, this, [this, number] { configure(number); });
}

// The scan mode comes from the document kind and the comment flag from the settings. The runner is
// enabled only when the flag is on and a dictionary exists. Its configure clears all marks, so
// switching off also erases them.
void SpellingFeature::configure(int number)
{
    SpellRunner *runner = SpellRunner::of(m_documents->editor(number));
    if (!runner)
        return;
    spelling::ScanOptions options;
    options.mode = spelling::textModeForKind(m_documents->kind(number));
    options.comments = Settings::flag(setting::spellingComments);
    runner->configure(options, Settings::flag(setting::spelling) && m_checker->hasDictionaries());
}

void SpellingFeature::configureAll()
{
    for (int number : m_documents->numbers())
        configure(number);
}

void SpellingFeature::recheckAll()
{
    for (int number : m_documents->numbers())
        if (SpellRunner *runner = SpellRunner::of(m_documents->editor(number)))
            runner->recheckAll();
}

// Entries from an earlier showing are removed first. Nothing is added when the sender is not an
// EditorContextMenu, the editor has no runner or there is no mistake at the clicked position.
void SpellingFeature::fillMenu(QsciScintilla *editor, long position)
{
    qDeleteAll(m_menuItems);
    m_menuItems.clear();
    auto *popup = qobject_cast<EditorContextMenu *>(sender());
    SpellRunner *runner = SpellRunner::of(editor);
    if (!popup || !runner)
        return;
    const std::optional<spelling::Mistake> mistake = runner->mistakeAt(position);
    if (!mistake)
        return;
    QAction *before = popup->pointInsertion(EditorContextMenu::InsertionPoint::Top);
    // Each entry is inserted before the top insertion point, so entries keep the order they are
    // added in, above the menu's own entries. Each is recorded for deletion when the menu hides.
    const auto add = [&](const QString &text, const QString &name) {
        auto *item = new QAction(text, popup);
        item->setObjectName(name);
        popup->insertAction(before, item);
        m_menuItems << item;
        return item;
    };
    // The lambdas may run after the text has changed. They hold the editor through a QPointer, a
    // copy of the mistake and the bytes it covered then.
    const QPointer<QsciScintilla> target(editor);
    const spelling::Mistake word = *mistake;
    const QByteArray original = rangeBytes(editor, word.position, word.length);
    const QStringList proposals = m_checker->suggestions(word.word, word.dictionary);
    // Object names count from 1: suggestion1, suggestion2 and so on.
    int n = 0;
    for (const QString &proposal : proposals) {
        QAction *item = add(proposal, QStringLiteral("suggestion%1").arg(++n));
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        connect(item, &QAction::triggered, this, [target, word, proposal, original] {
            // Only the text the menu was opened on is replaced.
            if (!target || rangeBytes(target, word.position, word.length) != original)
                return;
            // The replacement goes in as one undo action, with the same Scintilla target calls as
            // the dialog's Replace.
            const QByteArray bytes = proposal.toUtf8();
            target->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
            target->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(word.position),
                                  word.position + word.length);
            target->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(bytes.size()), bytes.constData());
            target->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
        });
    }
    // A disabled placeholder shows that the word was found but has no suggestion.
    if (proposals.isEmpty())
        add(QStringLiteral("(Aucune suggestion)"), QStringLiteral("aucuneSuggestion"))->setEnabled(false);
    connect(add(QStringLiteral("Ajouter au dictionnaire"), QStringLiteral("AjouterAuDictionnaire")), &QAction::triggered,
            this, [this, word] {
                QString error;
                // The word may occur in any open document, so success rechecks all of them.
                if (m_checker->addToPersonal(word.word, &error))
                    recheckAll();
                else if (!error.isEmpty() && m_prompter)
                    m_prompter->warning(error);
            });
    connect(add(QStringLiteral("Ignorer"), QStringLiteral("IgnorerMot")), &QAction::triggered, this, [this, word] {
        m_checker->ignore(word.word);
        recheckAll();
    });
    // The separator ends the block of spelling entries and is deleted with them.
    auto *separator = new QAction(popup);
    separator->setSeparator(true);
    popup->insertAction(before, separator);
    m_menuItems << separator;
}

void SpellingFeature::openDialog()
{
    // Without a dictionary, only a warning appears and no dialog is built.
    if (!m_checker->hasDictionaries()) {
        if (m_prompter)
            m_prompter->warning(spelling::missingDictionaryMessage(), QStringLiteral("Orthographe"));
        return;
    }
    // The dialog is built once. m_dialog is a QPointer, so if the window destroys the dialog, a
    // new one is built. The provider captures the manager, so each start() takes whichever editor
    // is current at that moment.
    if (!m_dialog) {
        DocumentManager *documents = m_documents;
        m_dialog = new spelling::SpellingDialog([documents]() -> QsciScintilla * { return documents->currentEditor(); },
                                                m_checker, m_prompter, m_window);
        connect(m_dialog, &spelling::SpellingDialog::wordsChanged, this, &SpellingFeature::recheckAll);
    }
    m_dialog->show();
    m_dialog->raise();
    // start() runs on every call, so pressing F7 again restarts the walk from the current caret.
    m_dialog->start();
}

} // namespace tavrel
