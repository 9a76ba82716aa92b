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
};

TAVREL_TEST_MAIN(TestCompletionWiring)
#include "tst_completionwiring.moc"
