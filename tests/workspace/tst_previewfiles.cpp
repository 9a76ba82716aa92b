/*
 * Tests PreviewFiles, which picks where a preview copy of the edited document is written and at
 * which address it is opened, then writes, tracks and deletes those copies. Each test builds a
 * PreviewSettings, calls choose with a document path and an UntitledRule, and checks the returned
 * PreviewTarget. Later tests pass that target's file to write, then to deleteLast or deleteAll,
 * and check that only files this object wrote go away. Server settings are read through
 * SettingsStore, so settingsFromStore writes the stored keys before reading them.
 */
#include "testenv.h"

#include "core/settingsstore.h"
#include "workspace/previewfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrel;

class TestPreviewFiles : public QObject
{
    Q_OBJECT

private:
    // Builds settings with server mode on; fields not set here keep their defaults, so each server
    // test varies only these four values.
    static PreviewSettings server(const QString &folder, const QString &address, const QString &type)
    {
        PreviewSettings s;
        s.serverMode = true;
        s.serverFolder = folder;
        s.serverAddress = address;
        s.serverType = type;
        return s;
    }

private slots:
    void settingsFromStore_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("serverMode");
        // Only the string 1 turns server mode on; an empty flag or any other text, such as oui,
        // leaves it off.
        QTest::newRow("on") << "1" << true;
        QTest::newRow("off") << "0" << false;
        QTest::newRow("absent") << "" << false;
        QTest::newRow("other") << "oui" << false;
    }
    void settingsFromStore()
    {
        QFETCH(QString, flag);
        QFETCH(bool, serverMode);
        // The three server values are stored for every row, so the checks below show they are read
        // whether or not the flag is on.
        SettingsStore::set("UtilServeur", flag);
        SettingsStore::set("c_serveur", "/srv/www");
        SettingsStore::set("a_serveur", "http://127.0.0.1");
        SettingsStore::set("t_serveur", "Php");
        const PreviewSettings s = PreviewSettings::fromStore();
        QCOMPARE(s.serverMode, serverMode);
        QCOMPARE(s.serverFolder, QString("/srv/www"));
        QCOMPARE(s.serverAddress, QString("http://127.0.0.1"));
        QCOMPARE(s.serverType, QString("Php"));
    }

    void serverTarget_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expectedAddress");
        // The file name is tmp. followed by the type in lower case: Perl gives tmp.perl and Php5
        // gives tmp.php5. The document's own name and extension play no part.
        QTest::newRow("perl") << "http://127.0.0.1" << "Perl" << "/site/index.php" << "tmp.perl"
                              << "http://127.0.0.1/tmp.perl";
        // With server mode on, even an untitled document goes to the server folder.
        QTest::newRow("untitled too") << "http://127.0.0.1" << "Php" << "Sans Titre.htm" << "tmp.php"
                                      << "http://127.0.0.1/tmp.php";
        // The address and the file name are joined by a single slash, whether or not the address
        // already ends with one.
        QTest::newRow("trailing slash") << "http://127.0.0.1/" << "Asp" << "/a/b.asp" << "tmp.asp"
                                        << "http://127.0.0.1/tmp.asp";
        QTest::newRow("sub folder") << "http://127.0.0.1/repertoire" << "Cfml" << "/a/b.cfm"
                                    << "tmp.cfml" << "http://127.0.0.1/repertoire/tmp.cfml";
        QTest::newRow("port, no scheme") << "localhost:8080/x/" << "Jsp" << "/a/b.jsp" << "tmp.jsp"
                                         << "http://localhost:8080/x/tmp.jsp";
        QTest::newRow("free text type") << "http://127.0.0.1" << "Php5" << "/a/b" << "tmp.php5"
                                        << "http://127.0.0.1/tmp.php5";
    }
    void serverTarget()
    {
        QFETCH(QString, address);
        QFETCH(QString, type);
        QFETCH(QString, document);
        QFETCH(QString, fileName);
        QFETCH(QString, expectedAddress);
        QTemporaryDir dir;
        PreviewFiles files;
        // The empty temporary folder holds no tmp file, so the unnumbered name is expected.
        const PreviewTarget t = files.choose(server(dir.path(), address, type), document, UntitledRule::ByName);
        QVERIFY2(t.ok(), qPrintable(t.error));
        QVERIFY(t.server);
        QCOMPARE(t.file, dir.path() + "/" + fileName);
        QCOMPARE(t.address, QUrl(expectedAddress));
    }

    void serverSettingsRefused_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("message");
        // The type becomes part of a file name, so an empty type, or one with a space, dot, slash
        // or accented letter, is refused with the same message.
        const QString typeMessage = "il ne doit contenir que des lettres et des chiffres";
        QTest::newRow("empty type") << "/srv" << "http://127.0.0.1" << "" << typeMessage;
        QTest::newRow("space") << "/srv" << "http://127.0.0.1" << "Ph p" << typeMessage;
        QTest::newRow("parent folder") << "/srv" << "http://127.0.0.1" << "../php" << typeMessage;
        QTest::newRow("slash") << "/srv" << "http://127.0.0.1" << "php/x" << typeMessage;
        QTest::newRow("dot") << "/srv" << "http://127.0.0.1" << "php." << typeMessage;
        QTest::newRow("accent") << "/srv" << "http://127.0.0.1" << "phé" << typeMessage;
        QTest::newRow("no folder") << "" << "http://127.0.0.1" << "Php"
                                   << "Le chemin d'enregistrement des fichiers du serveur local n'est pas indiqué.";
        // An address made only of a space counts as missing.
        QTest::newRow("no address") << "/srv" << " " << "Php"
                                    << "L'adresse d'exécution des scripts du serveur local n'est pas indiquée.";
    }
    void serverSettingsRefused()
    {
        QFETCH(QString, folder);
        QFETCH(QString, address);
        QFETCH(QString, type);
        QFETCH(QString, message);
        PreviewFiles files;
        const PreviewTarget t = files.choose(server(folder, address, type), "/a/b.php", UntitledRule::ByName);
        // A refused target carries only the error, with no file and no address.
        QVERIFY(!t.ok());
        QVERIFY2(t.error.contains(message), qPrintable(t.error));
        QVERIFY(t.file.isEmpty());
        QVERIFY(t.address.isEmpty());
    }

    void untitledGoesToPrivateFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Sans Titre") << "Sans Titre";
        // Under ByName, the bare Sans Titre, Sans Titre with any listed extension and an empty
        // name all count as untitled.
        for (const char *ext : {"htm", "asp", "php", "java", "pl", "wml", "xml", "sql", "txt", "js", "jsp",
                                "cfml", "css", "vbs", "xhtml"}) {
            const QString name = QString("Sans Titre.") + ext;
            QTest::newRow(qPrintable(name)) << name;
        }
        QTest::newRow("no name") << "";
    }
    void untitledGoesToPrivateFolder()
    {
        QFETCH(QString, name);
        PreviewFiles files;
        // Default settings mean no server, so an untitled document goes to the private folder
        // under XDG_RUNTIME_DIR as tmp.htm, whatever its extension.
        const PreviewTarget t = files.choose(PreviewSettings{}, name, UntitledRule::ByName);
        QVERIFY2(t.ok(), qPrintable(t.error));
        QVERIFY(!t.server);
        QCOMPARE(t.file, QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR")) + "/Tavrel/tmp.htm");
        // The address is the local file URL of that same file.
        QCOMPARE(t.address, QUrl::fromLocalFile(t.file));
    }

    void privateFolderIsPrivate()
    {
        const QString folder = PreviewFiles::privateFolder();
        QVERIFY(!folder.isEmpty());
        // rwx for the owner, nothing for the group and the others.
        QCOMPARE(int(QFileInfo(folder).permissions() & 0x7777), 0x7700);
    }

    void namedDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("php page") << "index.php";
        // ByName judges the whole path: a document inside a folder whose file is named Sans
        // Titre.htm is a named document and previews beside it.
        QTest::newRow("saved under an untitled name") << "Sans Titre.htm";
        QTest::newRow("accents and spaces") << "page été 2.htm";
    }
    void namedDocument()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        PreviewFiles files;
        // Without server mode, a named document previews in its own folder as tmp.htm, even a php
        // page or a name with accents and spaces.
        const PreviewTarget t = files.choose(PreviewSettings{}, dir.filePath(name), UntitledRule::ByName);
        QVERIFY2(t.ok(), qPrintable(t.error));
        QCOMPARE(t.file, dir.filePath("tmp.htm"));
        QCOMPARE(t.address, QUrl::fromLocalFile(dir.filePath("tmp.htm")));
    }

    void untitledByFileOnDisk_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("createFile");
        QTest::addColumn<bool>("inDocumentFolder");
        // NoFileOnDisk looks at the disk, not the name. A document whose file exists previews
        // beside it, even when named Sans Titre.htm, and one not yet written counts as untitled.
        QTest::newRow("saved") << "page.htm" << true << true;
        QTest::newRow("named but not on disk") << "page.htm" << false << false;
        QTest::newRow("untitled name on disk") << "Sans Titre.htm" << true << true;
    }
    void untitledByFileOnDisk()
    {
        QFETCH(QString, name);
        QFETCH(bool, createFile);
        QFETCH(bool, inDocumentFolder);
        QTemporaryDir dir;
        if (createFile)
            QVERIFY(test::writeFile(dir.filePath(name), "x"));
        PreviewFiles files;
        const PreviewTarget t = files.choose(PreviewSettings{}, dir.filePath(name), UntitledRule::NoFileOnDisk);
        QVERIFY2(t.ok(), qPrintable(t.error));
        // privateFolder() is joined to tmp.htm with no separator, so it ends with one.
        QCOMPARE(t.file, inDocumentFolder ? dir.filePath("tmp.htm") : PreviewFiles::privateFolder() + "tmp.htm");
    }

    void writesTheExactBytes()
    {
        QTemporaryDir dir;
        PreviewFiles files;
        // Embedded NUL, lone CR and CRLF bytes must come back unchanged from the written file.
        const QByteArray bytes("\xEF\xBB\xBF<p>\xC3\xA9t\xC3\xA9</p>\r\n\0nul\r\rfin\n", 31);
        const PreviewTarget t = files.choose(PreviewSettings{}, dir.filePath("a.htm"), UntitledRule::ByName);
        // write reports success with an empty string. The written file then becomes lastPreview
        // and counts as ours.
        QCOMPARE(files.write(t.file, bytes), QString());
        QCOMPARE(test::readFile(t.file), bytes);
        QCOMPARE(files.lastPreview(), t.file);
        QVERIFY(files.isOurs(t.file));
    }

    void usersFilesAreNeverTouched_data()
    {
        QTest::addColumn<QStringList>("usersFiles");
        QTest::addColumn<QString>("expected");
        // A user's tmp.htm pushes the preview to tmp-1.htm. When tmp-1.htm is taken too, it goes
        // to tmp-2.htm.
        QTest::newRow("tmp.htm") << QStringList{"tmp.htm"} << "tmp-1.htm";
        QTest::newRow("tmp.htm and tmp-1.htm") << QStringList{"tmp.htm", "tmp-1.htm"} << "tmp-2.htm";
    }
    void usersFilesAreNeverTouched()
    {
        QFETCH(QStringList, usersFiles);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        for (const QString &name : usersFiles)
            QVERIFY(test::writeFile(dir.filePath(name), "user's " + name.toUtf8()));
        PreviewFiles files;
        // The document may be the user's tmp.htm itself.
        const PreviewTarget t = files.choose(PreviewSettings{}, dir.filePath("tmp.htm"), UntitledRule::ByName);
        QCOMPARE(t.file, dir.filePath(expected));
        QCOMPARE(files.write(t.file, "preview"), QString());
        // deleteLast removes the preview just written.
        files.deleteLast();
        QVERIFY(!QFile::exists(t.file));
        // A second preview in the same folder is written and then removed by deleteAll, while the
        // user's files keep their content.
        QCOMPARE(files.write(files.choose(PreviewSettings{}, dir.filePath("a.htm"), UntitledRule::ByName).file,
                             "again"),
                 QString());
        files.deleteAll();
        QVERIFY(!QFile::exists(t.file));
        for (const QString &name : usersFiles)
            QCOMPARE(test::readFile(dir.filePath(name)), "user's " + name.toUtf8());
    }

    void usersTmpInServerFolderIsKept()
    {
        QTemporaryDir dir;
        // The user's own tmp.php sits in the server folder, so the preview takes tmp-1.php and its
        // address follows the numbered name.
        QVERIFY(test::writeFile(dir.filePath("tmp.php"), "<?php echo 'mine'; ?>"));
        PreviewFiles files;
        const PreviewTarget t = files.choose(server(dir.path(), "http://127.0.0.1", "Php"), "/a.php",
                                             UntitledRule::ByName);
        QCOMPARE(t.file, dir.filePath("tmp-1.php"));
        QCOMPARE(t.address, QUrl("http://127.0.0.1/tmp-1.php"));
        QCOMPARE(files.write(t.file, "x"), QString());
        files.deleteAll();
        QVERIFY(!QFile::exists(t.file));
        QCOMPARE(test::readFile(dir.filePath("tmp.php")), QByteArray("<?php echo 'mine'; ?>"));
    }

    void ownFileIsReused()
    {
        QTemporaryDir dir;
        PreviewFiles files;
        const QString doc = dir.filePath("index.htm");
        const PreviewTarget first = files.choose(PreviewSettings{}, doc, UntitledRule::ByName);
        QCOMPARE(files.write(first.file, "one"), QString());
        // A file this object wrote, and that nobody changed since, is chosen again rather than a
        // numbered name. A longer write replaces its content entirely.
        const PreviewTarget second = files.choose(PreviewSettings{}, doc, UntitledRule::ByName);
        QCOMPARE(second.file, first.file);
        QCOMPARE(files.write(second.file, "two, longer"), QString());
        QCOMPARE(test::readFile(second.file), QByteArray("two, longer"));
        QVERIFY(files.isOurs(second.file));
    }

    void fileChangedByTheUserIsNoLongerOurs()
    {
        QTemporaryDir dir;
        PreviewFiles files;
        const QString doc = dir.filePath("index.htm");
        const QString ours = files.choose(PreviewSettings{}, doc, UntitledRule::ByName).file;
        QCOMPARE(files.write(ours, "preview"), QString());
        // The user saves a page of their own under that name.
        QVERIFY(test::writeFile(ours, "the user's own page"));
        // Once someone else rewrites the file, it is no longer ours. The next choose moves to
        // tmp-1.htm, and neither deleteLast nor deleteAll removes the user's page.
        QVERIFY(!files.isOurs(ours));
        QCOMPARE(files.choose(PreviewSettings{}, doc, UntitledRule::ByName).file, dir.filePath("tmp-1.htm"));
        files.deleteLast();
        files.deleteAll();
        QCOMPARE(test::readFile(ours), QByteArray("the user's own page"));
    }

    void danglingLinkIsTaken()
    {
        QTemporaryDir dir;
        // The link points into a folder that does not exist, so tmp.htm exists only as a dangling
        // symbolic link, yet it still counts as taken.
        QVERIFY(QFile::link(dir.filePath("elsewhere/target.htm"), dir.filePath("tmp.htm")));
        PreviewFiles files;
        const PreviewTarget t = files.choose(PreviewSettings{}, dir.filePath("a.htm"), UntitledRule::ByName);
        QCOMPARE(t.file, dir.filePath("tmp-1.htm"));
        // Writing through the link is refused with an error and does not create the link's target.
        QVERIFY(files.write(dir.filePath("tmp.htm"), "x").startsWith("Impossible d'écrire"));
        QVERIFY(!QFileInfo::exists(dir.filePath("elsewhere/target.htm")));
    }

    void exitRemovesEveryFileOfTheRun()
    {
        QTemporaryDir dir;
        PreviewFiles files;
        // One preview goes to the private folder and one to the document folder. deleteAll removes
        // both and clears lastPreview, which held the most recent write.
        const QString privateFile = files.choose(PreviewSettings{}, "Sans Titre.htm", UntitledRule::ByName).file;
        QCOMPARE(files.write(privateFile, "untitled"), QString());
        const QString folderFile = files.choose(PreviewSettings{}, dir.filePath("a.htm"), UntitledRule::ByName).file;
        QCOMPARE(files.write(folderFile, "saved"), QString());
        QCOMPARE(files.lastPreview(), folderFile);
        files.deleteAll();
        QVERIFY(!QFile::exists(privateFile));
        QVERIFY(!QFile::exists(folderFile));
        QVERIFY(files.lastPreview().isEmpty());
    }

    void writeFailureIsReported()
    {
        QTemporaryDir dir;
        PreviewFiles files;
        const QString doc = dir.filePath("gone/index.htm");
        // choose succeeds although the document's folder does not exist; only write reports the
        // problem.
        const PreviewTarget t = files.choose(PreviewSettings{}, doc, UntitledRule::ByName);
        QVERIFY(t.ok());
        const QString error = files.write(t.file, "x");
        // The error names the preview file between guillemets, and a failed write does not become
        // lastPreview.
        QVERIFY2(error.startsWith("Impossible d'écrire le fichier d'aperçu « " + dir.filePath("gone/tmp.htm") + " »"),
                 qPrintable(error));
        QVERIFY(files.lastPreview().isEmpty());
    }
};

TAVREL_TEST_MAIN(TestPreviewFiles)
#include "tst_previewfiles.moc"
