// Opening and saving large documents: loadTextFile, saveTextFile and the
// editor bridge on generated 10 MB and 50 MB files, UTF-8 (LF) and
// Windows-1252 (CR LF). Run from a Release build.

#include "documents/documentfile.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace tavrel;

namespace {

constexpr qsizetype kMiB = 1024 * 1024;

// Markup with the accents and signs a French page holds, numbered so that no
// two lines are alike.
QByteArray generate(qsizetype size, bool cp1252)
{
    // CP1252 samples get CR LF and single-byte accents, and UTF-8 samples get LF and multi-byte
    // sequences, so loading exercises both decoding and line-end handling.
    const QByteArray eol = cp1252 ? "\r\n" : "\n";
    const QByteArray accents = cp1252 ? "\xE9t\xE9 \xE0 c\xF4t\xE9 \xAB 5 \x80 \xBB \x85" // été à côté « 5 € » …
                                      : "\xC3\xA9t\xC3\xA9 \xC3\xA0 c\xC3\xB4t\xC3\xA9 \xC2\xAB 5 \xE2\x82\xAC \xC2\xBB \xE2\x80\xA6";
    QByteArray out;
    out.reserve(size + 256);
    // Rows are appended until size is reached. i % 977 repeats the link target every 977 rows,
    // while the id keeps each row distinct, and rows 0, 7, 14 and so on each add a PHP line.
    for (int i = 0; out.size() < size; ++i) {
        out += "<tr><td class=\"prix\">" + QByteArray::number(i) + "</td><td>" + accents + "</td>"
               + "<td><a href=\"page" + QByteArray::number(i % 977) + ".php?id=" + QByteArray::number(i)
               + "\">Lien</a></td></tr>" + eol;
        if (i % 7 == 0)
            out += "  <?php echo $ligne[" + QByteArray::number(i) + "]; ?>" + eol;
    }
    // Cutting the last row makes the result exactly size bytes, which main checks against
    // f.write's return. The cut can land in the middle of a row.
    out.truncate(size);
    return out;
}

// One Sample is one generated file, together with the UTF-8 text and format that a single
// loadTextFile call produced from it. Save and editor benchmarks therefore start from what loading
// gives.
struct Sample
{
    QString name;
    QString path;
    QByteArray utf8;
    TextFormat format;
};

void registerSample(const Sample &s, QsciScintilla *editor)
{
    // bytes is the on-disk size and serves as throughput for load and save. The editor benchmarks
    // use the UTF-8 size instead, which is larger than the file for CP1252 samples because each
    // accent becomes several bytes.
    const qint64 bytes = QFileInfo(s.path).size();
    // The benchmark name puts the operation before the sample name, e.g.
    // "loadTextFile/utf8-lf/10MB".
    const auto name = [&](const char *what) { return (QString(what) + '/' + s.name).toStdString(); };

    // Each lambda captures the sample by value. UseRealTime reports wall-clock time, so time spent
    // waiting on the disk is counted.
    benchmark::RegisterBenchmark(name("loadTextFile").c_str(), [s, bytes](benchmark::State &state) {
        for (auto _ : state) {
            LoadResult r = loadTextFile(s.path);
            if (r.status != LoadResult::Ok)
                state.SkipWithError("lecture impossible");
            benchmark::DoNotOptimize(r.utf8.constData());
        }
        state.SetBytesProcessed(state.iterations() * bytes);
    })->Unit(benchmark::kMillisecond)->UseRealTime();

    benchmark::RegisterBenchmark(name("saveTextFile").c_str(), [s, bytes](benchmark::State &state) {
        // Each sample saves to its own ".saved" file beside the source. The file is removed after
        // the loop, so the temporary folder keeps only the generated inputs.
        const QString out = s.path + ".saved";
        for (auto _ : state)
            if (saveTextFile(out, s.utf8, s.format).status != SaveResult::Ok)
                state.SkipWithError("écriture impossible");
        state.SetBytesProcessed(state.iterations() * bytes);
        QFile::remove(out);
    })->Unit(benchmark::kMillisecond)->UseRealTime();

    // All editor benchmarks share the single QsciScintilla from main, so each sample's
    // setEditorText replaces the previous sample's text.
    benchmark::RegisterBenchmark(name("setEditorText").c_str(), [s, editor](benchmark::State &state) {
        for (auto _ : state)
            setEditorText(editor, s.utf8, s.format);
        state.SetBytesProcessed(state.iterations() * s.utf8.size());
    })->Unit(benchmark::kMillisecond)->UseRealTime();

    benchmark::RegisterBenchmark(name("editorText").c_str(), [s, editor](benchmark::State &state) {
        // Loading this sample first, outside the timed loop, makes editorText read back this
        // sample's text rather than whatever ran before it.
        setEditorText(editor, s.utf8, s.format);
        for (auto _ : state)
            benchmark::DoNotOptimize(editorText(editor).constData());
        state.SetBytesProcessed(state.iterations() * s.utf8.size());
    })->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // The temporary folder and the generated files are removed when main returns.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "dossier temporaire impossible\n");
        return 1;
    }
    std::vector<Sample> samples;
    // Four samples are made: 10 and 50 MiB, each in both encodings.
    for (const qsizetype mib : {10, 50}) {
        for (const bool cp1252 : {false, true}) {
            Sample s;
            s.name = QString("%1/%2MB").arg(cp1252 ? "cp1252-crlf" : "utf8-lf").arg(mib);
            s.path = dir.filePath(QString("%1-%2.html").arg(cp1252 ? "cp1252" : "utf8").arg(mib));
            QFile f(s.path);
            // A short write stops the program, because every throughput figure assumes the exact
            // size.
            if (!f.open(QIODevice::WriteOnly) || f.write(generate(mib * kMiB, cp1252)) != mib * kMiB) {
                std::fprintf(stderr, "écriture de %s impossible\n", qPrintable(s.path));
                return 1;
            }
            f.close();
            // Loading happens once, before any benchmark runs, to obtain the UTF-8 text and the
            // detected format used for save and editor runs.
            const LoadResult loaded = loadTextFile(s.path);
            s.utf8 = loaded.utf8;
            s.format = loaded.format;
            samples.push_back(std::move(s));
        }
    }

    // The editor is created after QApplication, as widgets require. Being declared later, it is
    // also destroyed before the application.
    auto editor = std::make_unique<QsciScintilla>();
    for (const Sample &s : samples)
        registerSample(s, editor.get());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
