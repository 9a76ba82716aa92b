/*
 * Reads, edits and rewrites the freedesktop recently-used bookmark list that other programs share.
 * parse turns the XBEL bytes into a small tree of Node values inside a Document, keeping comments,
 * instructions, CDATA, the DTD and foreign namespaces. withRecentEntry finds or creates the
 * bookmark for a URI, its freedesktop metadata, the mime type and this program's application
 * record, and serialise writes the whole tree back. addToRecentlyUsed ties these to the disk: it
 * reads the file through readStateFile, gives up on a refused read or content that does not parse,
 * and replaces the file through QSaveFile.
 */
#include "platform/recentdocuments.h"

#include "core/savefile.h"

#include "core/statefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>
#include <utility>
#include <vector>

namespace tavrel {

namespace {

const QString kBookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
const QString kMetadataOwner = QStringLiteral("http://freedesktop.org");
const QString kApplication = QStringLiteral("Tavrel");
// Stored as the exec attribute of this program's record on every refresh; the single quotes are
// part of the stored text.
const QString kExec = QStringLiteral("'tavrel %u'");

// Just enough of a DOM to rewrite the file without dropping what other
// programs put in it; names keep their prefixes.
struct Node
{
    // Element nodes use name, ns, local, attributes and children; every other kind uses only text,
    // and an Instruction also uses name as its target.
    enum Kind { Element, Text, CData, Comment, Instruction };
    Kind kind = Element;
    QString name; // qualified name; target of an instruction
    QString ns;   // namespace of an element
    QString local;
    // parse appends the xmlns declarations after the ordinary attributes, and setAttribute appends
    // any new attribute at the end.
    std::vector<std::pair<QString, QString>> attributes; // namespace declarations last
    QString text;
    std::vector<Node> children;

    // Linear search by qualified name; a missing attribute and an empty one both give an empty
    // string.
    QString attribute(const QString &attr) const
    {
        for (const auto &[n, v] : attributes)
            if (n == attr)
                return v;
        return {};
    }
    // An existing attribute is replaced in place, so the order written out stays as read;
    // otherwise it is appended.
    void setAttribute(const QString &attr, const QString &value)
    {
        for (auto &[n, v] : attributes)
            if (n == attr) {
                v = value;
                return;
            }
        attributes.emplace_back(attr, value);
    }
    // Matches on namespace URI and local name, so the prefix a file uses does not matter. The
    // first match that passes `accept` wins. The pointer goes into `children` and is only valid
    // until that vector grows.
    Node *child(const QString &childNs, const QString &childLocal,
                const std::function<bool(const Node &)> &accept = {})
    {
        for (Node &c : children)
            if (c.kind == Element && c.ns == childNs && c.local == childLocal && (!accept || accept(c)))
                return &c;
        return nullptr;
    }
    // The qualified name is unprefixed when prefix is empty. The returned reference is valid until
    // the same children vector grows again.
    Node &appendElement(const QString &prefix, const QString &childNs, const QString &childLocal)
    {
        Node n;
        n.name = prefix.isEmpty() ? childLocal : prefix + u':' + childLocal;
        n.ns = childNs;
        n.local = childLocal;
        children.push_back(std::move(n));
        return children.back();
    }
};

struct Document
{
    QString dtd;
    // Nodes outside the root go here before it is seen and into `after` once it is.
    std::vector<Node> before; // comments and instructions around the root
    Node root;
    std::vector<Node> after;
};

std::optional<Document> parse(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    Document doc;
    std::vector<Node *> open;
    bool rootSeen = false;
    // Attaches a node to the innermost open element, or to the list before or after the root when
    // no element is open.
    const auto place = [&](Node n) {
        if (!open.empty())
            open.back()->children.push_back(std::move(n));
        else
            (rootSeen ? doc.after : doc.before).push_back(std::move(n));
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            Node n;
            n.name = reader.qualifiedName().toString();
            n.ns = reader.namespaceUri().toString();
            n.local = reader.name().toString();
            // Attributes defaulted by a DTD are skipped, so they are not written back as explicit
            // ones.
            for (const auto &a : reader.attributes())
                if (!a.isDefault())
                    n.attributes.emplace_back(a.qualifiedName().toString(), a.value().toString());
            // Namespace declarations become plain xmlns or xmlns:prefix attributes again, so the
            // writer emits them unchanged.
            for (const auto &d : reader.namespaceDeclarations())
                n.attributes.emplace_back(d.prefix().isEmpty() ? QStringLiteral("xmlns")
                                                               : QStringLiteral("xmlns:") + d.prefix().toString(),
                                          d.namespaceUri().toString());
            if (open.empty()) {
                doc.root = std::move(n);
                rootSeen = true;
                open.push_back(&doc.root);
            } else {
                open.back()->children.push_back(std::move(n));
                // The pointer into the parent's vector stays valid: only the innermost open
                // element gains children. Each ancestor's vector is untouched until that element
                // closes.
                open.push_back(&open.back()->children.back());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Whitespace-only text is dropped because the writer indents again on output; text
            // outside any element is ignored.
            if (!open.empty() && !reader.isWhitespace())
                place(Node{reader.isCDATA() ? Node::CData : Node::Text, {}, {}, {}, {},
                           reader.text().toString(), {}});
            break;
        case QXmlStreamReader::Comment:
            place(Node{Node::Comment, {}, {}, {}, {}, reader.text().toString(), {}});
            break;
        case QXmlStreamReader::ProcessingInstruction:
            place(Node{Node::Instruction, reader.processingInstructionTarget().toString(), {}, {}, {},
                       reader.processingInstructionData().toString(), {}});
            break;
        case QXmlStreamReader::DTD:
            doc.dtd = reader.text().toString();
            break;
        default:
            break;
        }
    }
    // Fails on any reader error, on a document without an element, or when the root's local name
    // is not "xbel"; the root's namespace is not checked.
    if (reader.hasError() || !rootSeen || doc.root.local != u"xbel")
        return std::nullopt;
    return doc;
}

void write(QXmlStreamWriter &w, const Node &n)
{
    switch (n.kind) {
    case Node::Element:
        // An element without children is written as an empty tag; its attributes follow, before
        // any content is written.
        if (n.children.empty())
            w.writeEmptyElement(n.name);
        else
            w.writeStartElement(n.name);
        for (const auto &[name, value] : n.attributes)
            w.writeAttribute(name, value);
        for (const Node &c : n.children)
            write(w, c);
        if (!n.children.empty())
            w.writeEndElement();
        break;
    case Node::Text:
        w.writeCharacters(n.text);
        break;
    case Node::CData:
        w.writeCDATA(n.text);
        break;
    case Node::Comment:
        w.writeComment(n.text);
        break;
    case Node::Instruction:
        w.writeProcessingInstruction(n.name, n.text);
        break;
    }
}

QByteArray serialise(const Document &doc)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    // Indents by two spaces; whitespace text was dropped on parsing, so indentation does not pile
    // up across rewrites.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    if (!doc.dtd.isEmpty())
        w.writeDTD(doc.dtd);
    for (const Node &n : doc.before)
        write(w, n);
    write(w, doc.root);
    for (const Node &n : doc.after)
        write(w, n);
    w.writeEndDocument();
    return out;
}

// The prefix the root binds to ns, declaring it there when it is missing.
QString declare(Node &root, const QString &ns, const QString &preferred)
{
    // Any prefix already bound to ns is reused, whatever its name; a default xmlns declaration is
    // never used here.
    for (const auto &[name, value] : root.attributes)
        if (value == ns && name.startsWith(u"xmlns:"))
            return name.mid(6);
    QString prefix = preferred;
    // Example: when xmlns:mime is bound to another URI, mime1, then mime2 and so on are tried
    // until one is unused or empty.
    for (int i = 1; !root.attribute(QStringLiteral("xmlns:") + prefix).isEmpty(); ++i)
        prefix = preferred + QString::number(i);
    root.setAttribute(QStringLiteral("xmlns:") + prefix, ns);
    return prefix;
}

Document emptyList()
{
    Document doc;
    // A new list has an unprefixed root with no namespace and version 1.0.
    doc.root.name = doc.root.local = QStringLiteral("xbel");
    doc.root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    return doc;
}

} // namespace

QString recentlyUsedFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/recently-used.xbel");
}

std::optional<QByteArray> withRecentEntry(const QByteArray &xbel, const QUrl &uri, const QString &mimeType,
                                          const QDateTime &now)
{
    // Blank or whitespace-only input starts a new list; anything else must parse as XBEL or the
    // call gives nullopt.
    std::optional<Document> doc = xbel.trimmed().isEmpty() ? emptyList() : parse(xbel);
    if (!doc)
        return std::nullopt;
    Node &root = doc->root;
    // Both prefixes are settled on the root before any lookup, so every element appended below can
    // use them.
    const QString bookmarkPrefix = declare(root, kBookmarkNs, QStringLiteral("bookmark"));
    const QString mimePrefix = declare(root, kMimeNs, QStringLiteral("mime"));
    // Every stamp written in this call is the same ISO 8601 UTC text with milliseconds.
    const QString stamp = now.toUTC().toString(Qt::ISODateWithMs);
    // Unprefixed XBEL names live in the root's namespace (none, in practice).
    const QString &xbelNs = root.ns;

    // href values are compared as parsed QUrls, so differently encoded spellings of the same URI
    // match; the first matching bookmark is used.
    Node *bookmark = root.child(xbelNs, QStringLiteral("bookmark"), [&](const Node &b) {
        return QUrl(b.attribute(QStringLiteral("href"))) == uri;
    });
    if (!bookmark) {
        bookmark = &root.appendElement({}, xbelNs, QStringLiteral("bookmark"));
        bookmark->setAttribute(QStringLiteral("href"), QString::fromUtf8(uri.toEncoded()));
        bookmark->setAttribute(QStringLiteral("added"), stamp);
    }
    // `added` is set only when the bookmark is created; `modified` and `visited` are set on every
    // call.
    bookmark->setAttribute(QStringLiteral("modified"), stamp);
    bookmark->setAttribute(QStringLiteral("visited"), stamp);

    Node *info = bookmark->child(xbelNs, QStringLiteral("info"));
    if (!info)
        info = &bookmark->appendElement({}, xbelNs, QStringLiteral("info"));
    // Only the metadata block owned by freedesktop.org is used; blocks with other owners are left
    // as they are.
    Node *metadata = info->child(xbelNs, QStringLiteral("metadata"), [](const Node &m) {
        return m.attribute(QStringLiteral("owner")) == kMetadataOwner;
    });
    if (!metadata) {
        metadata = &info->appendElement({}, xbelNs, QStringLiteral("metadata"));
        metadata->setAttribute(QStringLiteral("owner"), kMetadataOwner);
    }
    // An existing mime-type element is kept even when it names another type than mimeType.
    if (!metadata->child(kMimeNs, QStringLiteral("mime-type")))
        metadata->appendElement(mimePrefix, kMimeNs, QStringLiteral("mime-type"))
            .setAttribute(QStringLiteral("type"), mimeType);
    Node *apps = metadata->child(kBookmarkNs, QStringLiteral("applications"));
    if (!apps)
        apps = &metadata->appendElement(bookmarkPrefix, kBookmarkNs, QStringLiteral("applications"));
    // Only this program's application record is touched; other programs' records keep their
    // counts.
    Node *app = apps->child(kBookmarkNs, QStringLiteral("application"), [](const Node &a) {
        return a.attribute(QStringLiteral("name")) == kApplication;
    });
    if (!app) {
        app = &apps->appendElement(bookmarkPrefix, kBookmarkNs, QStringLiteral("application"));
        app->setAttribute(QStringLiteral("name"), kApplication);
    }
    // A missing or non-numeric count reads as 0 and a negative one is clamped to 0. Example:
    // count="3" becomes "4"; no count becomes "1".
    const int count = qMax(0, app->attribute(QStringLiteral("count")).toInt());
    app->setAttribute(QStringLiteral("exec"), kExec);
    app->setAttribute(QStringLiteral("modified"), stamp);
    app->setAttribute(QStringLiteral("count"), QString::number(count + 1));
    return serialise(*doc);
}

bool addToRecentlyUsed(const QString &path, const QString &mimeType)
{
    const QFileInfo info(path);
    const QUrl uri = QUrl::fromLocalFile(info.absoluteFilePath());
    // When no type is given, QMimeDatabase decides from the file's name and contents.
    const QString mime = mimeType.isEmpty() ? QMimeDatabase().mimeTypeForFile(info).name() : mimeType;

    const QString listPath = recentlyUsedFile();
    // Shared with every other program: what cannot be read is never overwritten.
    const StateFileRead read = readStateFile(listPath);
    // A refused read returns false before anything is written. Any other read goes on with
    // read.bytes, which starts a new list when blank.
    if (read.status == StateFileRead::Refused)
        return false;
    // Decides below whether the file is new and needs owner-only permissions.
    const bool exists = read.ok();
    const QByteArray current = read.bytes;
    const std::optional<QByteArray> updated = withRecentEntry(current, uri, mime, QDateTime::currentDateTimeUtc());
    if (!updated)
        return false;

    // Creates the data folder when it is missing; QSaveFile writes a temporary file there and
    // renames it over the list on commit.
    QDir().mkpath(QFileInfo(listPath).absolutePath());
    QSaveFile out(listPath);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (!exists) // what a user opened is nobody else's business
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Success is an empty result from commitBytes.
    return commitBytes(out, *updated).isEmpty();
}

} // namespace tavrel
