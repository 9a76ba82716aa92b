#pragma once
// The rules of the object lists, without widgets: the built-in types and their
// word lists (data under :/data/objects/), the order of sorted lists, the text
// an item inserts, the user lists kept as `<name>.tv` files in the template
// folder, and the PHP manual lookup address.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tavrel::objects {

struct BuiltInType
{
    QString name;       // shown in the type list ("Asp", "Php" …)
    QString control;    // objectName of its list or tree
    QString words;      // resource of a word list, one item per line
    QString tree;       // resource of a tree (JSON), for the JavaScript type
    bool sorted = false;
    int echoedRows = 0; // the first rows are server variables inserted as an SSI echo
};

// The twelve built-in types, in the order the type list shows them.
const QList<BuiltInType> &builtInTypes();
// The built-in type of that exact (case-sensitive) name.
std::optional<BuiltInType> findBuiltInType(const QString &name);

// Alphabetical order as the lists show it: letters compared without case,
// hyphens and apostrophes ignored, punctuation before letters.
bool wordLessThan(const QString &a, const QString &b);
QStringList sortedWords(QStringList words);

// A word list from the data; sorted when its type asks for it.
QStringList loadWords(const BuiltInType &type);

struct TreeNode
{
    QString text;
    QList<TreeNode> children; // a group node has children; a leaf inserts its text
    bool isGroup() const { return !children.isEmpty(); }
};
QList<TreeNode> loadTree(const QString &resource);
// The texts of every group node of the tree.
QStringList groupNames(const QList<TreeNode> &tree);

// Text inserted for the item at that row of a built-in list.
QString insertedText(const BuiltInType &type, int row, const QString &item);

// --- User lists ---------------------------------------------------------

// The program folder's "template/" (with its trailing separator).
QString templateFolder();
// The name a template file stands for: cut at the first "." and the first control character.
QString userListName(const QString &fileName);
// Names of the lists in the folder (created when missing), in the folder's name order.
QStringList userListNames(const QString &folder);
// The built-in names followed by the user lists.
QStringList typeNames(const QString &folder);
// A list name holds the letters A-Z and a-z only.
bool isValidListName(const QString &name);
// Keeps only the characters a list name may hold.
QString filterListName(const QString &text);
QString userListPath(const QString &folder, const QString &name);
// The lines of a list file; nothing when the file does not exist or cannot be read.
std::optional<QStringList> readUserList(const QString &path);
// The items, one per CR LF line, replacing the file (created with its folder);
// on failure a French message in `error`.
bool writeUserList(const QString &path, const QStringList &items, QString *error = nullptr);

// --- PHP manual -----------------------------------------------------------

// host + "/manual-lookup.php?pattern=" + name + "&lang=fr", the name encoded.
QUrl phpLookupUrl(const QString &host, const QString &function);

} // namespace tavrel::objects
