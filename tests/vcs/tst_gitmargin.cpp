// The margin of changes since the last commit, its commands and pop-up, the
// branch in the status bar and the file states in the explorer, through the
// main window and repositories made by the test.

#include "testenv.h"
#include "gitfixture.h"
#include "shots.h"

#include "app/mainwindow.h"
#include "core/settingsstore.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "explorer/explorerpanel.h"
#include "vcs/changemargin.h"
#include "vcs/changepopup.h"
#include "vcs/statuscache.h"
#include "vcs/vcsfeature.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace tavrel;
using namespace tavrel::vcs;

namespace {

// Opens files of a repository that is made once per run in a MainWindow and edits them through the
// Editor. Each case waits until the file's ChangeMargin has nothing pending, then reads the margin
// back as one character a line and compares it with what the edit should give. Other cases trigger
// the window's actions by object name to revert a block, move between changes and show the old
// text in a ChangePopup, then check the saved bytes, the caret line or the popup's widgets.
// kCommitted is page.html's committed text: five lines, each ending in a line feed.
const QByteArray kCommitted("un\ndeux\ntrois\nquatre\ncinq\n");

// One character a line: '.' nothing, 'A' added, 'C' changed, 'd' lines
// deleted after it, '^' lines deleted before it.
QString markers(Editor *e)
{
    // Builds one entry per editor line. A line with two or more markers gives them in brackets,
    // for example "[Ad]", so the string can then be longer than the line count.
    QString out;
    for (int line = 0; line < e->lines(); ++line) {
        // markersAtLine returns a bit set in which marker number n is bit 1 << n, which is why
        // each check shifts by the ChangeMargin constant.
        const unsigned mask = e->markersAtLine(line);
        QString here;
        if (mask & (1u << ChangeMargin::kAddedMarker))
            here += QLatin1Char('A');
        if (mask & (1u << ChangeMargin::kChangedMarker))
            here += QLatin1Char('C');
        if (mask & (1u << ChangeMargin::kDeletedAfterMarker))
            here += QLatin1Char('d');
        if (mask & (1u << ChangeMargin::kDeletedBeforeMarker))
            here += QLatin1Char('^');
        out += here.isEmpty() ? QStringLiteral(".") : here.size() == 1 ? here : QLatin1Char('[') + here + QLatin1Char(']');
    }
    return out;
}

// Replaces lines [from, to) with text.
void replaceLines(Editor *e, int from, int to, const QString &text)
{
    // Selecting from column 0 of `from` to column 0 of `to` covers whole lines together with their
    // ends. With from == to nothing is selected, so the text is inserted before line `from`.
    e->setSelection(from, 0, to, 0);
    e->replaceSelectedText(text);
}

bool settled(Editor *e)
{
    // Returns false while the editor has no margin yet as well as while it is pending, so
    // QTRY_VERIFY keeps polling until the margin exists and has caught up with the last edit.
    ChangeMargin *m = VcsFeature::marginOf(e);
    return m && !m->pending();
}

} // namespace

class TestGitMargin : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_repo;

private slots:
    void initTestCase()
    {
        // Starts without a stored settings file, so settings kept from an earlier run cannot
        // change the windows opened here.
        QFile::remove(SettingsStore::path());
        m_repo = m_dir.filePath(QStringLiteral("site"));
        // ancien.txt holds non-ASCII bytes with CR LF ends for the Windows-1252 revert row, the
        // .gitignore makes *.log files ignored for the explorer case, and propre.html stays as
        // committed.
        QVERIFY(test::makeRepository(m_repo, {
            {QStringLiteral("page.html"), kCommitted},
            {QStringLiteral("ancien.txt"), QByteArray("caf\xE9 cr\xE8me\r\ndeux\r\ntrois\r\n")},
            {QStringLiteral("propre.html"), QByteArray("x\n")},
            {QStringLiteral(".gitignore"), QByteArray("*.log\n")},
        }));
    }
    // A checkout of "." restores tracked files only, so any untracked file a case creates has to
    // be removed by that case.
    void init()
    {
        // Every case starts from the committed text.
        QVERIFY(test::git(m_repo, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--"), QStringLiteral(".")}));
    }

    void markersFollowTheEdits_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The committed text has five lines, then the empty line after the last line end.
        QTest::newRow("no edit") << 0 << 0 << "" << "......";
        QTest::newRow("a line typed in") << 1 << 2 << "deux et demi\n" << ".C....";
        QTest::newRow("a line added") << 2 << 2 << "neuf\n" << "..A....";
        QTest::newRow("two lines added at the start") << 0 << 0 << "a\nb\n" << "AA......";
        QTest::newRow("a line deleted") << 2 << 3 << "" << ".d...";
        QTest::newRow("the first line deleted") << 0 << 1 << "" << "^....";
        QTest::newRow("the last line deleted") << 4 << 5 << "" << "...d.";
        QTest::newRow("two lines made one") << 1 << 3 << "deux-trois\n" << ".C...";
        // Typing the committed text back clears every marker, so the markers follow the text and
        // not the edit history.
        QTest::newRow("typed back as it was") << 1 << 2 << "deux\n" << "......";
    }
    void markersFollowTheEdits()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        MainWindow w(m_repo + QStringLiteral("/page.html"));
        w.show();
        Editor *e = w.currentEditor();
        // Checking the unedited file first proves that any marker seen afterwards comes from the
        // edit.
        QTRY_VERIFY(settled(e));
        QCOMPARE(markers(e), QStringLiteral("......"));
        // The "no edit" row skips replaceLines, since from == to with empty text would change
        // nothing.
        if (from != to || !text.isEmpty())
            replaceLines(e, from, to, text);
        QTRY_VERIFY(settled(e));
        QCOMPARE(markers(e), expected);
        // A file inside the repository gives the margin a width; branchInTheStatusBar checks that
        // the width is 0 outside one.
        QVERIFY(e->marginWidth(ChangeMargin::kMargin) > 0);
    }

    void revertPutsTheCommittedBytesBack_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::newRow("changed line") << "page.html" << 1 << 2 << "DEUX\n" << 1;
        QTest::newRow("added lines") << "page.html" << 3 << 3 << "x\ny\n" << 4;
        QTest::newRow("deleted line") << "page.html" << 2 << 3 << "" << 1;
        QTest::newRow("first line deleted") << "page.html" << 0 << 1 << "" << 0;
        // Replaces the first line of ancien.txt. The file saved after the revert must equal the
        // committed bytes, so the revert has to keep the file's encoding and its CR LF ends.
        QTest::newRow("Windows-1252 with CR LF") << "ancien.txt" << 0 << 1 << "caf\u00E9 cr\u00E8me br\u00FBl\u00E9e\r\n" << 0;
    }
    void revertPutsTheCommittedBytesBack()
    {
        QFETCH(QString, file);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, text);
        QFETCH(int, caret);
        const QString path = m_repo + QLatin1Char('/') + file;
        // Read from disk before the window opens; init has just checked out the committed text, so
        // these are HEAD's bytes.
        const QByteArray committed = test::readFile(path);
        MainWindow w(path);
        w.show();
        Editor *e = w.currentEditor();
        QTRY_VERIFY(settled(e));
        replaceLines(e, from, to, text);
        QTRY_VERIFY(settled(e));
        // Kept so that one undo below can be shown to return exactly to this text.
        const QByteArray edited = e->textBytes();
        // At least one marker must exist before the revert, otherwise the later check for none
        // would pass even if the revert did nothing.
        QVERIFY(markers(e).contains(QRegularExpression(QStringLiteral("[ACd^]"))));
        e->setCursorPosition(caret, 0);
        w.action(QStringLiteral("Retablircebloc1"))->trigger();
        QTRY_VERIFY(settled(e));
        QVERIFY(!markers(e).contains(QRegularExpression(QStringLiteral("[ACd^]"))));
        // Save must still be enabled after the revert, so that the restored text can be written
        // and compared with the committed file.
        QVERIFY(w.action(QStringLiteral("Enregistrer1"))->isEnabled());
        w.action(QStringLiteral("Enregistrer1"))->trigger();
        QCOMPARE(test::readFile(path), committed);
        // The revert was one step.
        e->undo();
        QCOMPARE(e->textBytes(), edited);
    }

    void theMarginShowsTheColours()
    {
        MainWindow w(m_repo + QStringLiteral("/page.html"));
        w.resize(900, 500);
        w.show();
        Editor *e = w.currentEditor();
        QTRY_VERIFY(settled(e));
        replaceLines(e, 4, 5, "");
        replaceLines(e, 3, 3, "trois et demi\n");
        replaceLines(e, 1, 2, "DEUX\n");
        QTRY_VERIFY(settled(e));
        QCOMPARE(markers(e), QStringLiteral(".C.Ad."));
        // Saved under the shots' path for viewing; the checks below read the same image.
        const QImage shot = e->grab().toImage();
        shot.save(test::shotPath(QStringLiteral("gitmargin.png")));
        // Green added, blue changed, red deleted (each as drawn, no blending).
        QVERIFY(test::pixelsOfColour(shot, QColor(0x2D, 0xA4, 0x4E)) > 10);
        QVERIFY(test::pixelsOfColour(shot, QColor(0x1F, 0x6F, 0xEB)) > 10);
        QVERIFY(test::pixelsOfColour(shot, QColor(0xCF, 0x22, 0x2E), 40) > 5);
        // Only in their own margin, not also in the bookmarks' one.
        const int left = int(e->SendScintilla(QsciScintillaBase::SCI_GETMARGINLEFT));
        int before = left;
        for (int margin = 0; margin < ChangeMargin::kMargin; ++margin)
            before += e->marginWidth(margin);
        // No blue pixel may lie left of that x, so the changed colour is drawn in no earlier
        // margin.
        QCOMPARE(test::pixelsOfColour(shot, QColor(0x1F, 0x6F, 0xEB), 0, QRect(0, 0, before, shot.height())), 0);
    }

    void nextAndPreviousChange()
    {
        MainWindow w(m_repo + QStringLiteral("/page.html"));
        w.show();
        Editor *e = w.currentEditor();
        QTRY_VERIFY(settled(e));
        replaceLines(e, 1, 2, "DEUX\n");
        replaceLines(e, 4, 5, "CINQ\n");
        QTRY_VERIFY(settled(e));
        QCOMPARE(markers(e), QStringLiteral(".C..C."));
        e->setCursorPosition(0, 2);
        // Three nexts go to 1, then 4, then round to 1; two previous go round to 4 and then back
        // to 1. Both commands therefore wrap at the ends of the file.
        const QList<std::pair<const char *, int>> steps{
            {"Modificationsuivante1", 1}, {"Modificationsuivante1", 4}, {"Modificationsuivante1", 1},
            {"Modificationprecedente1", 4}, {"Modificationprecedente1", 1}};
        for (const auto &[command, line] : steps) {
            w.action(QString::fromLatin1(command))->trigger();
            int l = -1, c = -1;
            e->getCursorPosition(&l, &c);
            QCOMPARE(l, line);
        }
    }

    void popupShowsTheOldTextAndReverts()
    {
        const QString path = m_repo + QStringLiteral("/page.html");
        MainWindow w(path);
        w.show();
        Editor *e = w.currentEditor();
        QTRY_VERIFY(settled(e));
        replaceLines(e, 2, 4, "TROIS\n");
        QTRY_VERIFY(settled(e));
        e->setCursorPosition(2, 0);
        w.action(QStringLiteral("Ancientexte1"))->trigger();
        auto *popup = w.findChild<ChangePopup *>(QStringLiteral("ancienTexte"));
        QVERIFY(popup);
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->findChild<QPlainTextEdit *>(QStringLiteral("ancienTexteBloc"))->toPlainText(),
                 QStringLiteral("trois\nquatre\n"));
        auto *revert = popup->findChild<QPushButton *>(QStringLiteral("retablirBloc"));
        QCOMPARE(revert->accessibleName(), QStringLiteral("Rétablir ce bloc"));
        revert->click();
        // Plain QVERIFY and no save: the click must hide the popup and restore the editor's bytes
        // straight away.
        QVERIFY(!popup->isVisible());
        QCOMPARE(e->textBytes(), kCommitted);
    }

    void branchInTheStatusBar()
    {
        QTemporaryDir outside;
        // A file in its own temporary folder, outside any repository.
        const QString loose = outside.filePath(QStringLiteral("seul.html"));
        QVERIFY(test::writeFile(loose, "x\n"));
        MainWindow w(m_repo + QStringLiteral("/page.html"));
        w.show();
        auto *label = w.findChild<QLabel *>(QStringLiteral("sbBranche"));
        QVERIFY(label);
        QTRY_COMPARE(label->text(), QStringLiteral("Branche : main"));
        QVERIFY(label->isVisible());
        QCOMPARE(label->accessibleName(), QStringLiteral("Branche Git : main"));
        // Switching to the loose file must hide the branch label; the margin must still settle,
        // with width 0 outside a repository.
        QVERIFY(w.openDocumentFile(loose));
        QTRY_VERIFY(!label->isVisible());
        QTRY_VERIFY(settled(w.currentEditor()));
        QCOMPARE(w.currentEditor()->marginWidth(ChangeMargin::kMargin), 0);
    }

    void explorerShowsTheStates()
    {
        // Written before the window opens: page.html differs from HEAD, neuf.html is untracked,
        // trace.log matches the *.log rule, and propre.html is left as committed.
        QVERIFY(test::writeFile(m_repo + QStringLiteral("/page.html"), "autre\n"));
        QVERIFY(test::writeFile(m_repo + QStringLiteral("/neuf.html"), "x\n"));
        QVERIFY(test::writeFile(m_repo + QStringLiteral("/trace.log"), "x\n"));
        MainWindow w;
        w.show();
        auto *panel = w.findChild<explorer::ExplorerPanel *>();
        auto *cache = w.findChild<StatusCache *>();
        QVERIFY(panel && cache);
        panel->setFolder(m_repo);
        const QList<std::pair<QString, explorer::FileState>> expected{
            {QStringLiteral("page.html"), explorer::FileState::Modified},
            {QStringLiteral("neuf.html"), explorer::FileState::New},
            {QStringLiteral("trace.log"), explorer::FileState::Ignored},
            {QStringLiteral("propre.html"), explorer::FileState::None}};
        // Waits until the cache has finished reading the folder, then asks it about each file by
        // full path.
        QTRY_VERIFY(!cache->busy());
        for (const auto &[name, state] : expected)
            QCOMPARE(cache->state(m_repo + QLatin1Char('/') + name), state);
        // The checkout in init restores page.html but does not delete untracked files, so these
        // two are removed here.
        QFile::remove(m_repo + QStringLiteral("/neuf.html"));
        QFile::remove(m_repo + QStringLiteral("/trace.log"));
    }
};

TAVREL_TEST_MAIN(TestGitMargin)
#include "tst_gitmargin.moc"
