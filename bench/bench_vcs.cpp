// Changes since the last commit: how long the margin takes after a keystroke
// in a 10,000-line file (the wait after typing left out), and how long the
// explorer's reading of a folder takes in a 20,000-file repository, beside
// `git status` on the same repository.
// Usage: bench_vcs [runs]   Prints a Markdown table.

#include "core/textcodec.h"
#include "documents/editor.h"
#include "vcs/changemargin.h"
#include "vcs/folderstatus.h"
#include "vcs/linechanges.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace tavrel;

namespace {

// Returns 0 for an empty list; otherwise the upper middle after sorting, e.g. index 7 of the
// default 15 runs.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// The name and email are passed with -c on each call, so commit works without an identity
// configured; success needs a normal exit with code 0, waited for up to 600000 ms.
bool git(const QString &folder, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("git"), QStringList{QStringLiteral("-c"), QStringLiteral("user.name=b"), QStringLiteral("-c"),
                                               QStringLiteral("user.email=b@example.invalid")}
                                       + args);
    p.waitForFinished(600000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// True only when the whole buffer was written.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray page(int lines)
{
    QByteArray out;
    for (int i = 0; i < lines; ++i)
        out += "<tr><td>" + QByteArray::number(i) + "</td><td>\xC3\xA9t\xC3\xA9 \xC3\xA0 c\xC3\xB4t\xC3\xA9</td></tr>\n";
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    QTemporaryDir dir;
    std::printf("| measure | median (ms) |\n|---|---|\n");

    // --- the margin -----------------------------------------------------
    const QString repo = dir.filePath(QStringLiteral("page"));
    QDir().mkpath(repo);
    const QByteArray text = page(10000);
    // The chain stops at the first failing step, and any failure ends the program with code 1.
    if (!git(repo, {QStringLiteral("init"), QStringLiteral("-q")}) || !write(repo + QStringLiteral("/page.html"), text)
        || !git(repo, {QStringLiteral("add"), QStringLiteral(".")})
        || !git(repo, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("x")})) {
        std::fprintf(stderr, "git is needed\n");
        return 1;
    }
    {
        // The block scope destroys the editor and the pool before the explorer measures start.
        QThreadPool pool;
        Editor editor;
        editor.resize(800, 600);
        editor.show();
        editor.loadText(text, TextFormat{});
        auto *margin = new vcs::ChangeMargin(&editor, &pool);
        QObject::connect(&editor, &QsciScintilla::textChanged, margin, &vcs::ChangeMargin::textChanged);
        // Runs a local event loop until the margin emits updated or 10 s pass; a timeout is not
        // told apart, so it shows up as about 10000 ms.
        const auto waitUpdated = [margin] {
            QEventLoop loop;
            QObject::connect(margin, &vcs::ChangeMargin::updated, &loop, &QEventLoop::quit);
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            loop.exec();
        };
        margin->setPath(repo + QStringLiteral("/page.html"));
        // The comparison after setPath is awaited here, outside the timed runs.
        waitUpdated();
        QList<double> total, worker;
        for (int i = 0; i < runs; ++i) {
            const int line = 500 + i * 601 % 9000;
            editor.setCursorPosition(line, 4);
            QElapsedTimer t;
            t.start();
            editor.insert(QStringLiteral("x"));
            waitUpdated();
            // The margin's fixed wait after typing is subtracted, leaving the time of the work
            // itself.
            total << t.nsecsElapsed() / 1e6 - vcs::ChangeMargin::kDelayMs;
            QElapsedTimer w;
            w.start();
            // Encoding and diffing again against the committed text, timed alone; an empty result
            // means the inserted x was not seen.
            const QByteArray now = encodeFromUtf8(editor.textBytes(), editor.format()).bytes;
            const QList<vcs::LineChange> changes = vcs::lineChanges(text, now);
            worker << w.nsecsElapsed() / 1e6;
            if (changes.isEmpty())
                std::fprintf(stderr, "no change found\n");
        }
        std::printf("| 10,000-line file, keystroke to markers, wait of %d ms left out | %.2f |\n",
                    vcs::ChangeMargin::kDelayMs, median(total));
        std::printf("| 10,000-line file, comparison alone (encode + diff) | %.2f |\n", median(worker));
    }

    // --- the explorer ---------------------------------------------------
    const QString big = dir.filePath(QStringLiteral("big"));
    // 100 folders of 200 files each make 20,000 files, each holding its own number d * 200 + f.
    for (int d = 0; d < 100; ++d) {
        const QString folder = big + QStringLiteral("/dossier%1").arg(d);
        QDir().mkpath(folder);
        for (int f = 0; f < 200; ++f)
            write(folder + QStringLiteral("/page%1.html").arg(f), "<p>" + QByteArray::number(d * 200 + f) + "</p>\n");
    }
    if (!git(big, {QStringLiteral("init"), QStringLiteral("-q")}) || !git(big, {QStringLiteral("add"), QStringLiteral(".")})
        || !git(big, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("x")})) {
        std::fprintf(stderr, "git commit failed\n");
        return 1;
    }
    // After the commit, page3.html in dossier0, dossier10, up to dossier90 is changed, and
    // dossier50 gains an untracked file.
    for (int d = 0; d < 100; d += 10)
        write(big + QStringLiteral("/dossier%1/page3.html").arg(d), "changed\n");
    write(big + QStringLiteral("/dossier50/neuf.html"), "new\n");
    QList<double> folder, top, status;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const vcs::FolderStatus s = vcs::folderStatus(big + QStringLiteral("/dossier50"));
        folder << t.nsecsElapsed() / 1e6;
        // dossier50 should report exactly two states: its changed page3.html and the new
        // neuf.html.
        if (s.states.size() != 2)
            std::fprintf(stderr, "dossier50: %lld states\n", static_cast<long long>(s.states.size()));
        t.restart();
        vcs::folderStatus(big);
        top << t.nsecsElapsed() / 1e6;
        t.restart();
        // This time includes starting the git process, and covers the whole repository.
        git(big, {QStringLiteral("status"), QStringLiteral("--porcelain")});
        status << t.nsecsElapsed() / 1e6;
    }
    std::printf("| 20,000-file repository, explorer's reading of a 200-file folder | %.2f |\n", median(folder));
    std::printf("| 20,000-file repository, explorer's reading of the top folder | %.2f |\n", median(top));
    std::printf("| 20,000-file repository, `git status --porcelain` (whole repository) | %.2f |\n", median(status));
    return 0;
}
