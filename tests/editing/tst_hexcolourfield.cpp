/*
 * Checks the hex colour entry that installColourField puts on a QLineEdit, and the
 * HexColourValidator behind it. Typing, backspace and paste go through a real line edit, while the
 * validator is also called directly with a cursor position of zero. Across the rows, letters are
 * shown upper-cased. Characters other than hex digits and a leading '#' are refused one keystroke
 * at a time, and at most seven characters are kept.
 */
#include "testenv.h"

#include "editing/hexcolourfield.h"

#include <QClipboard>
#include <QLineEdit>

using namespace tavrel;

class TestHexColourField : public QObject
{
    Q_OBJECT

private slots:
    void typing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a devient A") << "a" << "A";
        QTest::newRow("G refusé") << "G" << "";
        QTest::newRow("z refusé") << "z" << "";
        QTest::newRow("couleur en minuscules") << "#ff00cc" << "#FF00CC";
        QTest::newRow("majuscules A a F") << "ABCDEF" << "ABCDEF";
        // The limit is seven characters in all, '#' included: "#1234567" keeps "#123456", and the
        // next row keeps seven plain digits.
        QTest::newRow("huitième caractère refusé") << "#1234567" << "#123456";
        QTest::newRow("sept chiffres") << "12345678" << "1234567";
        // Each refused keystroke is dropped on its own, so later valid ones still land: '#', '1',
        // '2' and '3' stay out of "#1x2-3 g".
        QTest::newRow("refus au milieu") << "#1x2-3 g" << "#123";
    }

    void typing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QLineEdit edit;
        installColourField(&edit);
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), shown);
    }

    void backspace()
    {
        QLineEdit edit;
        installColourField(&edit);
        QTest::keyClicks(&edit, QStringLiteral("#abc"));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        // The text is already upper-cased as it is typed, so backspace turns "#ABC" into "#AB".
        QCOMPARE(edit.text(), QStringLiteral("#AB"));
    }

    void pastedTextIsCheckedToo()
    {
        QLineEdit edit;
        installColourField(&edit);
        QGuiApplication::clipboard()->setText(QStringLiteral("#12zz"));
        // A paste with any refused character is rejected whole: the field stays empty rather than
        // keeping "#12".
        edit.paste();
        QCOMPARE(edit.text(), QString());
        QGuiApplication::clipboard()->setText(QStringLiteral("#a1b2c3"));
        edit.paste();
        QCOMPARE(edit.text(), QStringLiteral("#A1B2C3"));
    }

    void validator_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("output");
        // Empty text is Acceptable, so the field can be cleared completely.
        QTest::newRow("vide") << "" << int(QValidator::Acceptable) << "";
        QTest::newRow("minuscules") << "#ff0000" << int(QValidator::Acceptable) << "#FF0000";
        QTest::newRow("trop long") << "#FF00000" << int(QValidator::Invalid) << "#FF00000";
        QTest::newRow("lettre hors a-f") << "#FG" << int(QValidator::Invalid) << "#FG";
        QTest::newRow("blanc") << "# FF" << int(QValidator::Invalid) << "# FF";
        // A non-ASCII letter is refused like any other letter outside A-F.
        QTest::newRow("accent") << "é" << int(QValidator::Invalid) << "é";
    }

    void validator()
    {
        QFETCH(QString, input);
        QFETCH(int, state);
        QFETCH(QString, output);
        HexColourValidator validator;
        int pos = 0;
        QCOMPARE(int(validator.validate(input, pos)), state);
        // validate may rewrite input to upper case, so the rewritten text is checked only for rows
        // expected to be Acceptable.
        if (state == QValidator::Acceptable)
            QCOMPARE(input, output);
    }
};

TAVREL_TEST_MAIN(TestHexColourField)
#include "tst_hexcolourfield.moc"
