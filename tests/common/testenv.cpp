/*
 * Builds the private world each test process runs in: one fresh folder from mkdtemp, with
 * subfolders that HOME and each XDG variable are pointed at, removed at normal exit unless
 * TAVREL_KEEP_TEST_HOME is set. prepareEnvironment must run before the other functions that use
 * g_root.
 */
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdlib>
#include <unistd.h>

namespace tavrel::test {

namespace {
// Empty until prepareEnvironment runs; removeRoot then does nothing.
QString g_root;

void removeRoot()
{
    if (!g_root.isEmpty() && qEnvironmentVariableIsEmpty("TAVREL_KEEP_TEST_HOME"))
        QDir(g_root).removeRecursively();
}
} // namespace

void prepareEnvironment()
{
    // mkdtemp replaces the trailing XXXXXX in place, so templ must be a writable buffer; made
    // points into it.
    QByteArray templ = QDir::tempPath().toLocal8Bit() + "/tavrel-test-XXXXXX";
    char *made = ::mkdtemp(templ.data());
    if (!made)
        qFatal("impossible de créer le dossier de test");
    g_root = QString::fromLocal8Bit(made);
    const QString runtime = g_root + "/runtime";
    for (const char *sub : {"home", "config", "data", "cache", "state", "runtime", "config-dirs", "data-dirs"})
        QDir().mkpath(g_root + "/" + sub);
    // Owner-only access, as the XDG base directory rules require of XDG_RUNTIME_DIR.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The system data folders hold entries of an installed Tavrel; only the
    // type and icon databases Qt cannot work without are let through.
    for (const char *shared : {"mime", "icons"}) {
        const QString system = QStringLiteral("/usr/share/") + QLatin1String(shared);
        // A link is made only where the system folder exists, so data-dirs holds nothing else.
        if (QFileInfo::exists(system))
            QFile::link(system, g_root + "/data-dirs/" + shared);
    }
    qputenv("HOME", (g_root + "/home").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (g_root + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (g_root + "/data").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (g_root + "/cache").toLocal8Bit());
    qputenv("XDG_STATE_HOME", (g_root + "/state").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", (g_root + "/config-dirs").toLocal8Bit());
    qputenv("XDG_DATA_DIRS", (g_root + "/data-dirs").toLocal8Bit());
    // A platform the caller chose is kept; otherwise tests run with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The Chromium sandbox inside Qt WebEngine does not run as root, so it is turned off then.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // atexit handlers run on normal exit only, not when the process is killed or calls _exit.
    std::atexit(removeRoot);
}

QString sandboxRoot() { return g_root; }

const QStringList &sandboxVariables()
{
    // Must name the same variables prepareEnvironment sets.
    static const QStringList vars = {"HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "XDG_CACHE_HOME",
                                     "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"};
    return vars;
}

void installFrenchTranslations()
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *name : {"qtbase", "qscintilla"}) {
        auto *tr = new QTranslator(qApp);
        // A catalogue that is not found is skipped: the translator is freed instead of installed.
        if (tr->load(QLocale(QLocale::French), name, "_", dir))
            qApp->installTranslator(tr);
        else
            delete tr;
    }
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as failure, as when FileSizeLimit caps the file.
    return f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, just like an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace tavrel::test
