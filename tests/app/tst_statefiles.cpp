// Every file the program reads on its own, given in shapes that are no file
// of its: a FIFO (which would block for ever), a link to /dev/zero (which
// never ends), a folder, 50 MB, binary bytes. Each reader returns, tells the
// user which file it could not read, and leaves the thing as it was.

#include "testenv.h"

#include "core/statefile.h"
#include "documents/colourschemes.h"
#include "documents/filekinds.h"
#include "documents/highlighters.h"
#include "explorer/favourites.h"
#include "explorer/projectfile.h"
#include "network/ftpsites.h"
#include "network/webimportrules.h"
#include "newfile/custombuttonrules.h"
#include "newfile/newfilerules.h"
#include "objects/objectlists.h"
#include "platform/desktopintegration.h"
#include "platform/inifile.h"
#include "platform/recentdocuments.h"
#include "recovery/recoverystore.h"
#include "recovery/session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>
#include <unistd.h>

using namespace tavrel;

namespace {

const char *const kXdg[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"};

// 4 KB of every byte value, NULs included.
QByteArray binaryBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes.append(char((i * 7 + 3) & 0xff));
    return bytes;
}

constexpr qint64 k50Mb = 50LL * 1024 * 1024;

// What the thing at `path` is, as the kernel tells it.
QString shapeOf(const QString &path)
{
    struct stat st{};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "absent";
    if (S_ISFIFO(st.st_mode))
        return "tube";
    if (S_ISLNK(st.st_mode))
        return "lien vers " + QFileInfo(path).symLinkTarget();
    if (S_ISDIR(st.st_mode))
        return "dossier";
    return QStringLiteral("fichier de %1 octets").arg(qint64(st.st_size));
}

} // namespace

class TestStateFiles : public QObject
{
    Q_OBJECT

    QStringList m_messages;
    QHash<QByteArray, QByteArray> m_saved;
    int m_row = 0;

    // Where each reader finds its file, once the XDG folders are the row's.
    static QString pathFor(const QString &reader)
    {
        if (reader == "session")
            return recovery::sessionFile();
        if (reader == "copie de recuperation")
            return recovery::defaultFolder() + "/4242-1-1.rec";
        if (reader == "favoris")
            return explorer::Favourites::defaultPath();
        if (reader == "sites FTP")
            return ftpIniPath();
        if (reader == "boutons personnalises")
            return newfile::customButtonsIniPath();
        if (reader == "couleurs")
            return colourFolder() + "/" + colourSchemes().constFirst().fileName;
        if (reader == "modele")
            return newfile::modelPath(newDocumentKinds().constFirst().modelName);
        if (reader == "liste utilisateur")
            return objects::userListPath(objects::templateFolder(), "maliste");
        if (reader == "liste des extensions")
            return extensions::listPath();
        if (reader == "projet")
            return QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath("site/site.ptv");
        if (reader == "documents recents du bureau")
            return recentlyUsedFile();
        if (reader == "entree de bureau")
            return desktopPaths().desktopEntry;
        return {};
    }

    // Runs the reader; returns the message it gave back itself, if any.
    QString read(const QString &reader)
    {
        if (reader == "session") {
            recovery::readSession();
        } else if (reader == "copie de recuperation") {
            recovery::RecoveryStore store;
            store.claimOrphans();
            store.releaseClaims();
        } else if (reader == "favoris") {
            explorer::Favourites().read();
        } else if (reader == "sites FTP") {
            ftpSiteNames();
        } else if (reader == "boutons personnalises") {
            IniFile ini(newfile::customButtonsIniPath());
            ini.load();
            newfile::shownNames(ini);
        } else if (reader == "couleurs") {
            Highlighters highlighters;
            const ColourScheme &scheme = colourSchemes().constFirst();
            QString error;
            loadColourScheme(highlighters.lexer(scheme.highlighter), scheme, pathFor(reader), &error);
            return error;
        } else if (reader == "modele") {
            return newfile::initialText(newDocumentKinds().constFirst()).error;
        } else if (reader == "liste utilisateur") {
            objects::readUserList(pathFor(reader));
        } else if (reader == "liste des extensions") {
            extensions::installedNames();
        } else if (reader == "projet") {
            explorer::ProjectFile(pathFor(reader)).entries();
        } else if (reader == "documents recents du bureau") {
            const QString page = qEnvironmentVariable("XDG_DATA_HOME") + "/page.html";
            test::writeFile(page, "<p>x</p>");
            addToRecentlyUsed(page);
        } else if (reader == "entree de bureau") {
            integrateDesktop(QCoreApplication::applicationFilePath(), [](const QString &, const QStringList &) { return true; });
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        for (const char *var : kXdg)
            m_saved.insert(var, qgetenv(var));
        setStateFileReporter([this](const QString &m) { m_messages << m; });
        QVERIFY(!newDocumentKinds().constFirst().modelName.isEmpty());
    }

    void init()
    {
        // Fresh folders for each row: every reader finds only its own file.
        ++m_row;
        const QString base = test::sandboxRoot() + QStringLiteral("/cas-%1").arg(m_row);
        for (const char *var : kXdg) {
            const QString dir = base + "/" + QString::fromLatin1(var).toLower();
            QDir().mkpath(dir);
            qputenv(var, dir.toLocal8Bit());
        }
        m_messages.clear();
    }

    void cleanupTestCase()
    {
        for (const char *var : kXdg)
            qputenv(var, m_saved.value(var));
        setStateFileReporter({});
    }

    void oddShapesAreNeverRead_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("told"); // a message names the file

        const QStringList readers{"session", "copie de recuperation", "favoris", "sites FTP",
                                  "boutons personnalises", "couleurs", "modele", "liste utilisateur",
                                  "liste des extensions", "projet", "documents recents du bureau",
                                  "entree de bureau"};
        for (const QString &reader : readers) {
            // A recovery copy holds a whole document, which may be far larger
            // than 50 MB; the folder's listing passes over what is no file.
            const bool copy = reader == "copie de recuperation";
            QTest::addRow("%s, tube", qPrintable(reader)) << reader << "tube" << !copy;
            QTest::addRow("%s, lien vers /dev/zero", qPrintable(reader)) << reader << "zero" << !copy;
            QTest::addRow("%s, dossier", qPrintable(reader)) << reader << "dossier" << !copy;
            QTest::addRow("%s, 50 Mo", qPrintable(reader)) << reader << "50 Mo" << !copy;
            QTest::addRow("%s, binaire", qPrintable(reader)) << reader << "binaire" << false;
        }
    }

    void oddShapesAreNeverRead()
    {
        QFETCH(QString, reader);
        QFETCH(QString, shape);
        QFETCH(bool, told);

        const QString path = pathFor(reader);
        QVERIFY(!path.isEmpty());
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (shape == "tube") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (shape == "zero") {
            QVERIFY(QFile::link("/dev/zero", path));
        } else if (shape == "dossier") {
            QVERIFY(QDir().mkpath(path));
        } else if (shape == "50 Mo") {
            QFile big(path);
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(k50Mb)); // sparse: no disk is used
        } else {
            QVERIFY(test::writeFile(path, binaryBytes()));
        }
        const QString before = shapeOf(path);

        const QString returned = read(reader);

        QCOMPARE(shapeOf(path), before);
        if (shape == "binaire")
            QCOMPARE(test::readFile(path), binaryBytes());
        const QStringList all = m_messages + (returned.isEmpty() ? QStringList() : QStringList{returned});
        if (told) {
            QVERIFY2(!all.filter(QDir::toNativeSeparators(path)).isEmpty(), qPrintable(all.join('\n')));
            for (const QString &m : all)
                QVERIFY2(m.startsWith("Impossible de lire le fichier "), qPrintable(m));
        }
        QStringList once = all;
        QCOMPARE(once.removeDuplicates(), 0); // each problem told once
    }

    // Writing a state file never goes through a link into something that is
    // no file (as root, a link to /dev/zero would have replaced the device).
    // The FIFO here stands for the device, so that a fault harms nothing.
    void writersLeaveOddTargetsAlone_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::newRow("session") << "session";
        QTest::newRow("favoris") << "favoris";
    }

    void writersLeaveOddTargetsAlone()
    {
        QFETCH(QString, writer);
        const QString fifo = qEnvironmentVariable("XDG_DATA_HOME") + "/tube";
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString path = writer == "session" ? recovery::sessionFile() : explorer::Favourites::defaultPath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(QFile::link(fifo, path));
        const bool written = writer == "session"
                                 ? recovery::RecoveryStore::writeAtomically(path, "{}")
                                 : explorer::Favourites().write({"/srv/site"});
        QVERIFY(!written);
        QCOMPARE(shapeOf(fifo), QStringLiteral("tube"));
        QCOMPARE(shapeOf(path), "lien vers " + fifo);
    }
};

TAVREL_TEST_MAIN(TestStateFiles)
#include "tst_statefiles.moc"
