/*
 * Turns three JSON texts into a SnippetLibrary: toolbar tabs holding snippet rows, a tree of
 * context-menu entries whose leaves are snippets, and the special-character pairs. Tabs, rows and
 * entries that fail validation are dropped while reading goes on, and one shared string keeps a
 * fault message. builtIn reads the built-in resources once; find and all walk the toolbar rows
 * before the menu tree, and applySnippet hands a snippet's texts to the operation it names.
 */
#include "editing/snippets.h"

#include "editing/insertion.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>


namespace tavrel {

namespace {

// A text is a string or a list of lines.
QString readText(const QJsonValue &value)
{
    // An array becomes one text with LF between its elements, so ["a", "b"] gives "a\nb"; a value
    // that is neither array nor string reads as empty.
    if (value.isArray()) {
        QStringList lines;
        for (const QJsonValue &line : value.toArray())
            lines << line.toString();
        return lines.join(u'\n');
    }
    return value.toString();
}

bool readOperation(const QString &name, Operation *operation)
{
    // Any other name, a missing one included, returns false and leaves operation untouched.
    if (name == u"InsererTexte")
        *operation = Operation::insertText;
    else if (name == u"EntourerSelection")
        *operation = Operation::wrapSelection;
    else if (name == u"PrefixerSelection")
        *operation = Operation::PrefixerSelection;
    else
        return false;
    return true;
}

int expectedTexts(Operation operation)
{
    return operation == Operation::wrapSelection ? 2 : 1;
}

bool readSnippet(const QJsonObject &object, Snippet *snippet, QString *error)
{
    // Fields are filled before validation, so a rejected snippet is left partly read; texts is
    // appended to, so the snippet must start empty.
    snippet->control = object.value(u"control").toString();
    snippet->hint = object.value(u"hint").toString();
    snippet->caption = object.value(u"caption").toString();
    snippet->face = object.value(u"face").toString();
    snippet->look = object.value(u"look").toString();
    snippet->shortcut = object.value(u"shortcut").toString();
    for (const QJsonValue &text : object.value(u"texts").toArray())
        snippet->texts << readText(text);
    // A snippet needs a non-empty control, a known operation and exactly the number of texts that
    // operation takes, so a wrapSelection with one text is rejected. Each rejection overwrites
    // error with a message naming the control.
    if (snippet->control.isEmpty()
        || !readOperation(object.value(u"operation").toString(), &snippet->operation)
        || snippet->texts.size() != expectedTexts(snippet->operation)) {
        *error = QStringLiteral("Extrait mal formé : « %1 »").arg(snippet->control);
        return false;
    }
    return true;
}

bool readMenuEntry(const QJsonObject &object, SnippetMenuEntry *entry, QString *error)
{
    entry->caption = object.value(u"caption").toString();
    entry->name = object.value(u"name").toString();
    // The mere presence of "items" makes a submenu, whose own snippet stays at its defaults.
    if (object.contains(u"items")) {
        entry->isSubmenu = true;
        for (const QJsonValue &child : object.value(u"items").toArray()) {
            SnippetMenuEntry item;
            // One bad child fails the whole submenu, children already read included, and fromJson
            // then drops that top-level entry.
            if (!readMenuEntry(child.toObject(), &item, error))
                return false;
            entry->children.push_back(std::move(item));
        }
        return true;
    }
    if (!readSnippet(object, &entry->snippet, error))
        return false;
    entry->snippet.caption = entry->caption;
    return true;
}

QJsonObject parse(const QByteArray &bytes, const char *file, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    // On a parse error the document holds no object, so callers read nothing from this file. The
    // message is written only when no fault was recorded before it.
    if (parseError.error != QJsonParseError::NoError && error->isEmpty())
        *error = QStringLiteral("Fichier de données illisible : %1 (%2)")
                     .arg(QLatin1String(file), parseError.errorString());
    return document.object();
}

QByteArray readResource(const QString &path)
{
    QFile file(path);
    // A resource that cannot be opened gives empty bytes.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void collect(const std::vector<SnippetMenuEntry> &entries, QList<const Snippet *> *out)
{
    // Depth first: a submenu's items come before the entries after it. The pointers point into the
    // entries, so they hold only while the library is unchanged.
    for (const SnippetMenuEntry &entry : entries) {
        if (entry.isSubmenu)
            collect(entry.children, out);
        else
            out->append(&entry.snippet);
    }
}

} // namespace

SnippetLibrary SnippetLibrary::fromJson(const QByteArray &toolbar, const QByteArray &menu,
                                        const QByteArray &characters, QString *error)
{
    // One fault string serves all three files; error may be null.
    QString fault;
    SnippetLibrary library;

    for (const QJsonValue &tabValue : parse(toolbar, "tagtoolbar.json", &fault).value(u"tabs").toArray()) {
        const QJsonObject object = tabValue.toObject();
        SnippetTab tab;
        tab.sheet = object.value(u"sheet").toString();
        tab.caption = object.value(u"caption").toString();
        for (const QJsonValue &keyword : object.value(u"keywords").toArray())
            tab.keywords << keyword.toString();
        tab.scroller = object.value(u"scroller").toString();
        tab.tool = object.value(u"tool").toString();
        for (const QJsonValue &row : object.value(u"rows").toArray()) {
            Snippet snippet;
            // A rejected row is skipped, but its tab is still added.
            if (readSnippet(row.toObject(), &snippet, &fault))
                tab.rows << snippet;
        }
        library.m_tabs << tab;
    }

    for (const QJsonValue &menuValue : parse(menu, "editormenu.json", &fault).value(u"menus").toArray()) {
        SnippetMenuEntry entry;
        if (readMenuEntry(menuValue.toObject(), &entry, &fault))
            library.m_menus.push_back(std::move(entry));
    }

    for (const QJsonValue &row : parse(characters, "characters.json", &fault).value(u"characters").toArray()) {
        // A row shorter than a pair gives empty strings, since QJsonArray::at returns an undefined
        // value out of range.
        const QJsonArray pair = row.toArray();
        library.m_characters << SpecialCharacter{pair.at(0).toString(), pair.at(1).toString()};
    }

    if (error)
        *error = fault;
    return library;
}

const SnippetLibrary &SnippetLibrary::builtIn()
{
    // The lambda runs on the first call only, so the library is read, and its faults logged, once.
    static const SnippetLibrary library = [] {
        QString error;
        SnippetLibrary read = fromJson(readResource(QStringLiteral(":/data/snippets/tagtoolbar.json")),
                                       readResource(QStringLiteral(":/data/snippets/editormenu.json")),
                                       readResource(QStringLiteral(":/data/snippets/characters.json")), &error);
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        return read;
    }();
    return library;
}

const Snippet *SnippetLibrary::find(const QString &control) const
{
    // all() is rebuilt on every call; among duplicate controls the first found wins, toolbar rows
    // before menu items.
    for (const Snippet *snippet : all()) {
        if (snippet->control == control)
            return snippet;
    }
    return nullptr;
}

QList<const Snippet *> SnippetLibrary::all() const
{
    QList<const Snippet *> result;
    for (const SnippetTab &tab : m_tabs) {
        for (const Snippet &row : tab.rows)
            result << &row;
    }
    collect(m_menus, &result);
    return result;
}

void applySnippet(QsciScintilla *editor, const Snippet &snippet)
{
    switch (snippet.operation) {
    case Operation::insertText:
        // value() gives an empty string for a missing index, so a snippet with too few texts
        // inserts empty text.
        insertText(editor, snippet.texts.value(0));
        break;
    case Operation::wrapSelection:
        wrapSelection(editor, snippet.texts.value(0), snippet.texts.value(1));
        break;
    case Operation::PrefixerSelection:
        PrefixerSelection(editor, snippet.texts.value(0));
        break;
    }
}

} // namespace tavrel
