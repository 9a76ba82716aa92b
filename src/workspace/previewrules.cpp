#include "workspace/previewrules.h"

#include "core/settingsstore.h"

#include <QFileInfo>
#include <QUrl>

namespace tavrel {

bool resolutionOffered(const TestResolution &resolution, int screenHeight)
{
    return resolution.hiddenUpToScreenHeight == 0 || screenHeight > resolution.hiddenUpToScreenHeight;
}

QStringList offeredResolutions(int screenHeight)
{
    QStringList names;
    for (const TestResolution &r : kTestResolutions) {
        if (resolutionOffered(r, screenHeight))
            names << QLatin1String(r.objectName);
    }
    return names;
}

QString resolutionCaption(const QString &documentPath)
{
    const QString name = QFileInfo(documentPath).fileName();
    if (documentPath.isEmpty() || documentPath == QLatin1String("Sans Titre"))
        return QStringLiteral("Tavrel - Sans Titre");
    return QStringLiteral("Tavrel - ") + name;
}

ExternalBrowser externalBrowser(int n)
{
    if (n < 1 || n > kExternalBrowserCount)
        return {};
    const QString number = QString::number(n);
    return {SettingsStore::get(QStringLiteral("nav") + number),
            SettingsStore::get(QStringLiteral("nomnav") + number)};
}

QUrl helpAddress()
{
    const QString stored = SettingsStore::get(QLatin1String(kHelpAddressSetting)).trimmed();
    return QUrl::fromUserInput(stored.isEmpty() ? QLatin1String(kDefaultHelpAddress) : stored);
}

bool fitsInContentAddress(const QByteArray &bytes, const QString &mimeType)
{
    constexpr qsizetype kMaxAddressLength = 2 * 1024 * 1024;
    // "data:" + type + "," + the bytes percent-encoded, with some room to spare.
    const qsizetype prefix = 6 + mimeType.size() + 64;
    if (bytes.size() * 3 + prefix <= kMaxAddressLength)
        return true;
    if (bytes.size() + prefix > kMaxAddressLength)
        return false;
    return bytes.toPercentEncoding().size() + prefix <= kMaxAddressLength;
}

QString htmlMimeType(const QString &charset)
{
    return charset.isEmpty() ? QStringLiteral("text/html")
                             : QStringLiteral("text/html;charset=") + charset;
}

QList<QWebEnginePage::WebAction> contextMenuActions(const ContextMenuSituation &situation)
{
    using P = QWebEnginePage;
    constexpr P::WebAction separator = P::NoWebAction;
    if (situation.editable)
        return {P::Undo, P::Redo, separator, P::Cut, P::Copy, P::Paste, separator, P::SelectAll};

    QList<P::WebAction> actions;
    if (situation.onLink)
        actions << P::OpenLinkInThisWindow << P::CopyLinkToClipboard << separator;
    if (situation.onImage)
        actions << P::CopyImageToClipboard << P::CopyImageUrlToClipboard << separator;
    if (situation.hasSelection)
        actions << P::Copy << separator;
    actions << P::Back << P::Forward << P::Reload << separator << P::SelectAll;
    return actions;
}

QString frenchActionText(QWebEnginePage::WebAction action)
{
    using P = QWebEnginePage;
    struct Entry
    {
        P::WebAction action;
        const char *text;
    };
    static constexpr Entry kTexts[] = {
        {P::Back, "Précédent"},
        {P::Forward, "Suivant"},
        {P::Stop, "Arrêter"},
        {P::Reload, "Recharger"},
        {P::Cut, "Couper"},
        {P::Copy, "Copier"},
        {P::Paste, "Coller"},
        {P::Undo, "Annuler"},
        {P::Redo, "Rétablir"},
        {P::SelectAll, "Tout sélectionner"},
        {P::OpenLinkInThisWindow, "Ouvrir le lien"},
        {P::CopyLinkToClipboard, "Copier l'adresse du lien"},
        {P::CopyImageToClipboard, "Copier l'image"},
        {P::CopyImageUrlToClipboard, "Copier l'adresse de l'image"},
    };
    for (const Entry &e : kTexts) {
        if (e.action == action)
            return QString::fromUtf8(e.text);
    }
    return {};
}

} // namespace tavrel
