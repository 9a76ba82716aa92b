// Writing a whole file beside the old one: what the half-written copy shows
// while the write is held in the middle.

#include "platform/filewrite.h"

#include "documents/documentmanager.h"

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/userfaultfd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

using namespace tavrel;

namespace {

// Bytes whose last page is not there yet: a write that reaches it stops in
// the kernel until the test hands the page over, so the test looks at the
// disk while the write is truly paused half way.
class PausingBytes
{
public:
    // Builds the buffer in steps that can each fail; on a failure it records a reason in m_error
    // and returns early, leaving what was already obtained for the destructor to release. Example:
    // with a 4096-byte page, 64 pages make 262144 bytes, of which the first 258048 get the fill
    // byte.
    PausingBytes(qsizetype pages, char fill)
    {
        m_page = ::sysconf(_SC_PAGESIZE);
        m_size = pages * m_page;
        m_fill = fill;
        // O_NONBLOCK keeps a read of this descriptor from waiting; waitForPause does its waiting
        // with poll instead.
        m_fd = int(::syscall(SYS_userfaultfd, O_CLOEXEC | O_NONBLOCK));
        if (m_fd < 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        // The UFFDIO_API handshake has to succeed before the descriptor accepts a range to
        // register.
        uffdio_api api{};
        api.api = UFFD_API;
        if (::ioctl(m_fd, UFFDIO_API, &api) != 0) {
            m_error = QStringLiteral("UFFDIO_API");
            return;
        }
        void *region = ::mmap(nullptr, size_t(m_size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (region == MAP_FAILED) {
            m_error = QStringLiteral("mmap");
            return;
        }
        m_region = static_cast<char *>(region);
        // Writing every page but the last makes those pages present now; the last one stays
        // untouched, so it is still missing when registered and the first access to it is the one
        // the test catches.
        std::memset(m_region, fill, size_t(m_size - m_page));
        uffdio_register reg{};
        reg.range.start = quintptr(m_region + m_size - m_page);
        reg.range.len = quint64(m_page);
        // Missing mode reports only pages never populated, so the write reads the filled pages
        // without stopping.
        reg.mode = UFFDIO_REGISTER_MODE_MISSING;
        if (::ioctl(m_fd, UFFDIO_REGISTER, &reg) != 0)
            m_error = QString::fromLocal8Bit(std::strerror(errno));
    }
    // Each resource is released only if the constructor got far enough to obtain it.
    ~PausingBytes()
    {
        if (m_region)
            ::munmap(m_region, size_t(m_size));
        if (m_fd >= 0)
            ::close(m_fd);
    }

    QString error() const { return m_error; }
    // fromRawData wraps the mapping without copying it, so the writer reads the region itself and
    // its read of the last page is what faults.
    QByteArray bytes() const { return QByteArray::fromRawData(m_region, m_size); }
    // Matches the written bytes once resume has supplied the last page, since that page carries
    // the same fill byte.
    QByteArray expected() const { return QByteArray(m_size, m_fill); }

    // Waits for the write to reach the missing page.
    bool waitForPause(int timeoutMs)
    {
        // poll returns 1 when a fault message is waiting and 0 on timeout, so a timeout reports
        // false without reading.
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) != 1)
            return false;
        uffd_msg message{};
        // Only a complete message for a page fault counts; a short read or another event kind
        // means no pause.
        return ::read(m_fd, &message, sizeof message) == ssize_t(sizeof message)
               && message.event == UFFD_EVENT_PAGEFAULT;
    }
    // Hands the page over: the write goes on.
    bool resume()
    {
        // UFFDIO_COPY installs this page at the missing address and wakes the faulting thread,
        // because the copy is asked for without the don't-wake flag.
        QByteArray page(m_page, m_fill);
        uffdio_copy copy{};
        copy.dst = quintptr(m_region + m_size - m_page);
        copy.src = quintptr(page.constData());
        copy.len = quint64(m_page);
        return ::ioctl(m_fd, UFFDIO_COPY, &copy) == 0;
    }

private:
    int m_fd = -1;
    char *m_region = nullptr;
    qsizetype m_page = 0;
    qsizetype m_size = 0;
    char m_fill = 0;
    QString m_error;
};

// Gives the permission bits including setuid, setgid and sticky, following links as stat does; on
// failure all bits are set, which fails any check that some bits are clear.
mode_t modeOf(const QString &path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

} // namespace

class TestFileWrite : public QObject
{
    Q_OBJECT

private slots:
    void copyIsPrivateWhileWritten_data();
    void copyIsPrivateWhileWritten();
    void longNamesAreSaved_data();
    void longNamesAreSaved();
    void staleCopiesGoWhenADocumentOpens_data();
    void staleCopiesGoWhenADocumentOpens();
};

void TestFileWrite::copyIsPrivateWhileWritten_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("prive 0600") << 0600;
    QTest::newRow("groupe 0640") << 0640;
    QTest::newRow("lisible par tous 0644") << 0644;
    QTest::newRow("script 0755") << 0755;
}

void TestFileWrite::copyIsPrivateWhileWritten()
{
    QFETCH(int, mode);
    // The mode is printed in octal, so the 0640 row works in site-640 and each row gets its own
    // folder.
    const QString folder = test::sandboxRoot() + QStringLiteral("/site-%1").arg(mode, 0, 8);
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/.secret.php";
    QVERIFY(test::writeFile(file, "<?php $motDePasse = 'ancien'; ?>\n"));
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(mode)), 0);

    PausingBytes text(64, 'x');
    if (!text.error().isEmpty())
        QSKIP(qPrintable("une écriture ne peut pas être suspendue ici (userfaultfd : " + text.error() + ")"));

    FileWriteResult result;
    // The write runs on its own thread because it blocks in the kernel on the missing page while
    // this thread inspects the folder; result is read only after join.
    std::thread writer([&] { result = writeFileKeepingIdentity(file, text.bytes()); });
    const bool paused = text.waitForPause(30000);
    QStringList copies;
    mode_t copyMode = mode_t(-1);
    if (paused) {
        // Hidden entries are listed too, since the copy's name may start with a dot.
        copies = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        copies.removeOne(".secret.php");
        // The mode is read only when exactly one extra entry exists; otherwise copyMode keeps all
        // bits set and the mode check below fails.
        if (copies.size() == 1)
            copyMode = modeOf(folder + "/" + copies.first());
    }
    // Resuming before join lets the blocked write finish; the checks wait until after join because
    // leaving the function with a joinable std::thread calls std::terminate.
    const bool resumed = paused && text.resume();
    writer.join();

    QVERIFY(paused);
    QVERIFY(resumed);
    QCOMPARE(copies.size(), 1);
    // The copy has no group or other bits while written, whatever the original's mode; the final
    // file must still have the original's mode.
    QCOMPARE(QString::number(copyMode & 077, 8), QStringLiteral("0"));
    QVERIFY2(result.ok, qPrintable(result.reason));
    QCOMPARE(test::readFile(file), text.expected());
    QCOMPARE(QString::number(modeOf(file), 8), QString::number(mode, 8));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{".secret.php"});
}

// A name may take the 255 bytes a file name may have; the copy written
// beside it must still fit.
void TestFileWrite::longNamesAreSaved_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("exists");
    QTest::newRow("240 octets, nouveau") << 240 << false;
    QTest::newRow("240 octets, existant") << 240 << true;
    QTest::newRow("250 octets, existant") << 250 << true;
    QTest::newRow("255 octets, nouveau") << 255 << false;
    QTest::newRow("255 octets, existant") << 255 << true;
}

void TestFileWrite::longNamesAreSaved()
{
    QFETCH(int, length);
    QFETCH(bool, exists);
    const QString folder = test::sandboxRoot() + QStringLiteral("/long-%1-%2").arg(length).arg(exists);
    QVERIFY(QDir().mkpath(folder));
    // Five bytes go to the extension, so 255 gives 250 'n' plus .html; every character is ASCII,
    // so the encoded size equals length.
    const QString name = QString(length - 5, QLatin1Char('n')) + ".html";
    QCOMPARE(QFile::encodeName(name).size(), length);
    const QString file = folder + "/" + name;
    if (exists)
        QVERIFY(test::writeFile(file, "<p>ancien</p>\n"));
    const FileWriteResult result = writeFileKeepingIdentity(file, "<p>nouveau</p>\n");
    QVERIFY2(result.ok, qPrintable(result.reason));
    QCOMPARE(test::readFile(file), QByteArray("<p>nouveau</p>\n"));
    // With or without an earlier file, only the target remains, so no copy is left behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{name});
}

// A pid no process has any more: one of a child that has ended.
static long endedProcess()
{
    QProcess child;
    // The child is waited on until it ends, so its pid belongs to no running process; -1 if it
    // neither starts nor ends in time.
    child.start("true", {});
    if (!child.waitForStarted(30000))
        return -1;
    const long pid = long(child.processId());
    return child.waitForFinished(30000) ? pid : -1;
}

void TestFileWrite::staleCopiesGoWhenADocumentOpens_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shape");   // "fichier", "lien", "dossier"
    QTest::addColumn<QString>("writer");  // "fini", "vivant", "-"
    QTest::addColumn<bool>("recent");     // written after this run started
    QTest::addColumn<bool>("removed");

    // Names containing %1 get a pid below: an ended child's for fini, the test's parent's for
    // vivant; other names stay as written. Only the first two rows expect removal; links, folders,
    // recent files, a live writer and the other name shapes must stay.
    QTest::newRow("copie d'une sauvegarde tuee") << ".tavrel-%1-k3x9q" << "fichier" << "fini" << false << true;
    QTest::newRow("copie d'une version precedente") << ".page.html.tavrel-1x2y3z" << "fichier" << "-" << false << true;
    QTest::newRow("copie d'une sauvegarde en cours") << ".tavrel-%1-k3x9q" << "fichier" << "vivant" << false << false;
    QTest::newRow("copie ecrite depuis le demarrage") << ".tavrel-%1-k3x9q" << "fichier" << "fini" << true << false;
    QTest::newRow("ancienne copie ecrite depuis le demarrage") << ".page.html.tavrel-1x2y3z" << "fichier" << "-" << true << false;
    QTest::newRow("lien au nom d'une copie") << ".tavrel-%1-k3x9q" << "lien" << "fini" << false << false;
    QTest::newRow("dossier au nom d'une copie") << ".tavrel-%1-k3x9q" << "dossier" << "fini" << false << false;
    QTest::newRow("notes de l'utilisateur") << ".tavrel-notes" << "fichier" << "-" << false << false;
    QTest::newRow("nom sans point devant") << "page.html.tavrel-1x2y3z" << "fichier" << "-" << false << false;
    QTest::newRow("majuscules") << ".page.html.tavrel-ABC" << "fichier" << "-" << false << false;
    QTest::newRow("suffixe trop long") << ".page.html.tavrel-abcdefgh" << "fichier" << "-" << false << false;
}

void TestFileWrite::staleCopiesGoWhenADocumentOpens()
{
    QFETCH(QString, name);
    QFETCH(QString, shape);
    QFETCH(QString, writer);
    QFETCH(bool, recent);
    QFETCH(bool, removed);

    // The folder name does not depend on the row, so this counter, kept between rows, gives each
    // row a fresh folder.
    static int counter = 0;
    const QString folder = test::sandboxRoot() + QStringLiteral("/copies-%1").arg(++counter);
    QVERIFY(QDir().mkpath(folder));
    const QString page = folder + "/page.html";
    QVERIFY(test::writeFile(page, "<p>entier</p>\n"));
    if (writer == "fini") {
        const long pid = endedProcess();
        QVERIFY(pid > 0);
        name = name.arg(pid);
    } else if (writer == "vivant") {
        // The parent of this test process keeps running during the test, so its pid stands for a
        // save still in progress.
        name = name.arg(qint64(::getppid()));
    }
    const QString copy = folder + "/" + name;
    if (shape == "fichier")
        QVERIFY(test::writeFile(copy, "<p>moit"));
    else if (shape == "lien")
        QVERIFY(QFile::link(page, copy));
    else
        QVERIFY(QDir().mkpath(copy));
    // Last written two hours ago, or a minute from now.
    const time_t when = ::time(nullptr) + (recent ? 60 : -7200);
    const timeval times[2] = {{when, 0}, {when, 0}};
    // Access and modification times both get when; lutimes sets them on a link itself, so the lien
    // row ages without touching page.html.
    QCOMPARE(::lutimes(QFile::encodeName(copy).constData(), times), 0);

    DocumentManager documents;
    QVERIFY(documents.open(page));
    // exists follows links, so a link is also caught by isSymLink; the entry must be gone exactly
    // when removed is true.
    QCOMPARE(QFileInfo::exists(copy) || QFileInfo(copy).isSymLink(), !removed);
    // Clearing stale copies on open must leave the document itself untouched.
    QCOMPARE(test::readFile(page), QByteArray("<p>entier</p>\n"));
}

TAVREL_TEST_MAIN(TestFileWrite)
#include "tst_filewrite.moc"
