// Replacing all: 100,000 matches in a 10 MB document, through the Finder on
// the program's editor (its own change listeners connected), plain text and
// expression with a group. Run from a Release build.

#include "documents/editor.h"
#include "editing/editorcompanion.h"
#include "search/finder.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace tavrel;

namespace {

// BENCH_MATCHES allows smaller runs; when it is unset, zero or negative, the count falls back to
// 100,000. The document is kMatches × kLine bytes, which is 10 MB at the default.
const int kMatches = qEnvironmentVariableIntValue("BENCH_MATCHES") > 0 ? qEnvironmentVariableIntValue("BENCH_MATCHES") : 100000;
constexpr int kLine = 100; // bytes per line, line end included

QByteArray document()
{
    QByteArray out;
    out.reserve(kMatches * kLine);
    for (int i = 0; i < kMatches; ++i) {
        // Zero-padding to six digits keeps every head 40 bytes long, e.g. 42 becomes "000042".
        // With the 11-byte tail, 49 bytes of filler make each line exactly 100 bytes, each holding
        // one "motcible".
        const QByteArray head = "<tr><td>" + QByteArray::number(i).rightJustified(6, '0') + "</td><td>motcible</td><td>";
        const QByteArray tail = "</td></tr>\n";
        out += head + QByteArray("remplissage ").repeated(10).left(kLine - head.size() - tail.size()) + tail;
    }
    return out;
}

void replaceAll(benchmark::State &state, const char *find, const char *replacement, bool regex)
{
    const QByteArray text = document();
    Editor editor;
    // Attaching the companion connects the editor's change listeners, so every replacement also
    // pays for their work.
    EditorCompanion::of(&editor);
    SearchOptions options;
    options.entireScope = true;
    options.replaceAll = true;
    options.regularExpression = regex;
    for (auto _ : state) {
        // Reloading is not timed, so each iteration replaces in fresh, unmodified text.
        state.PauseTiming();
        editor.loadText(text, TextFormat());
        state.ResumeTiming();
        const int count = Finder(&editor).findOrReplace(QString::fromUtf8(find), QString::fromUtf8(replacement),
                                                           options);
        // One match per line is expected for both the plain text and the "<td>(mot)cible"
        // expression. Any other count marks the run as skipped.
        if (count != kMatches)
            state.SkipWithError("nombre de remplacements inattendu");
    }
    // Throughput is the document size per iteration, counted before replacement.
    state.SetBytesProcessed(state.iterations() * text.size());
}

// Undoing the replacement: one step.
void undoReplaceAll(benchmark::State &state)
{
    const QByteArray text = document();
    Editor editor;
    EditorCompanion::of(&editor);
    SearchOptions options;
    options.entireScope = true;
    options.replaceAll = true;
    for (auto _ : state) {
        state.PauseTiming();
        editor.loadText(text, TextFormat());
        // The replace-all runs while timing is paused, so only the single undo is measured.
        Finder(&editor).findOrReplace(QStringLiteral("motcible"), QStringLiteral("remplacement"), options);
        state.ResumeTiming();
        editor.undo();
        if (editor.isUndoAvailable())
            state.SkipWithError("plus d'une étape");
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("replaceAll/text/10MB-100k", replaceAll, "motcible", "remplacement", false)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("replaceAll/regex-group/10MB-100k", replaceAll, "<td>(mot)cible", "<td>\\1-remplacement",
                                 true)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("undoReplaceAll/text/10MB-100k", undoReplaceAll)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
