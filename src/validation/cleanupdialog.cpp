/*
 * Builds the cleanup options dialog, fills its fields from the stored settings and turns them into
 * the options the cleaning takes. The constructor lays out the widgets and loads each value from
 * Settings. options() reads the fields back at any time, while remember() writes them to Settings
 * only when Nettoyer is pressed, just before the dialog is accepted. For XML and XHTML pages the
 * XHTML box is disabled and its stored choice is left untouched.
 */
#include "validation/cleanupdialog.h"

#include "core/settings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tavrel::validation {

namespace {

// Gives the widget an object name and an accessible name and returns the same pointer, so
// creating, naming and storing a widget fit in one expression.
template <class W> W *named(W *w, const char *name, const QString &accessible)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setAccessibleName(accessible);
    return w;
}

} // namespace

CleanupDialog::CleanupDialog(PageMode mode, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Nettoyage"));
    setWindowTitle(QStringLiteral("Nettoyer le code"));
    auto *layout = new QVBoxLayout(this);

    m_indent = named(new QCheckBox(QStringLiteral("Indenter le code"), this), "nettoyageIndentation",
                     QStringLiteral("Indenter le code"));
    layout->addWidget(m_indent);

    auto *wrapRow = new QHBoxLayout;
    m_wrap = named(new QCheckBox(QStringLiteral("Couper les lignes à la colonne"), this), "nettoyageCoupure",
                   QStringLiteral("Couper les lignes longues"));
    m_column = named(new QSpinBox(this), "nettoyageColonne", QStringLiteral("Colonne de coupure des lignes"));
    // A stored column outside 20–500 is clamped to that range by the setValue call made after the
    // settings are read.
    m_column->setRange(20, 500);
    wrapRow->addWidget(m_wrap);
    wrapRow->addWidget(m_column);
    wrapRow->addStretch();
    layout->addLayout(wrapRow);
    // The connection only follows later toggles. The first enabled state is set explicitly after
    // loading, because checking a box that already has that value emits no toggled signal.
    connect(m_wrap, &QCheckBox::toggled, m_column, &QWidget::setEnabled);

    auto *caseBox = named(new QGroupBox(QStringLiteral("Noms des balises"), this), "nettoyageCasse",
                          QStringLiteral("Noms des balises"));
    auto *caseLayout = new QHBoxLayout(caseBox);
    // Both radio buttons have caseBox as parent, so they are exclusive: checking one unchecks the
    // other.
    m_lower = named(new QRadioButton(QStringLiteral("En minuscules"), caseBox), "nettoyageMinuscules",
                    QStringLiteral("Balises en minuscules"));
    m_upper = named(new QRadioButton(QStringLiteral("En majuscules"), caseBox), "nettoyageMajuscules",
                    QStringLiteral("Balises en majuscules"));
    caseLayout->addWidget(m_lower);
    caseLayout->addWidget(m_upper);
    layout->addWidget(caseBox);

    m_xhtml = named(new QCheckBox(QStringLiteral("Écrire du XHTML"), this), "nettoyageXhtml",
                    QStringLiteral("Écrire du XHTML"));
    layout->addWidget(m_xhtml);
    m_encoding = named(new QCheckBox(QStringLiteral("Garder l'encodage du document"), this), "nettoyageEncodage",
                       QStringLiteral("Garder l'encodage du document"));
    m_encoding->setToolTip(QStringLiteral("Décoché : les caractères non ASCII sont écrits en entités (&eacute;…)."));
    layout->addWidget(m_encoding);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Nettoyer"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("nettoyageOk"));
    ok->setAccessibleName(QStringLiteral("Nettoyer le code"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("nettoyageAnnuler"));
    cancel->setAccessibleName(QStringLiteral("Annuler"));
    layout->addWidget(buttons);
    // The settings are saved before accept() closes the dialog; Annuler leaves them unchanged.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        remember();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_indent->setChecked(Settings::flag(setting::cleanupIndent));
    m_wrap->setChecked(Settings::flag(setting::cleanupWrap));
    m_column->setValue(Settings::number(setting::cleanupWrapColumn));
    m_column->setEnabled(m_wrap->isChecked());
    (Settings::flag(setting::cleanupUpperCase) ? m_upper : m_lower)->setChecked(true);
    // XML stays XML; an XHTML page is written as XHTML.
    m_xhtml->setChecked(mode == PageMode::Xhtml || Settings::flag(setting::cleanupXhtml));
    // The box is locked for these kinds. An XML page is written as XML whatever the box says, and
    // an XHTML page is always written as XHTML.
    m_xhtml->setEnabled(mode != PageMode::Xml && mode != PageMode::Xhtml);
    m_encoding->setChecked(Settings::flag(setting::cleanupKeepEncoding));
}

CleanOptions CleanupDialog::options() const
{
    CleanOptions o;
    o.indent = m_indent->isChecked();
    o.wrap = m_wrap->isChecked();
    o.wrapColumn = m_column->value();
    // Lower unless the upper-case button is checked; being exclusive, the two buttons never
    // disagree.
    o.tagCase = m_upper->isChecked() ? TagCase::Upper : TagCase::Lower;
    o.xhtml = m_xhtml->isChecked();
    o.keepEncoding = m_encoding->isChecked();
    return o;
}

void CleanupDialog::remember() const
{
    Settings::writeFlag(setting::cleanupIndent, m_indent->isChecked());
    Settings::writeFlag(setting::cleanupWrap, m_wrap->isChecked());
    Settings::writeNumber(setting::cleanupWrapColumn, m_column->value());
    Settings::writeFlag(setting::cleanupUpperCase, m_upper->isChecked());
    // A disabled box shows what the page's kind imposes, not a choice, so storing it would
    // overwrite the preference used for other pages.
    if (m_xhtml->isEnabled())
        Settings::writeFlag(setting::cleanupXhtml, m_xhtml->isChecked());
    Settings::writeFlag(setting::cleanupKeepEncoding, m_encoding->isChecked());
}

} // namespace tavrel::validation
