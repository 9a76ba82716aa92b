// Find in files over a folder: the searcher alone on the calling thread, then
// the threaded run as the window drives it (time to the first batch, number
// of batches), then with --window the real window shown: from the click on
// "Rechercher" to its first row, to the end of the search with every row
// listed, and to the list painted after it. Prints one line of key=value
// pairs per measure, for bench/findinfiles.sh.
//
//   bench_findinfiles FOLDER TEXT [--regex] [--case] [--word] [--repeat N] [--window | --window-only]

#include "findinfiles/filesearch.h"
#include "findinfiles/findinfilesdialog.h"
#include "findinfiles/searchrun.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

using namespace tavrel::findinfiles;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_findinfiles FOLDER TEXT [--regex] [--case] [--word] [--repeat N] (bench/findinfiles.sh runs it)\n");
        return 2;
    }
    SearchOptions options;
    options.folder = args.at(1);
    options.text = args.at(2);
    options.regularExpression = args.contains(QStringLiteral("--regex"));
    options.matchCase = args.contains(QStringLiteral("--case"));
    options.wholeWord = args.contains(QStringLiteral("--word"));
    int repeat = 3;
    if (const qsizetype i = args.indexOf(QStringLiteral("--repeat")); i > 0 && i + 1 < args.size())
        repeat = qMax(1, args.at(i + 1).toInt());
    const Matcher matcher(options);
    if (!matcher.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(matcher.error()));
        return 2;
    }

    const bool windowOnly = args.contains(QStringLiteral("--window-only"));
    QElapsedTimer t;
    bool same = true;
    if (!windowOnly) {
        // The searcher alone.
        QList<double> times;
        SearchSummary summary;
        for (int r = 0; r < repeat; ++r) {
            std::atomic_bool stop{false};
            t.start();
            summary = searchFiles(options, matcher, stop, [](FileHits &&) {});
            times << t.nsecsElapsed() / 1e9;
        }
        std::sort(times.begin(), times.end());
        std::printf("direct median_s=%.3f min_s=%.3f hits=%lld files_with_hits=%d files=%d binary=%d large=%d\n",
                    times.at(times.size() / 2), times.first(), static_cast<long long>(summary.hits),
                    summary.filesWithHits, summary.filesSearched, summary.binarySkipped, summary.largeSkipped);

        // The threaded run with its batches, as the window receives them.
        SearchRun run;
        QEventLoop loop;
        double first = -1;
        int batches = 0;
        qint64 hits = 0;
        QObject::connect(&run, &SearchRun::found, [&](const QList<FileHits> &batch) {
            if (first < 0)
                first = t.nsecsElapsed() / 1e9;
            ++batches;
            for (const FileHits &f : batch)
                hits += f.total;
        });
        SearchSummary threaded;
        QObject::connect(&run, &SearchRun::finished, [&](const SearchSummary &s) {
            threaded = s;
            loop.quit();
        });
        t.start();
        run.start(options);
        loop.exec();
        std::printf("threaded total_s=%.3f first_batch_s=%.3f batches=%d hits=%lld\n", t.nsecsElapsed() / 1e9, first,
                    batches, static_cast<long long>(hits));
        same = hits == summary.hits && threaded.hits == summary.hits;
    }
    if (!args.contains(QStringLiteral("--window")) && !windowOnly)
        return same ? 0 : 1;

    // The window as a user drives it (no documents, no prompter: the fields are valid).
    FindInFilesDialog dialog(nullptr, nullptr, nullptr, {});
    dialog.show();
    dialog.findChild<QLineEdit *>(QStringLiteral("texteRecherche"))->setText(options.text);
    dialog.findChild<QComboBox *>(QStringLiteral("dossier"))->setCurrentText(options.folder);
    dialog.findChild<QCheckBox *>(QStringLiteral("casse"))->setChecked(options.matchCase);
    dialog.findChild<QCheckBox *>(QStringLiteral("motEntier"))->setChecked(options.wholeWord);
    dialog.findChild<QCheckBox *>(QStringLiteral("expression"))->setChecked(options.regularExpression);
    dialog.findChild<QCheckBox *>(QStringLiteral("sousDossiers"))->setChecked(true);
    auto *view = dialog.findChild<QAbstractItemView *>(QStringLiteral("ResultatsRecherche"));
    QApplication::processEvents();
    double firstRow = -1;
    QObject::connect(view->model(), &QAbstractItemModel::rowsInserted, [&] {
        if (firstRow < 0)
            firstRow = t.nsecsElapsed() / 1e9;
    });
    QEventLoop windowLoop;
    QObject::connect(&dialog, &FindInFilesDialog::searchFinished, &windowLoop, &QEventLoop::quit);
    t.restart();
    dialog.findChild<QPushButton *>(QStringLiteral("rechercher"))->click();
    windowLoop.exec();
    const double ended = t.nsecsElapsed() / 1e9;
    QApplication::processEvents();
    view->viewport()->repaint();
    const double painted = t.nsecsElapsed() / 1e9;
    std::printf("window first_row_s=%.3f finished_s=%.3f painted_s=%.3f top_rows=%d\n", firstRow, ended, painted,
                view->model()->rowCount());
    return same ? 0 : 1;
}
