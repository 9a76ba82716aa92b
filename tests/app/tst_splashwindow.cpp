/*
 * Checks SplashWindow from the outside: the fixed size, window flags and child widgets for each
 * label and progress maximum, that the window closes itself as Accepted once the progress bar
 * reaches its maximum, and how the painted window looks once it is on screen. Children are found
 * by object name, so the tests depend on those names. The drawn program icon is checked pixel by
 * pixel at the end.
 */
#include "app/programicon.h"
#include "app/splashwindow.h"

#include "testenv.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

using namespace tavrel;

class TstSplashWindow : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs the label text with the progress maximum; the third constructor field is
    // computed as maximum == 80, so only the first row sets it.
    void layout_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("maximum");
        QTest::newRow("première exécution") << "Première exécution" << 80;
        QTest::newRow("chargement") << "Chargement..." << 50;
        QTest::newRow("avec fichier") << "Chargement..." << 1;
    }
    void layout()
    {
        QFETCH(QString, label);
        QFETCH(int, maximum);
        SplashWindow splash({label, maximum, maximum == 80});
        QCOMPARE(splash.objectName(), QString("Form5"));
        QCOMPARE(splash.size(), QSize(382, 209));
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);

        auto *la = splash.findChild<QLabel *>("la");
        auto *pr = splash.findChild<QProgressBar *>("pr");
        auto *start = splash.findChild<QTimer *>("start");
        // All three children are found by object name, so renaming one in SplashWindow fails here
        // before any geometry check runs.
        QVERIFY(la && pr && start);
        QCOMPARE(la->text(), label);
        QCOMPARE(la->palette().color(QPalette::WindowText), QColor(Qt::yellow));
        QCOMPARE(pr->minimum(), 0);
        QCOMPARE(pr->maximum(), maximum);
        QCOMPARE(pr->value(), 0);
        QCOMPARE(pr->size(), QSize(100, 8));
        // The label sits exactly 14 pixels above the progress bar.
        QCOMPARE(la->y(), pr->y() - 14);
        QCOMPARE(start->interval(), 20);
        // Near the lower right corner, inside the window.
        QVERIFY(pr->geometry().right() < 382 && pr->geometry().bottom() < 209);
        // In the 382 by 209 window, x above 191 and y above 104 place the bar in the lower right
        // quarter.
        QVERIFY(pr->x() > 382 / 2 && pr->y() > 209 / 2);
        QVERIFY(splash.rect().contains(la->geometry()));
    }

    // With a maximum of 5, the splash must hide itself within 10 seconds of open(). After that the
    // result is Accepted, the bar stands at 5 and the timer has stopped.
    void closesItselfAtTheMaximum()
    {
        SplashWindow splash({"Chargement...", 5, false});
        auto *pr = splash.findChild<QProgressBar *>("pr");
        splash.open();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        // open() does not block, so the test polls for the window to become hidden.
        QVERIFY(QTest::qWaitFor([&] { return !splash.isVisible(); }, 10000));
        QCOMPARE(splash.result(), int(QDialog::Accepted));
        QCOMPARE(pr->value(), 5);
        QVERIFY(!splash.findChild<QTimer *>("start")->isActive());
    }

    void execReturnsAccepted()
    {
        // exec() must return by itself with a maximum of 1; a splash that never accepts would hang
        // the test here.
        SplashWindow splash({"Chargement...", 1, false});
        QCOMPARE(splash.exec(), int(QDialog::Accepted));
    }

    void looksRight()
    {
        SplashWindow splash({"Première exécution", 80, true});
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        auto *pr = splash.findChild<QProgressBar *>("pr");
        // Waiting until the bar reaches at least 30 of 80 makes the pixel sampled 3 and 4 pixels
        // inside the bar's corner part of the filled chunk.
        QVERIFY(QTest::qWaitFor([&] { return pr->value() >= 30; }, 10000));
        const QImage shot = splash.grab().toImage();
        // When TAVREL_SCREENSHOTS names a directory, the grab is also saved there as splash.png;
        // none of the checks depend on it.
        if (!qEnvironmentVariableIsEmpty("TAVREL_SCREENSHOTS"))
            shot.save(qEnvironmentVariable("TAVREL_SCREENSHOTS") + "/splash.png");
        // The painted picture, not a plain window.
        QVERIFY(shot.pixelColor(5, 5) != shot.pixelColor(376, 5));
        // Two different top corners and a dark top-left pixel (lightness under 128) tell a painted
        // background from a plain window.
        QVERIFY(shot.pixelColor(5, 5).lightness() < 128);
        const QColor filled = shot.pixelColor(pr->x() + 3, pr->y() + 4);
        QVERIFY(filled.red() > 200 && filled.green() > 150 && filled.blue() < 100); // yellow chunk
        splash.close();
    }

    void programIconIsDrawn()
    {
        // The 64-pixel icon is probed at fixed points: a transparent corner, white at (20,16), and
        // at (17,36) a stroke whose green exceeds its red by more than 60.
        const QImage icon = programIconPixmap(64).toImage();
        QCOMPARE(icon.size(), QSize(64, 64));
        QCOMPARE(icon.pixelColor(1, 1).alpha(), 0);        // outside the page
        QCOMPARE(icon.pixelColor(20, 16), QColor(Qt::white)); // the page
        const QColor stroke = icon.pixelColor(17, 36);      // the "<"
        QVERIFY(stroke.green() > stroke.red() + 60);
        QVERIFY(!programIcon().availableSizes().isEmpty());
    }
};

TAVREL_TEST_MAIN(TstSplashWindow)
#include "tst_splashwindow.moc"
