// Faults a new user meets in the first hour with the main window.

#include "testenv.h"
#include "dialogdriver.h"

#include "app/mainwindow.h"
#include "core/settingsstore.h"
#include "documents/editor.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace tavrel;

class TestFirstHour : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindow> openWindow(const QString &arg = QString())
    {
        auto w = std::make_unique<MainWindow>(arg);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }

    static QString writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        f.write(bytes);
        return path;
    }

private slots:
    void init()
    {
        QFile::remove(SettingsStore::path());
        test::clearAnswers();
    }

    // Switching full screen on and off never loses the window.
    void fullScreenKeepsTheWindowShown()
    {
        auto w = openWindow();
        QVERIFY(w->isVisible());
        w->action("Pleincran1")->trigger();
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(w->isVisible());
        w->action("Pleincran1")->trigger();
        QVERIFY(!(w->windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(w->isVisible());
    }

    // A side panel hidden at exit keeps the width it last had on screen.
    void hiddenSidePanelKeepsItsWidth()
    {
        auto w = openWindow();
        auto *menu = w->findChild<QTabWidget *>("menu");
        auto *splitter = w->findChild<QSplitter *>("Splitter1");
        splitter->setSizes({260, w->width() - 260});
        QTRY_VERIFY(menu->width() > 200);
        const int shown = menu->width();
        w->action("Explorateurdefichier1")->trigger();
        QVERIFY(menu->isHidden());
        w->EnregistrerEtatInterface();
        QCOMPARE(SettingsStore::readInteger(SettingsStore::kKey, "FExplorateur").value_or(-1), shown);
    }
    void sidePanelHiddenSinceStartKeepsItsWidth()
    {
        SettingsStore::writeInteger(SettingsStore::kKey, "FExplorateur", 260);
        SettingsStore::set("menu", "0");
        {
            auto w = openWindow();
            QVERIFY(w->findChild<QTabWidget *>("menu")->isHidden());
            w->EnregistrerEtatInterface();
        }
        QCOMPARE(SettingsStore::readInteger(SettingsStore::kKey, "FExplorateur").value_or(-1), 260);
    }

    // "std" and "xp" give two different menu looks.
    void theTwoMenuLooksDiffer()
    {
        auto w = openWindow();
        w->action("XP1")->trigger();
        const QString xp = w->menuBar()->style()->name();
        w->action("mStandard1")->trigger();
        const QString std = w->menuBar()->style()->name();
        QVERIFY2(xp != std, qPrintable(xp + " / " + std));
    }

    // After opening, closing or creating a document the keys go to its editor.
    void keysReachTheEditor_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("start with a file") << "start";
        QTest::newRow("close the only document") << "close";
        QTest::newRow("close one of two") << "closeOne";
        QTest::newRow("open through the model") << "open";
    }
    void keysReachTheEditor()
    {
        QFETCH(QString, step);
        QTemporaryDir dir;
        const QString a = writeFile(dir.filePath("a.txt"), "");
        const QString b = writeFile(dir.filePath("b.txt"), "");
        auto w = openWindow(step == "start" ? a : QString());
        if (step == "close") {
            w->Fermer1Click();
        } else if (step == "closeOne") {
            w->openFiles({a});
            w->Fermer1Click();
        } else if (step == "open") {
            w->documentManager()->open(b);
        }
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->editeurCourant()));
        QTest::keyClicks(QApplication::focusWidget(), "k");
        QCOMPARE(QString::fromUtf8(w->editeurCourant()->textBytes()).left(1), QStringLiteral("k"));
    }
};

QTEST_MAIN(TestFirstHour)
#include "tst_firsthour.moc"
