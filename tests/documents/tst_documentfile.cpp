/*
 * Tests how text documents are loaded and saved: detection of encoding, byte-order mark and line
 * end, Windows-1252 decoding and encoding, file to editor to file round trips, and what a save
 * keeps or refuses. init() gives every test a fresh temporary folder under the sandbox root. Cases
 * that depend on ownership or permissions run the save or load in a child process, either as an
 * unprivileged user or with a read-only bind mount, and read back the lines it prints; the
 * constructor is the code that child runs. A failed save must leave the old bytes and no stray
 * file. A successful save must keep owner, group, mode, extended attributes and link count, and
 * replace or keep the inode as each case demands.
 */
#include "documents/documentfile.h"

#include "filesizelimit.h"
#include "testenv.h"
#include "unprivileged.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace tavrel;

// TextEncoding must be a registered metatype to serve as a data column.
Q_DECLARE_METATYPE(tavrel::TextEncoding)

namespace {

QByteArray allBytes()
{
    // All 256 byte values in order, used as a Windows-1252 round trip.
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

// Builds a TextFormat from the three fields the tests vary; its other fields keep their defaults.
TextFormat format(TextEncoding encoding, const QByteArray &lineEnd = "\n", bool bom = false)
{
    TextFormat f;
    f.encoding = encoding;
    f.lineEnd = lineEnd;
    f.bom = bom;
    return f;
}

// Root ignores permission bits; the cases that rely on them are skipped there
// and the other failure cases still run.
bool permissionsBlock(const QString &dir)
{
    // Makes the folder read and execute only, tries to create a file in it, then gives the owner
    // write permission back. It returns true when permissions really stop the write; a probe that
    // got through is removed.
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
    QFile probe(dir + "/probe");
    const bool blocked = !probe.open(QIODevice::WriteOnly);
    if (!blocked)
        probe.remove();
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return blocked;
}

using test::FileSizeLimit;

// What a save must not change, as the kernel tells it.
struct FileIdentity
{
    bool exists = false;
    ino_t inode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    nlink_t links = 0;
    QMap<QByteArray, QByteArray> attributes; // extended attributes, ACLs included
};

FileIdentity identityOf(const QString &file)
{
    FileIdentity id;
    const QByteArray native = QFile::encodeName(file);
    // The stat buffer starts zeroed. When stat fails, the identity returned has exists false and
    // every field zero.
    struct stat st{};
    if (::stat(native.constData(), &st) != 0)
        return id;
    id.exists = true;
    id.inode = st.st_ino;
    id.owner = st.st_uid;
    id.group = st.st_gid;
    // Keeps the permission, setuid, setgid and sticky bits and drops the file type.
    id.mode = st.st_mode & 07777;
    id.links = st.st_nlink;
    // listxattr returns the names as one NUL-separated buffer of at most 4096 bytes. A negative
    // result is clamped to an empty list, and the empty piece after the last NUL is skipped below.
    QByteArray names(4096, '\0');
    const ssize_t n = ::listxattr(native.constData(), names.data(), size_t(names.size()));
    for (const QByteArray &name : names.left(qMax<ssize_t>(n, 0)).split('\0')) {
        if (name.isEmpty())
            continue;
        QByteArray value(4096, '\0');
        // Each value is read into 4096 bytes; a failed read gives an empty value.
        const ssize_t got = ::getxattr(native.constData(), name.constData(), value.data(), size_t(value.size()));
        id.attributes.insert(name, value.left(qMax<ssize_t>(got, 0)));
    }
    return id;
}

// A POSIX access ACL in the kernel's xattr form: owner rw, one more user r,
// group r, mask r, others r.
QByteArray accessAcl(quint32 extraUser)
{
    QByteArray acl;
    // Builds a 32-bit version header followed by entries of a 16-bit tag, a 16-bit permission and
    // a 32-bit id, all appended in host byte order.
    const auto put32 = [&](quint32 v) { acl.append(reinterpret_cast<const char *>(&v), 4); };
    const auto entry = [&](quint16 tag, quint16 perm, quint32 id) {
        acl.append(reinterpret_cast<const char *>(&tag), 2);
        acl.append(reinterpret_cast<const char *>(&perm), 2);
        put32(id);
    };
    put32(2);                         // version
    // Every entry except the named user carries the id 0xFFFFFFFF.
    entry(0x01, 6, 0xFFFFFFFF);       // owner
    entry(0x02, 4, extraUser);        // named user
    entry(0x04, 4, 0xFFFFFFFF);       // owning group
    entry(0x10, 4, 0xFFFFFFFF);       // mask
    entry(0x20, 4, 0xFFFFFFFF);       // others
    return acl;
}

// The unprivileged user (nobody) plays "the user" when the tests run as root
// (root would write anything and hide the faults); an owner that is neither.
using test::kNobody;
using test::runningAsRoot;
// Used as both uid and gid when a case needs a file owned by someone else.
constexpr uid_t kOtherOwner = 4321;

uid_t userId()
{
    // When the tests run as root, the unprivileged user is nobody; otherwise it is the real uid of
    // this process.
    return runningAsRoot() ? kNobody : ::getuid();
}

gid_t userGroup()
{
    return runningAsRoot() ? gid_t(kNobody) : ::getgid();
}

// Outcome of saveAs: skipped with a reason when no way to run the child worked, failure when a
// child that did run reported an error, and otherwise the child's SaveResult.
struct ChildSave
{
    bool skipped = false;
    QString skipReason;
    QString failure;
    SaveResult result;
};

} // namespace

class TestDocumentFile : public QObject
{
    Q_OBJECT

public:
    // A child started by saveAs() or loadAsUser(): saves or loads one file as
    // the user it runs as and prints the outcome.
    TestDocumentFile()
    {
        // The child job "save" takes a path and the text in hex, and "load" takes a path. Each
        // prints the status number and the error; "load" also prints its UTF-8 in hex, so NUL
        // bytes and line ends survive as a single printed line.
        const test::ChildJob job = test::childJob();
        if (job.name == "save") {
            const SaveResult r = saveTextFile(job.arguments.value(0), QByteArray::fromHex(job.arguments.value(1).toLatin1()), TextFormat());
            test::endChildJob({QString::number(int(r.status)), r.error});
        } else if (job.name == "load") {
            const LoadResult r = loadTextFile(job.arguments.value(0));
            test::endChildJob({QString::number(int(r.status)), r.error, QString::fromUtf8(r.utf8.toHex())});
        }
    }

private slots:
    void init();

    void detect_data();
    void detect();
    void windows1252Decoding_data();
    void windows1252Decoding();
    void windows1252AgainstReference_data();
    void windows1252AgainstReference();
    void roundTrip_data();
    void roundTrip();
    void bomWrittenBack();
    void unencodable_data();
    void unencodable();
    void loadErrors_data();
    void loadErrors();
    void saveFailureKeepsOldFile_data();
    void saveFailureKeepsOldFile();
    void saveKeepsWhatTheFileIs_data();
    void saveKeepsWhatTheFileIs();
    void permissionsKept_data();
    void permissionsKept();
    void symlinkStaysLink_data();
    void symlinkStaysLink();
    void editorBridge_data();
    void editorBridge();
    void lineBreaks_data();
    void lineBreaks();

private:
    ChildSave saveAs(const QString &runner, const QString &file, const QByteArray &text, const QString &folder);
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDocumentFile::init()
{
    // Assigning a new QTemporaryDir destroys the previous one, which removes the previous test's
    // folder.
    m_dir = std::make_unique<QTemporaryDir>(test::sandboxRoot() + "/files-XXXXXX");
    QVERIFY(m_dir->isValid());
}

void TestDocumentFile::detect_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<QByteArray>("lineEnd");

    const auto utf8 = TextEncoding::Utf8;
    const auto cp1252 = TextEncoding::Windows1252;
    // Empty input and ASCII without a line end detect as UTF-8 with LF.
    QTest::newRow("vide") << QByteArray() << utf8 << false << QByteArray("\n");
    QTest::newRow("ascii") << QByteArray("a\nb") << utf8 << false << QByteArray("\n");
    QTest::newRow("utf8 crlf") << QByteArray("\xC3\xA9t\xC3\xA9\r\nb\n") << utf8 << false << QByteArray("\r\n");
    QTest::newRow("utf8 bom cr") << QByteArray("\xEF\xBB\xBFx\ry") << utf8 << true << QByteArray("\r");
    QTest::newRow("bom seul") << QByteArray("\xEF\xBB\xBF") << utf8 << true << QByteArray("\n");
    QTest::newRow("4 octets") << QByteArray("\xF0\x9F\x98\x80") << utf8 << false << QByteArray("\n");
    // NUL bytes do not stop text from counting as UTF-8.
    QTest::newRow("octets nuls") << QByteArray("a\0b\n", 4) << utf8 << false << QByteArray("\n");
    QTest::newRow("1252") << QByteArray("caf\xE9\r\n") << cp1252 << false << QByteArray("\r\n");
    // A BOM followed by invalid UTF-8 gives Windows-1252 with the BOM flag false: the BOM counts
    // only when the text after it is valid.
    QTest::newRow("bom puis invalide") << QByteArray("\xEF\xBB\xBF\xE9") << cp1252 << false << QByteArray("\n");
    // Overlong forms, surrogates, code points past U+10FFFF and a cut-off sequence all make the
    // text Windows-1252.
    QTest::newRow("forme longue") << QByteArray("\xC0\xAF") << cp1252 << false << QByteArray("\n");
    QTest::newRow("surrogat") << QByteArray("\xED\xA0\x80") << cp1252 << false << QByteArray("\n");
    QTest::newRow("au-dela de U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << cp1252 << false << QByteArray("\n");
    QTest::newRow("sequence coupee") << QByteArray("ab\xE2\x82") << cp1252 << false << QByteArray("\n");
    // Detection must look past the first 100 bytes to find the invalid byte.
    QTest::newRow("invalide apres 100 ascii") << QByteArray(100, 'a') + "\xFF" << cp1252 << false << QByteArray("\n");
    // With mixed line ends the first one found decides; a lone CR before any LF, or a trailing
    // lone CR, counts as CR.
    QTest::newRow("mixte, CR d'abord") << QByteArray("a\rb\nc\r\n") << utf8 << false << QByteArray("\r");
    QTest::newRow("mixte, LF d'abord") << QByteArray("a\nb\r\n") << utf8 << false << QByteArray("\n");
    QTest::newRow("CR final") << QByteArray("abc\r") << utf8 << false << QByteArray("\r");
}

void TestDocumentFile::detect()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(bool, bom);
    QFETCH(QByteArray, lineEnd);

    const TextFormat f = detectFormat(bytes);
    QCOMPARE(f.encoding, encoding);
    QCOMPARE(f.bom, bom);
    QCOMPARE(f.lineEnd, lineEnd);
}

void TestDocumentFile::windows1252Decoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("utf8");

    QTest::newRow("e accent") << QByteArray("caf\xE9") << QByteArray("caf\xC3\xA9");
    QTest::newRow("euro") << QByteArray("\x80") << QByteArray("\xE2\x82\xAC");
    QTest::newRow("Y trema") << QByteArray("\x9F") << QByteArray("\xC5\xB8");
    QTest::newRow("espace insecable") << QByteArray("\xA0") << QByteArray("\xC2\xA0");
    // The five bytes the code page leaves undefined keep their value.
    QTest::newRow("81") << QByteArray("\x81") << QByteArray("\xC2\x81");
    QTest::newRow("8D") << QByteArray("\x8D") << QByteArray("\xC2\x8D");
    QTest::newRow("8F") << QByteArray("\x8F") << QByteArray("\xC2\x8F");
    QTest::newRow("90") << QByteArray("\x90") << QByteArray("\xC2\x90");
    QTest::newRow("9D") << QByteArray("\x9D") << QByteArray("\xC2\x9D");
}

void TestDocumentFile::windows1252Decoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, utf8);

    // Each row is checked both ways: decoding gives the UTF-8, and encoding that UTF-8 gives the
    // original byte back.
    const TextFormat f = format(TextEncoding::Windows1252);
    QCOMPARE(decodeToUtf8(bytes, f), utf8);
    const EncodeResult back = encodeFromUtf8(utf8, f);
    QVERIFY(back.ok);
    QCOMPARE(back.bytes, bytes);
}

// Every byte 0x80-0x9F against the code page as another implementation
// decodes it (a fixture made with Python's cp1252 codec, checked with iconv).
void TestDocumentFile::windows1252AgainstReference_data()
{
    QTest::addColumn<QByteArray>("byte");
    QTest::addColumn<QByteArray>("utf8");

    // The fixture path comes from TAVREL_SOURCE_DIR. Each line holds a hex byte, a tab, and either
    // the hex UTF-8 or "-"; blank lines and lines starting with '#' are skipped.
    const QString fixture = qEnvironmentVariable("TAVREL_SOURCE_DIR") + "/tests/documents/data/cp1252-80-9f.txt";
    QFile file(fixture);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable("fixture absente (TAVREL_SOURCE_DIR ?) : " + fixture));
    int rows = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        QVERIFY(fields.size() >= 2);
        const QByteArray byte = QByteArray::fromHex(fields[0]);
        QCOMPARE(byte.size(), 1);
        // Rows must run in order from 0x80, and the final count of 32 covers 0x80 through 0x9F
        // exactly.
        QCOMPARE(int(uchar(byte[0])), 0x80 + rows);
        // Where the code page defines nothing, the byte keeps its value as the
        // C1 control of the same number, so that nothing is lost.
        const QByteArray utf8 = fields[1] == "-" ? QString(QChar(uchar(byte[0]))).toUtf8() : QByteArray::fromHex(fields[1]);
        QTest::newRow(fields[0].constData()) << byte << utf8;
        ++rows;
    }
    QCOMPARE(rows, 32);
}

void TestDocumentFile::windows1252AgainstReference()
{
    QFETCH(QByteArray, byte);
    QFETCH(QByteArray, utf8);

    const TextFormat f = format(TextEncoding::Windows1252);
    // The byte is framed by ASCII letters, so a decoder that swallowed its neighbours would be
    // caught.
    QCOMPARE(decodeToUtf8("a" + byte + "z", f), "a" + utf8 + "z");
    const EncodeResult back = encodeFromUtf8(utf8, f);
    QVERIFY(back.ok);
    QCOMPARE(back.bytes, byte);
}

void TestDocumentFile::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QByteArray longCp1252;
    // 2000 CRLF lines, each holding é, the euro byte and the undefined 0x81, so the whole long
    // file must stay Windows-1252.
    for (int i = 0; i < 2000; ++i)
        longCp1252 += "<p>Ligne num\xE9ro " + QByteArray::number(i) + " \x80\x81</p>\r\n";

    QTest::newRow("vide") << QByteArray();
    QTest::newRow("utf8 lf") << QByteArray("<p>\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80</p>\n");
    QTest::newRow("utf8 bom crlf") << QByteArray("\xEF\xBB\xBF<?php\r\necho '\xC3\xA9';\r\n");
    QTest::newRow("1252, les 256 octets") << allBytes();
    QTest::newRow("1252, octets non definis") << QByteArray("\x81\x8D\x8F\x90\x9D");
    QTest::newRow("1252 crlf long") << longCp1252;
    QTest::newRow("fins de ligne melangees") << QByteArray("a\r\nb\nc\rd\n\r");
    // The length 8 is given explicitly because the literal contains NULs.
    QTest::newRow("octets nuls") << QByteArray("a\0b\r\n\0\0c", 8);
    // Invalid UTF-8 with no BOM must come back as exactly the same bytes.
    QTest::newRow("utf8 invalide") << QByteArray("\xC0\xAF \xFF\xFE \xED\xA0\x80 ok");
    QTest::newRow("bom puis 1252") << QByteArray("\xEF\xBB\xBF\xE9t\xE9");
}

// File -> editor -> file gives the same bytes.
void TestDocumentFile::roundTrip()
{
    QFETCH(QByteArray, bytes);

    const QString file = path("page.html");
    QVERIFY(test::writeFile(file, bytes));
    const LoadResult loaded = loadTextFile(file);
    QCOMPARE(loaded.status, LoadResult::Ok);
    QCOMPARE(detectFormat(loaded.utf8).encoding, TextEncoding::Utf8); // the editor only ever holds UTF-8

    QsciScintilla editor;
    setEditorText(&editor, loaded.utf8, loaded.format);
    const QByteArray text = editorText(&editor);
    QCOMPARE(text, loaded.utf8);

    // Saving with the format found at load time must write the original bytes back, BOM and line
    // ends included.
    const SaveResult saved = saveTextFile(file, text, loaded.format);
    QCOMPARE(saved.status, SaveResult::Ok);
    QCOMPARE(test::readFile(file), bytes);
}

void TestDocumentFile::bomWrittenBack()
{
    const QString file = path("bom.txt");
    // The BOM is written only because the format asks for it.
    QCOMPARE(saveTextFile(file, "x", format(TextEncoding::Utf8, "\n", true)).status, SaveResult::Ok);
    QCOMPARE(test::readFile(file), QByteArray("\xEF\xBB\xBFx"));
}

void TestDocumentFile::unencodable_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QString>("offending");

    QTest::newRow("bonhomme de neige") << QByteArray("prix 5 \xE2\x82\xAC \xE2\x98\x83 fin") << QStringLiteral("\u2603");
    // U+0080 has no byte of its own, because 0x80 already decodes to the euro sign.
    QTest::newRow("U+0080, pris par l'euro") << QByteArray("a\xC2\x80") << QStringLiteral("\u0080");
    QTest::newRow("hors plan de base") << QByteArray("\xF0\x9F\x98\x80") << QString::fromUtf8("\xF0\x9F\x98\x80");
}

void TestDocumentFile::unencodable()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QString, offending);

    const TextFormat f = format(TextEncoding::Windows1252, "\r\n");
    // The reported character is the first one with no Windows-1252 byte; the euro sign before the
    // snowman is encodable.
    const EncodeResult encoded = encodeFromUtf8(utf8, f);
    QVERIFY(!encoded.ok);
    QCOMPARE(encoded.offendingCharacter, offending);

    const QString file = path("ancien.htm");
    QVERIFY(test::writeFile(file, "ancien\r\n"));
    // The save is refused before anything is written: the status is Unencodable, the error names
    // the character, and the old file is unchanged.
    const SaveResult saved = saveTextFile(file, utf8, f);
    QCOMPARE(saved.status, SaveResult::Unencodable);
    QVERIFY2(saved.error.contains(offending), qPrintable(saved.error));
    QCOMPARE(test::readFile(file), QByteArray("ancien\r\n"));
}

void TestDocumentFile::loadErrors_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");

    QTest::newRow("absent") << "absent" << int(LoadResult::Missing);
    QTest::newRow("dossier") << "dossier" << int(LoadResult::Unreadable);
    QTest::newRow("sans droit de lecture") << "illisible" << int(LoadResult::Unreadable);
}

void TestDocumentFile::loadErrors()
{
    QFETCH(QString, kind);
    QFETCH(int, status);

    // The "absent" case keeps this path, which is never created.
    QString file = path("absent.html");
    if (kind == "dossier") {
        file = path("dossier");
        QDir().mkpath(file);
    } else if (kind == "illisible") {
        file = path("secret.html");
        QVERIFY(test::writeFile(file, "secret"));
        if (runningAsRoot())
            QCOMPARE(::chown(QFile::encodeName(file).constData(), kNobody, kNobody), 0);
        // Leaves only the owner's write bit, with no read bit at all.
        QFile::setPermissions(file, QFile::WriteOwner);
    }

    LoadResult r;
    if (runningAsRoot()) {
        // Root reads any file: the load runs as nobody, whose file it is.
        test::letOthersReach(m_dir->path());
        const test::ChildRun run = test::runAsNobody("load", {file});
        if (run.refused)
            QSKIP(qPrintable("changer d'utilisateur n'est pas permis ici (" + run.error + ")"));
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        // The child prints three lines: status, error and the loaded UTF-8 in hex.
        QCOMPARE(run.lines.size(), 3);
        r.status = LoadResult::Status(run.lines[0].toInt());
        r.error = run.lines[1];
        r.utf8 = QByteArray::fromHex(run.lines[2].toLatin1());
    } else {
        // If the file still opens for reading despite the missing read bit, this case cannot be
        // shown here and is skipped.
        if (QFile probe(file); kind == "illisible" && probe.open(QIODevice::ReadOnly))
            QSKIP("les droits ne bloquent pas la lecture ici");
        r = loadTextFile(file);
    }
    QCOMPARE(int(r.status), status);
    // A failed load returns no text and an error naming the path; an unreadable file's error
    // starts with a fixed phrase.
    QVERIFY(r.utf8.isEmpty());
    QVERIFY2(r.error.contains(file), qPrintable(r.error));
    if (status == LoadResult::Unreadable)
        QVERIFY2(r.error.startsWith("Impossible de lire le fichier "), qPrintable(r.error));
}

void TestDocumentFile::saveFailureKeepsOldFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    // A file that exists is written in place there (saveKeepsWhatTheFileIs);
    // a new one cannot be made.
    QTest::newRow("nouveau fichier, dossier en lecture seule") << "dossier protege" << "Permission non accordée";
    QTest::newRow("fichier en lecture seule") << "fichier protege" << "Permission non accordée";
    QTest::newRow("parent est un fichier") << "parent fichier" << "Un élément du chemin n'est pas un dossier";
    QTest::newRow("cible est un dossier") << "cible dossier" << "C'est un dossier";
    QTest::newRow("ecriture interrompue") << "taille limitee" << "Fichier trop volumineux";
    QTest::newRow("boucle de liens") << "boucle" << "Trop de niveaux de liens symboliques";
}

void TestDocumentFile::saveFailureKeepsOldFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    const QByteArray old = "<p>ancien contenu</p>\n";
    const QString folder = path("site");
    QString file = folder + "/index.html";
    QVERIFY(test::writeFile(file, old));
    QByteArray text = "<p>nouveau</p>\n";

    // Root writes through any mode: these saves run as nobody, whose files they are.
    const bool asNobody = runningAsRoot() && (kind == "dossier protege" || kind == "fichier protege");
    if (asNobody) {
        for (const QString &owned : {folder, file})
            QCOMPARE(::chown(QFile::encodeName(owned).constData(), kNobody, kNobody), 0);
        test::letOthersReach(folder);
    } else if ((kind == "dossier protege" || kind == "fichier protege") && !permissionsBlock(path("sonde"))) {
        QSKIP("les droits ne bloquent pas l'écriture ici ; les autres cas couvrent l'échec");
    }
    if (kind == "dossier protege") {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        // In the read-only folder the save targets a new name, because an existing file would be
        // written in place.
        file = folder + "/nouveau.html";
    } else if (kind == "fichier protege") {
        QFile::setPermissions(file, QFile::ReadOwner);
    } else if (kind == "parent fichier") {
        // index.html is a file, so a path through it cannot be opened.
        file = folder + "/index.html/page.html";
    } else if (kind == "cible dossier") {
        file = folder;
    } else if (kind == "taille limitee") {
        // 1 MiB of text under the 64 KiB file-size limit below makes the write stop partway
        // through.
        text = QByteArray(1 << 20, 'x');
    } else if (kind == "boucle") {
        file = path("boucle-a");
        // Two links pointing at each other form a loop.
        QVERIFY(QFile::link(path("boucle-b"), file));
        QVERIFY(QFile::link(file, path("boucle-b")));
    }

    SaveResult r;
    if (kind == "taille limitee") {
        FileSizeLimit limit(64 * 1024);
        r = saveTextFile(file, text, TextFormat());
    } else if (asNobody) {
        const ChildSave run = saveAs("utilisateur", file, text, folder);
        // The folder's rights are given back right after the child runs; this is repeated below
        // for the other branches, so the checks and cleanup can read and remove the folder.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!run.failure.isEmpty())
            QFAIL(qPrintable(run.failure));
        if (run.skipped)
            QSKIP(qPrintable(run.skipReason));
        r = run.result;
    } else {
        r = saveTextFile(file, text, TextFormat());
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(r.status, SaveResult::WriteError);
    // The message is the path, then the reason, then a full stop.
    QCOMPARE(r.error, QStringLiteral("Impossible d'enregistrer le fichier %1 : %2.").arg(file, reason));
    QCOMPARE(test::readFile(folder + "/index.html"), old);
    // Only index.html remains: the failed save left no temporary file and did not create any new
    // name.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"index.html"});
}

// Saves `file` as `runner`: "utilisateur" (an unprivileged user: nobody when
// the tests run as root, else the tester), "root", or "lecture seule" (root,
// with `folder` mounted read-only in a private mount namespace).
ChildSave TestDocumentFile::saveAs(const QString &runner, const QString &file, const QByteArray &text,
                                   const QString &folder)
{
    ChildSave out;
    // The "root" runner needs a process that really runs as root.
    if (runner == "root" && !runningAsRoot()) {
        out.skipped = true;
        out.skipReason = "ce cas demande root (enregistrer le fichier d'un autre utilisateur)";
        return out;
    }
    // No child is needed when the tester is already unprivileged, or when root is wanted and the
    // process runs as root.
    if ((runner == "utilisateur" && !runningAsRoot()) || runner == "root") {
        out.result = saveTextFile(file, text, TextFormat());
        return out;
    }

    // The text is passed in hex so that any byte survives the command line.
    const QStringList arguments{file, QString::fromLatin1(text.toHex())};
    // Ways to run the child, tried in turn until one runs it.
    QList<QStringList> launchers;
    if (runner == "utilisateur") {
        launchers.append(test::nobodyLauncher());
    } else {
        // The folder mounted read-only in a mount namespace of the child's own:
        // as root directly, else (or where that is refused) in a user namespace.
        const QStringList mountThenRun{"--", "sh", "-c",
                                       "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && exec \"$2\"",
                                       "sh", folder};
        if (runningAsRoot())
            launchers.append(QStringList{"unshare", "--mount"} + mountThenRun);
        launchers.append(QStringList{"unshare", "--user", "--map-root-user", "--mount"} + mountThenRun);
    }
    QStringList refusals;
    for (const QStringList &launcher : launchers) {
        const test::ChildRun run = test::runChildJob(launcher, "save", arguments);
        // A launcher that was refused, or that printed fewer than two lines, moves on to the next
        // one; an error from a child that did run fails the test.
        if (run.refused || run.lines.size() < 2) {
            refusals << (run.refused ? run.error : launcher.first() + " : réponse incomplète");
            continue;
        }
        if (!run.error.isEmpty()) {
            out.failure = run.error;
            return out;
        }
        out.result.status = SaveResult::Status(run.lines[0].toInt());
        out.result.error = run.lines[1];
        return out;
    }
    // Every launcher was refused, so the case is skipped with all the reasons joined.
    out.skipped = true;
    out.skipReason = (runner == "utilisateur" ? "changer d'utilisateur n'est pas permis ici ("
                                              : "monter un dossier en lecture seule n'est pas permis ici (")
                     + refusals.join("; ") + ")";
    return out;
}

// A save keeps what the file is. "remplace": the atomic replace (a new inode);
// "sur place": the file itself rewritten, because a replace would change it.
void TestDocumentFile::saveKeepsWhatTheFileIs_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("runner");
    QTest::addColumn<QString>("placement");
    QTest::addColumn<QString>("reason"); // empty: the save succeeds

    QTest::newRow("fichier ordinaire") << "ordinaire" << "utilisateur" << "remplace" << "";
    QTest::newRow("fichier d'un autre, enregistre par root (sudo)") << "autre proprietaire" << "root" << "remplace" << "";
    QTest::newRow("fichier d'un autre, groupe partage") << "groupe partage" << "utilisateur" << "sur place" << "";
    QTest::newRow("setgid 02775") << "setgid" << "utilisateur" << "remplace" << "";
    QTest::newRow("sticky 01644") << "sticky" << "utilisateur" << "remplace" << "";
    QTest::newRow("lien dur") << "lien dur" << "utilisateur" << "sur place" << "";
    QTest::newRow("dossier non inscriptible") << "dossier protege" << "utilisateur" << "sur place" << "";
    QTest::newRow("attribut etendu") << "attribut" << "utilisateur" << "remplace" << "";
    QTest::newRow("ACL") << "acl" << "utilisateur" << "remplace" << "";
    // Both of the last rows expect failure, so their placement is empty.
    QTest::newRow("fichier protege en ecriture") << "protege" << "utilisateur" << "" << "Permission non accordée";
    QTest::newRow("systeme de fichiers en lecture seule") << "ordinaire" << "lecture seule" << ""
                                                          << "Système de fichiers en lecture seule";
}

void TestDocumentFile::saveKeepsWhatTheFileIs()
{
    QFETCH(QString, situation);
    QFETCH(QString, runner);
    QFETCH(QString, placement);
    QFETCH(QString, reason);

    const bool root = runningAsRoot();
    if (situation == "groupe partage" && !root)
        QSKIP("donner le fichier à un autre propriétaire demande root");

    // Every folder above the case can be crossed by the unprivileged user.
    const auto crossable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QFile::setPermissions(test::sandboxRoot(), crossable);
    QFile::setPermissions(m_dir->path(), crossable);
    const QString folder = path("site");
    QVERIFY(QDir().mkpath(folder));
    const QByteArray nativeFolder = QFile::encodeName(folder);
    const QString file = folder + "/index.php";
    const QByteArray old = "<?php echo 'ancien'; ?>\n";
    // The new text is longer than the old, so a rewrite in place has to grow the file.
    const QByteArray text = "<?php echo 'nouveau, plus long que l\\'ancien'; ?>\n";
    QVERIFY(test::writeFile(file, old));
    const QByteArray native = QFile::encodeName(file);

    uid_t owner = userId();
    gid_t group = userGroup();
    mode_t mode = 0644;
    // The sudo case: another owner and group with mode 0640, saved by root.
    if (situation == "autre proprietaire") {
        owner = kOtherOwner;
        group = kOtherOwner;
        mode = 0640;
    } else if (situation == "groupe partage") {
        owner = kOtherOwner;
        mode = 0664;
    } else if (situation == "setgid") {
        mode = 02775;
    } else if (situation == "sticky") {
        mode = 01644;
    } else if (situation == "protege") {
        mode = 0444;
    }
    if (root) {
        QCOMPARE(::chown(native.constData(), owner, group), 0);
        // The folder is the user's, but for the shared web root they may not write.
        const uid_t folderOwner = situation == "dossier protege" ? 0 : userId();
        QCOMPARE(::chown(nativeFolder.constData(), folderOwner, situation == "dossier protege" ? 0 : userGroup()), 0);
    } else if (situation == "dossier protege") {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::ExeOther);
    }
    QCOMPARE(::chmod(native.constData(), mode), 0);
    QCOMPARE(::chmod(nativeFolder.constData(), situation == "dossier protege" ? 0555 : 0755), 0);
    const QString otherName = folder + "/autre-nom.php";
    // A second name for the same inode; the link count of 2 must survive the save, and both names
    // must show the new text.
    if (situation == "lien dur")
        QCOMPARE(::link(native.constData(), QFile::encodeName(otherName).constData()), 0);
    if (situation == "attribut") {
        // A five-byte user attribute that the save must carry over.
        if (::setxattr(native.constData(), "user.tavrel.note", "garde", 5, 0) != 0)
            QSKIP("ce système de fichiers ne prend pas les attributs étendus");
    } else if (situation == "acl") {
        const QByteArray acl = accessAcl(kOtherOwner);
        if (::setxattr(native.constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0) != 0)
            QSKIP("ce système de fichiers ne prend pas les ACL");
    }
    const FileIdentity before = identityOf(file);
    QVERIFY(before.exists);
    if (situation == "protege" && !root && QFileInfo(file).isWritable())
        QSKIP("les droits ne bloquent pas l'écriture ici");

    const ChildSave run = saveAs(runner, file, text, folder);
    ::chmod(nativeFolder.constData(), 0755); // lets the temporary folder go
    if (!run.failure.isEmpty())
        QFAIL(qPrintable(run.failure));
    if (run.skipped)
        QSKIP(qPrintable(run.skipReason));

    const FileIdentity after = identityOf(file);
    QStringList expectedNames{"index.php"};
    if (situation == "lien dur")
        expectedNames << "autre-nom.php";
    // The listing is sorted by name, and "autre-nom.php" sorts before "index.php", so it is
    // compared with the expected list reversed.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
             (QStringList(expectedNames.rbegin(), expectedNames.rend())));
    // Failure: the status, the message, the old bytes and the same inode.
    if (!reason.isEmpty()) {
        QCOMPARE(run.result.status, SaveResult::WriteError);
        QCOMPARE(run.result.error, QStringLiteral("Impossible d'enregistrer le fichier %1 : %2.").arg(file, reason));
        QCOMPARE(test::readFile(file), old);
        QCOMPARE(after.inode, before.inode);
        return;
    }
    QVERIFY2(run.result.status == SaveResult::Ok, qPrintable(run.result.error));
    QCOMPARE(test::readFile(file), text);
    QCOMPARE(after.owner, before.owner);
    QCOMPARE(after.group, before.group);
    // Modes are compared as octal strings, so a mismatch reads like 2775.
    QCOMPARE(QString::number(after.mode, 8), QString::number(before.mode, 8));
    QCOMPARE(after.attributes, before.attributes);
    QCOMPARE(after.links, before.links);
    // A replace gives a new inode; a rewrite in place keeps the old one.
    if (placement == "sur place")
        QCOMPARE(after.inode, before.inode);
    else
        QVERIFY(after.inode != before.inode);
    if (situation == "lien dur")
        QCOMPARE(test::readFile(otherName), text);
}

void TestDocumentFile::permissionsKept_data()
{
    QTest::addColumn<int>("permissions");

    QTest::newRow("script executable") << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                              | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                              | QFile::ExeOther);
    QTest::newRow("prive") << int(QFile::ReadOwner | QFile::WriteOwner);
    QTest::newRow("groupe") << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QTest::newRow("lecture seule, enregistre par root") << int(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

void TestDocumentFile::permissionsKept()
{
    QFETCH(int, permissions);
    const auto perms = QFile::Permissions(permissions);
    // The mask keeps only the nine read, write and execute bits.
    const auto mask = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                      | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                      | QFile::ExeOther;

    const QString file = path("script.pl");
    QVERIFY(test::writeFile(file, "#!/usr/bin/perl\nprint 1;\n"));
    QVERIFY(QFile::setPermissions(file, perms));
    // A read-only file is writable here only as root; otherwise the case is skipped.
    if (!QFileInfo(file).isWritable())
        QSKIP("fichier protégé : l'échec est vérifié par saveFailureKeepsOldFile");

    QCOMPARE(saveTextFile(file, "#!/usr/bin/perl\nprint 2;\n", TextFormat()).status, SaveResult::Ok);
    QCOMPARE(test::readFile(file), QByteArray("#!/usr/bin/perl\nprint 2;\n"));
    QCOMPARE(QFile::permissions(file) & mask, perms);
}

void TestDocumentFile::symlinkStaysLink_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("lien absolu") << "absolu";
    QTest::newRow("lien relatif") << "relatif";
    QTest::newRow("lien vers un lien") << "chaine";
    QTest::newRow("cible absente") << "absente";
}

void TestDocumentFile::symlinkStaysLink()
{
    QFETCH(QString, kind);

    const QString target = path("vrai/page.html");
    const QString link = path("lien.html");
    QDir().mkpath(path("vrai"));
    if (kind != "absente")
        QVERIFY(test::writeFile(target, "ancien"));
    if (kind == "relatif") {
        QVERIFY(QFile::link("vrai/page.html", link));
    } else if (kind == "chaine") {
        QVERIFY(QFile::link(target, path("intermediaire.html")));
        QVERIFY(QFile::link("intermediaire.html", link));
    } else {
        QVERIFY(QFile::link(target, link));
    }
    // The link's target is recorded before the save. After it, the link must still be a link with
    // that same target, and the target must hold the new text; in the "absente" case the target is
    // created through the link.
    const QString linkTarget = QFileInfo(link).symLinkTarget();

    QCOMPARE(saveTextFile(link, "nouveau", TextFormat()).status, SaveResult::Ok);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), linkTarget);
    QCOMPARE(test::readFile(target), QByteArray("nouveau"));
}

void TestDocumentFile::editorBridge_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<int>("eolMode");

    QTest::newRow("crlf") << QByteArray("\r\n") << int(QsciScintilla::EolWindows);
    QTest::newRow("lf") << QByteArray("\n") << int(QsciScintilla::EolUnix);
    QTest::newRow("cr") << QByteArray("\r") << int(QsciScintilla::EolMac);
}

// Loading is not an edit, NUL bytes survive, and a new line typed by the user
// takes the document's line-end style.
void TestDocumentFile::editorBridge()
{
    QFETCH(QByteArray, lineEnd);
    QFETCH(int, eolMode);

    QsciScintilla editor;
    editor.setText("avant");
    // A NUL byte and an é surround the line end.
    const QByteArray text = QByteArray("a\0b", 3) + lineEnd + "\xC3\xA9";
    setEditorText(&editor, text, format(TextEncoding::Utf8, lineEnd));

    QVERIFY(editor.isUtf8());
    QCOMPARE(editorText(&editor), text);
    QCOMPARE(int(editor.eolMode()), eolMode);
    // Loading leaves the editor unmodified and with nothing to undo.
    QVERIFY(!editor.isModified());
    QVERIFY(!editor.isUndoAvailable());

    editor.setCursorPosition(0, 0);
    // Return at the very start inserts the document's line end before the text, and that edit can
    // be undone.
    QTest::keyClick(&editor, Qt::Key_Return);
    QCOMPARE(editorText(&editor), lineEnd + text);
    QVERIFY(editor.isModified());
    QVERIFY(editor.isUndoAvailable());

    // setEditorText still replaces the text of a read-only editor and leaves it read-only.
    editor.setReadOnly(true);
    setEditorText(&editor, "lecture", TextFormat());
    QCOMPARE(editorText(&editor), QByteArray("lecture"));
    QVERIFY(editor.isReadOnly());
}

void TestDocumentFile::lineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<QString>("expected");

    QTest::newRow("LF vers CRLF") << "a\nb" << QByteArray("\r\n") << "a\r\nb";
    QTest::newRow("CRLF vers LF") << "a\r\nb\r\n" << QByteArray("\n") << "a\nb\n";
    QTest::newRow("CR vers LF") << "a\rb" << QByteArray("\n") << "a\nb";
    // Every CRLF, LF or lone CR counts as one break.
    QTest::newRow("melange vers CR") << "a\r\n\r\nb\nc\r" << QByteArray("\r") << "a\r\rb\rc\r";
    // LF followed by CR is two breaks, not one CRLF written backwards.
    QTest::newRow("LF puis CR : deux sauts") << "\n\r" << QByteArray("\r\n") << "\r\n\r\n";
    QTest::newRow("CRLF garde") << "<br>\r\n" << QByteArray("\r\n") << "<br>\r\n";
    // Text without breaks, and empty text, come back unchanged.
    QTest::newRow("sans saut") << "<b></b>" << QByteArray("\r\n") << "<b></b>";
    QTest::newRow("vide") << "" << QByteArray("\n") << "";
}

void TestDocumentFile::lineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, lineEnd);
    QFETCH(QString, expected);

    QCOMPARE(adaptLineBreaks(text, lineEnd), expected);
}

TAVREL_TEST_MAIN(TestDocumentFile)
#include "tst_documentfile.moc"
