// Checking a page with HTML Tidy: a 1 MB and a 10 MB PHP page (server blocks
// hidden, a missing alt every few rows), and cleaning the 1 MB one. Run from a
// Release build.

#include "validation/pagetidy.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace tavrel::validation;

namespace {

// Writes a header, then rows until the size reaches bytes, then the closing tags, so the page ends
// complete and runs slightly past bytes; each row holds a PHP block inside an attribute, and rows
// 0, 7, 14 and so on have an image without alt.
QByteArray page(qsizetype bytes)
{
    QByteArray out = "<!DOCTYPE html>\n<html>\n<head><title>Banc</title></head>\n<body>\n<table>\n";
    out.reserve(bytes + 256);
    for (int i = 0; out.size() < bytes; ++i) {
        out += "<tr><td class=\"<?php echo $c[" + QByteArray::number(i) + "]; ?>\">ligne " + QByteArray::number(i)
               + " \xC3\xA9t\xC3\xA9</td><td><a href=\"page.php?id=" + QByteArray::number(i) + "\">lien</a></td><td>";
        out += i % 7 == 0 ? "<img src=\"i.png\">" : "<img src=\"i.png\" alt=\"\">";
        out += "</td></tr>\n";
    }
    out += "</table>\n</body>\n</html>\n";
    return out;
}

void validate(benchmark::State &state)
{
    // range(0) is the megabyte count given by Arg, 1 or 10.
    const QByteArray text = page(state.range(0) * 1024 * 1024);
    qsizetype problems = 0;
    for (auto _ : state) {
        const ValidationOutcome outcome = validatePage(text, PageMode::Php);
        // Only the last iteration's count survives, reported as the "problemes" counter.
        problems = outcome.problems.size();
        benchmark::DoNotOptimize(problems);
    }
    state.counters["problemes"] = double(problems);
    // Reporting bytes lets the library print throughput beside the time.
    state.SetBytesProcessed(state.iterations() * text.size());
}

void clean(benchmark::State &state)
{
    const QByteArray text = page(state.range(0) * 1024 * 1024);
    for (auto _ : state) {
        const CleanOutcome outcome = cleanPage(text, PageMode::Php, CleanOptions{}, "\n");
        // A status other than Ok marks this benchmark as errored in the report.
        if (outcome.status != CleanOutcome::Ok)
            state.SkipWithError("cleaning refused");
        benchmark::DoNotOptimize(outcome.text.size());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

} // namespace

// Validation is measured at 1 and 10 MB, cleaning only at 1 MB.
BENCHMARK(validate)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(clean)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The core application exists before any benchmark is run.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
