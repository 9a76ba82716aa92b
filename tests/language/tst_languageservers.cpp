// The real language servers, one of each for the whole program: problems at
// the right place, definition across files, rename, formatting, crash
// restarts and no process left behind.

#include "language/languageservice.h"
#include "language/positions.h"

#include "testenv.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using namespace tavrel::language;

namespace {
// Drives the real language servers through one LanguageService rooted at a temporary folder.
// initTestCase skips the whole case unless node and the four server programs are found, puts their
// folder first on PATH and records every diagnostics notification by URI. The helpers client,
// write, waitProblems and ask start a server, write a file, wait for a problem on a line and send
// one request. Each wait is bounded by serverWait, in milliseconds. cleanupTestCase stops every
// client and then checks that none of their processes is still alive.
constexpr int serverWait = 60000; // first start-up of a server may be slow
}

class TestLanguageServers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void problems_data();
    void problems();
    void definitionAcrossPhpFiles();
    void renameInJavaScript();
    void formatCss();
    void crashRestartsThenStops();

private:
    // Looks the name up in m_table and returns the service's client for that config and m_root;
    // null when no config has that name.
    LanguageClient *client(const QString &name);
    QString write(const QString &name, const QByteArray &text);
    // Returns all diagnostics of the URI once one of them starts on the 0-based line, or an empty
    // array on timeout.
    QJsonArray waitProblems(const QString &uri, int line);
    // Sends one request and blocks, while processing events, until its callback runs; returns a
    // null value if it never does.
    QJsonValue ask(LanguageClient *client, const QString &method, const QJsonObject &params);

    // Workspace root given to every server and folder that every test file is written into;
    // QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir m_root;
    LanguageService *m_service = nullptr;
    QList<ServerConfig> m_table;
    // Latest diagnostics per document URI; each notification replaces the whole array for that URI
    // instead of adding to it.
    QHash<QString, QJsonArray> m_diagnostics;
};

void TestLanguageServers::initTestCase()
{
    const QString bin = qEnvironmentVariable("TAVREL_BUILD_DIR") + QStringLiteral("/lsp-cache/node_modules/.bin");
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        QSKIP("node est absent : les serveurs de langage ne peuvent pas tourner");
    for (const char *server : {"vscode-html-language-server", "vscode-css-language-server", "typescript-language-server", "intelephense"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(server), {bin}).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 absent de %2 (installé par scripts/install-lsp-test-servers.sh)").arg(QString::fromLatin1(server), bin)));
    // Prepending makes programs in the local server folder win over same-named programs elsewhere
    // on PATH for every process started afterwards.
    qputenv("PATH", (bin + QLatin1Char(':') + qEnvironmentVariable("PATH")).toLocal8Bit());
    QVERIFY(m_root.isValid());
    m_table = serverTable();
    m_service = new LanguageService(this);
    // Servers push diagnostics unasked, so they are stored here and polled by waitProblems rather
    // than requested.
    connect(m_service, &LanguageService::diagnostics, this, [this](const QString &uri, const QJsonArray &items) {
        m_diagnostics[uri] = items;
    });
}

void TestLanguageServers::cleanupTestCase()
{
    if (!m_service)
        return;
    // Process ids are collected before stopAll so they can still be probed once the clients are
    // stopped.
    QList<qint64> pids;
    for (LanguageClient *c : m_service->clients())
        pids.append(c->processId());
    m_service->stopAll();
    // Signal 0 only tests that the process exists; a non-zero return means no such process is
    // left.
    for (qint64 pid : pids)
        QVERIFY2(::kill(pid_t(pid), 0) != 0, "a server process outlived its client");
}

LanguageClient *TestLanguageServers::client(const QString &name)
{
    for (const ServerConfig &config : std::as_const(m_table))
        if (config.name == name) {
            LanguageClient *c = m_service->client(config, m_root.path());
            // A running client is returned at once; otherwise the wait on ready is bounded by
            // serverWait and its result is not checked here, so callers check the state
            // themselves.
            if (c && c->state() != LanguageClient::State::Running) {
                QSignalSpy ready(c, &LanguageClient::ready);
                ready.wait(serverWait);
            }
            return c;
        }
    return nullptr;
}

QString TestLanguageServers::write(const QString &name, const QByteArray &text)
{
    const QString path = m_root.filePath(name);
    tavrel::test::writeFile(path, text);
    return path;
}

QJsonArray TestLanguageServers::waitProblems(const QString &uri, int line)
{
    // Matches on the start line only, so any diagnostic on that line satisfies the wait, whatever
    // its message.
    const auto found = [&] {
        for (const QJsonValue &d : m_diagnostics.value(uri))
            if (d[QLatin1String("range")][QLatin1String("start")][QLatin1String("line")].toInt() == line)
                return true;
        return false;
    };
    // qWaitFor keeps processing events, which lets the diagnostics signal reach m_diagnostics
    // while waiting.
    [[maybe_unused]] const bool seen = QTest::qWaitFor(found, serverWait);
    // found is evaluated again instead of trusting seen, so a late arrival right at the timeout
    // still counts.
    return found() ? m_diagnostics.value(uri) : QJsonArray();
}

QJsonValue TestLanguageServers::ask(LanguageClient *c, const QString &method, const QJsonObject &params)
{
    bool done = false;
    QJsonValue answer;
    QString failure;
    c->request(method, params, [&](const QJsonValue &result, const QString &error) {
        answer = result;
        failure = error;
        done = true;
    }, serverWait);
    // The local wait is one second longer than the timeout handed to request, so a timeout
    // reported by the client can still reach the callback first.
    [[maybe_unused]] const bool answered = QTest::qWaitFor([&] { return done; }, serverWait + 1000);
    // Errors are only logged; the caller sees the result, which stays null when the callback
    // brought none.
    if (!failure.isEmpty())
        qWarning() << method << failure;
    return answer;
}

void TestLanguageServers::problems_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");     // 0-based, where the problem is
    QTest::addColumn<QString>("word"); // in the message

    QTest::newRow("CSS property typo") << "css" << "style.css" << QByteArray("body {\n  margin: 0;\n  colr: red;\n}\n") << 2 << "colr";
    QTest::newRow("JavaScript undefined variable") << "javascript" << "app.js"
                                                   << QByteArray("const total = 1;\nconsole.log(totl);\n") << 1 << "totl";
    QTest::newRow("PHP syntax error") << "php" << "broken.php" << QByteArray("<?php\n$a = 1;\n$b = ;\necho $a;\n") << 2 << "";
    // Embedded CSS in a page: its problem comes back at the page's line.
    QTest::newRow("page with a style typo") << "html" << "page.html"
        << QByteArray("<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n<style>\np { colr: red; }\n</style>\n</head>\n<body></body>\n</html>\n")
        << 5 << "colr";
}

void TestLanguageServers::problems()
{
    QFETCH(QString, server);
    QFETCH(QString, file);
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QString, word);
    LanguageClient *c = client(server);
    QVERIFY(c);
    // Fails the row if start-up timed out in client, which does not check the wait itself.
    QCOMPARE(c->state(), LanguageClient::State::Running);
    // The file is written before opening so the server's URI points at real content on disk.
    const QString uri = LanguageClient::uriForPath(write(file, text));
    c->openDocument(uri, c->config().languageId, QString::fromUtf8(text));
    const QJsonArray items = waitProblems(uri, line);
    QVERIFY2(!items.isEmpty(), qPrintable(QJsonDocument(m_diagnostics.value(uri)).toJson()));
    // An empty word starts as true, so the PHP row passes on the line alone, whatever the message
    // says.
    bool named = word.isEmpty();
    for (const QJsonValue &d : items)
        named = named || d[QLatin1String("message")].toString().contains(word);
    QVERIFY2(named, qPrintable(QJsonDocument(items).toJson()));
    c->closeDocument(uri);
}

void TestLanguageServers::definitionAcrossPhpFiles()
{
    const QByteArray lib = "<?php\n\nfunction prixTtc($ht)\n{\n    return $ht * 1.2;\n}\n";
    const QByteArray page = "<?php\nrequire 'lib.php';\necho prixTtc(10);\n";
    const QString libUri = LanguageClient::uriForPath(write(QStringLiteral("lib.php"), lib));
    const QString pageUri = LanguageClient::uriForPath(write(QStringLiteral("page.php"), page));
    LanguageClient *c = client(QStringLiteral("php"));
    QVERIFY(c);
    c->openDocument(libUri, QStringLiteral("php"), QString::fromUtf8(lib));
    c->openDocument(pageUri, QStringLiteral("php"), QString::fromUtf8(page));
    // The caret inside "prixTtc" on line 2.
    const QJsonObject params{{"textDocument", QJsonObject{{"uri", pageUri}}}, {"position", QJsonObject{{"line", 2}, {"character", 8}}}};
    QJsonValue result;
    // Each try sends a fresh request; a null answer or an empty array is retried until serverWait
    // runs out.
    QTRY_VERIFY_WITH_TIMEOUT(!(result = ask(c, QStringLiteral("textDocument/definition"), params)).isNull()
                                 && !(result.isArray() && result.toArray().isEmpty()), serverWait);
    // The answer may be one location or an array of them; only the first is checked.
    const QJsonObject location = result.isArray() ? result.toArray().first().toObject() : result.toObject();
    // LocationLink answers use targetUri and targetSelectionRange, plain Location answers use uri
    // and range; both shapes are accepted.
    const QString uri = location.contains("targetUri") ? location["targetUri"].toString() : location["uri"].toString();
    const QJsonObject range = (location.contains("targetSelectionRange") ? location["targetSelectionRange"] : location["range"]).toObject();
    QCOMPARE(LanguageClient::pathForUri(uri), m_root.filePath(QStringLiteral("lib.php")));
    QCOMPARE(range["start"]["line"].toInt(), 2);
}

void TestLanguageServers::renameInJavaScript()
{
    const QByteArray text = "function somme(a, b) {\n  return a + b;\n}\nconsole.log(somme(1, 2));\n";
    const QString uri = LanguageClient::uriForPath(write(QStringLiteral("rename.js"), text));
    LanguageClient *c = client(QStringLiteral("javascript"));
    QVERIFY(c);
    c->openDocument(uri, QStringLiteral("javascript"), QString::fromUtf8(text));
    // "function " is 9 characters, so character 10 falls inside "somme" (s at 9, o at 10).
    const QJsonObject params{{"textDocument", QJsonObject{{"uri", uri}}}, {"position", QJsonObject{{"line", 0}, {"character", 10}}},
                             {"newName", "addition"}};
    const QJsonObject edit = ask(c, QStringLiteral("textDocument/rename"), params).toObject();
    // The server may answer with changes keyed by URI or with documentChanges; an entry for this
    // URI in documentChanges replaces the first choice.
    QJsonArray edits = edit["changes"][uri].toArray();
    for (const QJsonValue &change : edit["documentChanges"].toArray())
        if (change["textDocument"]["uri"].toString() == uri)
            edits = change["edits"].toArray();
    QsciScintilla editor;
    editor.setUtf8(true);
    editor.setText(QString::fromUtf8(text));
    // With the undo buffer empty, the later single undo can only revert the applied edits, proving
    // they form one undo step.
    editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    // Two edits are expected: the declaration and the call each hold one "somme".
    QCOMPARE(applyTextEdits(&editor, edits), 2);
    QCOMPARE(editor.text(), QStringLiteral("function addition(a, b) {\n  return a + b;\n}\nconsole.log(addition(1, 2));\n"));
    editor.undo();
    QCOMPARE(editor.text(), QString::fromUtf8(text));
}

void TestLanguageServers::formatCss()
{
    const QByteArray text = "a{color:red;margin:0}\n";
    const QString uri = LanguageClient::uriForPath(write(QStringLiteral("format.css"), text));
    LanguageClient *c = client(QStringLiteral("css"));
    QVERIFY(c);
    c->openDocument(uri, QStringLiteral("css"), QString::fromUtf8(text));
    const QJsonObject params{{"textDocument", QJsonObject{{"uri", uri}}},
                             {"options", QJsonObject{{"tabSize", 2}, {"insertSpaces", true}, {"insertFinalNewline", true}}}};
    const QJsonArray edits = ask(c, QStringLiteral("textDocument/formatting"), params).toArray();
    QsciScintilla editor;
    editor.setUtf8(true);
    editor.setText(QString::fromUtf8(text));
    QVERIFY(applyTextEdits(&editor, edits) > 0);
    // The server keeps the last declaration without a semicolon and adds a final newline.
    QCOMPARE(editor.text(), QStringLiteral("a {\n  color: red;\n  margin: 0\n}\n"));
}

void TestLanguageServers::crashRestartsThenStops()
{
    // A server of its own (another root), killed four times.
    QTemporaryDir other;
    ServerConfig config;
    for (const ServerConfig &s : std::as_const(m_table))
        if (s.name == QLatin1String("css"))
            config = s;
    QSignalSpy messages(m_service, &LanguageService::message);
    // maxRestarts + 1 kills: each of the first maxRestarts is followed by a restart, the last
    // leaves the server stopped.
    for (int round = 1; round <= LanguageService::maxRestarts + 1; ++round) {
        // The client is fetched again each round, since after a restart the service's client for
        // this config and root may be a new object.
        LanguageClient *c = m_service->client(config, other.path());
        QVERIFY(c);
        if (c->state() != LanguageClient::State::Running)
            QVERIFY(QSignalSpy(c, &LanguageClient::ready).wait(serverWait));
        const qint64 pid = c->processId();
        ::kill(pid_t(pid), SIGKILL);
        // Each kill must add exactly one message: round n waits for n messages in total.
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), round, serverWait);
        // Waits until the killed process is gone, or its /proc status is missing or unreadable,
        // before the next round starts.
        QTRY_VERIFY(::kill(pid_t(pid), 0) != 0 || QFile::exists(QStringLiteral("/proc/%1/status").arg(pid)) == false
                    || QFile(QStringLiteral("/proc/%1/status").arg(pid)).open(QIODevice::ReadOnly) == false);
        if (round <= LanguageService::maxRestarts)
            QVERIFY(messages.last().first().toString().endsWith(QStringLiteral("Relance (%1 sur 3).").arg(round)));
    }
    QVERIFY(messages.last().first().toString().endsWith(QStringLiteral("Il ne sera plus relancé.")));
    // Once restarts are used up, the service returns no client for this config and root.
    QVERIFY(!m_service->client(config, other.path()));
}

TAVREL_TEST_MAIN(TestLanguageServers)
#include "tst_languageservers.moc"
