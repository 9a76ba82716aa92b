#pragma once
// The fixed snippets behind the tag toolbar and the editor's context menu,
// read from the built-in data files (":/data/snippets/").

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QsciScintilla;

namespace tavrel {

enum class Operation { insertText, wrapSelection, PrefixerSelection };

// One snippet command: a control (toolbar button or menu item) and what it inserts.
struct Snippet
{
    QString control;   // objectName of the button or QAction
    QString hint;      // tooltip (toolbar)
    QString caption;   // caption of the button or menu item; may be empty
    QString face;      // what a button without caption shows
    QString look;      // how that face is drawn (bold, italic, align-left...)
    QString shortcut;  // menu items only, in QKeySequence's portable text
    Operation operation = Operation::insertText;
    QStringList texts; // one text, or opening and closing
};

struct SnippetTab
{
    QString sheet;       // objectName of the page
    QString caption;
    QStringList keywords; // names under which the tab order is stored
    QString scroller;    // objectName of the horizontal scroller, if any
    QString tool;        // "font", "characters", "custom" or empty
    QList<Snippet> rows;
};

// A submenu (children) or an item (snippet) of the context menu.
struct SnippetMenuEntry
{
    QString caption;
    QString name;
    bool isSubmenu = false;
    Snippet snippet;
    std::vector<SnippetMenuEntry> children;
};

struct SpecialCharacter
{
    QString shown;  // the character ("_" for the non-breaking space)
    QString entity; // what is inserted
    QString label() const { return shown + QStringLiteral("   ") + entity; }
};

class SnippetLibrary
{
public:
    // The built-in library, read once.
    static const SnippetLibrary &builtIn();

    // Reads the three data files; on a fault, error receives a message and the
    // library holds what could be read.
    static SnippetLibrary fromJson(const QByteArray &toolbar, const QByteArray &menu,
                                   const QByteArray &characters, QString *error = nullptr);

    const QList<SnippetTab> &tabs() const { return m_tabs; }
    const std::vector<SnippetMenuEntry> &menus() const { return m_menus; }
    const QList<SpecialCharacter> &characters() const { return m_characters; }

    // The toolbar row or menu item of that control, or nullptr.
    const Snippet *find(const QString &control) const;
    // Every snippet, toolbar rows first, then the menu items in menu order.
    QList<const Snippet *> all() const;

private:
    QList<SnippetTab> m_tabs;
    std::vector<SnippetMenuEntry> m_menus;
    QList<SpecialCharacter> m_characters;
};

// Runs the snippet's operation with its texts on the editor.
void applySnippet(QsciScintilla *editor, const Snippet &snippet);

} // namespace tavrel
