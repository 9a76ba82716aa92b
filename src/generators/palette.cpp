/*
 * Draws colour grids and lets the user point at or pick a swatch, whose code comes back as #RRGGBB
 * text. The palette functions compute each swatch arithmetically from the kind and an index.
 * SwatchGrid paints them and turns mouse moves and arrow keys into pointed signals, and clicks,
 * Enter and Space into chosen signals. ColourPalette updates its sample and code label on each
 * pointed swatch and accepts on a chosen one. choose runs it modally and reads the label back.
 */
#include "generators/palette.h"

#include <QAccessible>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

namespace palette {

// 216 is six levels per channel cubed; each ramp has one swatch per channel level, 0 to 255.
int swatchCount(PaletteKind kind)
{
    return kind == PaletteKind::Safe ? 216 : 256;
}

// 216 over 18 gives 12 rows and 256 over 16 gives 16 rows, so every row is full.
int columns(PaletteKind kind)
{
    return kind == PaletteKind::Safe ? 18 : 16;
}

QColor swatch(PaletteKind kind, int index)
{
    const int i = qBound(0, index, swatchCount(kind) - 1);
    switch (kind) {
    case PaletteKind::Safe:
        // The last base-6 digit of the index picks blue, the middle one red and the top one green,
        // each level times 51: index 41 gives (0, 51, 255), coded #0033FF.
        return QColor((i % 36) / 6 * 51, i / 36 * 51, i % 6 * 51);
    case PaletteKind::Red:
        return QColor(i, 0, 0);
    case PaletteKind::Green:
        return QColor(0, i, 0);
    case PaletteKind::Blue:
        return QColor(0, 0, i);
    case PaletteKind::Yellow:
        return QColor(i, i, 0);
    case PaletteKind::Violet:
        return QColor(i, 0, i);
    case PaletteKind::Turquoise:
        return QColor(0, i, i);
    case PaletteKind::Grey:
        return QColor(i, i, i);
    }
    return {};
}

QString code(const QColor &colour)
{
    // Two uppercase hex digits per channel: (255, 51, 0) gives "#FF3300".
    return QStringLiteral("#%1%2%3")
        .arg(colour.red(), 2, 16, QLatin1Char('0'))
        .arg(colour.green(), 2, 16, QLatin1Char('0'))
        .arg(colour.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString rampCaption(PaletteKind kind)
{
    static const char *const captions[] = {"", "Rouge", "Vert", "Bleu", "Jaune", "Violet", "Turquoise", "Gris"};
    // Indexed by the kind's integer value, so the array follows the enum's order, and index 0 has
    // an empty caption. The menu also uses these captions as object names.
    return QString::fromUtf8(captions[int(kind)]);
}

} // namespace palette

// Swatches 10 × 14 pixels, 12 apart across and 16 down. The mouse points and
// clicks; the arrow keys move the pointed swatch and Enter or Space choose it.
class SwatchGrid : public QWidget
{
    Q_OBJECT
public:
    // Each step leaves a 2-pixel gap after a swatch, so the safe grid is 216 × 192 pixels and a
    // ramp is 192 × 256.
    static constexpr int kStepX = 12, kStepY = 16, kWidth = 10, kHeight = 14;

    explicit SwatchGrid(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("grille"));
        setAccessibleName(QStringLiteral("Couleurs"));
        setCursor(Qt::PointingHandCursor);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setKind(PaletteKind::Safe);
    }

    void setKind(PaletteKind kind)
    {
        m_kind = kind;
        // A new kind has no pointed swatch, so nothing is outlined until the mouse or a key sets
        // one.
        m_current = -1;
        const int cols = palette::columns(kind);
        const int rows = palette::swatchCount(kind) / cols;
        setFixedSize(cols * kStepX, rows * kStepY);
        update();
    }

    // The swatch under a point of the grid, or -1 between swatches.
    int indexAt(const QPoint &p) const
    {
        const int col = p.x() / kStepX, row = p.y() / kStepY;
        const int cols = palette::columns(m_kind);
        // Negative coordinates are refused first because integer division truncates toward zero,
        // which would put x = -5 in column 0. Points in the gaps give -1: in the safe grid, (25,
        // 20) is index 20, while (22, 5) falls in a gap since 22 % 12 = 10.
        if (p.x() < 0 || p.y() < 0 || col >= cols || p.x() % kStepX >= kWidth || p.y() % kStepY >= kHeight)
            return -1;
        const int index = row * cols + col;
        return index < palette::swatchCount(m_kind) ? index : -1;
    }

    QPoint centre(int index) const
    {
        const int cols = palette::columns(m_kind);
        return {index % cols * kStepX + kWidth / 2, index / cols * kStepY + kHeight / 2};
    }

signals:
    void pointed(int index);
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const int cols = palette::columns(m_kind);
        for (int i = 0; i < palette::swatchCount(m_kind); ++i) {
            const QRect r(i % cols * kStepX, i / cols * kStepY, kWidth, kHeight);
            p.fillRect(r, palette::swatch(m_kind, i));
            // Only the pointed swatch of a focused grid is outlined. The rectangle shrinks by one
            // so the outline stays inside the 10 × 14 swatch.
            if (i == m_current && hasFocus()) {
                p.setPen(palette().color(QPalette::Highlight));
                p.drawRect(r.adjusted(0, 0, -1, -1));
            }
        }
    }

    void mouseMoveEvent(QMouseEvent *e) override
    {
        const int i = indexAt(e->position().toPoint());
        if (i >= 0)
            setCurrent(i);
    }

    void mousePressEvent(QMouseEvent *e) override
    {
        const int i = indexAt(e->position().toPoint());
        if (e->button() == Qt::LeftButton && i >= 0) {
            setCurrent(i);
            emit chosen(i);
        }
    }

    void keyPressEvent(QKeyEvent *e) override
    {
        const int cols = palette::columns(m_kind), count = palette::swatchCount(m_kind);
        // With nothing pointed, arrows start from swatch 0. Left and Right step through the
        // indexes across row ends and stop at the first and last; Up and Down stay put on the top
        // and bottom rows.
        const int from = qMax(m_current, 0);
        switch (e->key()) {
        case Qt::Key_Left: setCurrent(qMax(from - 1, 0)); break;
        case Qt::Key_Right: setCurrent(qMin(from + 1, count - 1)); break;
        case Qt::Key_Up: setCurrent(from >= cols ? from - cols : from); break;
        case Qt::Key_Down: setCurrent(from + cols < count ? from + cols : from); break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (m_current >= 0)
                emit chosen(m_current);
            break;
        default:
            // Unhandled keys go to the base class so the dialog can still act on them, as with
            // Escape.
            QWidget::keyPressEvent(e);
        }
    }

private:
    void setCurrent(int index)
    {
        m_current = index;
        update();
        emit pointed(index);
    }

    PaletteKind m_kind = PaletteKind::Safe;
    int m_current = -1;
};

ColourPalette::ColourPalette(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form39"));
    setWindowTitle(QStringLiteral("Couleurs"));
    m_systemPicker = [](const QColor &initial, QWidget *p) {
        return QColorDialog::getColor(initial, p, QStringLiteral("Couleurs"));
    };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_grid = new SwatchGrid(this);
    layout->addWidget(m_grid, 0, Qt::AlignLeft | Qt::AlignTop);

    auto *row = new QHBoxLayout;
    m_sample = new QLabel(this);
    m_sample->setObjectName(QStringLiteral("Acouleur"));
    m_sample->setAccessibleName(QStringLiteral("Echantillon"));
    m_sample->setFixedSize(40, 22);
    m_sample->setFrameShape(QFrame::Box);
    m_sample->setAutoFillBackground(true);
    row->addWidget(m_sample);
    m_code = new QLabel(this);
    m_code->setObjectName(QStringLiteral("affiche"));
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_code, 1);

    auto *system = new QToolButton(this);
    system->setObjectName(QStringLiteral("systeme"));
    system->setToolTip(QStringLiteral("Palette système Windows"));
    system->setAccessibleName(system->toolTip());
    system->setIcon(QIcon::fromTheme(QStringLiteral("color-picker"), style()->standardIcon(QStyle::SP_DesktopIcon)));
    connect(system, &QToolButton::clicked, this, &ColourPalette::pickFromSystem);
    row->addWidget(system);

    auto *choice = new QToolButton(this);
    choice->setObjectName(QStringLiteral("choixpalette"));
    choice->setToolTip(QStringLiteral("Autres palettes"));
    choice->setAccessibleName(choice->toolTip());
    choice->setArrowType(Qt::DownArrow);
    choice->setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(choice);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *safe = m_menu->addAction(QStringLiteral("Palette de securité navigateurs"));
    safe->setObjectName(QStringLiteral("securite"));
    connect(safe, &QAction::triggered, this, [this] { showPalette(PaletteKind::Safe); });
    QMenu *ramps = m_menu->addMenu(QStringLiteral("Nuance de "));
    ramps->setObjectName(QStringLiteral("Nuancede1"));
    for (int k = int(PaletteKind::Red); k <= int(PaletteKind::Grey); ++k) {
        const auto kind = PaletteKind(k);
        QAction *a = ramps->addAction(palette::rampCaption(kind));
        a->setObjectName(palette::rampCaption(kind));
        connect(a, &QAction::triggered, this, [this, kind] { showPalette(kind); });
    }
    choice->setMenu(m_menu);
    row->addWidget(choice);
    layout->addLayout(row);

    // Pointing only updates the sample and code. Choosing also accepts, so exec returns with that
    // swatch's code in the label.
    connect(m_grid, &SwatchGrid::pointed, this, [this](int i) { point(palette::swatch(m_kind, i)); });
    connect(m_grid, &SwatchGrid::chosen, this, [this](int i) {
        point(palette::swatch(m_kind, i));
        accept();
    });
    showPalette(PaletteKind::Safe);
}

std::optional<QString> ColourPalette::choose()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // The code is read from the label, so it is whatever point last wrote: choosing safe swatch 41
    // returns "#0033FF".
    return colourText();
}

QString ColourPalette::colourText() const
{
    return m_code->text();
}

QColor ColourPalette::colour() const
{
    return m_colour;
}

void ColourPalette::showPalette(PaletteKind kind)
{
    m_kind = kind;
    m_grid->setKind(kind);
    point(Qt::white);
    // Walks every action under the dialog and disables the entry for the kind shown: the safe
    // entry by its object name, and each ramp by an object name equal to its caption. Actions with
    // a submenu or no object name are left alone.
    const auto actions = findChildren<QAction *>();
    for (QAction *a : actions) {
        if (a->objectName() == QLatin1String("securite"))
            a->setEnabled(kind != PaletteKind::Safe);
        else if (!a->menu() && !a->objectName().isEmpty())
            a->setEnabled(a->objectName() != palette::rampCaption(kind));
    }
    // The widths are the grid width plus 5: 216 + 5 = 221 and 192 + 5 = 197.
    if (kind == PaletteKind::Safe)
        setFixedSize(221, 260);
    else
        setFixedSize(197, 316);
}

void ColourPalette::point(const QColor &colour)
{
    m_colour = colour;
    QPalette p = m_sample->palette();
    p.setColor(QPalette::Window, colour);
    m_sample->setPalette(p);
    m_code->setText(palette::code(colour));
}

void ColourPalette::pickFromSystem()
{
    // The system picker opens on the colour last pointed. QColorDialog::getColor returns an
    // invalid colour when cancelled, which leaves this dialog open and unchanged.
    const QColor chosen = m_systemPicker(m_colour, this);
    if (!chosen.isValid())
        return;
    point(chosen);
    accept();
}

} // namespace tavrel

#include "palette.moc"
