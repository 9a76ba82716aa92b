// Files the program replaces in one step stay whole when the disk fills up:
// the write fails, says so, and the previous content is still there.

#include "filesizelimit.h"
#include "testenv.h"

#include "core/savefile.h"
#include "core/settingsstore.h"
#include "objects/objectlists.h"
#include "platform/inifile.h"
#include "platform/recentdocuments.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace tavrel;

// Checks that every one-step writer fails under a zero file-size limit, says so, keeps the old
// bytes and leaves no extra file in the folder.
class TestSaveFile : public QObject
{
    Q_OBJECT

private slots:
    void fullDiskKeepsTheOldFile()
    {
        QTemporaryDir dir;
        // Each writer gives its name for failure messages, points at the file it replaces, and
        // wraps one write whose bool result the test checks.
        struct Writer
        {
            const char *name = "";
            QString path;                 // the file being replaced
            std::function<bool()> write;  // true when it says it succeeded
        };
        const QString plain = dir.filePath("plain.txt");
        const QString ini = dir.filePath("liste.ini");
        const QString words = dir.filePath("mots.txt");
        // replaceFileWith signals success with an empty string. The settings-store writer counts
        // its calls in the mutable n, so the second write carries a different value from the first
        // and really has to change the file.
        const QList<Writer> writers{
            {"one-step replacement", plain, [&] { return replaceFileWith(plain, "nouveau").isEmpty(); }},
            {"INI file", ini,
             [&] {
                 IniFile file(ini);
                 file.setValue("Section", "cle", "nouvelle valeur");
                 return file.save();
             }},
            {"user word list", words, [&] { return objects::writeUserList(words, {"alpha", "beta"}); }},
            {"settings store", SettingsStore::path(),
             [n = 0]() mutable { return SettingsStore::writeString(SettingsStore::kKey, "essai", QString::number(++n)); }},
            {"recent documents", recentlyUsedFile(), [&] { return addToRecentlyUsed(plain, "text/plain"); }},
        };
        for (const Writer &w : writers) {
            // A first write on a roomy disk gives each writer its own format.
            QVERIFY2(w.write(), w.name);
            const QByteArray before = test::readFile(w.path);
            QVERIFY2(!before.isEmpty(), w.name);
            const QDir folder = QFileInfo(w.path).dir();
            const QStringList filesBefore = folder.entryList(QDir::Files | QDir::Hidden);
            bool said;
            {
                // The limit holds only inside this scope, so the read-back and the listing below
                // run without it; a limit of zero lets no byte be written.
                test::FileSizeLimit full(0);
                said = w.write();
            }
            QVERIFY2(!said, w.name);
            QVERIFY2(test::readFile(w.path) == before, w.name);
            // No temporary copy left behind either.
            QVERIFY2(folder.entryList(QDir::Files | QDir::Hidden) == filesBefore, w.name);
        }
    }

    void reasonIsGiven()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.txt");
        // The first write runs without a limit and must return an empty string; under the limit it
        // must return a non-empty reason.
        QVERIFY(replaceFileWith(path, "ancien").isEmpty());
        QString why;
        {
            test::FileSizeLimit full(0);
            why = replaceFileWith(path, "nouveau");
        }
        QVERIFY(!why.isEmpty());
        QCOMPARE(test::readFile(path), QByteArray("ancien"));
        // Only a.txt remains, so the failed write left no temporary file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});
    }
};

TAVREL_TEST_MAIN(TestSaveFile)
#include "tst_savefile.moc"
