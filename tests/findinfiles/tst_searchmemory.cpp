// What the find-in-files window keeps between runs, without the window.

#include "testenv.h"

#include "core/settingsstore.h"
#include "findinfiles/searchmemory.h"

#include <QFile>

using namespace tavrel;
using namespace tavrel::findinfiles;

class TestSearchMemory : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row; removing the settings file makes each
    // start from the built-in values.
    void init() { QFile::remove(SettingsStore::path()); }

    void fieldsBuiltIn()
    {
        // With no settings file the filter is "*", subfolders are on and the three match options
        // are off.
        const RememberedFields f = readRememberedFields();
        QCOMPARE(f.filter, QString("*"));
        QVERIFY(!f.matchCase);
        QVERIFY(!f.wholeWord);
        QVERIFY(!f.regularExpression);
        QVERIFY(f.subfolders);
    }

    void fieldsWritten()
    {
        // The fields are, in order, filter, match case, whole word, regular expression and
        // subfolders; each flag is stored as the string "1" or "0".
        writeRememberedFields({"*.php;*.html", true, true, true, false});
        QCOMPARE(SettingsStore::get("rechfichiers_filtre"), QString("*.php;*.html"));
        QCOMPARE(SettingsStore::get("rechfichiers_casse"), QString("1"));
        QCOMPARE(SettingsStore::get("rechfichiers_motentier"), QString("1"));
        QCOMPARE(SettingsStore::get("rechfichiers_expression"), QString("1"));
        QCOMPARE(SettingsStore::get("rechfichiers_sousdossiers"), QString("0"));
        const RememberedFields f = readRememberedFields();
        QCOMPARE(f.filter, QString("*.php;*.html"));
        QVERIFY(f.matchCase && f.wholeWord && f.regularExpression && !f.subfolders);
        // An emptied filter reads as every file.
        writeRememberedFields({"", false, false, false, true});
        QCOMPARE(readRememberedFields().filter, QString("*"));
    }

    void folderFirst_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("expected");
        // Each row gives the remembered list, the folder just used and the list withFolderFirst
        // must return.
        QTest::newRow("empty list") << QStringList{} << "/a" << QStringList{"/a"};
        QTest::newRow("new first") << QStringList{"/a", "/b"} << "/c" << QStringList{"/c", "/a", "/b"};
        QTest::newRow("repeat moves first") << QStringList{"/a", "/b", "/c"} << "/c" << QStringList{"/c", "/a", "/b"};
        QTest::newRow("already first") << QStringList{"/a", "/b"} << "/a" << QStringList{"/a", "/b"};
        // An empty folder is not added, and blanks and repeats already in the list are dropped as
        // well.
        QTest::newRow("gaps and repeats dropped")
            << QStringList{"", "/a", "/a", "", "/b"} << "" << QStringList{"/a", "/b"};
        // An eleventh folder pushes the oldest, "/10", off the end.
        QTest::newRow("ten kept")
            << QStringList{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10"} << "/11"
            << QStringList{"/11", "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9"};
        // A repeat of the last entry is moved to the front, not doubled, so nothing falls off.
        QTest::newRow("ten, repeat of the last")
            << QStringList{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10"} << "/10"
            << QStringList{"/10", "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9"};
        // Folders differing only in case are kept apart: the comparison is case-sensitive.
        QTest::newRow("case differs") << QStringList{"/Site"} << "/site" << QStringList{"/site", "/Site"};
    }
    void folderFirst()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, folder);
        QFETCH(QStringList, expected);
        QCOMPARE(withFolderFirst(folders, folder), expected);
    }

    // Any character a Linux path may hold comes back as it was.
    void foldersStored()
    {
        // init removed the settings file, so no folder is remembered yet.
        QCOMPARE(rememberedFolders(), QStringList{});
        const QStringList odd{"/srv/a|b", "/srv/c;d", "/srv/e=f", "/home/moi/été 2024", "/srv/#g", "/srv/h\\i",
                              "/srv/ligne\nsuivante", "/srv/\"cité\"", "/srv/[k]"};
        // Each call puts its folder first, so walking the list backwards leaves it in its own
        // order.
        for (auto it = odd.crbegin(); it != odd.crend(); ++it)
            rememberFolder(*it);
        QCOMPARE(rememberedFolders(), odd);
        // Keys are numbered from 1: rechfichiers_dossier1 holds the most recent folder.
        QCOMPARE(SettingsStore::get("rechfichiers_dossier1"), QString("/srv/a|b"));
        QCOMPARE(SettingsStore::get("rechfichiers_dossier2"), QString("/srv/c;d"));

        // Capped at ten, most recent first, no repeats.
        for (int i = 1; i <= 12; ++i)
            rememberFolder(QString("/d%1").arg(i));
        // After /d1 to /d12 the list holds /d12 down to /d3; using /d5 again moves it to the front
        // without dropping anything.
        rememberFolder("/d5");
        QCOMPARE(rememberedFolders(),
                 (QStringList{"/d5", "/d12", "/d11", "/d10", "/d9", "/d8", "/d7", "/d6", "/d4", "/d3"}));
        // The tenth key holds the oldest kept folder.
        QCOMPARE(SettingsStore::get("rechfichiers_dossier10"), QString("/d3"));

        // A shorter list clears the keys beyond it.
        writeRememberedFolders({"/seul"});
        QCOMPARE(rememberedFolders(), QStringList{"/seul"});
        // A key the shorter list no longer fills reads back as an empty string.
        QCOMPARE(SettingsStore::get("rechfichiers_dossier2"), QString());
    }
};

TAVREL_TEST_MAIN(TestSearchMemory)
#include "tst_searchmemory.moc"
