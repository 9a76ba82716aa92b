// The recovery write of a 50 MB document: what the interface thread pays
// (taking the text when the user pauses), what the writer thread pays
// (serialising, writing, syncing, renaming), and what a keystroke costs while
// a write runs. Prints a Markdown table.

#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "core/prompter.h"
#include "recovery/recoverykeeper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace tavrel;

namespace {

class SilentPrompter : public Prompter
{
public:
    void information(const QString &, const QString &) override {}
    void warning(const QString &, const QString &) override {}
    Answer question(const QString &, Buttons, const QString &, Answer) override { return No; }
    std::optional<QString> askText(const QString &, const QString &, const QString &) override { return std::nullopt; }
};

QByteArray generate(qsizetype size)
{
    QByteArray out;
    out.reserve(size + 128);
    for (int i = 0; out.size() < size; ++i)
        out += "<tr><td>" + QByteArray::number(i) + "</td><td>\xC3\xA9t\xC3\xA9 \xC3\xA0 c\xC3\xB4t\xC3\xA9</td></tr>\n";
    out.truncate(size);
    return out;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const int runs = 5;
    SilentPrompter prompter;
    DocumentManager documents;
    recovery::RecoveryKeeper keeper(&documents, &prompter, dir.path() + "/recuperation");
    documents.create(QStringLiteral("Sans Titre.htm"));
    Editor *editor = documents.currentEditor();
    editor->loadText(generate(50 * 1024 * 1024), TextFormat{});
    const int n = documents.current();

    QList<double> take, write, key, keyBusy;
    for (int r = 0; r < runs; ++r) {
        editor->insertAt(QStringLiteral("x"), r, 0);
        QElapsedTimer t;
        t.start();
        keeper.writeNow(n); // interface thread: the text is taken, the write queued
        take << t.nsecsElapsed() / 1e6;
        // A keystroke while the writer works.
        t.restart();
        editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "y");
        keyBusy << t.nsecsElapsed() / 1e6;
        t.restart();
        keeper.flush();
        write << t.nsecsElapsed() / 1e6;
        t.restart();
        editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "z");
        key << t.nsecsElapsed() / 1e6;
    }
    std::printf("| step (50 MB document, median of %d) | ms |\n|---|---|\n", runs);
    std::printf("| interface thread: text taken, write queued | %.1f |\n", median(take));
    std::printf("| writer thread: serialise, write, sync, rename (waited for) | %.1f |\n", median(write));
    std::printf("| keystroke while the writer works | %.3f |\n", median(keyBusy));
    std::printf("| keystroke, writer idle | %.3f |\n", median(key));
    return 0;
}
