// The message framing and the position conversions, on hand-written bytes.

#include "language/jsonrpc.h"
#include "language/positions.h"
#include "language/servertable.h"

#include "testenv.h"

#include <Qsci/qsciscintilla.h>

#include <QJsonArray>
#include <QJsonDocument>

using namespace tavrel::language;

class TestLanguageProtocol : public QObject
{
    Q_OBJECT
private slots:
    void framing();
    void reading_data();
    void reading();
    void brokenStream();
    void columns_data();
    void columns();
    void editorPositions();
    void textEditsAreOneUndo();
    void serverTable();
};

void TestLanguageProtocol::framing()
{
    // "é" is two bytes: the length counts bytes.
    const QByteArray framed = frameMessage(QJsonObject{{QStringLiteral("a"), QStringLiteral("é")}});
    QCOMPARE(framed, QByteArray("Content-Length: 10\r\n\r\n{\"a\":\"\xc3\xa9\"}"));
}

void TestLanguageProtocol::reading_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("expected"); // compact JSON of each message

    const QByteArray one = "Content-Length: 8\r\n\r\n{\"id\":1}";
    const QByteArray two = "Content-Length: 8\r\n\r\n{\"id\":2}";
    QTest::newRow("whole") << QList<QByteArray>{one} << QStringList{"{\"id\":1}"};
    QTest::newRow("two in one read") << QList<QByteArray>{one + two} << QStringList{"{\"id\":1}", "{\"id\":2}"};
    QTest::newRow("split in the header") << QList<QByteArray>{"Content-Len", "gth: 8\r\n\r", "\n{\"id\":1}"} << QStringList{"{\"id\":1}"};
    QTest::newRow("split in the body") << QList<QByteArray>{"Content-Length: 8\r\n\r\n{\"i", "d\":1}" + two.left(5), two.mid(5)}
                                       << QStringList{"{\"id\":1}", "{\"id\":2}"};
    QTest::newRow("other header first") << QList<QByteArray>{"Content-Type: application/vscode-jsonrpc; charset=utf-8\r\nContent-Length: 8\r\n\r\n{\"id\":1}"}
                                        << QStringList{"{\"id\":1}"};
    // "€" is three bytes; cut between them.
    QTest::newRow("UTF-8 cut in a character") << QList<QByteArray>{"Content-Length: 11\r\n\r\n{\"m\":\"\xe2", "\x82\xac\"}"}
                                              << QStringList{QString::fromUtf8("{\"m\":\"\xe2\x82\xac\"}")};
    QTest::newRow("byte by byte") << [&] { QList<QByteArray> l; for (char c : one) l.append(QByteArray(1, c)); return l; }()
                                  << QStringList{"{\"id\":1}"};
}

void TestLanguageProtocol::reading()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, expected);
    MessageReader reader;
    QStringList got;
    for (const QByteArray &chunk : chunks)
        for (const QJsonObject &message : reader.feed(chunk))
            got.append(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    QCOMPARE(got, expected);
    QVERIFY(!reader.failed());
}

void TestLanguageProtocol::brokenStream()
{
    MessageReader reader;
    QVERIFY(reader.feed("Content-Length: x\r\n\r\n{}").isEmpty());
    QVERIFY(reader.failed());
    MessageReader notJson;
    const auto after = notJson.feed("Content-Length: 3\r\n\r\nabcContent-Length: 2\r\n\r\n{}");
    QVERIFY(notJson.failed());
    QCOMPARE(after.size(), 1); // the stream goes on after a bad body
}

void TestLanguageProtocol::columns_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("utf16");
    QTest::addColumn<int>("bytes");

    QTest::newRow("ascii") << QByteArray("abc") << 2 << 2;
    QTest::newRow("after é") << QByteArray("\xc3\xa9t\xc3\xa9") << 2 << 3;
    QTest::newRow("after €") << QByteArray("\xe2\x82\xac=1") << 1 << 3;
    // U+1F600 is one character, four bytes and two UTF-16 units.
    QTest::newRow("after emoji") << QByteArray("\xf0\x9f\x98\x80x") << 2 << 4;
    QTest::newRow("end of line") << QByteArray("ab") << 2 << 2;
}

void TestLanguageProtocol::columns()
{
    QFETCH(QByteArray, line);
    QFETCH(int, utf16);
    QFETCH(int, bytes);
    QCOMPARE(byteColumn(line, utf16), bytes);
    QCOMPARE(utf16Column(line, bytes), utf16);
}

void TestLanguageProtocol::editorPositions()
{
    QsciScintilla editor;
    editor.setUtf8(true);
    editor.setText(QString::fromUtf8("\xc3\xa9t\xc3\xa9\nx\xf0\x9f\x98\x80y\n"));
    // line 1, after the emoji: 5 bytes of line 0 + "\n" + "x" + 4 bytes
    QCOMPARE(editorPosition(&editor, TextPosition{1, 3}), 11L);
    const TextPosition back = protocolPosition(&editor, 11);
    QCOMPARE(back.line, 1);
    QCOMPARE(back.character, 3);
    // past the line's end stays on the line; past the last line is the end
    QCOMPARE(editorPosition(&editor, TextPosition{0, 99}), 5L);
    QCOMPARE(editorPosition(&editor, TextPosition{9, 0}), 13L);
}

void TestLanguageProtocol::textEditsAreOneUndo()
{
    QsciScintilla editor;
    editor.setUtf8(true);
    editor.setText(QStringLiteral("a{color:red}\nb{}"));
    editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    const auto edit = [](int l1, int c1, int l2, int c2, const char *text) {
        return QJsonObject{{"range", QJsonObject{{"start", QJsonObject{{"line", l1}, {"character", c1}}},
                                                  {"end", QJsonObject{{"line", l2}, {"character", c2}}}}},
                           {"newText", QString::fromUtf8(text)}};
    };
    const QJsonArray edits{edit(0, 1, 0, 2, " {\n  "), edit(0, 8, 0, 8, " "), edit(0, 11, 0, 12, ";\n}"), edit(1, 1, 1, 1, " ")};
    QCOMPARE(applyTextEdits(&editor, edits), 4);
    QCOMPARE(editor.text(), QStringLiteral("a {\n  color: red;\n}\nb {}"));
    editor.undo();
    QCOMPARE(editor.text(), QStringLiteral("a{color:red}\nb{}"));
}

void TestLanguageProtocol::serverTable()
{
    const QList<ServerConfig> table = parseServerTable(builtInServerTable());
    QVERIFY(serverForKind(table, QStringLiteral("Html")));
    QCOMPARE(serverForKind(table, QStringLiteral("Css"))->command, QStringLiteral("vscode-css-language-server"));
    QCOMPARE(serverForKind(table, QStringLiteral("Script"))->languageId, QStringLiteral("javascript"));
    QCOMPARE(serverForKind(table, QStringLiteral("Php"))->command, QStringLiteral("intelephense"));
    QVERIFY(!serverForKind(table, QStringLiteral("Txt")));
    QString error;
    QVERIFY(parseServerTable("{\"serveurs\": [", &error).isEmpty());
    QVERIFY(error.startsWith(QStringLiteral("Table des serveurs illisible")));
    QCOMPARE(allPackages(table), (QStringList{"vscode-langservers-extracted", "typescript-language-server", "typescript@5", "intelephense"}));
}

TAVREL_TEST_MAIN(TestLanguageProtocol)
#include "tst_languageprotocol.moc"
