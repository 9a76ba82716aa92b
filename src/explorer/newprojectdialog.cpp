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
    m_nom = new QLineEdit(this);
    m_nom->setObjectName(QStringLiteral("nom"));
    m_nom->setAccessibleName(QStringLiteral("Nom du projet"));
    // Only A-Z and a-z reach the field: the name becomes a file name.
    m_nom->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]*")), m_nom));
    label1->setBuddy(m_nom);

    auto *label2 = new QLabel(QStringLiteral("Emplacement du projet : "), this);
    label2->setObjectName(QStringLiteral("Label2"));
    m_chemin = new QLineEdit(this);
    m_chemin->setObjectName(QStringLiteral("chemin"));
    m_chemin->setAccessibleName(QStringLiteral("Emplacement du projet"));
    label2->setBuddy(m_chemin);
    auto *pick = new QToolButton(this);
    pick->setObjectName(QStringLiteral("SpeedButton1"));
    pick->setText(QStringLiteral("..."));
    pick->setToolTip(QStringLiteral("Emplacement du projet"));
    pick->setAccessibleName(QStringLiteral("Emplacement du projet"));
    connect(pick, &QToolButton::clicked, this, [this] {
        const QString folder = m_pickers.folder ? m_pickers.folder(QStringLiteral("Emplacement du projet")) : QString();
        if (!folder.isEmpty())
            m_chemin->setText(folder);
    });

    m_projet = new QLabel(this);
    m_projet->setObjectName(QStringLiteral("projet"));
    m_projet->hide();

    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    connect(ok, &QPushButton::clicked, this, &NewProjectDialog::validate);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    grid->addWidget(label1, 0, 0);
    grid->addWidget(m_nom, 0, 1, 1, 2);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(m_chemin, 1, 1);
    grid->addWidget(pick, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 3);
    grid->addWidget(m_projet, 3, 0);
    setMinimumWidth(420);
}

void NewProjectDialog::showEvent(QShowEvent *event)
{
    m_nom->clear();
    m_chemin->clear();
    m_nom->setFocus();
    QDialog::showEvent(event);
}

void NewProjectDialog::validate()
{
    const NewProjectCheck check = checkNewProject(m_nom->text(), m_chemin->text());
    if (!check.message.isEmpty()) {
        m_prompter->information(check.message, QStringLiteral("Projet"));
        (check.field == NewProjectCheck::Name ? m_nom : m_chemin)->setFocus();
        return;
    }
    const QString path = explorer::projectPath(m_chemin->text(), m_nom->text());
    m_reuse = Reuse::None;
    const QFileInfo existing(path);
    if (existing.exists() || existing.isSymLink()) {
        if (!existing.isFile()) {
            m_prompter->information(QStringLiteral("Le nom %1 est déjà pris par autre chose qu'un projet : "
                                                   "choisissez un autre nom.")
                                        .arg(existing.fileName()),
                                    QStringLiteral("Projet"));
            m_nom->setFocus();
            return;
        }
        // "Oui" throws the old list away: "Non" (open it) is the default.
        switch (m_prompter->question(reuseQuestion(path), Prompter::YesNoCancel, QStringLiteral("Projet"),
                                     Prompter::No)) {
        case Prompter::Yes: m_reuse = Reuse::Replace; break;
        case Prompter::No: m_reuse = Reuse::Open; break;
        default: m_nom->setFocus(); return;
        }
    }
    m_projet->setText(path);
    accept();
}

QString NewProjectDialog::projectPath() const
{
    return m_projet->text();
}

} // namespace tavrel::explorer
