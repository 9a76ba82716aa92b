#include "core/settingsstore.h"

#include "childprocess.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace tavrel;

namespace {

const QString kClasses = QStringLiteral("SOFTWARE/CLASSES");

// Child: writes `count` values named <prefix><i> = "v<i>" under the settings key.
int writeMany(const QString &prefix, int count)
{
    for (int i = 0; i < count; ++i)
        if (!SettingsStore::set(prefix + QString::number(i), QStringLiteral("v%1").arg(i)))
            return 1;
    return 0;
}

QStringList asideFiles()
{
    const QFileInfo store(SettingsStore::path());
    return QDir(store.absolutePath()).entryList({store.fileName() + ".corrompu-*"}, QDir::Files);
}

} // namespace

class TstSettingsStore : public QObject
{
    Q_OBJECT

public:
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
        QDir(QFileInfo(SettingsStore::path()).absolutePath()).removeRecursively();
        m_reports.clear();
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
        QVERIFY(!QFileInfo::exists(SettingsStore::path()));
        QVERIFY(m_reports.isEmpty());
    }

    void stringAndIntegerStayDistinct()
    {
        QVERIFY(SettingsStore::set("largeur", "800"));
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
        QVERIFY(file.contains("\"negatif\"=dword:fffffffb"));
        QVERIFY(file.contains("\"largeur\"=\"800\""));
    }

    void keyPathsKeepCaseLookupsIgnoreIt()
    {
        QVERIFY(SettingsStore::writeString("\\Software\\Tavrel\\", "cc", "1"));
        QVERIFY(SettingsStore::writeString(kClasses + "/.ptv", "Content Type", "text/ptv"));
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
        QCOMPARE(SettingsStore::readString("software//tavrel/onglet", "1"), QString("Html"));
        QCOMPARE(SettingsStore::valueNames("SOFTWARE\\Tavrel"), QStringList{"cc"});
    }

    void defaultValueIsWrittenAsAt()
    {
        QVERIFY(SettingsStore::writeString(kClasses + "/.ptv", "", "Tavrel"));
        QVERIFY(SettingsStore::writeString(kClasses + "/.ptv", "@", "arobase"));
        QVERIFY(test::readFile(SettingsStore::path()).contains("\n@=\"Tavrel\"\n\"@\"=\"arobase\"\n"));
        QCOMPARE(SettingsStore::readString(kClasses + "/.ptv", ""), QString("Tavrel"));
        QCOMPARE(SettingsStore::readString(kClasses + "/.ptv", "@"), QString("arobase"));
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

        QVERIFY(SettingsStore::deleteKey("software\\classes\\tavrel"));
        QCOMPARE(SettingsStore::readString(kClasses + "/Tavrel", "x"), QString());
        QCOMPARE(SettingsStore::readString(kClasses + "/Tavrel/DefaultIcon", ""), QString());
        QCOMPARE(SettingsStore::readString(kClasses + "/Tavrel/Shell/Open/command", ""), QString());
        QCOMPARE(SettingsStore::readString(kClasses + "/TavrelBis", ""), QString("voisin"));
        QCOMPARE(SettingsStore::readString(kClasses + "/.ptv", ""), QString("Tavrel"));
        QVERIFY(!test::readFile(SettingsStore::path()).contains("DefaultIcon"));
        QVERIFY(SettingsStore::deleteKey(kClasses + "/absent")); // nothing to do is no failure
    }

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
        QVERIFY(SettingsStore::set("avant", "a"));
        QVERIFY(SettingsStore::set(name, value));
        QVERIFY(SettingsStore::set("apres", "b"));
        QCOMPARE(SettingsStore::get(name), value);
        QVERIFY(SettingsStore::valueExists(SettingsStore::kKey, name));
        QCOMPARE(SettingsStore::valueNames(SettingsStore::kKey), (QStringList{"avant", name, "apres"}));
        QCOMPARE(SettingsStore::get("apres"), QString("b"));
        QVERIFY(asideFiles().isEmpty());
    }

    void invalidKeyIsRefused()
    {
        QVERIFY(SettingsStore::set("ok", "1"));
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
            test::finished(a, 5);
            test::finished(b, 5);
        }
        QCOMPARE(a->exitStatus(), QProcess::NormalExit);
        QCOMPARE(a->exitCode(), 0);
        QCOMPARE(b->exitCode(), 0);
        QVERIFY(reads > 1);
        QCOMPARE(SettingsStore::valueNames(SettingsStore::kKey).size(), 2 * kCount);
        for (int i = 0; i < kCount; ++i) {
            QCOMPARE(SettingsStore::get("a" + QString::number(i)), QString("v%1").arg(i));
            QCOMPARE(SettingsStore::get("b" + QString::number(i)), QString("v%1").arg(i));
        }
        QVERIFY(m_reports.isEmpty());
        QVERIFY(asideFiles().isEmpty());
        QVERIFY(!QFileInfo::exists(SettingsStore::path() + ".lock"));
    }

    void corruptFileIsSetAsideAndReportedOnce_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("writeFirst");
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
        QCOMPARE(m_reports.size(), 1);
        QCOMPARE(asideFiles(), aside);
        QCOMPARE(test::readFile(asidePath), bytes);
        m_reports.clear();
    }

    void secondCorruptionGetsItsOwnName()
    {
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

    void transactReadsAndWritesAsOneStep()
    {
        QVERIFY(SettingsStore::set("instance", "/a.htm"));
        QString taken;
        QVERIFY(SettingsStore::transact([&](SettingsEdit &e) {
            taken = e.readString(SettingsStore::kKey, "instance");
            e.writeString(SettingsStore::kKey, "instance", "");
            e.writeInteger(SettingsStore::kKey, "FExplorateur", 7);
            QCOMPARE(e.readInteger(SettingsStore::kKey, "FExplorateur"), std::optional<qint32>(7));
            QVERIFY(e.valueExists(SettingsStore::kKey, "instance"));
        }));
        QCOMPARE(taken, QString("/a.htm"));
        QCOMPARE(SettingsStore::get("instance"), QString());
        QVERIFY(SettingsStore::valueExists(SettingsStore::kKey, "instance"));
        QCOMPARE(SettingsStore::readInteger(SettingsStore::kKey, "FExplorateur"), std::optional<qint32>(7));
    }
};

TAVREL_TEST_MAIN(TstSettingsStore)
#include "tst_settingsstore.moc"
