/*
 * Builds the two modal dialogs, one for the map name and one for an area's link, alt text and
 * target. Each ask() clears the fields, runs exec() and reads the fields back; AreaDialog returns
 * nothing unless accepted. MapNameDialog overrides done so that Ok, Escape and closing the window
 * all end as Accepted, and only once the name is non-empty. A missing name brings a message
 * through the Prompter instead.
 */
#include "imagemap/mapdialogs.h"
#include "imagemap/mapchoices.h"

#include "core/prompter.h"
#include "generators/dialogparts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel::imagemap {

MapNameDialog::MapNameDialog(Prompter *prompter, QWidget *parent)
    : QDialog(parent)
    , m_prompter(prompter)
{
    setUpToolWindow(this, QStringLiteral("Form37"), QStringLiteral("Image"));
    auto *layout = new QVBoxLayout(this);
    m_image = new QLineEdit(this);
    m_image->setObjectName(QStringLiteral("image"));
    layout->addWidget(labelFor(m_image, QStringLiteral("Veuillez entrer un nom d'image")));
    layout->addWidget(m_image);
    QPushButton *ok = makeButton(this, QStringLiteral("ok"), QStringLiteral("Ok"));
    ok->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString MapNameDialog::ask()
{
    m_image->clear();
    m_image->setFocus();
    // The result of exec() is ignored, because done only ever finishes with Accepted, so the text
    // read back is the name.
    exec();
    return m_image->text();
}

// Opened right after the picture was chosen: the keys typed next are the name.
void MapNameDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    activateWindow();
    m_image->setFocus(Qt::ActiveWindowFocusReason);
}

// Every way of closing ends here, since Escape and the window's close button go through reject.
// The result asked for is ignored, and an empty field keeps the dialog open.
void MapNameDialog::done(int)
{
    if (m_image->text().isEmpty()) {
        m_prompter->information(QStringLiteral("Veuillez entrer un nom d'image"), QStringLiteral("Image"));
        m_image->setFocus();
        return;
    }
    QDialog::done(Accepted);
}

AreaDialog::AreaDialog(FileChooser chooseFile, QWidget *parent)
    : QDialog(parent)
{
    setUpToolWindow(this, QStringLiteral("Form38"), QStringLiteral("Lien"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(this);
    auto *grid = new QGridLayout(group);
    m_linkField = new QLineEdit(group);
    m_linkField->setObjectName(QStringLiteral("lien"));
    auto *browse = new QToolButton(group);
    browse->setObjectName(QStringLiteral("parcourir"));
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Parcourir"));
    browse->setAccessibleName(QStringLiteral("Parcourir"));
    // With no chooser the button stays disabled, so the lambda below never calls an empty
    // std::function.
    browse->setEnabled(bool(chooseFile));
    m_alt = new QLineEdit(group);
    m_alt->setObjectName(QStringLiteral("alt"));
    m_targetBox = new QComboBox(group);
    m_targetBox->setObjectName(QStringLiteral("cible"));
    m_targetBox->setEditable(true);
    // Editable but NoInsert: a typed target comes back as currentText without being added to the
    // list.
    m_targetBox->setInsertPolicy(QComboBox::NoInsert);
    m_targetBox->addItems(mapChoices().linkTargetChoices);
    grid->addWidget(labelFor(m_linkField, QStringLiteral("Lien")), 0, 0);
    grid->addWidget(m_linkField, 0, 1);
    grid->addWidget(browse, 0, 2);
    grid->addWidget(labelFor(m_alt, QStringLiteral("Alt :")), 1, 0);
    grid->addWidget(m_alt, 1, 1, 1, 2);
    grid->addWidget(labelFor(m_targetBox, QStringLiteral("Cible")), 2, 0);
    grid->addWidget(m_targetBox, 2, 1, 1, 2);
    group->setMinimumWidth(320);
    layout->addWidget(group);

    QPushButton *ok = makeButton(this, QStringLiteral("ok"), QStringLiteral("Ok"));
    QPushButton *cancel = makeButton(this, QStringLiteral("annuler"), QStringLiteral("Annuler"));
    ok->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse, &QToolButton::clicked, this, [this, chooseFile] {
        // A cancelled choice (nullopt) leaves the link field as it was.
        if (const auto path = chooseFile())
            m_linkField->setText(*path);
    });
}

std::optional<AreaFields> AreaDialog::ask()
{
    m_linkField->clear();
    m_alt->clear();
    // Index -1 together with an empty edit text clears both the selection and anything typed last
    // time, so the target starts empty rather than on the first choice.
    m_targetBox->setCurrentIndex(-1);
    m_targetBox->setEditText(QString());
    m_linkField->setFocus();
    // Rejected covers Annuler, Escape and closing the window.
    if (exec() != Accepted)
        return std::nullopt;
    return AreaFields{m_linkField->text(), m_alt->text(), m_targetBox->currentText()};
}

} // namespace tavrel::imagemap
