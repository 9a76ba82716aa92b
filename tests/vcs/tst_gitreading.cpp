// What HEAD holds for a file and the states of a folder's files, from
// repositories made by the test.

#include "testenv.h"
#include "gitfixture.h"

#include "vcs/folderstatus.h"
#include "vcs/headversion.h"

#include <QTemporaryDir>

using namespace tavrel;
using namespace tavrel::vcs;
using explorer::FileState;

// Builds one repository with a commit, then changes its working folder, and checks two readers
// against it. readHeadVersion takes a file path and gives a status, the bytes HEAD holds for the
// file and the branch name. folderStatus takes a folder and says whether it is in a repository,
// with the state of its files by name. Further cases build their own repositories for line-end
// conversion and for bare, unborn, detached, broken and submodule layouts. Q_DECLARE_METATYPE lets
// HeadVersion::Status be a QTest data column.
Q_DECLARE_METATYPE(HeadVersion::Status)

class TestGitReading : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_repo;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_repo = m_dir.filePath(QStringLiteral("site"));
        QVERIFY(test::makeRepository(m_repo, {
            {QStringLiteral("index.html"), QByteArray("<p>a</p>\n")},
            {QStringLiteral("ancien.txt"), QByteArray("caf\xE9\r\nsuite\r\n")},
            {QStringLiteral("css/style.css"), QByteArray("body {}\n")},
            {QStringLiteral(".gitignore"), QByteArray("*.log\ncache/\n")},
            {QStringLiteral("garde.txt"), QByteArray("gardé\n")},
        }));
        // After the commit: one changed, one new, one ignored, one in an ignored folder.
        QVERIFY(test::writeFile(m_repo + QStringLiteral("/index.html"), "<p>b</p>\n"));
        QVERIFY(test::writeFile(m_repo + QStringLiteral("/nouveau.html"), "x\n"));
        QVERIFY(test::writeFile(m_repo + QStringLiteral("/trace.log"), "x\n"));
        // .gitignore ignores cache/ as a folder, so its file is ignored even though it has no .log
        // name. css/neuf is a new folder inside a tracked one.
        QVERIFY(test::writeFile(m_repo + QStringLiteral("/cache/page.html"), "x\n"));
        QVERIFY(test::writeFile(m_repo + QStringLiteral("/css/neuf/a.css"), "x\n"));
    }

    void headVersion_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<HeadVersion::Status>("status");
        QTest::addColumn<QByteArray>("bytes");
        // HEAD's bytes are expected, not the changed working file.
        QTest::newRow("changed since") << "site/index.html" << HeadVersion::Ok << QByteArray("<p>a</p>\n");
        QTest::newRow("Windows-1252 with CR LF, as stored")
            << "site/ancien.txt" << HeadVersion::Ok << QByteArray("caf\xE9\r\nsuite\r\n");
        QTest::newRow("in a sub-folder") << "site/css/style.css" << HeadVersion::Ok << QByteArray("body {}\n");
        QTest::newRow("new file") << "site/nouveau.html" << HeadVersion::NotInHead << QByteArray();
        // A path with no file behaves like a new file: NotInHead, with the branch still read.
        QTest::newRow("not yet on disk") << "site/plus-tard.html" << HeadVersion::NotInHead << QByteArray();
        QTest::newRow("outside a repository") << "dehors.html" << HeadVersion::NoRepository << QByteArray();
        // A path inside .git is not treated as a tracked file, yet its branch is still main.
        QTest::newRow("inside .git") << "site/.git/HEAD" << HeadVersion::NotInHead << QByteArray();
    }
    void headVersion()
    {
        QFETCH(QString, file);
        QFETCH(HeadVersion::Status, status);
        QFETCH(QByteArray, bytes);
        // dehors.html sits in m_dir next to site/, outside the repository. Writing it on every row
        // makes the "outside" row point at an existing file.
        QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("dehors.html")), "x\n"));
        const HeadVersion head = readHeadVersion(m_dir.filePath(file));
        QCOMPARE(head.status, status);
        QCOMPARE(head.bytes, bytes);
        // Only NoRepository has no branch; every other status still reports main.
        QCOMPARE(head.branch, status == HeadVersion::NoRepository ? QString() : QStringLiteral("main"));
    }

    void lineEndsCheckedOutAsConfigured()
    {
        // Stored with LF; core.autocrlf puts CR LF in the working folder,
        // which is what the editor saves and compares.
        const QString repo = m_dir.filePath(QStringLiteral("crlf"));
        QVERIFY(test::makeRepository(repo, {{QStringLiteral("a.txt"), QByteArray("un\ndeux\n")}}));
        // core.autocrlf is set after the commit, so the working file still holds LF. The expected
        // CR LF therefore shows the bytes come from HEAD converted as a checkout would convert
        // them.
        QVERIFY(test::git(repo, {QStringLiteral("config"), QStringLiteral("core.autocrlf"), QStringLiteral("true")}));
        const HeadVersion head = readHeadVersion(repo + QStringLiteral("/a.txt"));
        QCOMPARE(head.status, HeadVersion::Ok);
        QCOMPARE(head.bytes, QByteArray("un\r\ndeux\r\n"));
    }

    void unusualRepositories_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<HeadVersion::Status>("status");
        QTest::addColumn<QString>("branch");
        QTest::newRow("bare") << "bare" << HeadVersion::Bare << "";
        QTest::newRow("no commit yet") << "unborn" << HeadVersion::NoHead << "main";
        QTest::newRow("branch of HEAD deleted") << "deletedbranch" << HeadVersion::NoHead << "main";
        // A HEAD file git cannot parse gives no branch, while a HEAD that names a branch with no
        // commit (unborn, or deleted) still gives that branch.
        QTest::newRow("HEAD file unreadable") << "brokenhead" << HeadVersion::NoHead << "";
        // The detached text is compared only by prefix, so whatever follows it is not checked.
        QTest::newRow("detached HEAD") << "detached" << HeadVersion::Ok << "(HEAD détachée ";
        QTest::newRow("submodule") << "submodule" << HeadVersion::Ok << "main";
    }
    void unusualRepositories()
    {
        QFETCH(QString, kind);
        QFETCH(HeadVersion::Status, status);
        QFETCH(QString, branch);
        QTemporaryDir dir;
        const QString repo = dir.filePath(QStringLiteral("r"));
        QString file = repo + QStringLiteral("/a.txt");
        if (kind == QLatin1String("bare")) {
            QVERIFY(QDir().mkpath(repo));
            QVERIFY(test::git(repo, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare")}));
            // A bare repository has no working folder; description is a file that git init --bare
            // creates in it.
            file = repo + QStringLiteral("/description");
        } else if (kind == QLatin1String("unborn")) {
            QVERIFY(QDir().mkpath(repo));
            QVERIFY(test::git(repo, {QStringLiteral("init"), QStringLiteral("-q")}));
            QVERIFY(test::writeFile(file, "a\n"));
        } else {
            QVERIFY(test::makeRepository(repo, {{QStringLiteral("a.txt"), QByteArray("a\n")}}));
        }
        if (kind == QLatin1String("deletedbranch")) {
            // Deletes the branch that HEAD points to, leaving HEAD naming a branch with no commit.
            QVERIFY(test::git(repo, {QStringLiteral("update-ref"), QStringLiteral("-d"), QStringLiteral("refs/heads/main")}));
        } else if (kind == QLatin1String("brokenhead")) {
            QVERIFY(test::writeFile(repo + QStringLiteral("/.git/HEAD"), "n'importe quoi\n"));
        } else if (kind == QLatin1String("detached")) {
            QVERIFY(test::git(repo, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach")}));
        } else if (kind == QLatin1String("submodule")) {
            // The outer repository's own HEAD has other text for the same name.
            const QString outer = dir.filePath(QStringLiteral("outer"));
            // The outer repository first commits sub/a.txt with other bytes and then removes it,
            // so getting "a\n" shows that the submodule's own HEAD is read. The fixture's
            // protocol.file.allow setting lets submodule add clone from a local path.
            QVERIFY(test::makeRepository(outer, {{QStringLiteral("sub/a.txt"), QByteArray("dehors\n")}}));
            QVERIFY(test::git(outer, {QStringLiteral("rm"), QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("sub")}));
            QVERIFY(test::git(outer, {QStringLiteral("submodule"), QStringLiteral("-q"), QStringLiteral("add"), repo,
                                      QStringLiteral("sub")}));
            QVERIFY(test::git(outer, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("sub")}));
            file = outer + QStringLiteral("/sub/a.txt");
        }
        const HeadVersion head = readHeadVersion(file);
        QCOMPARE(head.status, status);
        // An empty expected branch requires an empty one; otherwise the branch read only has to
        // start with the expected text.
        QVERIFY2(branch.isEmpty() ? head.branch.isEmpty() : head.branch.startsWith(branch), qPrintable(head.branch));
        // Every layout that ends Ok here was made by makeRepository with a.txt holding "a\n".
        if (status == HeadVersion::Ok)
            QCOMPARE(head.bytes, QByteArray("a\n"));
    }

    void folderStates_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("inRepository");
        QTest::addColumn<QString>("expected"); // name=state, sorted
        // Only files directly in the folder are listed. Unchanged files such as garde.txt are
        // absent from the map, and the subfolders css and cache add no entries.
        QTest::newRow("top folder") << "site" << true << "index.html=M nouveau.html=N trace.log=I";
        // style.css is unchanged and the new neuf folder inside adds no entry, so the map is empty
        // while inRepository stays true.
        QTest::newRow("unchanged folder") << "site/css" << true << "";
        QTest::newRow("new folder") << "site/css/neuf" << true << "a.css=N";
        QTest::newRow("ignored folder") << "site/cache" << true << "page.html=I";
        QTest::newRow("outside") << "." << false << "";
        // The .git folder itself counts as outside a repository.
        QTest::newRow("inside .git") << "site/.git" << false << "";
    }
    void folderStates()
    {
        QFETCH(QString, folder);
        QFETCH(bool, inRepository);
        QFETCH(QString, expected);
        const FolderStatus status = folderStatus(m_dir.filePath(folder));
        QCOMPARE(status.inRepository, inRepository);
        QStringList got;
        for (auto it = status.states.cbegin(); it != status.states.cend(); ++it)
            got << it.key() + QLatin1Char('=') + explorer::fileStateMark(it.value());
        got.sort();
        QCOMPARE(got.join(QLatin1Char(' ')), expected);
    }
};

TAVREL_TEST_MAIN(TestGitReading)
#include "tst_gitreading.moc"
