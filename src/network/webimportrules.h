#pragma once
// Rules of the code import, the update check and the extensions, kept apart
// from their dialogs: the version comparison, the reading of fetched bodies,
// which addresses may be fetched or shown, and the extension packages
// (`.pltv`) and the list of installed extensions (`extensions.pltvf`).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tavrel {

namespace webimport {

// The program's own version, shown in the update dialog and compared.
inline constexpr const char *kVersionActuelle = "2.70";

enum class VersionVerdict {
    Latest,   // the received text is our version
    Newer,    // our version sorts before it, character by character
    Neither,  // anything else ("10.0" sorts before "2.70")
};
VersionVerdict compareVersion(const QString &received, const QString &own = QLatin1String(kVersionActuelle));

// A fetched body as the editor receives files: UTF-8 when valid, else Windows-1252.
QString decodeBody(const QByteArray &body);

// The address as an http or https URL with a host; nothing for any other text
// (a file:, ftp: or data: address is never fetched).
std::optional<QUrl> webAddress(const QString &text);
// The file an address points at when it is a file to save (an installer, an
// archive) rather than a page to show: its last path segment, when that has
// an extension other than a web page's; empty otherwise.
QString downloadFileName(const QUrl &url);

} // namespace webimport

namespace extensions {

// `extensions/` in the program folder, and its list file.
QString folderPath();
QString listPath();

struct Package
{
    QString fieldName;  // the name shown in the menu
    QString url;  // the scrambled address, kept as read
};

// `Nom` and `Url` of section `Liste` (empty when absent); nothing, with a
// French message, when the file cannot be read.
std::optional<Package> readPackage(const QString &path, QString *error = nullptr);

// Why a name from a package cannot become a key of the list file (a French
// message), or empty when it can. The list file is an INI file: a name that
// is empty, holds "=" or a control character, or starts with "[", ";" or "#"
// would change other entries or vanish.
QString nameProblem(const QString &name);

// Writes the package into the list file (same name replaces); the folder is
// created when missing. False with a French message when refused or failed.
bool install(const Package &package, QString *error = nullptr);

// Creates the folder when missing and gives the installed names in file order.
QStringList installedNames();

// The stored (scrambled) address of an installed extension; nothing when the
// name is not installed.
std::optional<QString> storedAddress(const QString &name);

// What the browser window is sent to for a stored address: an empty address
// gives an empty page; any other must unscramble to an http or https address.
struct Destination
{
    bool ok = false;
    QUrl url;
    QString error; // French message when !ok
};
Destination destination(const QString &stored);

} // namespace extensions

} // namespace tavrel
