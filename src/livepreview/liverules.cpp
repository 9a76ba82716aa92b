/*
 * Window-free rules of the live preview: renderingFor picks how a document is shown from its kind,
 * whether it has a file and the server mode; the orientation and the pane sizes are kept as text
 * settings; the refresh delay is bounded; the French messages stand in for a page.
 */
#include "livepreview/liverules.h"

#include "core/settings.h"
#include "documents/filekinds.h"

#include <QFileInfo>
#include <QStringList>

namespace tavrel::live {

namespace {

const QString kVertical = QStringLiteral("verticale");
const QString kHorizontal = QStringLiteral("horizontale");

} // namespace

Rendering renderingFor(const QString &kind, bool untitled, bool serverMode)
{
    // Every kind without the PHP highlighter, or no kind at all, shows the editor's text.
    if (kind.isEmpty() || highlighterForKind(kind) != Highlighter::Php)
        return Rendering::Text;
    // Server mode is checked before the untitled flag, so an untitled PHP page in that mode gets
    // the local server message.
    if (serverMode)
        return Rendering::PhpLocalServer;
    return untitled ? Rendering::PhpUntitled : Rendering::PhpServer;
}

QUrl baseAddress(const QString &path, bool untitled)
{
    if (untitled || path.isEmpty())
        return {};
    QString folder = QFileInfo(path).absolutePath();
    // A trailing slash makes relative addresses resolve inside the folder: for "/site/page.html"
    // the base is "/site/", and "img/a.png" becomes "/site/img/a.png".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return QUrl::fromLocalFile(folder);
}

Qt::Orientation orientation()
{
    // Only "verticale", in any case and with surrounding spaces, gives Vertical; an unset or
    // misspelled value falls back to Horizontal.
    return Settings::text(setting::sidePreviewOrientation).trimmed().toLower() == kVertical ? Qt::Vertical
                                                                                                : Qt::Horizontal;
}

void writeOrientation(Qt::Orientation orientation)
{
    Settings::write(setting::sidePreviewOrientation, orientation == Qt::Vertical ? kVertical : kHorizontal);
}

QList<int> parseSizes(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return {};
    QList<int> sizes;
    for (const QString &part : parts) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        // Each part must be a whole number from 0 to 100000: "600, 400" gives {600, 400}, while
        // "600;400" or "-1,5" gives an empty list.
        if (!ok || n < 0 || n > 100000)
            return {};
        sizes << n;
    }
    // "0,0" is refused, since no share can be drawn from it.
    if (sizes[0] + sizes[1] == 0)
        return {};
    return sizes;
}

QString formatSizes(const QList<int> &sizes)
{
    if (sizes.size() != 2)
        return {};
    return QStringLiteral("%1,%2").arg(sizes[0]).arg(sizes[1]);
}

QList<int> sizes()
{
    return parseSizes(Settings::raw(setting::sidePreviewSizes));
}

void writeSizes(const QList<int> &sizes)
{
    // A list that is not exactly two sizes formats to empty and is not stored.
    if (const QString text = formatSizes(sizes); !text.isEmpty())
        Settings::write(setting::sidePreviewSizes, text);
}

int boundedDelay(int milliseconds)
{
    // For example, 20 becomes 50 and 30000 becomes 10000.
    return qBound(kMinRefreshDelay, milliseconds, kMaxRefreshDelay);
}

int refreshDelay()
{
    return boundedDelay(Settings::number(setting::sidePreviewDelay));
}

QString untitledPhpMessage()
{
    return QStringLiteral("Enregistrez la page PHP pour la voir exécutée ici ; l'aperçu suit ensuite chaque enregistrement.");
}

QString localServerMessage()
{
    return QStringLiteral("Les pages PHP passent par le serveur local indiqué dans les options : "
                          "utilisez l'onglet « Aperçu » pour les voir.");
}

QString tooLargeMessage()
{
    return QStringLiteral("Cette page est trop grande pour l'aperçu à côté : utilisez l'onglet « Aperçu ».");
}

} // namespace tavrel::live
