/*
 * Tests SettingsStore, a file that holds string and 32-bit integer values under slash-separated
 * keys in a bracketed, quoted text format, read and written again on every call. init() deletes
 * the store's whole folder before each test and routes error reports into m_reports; cleanup()
 * fails if any report is left, so a test that expects reports checks them and then clears the
 * list. The same binary also runs as a child process, chosen in the constructor through
 * test::childMode(), to check writes made by another process and by two concurrent writers.
 * Damaged files are moved to names ending in ".corrompu-*", which asideFiles() lists.
 */
#include "core/settingsstore.h"
#include "core/statefile.h"

#include "childprocess.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <sys/stat.h>

using namespace tavrel;

namespace {

// Written in upper case so that the tests can show a key keeps the spelling of its first write,
// while reads with other case still find it.
const QString kClasses = QStringLiteral("SOFTWARE/CLASSES");

// Child: writes `count` values named <prefix><i> = "v<i>" under the settings key.
int writeMany(const QString &prefix, int count)
{
    // Stops at the first failed write and returns 1, so the parent sees any lost write through the
    // child's exit code.
    for (int i = 0; i < count; ++i)
        if (!SettingsStore::set(prefix + QString::number(i), QStringLiteral("v%1").arg(i)))
            return 1;
    return 0;
}

QStringList asideFiles()
{
    // Only regular files named <store file>.corrompu-<anything> in the store's folder are listed
    // (QDir::Files), so an empty list means nothing was set aside.
    const QFileInfo store(SettingsStore::path());
    return QDir(store.absolutePath()).entryList({store.fileName() + ".corrompu-*"}, QDir::Files);
}

} // namespace

class TstSettingsStore : public QObject
{
    Q_OBJECT

public:
    // With a child mode set, arguments 1 and 2 carry the name and value (or the prefix and count),
    // one action runs, and test::endChild ends the process with its code; an unknown mode gives 2.
    // With no mode the object is the ordinary test class.
    TstSettingsStore()
    {
        const QString mode = test::childMode();
        if (mode.isEmpty())
            return;
        const QStringList args = QCoreApplication::arguments();
        int code = 2;
        if (mode == "write")
            code = SettingsStore::set(args.value(1), args.value(2)) ? 0 : 1;
        else if (mode == "read") {
            // The value is printed with no line end, so the parent can compare standard output to
            // the value exactly.
            std::fputs(SettingsStore::get(args.value(1)).toUtf8().constData(), stdout);
            code = 0;
        } else if (mode == "writemany")
            code = writeMany(args.value(1), args.value(2).toInt());
        test::endChild(code);
    }

private:
    QStringList m_reports;

private slots:
    void init()
    {
        // Removing the folder, not only the file, also drops lock files and set-aside files, so
        // each test starts from an absent store.
        QDir(QFileInfo(SettingsStore::path()).absolutePath()).removeRecursively();
        m_reports.clear();
        // Reports are collected and not shown; cleanup() then requires the list to be empty.
        SettingsStore::setErrorReporter([this](const QString &m) { m_reports << m; });
    }

    // Tests that expect a report clear the list once they have checked it.
    void cleanup() { QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n'))); }

    void absentReadsEmpty()
    {
        QCOMPARE(SettingsStore::get("cc"), QString());
        QCOMPARE(SettingsStore::readInteger(SettingsStore::kKey, "FExplorateur"), std::nullopt);
        QVERIFY(!SettingsStore::valueExists(SettingsStore::kKey, "cc"));
        QVERIFY(SettingsStore::valueNames("Software/Nulle/Part").isEmpty());
        // Reading never creates the file; a transaction that changes nothing neither.
        QVERIFY(SettingsStore::transact([](SettingsEdit &e) { QCOMPARE(e.readString("Software/Tavrel", "x"), QString()); }));
        // Neither the plain reads nor the read-only transaction above created the file.
        QVERIFY(!QFileInfo::exists(SettingsStore::path()));
        QVERIFY(m_reports.isEmpty());
    }

    void stringAndIntegerStayDistinct()
    {
        QVERIFY(SettingsStore::set("largeur", "800"));
        // "800" was stored as a string, so reading it as an integer gives nothing; the reverse is
        // checked just after.
        QCOMPARE(SettingsStore::readInteger(SettingsStore::kKey, "largeur"), std::nullopt);
        QVERIFY(SettingsStore::writeInteger(SettingsStore::kKey, "FExplorateur", 250));
        QCOMPARE(SettingsStore::readInteger(SettingsStore::kKey, "FExplorateur"), std::optional<qint32>(250));
        QCOMPARE(SettingsStore::get("FExplorateur"), QString());
        QVERIFY(SettingsStore::valueExists(SettingsStore::kKey, "FExplorateur"));
        QVERIFY(SettingsStore::writeInteger(SettingsStore::kKey, "negatif", -5));
        QCOMPARE(SettingsStore::readInteger(SettingsStore::kKey, "negatif"), std::optional<qint32>(-5));
        // Rewriting a value as a string changes its type.
        QVERIFY(SettingsStore::set("FExplorateur", "12"));
        QCOMPARE(SettingsStore::readInteger(SettingsStore::kKey, "FExplorateur"), std::nullopt);
        QCOMPARE(SettingsStore::get("FExplorateur"), QString("12"));
        const QByteArray file = test::readFile(SettingsStore::path());
        // -5 is stored as 32-bit two's complement in hex: 2^32 - 5 = 4294967291 = 0xfffffffb.
        QVERIFY(file.contains("\"negatif\"=dword:fffffffb"));
        QVERIFY(file.contains("\"largeur\"=\"800\""));
    }

    void keyPathsKeepCaseLookupsIgnoreIt()
    {
        // Backslashes become slashes and the outer ones are dropped, so "\Software\Tavrel\" lands
        // in [Software/Tavrel].
        QVERIFY(SettingsStore::writeString("\\Software\\Tavrel\\", "cc", "1"));
        QVERIFY(SettingsStore::writeString(kClasses + "/.ptv", "Content Type", "text/ptv"));
        // Same key and same value name in other case: the value changes to "0", but the file keeps
        // the spellings of the first write, "Software/Tavrel" and "cc", as the checks below show.
        QVERIFY(SettingsStore::writeString("SOFTWARE/TAVREL", "CC", "0"));
        QVERIFY(SettingsStore::writeString("Software/Tavrel/Onglet", "1", "Html"));

        const QByteArray file = test::readFile(SettingsStore::path());
        QVERIFY(file.contains("[Software/Tavrel]\n\"cc\"=\"0\"\n"));
        QVERIFY(file.contains("[SOFTWARE/CLASSES/.ptv]\n\"Content Type\"=\"text/ptv\"\n"));
        QVERIFY(file.contains("[Software/Tavrel/Onglet]\n"));
        QVERIFY(!file.contains("TAVREL"));
        QCOMPARE(file.count("\"cc\"") + file.count("\"CC\""), 1);

        QCOMPARE(SettingsStore::readString("software\\tavrel", "Cc"), QString("0"));
        QCOMPARE(SettingsStore::readString("Software/Classes/.PTV", "content type"), QString("text/ptv"));
        // The doubled slash collapses, and the lookup ignores case, so this finds the Onglet
        // subkey.
        QCOMPARE(SettingsStore::readString("software//tavrel/onglet", "1"), QString("Html"));
        QCOMPARE(SettingsStore::valueNames("SOFTWARE\\Tavrel"), QStringList{"cc"});
    }

    void defaultValueIsWrittenAsAt()
    {
        // An empty value name is the key's default value, written as a bare @; a value literally
        // named "@" is written quoted, so the two stay distinct entries.
        QVERIFY(SettingsStore::writeString(kClasses + "/.ptv", "", "Tavrel"));
        QVERIFY(SettingsStore::writeString(kClasses + "/.ptv", "@", "arobase"));
        QVERIFY(test::readFile(SettingsStore::path()).contains("\n@=\"Tavrel\"\n\"@\"=\"arobase\"\n"));
        QCOMPARE(SettingsStore::readString(kClasses + "/.ptv", ""), QString("Tavrel"));
        QCOMPARE(SettingsStore::readString(kClasses + "/.ptv", "@"), QString("arobase"));
        // Deleting the default value leaves the value named "@" untouched.
        QVERIFY(SettingsStore::deleteValue(kClasses + "/.ptv", ""));
        QCOMPARE(SettingsStore::readString(kClasses + "/.ptv", ""), QString());
        QCOMPARE(SettingsStore::readString(kClasses + "/.ptv", "@"), QString("arobase"));
    }

    void deleteKeyTakesItsSubkeys()
    {
        QVERIFY(SettingsStore::writeString(kClasses + "/Tavrel/DefaultIcon", "", "icone"));
        QVERIFY(SettingsStore::writeString(kClasses + "/Tavrel/Shell/Open/command", "", "cmd"));
        QVERIFY(SettingsStore::writeString(kClasses + "/Tavrel", "x", "y"));
        QVERIFY(SettingsStore::writeString(kClasses + "/TavrelBis", "", "voisin"));
        QVERIFY(SettingsStore::writeString(kClasses + "/.ptv", "", "Tavrel"));

        // The path is matched regardless of case and backslashes; the key goes with every subkey
        // below it, but TavrelBis, which only shares the prefix without a slash, and the sibling
        // .ptv stay.
        QVERIFY(SettingsStore::deleteKey("software\\classes\\tavrel"));
        QCOMPARE(SettingsStore::readString(kClasses + "/Tavrel", "x"), QString());
        QCOMPARE(SettingsStore::readString(kClasses + "/Tavrel/DefaultIcon", ""), QString());
        QCOMPARE(SettingsStore::readString(kClasses + "/Tavrel/Shell/Open/command", ""), QString());
        QCOMPARE(SettingsStore::readString(kClasses + "/TavrelBis", ""), QString("voisin"));
        QCOMPARE(SettingsStore::readString(kClasses + "/.ptv", ""), QString("Tavrel"));
        QVERIFY(!test::readFile(SettingsStore::path()).contains("DefaultIcon"));
        // Deleting an absent key still succeeds.
        QVERIFY(SettingsStore::deleteKey(kClasses + "/absent")); // nothing to do is no failure
    }

    // Each row carries characters that mean something in the file's syntax or its encoding:
    // quotes, backslashes, every kind of line break, tab and NUL, characters beyond the basic
    // plane, brackets, @ and ';', outer spaces and an empty value.
    void valuesRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("guillemets") << "titre \"cité\"" << "il a dit \"oui\"";
        QTest::newRow("barres obliques") << "c:\\tmp" << "c:\\tmp.htm \\\\serveur\\ \\n \\";
        QTest::newRow("sauts de ligne") << "lignes" << "un\ndeux\r\ntrois\rquatre\n";
        QTest::newRow("tabulation et nul") << "tab" << QString("a\tb") + QChar(0) + "c";
        QTest::newRow("accents") << "Caractère" << "Première exécution : éàçœ€ ÿ 日本 😀";
        QTest::newRow("syntaxe du fichier") << "[Software/Tavrel]" << "@=\"x\"\n[faux]\n; pas un commentaire";
        QTest::newRow("espaces") << "  nom  " << "  valeur  ";
        QTest::newRow("vide") << "vide" << "";
    }
    void valuesRoundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        // The neighbours written before and after show that an escaped value neither swallows nor
        // splits the entries around it; valueNames keeps writing order.
        QVERIFY(SettingsStore::set("avant", "a"));
        QVERIFY(SettingsStore::set(name, value));
        QVERIFY(SettingsStore::set("apres", "b"));
        QCOMPARE(SettingsStore::get(name), value);
        QVERIFY(SettingsStore::valueExists(SettingsStore::kKey, name));
        QCOMPARE(SettingsStore::valueNames(SettingsStore::kKey), (QStringList{"avant", name, "apres"}));
        QCOMPARE(SettingsStore::get("apres"), QString("b"));
        // An empty set-aside list also shows that the file written with these values was read back
        // as sound.
        QVERIFY(asideFiles().isEmpty());
    }

    void invalidKeyIsRefused()
    {
        QVERIFY(SettingsStore::set("ok", "1"));
        // A newline in a key path makes the write fail; the earlier value stays and, as cleanup()
        // checks, no report is made.
        QVERIFY(!SettingsStore::writeString("Software/Tav\nrel", "x", "y"));
        QCOMPARE(SettingsStore::readString("Software/Tav\nrel", "x"), QString());
        QCOMPARE(SettingsStore::get("ok"), QString("1"));
        QVERIFY(asideFiles().isEmpty());
    }

    // Nothing is cached: each read sees what another process wrote just before.
    void writesOfOtherProcessesAreSeen()
    {
        QVERIFY(SettingsStore::set("instance", "avant"));
        QCOMPARE(SettingsStore::get("instance"), QString("avant"));

        // The accented path also checks that the value crosses processes as UTF-8.
        QProcess *writer = test::startChild(this, "write", {"instance", "/home/u/été.htm"});
        QVERIFY(test::finished(writer, 30000));
        QCOMPARE(writer->exitCode(), 0);
        QCOMPARE(SettingsStore::get("instance"), QString("/home/u/été.htm"));

        QVERIFY(SettingsStore::set("instance", "de nouveau"));
        QProcess *reader = test::startChild(this, "read", {"instance"});
        QVERIFY(test::finished(reader, 30000));
        QCOMPARE(QString::fromUtf8(reader->readAllStandardOutput()), QString("de nouveau"));
    }

    void concurrentWritersLoseNothing()
    {
        // Two children each write 200 values under their own prefix while this loop polls the
        // count of names; if one writer replaced the file with a copy missing the other's values,
        // the count would drop and the check below fails.
        constexpr int kCount = 200;
        QProcess *a = test::startChild(this, "writemany", {"a", QString::number(kCount)});
        QProcess *b = test::startChild(this, "writemany", {"b", QString::number(kCount)});
        QVERIFY(a->waitForStarted() && b->waitForStarted());
        qsizetype seen = 0;
        int reads = 0;
        while (a->state() != QProcess::NotRunning || b->state() != QProcess::NotRunning) {
            const qsizetype now = SettingsStore::valueNames(SettingsStore::kKey).size();
            QVERIFY2(now >= seen, "une écriture a effacé des valeurs");
            seen = now;
            ++reads;
            QVERIFY(m_reports.isEmpty());
            // A short wait on each child between polls; its result is ignored, the loop condition
            // alone decides when both are done.
            test::finished(a, 5);
            test::finished(b, 5);
        }
        QCOMPARE(a->exitStatus(), QProcess::NormalExit);
        QCOMPARE(a->exitCode(), 0);
        QCOMPARE(b->exitCode(), 0);
        // More than one poll shows the reads really overlapped the writing.
        QVERIFY(reads > 1);
        // 2 × 200 = 400 names, none lost.
        QCOMPARE(SettingsStore::valueNames(SettingsStore::kKey).size(), 2 * kCount);
        for (int i = 0; i < kCount; ++i) {
            QCOMPARE(SettingsStore::get("a" + QString::number(i)), QString("v%1").arg(i));
            QCOMPARE(SettingsStore::get("b" + QString::number(i)), QString("v%1").arg(i));
        }
        QVERIFY(m_reports.isEmpty());
        QVERIFY(asideFiles().isEmpty());
        // No lock file is left once both writers have ended.
        QVERIFY(!QFileInfo::exists(SettingsStore::path() + ".lock"));
    }

    void corruptFileIsSetAsideAndReportedOnce_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("writeFirst");
        // Rows: a stray line, an unclosed quote, Latin-1 bytes that are not UTF-8, a value before
        // any key header, and a dword with two hex digits instead of eight. writeFirst picks
        // whether the damage is met by a write or by a read; both must detect it.
        QTest::newRow("syntaxe, lecture") << QByteArray("[Software/Tavrel]\n\"cc\"=\"1\"\nn'importe quoi\n") << false;
        QTest::newRow("guillemet ouvert, écriture") << QByteArray("[Software/Tavrel]\n\"cc\"=\"1\n") << true;
        QTest::newRow("UTF-8 invalide") << QByteArray("[Software/Tavrel]\n\"cc\"=\"\xe9t\xe9\"\n") << false;
        QTest::newRow("valeur hors clé") << QByteArray("\"cc\"=\"1\"\n") << true;
        QTest::newRow("dword tronqué") << QByteArray("[Software/Tavrel]\n\"FExplorateur\"=dword:12\n") << false;
    }
    void corruptFileIsSetAsideAndReportedOnce()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, writeFirst);
        QVERIFY(test::writeFile(SettingsStore::path(), bytes));

        if (writeFirst)
            QVERIFY(SettingsStore::set("nouveau", "1"));
        else
            QCOMPARE(SettingsStore::get("cc"), QString());
        // One report, naming the set-aside path, whose bytes are kept exactly as they were.
        QCOMPARE(m_reports.size(), 1);
        QVERIFY(m_reports.first().contains("endommagé"));
        const QStringList aside = asideFiles();
        QCOMPARE(aside.size(), 1);
        const QString asidePath = QFileInfo(SettingsStore::path()).absolutePath() + "/" + aside.first();
        QVERIFY(m_reports.first().contains(asidePath));
        QCOMPARE(test::readFile(asidePath), bytes);

        // Later reads and writes go to a fresh store and leave the old bytes alone.
        QCOMPARE(SettingsStore::get("cc"), QString());
        QVERIFY(SettingsStore::set("cc", "1"));
        QCOMPARE(SettingsStore::get("cc"), QString("1"));
        QCOMPARE(SettingsStore::get("nouveau"), writeFirst ? QString("1") : QString());
        // The fresh store works without a second report and without touching the set-aside file.
        QCOMPARE(m_reports.size(), 1);
        QCOMPARE(asideFiles(), aside);
        QCOMPARE(test::readFile(asidePath), bytes);
        m_reports.clear();
    }

    void secondCorruptionGetsItsOwnName()
    {
        // Each damaged content is met by its own read, moved aside under a distinct name and
        // reported, so two reports and two set-aside files remain.
        QVERIFY(test::writeFile(SettingsStore::path(), "premier"));
        QCOMPARE(SettingsStore::get("x"), QString());
        QVERIFY(test::writeFile(SettingsStore::path(), "second"));
        QCOMPARE(SettingsStore::get("x"), QString());
        QCOMPARE(m_reports.size(), 2);
        QCOMPARE(asideFiles().size(), 2);
        m_reports.clear();
    }

    // A store that cannot be read is never overwritten; the problem is told once.
    void unreadableStoreIsLeftAlone()
    {
        // A folder at the store's path cannot be read; the writes then fail instead of replacing
        // it, and the three calls after the first read add no report.
        QVERIFY(QDir().mkpath(SettingsStore::path())); // a folder where the file should be
        QCOMPARE(SettingsStore::get("cc"), QString());
        QVERIFY(!SettingsStore::set("cc", "1"));
        QVERIFY(!SettingsStore::set("cc", "1"));
        QCOMPARE(SettingsStore::get("cc"), QString());
        QCOMPARE(m_reports.size(), 1);
        QVERIFY(m_reports.first().contains("ne peut pas être lu"));
        QVERIFY(QFileInfo(SettingsStore::path()).isDir());
        QVERIFY(asideFiles().isEmpty());
        m_reports.clear();
    }

    // Every line-end style reads alike; nothing is set aside, nothing reset.
    void lineEndStyles_data()
    {
        QTest::addColumn<QByteArray>("eol");
        QTest::addColumn<QByteArray>("bom");
        QTest::newRow("LF") << QByteArray("\n") << QByteArray();
        QTest::newRow("CR LF") << QByteArray("\r\n") << QByteArray();
        QTest::newRow("CR") << QByteArray("\r") << QByteArray();
        QTest::newRow("CR LF avec BOM") << QByteArray("\r\n") << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("CR avec BOM") << QByteArray("\r") << QByteArray("\xEF\xBB\xBF");
    }
    void lineEndStyles()
    {
        QFETCH(QByteArray, eol);
        QFETCH(QByteArray, bom);
        // The empty last line makes the file end with the line end; dword 000000fa is 250.
        const QList<QByteArray> lines = {
            "; Tavrel - registre de l'utilisateur", "", "[Software/Tavrel]", "\"cc\"=\"1\"",
            "\"Fichier1\"=\"/home/u/\xC3\xA9t\xC3\xA9.htm\"", "\"FExplorateur\"=dword:000000fa", "",
            "[SOFTWARE/CLASSES/.ptv]", "@=\"Tavrel\"", ""};
        // The byte order mark, when present, goes before the first line.
        const QByteArray bytes = bom + lines.join(eol);
        QVERIFY(test::writeFile(SettingsStore::path(), bytes));

        QCOMPARE(SettingsStore::get("cc"), QString("1"));
        QCOMPARE(SettingsStore::get("Fichier1"), QString("/home/u/été.htm"));
        QCOMPARE(SettingsStore::readInteger(SettingsStore::kKey, "FExplorateur"), std::optional<qint32>(250));
        QCOMPARE(SettingsStore::readString(kClasses + "/.ptv", ""), QString("Tavrel"));
        // Names come back in file order whatever the line ends.
        QCOMPARE(SettingsStore::valueNames(SettingsStore::kKey), (QStringList{"cc", "Fichier1", "FExplorateur"}));
        QVERIFY(m_reports.isEmpty());
        QVERIFY(asideFiles().isEmpty());

        // A write keeps every value read.
        QVERIFY(SettingsStore::set("nouveau", "2"));
        QCOMPARE(SettingsStore::get("Fichier1"), QString("/home/u/été.htm"));
        QCOMPARE(SettingsStore::readString(kClasses + "/.ptv", ""), QString("Tavrel"));
        QVERIFY(asideFiles().isEmpty());
    }

    // Content that yields no key at all is set aside, not taken for an empty store.
    void nothingValidIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("corrupt");
        // Lines split only by vertical tabs (\x0b) collapse into a single comment line, so no key
        // is found; a header comment alone and an empty file are read as an empty store without a
        // report.
        QTest::newRow("commentaires seuls") << QByteArray("; [Software/Tavrel]\n; \"cc\"=\"1\"\n") << true;
        QTest::newRow("sauts de ligne perdus") << QByteArray("; Tavrel - registre de l'utilisateur\x0b[Software/Tavrel]\x0b\"cc\"=\"1\"\x0b") << true;
        QTest::newRow("en-tete d'un registre vide") << QByteArray("; Tavrel - registre de l'utilisateur\n") << false;
        QTest::newRow("fichier vide") << QByteArray() << false;
    }
    void nothingValidIsSetAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, corrupt);
        QVERIFY(test::writeFile(SettingsStore::path(), bytes));
        QCOMPARE(SettingsStore::get("cc"), QString());
        QCOMPARE(asideFiles().size(), corrupt ? 1 : 0);
        QCOMPARE(m_reports.size(), corrupt ? 1 : 0);
        if (corrupt) {
            QVERIFY(m_reports.first().contains("endommagé"));
            const QString asidePath = QFileInfo(SettingsStore::path()).absolutePath() + "/" + asideFiles().first();
            QCOMPARE(test::readFile(asidePath), bytes);
        }
        m_reports.clear();
    }

    // Only a regular file of sane size is read; anything else is reported and
    // left as it is, never overwritten.
    void oddStoreFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // A named pipe, a link to /dev/zero and a sparse file one byte over 16 MiB (16 × 1024 ×
        // 1024 + 1 = 16777217 bytes) each get their own reason in the report.
        QTest::newRow("tube nomme") << "fifo" << "ce n'est pas un fichier ordinaire";
        QTest::newRow("lien vers /dev/zero") << "zero" << "ce n'est pas un fichier ordinaire";
        QTest::newRow("fichier enorme") << "enorme" << "le fichier dépasse 16 Mo";
    }
    void oddStoreFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString file = SettingsStore::path();
        QCOMPARE(SettingsStore::get("cc"), QString()); // a sound read: the next problem is told anew
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else if (kind == "zero") {
            if (!QFileInfo::exists("/dev/zero"))
                QSKIP("pas de /dev/zero ici");
            QVERIFY(QFile::link("/dev/zero", file));
        } else {
            QVERIFY(test::writeFile(file, "; Tavrel - registre de l'utilisateur\n\n[Software/Tavrel]\n\"cc\"=\"1\"\n"));
            QFile big(file);
            QVERIFY(big.resize(16 * 1024 * 1024 + 1)); // sparse: costs no disk
        }
        // Kept to show afterwards that the odd file is neither replaced nor resized.
        const QFileInfo before(file);

        QCOMPARE(SettingsStore::get("cc"), QString());
        // The write is refused rather than replacing what could not be read.
        QVERIFY(!SettingsStore::set("cc", "2"));
        QCOMPARE(SettingsStore::get("cc"), QString());
        QCOMPARE(m_reports.size(), 1);
        QVERIFY2(m_reports.first().contains("ne peut pas être lu"), qPrintable(m_reports.first()));
        QVERIFY2(m_reports.first().contains(reason), qPrintable(m_reports.first()));
        // Nothing is set aside: the odd file stays at its name.
        QVERIFY(asideFiles().isEmpty());
        const QFileInfo after(file);
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.isFile(), before.isFile());
        QCOMPARE(after.size(), before.size());
        m_reports.clear();
        QFile::remove(file);
    }

    // Something else than a lock file at the lock's name neither blocks the
    // writes nor is lost: it is put aside once, and said so.
    void oddLockFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("dossier") << "dossier";
        QTest::newRow("tube nomme") << "fifo";
        QTest::newRow("lien pendant") << "pendant";
        QTest::newRow("lien vers /dev/zero") << "zero";
    }
    void oddLockFiles()
    {
        QFETCH(QString, kind);
        // A store of its own for each row: what is put aside is told once per name.
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", (test::sandboxRoot() + "/verrou-" + kind).toUtf8());
        // The guard puts the variable back even when a failed check leaves the test early.
        const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", config); });
        // The lock path follows SettingsStore::path(), which now sits under this row's folder.
        const QString lock = SettingsStore::path() + ".lock";
        QVERIFY(QDir().mkpath(QFileInfo(lock).absolutePath()));
        const QByteArray native = QFile::encodeName(lock);
        if (kind == "dossier")
            QVERIFY(QDir().mkpath(lock + "/dedans"));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        else if (kind == "pendant")
            QVERIFY(QFile::link(lock + ".absent", lock));
        else
            QVERIFY(QFile::link("/dev/zero", lock));
        QStringList told;
        // State-file messages about the lock are gathered apart from m_reports.
        setStateFileReporter([&told](const QString &m) { told << m; });

        QVERIFY(SettingsStore::set("cc", "1"));
        QVERIFY(SettingsStore::set("dd", "2"));
        // Reset before the checks, as the reporter captures `told`, a local that ends with this
        // function.
        setStateFileReporter({});
        QCOMPARE(SettingsStore::get("cc"), QString("1"));
        QCOMPARE(SettingsStore::get("dd"), QString("2"));
        // QFileInfo::exists follows links, so the isSymLink check is needed to see that a dangling
        // link is gone too.
        QVERIFY(!QFileInfo::exists(lock) && !QFileInfo(lock).isSymLink());
        const QFileInfo store(SettingsStore::path());
        const QStringList aside = QDir(store.absolutePath())
                                      .entryList({store.fileName() + ".lock.corrompu-*"},
                                                 QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(aside.size(), 1);
        const QFileInfo kept(store.absolutePath() + "/" + aside.first());
        if (kind == "dossier")
            QVERIFY(QFileInfo::exists(kept.filePath() + "/dedans"));
        else if (kind == "pendant")
            QCOMPARE(kept.symLinkTarget(), lock + ".absent");
        else if (kind == "zero")
            QCOMPARE(kept.symLinkTarget(), QString("/dev/zero"));
        // Two writes, but the odd lock is told only once.
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(aside.first()), qPrintable(told.first()));
    }

    // A large store reads back whole and right (its cost is checked by no clock).
    void tenThousandEntries()
    {
        constexpr int kCount = 10000;
        // One transaction writes 10000 strings and 100 subkeys holding one integer each.
        QVERIFY(SettingsStore::transact([](SettingsEdit &e) {
            for (int i = 0; i < kCount; ++i)
                e.writeString(SettingsStore::kKey, QStringLiteral("Valeur%1").arg(i), QStringLiteral("v%1").arg(i));
            for (int i = 0; i < 100; ++i)
                e.writeInteger(QStringLiteral("Software/Tavrel/Cle%1").arg(i), "n", i);
        }));
        const QStringList names = SettingsStore::valueNames(SettingsStore::kKey);
        QCOMPARE(names.size(), kCount);
        QCOMPARE(names.first(), QString("Valeur0"));
        QCOMPARE(names.last(), QString("Valeur9999"));
        QStringList wanted;
        // i = 0, 997, …, 9970: eleven names, asked in upper case; readStrings answers in the order
        // asked, so value j is "v" followed by j × 997.
        for (int i = 0; i < kCount; i += 997)
            wanted << QStringLiteral("VALEUR%1").arg(i);
        const QStringList values = SettingsStore::readStrings("software/tavrel", wanted);
        for (int j = 0; j < values.size(); ++j)
            QCOMPARE(values.at(j), QStringLiteral("v%1").arg(j * 997));
        // Key and value name both differ in case from what was written.
        QCOMPARE(SettingsStore::readInteger("Software/Tavrel/cle99", "N"), std::optional<qint32>(99));
        // A value rewritten with other case stays one entry; a deleted one goes.
        QVERIFY(SettingsStore::set("valeur5000", "nouveau"));
        QVERIFY(SettingsStore::deleteValue(SettingsStore::kKey, "Valeur1"));
        QCOMPARE(SettingsStore::get("Valeur5000"), QString("nouveau"));
        QCOMPARE(SettingsStore::get("Valeur1"), QString());
        QCOMPARE(SettingsStore::get("Valeur9999"), QString("v9999"));
        // The rewrite in other case made no new entry and one was deleted: 10000 - 1 = 9999.
        QCOMPARE(SettingsStore::valueNames(SettingsStore::kKey).size(), kCount - 1);
        QVERIFY(SettingsStore::deleteKey("Software/Tavrel/Cle5"));
        // Deleting Cle5 leaves its neighbour Cle6 in place.
        QCOMPARE(SettingsStore::readInteger("Software/Tavrel/Cle6", "n"), std::optional<qint32>(6));
        QCOMPARE(SettingsStore::readInteger("Software/Tavrel/Cle5", "n"), std::nullopt);
        QVERIFY(asideFiles().isEmpty());
    }

    void transactReadsAndWritesAsOneStep()
    {
        QVERIFY(SettingsStore::set("instance", "/a.htm"));
        QString taken;
        // Inside the transaction, reads see the edit's own earlier writes; all of it is saved as
        // one step.
        QVERIFY(SettingsStore::transact([&](SettingsEdit &e) {
            taken = e.readString(SettingsStore::kKey, "instance");
            e.writeString(SettingsStore::kKey, "instance", "");
            e.writeInteger(SettingsStore::kKey, "FExplorateur", 7);
            QCOMPARE(e.readInteger(SettingsStore::kKey, "FExplorateur"), std::optional<qint32>(7));
            QVERIFY(e.valueExists(SettingsStore::kKey, "instance"));
        }));
        QCOMPARE(taken, QString("/a.htm"));
        QCOMPARE(SettingsStore::get("instance"), QString());
        // Writing an empty string keeps the value present; only its content is empty.
        QVERIFY(SettingsStore::valueExists(SettingsStore::kKey, "instance"));
        QCOMPARE(SettingsStore::readInteger(SettingsStore::kKey, "FExplorateur"), std::optional<qint32>(7));
    }
};

TAVREL_TEST_MAIN(TstSettingsStore)
#include "tst_settingsstore.moc"
