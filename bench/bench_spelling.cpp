// Spell checking of a 10 MB page (bench/gen_data.py) in the real Editor:
// a typed key with the check on and off (the typing latency goal holds with
// it on), the check of the screen that follows a pause in the typing, the
// check of the whole page that runs in background slices, and the loading
// of the French dictionary.

#include "documents/editor.h"
#include "spelling/spellchecker.h"
#include "spelling/spellrunner.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

using namespace tavrel;
using spelling::SpellRunner;

namespace {

QString dataDir;
Editor *editor = nullptr;
SpellRunner *runner = nullptr;

void keyAndPaint(char c)
{
    const int key = Qt::Key_A + (c - 'a');
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QLatin1Char(c)));
    QApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(QLatin1Char(c)));
    QApplication::sendEvent(editor, &release);
    QApplication::processEvents();
    editor->viewport()->repaint();
}

void configure(bool on)
{
    spelling::ScanOptions options;
    options.mode = spelling::TextMode::Markup;
    runner->configure(options, on);
    runner->finish();
}

// One typed key (handled and painted) at the start or the end of the page.
void typing(benchmark::State &state, bool atEnd, bool on)
{
    configure(on);
    editor->SendScintilla(atEnd ? QsciScintillaBase::SCI_DOCUMENTEND : QsciScintillaBase::SCI_DOCUMENTSTART);
    editor->viewport()->repaint();
    keyAndPaint('x');
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        keyAndPaint(char('a' + i++ % 26));
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

// The check of the lines on screen that runs after a pause in the typing.
void screen(benchmark::State &state, bool atEnd)
{
    configure(true);
    editor->SendScintilla(atEnd ? QsciScintillaBase::SCI_DOCUMENTEND : QsciScintillaBase::SCI_DOCUMENTSTART);
    int i = 0;
    for (auto _ : state) {
        keyAndPaint(char('a' + i++ % 26));
        QElapsedTimer timer;
        timer.start();
        runner->checkVisible();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

// Every word of the page, as the background slices check them (in one go).
void whole(benchmark::State &state)
{
    spelling::ScanOptions options;
    for (auto _ : state) {
        runner->configure(options, true);
        QElapsedTimer timer;
        timer.start();
        runner->finish();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

void dictionary(benchmark::State &state)
{
    const auto found = spelling::findDictionaries(spelling::dictionaryFolders());
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        spelling::SpellChecker checker(found, QString());
        benchmark::DoNotOptimize(checker.isCorrect(QStringLiteral("maison"), QStringLiteral("fr_FR")));
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    QTemporaryDir home;
    for (const char *var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(var, QFile::encodeName(home.path() + QLatin1Char('/') + QLatin1String(var)));
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral(TAVREL_SOURCE_DIR "/bench/gen_data.py"), data.path()}) != 0)
        qFatal("gen_data.py failed");
    QFile page(data.path() + QStringLiteral("/page-10mb.html"));
    if (!page.open(QIODevice::ReadOnly))
        qFatal("no page-10mb.html");

    auto e = std::make_unique<Editor>();
    editor = e.get();
    editor->resize(900, 700);
    editor->show();
    editor->loadText(page.readAll(), TextFormat{});
    runner = new SpellRunner(editor, &spelling::SpellChecker::shared());
    QApplication::processEvents();

    const auto reg = [](const char *name, auto fn, int iterations) {
        benchmark::RegisterBenchmark(name, fn)->Iterations(iterations)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    reg("spelling/dictionary/fr_FR", dictionary, 3);
    reg("spelling/whole/html10mb", whole, 3);
    reg("spelling/key/html10mb/start/off", [](benchmark::State &s) { typing(s, false, false); }, 20);
    reg("spelling/key/html10mb/start/on", [](benchmark::State &s) { typing(s, false, true); }, 20);
    reg("spelling/key/html10mb/end/off", [](benchmark::State &s) { typing(s, true, false); }, 20);
    reg("spelling/key/html10mb/end/on", [](benchmark::State &s) { typing(s, true, true); }, 20);
    reg("spelling/screen/html10mb/start", [](benchmark::State &s) { screen(s, false); }, 20);
    reg("spelling/screen/html10mb/end", [](benchmark::State &s) { screen(s, true); }, 20);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
