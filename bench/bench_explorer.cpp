// Listing a folder of 20 000 files in the explorer: the listing rule alone
// for each kind filter, the panel's paired lists filled on the UI thread, and
// `ls -l` of the same folder as the yardstick. Run from a Release build.

#include "core/commandtable.h"
#include "documents/documentmanager.h"
#include "explorer/explorerpanel.h"
#include "explorer/explorerrules.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tavrel;

namespace {

constexpr int kFiles = 20000;

// Names of every kind, some upper-case, some without extension.
const char *const kExtensions[] = {".html", ".HTM", ".php", ".php3", ".inc", ".cgi", ".pl", ".asp", ".jsp",
                                   ".cfm", ".c", ".h", ".java", ".sql", ".js", ".xml", ".xsl", ".xhtml",
                                   ".shtml", ".css", ".vbs", ".wrl", ".wml", ".txt", ".log", ".png", ".jpg",
                                   ".gz", "", ".jhtml"};

QTemporaryDir *folder()
{
    static std::unique_ptr<QTemporaryDir> dir = [] {
        auto d = std::make_unique<QTemporaryDir>();
        const int kinds = int(std::size(kExtensions));
        for (int i = 0; i < kFiles; ++i) {
            QFile f(d->path() + QStringLiteral("/fichier%1%2").arg(i).arg(QLatin1String(kExtensions[i % kinds])));
            f.open(QIODevice::WriteOnly);
        }
        return d;
    }();
    return dir.get();
}

QString folderText() { return explorer::folderWithSeparator(folder()->path()); }

void BM_ListFolder(benchmark::State &state)
{
    const explorer::KindFilter &filter = explorer::kindFilters().at(int(state.range(0)));
    const QString dir = folderText();
    qsizetype shown = 0;
    for (auto _ : state) {
        const auto rows = explorer::listFolder(dir, filter);
        shown = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetLabel(filter.name.toStdString());
    state.counters["shown"] = double(shown);
}
BENCHMARK(BM_ListFolder)->DenseRange(0, 19)->Unit(benchmark::kMillisecond);

// The whole refill as the panel does it on the UI thread: enumeration,
// filtering and both lists filled.
void BM_PanelRefill(benchmark::State &state)
{
    static QWidget owner;
    static DocumentManager documents;
    static CommandTable commands(&owner);
    static explorer::ExplorerPanel *panel = [] {
        auto *p = new explorer::ExplorerPanel(&documents, &commands, nullptr, nullptr, {}, &owner);
        p->setFolder(folder()->path());
        return p;
    }();
    panel->applyFilter(int(state.range(0)));
    auto *list = panel->findChild<QListWidget *>(QStringLiteral("fichier"));
    for (auto _ : state)
        panel->refill();
    state.SetLabel(explorer::kindFilters().at(int(state.range(0))).name.toStdString());
    state.counters["shown"] = double(list->count());
}
BENCHMARK(BM_PanelRefill)->Arg(0)->Arg(18)->Arg(19)->Unit(benchmark::kMillisecond);

void BM_LsL(benchmark::State &state)
{
    const QString dir = folder()->path();
    for (auto _ : state) {
        QProcess ls;
        ls.setStandardOutputFile(QProcess::nullDevice());
        ls.start(QStringLiteral("ls"), {QStringLiteral("-l"), dir});
        ls.waitForFinished(-1);
    }
}
BENCHMARK(BM_LsL)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir privateHome;
    const QString home = privateHome.path();
    // Settings written by the panel stay out of the user's files.
    for (const char *var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(var, home.toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
