// The message framing and the position conversions, on hand-written bytes.

#include "language/completionitems.h"
#include "language/jsonrpc.h"
#include "language/positions.h"
#include "language/servertable.h"

#include "testenv.h"

#include <Qsci/qsciscintilla.h>

#include <QJsonArray>
#include <QJsonDocument>

using namespace tavrel::language;

// Checks pure functions on hand-written bytes and JSON. Only editorPositions and
// textEditsAreOneUndo use a QsciScintilla editor, and it is never shown.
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
    void snippets_data();
    void snippets();
    void completions();
    void serverTableEdits();
};

void TestLanguageProtocol::framing()
{
    // "é" is two bytes: the length counts bytes.
    const QByteArray framed = frameMessage(QJsonObject{{QStringLiteral("a"), QStringLiteral("é")}});
    // The body {"a":"é"} is 6 + 2 + 2 = 10 bytes. A blank CRLF line ends the header, and the body
    // has no trailing newline.
    QCOMPARE(framed, QByteArray("Content-Length: 10\r\n\r\n{\"a\":\"\xc3\xa9\"}"));
}

void TestLanguageProtocol::reading_data()
{
    // Each row feeds the reader chunk by chunk. The reader has to keep partial headers and bodies
    // between feed calls.
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("expected"); // compact JSON of each message

    // The body {"id":1} is 8 bytes, as each header states.
    const QByteArray one = "Content-Length: 8\r\n\r\n{\"id\":1}";
    const QByteArray two = "Content-Length: 8\r\n\r\n{\"id\":2}";
    QTest::newRow("whole") << QList<QByteArray>{one} << QStringList{"{\"id\":1}"};
    QTest::newRow("two in one read") << QList<QByteArray>{one + two} << QStringList{"{\"id\":1}", "{\"id\":2}"};
    QTest::newRow("split in the header") << QList<QByteArray>{"Content-Len", "gth: 8\r\n\r", "\n{\"id\":1}"} << QStringList{"{\"id\":1}"};
    // The second chunk finishes the first body and starts the next header, since two.left(5) is
    // its first five bytes.
    QTest::newRow("split in the body") << QList<QByteArray>{"Content-Length: 8\r\n\r\n{\"i", "d\":1}" + two.left(5), two.mid(5)}
                                       << QStringList{"{\"id\":1}", "{\"id\":2}"};
    // Headers other than Content-Length come before it and are skipped.
    QTest::newRow("other header first") << QList<QByteArray>{"Content-Type: application/vscode-jsonrpc; charset=utf-8\r\nContent-Length: 8\r\n\r\n{\"id\":1}"}
                                        << QStringList{"{\"id\":1}"};
    // "€" is three bytes; cut between them.
    QTest::newRow("UTF-8 cut in a character") << QList<QByteArray>{"Content-Length: 11\r\n\r\n{\"m\":\"\xe2", "\x82\xac\"}"}
                                              << QStringList{QString::fromUtf8("{\"m\":\"\xe2\x82\xac\"}")};
    // Splits the message into one-byte arrays, so every header and body boundary falls between two
    // feed calls.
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
    // A non-numeric length yields no message and sets failed.
    QVERIFY(reader.feed("Content-Length: x\r\n\r\n{}").isEmpty());
    QVERIFY(reader.failed());
    MessageReader notJson;
    const auto after = notJson.feed("Content-Length: 3\r\n\r\nabcContent-Length: 2\r\n\r\n{}");
    QVERIFY(notJson.failed());
    // The 3-byte body is not JSON, which sets failed, but the next framed message is still read.
    QCOMPARE(after.size(), 1); // the stream goes on after a bad body
}

void TestLanguageProtocol::columns_data()
{
    // Each row gives a UTF-16 column and the byte column of the same position on one UTF-8 line.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("utf16");
    QTest::addColumn<int>("bytes");

    QTest::newRow("ascii") << QByteArray("abc") << 2 << 2;
    // utf16 2 is after é and t, which is 2 + 1 = 3 bytes.
    QTest::newRow("after é") << QByteArray("\xc3\xa9t\xc3\xa9") << 2 << 3;
    QTest::newRow("after €") << QByteArray("\xe2\x82\xac=1") << 1 << 3;
    // U+1F600 is one character, four bytes and two UTF-16 units.
    QTest::newRow("after emoji") << QByteArray("\xf0\x9f\x98\x80x") << 2 << 4;
    // A column equal to the line's length maps to its byte length.
    QTest::newRow("end of line") << QByteArray("ab") << 2 << 2;
}

void TestLanguageProtocol::columns()
{
    QFETCH(QByteArray, line);
    QFETCH(int, utf16);
    QFETCH(int, bytes);
    QCOMPARE(byteColumn(line, utf16), bytes);
    // Both conversions are checked, so each row also shows they invert each other.
    QCOMPARE(utf16Column(line, bytes), utf16);
}

void TestLanguageProtocol::editorPositions()
{
    QsciScintilla editor;
    // In UTF-8 mode, editor positions are byte offsets, while protocol characters are UTF-16
    // units.
    editor.setUtf8(true);
    editor.setText(QString::fromUtf8("\xc3\xa9t\xc3\xa9\nx\xf0\x9f\x98\x80y\n"));
    // line 1, after the emoji: 5 bytes of line 0 + "\n" + "x" + 4 bytes
    QCOMPARE(editorPosition(&editor, TextPosition{1, 3}), 11L);
    const TextPosition back = protocolPosition(&editor, 11);
    QCOMPARE(back.line, 1);
    QCOMPARE(back.character, 3);
    // past the line's end stays on the line; past the last line is the end
    QCOMPARE(editorPosition(&editor, TextPosition{0, 99}), 5L);
    // The text is 6 + 7 = 13 bytes, so a line beyond the last maps to 13.
    QCOMPARE(editorPosition(&editor, TextPosition{9, 0}), 13L);
}

void TestLanguageProtocol::textEditsAreOneUndo()
{
    QsciScintilla editor;
    editor.setUtf8(true);
    editor.setText(QStringLiteral("a{color:red}\nb{}"));
    // Emptying the undo buffer means the single undo below can only revert the applied edits.
    editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    const auto edit = [](int l1, int c1, int l2, int c2, const char *text) {
        return QJsonObject{{"range", QJsonObject{{"start", QJsonObject{{"line", l1}, {"character", c1}}},
                                                  {"end", QJsonObject{{"line", l2}, {"character", c2}}}}},
                           {"newText", QString::fromUtf8(text)}};
    };
    // All ranges refer to the original text: (0,1)-(0,2) replaces "{", (0,8) inserts before "red",
    // (0,11)-(0,12) replaces "}", and (1,1) inserts after "b".
    const QJsonArray edits{edit(0, 1, 0, 2, " {\n  "), edit(0, 8, 0, 8, " "), edit(0, 11, 0, 12, ";\n}"), edit(1, 1, 1, 1, " ")};
    // The result is the number of edits applied.
    QCOMPARE(applyTextEdits(&editor, edits), 4);
    QCOMPARE(editor.text(), QStringLiteral("a {\n  color: red;\n}\nb {}"));
    // One undo restores the whole original, so the four edits form one undo step.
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
    // A kind with no server in the table gives a null result.
    QVERIFY(!serverForKind(table, QStringLiteral("Txt")));
    QString error;
    // Truncated JSON gives an empty table and an error message starting with the French
    // "unreadable" text.
    QVERIFY(parseServerTable("{\"serveurs\": [", &error).isEmpty());
    QVERIFY(error.startsWith(QStringLiteral("Table des serveurs illisible")));
    // Packages of all servers are listed in table order.
    QCOMPARE(allPackages(table), (QStringList{"vscode-langservers-extracted", "typescript-language-server", "typescript@5", "intelephense"}));
}

TAVREL_TEST_MAIN(TestLanguageProtocol)
void TestLanguageProtocol::snippets_data()
{
    QTest::addColumn<QString>("snippet");
    QTest::addColumn<QString>("text");
    // caretBack counts characters from the end of the inserted text back to where the caret goes.
    QTest::addColumn<int>("caretBack");
    QTest::newRow("plain") << "color" << "color" << 0;
    QTest::newRow("final stop") << "push($0)" << "push()" << 1;
    // The first stop wins over $0: the caret goes after "for (", 4 characters before the end of
    // "for () {}".
    QTest::newRow("first stop before final") << "for ($1) {$0}" << "for () {}" << 4;
    // Placeholder text is inserted unselected, and the caret goes to the start of stop 1: back 4
    // in "a, b".
    QTest::newRow("placeholders") << "${1:a}, ${2:b}" << "a, b" << 4;
    // Nested placeholders are flattened; the caret goes before "x", 3 from the end of "f(xy)".
    QTest::newRow("nested") << "f(${1:x${2:y}})" << "f(xy)" << 3;
    // A choice inserts its first option.
    QTest::newRow("choice") << "${1|un,deux|}!" << "un!" << 3;
    // A backslash makes $ and } literal, and with no stops the caret stays at the end.
    QTest::newRow("escapes") << "\\$1 \\} x" << "$1 } x" << 0;
    QTest::newRow("variable default") << "${TM_SELECTED_TEXT:rien}" << "rien" << 0;
}

void TestLanguageProtocol::snippets()
{
    QFETCH(QString, snippet);
    QFETCH(QString, text);
    QFETCH(int, caretBack);
    // Starting at −1 makes the test fail if plainSnippet never writes the caret offset.
    int back = -1;
    QCOMPARE(plainSnippet(snippet, &back), text);
    QCOMPARE(back, caretBack);
}

void TestLanguageProtocol::completions()
{
    // A list as the CSS server sends it: sort texts, edit ranges, a snippet, a label twice.
    const QJsonValue result = QJsonDocument::fromJson(R"({"isIncomplete": false, "items": [
        {"label": "display", "sortText": "d_0", "textEdit": {"range": {"start": {"line": 2, "character": 4},
                                                                    "end": {"line": 2, "character": 6}},
                                                          "newText": "display: $0;"}, "insertTextFormat": 2},
        {"label": "color", "sortText": "c_0", "insertText": "color"},
        {"label": "-webkit-box", "sortText": "x"},
        {"label": "color", "sortText": "c_1"},
        {"label": ""}
    ]})").object();
    const ServerCompletions found = parseCompletions(result);
    // Five items become three: the empty label is dropped and the second "color" is merged into
    // the first. The rest are ordered by sortText (c_0, d_0, x).
    QCOMPARE(found.entries.size(), 3);
    QCOMPARE(found.entries[0].label, QStringLiteral("color"));
    QCOMPARE(found.entries[0].text, QStringLiteral("color"));
    QCOMPARE(found.entries[1].label, QStringLiteral("display"));
    // Insert text format 2 marks a snippet, so "display: $0;" becomes "display: ;" with the caret
    // 1 back.
    QCOMPARE(found.entries[1].text, QStringLiteral("display: ;"));
    QCOMPARE(found.entries[1].caretBack, 1);
    QCOMPARE(found.entries[2].text, QStringLiteral("-webkit-box"));
    QVERIFY(found.start);
    QCOMPARE(found.start->line, 2);
    QCOMPARE(found.start->character, 4);
    // A bare array, with a limit.
    const ServerCompletions few = parseCompletions(QJsonArray{QJsonObject{{"label", "b"}}, QJsonObject{{"label", "a"}}}, 1);
    QCOMPARE(few.entries.size(), 1);
    QCOMPARE(few.entries[0].label, QStringLiteral("a"));
    QVERIFY(!few.start);
}

void TestLanguageProtocol::serverTableEdits()
{
    const QList<ServerConfig> builtIn = parseServerTable(builtInServerTable());
    // The built-in table has four servers; index 3 is the one named "php" used below.
    QCOMPARE(builtIn.size(), 4);
    // Stored and read back, the same table; the built-in one is stored as nothing.
    QCOMPARE(serverTableJson(parseServerTable(serverTableJson(builtIn))), serverTableJson(builtIn));
    // A table equal to the built-in one is stored as an empty string.
    QCOMPARE(storedServerTable(builtIn), QString());

    QList<ServerConfig> table = builtIn;
    QVERIFY(assignKind(table, QStringLiteral("xml"), QStringLiteral("html")));
    // Assigning Php to html removes it from server 3, so a kind has one server.
    QVERIFY(assignKind(table, QStringLiteral("Php"), QStringLiteral("html")));
    QCOMPARE(serverForKind(table, QStringLiteral("Php"))->name, QStringLiteral("html"));
    QVERIFY(!table[3].kinds.contains(QStringLiteral("Php")));
    // An empty server name unassigns the kind from every server; an unknown name fails.
    QVERIFY(assignKind(table, QStringLiteral("Css"), QString()));
    QVERIFY(!serverForKind(table, QStringLiteral("Css")));
    QVERIFY(!assignKind(table, QStringLiteral("Css"), QStringLiteral("inconnu")));
    // The command is trimmed, and arguments split on spaces, with double quotes grouping "x y"
    // into one argument.
    QVERIFY(setServerCommand(table, QStringLiteral("php"), QStringLiteral(" /opt/php-ls "), QStringLiteral("--stdio \"x y\"")));
    QCOMPARE(table[3].command, QStringLiteral("/opt/php-ls"));
    QCOMPARE(table[3].arguments, (QStringList{"--stdio", "x y"}));
    // argumentsText adds the quotes back around the argument that contains a space.
    QCOMPARE(argumentsText(table[3].arguments), QStringLiteral("--stdio \"x y\""));
    QVERIFY(!setServerCommand(table, QStringLiteral("inconnu"), QStringLiteral("x"), QString()));

    const QString stored = storedServerTable(table);
    const QList<ServerConfig> back = parseServerTable(stored.toUtf8());
    QCOMPARE(serverForKind(back, QStringLiteral("xml"))->name, QStringLiteral("html"));
    // Packages survive storing and reading back.
    QCOMPARE(back[3].packages, QStringList{"intelephense"});

    // A server without a command may stay only when it serves nothing.
    QVERIFY(setServerCommand(table, QStringLiteral("javascript"), QString(), QString()));
    QString error;
    // Storing fails with an error while the command-less server still serves Script. After Script
    // is unassigned, the table stores with no error.
    QCOMPARE(storedServerTable(table, &error), QString());
    QCOMPARE(error, QStringLiteral("Le serveur « javascript » n'a pas de commande."));
    QVERIFY(assignKind(table, QStringLiteral("Script"), QString()));
    error.clear();
    QVERIFY(!storedServerTable(table, &error).isEmpty());
    QVERIFY(error.isEmpty());
}

#include "tst_languageprotocol.moc"
