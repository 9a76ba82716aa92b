// The typing aids in the real window: its editors, with their highlighter,
// get closing tags and lists; a PHP block styled by the lexer gets none.
#include "testenv.h"

#include "app/mainwindow.h"
#include "core/settingsstore.h"
#include "documents/editor.h"

#include <QAction>
#include <QFile>

using namespace tavrel;

class TestCompletionWiring : public QObject
{
    Q_OBJECT

private slots:
    void init() { QFile::remove(SettingsStore::path()); }

    void inTheWindow()
    {
        const QString dir = test::sandboxRoot() + "/site";
        const QString page = dir + "/page.php";
        QVERIFY(test::writeFile(page, "<body>\n<?php echo \"x\"; ?>\n</body>"));
        MainWindow w(page);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Editor *e = w.editeurCourant();
        QVERIFY(e);

        // In the PHP block (between the quotes): no closing tag.
        e->setCursorPosition(1, 12);
        e->setFocus();
        QTest::keyClicks(e, "<b>");
        QCoreApplication::processEvents();
        QCOMPARE(e->text(1), QStringLiteral("<?php echo \"<b>x\"; ?>\n"));

        // In the markup: the closing tag, and the list after "<".
        e->setCursorPosition(0, 6);
        QTest::keyClicks(e, "<em>");
        QCoreApplication::processEvents();
        QCOMPARE(e->text(0), QStringLiteral("<body><em></em>\n"));
        QTest::keyClicks(e, "<");
        QVERIFY(e->isListActive());
        QTest::keyClick(e, Qt::Key_Escape);

        QAction *jump = w.findChild<QAction *>(QStringLiteral("AllerBaliseAssociee"));
        QVERIFY(jump);
        e->setCursorPosition(2, 3);
        jump->trigger();
        int line = 0, index = 0;
        e->getCursorPosition(&line, &index);
        QCOMPARE(line, 0);
        QCOMPARE(index, 1);
    }

    // Keys typed into the window's editor while a list it opened by itself is
    // shown: Return makes a new line, Tab a tab, and nothing typed is changed.
    void typingThroughOfferedLists_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("key");
        QTest::newRow("php") << "page.php" << QStringList{"<?php", "echo $total", "else"} << int(Qt::Key_Return);
        QTest::newRow("html") << "page.htm" << QStringList{"<tab", "<p"} << int(Qt::Key_Return);
        QTest::newRow("css") << "style.css" << QStringList{"p { text-al", "}"} << int(Qt::Key_Return);
        QTest::newRow("javascript") << "script.js" << QStringList{"var compteur = 0;", "com", "x"}
                                    << int(Qt::Key_Return);
        QTest::newRow("sql") << "requete.sql" << QStringList{"SEL", "x"} << int(Qt::Key_Return);
        QTest::newRow("php, tab") << "tab.php" << QStringList{"<?php", "x"} << int(Qt::Key_Tab);
    }

    void typingThroughOfferedLists()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, lines);
        QFETCH(int, key);
        const QString path = test::sandboxRoot() + "/lists/" + file;
        QVERIFY(test::writeFile(path, QByteArray()));
        MainWindow w(path);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Editor *e = w.editeurCourant();
        QVERIFY(e);
        e->setFocus();
        bool listSeen = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QTest::keyClicks(e, lines.at(i));
            QCoreApplication::processEvents();
            listSeen = listSeen || e->isListActive();
            if (i + 1 < lines.size())
                QTest::keyClick(e, Qt::Key(key));
        }
        QVERIFY(listSeen);
        const QString separator = key == Qt::Key_Tab ? QStringLiteral("\t") : QStringLiteral("\n");
        QCOMPARE(e->text().replace(QLatin1String("\r\n"), QLatin1String("\n")), lines.join(separator));
    }

};

TAVREL_TEST_MAIN(TestCompletionWiring)
#include "tst_completionwiring.moc"
