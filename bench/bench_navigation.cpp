// Large documents in the real main window: jumps to the end of a 50 MB page a
// few seconds after it opened, the memory a 50 MB page holds before and after
// it is closed, and the opening of a 10 MB PHP script beside a 10 MB HTML page.
//
// Usage: bench_navigation [Google Benchmark flags]
//   BENCH_DATA=DIR   use DIR's files from bench/gen_data.py (default: made in a temporary folder)
//   BENCH_NAV_WAIT=S seconds the window processes events after the page opened (default 3)
// Every figure runs on a fresh document; times are wall times from the action
// to the repainted window (manual time), "pause" is the longest single pass of
// the event loop while the window waited (what a user's keystroke would wait).

#include "app/mainwindow.h"
#include "documents/editor.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <memory>
#include <unistd.h>

using namespace tavrel;

namespace {

QString dataDir;
MainWindow *window = nullptr;

double residentMiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// CPU time of the interface thread: steadier than wall time on a loaded machine.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The longest single pass of the event loop, in wall time and in CPU time.
struct Pause
{
    double wall = 0;
    double cpu = 0;
};

// Runs the event loop for `seconds`.
Pause processFor(double seconds)
{
    QElapsedTimer all, pass;
    all.start();
    Pause longest;
    while (all.elapsed() < seconds * 1000) {
        pass.start();
        const double cpu = threadCpuMs();
        QApplication::processEvents();
        longest.wall = std::max(longest.wall, pass.nsecsElapsed() / 1e6);
        longest.cpu = std::max(longest.cpu, threadCpuMs() - cpu);
        if (pass.elapsed() < 1)
            usleep(1000);
    }
    return longest;
}

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

void repaintAll()
{
    QApplication::processEvents();
    if (Editor *e = window->currentEditor())
        e->viewport()->repaint();
    window->repaint();
}

QAction *command(const char *name) { return window->findChild<QAction *>(QLatin1String(name)); }

Editor *open(const QString &name)
{
    window->openFiles({dataDir + QLatin1Char('/') + name});
    repaintAll();
    return window->currentEditor();
}

void closeCurrent()
{
    command("Fermerlefichierencours1")->trigger();
    settle();
}

void key(Editor *e, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, k, m);
    QApplication::sendEvent(e, &press);
    QKeyEvent release(QEvent::KeyRelease, k, m);
    QApplication::sendEvent(e, &release);
}

double waitSeconds() { return qEnvironmentVariableIsSet("BENCH_NAV_WAIT") ? qEnvironmentVariable("BENCH_NAV_WAIT").toDouble() : 3.0; }

enum class Jump { CtrlEnd, GoToLine, ScrollToEnd };

void jumpToEnd(benchmark::State &state, Jump jump)
{
    Pause pause;
    double endStyled = 0, cpu = 0;
    for (auto _ : state) {
        Editor *e = open(QStringLiteral("page-50mb.html"));
        const Pause p = processFor(waitSeconds());
        pause.wall = std::max(pause.wall, p.wall);
        pause.cpu = std::max(pause.cpu, p.cpu);
        const long length = e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        endStyled = double(e->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED)) / double(length);
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMs();
        switch (jump) {
        case Jump::CtrlEnd: key(e, Qt::Key_End, Qt::ControlModifier); break;
        case Jump::GoToLine: {
            command("Ligne1")->trigger();
            QApplication::processEvents();
            QWidget *dialog = window->findChild<QWidget *>(QStringLiteral("Form19"));
            dialog->findChild<QSpinBox *>(QStringLiteral("ln"))->setValue(std::max(1, e->lines() - 100));
            dialog->findChild<QPushButton *>(QStringLiteral("SpeedButton1"))->click();
            break;
        }
        case Jump::ScrollToEnd: e->verticalScrollBar()->setValue(e->verticalScrollBar()->maximum()); break;
        }
        repaintAll();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        cpu += threadCpuMs() - cpuStart;
        closeCurrent();
    }
    state.counters["jump_cpu_ms"] = cpu / double(state.iterations());
    state.counters["pause_ms"] = pause.wall;
    state.counters["pause_cpu_ms"] = pause.cpu;
    state.counters["styled_before"] = endStyled;
}

// RSS at each step of a 50 MB page's life, twice: a heap that was used once may behave otherwise.
void memory(benchmark::State &state)
{
    for (auto _ : state) {
        settle();
        const double before = residentMiB();
        QElapsedTimer timer;
        timer.start();
        Editor *e = open(QStringLiteral("page-50mb.html"));
        processFor(1);
        const double opened = residentMiB();
        key(e, Qt::Key_End, Qt::ControlModifier);
        repaintAll();
        processFor(1);
        const double styled = residentMiB();
        e->SendScintilla(QsciScintillaBase::SCI_SELECTALL);
        key(e, Qt::Key_Delete);
        // Long enough for the recovery snapshot of the emptied page to be written.
        processFor(3);
        command("Dfaire1")->trigger();
        processFor(3);
        if (e->isModified())
            qFatal("the undo did not bring the page back");
        const double edited = residentMiB();
        closeCurrent();
        processFor(1);
        const double closed = residentMiB();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        state.counters["rss_before_MiB"] = before;
        state.counters["rss_open_MiB"] = opened;
        state.counters["rss_styled_MiB"] = styled;
        state.counters["rss_edited_MiB"] = edited;
        state.counters["rss_closed_MiB"] = closed;
        state.counters["kept_MiB"] = closed - before;
    }
}

void opening(benchmark::State &state, const char *name)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        open(QLatin1String(name));
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        closeCurrent();
    }
}

QString makeData(QTemporaryDir &tmp)
{
    if (qEnvironmentVariableIsSet("BENCH_DATA"))
        return qEnvironmentVariable("BENCH_DATA");
    const QString script = QStringLiteral(TAVREL_SOURCE_DIR "/bench/gen_data.py");
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {script, tmp.path()}) != 0)
        qFatal("gen_data.py failed");
    return tmp.path();
}

} // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    // A private home: the settings written while measuring never reach the user's.
    QTemporaryDir home;
    for (const char *var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(var, QFile::encodeName(home.path() + QLatin1Char('/') + QLatin1String(var)));
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QTemporaryDir data;
    dataDir = makeData(data);

    auto w = std::make_unique<MainWindow>();
    window = w.get();
    window->resize(1280, 800);
    window->show();
    // The first document of a process loads fonts and lexers once; not what is measured.
    open(QStringLiteral("page-1mb.html"));
    closeCurrent();

    const auto reg = [](const char *name, auto fn, int iterations) {
        benchmark::RegisterBenchmark(name, fn)->Iterations(iterations)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    reg("open/html10mb", [](benchmark::State &s) { opening(s, "page-10mb.html"); }, 5);
    reg("open/php10mb", [](benchmark::State &s) { opening(s, "script-10mb.php"); }, 5);
    reg("jump/ctrlEnd/html50mb", [](benchmark::State &s) { jumpToEnd(s, Jump::CtrlEnd); }, 3);
    reg("jump/goToLine/html50mb", [](benchmark::State &s) { jumpToEnd(s, Jump::GoToLine); }, 3);
    reg("jump/scrollToEnd/html50mb", [](benchmark::State &s) { jumpToEnd(s, Jump::ScrollToEnd); }, 3);
    benchmark::RegisterBenchmark("memory/html50mb", memory)
        ->Iterations(1)
        ->Repetitions(2)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
