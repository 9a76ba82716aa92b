/*
 * Builds the "Objets" panel: a type list on top, then a row of list buttons and a stack of word
 * lists, all in a vertical splitter. The constructor makes one control per built-in type (a tree
 * when the type has a tree source, a list otherwise) plus one shared list for user lists, and
 * records them by widget and by name. Clicking a row of the type list brings its control to the
 * front. A name with no built-in control reads that user list's file into the shared list and
 * enables the delete and change buttons. A double-click, Enter or Space passes the chosen text to
 * the inserter callback.
 */
#include "objects/objectspanel.h"

#include "objects/listeditor.h"

#include "core/prompter.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrel::objects {

namespace {

// The hint serves as both the tooltip and the accessible name, and the icon comes from the
// parent's style.
QToolButton *listButton(QWidget *parent, const char *name, const QString &hint, QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setAutoRaise(true);
    return b;
}

// The keypad Enter counts too. eventFilter masks out the keypad modifier, so it is not refused as
// a modified key.
bool isInsertKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

} // namespace

ObjectsPanel::ObjectsPanel(Prompter *prompter, Inserter inserter, PhpLookup lookup, QWidget *dialogParent,
                           QWidget *parent)
    : QWidget(parent)
    , m_prompter(prompter)
    , m_insert(std::move(inserter))
    , m_lookup(std::move(lookup))
{
    setObjectName(QStringLiteral("objets"));

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("spl"));
    m_splitter->setChildrenCollapsible(false);

    m_types = new QListWidget(m_splitter);
    m_types->setObjectName(QStringLiteral("type"));
    m_types->setAccessibleName(QStringLiteral("Type de liste"));
    // With this filter, the Delete key on the type list deletes the chosen user list.
    m_types->installEventFilter(this);
    m_types->setMinimumHeight(1); // the splitter rule below, not the list's hint, keeps it readable

    auto *lower = new QWidget(m_splitter);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(0);
    auto *opt = new QWidget(lower);
    opt->setObjectName(QStringLiteral("opt"));
    auto *optLayout = new QHBoxLayout(opt);
    optLayout->setContentsMargins(0, 0, 0, 0);
    m_add = listButton(opt, "SpeedButton134", QStringLiteral("Ajouter une liste"), QStyle::SP_FileIcon);
    m_delete = listButton(opt, "SpeedButton135", QStringLiteral("Supprimer cette liste"), QStyle::SP_TrashIcon);
    m_change = listButton(opt, "SpeedButton136", QStringLiteral("Modifier cette liste"),
                          QStyle::SP_FileDialogDetailedView);
    optLayout->addWidget(m_add);
    optLayout->addWidget(m_delete);
    optLayout->addWidget(m_change);
    optLayout->addStretch();
    // Nothing is chosen at start, so delete and change begin disabled.
    setListButtonsEnabled(false);

    m_stack = new QStackedWidget(lower);
    m_stack->setObjectName(QStringLiteral("listes"));
    lowerLayout->addWidget(opt);
    lowerLayout->addWidget(m_stack, 1);

    m_treeMenu = new QMenu(this);
    m_treeMenu->setObjectName(QStringLiteral("pop_objet"));
    m_phpMenu = new QMenu(this);
    m_phpMenu->setObjectName(QStringLiteral("phpsearch"));

    // m_tree and m_groups are single members, set while building each type whose tree source is
    // non-empty.
    for (const BuiltInType &type : builtInTypes()) {
        QWidget *control = nullptr;
        if (!type.tree.isEmpty()) {
            m_tree = new QTreeWidget(m_stack);
            m_tree->setObjectName(type.control);
            m_tree->setAccessibleName(type.name);
            m_tree->setHeaderHidden(true);
            m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
            const QList<TreeNode> nodes = loadTree(type.tree);
            // insertFrom skips any tree node whose text is in m_groups, so a double-click on such
            // a node inserts nothing.
            m_groups = groupNames(nodes);
            fillTree(nullptr, nodes);
            m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(m_tree, &QTreeWidget::customContextMenuRequested, this,
                    [this](const QPoint &p) { m_treeMenu->popup(m_tree->viewport()->mapToGlobal(p)); });
            connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { insertFrom(m_tree); });
            control = m_tree;
        } else {
            auto *list = makeList(type.control, loadWords(type));
            list->setAccessibleName(type.name);
            if (type.name == QLatin1String("Php")) {
                m_php = list;
                list->setContextMenuPolicy(Qt::CustomContextMenu);
                connect(list, &QListWidget::customContextMenuRequested, this,
                        [this](const QPoint &p) { m_phpMenu->popup(m_php->viewport()->mapToGlobal(p)); });
            }
            control = list;
        }
        // Through this filter, Enter or Space on any word control becomes an insertion.
        control->installEventFilter(this);
        m_stack->addWidget(control);
        // m_typeOf lets insertFrom pass a built-in list's type to insertedText. The user list is
        // not recorded, so its items are inserted as their plain text.
        m_typeOf.insert(control, type);
        m_controls.insert(type.name, control);
    }
    m_userList = makeList(QStringLiteral("bpers"), {});
    m_userList->setAccessibleName(QStringLiteral("Liste personnelle"));
    m_userList->installEventFilter(this);
    m_stack->addWidget(m_userList);
    // The control registered under "Asp" is shown first.
    showOnly(m_controls.value(QStringLiteral("Asp")));

    auto *insert = m_treeMenu->addAction(QStringLiteral("Insérer"));
    insert->setObjectName(QStringLiteral("Inserer1"));
    connect(insert, &QAction::triggered, this, [this] { insertFrom(m_tree); });
    auto *expand = m_treeMenu->addAction(QStringLiteral("Développer"));
    expand->setObjectName(QStringLiteral("Developper1"));
    connect(expand, &QAction::triggered, this, [this] { m_tree->expandAll(); });
    auto *collapse = m_treeMenu->addAction(QStringLiteral("Réduire"));
    collapse->setObjectName(QStringLiteral("Reduire1"));
    connect(collapse, &QAction::triggered, this, [this] { m_tree->collapseAll(); });
    auto *search = m_phpMenu->addAction(QStringLiteral("Rechercher la fonction"));
    search->setObjectName(QStringLiteral("Rechercher1"));
    connect(search, &QAction::triggered, this, &ObjectsPanel::lookUpPhp);

    m_splitter->addWidget(m_types);
    m_splitter->addWidget(lower);
    m_splitter->setStretchFactor(1, 1);
    // When a drag leaves the type list at 10 pixels or less, it gets 25 pixels back out of the
    // total. For sizes 8 and 300 the total is 308, and the splitter is set to 25 and 283.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        if (m_types->height() <= 10) {
            QList<int> sizes = m_splitter->sizes();
            const int total = sizes.value(0) + sizes.value(1);
            m_splitter->setSizes({25, qMax(0, total - 25)});
        }
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    // Only a click chooses a type. Moving the current row with the keys does not call chooseType.
    connect(m_types, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { chooseType(m_types->row(item)); });

    m_editor = new ListEditor(prompter, dialogParent);
    connect(m_editor, &ListEditor::refreshRequested, this, &ObjectsPanel::refreshTypes);
    connect(m_add, &QToolButton::clicked, this, &ObjectsPanel::newList);
    connect(m_change, &QToolButton::clicked, this, &ObjectsPanel::changeList);
    connect(m_delete, &QToolButton::clicked, this, &ObjectsPanel::deleteList);

    refreshTypes();
}

QListWidget *ObjectsPanel::makeList(const QString &name, const QStringList &items)
{
    auto *list = new QListWidget(m_stack);
    list->setObjectName(name);
    // Uniform item sizes spare the view from measuring each item, which matters for lists of
    // thousands of words.
    list->setUniformItemSizes(true);
    list->addItems(items);
    // The list is captured by value, so each list inserts from itself.
    connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { insertFrom(list); });
    return list;
}

void ObjectsPanel::fillTree(QTreeWidgetItem *parent, const QList<TreeNode> &nodes)
{
    for (const TreeNode &node : nodes) {
        // Top-level nodes go into the tree itself and the others under their parent. The recursion
        // follows children to any depth.
        auto *item = parent ? new QTreeWidgetItem(parent, {node.text}) : new QTreeWidgetItem(m_tree, {node.text});
        fillTree(item, node.children);
    }
}

QWidget *ObjectsPanel::visibleList() const
{
    return m_stack->currentWidget();
}

void ObjectsPanel::showOnly(QWidget *list)
{
    m_stack->setCurrentWidget(list);
}

void ObjectsPanel::setListButtonsEnabled(bool enabled)
{
    m_delete->setEnabled(enabled);
    m_change->setEnabled(enabled);
}

QString ObjectsPanel::chosenTypeName() const
{
    const QListWidgetItem *item = m_types->currentItem();
    // A current item that is not selected counts as no choice and gives an empty name.
    return item && item->isSelected() ? item->text() : QString();
}

void ObjectsPanel::refreshTypes()
{
    m_types->clear();
    m_types->addItems(typeNames(templateFolder()));
    // Row -1 leaves no current item, so chosenTypeName returns empty until the next click.
    m_types->setCurrentRow(-1);
    // No type is chosen now, so there is no list for the buttons to act on.
    setListButtonsEnabled(false);
}

void ObjectsPanel::chooseType(int row)
{
    QListWidgetItem *item = m_types->item(row);
    if (!item)
        return;
    m_types->setCurrentRow(row);
    const QString name = item->text();
    // A built-in name shows its own control and keeps the buttons disabled, since only user lists
    // can be changed or deleted.
    if (QWidget *control = m_controls.value(name)) {
        showOnly(control);
        setListButtonsEnabled(false);
        return;
    }
    showOnly(m_userList);
    setListButtonsEnabled(true);
    // The shared list's words are replaced only when the file was read, and the new words are
    // sorted before display.
    if (const auto lines = readUserList(userListPath(templateFolder(), name))) {
        m_userList->clear();
        m_userList->addItems(sortedWords(*lines));
    }
}

void ObjectsPanel::newList()
{
    // exec runs the editor modally. Its refreshRequested signal is connected to refreshTypes,
    // which reloads the type names.
    m_editor->startNew();
    m_editor->exec();
}

void ObjectsPanel::changeList()
{
    const QString name = chosenTypeName();
    // Built-in names are refused here as well as by the disabled buttons, so a direct call cannot
    // edit them either.
    if (name.isEmpty() || m_controls.contains(name))
        return;
    m_editor->startChange(name);
    m_editor->exec();
}

void ObjectsPanel::deleteList()
{
    const QString name = chosenTypeName();
    if (name.isEmpty() || m_controls.contains(name))
        return;
    const auto answer = m_prompter->question(QStringLiteral("Etes vous sûr de vouloir supprimer cette liste ?"),
                                             Prompter::YesNo, QStringLiteral("Template"));
    if (answer != Prompter::Yes)
        return;
    QFile file(userListPath(templateFolder(), name));
    // If the file is already gone, the row is still removed. Only a removal that fails stops with
    // a warning.
    if (file.exists() && !file.remove()) {
        m_prompter->warning(QStringLiteral("Impossible de supprimer la liste \"%1\" : %2").arg(name, file.errorString()));
        return;
    }
    // takeItem hands over ownership, so the item is deleted here.
    delete m_types->takeItem(m_types->currentRow());
    setListButtonsEnabled(false);
    // Row 0 is then chosen as a click would choose it, which brings its control to the front.
    chooseType(0);
}

void ObjectsPanel::insertFrom(QWidget *list)
{
    if (list == m_tree) {
        QTreeWidgetItem *node = m_tree->currentItem();
        // Nodes are refused by their text, so a leaf that has the same text as a group name is
        // refused too.
        if (!node || !node->isSelected() || m_groups.contains(node->text(0)))
            return;
        m_insert(node->text(0));
        return;
    }
    auto *words = qobject_cast<QListWidget *>(list);
    if (!words)
        return;
    QListWidgetItem *item = words->currentItem();
    if (!item || !item->isSelected())
        return;
    // insertedText gets the type, the row and the word, so a built-in list can shape the insertion
    // by the row.
    const int row = words->row(item);
    const auto type = m_typeOf.constFind(list);
    m_insert(type != m_typeOf.constEnd() ? insertedText(*type, row, item->text()) : item->text());
}

void ObjectsPanel::lookUpPhp()
{
    QListWidgetItem *item = m_php ? m_php->currentItem() : nullptr;
    if (!item || !item->isSelected())
        return;
    m_lookup(item->text());
}

bool ObjectsPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Delete is handled on key release and is consumed on the type list even when the button is
    // disabled and nothing is deleted.
    if (event->type() == QEvent::KeyRelease && watched == m_types
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (m_delete->isEnabled())
            deleteList();
        return true;
    }
    // Only key presses on the word controls count here. Enter or Space held with Shift, Ctrl or
    // Alt goes on to normal handling.
    if (event->type() == QEvent::KeyPress && watched != m_types) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isInsertKey(key->key()) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            insertFrom(qobject_cast<QWidget *>(watched));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ObjectsPanel::showEvent(QShowEvent *event)
{
    // On the first show, the type list gets 161 pixels. The rest gets the splitter height, taken
    // as at least 200, minus the handle. For a 600-pixel splitter with a 5-pixel handle, that
    // gives 161 and 434.
    if (!m_sized) {
        m_sized = true;
        const int total = qMax(m_splitter->height(), 200) - m_splitter->handleWidth();
        m_splitter->setSizes({161, qMax(1, total - 161)});
    }
    // Each show reloads the type names, so lists added or removed in the meantime appear, and it
    // clears the current choice.
    refreshTypes();
    QWidget::showEvent(event);
}

} // namespace tavrel::objects
