/*
 * Preview rules that need no window. Only externalBrowser and helpAddress read settings; the rest
 * depend on their arguments alone. declaredCharset walks the first 1024 bytes with the shared
 * attribute reader and steps over comments and other tags whole, so text inside their quoted
 * values is never taken for a meta tag. previewCharset builds on declaredCharset.
 */
#include "workspace/previewrules.h"

#include "core/settingsstore.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

namespace tavrel {

bool resolutionOffered(const TestResolution &resolution, int screenHeight)
{
    // Example: the 800 x 600 entry, hidden up to 600, is offered on a 601-pixel screen but not on
    // a 600-pixel one; entries with 0 show on any screen.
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
    // An empty path gives the untitled caption; any other path shows only its file name, so
    // "/site/index.html" gives "Tavrel - index.html".
    if (documentPath.isEmpty() || documentPath == QLatin1String("Sans Titre"))
        return QStringLiteral("Tavrel - Sans Titre");
    return QStringLiteral("Tavrel - ") + name;
}

ExternalBrowser externalBrowser(int n)
{
    // A number out of range gives an empty entry, whose offered() is false.
    if (n < 1 || n > kExternalBrowserCount)
        return {};
    const QString number = QString::number(n);
    return {SettingsStore::get(QStringLiteral("nav") + number),
            SettingsStore::get(QStringLiteral("nomnav") + number)};
}

QUrl helpAddress()
{
    const QString stored = SettingsStore::get(QLatin1String(kHelpAddressSetting)).trimmed();
    return stored.isEmpty() ? QUrl(QLatin1String(kDefaultHelpAddress)) : QUrl::fromUserInput(stored);
}

bool fitsInContentAddress(const QByteArray &bytes, const QString &mimeType)
{
    constexpr qsizetype kMaxAddressLength = 2 * 1024 * 1024;
    // "data:" + type + "," + the bytes percent-encoded, with some room to spare.
    const qsizetype prefix = 6 + mimeType.size() + 64;
    // Percent-encoding turns each byte into one or three characters. If even the worst case fits,
    // the answer is yes without encoding; if even the best case is too long, it is no. Only sizes
    // in between are encoded and measured: 600 KB passes at once, 3 MB fails at once, and 1 MB is
    // measured.
    if (bytes.size() * 3 + prefix <= kMaxAddressLength)
        return true;
    if (bytes.size() + prefix > kMaxAddressLength)
        return false;
    return bytes.toPercentEncoding().size() + prefix <= kMaxAddressLength;
}

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// One attribute of a tag, from pos; false at the tag's end.
bool nextAttribute(const QByteArray &s, qsizetype &pos, QByteArray &name, QByteArray &value)
{
    name.clear();
    value.clear();
    while (pos < s.size() && (isSpace(s[pos]) || s[pos] == '/'))
        ++pos;
    if (pos >= s.size() || s[pos] == '>')
        return false;
    while (pos < s.size()) {
        const char c = s[pos];
        // An '=' joins the name only as its first character, so "=x" is read as a name.
        if (c == '=' && !name.isEmpty())
            break;
        if (isSpace(c) || c == '/' || c == '>')
            break;
        // Names, and values below, are lowercased as they are read, so callers compare only
        // against lowercase literals.
        name += lower(c);
        ++pos;
    }
    while (pos < s.size() && isSpace(s[pos]))
        ++pos;
    if (pos >= s.size() || s[pos] != '=')
        return true;
    ++pos;
    while (pos < s.size() && isSpace(s[pos]))
        ++pos;
    if (pos >= s.size())
        return true;
    // A quoted value runs to the matching quote and may hold spaces and '>'; an unclosed quote
    // takes the rest of the buffer.
    if (s[pos] == '"' || s[pos] == '\'') {
        const char quote = s[pos++];
        while (pos < s.size() && s[pos] != quote)
            value += lower(s[pos++]);
        if (pos < s.size())
            ++pos;
        return true;
    }
    while (pos < s.size() && !isSpace(s[pos]) && s[pos] != '>')
        value += lower(s[pos++]);
    return true;
}

// The charset named in a Content-Type value ("text/html; charset=utf-8").
QByteArray charsetInContent(const QByteArray &content)
{
    qsizetype pos = 0;
    // A "charset" not followed by '=' is skipped and the search resumes after it: "charsetx;
    // charset=utf-8" still yields "utf-8".
    while ((pos = content.indexOf("charset", pos)) >= 0) {
        pos += 7;
        while (pos < content.size() && isSpace(content[pos]))
            ++pos;
        if (pos >= content.size() || content[pos] != '=')
            continue;
        ++pos;
        while (pos < content.size() && isSpace(content[pos]))
            ++pos;
        if (pos >= content.size())
            return {};
        if (content[pos] == '"' || content[pos] == '\'') {
            const qsizetype end = content.indexOf(content[pos], pos + 1);
            return end < 0 ? QByteArray() : content.mid(pos + 1, end - pos - 1);
        }
        qsizetype end = pos;
        while (end < content.size() && !isSpace(content[end]) && content[end] != ';')
            ++end;
        return content.mid(pos, end - pos);
    }
    return {};
}

// A label the browser knows, in the form to report; empty otherwise.
QString knownCharset(const QByteArray &label)
{
    const QByteArray trimmed = label.trimmed();
    if (trimmed.isEmpty())
        return {};
    // A page cannot declare UTF-16 in its own bytes: browsers read UTF-8.
    if (trimmed.startsWith("utf-16"))
        return QStringLiteral("UTF-8");
    if (trimmed == "x-user-defined")
        return QStringLiteral("windows-1252");
    // A label the decoder cannot handle gives empty, so the caller goes on scanning for a later
    // meta.
    if (!QStringDecoder(trimmed.constData()).isValid())
        return {};
    return QString::fromLatin1(trimmed);
}

} // namespace

QString declaredCharset(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    if (bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16BE");
    if (bytes.startsWith("\xFF\xFE"))
        return QStringLiteral("UTF-16LE");

    // Only the first 1024 bytes are scanned; a declaration further on is not found.
    const QByteArray s = bytes.left(1024);
    qsizetype pos = 0;
    while (pos < s.size()) {
        if (s[pos] != '<') {
            ++pos;
            continue;
        }
        if (s.mid(pos, 4) == "<!--") {
            const qsizetype end = s.indexOf("-->", pos + 2);
            // The search starts at pos + 2, so "<!-->" closes itself; an unclosed comment inside
            // the window ends the scan with no charset.
            if (end < 0)
                return {};
            pos = end + 3;
            continue;
        }
        // The name must be followed by a space or '/', so "<metadata" is handled as an ordinary
        // tag.
        if (s.mid(pos, 5).toLower() == "<meta" && pos + 5 < s.size() && (isSpace(s[pos + 5]) || s[pos + 5] == '/')) {
            pos += 5;
            QByteArray name, value, charset, content, httpEquiv;
            bool hasCharset = false;
            while (nextAttribute(s, pos, name, value)) {
                // Only the first of each attribute counts, and a charset attribute, even an empty
                // one, takes precedence over an http-equiv content value.
                if (name == "charset" && !hasCharset) {
                    charset = value;
                    hasCharset = true;
                } else if (name == "content" && content.isEmpty()) {
                    content = value;
                } else if (name == "http-equiv" && httpEquiv.isEmpty()) {
                    httpEquiv = value;
                }
            }
            if (!hasCharset && httpEquiv == "content-type")
                charset = charsetInContent(content);
            // An unknown label does not end the scan: a later meta can still give a known charset.
            if (const QString known = knownCharset(charset); !known.isEmpty())
                return known;
            continue;
        }
        // Any other tag, meaning '<' or '</' followed by a letter, has its name skipped. Its
        // attributes are then read only to step over quoted values that may hold '<' or '>'.
        const bool tag = pos + 1 < s.size()
                         && (isAsciiLetter(s[pos + 1]) || (s[pos + 1] == '/' && pos + 2 < s.size() && isAsciiLetter(s[pos + 2])));
        if (tag) {
            pos += 2;
            while (pos < s.size() && !isSpace(s[pos]) && s[pos] != '>')
                ++pos;
            QByteArray name, value;
            while (nextAttribute(s, pos, name, value)) {
            }
            ++pos;
            continue;
        }
        if (s.mid(pos, 2) == "<!" || s.mid(pos, 2) == "</" || s.mid(pos, 2) == "<?") {
            const qsizetype end = s.indexOf('>', pos);
            if (end < 0)
                return {};
            pos = end + 1;
            continue;
        }
        ++pos;
    }
    return {};
}

QString previewCharset(const QByteArray &bytes, const QString &detected)
{
    // The declared charset itself is not passed on: an empty result leaves the browser to read it
    // from the bytes.
    return declaredCharset(bytes).isEmpty() ? detected : QString();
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
    // The link, image and selection blocks come in that fixed order, each ending in a separator,
    // and navigation with Select All closes every non-editable menu.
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
    // Each action contextMenuActions can return, apart from the separator, has an entry; any other
    // action yields an empty text.
    for (const Entry &e : kTexts) {
        if (e.action == action)
            return QString::fromUtf8(e.text);
    }
    return {};
}

} // namespace tavrel
