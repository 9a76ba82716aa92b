// Key latency in the real Editor: one typed key, handled and painted, with the
// caret at the start and at the end of a 10 MB and a 50 MB document.
// Usage: bench_typing [runs] [sizes in MB...]   Prints a Markdown table.
// BENCH_TYPING_KIND=Jsp (or another kind) colours the document with that
// kind's highlighter, on a page with a style element and a server comment
// every 100 rows.

#include "documents/editor.h"
#include "documents/highlighters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>

using namespace tavrel;

namespace {

QByteArray generate(qsizetype size, bool page)
{
    QByteArray out;
    out.reserve(size + 128);
    for (int i = 0; out.size() < size; ++i) {
        if (page && i % 100 == 0)
            out += "<style>\n.c" + QByteArray::number(i) + " { color: red; margin: 0 auto }\n</style>\n<%-- note\n" + QByteArray::number(i) + " --%>\n";
        out += "<tr><td>" + QByteArray::number(i) + "</td><td>\xC3\xA9t\xC3\xA9 \xC3\xA0 c\xC3\xB4t\xC3\xA9</td></tr>\n";
    }
    out.truncate(size);
    return out;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One key as the window delivers it, then the repaint that shows it.
double typeKey(Editor *editor, char c)
{
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QLatin1Char(c)));
    QApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QLatin1Char(c)));
    QApplication::sendEvent(editor, &release);
    QApplication::processEvents();
    editor->viewport()->repaint();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 9;
    QList<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {10, 50};

    std::printf("| Document | Caret | Jump ms | First key ms | Median ms per key (next %d) | Max ms |\n|---|---|---|---|---|---|\n", runs);
    const QString kind = qEnvironmentVariable("BENCH_TYPING_KIND");
    Highlighters highlighters;
    for (int mb : sizes) {
        Editor editor;
        editor.resize(900, 700);
        editor.show();
        if (!kind.isEmpty())
            editor.setLexer(highlighters.lexerForKind(kind));
        editor.loadText(generate(qsizetype(mb) * 1024 * 1024, !kind.isEmpty()), TextFormat{});
        QApplication::processEvents();
        for (bool atEnd : {false, true}) {
            QElapsedTimer jump;
            jump.start();
            editor.SendScintilla(atEnd ? QsciScintillaBase::SCI_DOCUMENTEND : QsciScintillaBase::SCI_DOCUMENTSTART);
            editor.viewport()->repaint();
            QApplication::processEvents();
            const double jumpMs = jump.nsecsElapsed() / 1e6;
            const double first = typeKey(&editor, 'x'); // also styles the screen and builds caches
            QList<double> times;
            for (int i = 0; i < runs; ++i) {
                times << typeKey(&editor, char('a' + i % 26));
                if (qEnvironmentVariableIsSet("BENCH_TYPING_TRACE"))
                    std::fprintf(stderr, "key %d: %.1f ms\n", i, times.last());
            }
            std::printf("| %d MB | %s | %.1f | %.1f | %.1f | %.1f |\n", mb, atEnd ? "end" : "start", jumpMs, first, median(times),
                        *std::max_element(times.begin(), times.end()));
            std::fflush(stdout);
        }
    }
    return 0;
}
