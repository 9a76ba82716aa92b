/*
 * Builds a tabbed toolbar from the built-in library's tabs: each page is a row of flat tool
 * buttons, inside a horizontal scroll area when the tab names one, some pages first receiving a
 * font, special-character or custom-button tool. Each snippet button applies its snippet to the
 * editor the provider returns at click time, and the buttons, tab bar and scroll areas never take
 * the keyboard focus. Tab order and the first tab come from the settings store; the font list, the
 * colour picker and the custom-button dialog are supplied later, their buttons disabled until
 * then.
 */
#include "editing/tagtoolbar.h"

#include "core/settingsstore.h"
#include "editing/fontmarkup.h"
#include "editing/hexcolourfield.h"
#include "editing/insertion.h"
#include "editing/snippets.h"
#include "editing/taborder.h"
#include "editing/toolicons.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

namespace tavrel {

namespace {

// Dynamic property set on each page to its tab's keywords, read back by keywords() for ordering
// and choosing the first tab.
const char *const kKeywords = "tavrelKeywords";

// Hints such as "<small>" would be taken for markup and shown empty.
class PlainToolTips : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only tooltips Qt would render as rich text are handled: escaping the text and wrapping
        // it in <qt> shows its markup characters literally, and returning true stops the default
        // tooltip. Other events pass through.
        if (event->type() != QEvent::ToolTip)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        const QString tip = widget->toolTip();
        if (tip.isEmpty() || !Qt::mightBeRichText(tip))
            return false;
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                           QStringLiteral("<qt>") + tip.toHtmlEscaped() + QStringLiteral("</qt>"), widget);
        return true;
    }
};

// Once the face is set: wide rows then scroll rather than squeeze buttons.
void fixSize(QToolButton *button)
{
    // Width is the text's advance plus 10 pixels, at least 23, height 22: a face 40 pixels wide
    // gives a 50 by 22 button, an empty one 23 by 22.
    const int text = QFontMetrics(button->font()).horizontalAdvance(button->text());
    button->setFixedSize(qMax(23, text + 10), 22);
}

QHBoxLayout *rowLayout(QWidget *panel)
{
    // The layout installs itself on panel; buildPage later static_casts panel->layout() to
    // QHBoxLayout, so each tool builder creates its row here.
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(1);
    return row;
}

} // namespace

TagToolbar::TagToolbar(EditorProvider currentEditor, QWidget *parent)
    : QTabWidget(parent)
    , m_currentEditor(std::move(currentEditor))
{
    setObjectName(QStringLiteral("pc"));
    // Neither the widget nor its tab bar accepts focus, so clicking them leaves the editor
    // focused.
    setFocusPolicy(Qt::NoFocus);
    tabBar()->setFocusPolicy(Qt::NoFocus);
    for (const SnippetTab &tab : SnippetLibrary::builtIn().tabs())
        addTab(buildPage(tab), tab.caption);
    setCurrentIndex(0);
}

QStringList TagToolbar::keywords(const QWidget *page)
{
    return page->property(kKeywords).toStringList();
}

QWidget *TagToolbar::buildPage(const SnippetTab &tab)
{
    auto *page = new QWidget;
    page->setObjectName(tab.sheet);
    page->setProperty(kKeywords, tab.keywords);

    QWidget *panel = page;
    QScrollArea *scroller = nullptr;
    if (!tab.scroller.isEmpty()) {
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        scroller = new QScrollArea(page);
        scroller->setObjectName(tab.scroller);
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setWidgetResizable(true);
        scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroller->setFocusPolicy(Qt::NoFocus);
        pageLayout->addWidget(scroller);
        // The panel starts without a parent; setWidget below, after the buttons are in, makes the
        // scroll area own it.
        panel = new QWidget;
    }

    if (tab.tool == u"font")
        buildFontTool(panel);
    else if (tab.tool == u"characters")
        buildCharacterTool(panel);
    else if (tab.tool == u"custom")
        buildCustomTool(panel);
    else
        rowLayout(panel);

    auto *row = static_cast<QHBoxLayout *>(panel->layout());
    for (const Snippet &snippet : tab.rows) {
        QToolButton *button = makeButton(panel, snippet.control, snippet.hint);
        if (!snippet.caption.isEmpty())
            button->setText(snippet.caption);
        else
            dressButton(button, snippet.face, snippet.look);
        fixSize(button);
        // The control name is captured and the snippet looked up again in the static library on
        // each click, and the editor asked for then, so the button acts on whichever view is
        // current.
        connect(button, &QToolButton::clicked, this, [this, control = snippet.control] {
            if (const Snippet *row = SnippetLibrary::builtIn().find(control))
                applySnippet(m_currentEditor(), *row);
        });
        row->addWidget(button);
    }
    // The stretch keeps the buttons packed at the left.
    row->addStretch(1);

    if (scroller) {
        scroller->setWidget(panel);
        // Same background as the tabs without scroller.
        panel->setAutoFillBackground(false);
        scroller->viewport()->setAutoFillBackground(false);
        // Tall enough for the buttons plus the horizontal scroll bar, with vertical scrolling off.
        scroller->setMinimumHeight(panel->sizeHint().height()
                                   + scroller->horizontalScrollBar()->sizeHint().height());
    }
    return page;
}

QToolButton *TagToolbar::makeButton(QWidget *parent, const QString &name, const QString &hint)
{
    // One filter object shared by every button, created on the first call and owned by the
    // application object.
    static auto *tips = new PlainToolTips(qApp);
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->installEventFilter(tips);
    return button;
}

void TagToolbar::buildFontTool(QWidget *panel)
{
    QHBoxLayout *row = rowLayout(panel);
    row->setSpacing(4);

    row->addWidget(new QLabel(QStringLiteral("Police :"), panel));
    m_font = new QComboBox(panel);
    m_font->setObjectName(QStringLiteral("font"));
    // Editable so any family can be typed, NoInsert so typed names are not added as items; only
    // the default font is listed until fillFonts.
    m_font->setEditable(true);
    m_font->setInsertPolicy(QComboBox::NoInsert);
    m_font->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_font->setMinimumContentsLength(16);
    m_font->addItem(defaultFontName());
    row->addWidget(m_font);

    // Limited to their items, so that no typed text can give a partial markup.
    row->addWidget(new QLabel(QStringLiteral("Style :"), panel));
    m_style = new QComboBox(panel);
    m_style->setObjectName(QStringLiteral("style"));
    m_style->addItems(fontStyleNames());
    row->addWidget(m_style);

    row->addWidget(new QLabel(QStringLiteral("Taille :"), panel));
    m_size = new QComboBox(panel);
    m_size->setObjectName(QStringLiteral("taillep"));
    m_size->addItems(fontSizeNames());
    row->addWidget(m_size);

    row->addWidget(new QLabel(QStringLiteral("Couleur :"), panel));
    m_colour = new QLineEdit(panel);
    m_colour->setObjectName(QStringLiteral("fcouleur"));
    installColourField(m_colour);
    m_colour->setFixedWidth(m_colour->fontMetrics().horizontalAdvance(QStringLiteral("#DDDDDDD")) + 12);
    row->addWidget(m_colour);

    m_paletteButton = makeButton(panel, QStringLiteral("SpeedButton147"), QString());
    m_paletteButton->setText(QStringLiteral("..."));
    // Disabled until setColourPicker supplies a picker.
    m_paletteButton->setEnabled(false);
    fixSize(m_paletteButton);
    connect(m_paletteButton, &QToolButton::clicked, this, [this] {
        if (!m_pickColour)
            return;
        const QString colour = m_pickColour();
        // An empty result leaves the field as it was.
        if (!colour.isEmpty())
            m_colour->setText(colour);
    });
    row->addWidget(m_paletteButton);

    auto *ok = makeButton(panel, QStringLiteral("SpeedButton115"), QStringLiteral("Inserer la police"));
    ok->setText(QStringLiteral("Ok"));
    fixSize(ok);
    connect(ok, &QToolButton::clicked, this, &TagToolbar::insertFont);
    row->addWidget(ok);
}

void TagToolbar::buildCharacterTool(QWidget *panel)
{
    QHBoxLayout *row = rowLayout(panel);
    row->setSpacing(4);

    m_characters = new QComboBox(panel);
    m_characters->setObjectName(QStringLiteral("specar"));
    m_entities = new QListWidget(panel);
    m_entities->setObjectName(QStringLiteral("speccar"));
    // Hidden list whose row i holds the entity of combo row i; insertCharacter reaches the entity
    // through the combo's index.
    m_entities->hide();
    for (const SpecialCharacter &character : SnippetLibrary::builtIn().characters()) {
        m_characters->addItem(character.label());
        m_entities->addItem(character.entity);
    }
    m_characters->setMaxVisibleItems(20);
    // Nothing is chosen at first, so Ok inserts nothing until a character is picked.
    m_characters->setCurrentIndex(-1);
    m_characters->setMinimumContentsLength(12);
    row->addWidget(m_characters);

    auto *ok = makeButton(panel, QStringLiteral("SpeedButton37"), QString());
    ok->setText(QStringLiteral("Ok"));
    fixSize(ok);
    connect(ok, &QToolButton::clicked, this, &TagToolbar::insertCharacter);
    row->addWidget(ok);
}

void TagToolbar::buildCustomTool(QWidget *panel)
{
    panel->setObjectName(QStringLiteral("panelscroll"));
    QHBoxLayout *row = rowLayout(panel);

    m_customizeButton = makeButton(panel, QStringLiteral("SpeedButton125"),
                                   QStringLiteral("Personnaliser les boutons de cet onglet"));
    m_customizeButton->setText(QStringLiteral("✎"));
    m_customizeButton->setEnabled(false);
    fixSize(m_customizeButton);
    connect(m_customizeButton, &QToolButton::clicked, this, [this] {
        if (m_openCustomDialog)
            m_openCustomDialog();
    });
    row->addWidget(m_customizeButton);

    // Hidden buttons named B1, B2 and so on, reached through customButton(n) with n counted from
    // 1.
    for (int n = 1; n <= kCustomButtons; ++n) {
        QToolButton *button = makeButton(panel, QStringLiteral("B%1").arg(n), QString());
        fixSize(button);
        button->hide();
        m_customButtons << button;
        row->addWidget(button);
    }
}

void TagToolbar::insertFont()
{
    const FontMarkup markup =
        fontMarkup(m_font->currentText(), m_style->currentText(), m_size->currentText(), m_colour->text());
    // The selection ends up between the opening and closing tags built from the four fields.
    wrapSelection(m_currentEditor(), markup.openingTag, markup.closingTag);
}

void TagToolbar::insertCharacter()
{
    const int row = m_characters->currentIndex();
    // Index -1 means no character chosen; nothing is inserted then.
    if (row < 0 || row >= m_entities->count())
        return;
    insertText(m_currentEditor(), m_entities->item(row)->text());
}

void TagToolbar::applyTabOrder()
{
    QList<QWidget *> pages;
    QList<QStringList> names;
    // Pages are collected before any move, since moving tabs changes what widget(i) returns.
    for (int i = 0; i < count(); ++i) {
        pages << widget(i);
        names << keywords(widget(i));
    }
    const QList<int> order = orderTabs(names, readTabOrder());
    // For each position the wanted page is found where it now is and moved there; moving a tab-bar
    // tab also moves its page. With order 2, 0, 1, page 2 moves from 2 to 0 and the others are
    // then in place.
    for (int position = 0; position < order.size(); ++position) {
        const int from = indexOf(pages.at(order.at(position)));
        if (from != position)
            tabBar()->moveTab(from, position);
    }
}

void TagToolbar::showFirstTab()
{
    const QString first = SettingsStore::readString(SettingsStore::kKey + QStringLiteral("/Onglet"),
                                                    QStringLiteral("1"));
    // Value "1" names the first tab; an empty value or one matching no tab leaves the current tab.
    if (first.isEmpty())
        return;
    for (int i = 0; i < count(); ++i) {
        if (keywords(widget(i)).contains(first)) {
            setCurrentIndex(i);
            return;
        }
    }
}

void TagToolbar::fillFonts()
{
    // Duplicates and the default name are removed before a case-insensitive sort, so the default
    // font appears once, at the top.
    QStringList families = QFontDatabase::families();
    families.removeDuplicates();
    families.removeAll(defaultFontName());
    std::sort(families.begin(), families.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    const QString current = m_font->currentText();
    m_font->clear();
    m_font->addItem(defaultFontName());
    m_font->addItems(families);
    // The typed or chosen font survives the refill: reselected when listed, otherwise put back as
    // edit text.
    const int index = m_font->findText(current);
    if (index >= 0)
        m_font->setCurrentIndex(index);
    else
        m_font->setEditText(current);
}

void TagToolbar::setCustomButtonsDialog(std::function<void()> open)
{
    m_openCustomDialog = std::move(open);
    // An empty function disables the button.
    m_customizeButton->setEnabled(bool(m_openCustomDialog));
}

void TagToolbar::setColourPicker(std::function<QString()> pick)
{
    m_pickColour = std::move(pick);
    m_paletteButton->setEnabled(bool(m_pickColour));
}

QToolButton *TagToolbar::customButton(int n) const
{
    // value() gives nullptr for any n outside 1 to the button count.
    return m_customButtons.value(n - 1);
}

} // namespace tavrel
