// Colouring of what the lexers used to miss: JavaScript template literals as
// one string, MySQL words as SQL reserved words, SQL attributes that had no
// style, and a right-margin line pale enough not to cut through the text.

#include "testenv.h"

#include "app/statuspanels.h"
#include "documents/colourschemes.h"
#include "documents/editor.h"
#include "documents/highlighters.h"

#include <QLabel>

using namespace tavrel;

namespace {

// Returns the style Scintilla gave the first occurrence of word, shifted by offset. indexOf counts
// bytes, as Scintilla positions do, so text must be exactly the bytes given to the editor.
int styleAt(Editor &editor, const QByteArray &text, const QByteArray &word, int offset = 0)
{
    const int at = int(text.indexOf(word)) + offset;
    return int(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, at));
}

} // namespace

class TestColourWords : public QObject
{
    Q_OBJECT

private slots:
    void wordsTakeTheirStyle_data()
    {
        QTest::addColumn<int>("highlighter");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<int>("style"); // Scintilla's style number for it
        const QByteArray js = "var s = `Bonjour ${nom} !`;\n";
        // Style 20 is expected at the backtick, in the literal text and in the placeholder name,
        // so the whole literal, ${} included, stays one string.
        QTest::newRow("template literal opening") << int(Highlighter::Js) << js << QByteArray("`Bon") << 20;
        QTest::newRow("template literal text") << int(Highlighter::Js) << js << QByteArray("jour") << 20;
        QTest::newRow("template literal placeholder") << int(Highlighter::Js) << js << QByteArray("nom") << 20;
        const QByteArray sql = "SELECT * FROM t WHERE EXISTS (SELECT 1);\n"
                               "CREATE TABLE `clients` (id INT UNSIGNED AUTO_INCREMENT COMMENT 'n');\n";
        // In the SQL sample, the listed words expect style 5, the backquoted table name expects
        // 23, and the PL/SQL word ELSIF expects 16.
        QTest::newRow("EXISTS") << int(Highlighter::Sql) << sql << QByteArray("EXISTS") << 5;
        QTest::newRow("UNSIGNED") << int(Highlighter::Sql) << sql << QByteArray("UNSIGNED") << 5;
        QTest::newRow("AUTO_INCREMENT") << int(Highlighter::Sql) << sql << QByteArray("AUTO_INCREMENT") << 5;
        QTest::newRow("COMMENT") << int(Highlighter::Sql) << sql << QByteArray("COMMENT") << 5;
        QTest::newRow("quoted table name") << int(Highlighter::Sql) << sql << QByteArray("clients") << 23;
        QTest::newRow("PL/SQL word") << int(Highlighter::Sql) << QByteArray("BEGIN IF x THEN NULL; ELSIF y THEN NULL; END IF; END;\n")
                                     << QByteArray("ELSIF") << 16;
    }

    void wordsTakeTheirStyle()
    {
        QFETCH(int, highlighter);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, word);
        QFETCH(int, style);
        Highlighters highlighters;
        Editor editor;
        editor.setLexer(highlighters.lexer(Highlighter(highlighter)));
        editor.setText(QString::fromUtf8(text));
        // Colourising from 0 to -1 styles the whole text before styleAt reads it.
        editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
        QCOMPARE(styleAt(editor, text, word), style);
    }

    // Every SQL attribute of the colour page stands for a lexer style, so its
    // colour is read and written instead of "no colour".
    void sqlAttributesHaveStyles_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::newRow("PL/SQL") << "Reserved word (PL/SQL)";
        QTest::newRow("table name") << "Table name";
        QTest::newRow("variable") << "Variable";
    }

    void sqlAttributesHaveStyles()
    {
        QFETCH(QString, attribute);
        const ColourScheme *sql = colourSchemeForLanguage("Sql");
        QVERIFY(sql);
        const ColourAttribute *a = findAttribute(*sql, attribute);
        QVERIFY(a);
        // A non-empty style list means the attribute maps onto at least one lexer style.
        QVERIFY(!a->styles.isEmpty());
    }

    void rightMarginIsPale()
    {
        Editor editor;
        // Lightness runs from 0 to 255 in Qt; the colour name is shown in the failure message.
        QVERIFY2(editor.edgeColor().lightness() >= 200, qPrintable(editor.edgeColor().name()));
    }

    void lineAndColumnPanelsHoldFiveDigits_data()
    {
        QTest::addColumn<int>("panel");
        // Panels 4 and 5 are the line and column panels, and their labels are found by the object
        // names "sb4" and "sb5".
        QTest::newRow("line") << 4;
        QTest::newRow("column") << 5;
    }

    void lineAndColumnPanelsHoldFiveDigits()
    {
        QFETCH(int, panel);
        StatusPanels panels;
        panels.setText(panel, "10324");
        auto *label = panels.findChild<QLabel *>(QStringLiteral("sb%1").arg(panel));
        QVERIFY(label);
        // Five digits drawn in the label's own font must fit inside its contents rectangle.
        QVERIFY(label->fontMetrics().horizontalAdvance("10324") <= label->contentsRect().width());
    }
};

TAVREL_TEST_MAIN(TestColourWords)
#include "tst_colourwords.moc"
