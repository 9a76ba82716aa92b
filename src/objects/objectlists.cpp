/*
 * Reads the built-in object types, their word lists and their trees from resources, and keeps user
 * lists as ".tv" files in the template folder. builtInTypes parses the types resource once.
 * loadWords and loadTree then read the resources a type names, and sorted lists are put in
 * wordLessThan order. User lists are decoded through the state-file and text-codec helpers and
 * written back as UTF-8 with CR LF line ends. A missing built-in resource stops the program, while
 * a missing user file only yields nothing.
 */
#include "objects/objectlists.h"

#include "core/savefile.h"

#include "core/statefile.h"
#include "core/textcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace tavrel::objects {

namespace {

const QString kData = QStringLiteral(":/data/objects/");

QByteArray readResource(const QString &path)
{
    QFile file(path);
    // qFatal ends the program, so no caller has to handle absent built-in data.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Built-in data missing: %s", qPrintable(path));
    return file.readAll();
}

QList<BuiltInType> readTypes()
{
    QList<BuiltInType> types;
    const QJsonArray array = QJsonDocument::fromJson(readResource(kData + QStringLiteral("types.json")))
                                 .object()
                                 .value(QStringLiteral("types"))
                                 .toArray();
    for (const QJsonValue &value : array) {
        const QJsonObject o = value.toObject();
        BuiltInType t;
        t.name = o.value(QStringLiteral("name")).toString();
        t.control = o.value(QStringLiteral("control")).toString();
        // Paths in the JSON are relative to the data folder. A type without "words" keeps an empty
        // path, which loadWords treats as no list.
        if (o.contains(QStringLiteral("words")))
            t.words = kData + o.value(QStringLiteral("words")).toString();
        if (o.contains(QStringLiteral("tree")))
            t.tree = kData + o.value(QStringLiteral("tree")).toString();
        t.sorted = o.value(QStringLiteral("sorted")).toBool();
        t.echoedRows = o.value(QStringLiteral("echoedRows")).toInt();
        types.append(t);
    }
    return types;
}

// Line ends of any style; a last line end does not open an empty item.
QStringList splitLines(const QString &text)
{
    // Example: "a\r\nb\r" becomes "a\nb\n", which splits into "a", "b" and an empty tail that is
    // dropped. An empty text gives no lines.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString collationKey(const QString &word)
{
    // Example: "Co-op" and "coop" share the key "coop".
    QString key = word.toLower();
    key.remove(QLatin1Char('-'));
    key.remove(QLatin1Char('\''));
    return key;
}

TreeNode readNode(const QJsonValue &value)
{
    // A bare string is a leaf. An object is a node with text and optional children, which are read
    // recursively.
    if (value.isString())
        return TreeNode{value.toString(), {}};
    const QJsonObject o = value.toObject();
    TreeNode node{o.value(QStringLiteral("text")).toString(), {}};
    for (const QJsonValue &child : o.value(QStringLiteral("children")).toArray())
        node.children.append(readNode(child));
    return node;
}

void collectGroups(const QList<TreeNode> &nodes, QStringList &names)
{
    for (const TreeNode &node : nodes) {
        // Leaves are skipped, and each group is listed before the groups nested in it.
        if (node.isGroup()) {
            names.append(node.text);
            collectGroups(node.children, names);
        }
    }
}

} // namespace

const QList<BuiltInType> &builtInTypes()
{
    // Parsed on first call and kept for the program's life. findBuiltInType returns a copy of the
    // match.
    static const QList<BuiltInType> types = readTypes();
    return types;
}

std::optional<BuiltInType> findBuiltInType(const QString &name)
{
    for (const BuiltInType &t : builtInTypes())
        if (t.name == name)
            return t;
    return std::nullopt;
}

bool wordLessThan(const QString &a, const QString &b)
{
    const int c = collationKey(a).compare(collationKey(b));
    // Equal keys fall back to plain comparison, so "Co-op" sorts before "coop" because 'C'
    // precedes 'c'. The stable sort keeps exact duplicates in input order.
    return c != 0 ? c < 0 : a < b;
}

QStringList sortedWords(QStringList words)
{
    std::stable_sort(words.begin(), words.end(), wordLessThan);
    return words;
}

QStringList loadWords(const BuiltInType &type)
{
    if (type.words.isEmpty())
        return {};
    const QStringList words = splitLines(QString::fromUtf8(readResource(type.words)));
    return type.sorted ? sortedWords(words) : words;
}

QList<TreeNode> loadTree(const QString &resource)
{
    QList<TreeNode> nodes;
    for (const QJsonValue &value : QJsonDocument::fromJson(readResource(resource)).array())
        nodes.append(readNode(value));
    return nodes;
}

QStringList groupNames(const QList<TreeNode> &tree)
{
    QStringList names;
    collectGroups(tree, names);
    return names;
}

QString insertedText(const BuiltInType &type, int row, const QString &item)
{
    // Example: with echoedRows 3, row 1 and item X give <!--#ECHO VAR="X" -->, while row 3 gives X
    // unchanged.
    if (row >= 0 && row < type.echoedRows)
        return QStringLiteral("<!--#ECHO VAR=\"") + item + QStringLiteral("\" -->");
    return item;
}

QString templateFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tavrel/template/");
}

QString userListName(const QString &fileName)
{
    // Example: "abc.tv" gives "abc" and "ab.c.tv" gives "ab". The name is then cut at the first
    // control character.
    QString name = fileName.section(QLatin1Char('.'), 0, 0);
    for (int i = 0; i < name.size(); ++i)
        if (name.at(i).category() == QChar::Other_Control)
            return name.left(i);
    return name;
}

QStringList userListNames(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists()) {
        // A missing folder is created and reported as holding no lists.
        dir.mkpath(QStringLiteral("."));
        return {};
    }
    QStringList names;
    // Hidden files count as lists too, and the names come back in name order.
    const QStringList files = dir.entryList({QStringLiteral("*.tv")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &file : files)
        names.append(userListName(file));
    return names;
}

QStringList typeNames(const QString &folder)
{
    QStringList names;
    for (const BuiltInType &t : builtInTypes())
        names.append(t.name);
    return names + userListNames(folder);
}

bool isValidListName(const QString &name)
{
    // A name is valid when filtering removes nothing: "Menu" passes, while "Menu2" and "" fail.
    return !name.isEmpty() && filterListName(name) == name;
}

QString filterListName(const QString &text)
{
    QString name;
    for (const QChar c : text)
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            name.append(c);
    return name;
}

QString userListPath(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name + QStringLiteral(".tv"));
}

std::optional<QStringList> readUserList(const QString &path)
{
    const StateFileRead read = readStateFile(path);
    if (!read.ok())
        return std::nullopt;
    const QByteArray &bytes = read.bytes;
    const TextFormat format = detectFormat(bytes);
    return splitLines(QString::fromUtf8(decodeToUtf8(bytes, format)));
}

bool writeUserList(const QString &path, const QStringList &items, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray bytes;
    for (const QString &item : items)
        bytes += item.toUtf8() + "\r\n";
    // An empty result means success; otherwise it is the reason, which goes into the French
    // message.
    const QString why = replaceFileWith(path, bytes);
    if (why.isEmpty())
        return true;
    if (error)
        *error = QStringLiteral("Impossible d'enregistrer la liste \"%1\" : %2").arg(path, why);
    return false;
}

QUrl phpLookupUrl(const QString &host, const QString &function)
{
    QString base = host.trimmed();
    // Trailing slashes are chopped, so joining with "/manual-lookup.php" never doubles them.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // The name is encoded so that it stays one query value whatever it holds.
    QUrl url(base + QStringLiteral("/manual-lookup.php"));
    // Example: the function "a&b" becomes pattern=a%26b, so its ampersand cannot start another
    // query field.
    url.setQuery(QStringLiteral("pattern=") + QString::fromLatin1(QUrl::toPercentEncoding(function))
                 + QStringLiteral("&lang=fr"));
    return url;
}

} // namespace tavrel::objects
