// Time from a keystroke that makes a CSS error to its underline in the real
// window with the real server, median over 50 edits (each one then undone and
// its underline gone before the next).
// Usage: bench_language [edits]   Needs node and vscode-css-language-server on
// PATH (or in <build>/lsp-cache/node_modules/.bin: add it to PATH).

#include "app/mainwindow.h"
#include "documents/editor.h"
#include "language/languagefeature.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace tavrel;
using tavrel::language::LanguageFeature;

namespace {

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    QApplication app(argc, argv);
    const int edits = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    const QString path = home.path() + "/site/style.css";
    QDir().mkpath(home.path() + "/site");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write("body {\n  margin: 0;\n  color: red;\n}\n");
    f.close();

    MainWindow w(path);
    w.show();
    Editor *e = w.currentEditor();
    if (!e)
        return 1;
    const long at = e->positionFromLineIndex(2, 5); // "colo|r"
    const auto marked = [e, at] {
        return e->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, LanguageFeature::warningIndicator, at) != 0;
    };
    // The server up and the clean text read.
    auto *feature = w.findChild<LanguageFeature *>();
    if (!feature || !waitFor([&] { return feature->service()->clients().size() == 1
                                    && feature->service()->clients().first()->state() == language::LanguageClient::State::Running; }, 60000)) {
        std::fprintf(stderr, "no CSS language server\n");
        return 2;
    }
    QList<double> times;
    for (int i = 0; i < edits; ++i) {
        e->setFocus();
        e->setCursorPosition(2, 5);
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(e, Qt::Key_X, Qt::NoModifier); // "coloxr": an unknown property
        if (!waitFor(marked, 10000)) {
            std::fprintf(stderr, "no underline after edit %d\n", i + 1);
            return 3;
        }
        times.append(timer.nsecsElapsed() / 1e6);
        e->undo();
        if (!waitFor([&] { return !marked(); }, 10000))
            return 3;
    }
    std::sort(times.begin(), times.end());
    std::printf("| edits | median (ms) | fastest | slowest |\n|---|---|---|---|\n| %d | %.1f | %.1f | %.1f |\n",
                edits, times[times.size() / 2], times.first(), times.last());
    return 0;
}
