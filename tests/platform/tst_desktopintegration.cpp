/*
 * Checks the desktop integration: how a program path is written into an entry's Exec key, what the
 * entry and MIME package contain, and how integrateDesktop installs the per-user entry, package
 * and icon under the user's data folder. integrateDesktop returns the paths it wrote and runs the
 * database tools through a DetachedLauncher. Recorder stands in for that launcher to capture the
 * calls instead of running them. init clears the per-user data folder before each test. Tests that
 * need external tools skip when those tools are absent.
 */
#include "platform/desktopintegration.h"

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

using namespace tavrel;

namespace {

// Stands in for the launcher: each call is stored as the program followed by its arguments and
// reported as a success, so tests can see which tools integrateDesktop would run without running
// them.
struct Recorder
{
    QList<QStringList> calls;
    DetachedLauncher launcher()
    {
        // The lambda keeps this, so the Recorder must outlive every use of the returned launcher.
        return [this](const QString &program, const QStringList &args) {
            calls << (QStringList{program} + args);
            return true;
        };
    }
    QStringList programs() const
    {
        QStringList out;
        for (const QStringList &c : calls)
            out << c.first();
        return out;
    }
};

// Reads every token; hasError() then reports any syntax error met on the way.
bool isWellFormedXml(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

// The per-user base folder; desktopPaths() places the entry, MIME package and icon under it, as
// writesOnlyWhatChanged checks.
QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace

class TstDesktopIntegration : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Removes the entry, package, icon and mime cache left by a previous test, so
        // integrateDesktop starts from nothing.
        QDir(dataHome()).removeRecursively();
        // No system-wide entry unless a test puts one (a machine may have Tavrel installed).
        qputenv("XDG_DATA_DIRS", (test::sandboxRoot() + "/system-share").toUtf8());
    }

    void execArgumentQuoting_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("written");
        // Desktop Entry rules: quoted only when a reserved character is there.
        QTest::newRow("simple") << "/usr/bin/tavrel" << "/usr/bin/tavrel";
        QTest::newRow("espace") << "/opt/mes outils/tavrel" << "\"/opt/mes outils/tavrel\"";
        // The expected strings carry two levels of escaping: inside quotes $ becomes \$, then the
        // entry's own string escaping doubles that backslash to give \\$; a single backslash
        // likewise ends as four.
        QTest::newRow("dollar") << "/opt/x$y/t" << "\"/opt/x\\\\$y/t\"";
        QTest::newRow("guillemet") << "/opt/\"q\"/t" << "\"/opt/\\\\\"q\\\\\"/t\"";
        QTest::newRow("barre inverse") << "/opt/a\\b" << "\"/opt/a\\\\\\\\b\"";
        QTest::newRow("accent grave") << "/opt/`x`" << "\"/opt/\\\\`x\\\\`\"";
        // A percent sign is doubled to %% whether or not the path is quoted, since % starts a
        // field code such as %F; on its own it does not force quotes.
        QTest::newRow("pour cent") << "/opt/100%/t" << "/opt/100%%/t";
        QTest::newRow("pour cent et espace") << "/opt/100 %/t" << "\"/opt/100 %%/t\"";
        // A newline is written as the two characters backslash and n, inside quotes.
        QTest::newRow("saut de ligne") << "/opt/a\nb" << "\"/opt/a\\nb\"";
        QTest::newRow("accents") << "/home/éric/tavrel" << "/home/éric/tavrel";
        QTest::newRow("tilde") << "/opt/v~1/tavrel" << "\"/opt/v~1/tavrel\"";
        QTest::newRow("parenthèse") << "/opt/t(2)/tavrel" << "\"/opt/t(2)/tavrel\"";
        QTest::newRow("point-virgule") << "/opt/a;b/tavrel" << "\"/opt/a;b/tavrel\"";
    }
    void execArgumentQuoting()
    {
        QFETCH(QString, path);
        QFETCH(QString, written);
        QCOMPARE(desktopExecArgument(path), written);
    }

    void desktopEntryFields()
    {
        // A path with a space checks that Exec carries the quoted form followed by %F.
        const QString entry = QString::fromUtf8(desktopEntryContent("/opt/mes outils/tavrel"));
        const QStringList lines = entry.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), QString("[Desktop Entry]"));
        QVERIFY(lines.contains("Type=Application"));
        QVERIFY(lines.contains("Name=Tavrel"));
        QVERIFY(lines.contains("Exec=\"/opt/mes outils/tavrel\" %F")); // every file given opens
        QVERIFY(lines.contains("Icon=tavrel"));
        QVERIFY(lines.contains("Terminal=false"));
        QVERIFY(lines.contains("Categories=Development;TextEditor;WebDevelopment;"));
        const QString mime = lines.filter(QRegularExpression("^MimeType=")).value(0);
        QVERIFY(mime.endsWith(';'));
        // mid(9) drops the 9 characters of "MimeType="; the empty piece after the trailing ';' is
        // skipped.
        const QStringList types = mime.mid(9).split(';', Qt::SkipEmptyParts);
        for (const char *t : {"application/x-php", "text/css", "application/javascript", "text/xml",
                              "application/x-tavrel-project"})
            QVERIFY2(types.contains(t), t);
        // Claiming them would make the program the desktop's default for pages.
        for (const char *t : {"text/html", "application/xhtml+xml"})
            QVERIFY2(!types.contains(t), t);
        // Same types in the same order as handledMimeTypes(), so the entry and that list cannot
        // drift apart.
        QCOMPARE(types, handledMimeTypes());
        // Each key once.
        QStringList keys;
        for (const QString &l : lines.mid(1))
            keys << l.section('=', 0, 0);
        // lines.mid(1) skips the group header; the set is smaller than the list only when a key
        // repeats.
        QCOMPARE(keys.size(), QSet<QString>(keys.begin(), keys.end()).size());
    }

    // What the desktop does with the per-user entry (xdg-utils): it is never
    // the default for pages, and xdg-open can start the program it names.
    void desktopUsesTheEntry()
    {
        const QString xdgOpen = QStandardPaths::findExecutable("xdg-open");
        if (xdgOpen.isEmpty() || QStandardPaths::findExecutable("update-desktop-database").isEmpty()
            || QStandardPaths::findExecutable("file").isEmpty())
            QSKIP("xdg-utils, desktop-file-utils and file are needed");
        // With no desktop session variables set, xdg-utils take no desktop-specific path.
        for (const char *var : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            qunsetenv(var);
        qputenv("DISPLAY", ":0"); // xdg-open consults the desktop entries only with a display
        qputenv("BROWSER", "false"); // its last resort: never a real browser here
        const QString root = test::sandboxRoot() + "/xdg";
        QDir(root).removeRecursively();
        const QString out = root + "/args.txt";
        const QString program = root + "/bin/tavrel";
        // The fake program writes each argument it receives on its own line into args.txt, which
        // shows what xdg-open passed to it.
        QVERIFY(test::writeFile(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + out.toUtf8() + "\"\n"));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Runs each tool to completion, so the MIME and desktop databases exist before the queries
        // below; a non-zero exit counts as failure.
        const DetachedLauncher runNow = [](const QString &tool, const QStringList &args) {
            return QProcess::execute(tool, args) == 0;
        };
        QVERIFY(integrateDesktop(program, runNow).contains(desktopPaths().desktopEntry));

        const auto run = [](const QString &tool, const QStringList &args) {
            QProcess p;
            p.start(tool, args);
            p.waitForFinished(30000);
            return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
        };
        // text/plain must resolve to this entry, while text/html must have no default at all.
        QVERIFY(run("xdg-mime", {"query", "default", "text/plain"}).second == "tavrel.desktop");
        QCOMPARE(run("xdg-mime", {"query", "default", "text/html"}).second, QString());

        const QString note = root + "/note.txt";
        QVERIFY(test::writeFile(note, "bonjour\n"));
        QCOMPARE(run(xdgOpen, {note}).first, 0);
        QCOMPARE(QString::fromUtf8(test::readFile(out)).trimmed(), note);
    }

    void mimePackageDeclaresProjects()
    {
        const QByteArray xml = mimePackageContent();
        QVERIFY(isWellFormedXml(xml));
        QVERIFY(xml.contains("<mime-type type=\"application/x-tavrel-project\">"));
        QVERIFY(xml.contains("<glob pattern=\"*.ptv\"/>"));
    }

    void iconIsTheBuiltInSvg()
    {
        QFile resource(":/data/icons/tavrel.svg");
        QVERIFY(resource.open(QIODevice::ReadOnly));
        const QByteArray svg = resource.readAll();
        QVERIFY(isWellFormedXml(svg));
        QVERIFY(svg.contains("<svg"));
    }

    void writesOnlyWhatChanged()
    {
        Recorder first;
        // First run: nothing exists yet, so all three files are written and both database tools
        // run on their folders.
        const QStringList written = integrateDesktop("/usr/bin/tavrel", first.launcher());
        const DesktopPaths paths = desktopPaths();
        QCOMPARE(paths.desktopEntry, dataHome() + "/applications/tavrel.desktop");
        QCOMPARE(paths.mimePackage, dataHome() + "/mime/packages/tavrel.xml");
        QCOMPARE(paths.icon, dataHome() + "/icons/hicolor/scalable/apps/tavrel.svg");
        QCOMPARE(QSet<QString>(written.begin(), written.end()),
                 (QSet<QString>{paths.desktopEntry, paths.mimePackage, paths.icon}));
        QCOMPARE(test::readFile(paths.desktopEntry), desktopEntryContent("/usr/bin/tavrel"));
        QCOMPARE(test::readFile(paths.mimePackage), mimePackageContent());
        QFile icon(":/data/icons/tavrel.svg");
        QVERIFY(icon.open(QIODevice::ReadOnly));
        QCOMPARE(test::readFile(paths.icon), icon.readAll());
        QVERIFY(first.calls.contains(QStringList{"update-mime-database", dataHome() + "/mime"}));
        QVERIFY(first.calls.contains(QStringList{"update-desktop-database", dataHome() + "/applications"}));

        // Same program, database built: nothing written, nothing run.
        QVERIFY(test::writeFile(dataHome() + "/mime/mime.cache", "cache"));
        Recorder second;
        QVERIFY(integrateDesktop("/usr/bin/tavrel", second.launcher()).isEmpty());
        QVERIFY(second.calls.isEmpty());

        // The program moved: only the entry changes.
        Recorder third;
        QCOMPARE(integrateDesktop("/opt/tavrel/tavrel", third.launcher()), QStringList{paths.desktopEntry});
        // Only the desktop database is rebuilt, since the MIME package is unchanged.
        QCOMPARE(third.programs(), QStringList{"update-desktop-database"});

        // A database never built (the tool came later) is built.
        QFile::remove(dataHome() + "/mime/mime.cache");
        Recorder fourth;
        // The files match what the third run wrote, yet the missing cache alone makes
        // update-mime-database run.
        QVERIFY(integrateDesktop("/opt/tavrel/tavrel", fourth.launcher()).isEmpty());
        QCOMPARE(fourth.programs(), QStringList{"update-mime-database"});
    }

    // A user's own edit of the per-user entry is never overwritten.
    void userEditsAreKept()
    {
        const auto noop = [](const QString &, const QStringList &) { return true; };
        integrateDesktop("/usr/bin/tavrel", noop);
        const DesktopPaths paths = desktopPaths();
        // Appending a key means the file is no longer exactly a generated entry.
        const QByteArray edited = test::readFile(paths.desktopEntry) + "Name[de]=Mein Tavrel\n";
        QVERIFY(test::writeFile(paths.desktopEntry, edited));
        QVERIFY(!integrateDesktop("/opt/tavrel/tavrel", noop).contains(paths.desktopEntry));
        QCOMPARE(test::readFile(paths.desktopEntry), edited);
        // An entry of this program's own form (an older run wrote it) is updated.
        QVERIFY(test::writeFile(paths.desktopEntry, desktopEntryContent("/old/place/tavrel")));
        QVERIFY(integrateDesktop("/opt/tavrel/tavrel", noop).contains(paths.desktopEntry));
        QCOMPARE(test::readFile(paths.desktopEntry), desktopEntryContent("/opt/tavrel/tavrel"));
    }

    // An installed entry that starts this program makes the per-user copies
    // unnecessary; one that names another program does not.
    void installedEntryTakesPrecedence_data()
    {
        QTest::addColumn<bool>("namesThisProgram");
        QTest::newRow("this program") << true;
        QTest::newRow("another program") << false;
    }
    void installedEntryTakesPrecedence()
    {
        QFETCH(bool, namesThisProgram);
        const QString root = test::sandboxRoot() + "/system";
        QDir(root).removeRecursively();
        const QString program = root + "/bin/tavrel";
        const QString other = root + "/other/tavrel";
        // Both paths exist as executables, so the two rows differ only in which one the installed
        // entry's Exec names.
        for (const QString &p : {program, other}) {
            QVERIFY(test::writeFile(p, "#!/bin/sh\n"));
            QFile(p).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QByteArray entry = desktopEntryContent(namesThisProgram ? program : other);
        QVERIFY(test::writeFile(root + "/share/applications/tavrel.desktop", entry));
        const QByteArray dirs = qgetenv("XDG_DATA_DIRS");
        // The system search path is narrowed to this sandbox share folder and restored before the
        // checks, so a failing comparison leaves the environment as init set it.
        qputenv("XDG_DATA_DIRS", (root + "/share").toUtf8());
        const QStringList written = integrateDesktop(program, [](const QString &, const QStringList &) { return true; });
        qputenv("XDG_DATA_DIRS", dirs);
        // When the installed entry starts this program, no per-user entry is written or left on
        // disk; otherwise one is.
        QCOMPARE(written.contains(desktopPaths().desktopEntry), !namesThisProgram);
        QCOMPARE(QFileInfo::exists(desktopPaths().desktopEntry), !namesThisProgram);
    }

    // What `cmake --install` puts in place names `tavrel` on the PATH.
    void installedEntryNamesTheProgramOnThePath()
    {
        const QStringList lines = QString::fromUtf8(installedDesktopEntryContent()).split('\n');
        QVERIFY(lines.contains("Exec=tavrel %F"));
        QVERIFY(lines.contains("Name=Tavrel"));
    }

    void missingToolsAreNoFailure()
    {
        const QByteArray path = qgetenv("PATH");
        // With no tool reachable on PATH, the three files must still be written; PATH is restored
        // before the comparison.
        qputenv("PATH", QByteArray("/nonexistent"));
        const QStringList written = integrateDesktop("/usr/bin/tavrel");
        qputenv("PATH", path);
        QCOMPARE(written.size(), 3);
    }

    // The real database tool accepts the package and maps *.ptv to the type.
    void realMimeDatabaseKnowsProjects()
    {
        const QString tool = QStandardPaths::findExecutable("update-mime-database");
        if (tool.isEmpty())
            QSKIP("update-mime-database absent");
        // The launcher does nothing, so the test runs the real tool itself on the per-user mime
        // folder.
        integrateDesktop("/usr/bin/tavrel", [](const QString &, const QStringList &) { return true; });
        QProcess p;
        p.start(tool, {dataHome() + "/mime"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        // globs2 lists the type and pattern joined by ':', so this line shows the package was
        // accepted.
        QVERIFY(test::readFile(dataHome() + "/mime/globs2").contains("application/x-tavrel-project:*.ptv"));
        // The lookup uses the file name alone, so it succeeds only if Qt reads the per-user
        // database just built.
        QCOMPARE(QMimeDatabase().mimeTypeForFile("projet.ptv", QMimeDatabase::MatchExtension).name(),
                 QString("application/x-tavrel-project"));
    }
};

TAVREL_TEST_MAIN(TstDesktopIntegration)
#include "tst_desktopintegration.moc"
