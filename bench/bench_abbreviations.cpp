// Expanding abbreviations of 1,000 elements (goal: under 50 ms each): a flat
// list, nested groups with numbering and text, the whole text put into the
// program's editor as the command does, and a long CSS chain. Run from a
// Release build.

#include "abbreviations/expansion.h"
#include "documents/editor.h"
#include "editing/editorcompanion.h"
#include "editing/insertion.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace tavrel;
using namespace tavrel::abbreviations;

namespace {

// 1 + 999 elements.
const QString kFlat = QStringLiteral("ul#menu>li.item$$$*999");
// 200 × (section, h2, p, 2 × a) = 1,000 elements.
const QString kNested = QStringLiteral("(section.s$>h2{Titre $}+p>a[href=#s$]{Lien $@-}*2)*200");

// Each iteration expands with a default Style and checks the result by counting "</" closing tags:
// at least elements − 1 are required, so kFlat's 1,000 elements need 999 or more. A failed or
// short expansion marks the run as skipped instead of timing a wrong result.
void markup(benchmark::State &state, const QString &abbreviation, int elements)
{
    const Style style;
    for (auto _ : state) {
        const Expansion e = expandMarkup(abbreviation, style);
        if (!e.ok || e.text.count(QLatin1String("</")) < elements - 1)
            state.SkipWithError("expansion inattendue");
        // Feeding the size to DoNotOptimize keeps the compiler from dropping the expansion as
        // unused.
        benchmark::DoNotOptimize(e.text.size());
    }
}

void intoEditor(benchmark::State &state)
{
    Editor editor;
    // The companion is attached before timing starts, so the editor's own listeners react to each
    // insertion as they do in the program.
    EditorCompanion::of(&editor);
    const Style style;
    for (auto _ : state) {
        // Clearing the editor is left out of the timing, so each iteration measures only expansion
        // and insertion into an empty document.
        state.PauseTiming();
        editor.loadText(QByteArray(), TextFormat());
        state.ResumeTiming();
        const Expansion e = expandMarkup(kNested, style);
        // The undo-action bracket makes the whole insertion a single undo step.
        editor.beginUndoAction();
        insertText(&editor, e.text);
        editor.endUndoAction();
        if (!e.ok || editor.text().isEmpty())
            state.SkipWithError("expansion inattendue");
    }
}

void css(benchmark::State &state)
{
    QStringList parts;
    // This builds 2,000 parts that are joined with '+'. For example, i = 3 gives "m3-4" followed
    // by "d:n!".
    for (int i = 0; i < 1000; ++i)
        parts << QStringLiteral("m%1-%2").arg(i).arg(i + 1) << QStringLiteral("d:n!");
    const QString abbreviation = parts.join(u'+');
    const Style style;
    for (auto _ : state) {
        const Expansion e = expandCss(abbreviation, style);
        if (!e.ok)
            state.SkipWithError("expansion inattendue");
        benchmark::DoNotOptimize(e.text.size());
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("abbreviation/flat/1000", markup, kFlat, 1000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("abbreviation/nested/1000", markup, kNested, 1000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("abbreviation/nested/1000/into-editor", intoEditor)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("abbreviation/css/2000", css)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
