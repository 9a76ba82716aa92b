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
        Editor *e = w.currentEditor();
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
        Editor *e = w.currentEditor();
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

    // A page typed with its own closing tags comes out as typed, whether the
    // event loop runs between keys or not: the closing tags added after each
    // ">" are stepped over, none is left behind.
    void typingAPageWithItsClosingTags_data()
    {
        QTest::addColumn<bool>("eventsBetweenKeys");
        QTest::newRow("events between keys") << true;
        QTest::newRow("keys back to back") << false;
    }

    void typingAPageWithItsClosingTags()
    {
        QFETCH(bool, eventsBetweenKeys);
        const QStringList lines{
            "<html>",
            "<head>",
            "<title>Essai</title>",
            "</head>",
            "<body>",
            "<div class=\"page\">",
            "<h1>Titre</h1>",
            "<p>Un <b>gras <i>italique</i></b> fin.</p>",
            "<ul>",
            "<li>un</li>",
            "<li><a href=\"a.htm\">lien</a></li>",
            "</ul>",
            "<table>",
            "<tr><td>1</td><td>2</td></tr>",
            "</table>",
            "<p>Image <img src=\"x.png\"> et<br>saut</p>",
            "<p>Fin</p>",
            "</div>",
            "</body>",
            "</html>",
        };
        const QString path = test::sandboxRoot() + (eventsBetweenKeys ? "/typed/lent.htm" : "/typed/vite.htm");
        QVERIFY(test::writeFile(path, QByteArray()));
        MainWindow w(path);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Editor *e = w.currentEditor();
        QVERIFY(e);
        e->setFocus();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            for (const QChar c : lines.at(i)) {
                QTest::keyClick(e, c.toLatin1());
                if (eventsBetweenKeys)
                    QCoreApplication::processEvents();
            }
            if (i + 1 < lines.size())
                QTest::keyClick(e, Qt::Key_Return);
        }
        QCoreApplication::processEvents();
        QCOMPARE(e->text().replace(QLatin1String("\r\n"), QLatin1String("\n")), lines.join(u'\n'));
    }
};

TAVREL_TEST_MAIN(TestCompletionWiring)
#include "tst_completionwiring.moc"
