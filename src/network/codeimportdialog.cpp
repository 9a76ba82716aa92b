/*
 * A dialog with an address field, two buttons and a hidden wait line. importer checks the address
 * with webimport::webAddress, enters the busy state and starts a WebFetch; its succeeded or failed
 * signal ends the busy state. Success decodes the body and hands it to the creator, which closes
 * the dialog when it returns true, and importFinished reports the outcome either way. The override
 * cursor is set and restored in pairs through m_cursorSet, including in the destructor.
 */
#include "network/codeimportdialog.h"

#include "network/webfetch.h"
#include "network/webimportrules.h"

#include "core/prompter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {
const QString kCaption = QStringLiteral("Importation de code");
const QString kBusyCaption = QStringLiteral("Importation du code en cours...");
} // namespace

CodeImportDialog::CodeImportDialog(Prompter *prompter, DocumentCreator createDocument, QWidget *parent)
    : QDialog(parent)
    , m_prompter(prompter)
    , m_create(std::move(createDocument))
    , m_fetch(new WebFetch(this))
{
    setObjectName(QStringLiteral("Form16"));
    setWindowTitle(kCaption);

    auto *layout = new QVBoxLayout(this);
    for (const QString &text : {QStringLiteral("Pour importer un code directement d'un site tapez l'url complet"),
                                QStringLiteral("http://www.example.com/index.htm et cliquez sur le bouton importer."),
                                QStringLiteral("Attention : Si vous voulez importer un code d'un autre site que le vôtre"),
                                QStringLiteral("veuillez demander l'accord de l'auteur")})
        layout->addWidget(new QLabel(text, this));

    m_ed = new QLineEdit(QStringLiteral("http://"), this);
    m_ed->setObjectName(QStringLiteral("ed"));
    m_ed->setAccessibleName(QStringLiteral("Adresse de la page"));
    m_ed->setMinimumWidth(360);
    layout->addWidget(m_ed);

    m_pat = new QLabel(QStringLiteral("Veuillez patienter"), this);
    m_pat->setObjectName(QStringLiteral("pat"));
    QFont bold = m_pat->font();
    bold.setBold(true);
    m_pat->setFont(bold);
    m_pat->hide();
    layout->addWidget(m_pat);

    auto *buttons = new QHBoxLayout;
    m_importer = new QPushButton(QStringLiteral("&Importer"), this);
    m_importer->setObjectName(QStringLiteral("SpeedButton1"));
    m_cancelType = new QPushButton(QStringLiteral("&Annuler"), this);
    m_cancelType->setObjectName(QStringLiteral("SpeedButton2"));
    for (QPushButton *b : {m_importer, m_cancelType}) {
        // Without autoDefault, Enter in the address field reaches importer only through
        // returnPressed, without also pressing a button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(m_ed, &QLineEdit::returnPressed, this, &CodeImportDialog::importer);
    connect(m_importer, &QPushButton::clicked, this, &CodeImportDialog::importer);
    connect(m_cancelType, &QPushButton::clicked, this, &CodeImportDialog::undoCommand);
    connect(m_fetch, &WebFetch::succeeded, this, &CodeImportDialog::onSucceeded);
    connect(m_fetch, &WebFetch::failed, this, &CodeImportDialog::onFailed);
}

CodeImportDialog::~CodeImportDialog()
{
    if (m_cursorSet)
        QApplication::restoreOverrideCursor();
}

bool CodeImportDialog::isFetching() const
{
    return m_fetch->isRunning();
}

void CodeImportDialog::importer()
{
    // A second click or Enter while a fetch runs is ignored.
    if (m_fetch->isRunning())
        return;
    const std::optional<QUrl> url = webimport::webAddress(m_ed->text());
    if (!url) {
        m_prompter->information(QStringLiteral("Tapez l'adresse complète d'une page, commençant par http:// ou https://."),
                                kCaption);
        m_ed->setFocus();
        return;
    }
    // The new document is named after the typed text, trimmed, not after the parsed address.
    m_address = m_ed->text().trimmed();
    setBusy(true);
    // A fetch that cannot start takes the failure path at once, ending the busy state and
    // reporting false.
    if (!m_fetch->start(*url))
        onFailed();
}

void CodeImportDialog::undoCommand()
{
    m_fetch->abort();
    setBusy(false);
    QDialog::reject();
}

void CodeImportDialog::reject()
{
    // Escape and the window's close button also abort the request and restore the cursor.
    undoCommand();
}

void CodeImportDialog::setBusy(bool busy)
{
    // Override cursors stack, so m_cursorSet ensures exactly one restore for each set.
    if (busy && !m_cursorSet) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_cursorSet = true;
    } else if (!busy && m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
    m_pat->setVisible(busy);
    setWindowTitle(busy ? kBusyCaption : kCaption);
    m_importer->setEnabled(!busy);
}

void CodeImportDialog::onSucceeded(const QByteArray &body)
{
    // No creator counts as a failed creation: the dialog stays open for another try.
    const bool created = m_create && m_create(m_address, webimport::decodeBody(body));
    setBusy(false);
    if (created)
        QDialog::accept();
    // Emitted after accept, so listeners see the dialog already accepted.
    emit importFinished(created);
}

void CodeImportDialog::onFailed()
{
    setBusy(false);
    emit importFinished(false);
}

} // namespace tavrel
