// Key latency with many carets in the real Editor: 100 carets spread over a
// 1 MB document (one every few lines), one typed key handled and painted,
// then Backspace. Usage: bench_multicaret [keys] [carets] [size in KB]
// Prints a Markdown table (median and max ms per key).

#include "documents/editor.h"
#include "documents/multicaret.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>

using namespace tavrel;

namespace {

// Appends one numbered table row after another until the buffer reaches size bytes, then cuts it
// to exactly size, so the last line may end mid-row; the default 1024 KB asks for 1048576 bytes.
QByteArray generate(qsizetype size)
{
    QByteArray out;
    // The extra 128 bytes leave room for the final row that passes size, so the loop should not
    // need to grow the buffer.
    out.reserve(size + 128);
    for (int i = 0; out.size() < size; ++i)
        out += "<tr><td>" + QByteArray::number(i) + "</td><td>\xC3\xA9t\xC3\xA9 \xC3\xA0 c\xC3\xB4t\xC3\xA9</td></tr>\n";
    out.truncate(size);
    return out;
}

// Takes the list by value so sorting leaves the caller's list in place; with an even count it
// picks the upper middle, e.g. index 25 of 50 keys.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The press and release go straight to the editor, then pending events run and a synchronous
// repaint follows, so the milliseconds returned cover both handling and painting one key.
double sendKey(Editor *editor, int key, const QString &text)
{
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(editor, &release);
    QApplication::processEvents();
    editor->viewport()->repaint();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Options of run.sh's Google Benchmark programs ("--benchmark_…") are ignored.
    QList<int> numbers;
    // Arguments starting with "--" are skipped; the others fill keys, carets and KB by position,
    // and text that is not a number becomes 0, which the max below raises to 1.
    for (int i = 1; i < argc; ++i)
        if (!QByteArray(argv[i]).startsWith("--"))
            numbers << QByteArray(argv[i]).toInt();
    // value(index, default) supplies the default when fewer numbers were given.
    const int keys = std::max(1, numbers.value(0, 50));
    const int carets = std::max(1, numbers.value(1, 100));
    const int kb = std::max(1, numbers.value(2, 1024));

    Editor editor;
    editor.resize(900, 700);
    editor.show();
    // The size is multiplied in qsizetype, so large KB counts are not computed in int.
    editor.loadText(generate(qsizetype(kb) * 1024), TextFormat{});
    QApplication::processEvents();
    const long lines = editor.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    QList<long> positions;
    for (int i = 0; i < carets; ++i)
        positions << editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                          static_cast<unsigned long>(std::max(0L, (lines - 1) * i / carets))) + 4;
    // Placing the carets and painting once happen before any timing, so the first key is not
    // charged with them.
    setCarets(&editor, positions, 0);
    editor.viewport()->repaint();
    QApplication::processEvents();

    QList<double> typed, erased;
    for (int i = 0; i < keys; ++i) {
        // Letters cycle a to z, and the key code is Qt::Key_A shifted by the same amount so code
        // and text agree.
        const char c = char('a' + i % 26);
        typed << sendKey(&editor, Qt::Key_A + (c - 'a'), QString(QLatin1Char(c)));
    }
    // As many Backspace keys as letters were typed.
    for (int i = 0; i < keys; ++i)
        erased << sendKey(&editor, Qt::Key_Backspace, QStringLiteral("\b"));

    std::printf("| Document | Carets | Key | Median ms per key (%d keys) | Max ms |\n|---|---|---|---|---|\n", keys);
    // The count comes from the editor after the run, so it shows how many carets it holds, not how
    // many were asked for.
    std::printf("| %d KB | %d | letter | %.2f | %.2f |\n", kb, caretCount(&editor), median(typed),
                *std::max_element(typed.begin(), typed.end()));
    std::printf("| %d KB | %d | Backspace | %.2f | %.2f |\n", kb, caretCount(&editor), median(erased),
                *std::max_element(erased.begin(), erased.end()));
    return 0;
}
