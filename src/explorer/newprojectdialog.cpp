/*
 * Builds a Qt::Tool dialog with a letters-only name field, a location field filled by typing or by
 * the folder picker, Ok and Annuler, and a hidden label that carries the chosen path out. Ok runs
 * validate(): checkNewProject must pass, then the path is composed. If something already sits
 * there, the user chooses to replace it, open it or go back. Only then is the dialog accepted, and
 * projectPath() and reuse() give the outcome.
 */
#include "explorer/newprojectdialog.h"

#include "explorer/projectfile.h"

#include "core/prompter.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace tavrel::explorer {

NewProjectDialog::NewProjectDialog(Prompter *prompter, Pickers pickers, QWidget *parent)
    : QDialog(parent, Qt::Tool)
    , m_prompter(prompter)
    , m_pickers(std::move(pickers))
{
    setObjectName(QStringLiteral("Form40"));
    setWindowTitle(QStringLiteral("Nouveau projet"));
    auto *grid = new QGridLayout(this);

    auto *label1 = new QLabel(QStringLiteral("Nom du projet : "), this);
    label1->setObjectName(QStringLiteral("Label1"));
    m_nameField = new QLineEdit(this);
    m_nameField->setObjectName(QStringLiteral("nom"));
    m_nameField->setAccessibleName(QStringLiteral("Nom du projet"));
    // Only A-Z and a-z reach the field: the name becomes a file name.
    m_nameField->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]*")), m_nameField));
    label1->setBuddy(m_nameField);

    auto *label2 = new QLabel(QStringLiteral("Emplacement du projet : "), this);
    label2->setObjectName(QStringLiteral("Label2"));
    m_pathField = new QLineEdit(this);
    m_pathField->setObjectName(QStringLiteral("chemin"));
    m_pathField->setAccessibleName(QStringLiteral("Emplacement du projet"));
    label2->setBuddy(m_pathField);
    auto *pick = new QToolButton(this);
    pick->setObjectName(QStringLiteral("SpeedButton1"));
    pick->setText(QStringLiteral("..."));
    pick->setToolTip(QStringLiteral("Emplacement du projet"));
    pick->setAccessibleName(QStringLiteral("Emplacement du projet"));
    connect(pick, &QToolButton::clicked, this, [this] {
        // Without a folder picker, or when the picker is cancelled, the field keeps what it held.
        const QString folder = m_pickers.folder ? m_pickers.folder(QStringLiteral("Emplacement du projet")) : QString();
        if (!folder.isEmpty())
            m_pathField->setText(folder);
    });

    m_projectLabel = new QLabel(this);
    m_projectLabel->setObjectName(QStringLiteral("projet"));
    m_projectLabel->hide();

    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    connect(ok, &QPushButton::clicked, this, &NewProjectDialog::validate);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    grid->addWidget(label1, 0, 0);
    grid->addWidget(m_nameField, 0, 1, 1, 2);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(m_pathField, 1, 1);
    grid->addWidget(pick, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 3);
    grid->addWidget(m_projectLabel, 3, 0);
    setMinimumWidth(420);
}

void NewProjectDialog::showEvent(QShowEvent *event)
{
    // Cleared on every showing, so a dialog shown again never starts from the last project's
    // fields.
    m_nameField->clear();
    m_pathField->clear();
    m_nameField->setFocus();
    QDialog::showEvent(event);
}

void NewProjectDialog::validate()
{
    const NewProjectCheck check = checkNewProject(m_nameField->text(), m_pathField->text());
    // On a failed check the message is shown and focus goes to the field the check names; the
    // dialog stays open.
    if (!check.message.isEmpty()) {
        m_prompter->information(check.message, QStringLiteral("Projet"));
        (check.field == NewProjectCheck::Name ? m_nameField : m_pathField)->setFocus();
        return;
    }
    // projectPath adds a slash only when the folder lacks one: folder "/tmp" and name "Demo" give
    // "/tmp/Demo.ptv", and "/tmp/" gives the same.
    const QString path = explorer::projectPath(m_pathField->text(), m_nameField->text());
    // Reset on each attempt, so an answer given to an earlier, abandoned attempt does not carry
    // over.
    m_reuse = Reuse::None;
    const QFileInfo existing(path);
    // isSymLink catches a link whose target is missing, which exists() reports as absent; such a
    // name is still taken.
    if (existing.exists() || existing.isSymLink()) {
        // A folder, a dangling link or any other non-file entry under that name cannot be opened
        // as a project.
        if (!existing.isFile()) {
            m_prompter->information(QStringLiteral("Le nom %1 est déjà pris par autre chose qu'un projet : "
                                                   "choisissez un autre nom.")
                                        .arg(existing.fileName()),
                                    QStringLiteral("Projet"));
            m_nameField->setFocus();
            return;
        }
        // "Oui" throws the old list away: "Non" (open it) is the default.
        switch (m_prompter->question(reuseQuestion(path), Prompter::YesNoCancel, QStringLiteral("Projet"),
                                     Prompter::No)) {
        case Prompter::Yes: m_reuse = Reuse::Replace; break;
        case Prompter::No: m_reuse = Reuse::Open; break;
        // Annuler, or any other answer, leaves the dialog open with reuse() at None.
        default: m_nameField->setFocus(); return;
        }
    }
    // The label is never shown; it only stores the path that projectPath() returns after accept().
    m_projectLabel->setText(path);
    accept();
}

QString NewProjectDialog::projectPath() const
{
    return m_projectLabel->text();
}

} // namespace tavrel::explorer
