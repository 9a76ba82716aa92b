/*
 * Holds the rules behind the network dialogs: version comparison, body decoding and address checks
 * under webimport, and under extensions the reading of a package's INI file, the check of its name
 * as an INI key and the upkeep of the list file, keyed by name under section Liste. The list file
 * is opened afresh on each call, so nothing is kept between calls.
 */
#include "network/webimportrules.h"

#include "network/positionscramble.h"

#include "core/textcodec.h"
#include "platform/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavrel {

namespace webimport {

VersionVerdict compareVersion(const QString &received, const QString &own)
{
    if (received == own)
        return VersionVerdict::Latest;
    // Plain UTF-16 comparison: against own "2.70", "2.71" is Newer, while "2.7" is Neither because
    // a prefix sorts first.
    if (QString::compare(own, received, Qt::CaseSensitive) < 0)
        return VersionVerdict::Newer;
    return VersionVerdict::Neither;
}

QString decodeBody(const QByteArray &body)
{
    // The format is detected on the raw bytes, which are converted to UTF-8 before decoding.
    return QString::fromUtf8(decodeToUtf8(body, detectFormat(body)));
}

QString downloadFileName(const QUrl &url)
{
    const QString name = url.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot first or last gives no extension: ".htaccess" and "setup." give empty, "setup.exe"
    // gives itself.
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    static const QStringList pages = {QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("shtml"),
                                      QStringLiteral("xhtml"), QStringLiteral("php"), QStringLiteral("php3"),
                                      QStringLiteral("asp"), QStringLiteral("aspx"), QStringLiteral("jsp"),
                                      QStringLiteral("cgi"), QStringLiteral("pl")};
    // Lowered first, so "index.HTML" also counts as a page.
    return pages.contains(name.mid(dot + 1).toLower()) ? QString() : name;
}

std::optional<QUrl> webAddress(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // StrictMode rejects malformed text and a host is required, so "http:page" is refused.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}

} // namespace webimport

namespace extensions {

namespace {
const QString kListKey = QStringLiteral("Liste");
constexpr int kMaxNameLength = 200;
} // namespace

QString folderPath()
{
    // The path is only built here; install and installedNames create the folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tavrel/extensions");
}

QString listPath()
{
    return folderPath() + QStringLiteral("/extensions.pltvf");
}

std::optional<Package> readPackage(const QString &path, QString *error)
{
    // A directory and a missing path both fail here.
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("Le fichier d'extension %1 n'existe pas.").arg(path);
        return std::nullopt;
    }
    IniFile ini(path);
    // The load mode depends on whether the caller collects a message.
    if (!ini.load(error ? ReadProblems::Returned : ReadProblems::Reported)) {
        if (error)
            *error = QStringLiteral("Le fichier d'extension %1 ne peut pas être lu : %2").arg(path, ini.errorString());
        return std::nullopt;
    }
    return Package{ini.value(kListKey, QStringLiteral("Nom")), ini.value(kListKey, QStringLiteral("Url"))};
}

QString nameProblem(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Cette extension n'a pas de nom : elle n'a pas été installée.");
    if (name.size() > kMaxNameLength)
        return QStringLiteral("Le nom de cette extension est trop long (plus de %1 caractères) : elle n'a pas été installée.")
            .arg(kMaxNameLength);
    const bool badChar = std::any_of(name.cbegin(), name.cend(), [](QChar c) {
        // Code points below U+0020, DEL and the Other_Control category are refused, as is "=",
        // which would split the key from its value.
        return c == QLatin1Char('=') || c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control;
    });
    // The trimmed check above guarantees at least one character here.
    const QChar first = name.front();
    // Comparing with trimmed() catches leading or trailing whitespace; the message shows the name
    // simplified so line breaks in it do not split the text.
    if (badChar || first == QLatin1Char('[') || first == QLatin1Char(';') || first == QLatin1Char('#')
        || name != name.trimmed())
        return QStringLiteral("Le nom de l'extension « %1 » ne peut pas être enregistré : il ne doit pas contenir "
                              "« = » ni de caractère de contrôle, commencer par « [ », « ; » ou « # », "
                              "ni commencer ou finir par un espace.")
            .arg(name.simplified());
    return {};
}

bool install(const Package &package, QString *error)
{
    const QString problem = nameProblem(package.fieldName);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folderPath())) {
        if (error)
            *error = QStringLiteral("Le dossier %1 ne peut pas être créé.").arg(folderPath());
        return false;
    }
    IniFile ini(listPath());
    if (!ini.load(error ? ReadProblems::Returned : ReadProblems::Reported)) {
        if (error)
            *error = QStringLiteral("La liste des extensions ne peut pas être lue : %1").arg(ini.errorString());
        return false;
    }
    // Keys are found without regard to case: the earlier spelling goes with its entry.
    ini.removeKey(kListKey, package.fieldName);
    // Written after the removal, so the package's own spelling of the name is kept.
    ini.setValue(kListKey, package.fieldName, package.url);
    // Nothing reaches the disk before this save; any earlier refusal leaves the file as it was.
    if (!ini.save()) {
        if (error)
            *error = QStringLiteral("La liste des extensions ne peut pas être enregistrée : %1").arg(ini.errorString());
        return false;
    }
    return true;
}

QStringList installedNames()
{
    QDir().mkpath(folderPath());
    IniFile ini(listPath());
    // An unreadable list gives no names rather than a message.
    if (!ini.load())
        return {};
    return ini.keys(kListKey);
}

std::optional<QString> storedAddress(const QString &name)
{
    IniFile ini(listPath());
    // contains tells an uninstalled name apart from an installed one whose address is empty.
    if (!ini.load() || !ini.contains(kListKey, name))
        return std::nullopt;
    return ini.value(kListKey, name);
}

Destination destination(const QString &stored)
{
    // The stored text passes through positionScramble before any check; its result is what must be
    // empty or a web address.
    const QString address = positionScramble(stored);
    if (address.isEmpty())
        return {true, QUrl(), {}};
    if (const auto url = webimport::webAddress(address))
        return {true, *url, {}};
    // simplified keeps the message on one line whatever the address holds.
    return {false, QUrl(),
            QStringLiteral("L'adresse de cette extension n'est pas une adresse web (http:// ou https://) : %1")
                .arg(address.simplified())};
}

} // namespace extensions

} // namespace tavrel
