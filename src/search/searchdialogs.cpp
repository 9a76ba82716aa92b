/*
 * Builds the find and replace dialog and the go-to-line dialog from plain Qt widgets, and hands
 * their contents to the search feature, which does the work. SearchDialog turns its check boxes
 * and radio buttons into a SearchOptions. When recordHistory is called, it keeps its one or two
 * drop-down histories by the addToHistory rule. Its Ok and "Tout remplacer" buttons only emit
 * signals, and Cancel rejects. GoToLineDialog uses LineSpinBox, which lets any integer be typed
 * and clamps it later, so line() can bring a typed number into 1 … line count. preparer sets up
 * each dialog before it is opened.
 */
#include "search/searchdialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrel {

namespace {

// Each history field is an editable combo owned by `parent`, findable by its object name. Its
// items are the history, newest at index 0, and its edit text is the text to search.
QComboBox *historyCombo(QWidget *parent, const char *name, const QString &accessibleName)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    // The history is kept by the dialog's own rule, not by Enter.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setDuplicatesEnabled(false);
    // What is typed is what is searched: no completion puts an entry of the
    // history in its place (the default one ignores case, and Enter then
    // takes the entry that differs from the text only in case).
    combo->setCompleter(nullptr);
    combo->setMinimumWidth(260);
    combo->setAccessibleName(accessibleName);
    return combo;
}

// Creates a check box or radio button with a UTF-8 caption, adds it to `layout` and returns it.
// Radio buttons created with the same group box as parent are exclusive with each other, because
// Qt radio buttons are auto-exclusive among siblings.
template <class Button>
Button *option(QWidget *parent, QLayout *layout, const char *name, const char *caption, bool checked = false)
{
    auto *b = new Button(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setChecked(checked);
    layout->addWidget(b);
    return b;
}

// The vertical layout is installed on the box by constructing it with the box as parent, so
// callers reach it through layout().
QGroupBox *group(QWidget *parent, const char *title)
{
    auto *box = new QGroupBox(QString::fromUtf8(title), parent);
    new QVBoxLayout(box);
    return box;
}

QPushButton *button(QWidget *parent, QLayout *layout, const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    // Not auto-default, so Enter presses only the button made default explicitly (Ok), not
    // whichever button has the focus.
    b->setAutoDefault(false);
    layout->addWidget(b);
    return b;
}

} // namespace

// The mode decides the object name, the title, and whether the replace field and "Tout remplacer"
// exist. In Find mode m_replaceBox stays null, which replacement(), recordHistory() and
// replaceHistory() all check.
SearchDialog::SearchDialog(Mode mode, QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    const bool replace = mode == Mode::Replace;
    setObjectName(replace ? QStringLiteral("Form23") : QStringLiteral("Form21"));
    setWindowTitle(replace ? QStringLiteral("Remplacer") : QStringLiteral("Recherche"));
    setModal(true);

    auto *column = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    column->addLayout(fields);
    m_searchBox = historyCombo(this, "recherche", QStringLiteral("Chercher"));
    fields->addRow(QStringLiteral("Chercher : "), m_searchBox);
    if (replace) {
        m_replaceBox = historyCombo(this, "remplacer", QStringLiteral("Remplacer par"));
        fields->addRow(QStringLiteral("Remplacer par : "), m_replaceBox);
    }

    auto *grid = new QGridLayout;
    column->addLayout(grid);
    QGroupBox *options = group(this, "Options");
    m_matchCase = option<QCheckBox>(options, options->layout(), "casse", "Différence MAJ/min");
    m_wholeWordBox = option<QCheckBox>(options, options->layout(), "mote", "Mots entiers");
    m_expre = option<QCheckBox>(options, options->layout(), "expre", "Expressions régulières");
    QGroupBox *direction = group(this, "Direction");
    // The first radio of each pair is never stored. options() reads only the second button of the
    // pair, so for example "En avant" checked simply means m_backwards is unchecked.
    option<QRadioButton>(direction, direction->layout(), "avant", "En avant", true);
    m_backwards = option<QRadioButton>(direction, direction->layout(), "arriere", "En arrière");
    QGroupBox *portee = group(this, "Portée");
    option<QRadioButton>(portee, portee->layout(), "globale", "Globale", true);
    m_txtsel = option<QRadioButton>(portee, portee->layout(), "txtsel", "Texte sélectionné");
    QGroupBox *originGroup = group(this, "Origine");
    option<QRadioButton>(originGroup, originGroup->layout(), "curseur", "Depuis le curseur");
    // Checked by default, so options().entireScope starts true and a search begins at the start of
    // the scope until the user picks "Depuis le curseur".
    m_porte = option<QRadioButton>(originGroup, originGroup->layout(), "porte", "Toute la portée", true);
    grid->addWidget(options, 0, 0);
    grid->addWidget(direction, 0, 1);
    grid->addWidget(portee, 1, 0);
    grid->addWidget(originGroup, 1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    column->addLayout(buttons);
    QPushButton *ok = button(this, buttons, "SpeedButton1", "&Ok");
    ok->setDefault(true);
    // Ok emits a signal instead of accepting, so the dialog stays open until the feature decides;
    // for example, it refuses an empty search text.
    connect(ok, &QPushButton::clicked, this, &SearchDialog::acceptRequested);
    if (replace) {
        QPushButton *all = button(this, buttons, "SpeedButton3", "&Tout remplacer");
        connect(all, &QPushButton::clicked, this, &SearchDialog::replaceAllRequested);
    }
    QPushButton *cancel = button(this, buttons, "SpeedButton2", "&Annuler");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SearchDialog::preparer(const QString &selection)
{
    // The text is selected so that typing replaces it at once.
    m_searchBox->setEditText(selection);
    m_searchBox->lineEdit()->selectAll();
    m_searchBox->setFocus();
}

QString SearchDialog::text() const { return m_searchBox->currentText(); }

QString SearchDialog::replacement() const { return m_replaceBox ? m_replaceBox->currentText() : QString(); }

SearchOptions SearchDialog::options() const
{
    SearchOptions o;
    o.matchCase = m_matchCase->isChecked();
    o.wholeWord = m_wholeWordBox->isChecked();
    o.regularExpression = m_expre->isChecked();
    o.backwards = m_backwards->isChecked();
    o.selectedOnly = m_txtsel->isChecked();
    o.entireScope = m_porte->isChecked();
    return o;
}

// Reads the combo's items as a list, lets addToHistory decide, and mirrors an addition by
// inserting the text at index 0. For example, "abc" already at index 2 adds nothing and stays at
// index 2. The edit text is set back last, so the field shows the text just used in either case.
void SearchDialog::noter(QComboBox *combo)
{
    QStringList history = entries(combo);
    const QString text = combo->currentText();
    if (addToHistory(history, text)) {
        combo->insertItem(0, text);
        combo->setCurrentIndex(0);
    }
    combo->setEditText(text);
}

QStringList SearchDialog::entries(const QComboBox *combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

void SearchDialog::recordHistory()
{
    noter(m_searchBox);
    if (m_replaceBox)
        noter(m_replaceBox);
}

QStringList SearchDialog::searchHistory() const { return entries(m_searchBox); }

QStringList SearchDialog::replaceHistory() const
{
    return m_replaceBox ? entries(m_replaceBox) : QStringList();
}

void SearchDialog::focusSearchField()
{
    m_searchBox->setFocus();
    m_searchBox->lineEdit()->selectAll();
}

int LineSpinBox::typedValue() const
{
    bool ok = false;
    // Parses the raw text with the widget's locale instead of taking value(). With a maximum of
    // 50, typing "120" gives 120, which line() then clamps.
    const int typed = locale().toInt(cleanText(), &ok);
    return ok ? typed : value();
}

QValidator::State LineSpinBox::validate(QString &input, int &pos) const
{
    // Only what the base validator refuses is looked at again. Any integer becomes Intermediate,
    // so "999" can stay in the field even when the maximum is 50.
    const QValidator::State state = QSpinBox::validate(input, pos);
    if (state != QValidator::Invalid)
        return state;
    // Out of range is clamped on "Ok", not refused while typing.
    bool ok = false;
    locale().toInt(input.trimmed(), &ok);
    return ok ? QValidator::Intermediate : QValidator::Invalid;
}

void LineSpinBox::fixup(QString &input) const
{
    bool ok = false;
    // QSpinBox calls this when editing ends on Intermediate text. With range 1 … 50, "999" becomes
    // "50" and "-3" becomes "1". Text that is not a number goes to the base fixup.
    const int typed = locale().toInt(input.trimmed(), &ok);
    if (ok)
        input = locale().toString(std::clamp(typed, minimum(), maximum()));
    else
        QSpinBox::fixup(input);
}

GoToLineDialog::GoToLineDialog(QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("Form19"));
    setWindowTitle(QStringLiteral("Aller à la ligne"));
    setModal(true);
    auto *column = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    column->addLayout(fields);
    m_ln = new LineSpinBox(this);
    m_ln->setObjectName(QStringLiteral("ln"));
    // The maximum is set by preparer each time the dialog is shown, from the editor's line count.
    m_ln->setMinimum(1);
    m_ln->setAccessibleName(QStringLiteral("Numéro de ligne"));
    fields->addRow(QStringLiteral("Numéro de ligne : "), m_ln);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    column->addLayout(buttons);
    QPushButton *ok = button(this, buttons, "SpeedButton1", "Ok");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &GoToLineDialog::acceptRequested);
    QPushButton *cancel = button(this, buttons, "SpeedButton2", "Annuler");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void GoToLineDialog::preparer(int lineCount)
{
    m_ln->setMaximum(std::max(1, lineCount));
    m_ln->setValue(1);
    m_ln->selectAll();
    m_ln->setFocus();
}

int GoToLineDialog::line() const
{
    // Clamped to the maximum that preparer set. With 40 lines, typing 0 gives 1 and typing 999
    // gives 40.
    return clampLine(m_ln->typedValue(), m_ln->maximum());
}

} // namespace tavrel
