// Folding of tags and blocks through the main window.

#include "testenv.h"

#include "app/mainwindow.h"
#include "core/settingsstore.h"
#include "documents/editor.h"
#include "editing/foldingfeature.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>

using namespace tavrel;

// Drives folding through a real MainWindow and checks it in its Editor through Scintilla line
// visibility.
class TestFolding : public QObject
{
    Q_OBJECT

    static bool lineVisible(Editor *e, int line)
    {
        // Lines hidden inside a folded block report zero. Line numbers here are zero-based.
        return e->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, static_cast<unsigned long>(line)) != 0;
    }

private slots:
    // Removing the stored settings gives each MainWindow the defaults, so the folding action
    // starts checked.
    void init() { QFile::remove(SettingsStore::path()); }

    void foldAndUnfoldEverything_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        // In each sample the first line opens a block that spans the second, so folding everything
        // has something to hide.
        QTest::newRow("html") << "page.html" << QByteArray("<html>\n<body>\n<p>a</p>\n</body>\n</html>\n");
        QTest::newRow("css") << "style.css" << QByteArray("body {\n  color: red;\n}\n");
        QTest::newRow("php") << "page.php" << QByteArray("<?php\nfunction f() {\n  return 1;\n}\n?>\n");
    }
    void foldAndUnfoldEverything()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(test::writeFile(path, text));
        MainWindow w(path);
        w.show();
        Editor *e = w.currentEditor();
        // The folding margin is shown by default.
        QVERIFY(e->marginWidth(FoldingFeature::kMargin) > 0);
        w.action("Toutreplier1")->trigger();
        QVERIFY(!lineVisible(e, 1) || !lineVisible(e, 2));
        w.action("Toutdeplier1")->trigger();
        for (int line = 0; line < e->lines(); ++line)
            QVERIFY(lineVisible(e, line));
    }

    void theSettingSwitchesTheMarginOff()
    {
        MainWindow w;
        w.show();
        Editor *e = w.currentEditor();
        QVERIFY(w.action("Pliage1")->isChecked());
        w.action("Pliage1")->trigger();
        // Turning folding off stores the setting as the string "0".
        QCOMPARE(SettingsStore::get("pliage"), QStringLiteral("0"));
        QCOMPARE(e->marginWidth(FoldingFeature::kMargin), 0);
        w.action("Pliage1")->trigger();
        QVERIFY(e->marginWidth(FoldingFeature::kMargin) > 0);
    }
};

TAVREL_TEST_MAIN(TestFolding)
#include "tst_folding.moc"
