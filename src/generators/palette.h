#pragma once
// The colour palette `Form39`: a grid of swatches (the browser-safe colours
// or one of seven ramps from black), a sample `Acouleur` and the code
// `affiche` of the colour pointed at, and the system colour dialog. Other
// features find it in the services and call choose().

#include <QColor>
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QMenu;

namespace tavrel {

enum class PaletteKind { Safe, Red, Green, Blue, Yellow, Violet, Turquoise, Grey };

namespace palette {
int swatchCount(PaletteKind kind); // 216 or 256
int columns(PaletteKind kind);     // 18 or 16
QColor swatch(PaletteKind kind, int index);
// "#" and the red, green and blue values in upper-case hexadecimal.
QString code(const QColor &colour);
// The entry of the "Nuance de " submenu ("Rouge" …); empty for Safe.
QString rampCaption(PaletteKind kind);
} // namespace palette

class SwatchGrid;

class ColourPalette : public QDialog
{
    Q_OBJECT
public:
    explicit ColourPalette(QWidget *parent = nullptr);

    // Shows the palette modally: the chosen code, or nothing when closed
    // without a choice.
    std::optional<QString> choose();

    QString colourText() const; // `affiche`
    QColor colour() const;      // `Acouleur`
    PaletteKind kind() const { return m_kind; }
    void showPalette(PaletteKind kind);

    // The system colour dialog; an invalid colour when cancelled.
    using SystemPicker = std::function<QColor(const QColor &initial, QWidget *parent)>;
    void setSystemPicker(SystemPicker picker) { m_systemPicker = std::move(picker); }

private:
    void point(const QColor &colour);
    void pickFromSystem();

    PaletteKind m_kind = PaletteKind::Safe;
    SwatchGrid *m_grid = nullptr;
    QLabel *m_sample = nullptr;
    QLabel *m_code = nullptr;
    QMenu *m_menu = nullptr;
    QColor m_colour = Qt::white;
    SystemPicker m_systemPicker;
};

} // namespace tavrel
