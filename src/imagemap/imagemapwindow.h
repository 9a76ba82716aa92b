#pragma once
// The image map editor `Form36`: a window of its own, on top of the others,
// that is only hidden when closed so the map survives until "Nouveau...".
// The map lives in a MapModel; this window turns pointer and menu events
// into model calls and shows the result.

#include "imagemap/mapmodel.h"

#include <QMainWindow>

#include <functional>
#include <optional>

class QAction;
class QButtonGroup;
class QComboBox;
class QFileDialog;
class QLabel;
class QListWidget;
class QMenu;
class QScrollArea;
class QToolBar;
class QToolButton;

namespace tavrel {

class Prompter;

namespace imagemap {

class AreaDialog;
class MapCanvas;
class MapNameDialog;

class ImageMapWindow : public QMainWindow
{
    Q_OBJECT
public:
    using FileChooser = std::function<std::optional<QString>()>;
    // Puts the code into the current document; false when there is none.
    using Inserter = std::function<bool(const QString &)>;

    ImageMapWindow(Prompter *prompter, Inserter insert, QWidget *parent = nullptr);
    // The preview page written in this run goes with the window.
    ~ImageMapWindow() override;

    const MapModel &model() const { return m_model; }
    // The commands, also reachable from the menus and the tool bar.
    void newMap();
    bool savePage();
    bool preview();
    void insertIntoDocument();
    void copyCode();
    void chooseRectangle();
    void chooseArrow();
    void setZoom(int percent);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    void pointerPressed(QPoint at);
    void pointerMoved(QPoint at);
    void pointerReleased();
    // Shows what the model holds.
    void refresh();

    Prompter *m_prompter;
    Inserter m_insert;
    MapModel m_model;
    bool m_centred = false;
    QString m_previewWritten;

    MapNameDialog *m_nameDialog;
    AreaDialog *m_areaDialog;
    FileChooser m_choosePicture;
    QFileDialog *m_saveDialog;

    QToolBar *m_toolBar;
    QComboBox *m_zoom;
    QToolButton *m_arrowTool, *m_rectangle;
    QButtonGroup *m_tools;
    QScrollArea *m_scrollArea;
    MapCanvas *m_img;
    QListWidget *m_code;
    QMenu *m_codeMenu, *m_pictureMenu;
    QLabel *m_x, *m_y, *m_file, *m_name;
    QAction *m_save, *m_insertAction, *m_rectangleAction, *m_showCode, *m_showBar;
};

} // namespace imagemap
} // namespace tavrel
