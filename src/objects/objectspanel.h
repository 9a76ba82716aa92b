#pragma once
// The "Objets" page of the side panel: the type list `type`, the buttons of
// `opt` for the user lists, and the word lists stacked below (one shown at a
// time). An item chosen with a double-click, Enter or Space goes into the
// current document through the insertion callback.

#include "objects/objectlists.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QListWidget;
class QListWidgetItem;
class QMenu;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrel {
class Prompter;
}

namespace tavrel::objects {

class ListEditor;

class ObjectsPanel : public QWidget
{
    Q_OBJECT
public:
    // Puts the text into the current document and gives it the focus.
    using Inserter = std::function<void(const QString &)>;
    // Shows the PHP manual page of a function.
    using PhpLookup = std::function<void(const QString &)>;

    ObjectsPanel(Prompter *prompter, Inserter inserter, PhpLookup lookup, QWidget *dialogParent,
                 QWidget *parent = nullptr);

    ListEditor *editor() const { return m_editor; }
    // The word list shown now.
    QWidget *visibleList() const;

    // The type list read again: built-in names, then the template folder's lists.
    void refreshTypes();
    // A row of `type` chosen as a click would.
    void chooseType(int row);

    void newList();    // SpeedButton134
    void changeList(); // SpeedButton136
    void deleteList(); // SpeedButton135

    // The chosen item of a list (or node of the tree) inserted; nothing when none is chosen.
    void insertFrom(QWidget *list);
    // Rechercher1: the chosen PHP function in the manual.
    void lookUpPhp();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QListWidget *makeList(const QString &name, const QStringList &items);
    void fillTree(QTreeWidgetItem *parent, const QList<TreeNode> &nodes);
    void showOnly(QWidget *list);
    void setListButtonsEnabled(bool enabled);
    QString chosenTypeName() const;

    Prompter *m_prompter;
    Inserter m_insert;
    PhpLookup m_lookup;
    QListWidget *m_types;
    QSplitter *m_splitter;
    QToolButton *m_add;
    QToolButton *m_delete;
    QToolButton *m_change;
    QStackedWidget *m_stack;
    QListWidget *m_userList;
    QTreeWidget *m_tree = nullptr;
    QListWidget *m_php = nullptr;
    QMenu *m_treeMenu;
    QMenu *m_phpMenu;
    QHash<QWidget *, BuiltInType> m_typeOf;
    QHash<QString, QWidget *> m_controls; // built-in type name -> its control
    QStringList m_groups;
    bool m_sized = false; // the type list's first height is set once the panel has its size
    ListEditor *m_editor;
};

} // namespace tavrel::objects
