/*
 * Main window of the image map editor. m_model holds the picture, the areas, the current tool, the
 * zoom and the generated code lines. MapCanvas draws the model and reports pointer presses, moves
 * and releases, which are passed on to the model. After every change, refresh() brings the enabled
 * state, the zoom box, the tool buttons and the code list back in line with the model. A map
 * starts from a picture and a name. Each finished rectangle is described in AreaDialog, and the
 * result can be saved as a page, previewed in the browser, inserted into the current document or
 * copied.
 */
#include "imagemap/imagemapwindow.h"
#include "imagemap/mapcanvas.h"
#include "imagemap/mapchoices.h"
#include "imagemap/mapdialogs.h"

#include "core/prompter.h"
#include "documents/filekinds.h"
#include "generators/imagechooser.h"
#include "platform/filewrite.h"
#include "platform/launch.h"
#include "workspace/previewfiles.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>

namespace tavrel::imagemap {

namespace {

constexpr int kWheelStep = 3; // pixels per notch

// Each chooser gets a single caption and pattern pair from the map choices.
QList<QPair<QString, QString>> filters(const MapFilter &filter)
{
    return {{filter.caption, filter.patterns}};
}

// Fixed-width framed panels, so the status bar layout does not shift as coordinates and names
// change length.
QLabel *statusPanel(QStatusBar *bar, const QString &name, const QString &accessibleName, int width,
                    Qt::Alignment alignment)
{
    auto *label = new QLabel(bar);
    label->setObjectName(name);
    label->setAccessibleName(accessibleName);
    label->setFixedWidth(width);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setFrameShape(QFrame::StyledPanel);
    bar->addWidget(label);
    return label;
}

// The file a write goes to: a symbolic link stays a link.
QString writeTarget(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

} // namespace

// Kept above its parent so the map stays visible while the document is edited.
ImageMapWindow::ImageMapWindow(Prompter *prompter, Inserter insert, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_prompter(prompter)
    , m_insert(std::move(insert))
{
    setObjectName(QStringLiteral("Form36"));
    setWindowTitle(QStringLiteral("Image Map"));
    resize(800, 600);

    const MapChoices &choices = mapChoices();
    auto *pictures = new ImageChooser(this, QStringLiteral("ouvrirImage"), filters(choices.imageFilter));
    // Both choosers are children of this window, so the lambdas holding them stay valid as long as
    // the window lives.
    m_choosePicture = [pictures] { return pictures->choose(); };
    auto *links = new ImageChooser(this, QStringLiteral("ouvrirLien"), filters(choices.linkFilter));
    m_nameDialog = new MapNameDialog(prompter, this);
    m_areaDialog = new AreaDialog([links] { return links->choose(); }, this);

    m_saveDialog = new QFileDialog(this);
    m_saveDialog->setObjectName(QStringLiteral("sauverCarte"));
    // One dialog object serves every save, so the folder it last showed stays for the next save.
    // The default suffix is added when the typed name has none.
    m_saveDialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
    m_saveDialog->setFileMode(QFileDialog::AnyFile);
    m_saveDialog->setNameFilters(
        qtNameFilters({{choices.pageFilter.caption, choices.pageFilter.patterns, choices.pageFilter.extension}}));
    m_saveDialog->setDefaultSuffix(choices.pageFilter.extension);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_scrollArea = new QScrollArea(central);
    m_scrollArea->setObjectName(QStringLiteral("boite"));
    m_scrollArea->setAccessibleName(QStringLiteral("Image et zones"));
    m_scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Created without a parent; setWidget hands it to the scroll area.
    m_img = new MapCanvas(&m_model);
    m_scrollArea->setWidget(m_img);
    // Wheel events over the viewport are taken over by eventFilter.
    m_scrollArea->viewport()->installEventFilter(this);
    layout->addWidget(m_scrollArea, 1);
    m_code = new QListWidget(central);
    m_code->setObjectName(QStringLiteral("code"));
    m_code->setAccessibleName(QStringLiteral("Code"));
    m_code->setFixedHeight(130);
    m_code->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_code);
    setCentralWidget(central);

    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("etat"));
    statusBar->setSizeGripEnabled(false);
    m_x = statusPanel(statusBar, QStringLiteral("etatX"), QStringLiteral("Position X"), 50, Qt::AlignHCenter);
    m_y = statusPanel(statusBar, QStringLiteral("etatY"), QStringLiteral("Position Y"), 50, Qt::AlignHCenter);
    m_file = statusPanel(statusBar, QStringLiteral("etatFichier"), QStringLiteral("Fichier image"), 200, Qt::AlignLeft);
    m_name = statusPanel(statusBar, QStringLiteral("etatCarte"), QStringLiteral("Nom de l'image map"), 200, Qt::AlignLeft);
    setStatusBar(statusBar);

    buildMenus();
    buildToolBar();

    m_codeMenu = new QMenu(this);
    m_codeMenu->setObjectName(QStringLiteral("popupCode"));
    QAction *copy = m_codeMenu->addAction(QStringLiteral("Copier le code"));
    copy->setObjectName(QStringLiteral("copierCode"));
    connect(copy, &QAction::triggered, this, &ImageMapWindow::copyCode);
    // The code menu is only offered when there is code to copy.
    connect(m_code, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        if (m_code->count() > 0)
            m_codeMenu->popup(m_code->viewport()->mapToGlobal(at));
    });

    m_pictureMenu = new QMenu(this);
    m_pictureMenu->setObjectName(QStringLiteral("popupImage"));
    QAction *rectangle = m_pictureMenu->addAction(QStringLiteral("Rectangle"));
    rectangle->setObjectName(QStringLiteral("imageRectangle"));
    m_pictureMenu->addSeparator();
    QAction *arrow = m_pictureMenu->addAction(QStringLiteral("Flèche"));
    arrow->setObjectName(QStringLiteral("imageFleche"));
    connect(rectangle, &QAction::triggered, this, &ImageMapWindow::chooseRectangle);
    connect(arrow, &QAction::triggered, this, &ImageMapWindow::chooseArrow);
    m_img->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_img, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { m_pictureMenu->popup(m_img->mapToGlobal(at)); });

    connect(m_img, &MapCanvas::pressed, this, &ImageMapWindow::pointerPressed);
    connect(m_img, &MapCanvas::moved, this, &ImageMapWindow::pointerMoved);
    connect(m_img, &MapCanvas::released, this, &ImageMapWindow::pointerReleased);

    // Called last, so that before any picture is loaded the toolbar, canvas and map actions start
    // disabled.
    refresh();
}

void ImageMapWindow::buildMenus()
{
    const auto add = [this](QMenu *menu, const QString &name, const QString &caption, const QKeySequence &keys = {}) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(keys);
        return action;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("Fichier"));
    file->setObjectName(QStringLiteral("carteFichier"));
    connect(add(file, QStringLiteral("carteNouveau"), QStringLiteral("Nouveau..."), QKeySequence(Qt::CTRL | Qt::Key_N)),
            &QAction::triggered, this, &ImageMapWindow::newMap);
    m_save = add(file, QStringLiteral("carteEnregistrer"), QStringLiteral("Enregistrer..."),
                 QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(m_save, &QAction::triggered, this, &ImageMapWindow::savePage);
    file->addSeparator();
    m_insertAction = add(file, QStringLiteral("carteInserer"), QStringLiteral("Inserer dans le fichier en cours"));
    connect(m_insertAction, &QAction::triggered, this, &ImageMapWindow::insertIntoDocument);
    file->addSeparator();
    connect(add(file, QStringLiteral("carteFermer"), QStringLiteral("Fermer")), &QAction::triggered, this,
            &QWidget::close);

    QMenu *shape = menuBar()->addMenu(QStringLiteral("Forme"));
    shape->setObjectName(QStringLiteral("carteForme"));
    m_rectangleAction = add(shape, QStringLiteral("carteRectangle"), QStringLiteral("Rectangle"),
                            QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(m_rectangleAction, &QAction::triggered, this, &ImageMapWindow::chooseRectangle);
    shape->addSeparator();
    connect(add(shape, QStringLiteral("carteFleche"), QStringLiteral("Flèche"), QKeySequence(Qt::CTRL | Qt::Key_F)),
            &QAction::triggered, this, &ImageMapWindow::chooseArrow);

    QMenu *view = menuBar()->addMenu(QStringLiteral("Affichage"));
    view->setObjectName(QStringLiteral("carteAffichage"));
    m_showCode = add(view, QStringLiteral("carteCode"), QStringLiteral("Code"));
    m_showBar = add(view, QStringLiteral("carteBarreOutils"), QStringLiteral("Barre d'outils"));
    for (QAction *a : {m_showCode, m_showBar}) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    // The toolbar's own toggle is connected in buildToolBar, because the toolbar does not exist
    // yet when the menus are built.
    connect(m_showCode, &QAction::toggled, this, [this](bool on) { m_code->setVisible(on); });
}

void ImageMapWindow::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("barre"));
    m_toolBar->setWindowTitle(QStringLiteral("Barre d'outils"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    // Hides the toolbar's own show or hide entry, so "Barre d'outils" in Affichage stays the only
    // switch for it.
    m_toolBar->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, m_toolBar);

    m_toolBar->addWidget(new QLabel(QStringLiteral("Zoom : "), m_toolBar));
    m_zoom = new QComboBox(m_toolBar);
    m_zoom->setObjectName(QStringLiteral("zoom"));
    m_zoom->setAccessibleName(QStringLiteral("Zoom"));
    for (int percent : mapChoices().zoom)
        m_zoom->addItem(zoomCaption(percent), percent);
    m_zoom->setCurrentText(zoomCaption(100));
    m_toolBar->addWidget(m_zoom);
    connect(m_zoom, &QComboBox::activated, this, [this](int index) { setZoom(m_zoom->itemData(index).toInt()); });
    m_toolBar->addSeparator();

    const auto toolButton = [this](const QString &name, const QString &caption) {
        auto *b = new QToolButton(m_toolBar);
        b->setObjectName(name);
        b->setText(caption);
        b->setToolTip(caption);
        b->setAccessibleName(caption);
        b->setCheckable(true);
        m_toolBar->addWidget(b);
        return b;
    };
    m_arrowTool = toolButton(QStringLiteral("fleche"), QStringLiteral("Flèche"));
    m_rectangle = toolButton(QStringLiteral("rectangle"), QStringLiteral("Rectangle"));
    // A QButtonGroup is exclusive by default, so checking one tool button unchecks the other;
    // refresh checks the one matching the model's tool.
    m_tools = new QButtonGroup(this);
    m_tools->addButton(m_arrowTool);
    m_tools->addButton(m_rectangle);
    connect(m_arrowTool, &QToolButton::clicked, this, &ImageMapWindow::chooseArrow);
    connect(m_rectangle, &QToolButton::clicked, this, &ImageMapWindow::chooseRectangle);
    m_toolBar->addSeparator();
    QToolButton *previewButton = toolButton(QStringLiteral("apercu"), QStringLiteral("Voir un aperçu de l'image map"));
    // The preview button acts once per click, unlike the two tool buttons.
    previewButton->setCheckable(false);
    connect(previewButton, &QToolButton::clicked, this, &ImageMapWindow::preview);

    connect(m_showBar, &QAction::toggled, m_toolBar, &QWidget::setVisible);
}

ImageMapWindow::~ImageMapWindow()
{
    // Removes the one preview file last written; each preview reuses the same name.
    if (!m_previewWritten.isEmpty())
        QFile::remove(m_previewWritten);
}

void ImageMapWindow::newMap()
{
    // Cancelling the picture chooser leaves the current map untouched.
    const std::optional<QString> path = m_choosePicture();
    if (!path)
        return;
    QImageReader reader(*path);
    // Applies the orientation stored in the image file, so the size given to the model matches the
    // pixels that are shown.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        m_prompter->warning(QStringLiteral("Impossible de lire l'image « %1 » : %2.").arg(*path, reader.errorString()),
                            QStringLiteral("Image Map"));
        return;
    }
    // The model is restarted before the canvas gets the new pixmap, and the view goes back to the
    // top-left corner.
    m_model.start(*path, picture.size());
    m_img->setPicture(QPixmap::fromImage(picture));
    m_scrollArea->horizontalScrollBar()->setValue(0);
    m_scrollArea->verticalScrollBar()->setValue(0);
    m_file->setText(QFileInfo(*path).fileName());
    m_name->clear();
    // Refreshed before the naming dialog, so the window already shows the loaded picture while the
    // name is asked for.
    refresh();
    m_model.nameMap(m_nameDialog->ask());
    m_name->setText(m_model.mapName());
    // A new map always ends on the rectangle tool, ready to draw.
    chooseRectangle();
}

void ImageMapWindow::chooseRectangle()
{
    // Without a picture, the tool cannot change; only the controls are refreshed.
    if (!m_model.hasPicture()) {
        refresh();
        return;
    }
    // Choice::Limit means the model refused another area. The refresh comes before the message box
    // so the window is current while the box is open.
    if (m_model.chooseRectangle() == Choice::Limit) {
        refresh();
        m_prompter->information(QStringLiteral("Memoire insufisante"));
    }
    refresh();
}

void ImageMapWindow::chooseArrow()
{
    m_model.chooseArrow();
    refresh();
}

void ImageMapWindow::setZoom(int percent)
{
    m_model.setZoom(percent);
    refresh();
}

void ImageMapWindow::pointerPressed(QPoint at)
{
    m_model.press(at.x(), at.y());
    m_img->update();
}

void ImageMapWindow::pointerMoved(QPoint at)
{
    // Coordinates are shown on every move; the model is only moved while a drag is in progress.
    m_x->setText(QString::number(at.x()));
    m_y->setText(QString::number(at.y()));
    if (m_model.isDragging()) {
        m_model.move(at.x(), at.y());
        m_img->update();
    }
}

void ImageMapWindow::pointerReleased()
{
    // When release reports no finished shape, nothing is asked. Otherwise, fields entered in
    // AreaDialog become an area, and a cancelled dialog drops the drawn shape.
    if (!m_model.release())
        return;
    m_img->update();
    if (const std::optional<AreaFields> fields = m_areaDialog->ask()) {
        if (m_model.acceptArea(*fields) == Choice::Limit) {
            refresh();
            m_prompter->information(QStringLiteral("Memoire insufisante"));
        }
    } else {
        m_model.cancelArea();
    }
    refresh();
}

bool ImageMapWindow::savePage()
{
    if (!m_model.hasPicture())
        return false;
    // Returns false without a picture, when the dialog is cancelled, when no file is selected, or
    // when the write fails.
    if (m_saveDialog->exec() != QDialog::Accepted || m_saveDialog->selectedFiles().isEmpty())
        return false;
    const QString path = m_saveDialog->selectedFiles().constFirst();
    const FileWriteResult written = writeFileKeepingIdentity(writeTarget(path), pageBytes(m_model.code()));
    if (!written.ok) {
        m_prompter->warning(QStringLiteral("Impossible d'enregistrer le fichier %1 : %2").arg(path, written.reason));
        return false;
    }
    return true;
}

bool ImageMapWindow::preview()
{
    if (!m_model.hasPicture())
        return false;
    QString error;
    // On failure the folder comes back empty and error holds the text to show.
    const QString folder = PreviewFiles::privateFolder(&error);
    if (folder.isEmpty()) {
        m_prompter->warning(error);
        return false;
    }
    const QString file = folder + QStringLiteral("map.htm");
    const FileWriteResult written = writeFileKeepingIdentity(file, pageBytes(m_model.code()));
    if (!written.ok) {
        m_prompter->warning(QStringLiteral("Impossible d'écrire l'aperçu %1 : %2").arg(file, written.reason));
        return false;
    }
    // Remembered so the destructor can remove it.
    m_previewWritten = file;
    const auto refused = std::make_shared<bool>(false); // said at once, or later by the opener
    // The callback may run after this method returns, or after the window is gone. The QPointer
    // guards the warning, and the shared flag lets a late call write to it harmlessly. The
    // returned value reflects only a refusal reported before openInDefaultBrowser returns.
    platform::openInDefaultBrowser(QUrl::fromLocalFile(file), [self = QPointer<ImageMapWindow>(this), file, refused](const QString &why) {
        *refused = true;
        if (self)
            self->m_prompter->warning(QStringLiteral("Impossible d'ouvrir l'aperçu %1 dans le navigateur.\n%2").arg(file, why));
    });
    return !*refused;
}

void ImageMapWindow::insertIntoDocument()
{
    if (!m_model.hasPicture())
        return;
    // When no document is open the window stays open with its map; after a successful insertion it
    // closes.
    if (!m_insert(codeText(m_model.code()))) {
        m_prompter->information(QStringLiteral("Aucun document n'est ouvert."), QStringLiteral("Image Map"));
        return;
    }
    close();
}

void ImageMapWindow::copyCode()
{
    // With no code lines, the clipboard is left as it was.
    if (m_model.code().isEmpty())
        return;
    QApplication::clipboard()->setText(codeText(m_model.code()));
}

void ImageMapWindow::refresh()
{
    const bool loaded = m_model.hasPicture();
    m_toolBar->setEnabled(loaded);
    m_img->setEnabled(loaded);
    m_save->setEnabled(loaded);
    m_insertAction->setEnabled(loaded);
    m_rectangleAction->setEnabled(loaded);
    m_zoom->setCurrentText(zoomCaption(m_model.zoom()));
    (m_model.tool() == Tool::Rectangle ? m_rectangle : m_arrowTool)->setChecked(true);
    m_img->followModel();
    // The list is rebuilt only when its lines differ from the model's code, and then scrolled to
    // the last line, so a refresh that changes no code keeps the user's scroll position.
    QStringList shown;
    for (int i = 0; i < m_code->count(); ++i)
        shown << m_code->item(i)->text();
    if (shown != m_model.code()) {
        m_code->clear();
        m_code->addItems(m_model.code());
        m_code->scrollToBottom();
    }
}

void ImageMapWindow::showEvent(QShowEvent *event)
{
    // Centred on the first show only; later shows keep wherever the window was moved.
    if (!m_centred) {
        m_centred = true;
        if (QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    QMainWindow::showEvent(event);
}

bool ImageMapWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (delta != 0) {
            // One notch is 120 units of angle delta. For example, 240 gives 2 notches and scrolls
            // up 6 pixels, while a fine delta of 40 divides to 0 and counts as one notch in its
            // direction.
            const int notches = delta / 120 != 0 ? delta / 120 : (delta > 0 ? 1 : -1);
            QScrollBar *bar = m_scrollArea->verticalScrollBar();
            bar->setValue(bar->value() - notches * kWheelStep);
        }
        // Every wheel event on the viewport is consumed, even one with no vertical part, so the
        // scroll area never applies its own wheel scrolling.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace tavrel::imagemap
