// The image map editor as the user drives it: the menu item, the window that
// only hides, a new map with its name, rectangles drawn with the mouse, zoom,
// the wheel, and the code inserted, copied, previewed and saved.

#include "dialogdriver.h"
#include "scriptedprompter.h"
#include "shots.h"
#include "fakeopener.h"
#include "testenv.h"

#include "app/mainwindow.h"
#include "core/commandtable.h"
#include "core/feature.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "imagemap/imagemapfeature.h"
#include "imagemap/imagemapwindow.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <functional>
#include <utility>

using namespace tavrel;
using tavrel::test::whenModal;

namespace {

// Checks made inside a modal dialog, which must be answered whatever they
// find; cleanup() reports them.
QStringList &problems()
{
    // Lives as long as the process. cleanup() empties it after every test.
    static QStringList list;
    return list;
}

// Records a failed check instead of failing at once, because code running inside a modal dialog
// must still answer it to let the test go on.
void expect(bool ok, const char *what)
{
    if (!ok)
        problems() << QLatin1String(what);
}

// Queues a one-time answer for the area dialog Form38: it checks the dialog's start state, fills
// link, alt and target, then presses ok, or annuler when ok is false. It must be called before the
// drag that opens the dialog.
void answerArea(const QString &linkAddress, const QString &alt, const QString &linkTarget, bool ok = true)
{
    whenModal([=](QWidget *d) {
        // Each time the fields start empty, the link field focused.
        expect(d->findChild<QLineEdit *>(QStringLiteral("lien"))->text().isEmpty(), "lien vide");
        expect(d->findChild<QLineEdit *>(QStringLiteral("alt"))->text().isEmpty(), "alt vide");
        expect(d->findChild<QComboBox *>(QStringLiteral("cible"))->currentText().isEmpty(), "cible vide");
        expect(d->focusWidget() == d->findChild<QLineEdit *>(QStringLiteral("lien")), "focus sur lien");
        d->findChild<QLineEdit *>(QStringLiteral("lien"))->setText(linkAddress);
        d->findChild<QLineEdit *>(QStringLiteral("alt"))->setText(alt);
        d->findChild<QComboBox *>(QStringLiteral("cible"))->setEditText(linkTarget);
        d->findChild<QPushButton *>(ok ? QStringLiteral("ok") : QStringLiteral("annuler"))->click();
    }, QStringLiteral("Form38"));
}

// The picture dialog is reused: choosing a file there also drops the file
// chosen the time before (a name typed without the keyboard focus would not).
void answerPicture(const QString &path)
{
    // An empty path stands for a cancel and rejects the dialog. Otherwise the file is both
    // selected and typed into the name field, then accept is called directly on the dialog.
    whenModal([path](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            edit->setText(path);
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    }, QStringLiteral("ouvrirImage"));
}

// Sends a synthetic mouse event straight to the widget. A move reports no trigger button, while a
// press or release reports the left button. buttons is the set held down after the event.
void mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A drag with the left button on the picture.
void drag(QWidget *img, QPoint from, QPoint to)
{
    // The move through the midpoint gives the widget a drag in progress before the end point. The
    // release then reports no buttons held.
    mouse(img, QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(img, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    mouse(img, QEvent::MouseMove, to, Qt::LeftButton);
    mouse(img, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Writes a plain white JPEG of that size under the sandbox and returns its path. A failed write
// only warns, so the later checks fail instead.
QString jpeg(const QString &name, QSize size)
{
    const QString path = test::sandboxRoot() + QStringLiteral("/images/") + name;
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!image.save(path, "JPG"))
        qWarning("image non écrite : %s", qPrintable(path));
    return path;
}

// The texts of the list's items in their order.
QStringList items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

class TestImageMapWindow : public QObject
{
    Q_OBJECT

    QWidget *m_main = nullptr;
    // The command table, the document manager, the prompter and the services are made in init()
    // and deleted in cleanup(). The table is owned by m_main.
    CommandTable *m_commands = nullptr;
    DocumentManager *m_documents = nullptr;
    test::ScriptedPrompter *m_prompter = nullptr;
    Services *m_services = nullptr;
    // The window under test. It is a child of m_main, so deleting m_main deletes it too.
    imagemap::ImageMapWindow *m_form = nullptr;

    // Finds a named child of the window. A missing child prints a warning and returns null, so the
    // next use fails.
    template <class T> T *child(const char *name) const
    {
        T *found = m_form->findChild<T *>(QLatin1String(name));
        if (!found)
            qWarning("absent : %s", name);
        return found;
    }
    QAction *action(const char *name) const { return child<QAction>(name); }
    QWidget *img() const { return child<QWidget>("img"); }
    QListWidget *code() const { return child<QListWidget>("code"); }

    // Opens the editor the way the menu command does.
    void open() { m_commands->action(QStringLiteral("ImageMap1"))->trigger(); }

    // "Nouveau..." with that picture and map name.
    void newMap(const QString &picture, const QString &name)
    {
        // Both answers are queued before the trigger, because each dialog is modal and blocks
        // until it is answered: first the picture, then the name dialog Form37.
        answerPicture(picture);
        whenModal([name](QWidget *d) {
            d->findChild<QLineEdit *>(QStringLiteral("image"))->setText(name);
            d->findChild<QPushButton *>(QStringLiteral("ok"))->click();
        }, QStringLiteral("Form37"));
        action("carteNouveau")->trigger();
    }

    void chooseZoom(const QString &caption)
    {
        auto *zoom = child<QComboBox>("zoom");
        const int index = zoom->findText(caption);
        zoom->setCurrentIndex(index);
        // Setting the index alone does not emit activated, which Qt sends only for user choices,
        // so the signal is emitted by hand.
        emit zoom->activated(index);
    }

private slots:
    void init()
    {
        // A bare host: a plain widget with an "Outils" menu, a document with its text "sel"
        // selected, a scripted prompter and empty services, all passed to the feature in a
        // FeatureContext.
        m_main = new QWidget;
        m_commands = new CommandTable(m_main);
        auto *outils = new QMenu(m_main);
        outils->setObjectName(QStringLiteral("Outils"));
        m_commands->registerMenu(outils);
        m_documents = new DocumentManager;
        QVERIFY(m_documents->create(QStringLiteral("Sans Titre.htm"), QStringLiteral("sel")));
        m_documents->currentEditor()->selectAll();
        m_prompter = new test::ScriptedPrompter;
        m_services = new Services;
        auto *side = new QTabWidget(m_main);
        FeatureContext context{m_documents, m_commands, side, m_prompter, m_main, m_services};
        auto *feature = new ImageMapFeature(m_main);
        feature->install(context);
        // install() makes no window. The first window() call creates Form36 as a child of m_main.
        QVERIFY(!m_main->findChild<imagemap::ImageMapWindow *>(QStringLiteral("Form36")));
        m_form = feature->window();
        QCOMPARE(m_main->findChild<imagemap::ImageMapWindow *>(QStringLiteral("Form36")), m_form);
        QVERIFY(m_form);
        // install() also registers the feature in the services.
        QCOMPARE(m_services->get<ImageMapFeature>(), feature);
        m_main->show();
    }

    void cleanup()
    {
        // The problems are taken before anything is deleted, and reported only at the end.
        // QVERIFY2 returns on failure, so it must come after the deletes or the objects would leak
        // into the next test.
        const QStringList found = std::exchange(problems(), {});
        test::clearAnswers();
        // Deleting m_main also deletes the window, the menus and the command table it owns.
        delete m_main;
        delete m_documents;
        delete m_prompter;
        delete m_services;
        QVERIFY2(found.isEmpty(), qPrintable(found.join(", ")));
    }

    void windowOnTopThatOnlyHides()
    {
        QVERIFY(m_commands->menu(QStringLiteral("Outils"))->actions().contains(m_commands->action(QStringLiteral("ImageMap1"))));
        QCOMPARE(m_commands->action(QStringLiteral("ImageMap1"))->text(), QStringLiteral("Image Map..."));
        QVERIFY(!m_form->isVisible());
        open();
        QVERIFY(m_form->isVisible());
        QVERIFY(!m_form->isModal());
        QVERIFY(m_form->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Image Map"));
        // The window starts at 800 by 600.
        QCOMPARE(m_form->size(), QSize(800, 600));
        // Nothing to draw, save or insert before a picture.
        QVERIFY(!child<QToolBar>("barre")->isEnabled());
        QVERIFY(!img()->isEnabled());
        QVERIFY(!action("carteEnregistrer")->isEnabled());
        QVERIFY(!action("carteInserer")->isEnabled());
        QVERIFY(!action("carteRectangle")->isEnabled());
        QVERIFY(action("carteNouveau")->isEnabled());
        QVERIFY(child<QToolButton>("fleche")->isChecked());
        QCOMPARE(child<QComboBox>("zoom")->currentText(), QStringLiteral("100%"));

        newMap(jpeg(QStringLiteral("plan.jpg"), {200, 100}), QStringLiteral("carte"));
        // close() succeeds but only hides the window. Reopening shows the same single window with
        // its map of three lines kept.
        QVERIFY(m_form->close());
        QVERIFY(!m_form->isVisible());
        open();
        QCOMPARE(m_main->findChildren<imagemap::ImageMapWindow *>().size(), 1);
        QCOMPARE(code()->count(), 3); // the map is still there
    }

    void menus()
    {
        // Each action is written as "caption|shortcut", and a separator as "-". An action with no
        // shortcut ends with "|".
        const auto captions = [this](const char *menuName) {
            QStringList out;
            for (const QAction *a : child<QMenu>(menuName)->actions())
                out << (a->isSeparator() ? QStringLiteral("-") : a->text() + u'|' + a->shortcut().toString());
            return out;
        };
        QCOMPARE(captions("carteFichier"), QStringList({"Nouveau...|Ctrl+N", "Enregistrer...|Ctrl+S", "-",
                                                         "Inserer dans le fichier en cours|", "-", "Fermer|"}));
        QCOMPARE(captions("carteForme"), QStringList({"Rectangle|Ctrl+R", "-", "Flèche|Ctrl+F"}));
        QCOMPARE(captions("carteAffichage"), QStringList({"Code|", "Barre d'outils|"}));
        QCOMPARE(captions("popupImage"), QStringList({"Rectangle|", "-", "Flèche|"}));
        QCOMPARE(captions("popupCode"), QStringList({"Copier le code|"}));
        QStringList zooms;
        for (int i = 0; i < child<QComboBox>("zoom")->count(); ++i)
            zooms << child<QComboBox>("zoom")->itemText(i);
        QCOMPARE(zooms, QStringList({"50%", "100%", "200%"}));
        // The status bar holds four labels. The widths of X and of the map label are fixed.
        QCOMPARE(child<QStatusBar>("etat")->findChildren<QLabel *>().size(), 4);
        QCOMPARE(child<QLabel>("etatX")->width(), 50);
        QCOMPARE(child<QLabel>("etatCarte")->width(), 200);

        // The view switches and their check marks.
        open();
        // The Code view is on at first. Triggering its action hides the code list and clears the
        // check mark.
        QVERIFY(action("carteCode")->isChecked());
        action("carteCode")->trigger();
        QVERIFY(!code()->isVisible());
        QVERIFY(!action("carteCode")->isChecked());
        action("carteBarreOutils")->trigger();
        QVERIFY(!child<QToolBar>("barre")->isVisible());
        action("carteBarreOutils")->trigger();
        QVERIFY(child<QToolBar>("barre")->isVisible());
        QVERIFY(action("carteBarreOutils")->isChecked());
    }

    void newMapAsksForAName()
    {
        open();
        const QString picture = jpeg(QStringLiteral("plan.jpg"), {200, 100});
        answerPicture(picture);
        bool refused = false;
        // Pressing ok with an empty name shows the message and keeps the dialog open, and so does
        // close(). refused records that the dialog stayed up and that the message came twice.
        whenModal([&refused, this](QWidget *d) {
            auto *image = d->findChild<QLineEdit *>(QStringLiteral("image"));
            expect(image->text().isEmpty(), "image vide");
            expect(d->focusWidget() == image, "focus sur image");
            d->findChild<QPushButton *>(QStringLiteral("ok"))->click();
            d->close();
            refused = d->isVisible() && m_prompter->messages
                                            == QStringList({"Veuillez entrer un nom d'image",
                                                            "Veuillez entrer un nom d'image"});
            image->setText(QStringLiteral("carte"));
            // The name is then given and Return accepts the dialog.
            QTest::keyClick(image, Qt::Key_Return); // Enter acts as "Ok"
        }, QStringLiteral("Form37"));
        action("carteNouveau")->trigger();
        QVERIFY(refused);
        // A new map starts with three lines: the opening map tag, its closing tag, and the image
        // tag that uses the map. The image tag holds the full picture path.
        QCOMPARE(items(code()), QStringList({"<map name=\"carte\">", "</map>",
                                              "<img src=\"" + picture + "\" border=\"0\" usemap=\"#carte\">"}));
        QCOMPARE(child<QLabel>("etatFichier")->text(), QStringLiteral("plan.jpg"));
        QCOMPARE(child<QLabel>("etatCarte")->text(), QStringLiteral("carte"));
        // After a new map, the rectangle tool is the one selected and everything that was disabled
        // before is enabled.
        QVERIFY(child<QToolButton>("rectangle")->isChecked());
        QVERIFY(child<QToolBar>("barre")->isEnabled());
        QVERIFY(img()->isEnabled());
        // At 100 % the picture widget takes the picture's own size.
        QCOMPARE(img()->size(), QSize(200, 100));
        QVERIFY(action("carteEnregistrer")->isEnabled());
        QVERIFY(action("carteInserer")->isEnabled());
        QVERIFY(action("carteRectangle")->isEnabled());
    }

    void cancelledOrUnreadablePictureKeepsTheMap()
    {
        open();
        newMap(jpeg(QStringLiteral("plan.jpg"), {200, 100}), QStringLiteral("carte"));
        const QStringList before = items(code());
        // A cancelled picture dialog leaves the map as it was and shows no message.
        answerPicture(QString());
        action("carteNouveau")->trigger();
        QCOMPARE(items(code()), before);
        const QString broken = test::sandboxRoot() + QStringLiteral("/images/faux.jpg");
        // A file that is not an image gives one message starting with the path, and the map stays
        // as it was.
        QVERIFY(test::writeFile(broken, "pas une image"));
        answerPicture(broken);
        action("carteNouveau")->trigger();
        QCOMPARE(items(code()), before);
        QCOMPARE(m_prompter->messages.size(), 1);
        QVERIFY(m_prompter->messages.first().startsWith(QStringLiteral("Impossible de lire l'image « ") + broken));
    }

    // Mouse events on the picture draw a rectangle; the area dialog gives its line.
    void drawWithTheMouse()
    {
        open();
        newMap(jpeg(QStringLiteral("plan.jpg"), {400, 300}), QStringLiteral("carte"));
        answerArea(QStringLiteral("page.htm"), QStringLiteral("Accueil"), QString());
        drag(img(), {10, 20}, {110, 70});
        // The area line goes right before the closing map tag, with href and target left unquoted.
        // With no target there is a space before ">".
        QCOMPARE(code()->item(1)->text(), QStringLiteral("<area alt=\"Accueil\" coords=\"10,20,110,70\" href=page.htm >"));
        QCOMPARE(code()->item(2)->text(), QStringLiteral("</map>"));
        // The status shows the last mouse position, here the point where the drag was released.
        QCOMPARE(child<QLabel>("etatX")->text(), QStringLiteral("110"));
        QCOMPARE(child<QLabel>("etatY")->text(), QStringLiteral("70"));
        // After one area, the model's current number has moved on to 2.
        QCOMPARE(m_form->model().currentNumber(), 2);
        // The rectangle is drawn in cyan over the picture.
        const QImage shown = img()->grab().toImage();
        // (10, 40) lies on the left edge between y 20 and 70, and (60, 20) lies on the top edge.
        // Both are cyan.
        QCOMPARE(QColor(shown.pixel(10, 40)), QColor(Qt::cyan));
        QCOMPARE(QColor(shown.pixel(60, 20)), QColor(Qt::cyan));
        // A point outside the rectangle stays the white of the picture.
        QVERIFY(QColor(shown.pixel(5, 5)).lightness() > 240);
        QVERIFY(m_form->grab().save(test::shotPath(QStringLiteral("imagemap.png"))));

        // Up and to the left, with a target: the same corners.
        answerArea(QStringLiteral("b.htm"), QStringLiteral("B"), QStringLiteral("_blank"));
        // A drag from bottom-right to top-left is stored with the smaller corner first, as
        // 200,150,300,250.
        drag(img(), {300, 250}, {200, 150});
        QCOMPARE(code()->item(2)->text(), QStringLiteral("<area alt=\"B\" coords=\"200,150,300,250\" href=b.htm target=_blank>"));

        // Cancelled: no line, the rectangle is used again.
        answerArea(QStringLiteral("c.htm"), QStringLiteral("C"), QString(), false);
        // The cancelled area adds no line, so there are still five: the map tag, two areas, the
        // closing map tag and the image tag. The number stays at 3 and the last shape is empty,
        // ready to be reused.
        drag(img(), {20, 200}, {60, 260});
        QCOMPARE(code()->count(), 5);
        QCOMPARE(m_form->model().currentNumber(), 3);
        QVERIFY(m_form->model().shapes().last().isEmpty());

        // The arrow draws nothing and asks nothing.
        child<QToolButton>("fleche")->click();
        drag(img(), {20, 200}, {60, 260});
        QCOMPARE(code()->count(), 5);
        // Going back to the rectangle tool neither moves the number on nor shows a message.
        action("carteRectangle")->trigger();
        QVERIFY(child<QToolButton>("rectangle")->isChecked());
        QCOMPARE(m_form->model().currentNumber(), 3);
        QVERIFY(m_prompter->messages.isEmpty());
    }

    void zoomScalesPictureAndCoordinates()
    {
        open();
        newMap(jpeg(QStringLiteral("plan.jpg"), {400, 300}), QStringLiteral("carte"));
        chooseZoom(QStringLiteral("200%"));
        // 200 % doubles the 400 by 300 picture to 800 by 600.
        QCOMPARE(img()->size(), QSize(800, 600));
        answerArea(QStringLiteral("page.htm"), QStringLiteral("Accueil"), QString());
        drag(img(), {10, 20}, {110, 70});
        // Screen points are divided by the zoom: 10,20 to 110,70 at 200 % gives 5,10,55,35 on the
        // picture.
        QCOMPARE(code()->item(1)->text(), QStringLiteral("<area alt=\"Accueil\" coords=\"5,10,55,35\" href=page.htm >"));
        chooseZoom(QStringLiteral("50%"));
        QCOMPARE(img()->size(), QSize(200, 150));
        // The stored rectangle is rescaled for the display with truncation: 5,10 with size 50 by
        // 25 becomes 2,5 with size 25 by 12 at 50 %.
        QCOMPARE(m_form->model().shapes().first(), (imagemap::Shape{2, 5, 25, 12, true}));
        answerArea(QStringLiteral("page.htm"), QStringLiteral("Accueil"), QString());
        drag(img(), {10, 20}, {110, 70});
        // At 50 % the same screen drag is doubled: 20,40,220,140.
        QCOMPARE(code()->item(2)->text(), QStringLiteral("<area alt=\"Accueil\" coords=\"20,40,220,140\" href=page.htm >"));

        // "Nouveau..." at 200 % shows the new picture at 100 %; 50 % then halves it.
        chooseZoom(QStringLiteral("200%"));
        // A new map resets the zoom to 100 % and replaces the three map lines.
        newMap(jpeg(QStringLiteral("autre.jpg"), {300, 200}), QStringLiteral("b"));
        QCOMPARE(child<QLabel>("etatFichier")->text(), QStringLiteral("autre.jpg"));
        QCOMPARE(child<QComboBox>("zoom")->currentText(), QStringLiteral("100%"));
        QCOMPARE(img()->size(), QSize(300, 200));
        QCOMPARE(code()->count(), 3);
        chooseZoom(QStringLiteral("50%"));
        QCOMPARE(img()->size(), QSize(150, 100));
    }

    void fiftiethRectangleRefused()
    {
        open();
        newMap(jpeg(QStringLiteral("plan.jpg"), {400, 300}), QStringLiteral("carte"));
        // Every area dialog is accepted as it comes.
        QTimer accepter;
        // Many drags each open the area dialog. The timer presses ok on whichever Form38 is the
        // active modal widget, without any whenModal answers being queued.
        accepter.setInterval(5);
        connect(&accepter, &QTimer::timeout, [] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == QStringLiteral("Form38"))
                modal->findChild<QPushButton *>(QStringLiteral("ok"))->click();
        });
        accepter.start();
        // The 50th drag is refused with one message. Only 49 area lines are added, which puts the
        // closing map tag at index 50.
        for (int i = 1; i <= 50; ++i)
            drag(img(), {i, i}, {i + 10, i + 10});
        accepter.stop();
        QCOMPARE(m_prompter->messages, QStringList({"Memoire insufisante"}));
        QCOMPARE(code()->count(), 3 + 49);
        QCOMPARE(code()->item(50)->text(), QStringLiteral("</map>"));
        // After the refusal the tool falls back to the arrow and the last shape is hidden.
        QVERIFY(child<QToolButton>("fleche")->isChecked());
        QVERIFY(!m_form->model().shapes().last().visible);
        // Picking the rectangle again repeats the message and keeps the arrow selected.
        child<QToolButton>("rectangle")->click();
        QCOMPARE(m_prompter->messages.size(), 2);
        QVERIFY(child<QToolButton>("fleche")->isChecked());
    }

    void wheelScrollsByThree()
    {
        open();
        // A tall picture gives the scroll area a vertical range to scroll.
        newMap(jpeg(QStringLiteral("haute.jpg"), {300, 3000}), QStringLiteral("carte"));
        auto *scrollArea = child<QScrollArea>("boite");
        QCOMPARE(scrollArea->verticalScrollBar()->value(), 0);
        const auto wheel = [scrollArea](int delta) {
            const QPointF at(50, 50);
            QWheelEvent e(at, scrollArea->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(scrollArea->viewport(), &e);
        };
        // Each 120-unit notch moves the bar by 3: two notches down give 6, and one notch up brings
        // it back to 3.
        wheel(-240);
        QCOMPARE(scrollArea->verticalScrollBar()->value(), 6);
        wheel(120);
        QCOMPARE(scrollArea->verticalScrollBar()->value(), 3);
    }

    void insertCopyPreviewAndSave()
    {
        open();
        // No code yet: the code list offers no pop-up.
        emit code()->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(!child<QMenu>("popupCode")->isVisible());

        const QString picture = jpeg(QStringLiteral("plan.jpg"), {400, 300});
        newMap(picture, QStringLiteral("carte"));
        answerArea(QStringLiteral("page.htm"), QStringLiteral("Accueil"), QString());
        drag(img(), {10, 20}, {110, 70});
        const QStringList lines{"<map name=\"carte\">", "<area alt=\"Accueil\" coords=\"10,20,110,70\" href=page.htm >",
                                "</map>", "<img src=\"" + picture + "\" border=\"0\" usemap=\"#carte\">"};
        QCOMPARE(items(code()), lines);
        // The page written for the preview and for saving has \r\n line ends, a title indented by
        // six spaces, and the code lines in the body.
        const QString page = "<html>\r\n<head>\r\n      <title></title>\r\n</head>\r\n\r\n<body>\r\n\r\n"
                             + lines.join("\r\n") + "\r\n\r\n</body>\r\n\r\n</html>\r\n";

        emit code()->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(child<QMenu>("popupCode")->isVisible());
        child<QMenu>("popupCode")->hide();
        action("copierCode")->trigger();
        // The copy joins the lines with \r\n and adds a final \r\n.
        QCOMPARE(QApplication::clipboard()->text(), lines.join("\r\n") + "\r\n");

        // Catches the URL the preview asks to open, instead of starting a real browser.
        test::FakeOpener opener;
        child<QToolButton>("apercu")->click();
        // The preview is written as map.htm in the runtime location. The test setup places that
        // location inside the sandbox.
        const QString preview = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                                + QStringLiteral("/Tavrel/map.htm");
        QTRY_COMPARE_WITH_TIMEOUT(opener.urls(), QList<QUrl>({QUrl::fromLocalFile(preview)}), 30000);
        QVERIFY(preview.startsWith(test::sandboxRoot()));
        QCOMPARE(test::readFile(preview), page.toUtf8());

        const QString saved = test::sandboxRoot() + QStringLiteral("/pages/carte");
        QDir().mkpath(QFileInfo(saved).path());
        test::answerFileDialog(saved);
        // ".htm" is added to the name given in the file dialog. Saving leaves the window open.
        action("carteEnregistrer")->trigger();
        QCOMPARE(test::readFile(saved + QStringLiteral(".htm")), page.toUtf8());
        QVERIFY(m_form->isVisible());

        action("carteInserer")->trigger();
        // The code is added after the selected "sel", with \n line ends, and the window is then
        // hidden.
        QCOMPARE(m_documents->currentEditor()->text(), QStringLiteral("sel") + lines.join("\n") + "\n");
        QVERIFY(!m_form->isVisible());
        QVERIFY(m_prompter->messages.isEmpty());

        // The preview page goes at the end, the saved page stays.
        delete m_form;
        QVERIFY(!QFileInfo::exists(preview));
        QVERIFY(QFileInfo::exists(saved + QStringLiteral(".htm")));
    }

    void areaDialogBrowsesForTheLink()
    {
        open();
        newMap(jpeg(QStringLiteral("plan.jpg"), {400, 300}), QStringLiteral("carte"));
        const QString target = test::sandboxRoot() + QStringLiteral("/pages/cible.htm");
        QVERIFY(test::writeFile(target, "x"));
        // Browse replaces the typed link with the chosen path. The target list offers four
        // choices, and Return in the alt field accepts with alt left empty.
        whenModal([target](QWidget *d) {
            expect(d->windowTitle() == QStringLiteral("Lien"), "titre Lien");
            auto *linkAddress = d->findChild<QLineEdit *>(QStringLiteral("lien"));
            linkAddress->setText(QStringLiteral("vieux"));
            test::answerFileDialog(target);
            d->findChild<QToolButton *>(QStringLiteral("parcourir"))->click();
            expect(linkAddress->text() == target, "chemin choisi dans lien");
            QStringList targets;
            auto *linkTarget = d->findChild<QComboBox *>(QStringLiteral("cible"));
            for (int i = 0; i < linkTarget->count(); ++i)
                targets << linkTarget->itemText(i);
            expect(targets == QStringList({"_blank", "_top", "_self", "_parent"}), "cibles");
            QTest::keyClick(d->findChild<QLineEdit *>(QStringLiteral("alt")), Qt::Key_Return); // Enter acts as "Ok"
        }, QStringLiteral("Form38"));
        drag(img(), {10, 20}, {110, 70});
        // The empty alt is still written, as alt="".
        QCOMPARE(code()->item(1)->text(), "<area alt=\"\" coords=\"10,20,110,70\" href=" + target + " >");
    }

    // The program's window installs the editor under "&Outils"; its window
    // and dialogs are made when the command first opens it.
    void inTheMainWindow()
    {
        // The real main window installs the command under Outils. Form36 does not exist until the
        // command is first triggered, and the first trigger also creates dialogs Form37 and
        // Form38.
        MainWindow w;
        QVERIFY(w.findChild<QMenu *>(QStringLiteral("Outils"))->actions().contains(
            w.findChild<QAction *>(QStringLiteral("ImageMap1"))));
        QVERIFY(!w.findChild<QMainWindow *>(QStringLiteral("Form36")));
        w.findChild<QAction *>(QStringLiteral("ImageMap1"))->trigger();
        auto *form = w.findChild<QMainWindow *>(QStringLiteral("Form36"));
        QVERIFY(form && form->isVisible());
        QVERIFY(w.findChild<QDialog *>(QStringLiteral("Form37")));
        QVERIFY(w.findChild<QDialog *>(QStringLiteral("Form38")));
        // The same window the next time.
        form->close();
        w.findChild<QAction *>(QStringLiteral("ImageMap1"))->trigger();
        QCOMPARE(w.findChild<QMainWindow *>(QStringLiteral("Form36")), form);
        QVERIFY(form->isVisible());
        form->close();
    }
};

TAVREL_TEST_MAIN(TestImageMapWindow)
#include "tst_imagemapwindow.moc"
