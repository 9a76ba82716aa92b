/*
 * Keeps every command's QAction by object name and in creation order, plus menus by name. `add`
 * builds an action from a `Command` record, `adopt` registers one made elsewhere, and `twin` makes
 * a linked copy of an existing command. Lookups go through `find`, which tolerates a missing name,
 * or `action`, which asserts on it. `add` and `adopt` assert against a repeated name in debug
 * builds. Actions and twins are parented to the owner widget, so their lifetime follows it.
 */
#include "core/commandtable.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

namespace tavrel {

CommandTable::CommandTable(QWidget *owner)
    : QObject(owner)
    , m_owner(owner)
{
}

QAction *CommandTable::add(const Command &command)
{
    // The object name and icon are read as Latin-1, and the caption and hint as UTF-8.
    const QString name = QString::fromLatin1(command.name);
    Q_ASSERT_X(!m_byName.contains(name), "CommandTable::add", command.name);
    auto *a = new QAction(QString::fromUtf8(command.caption), m_owner);
    a->setObjectName(name);
    if (!command.shortcut.isEmpty())
        a->setShortcut(command.shortcut);
    const QString hint = QString::fromUtf8(command.hint);
    if (!hint.isEmpty()) {
        a->setToolTip(hint);
        a->setStatusTip(hint);
    }
    // An unset icon is an empty string, so its first character is tested; "open" loads
    // ":/data/icons/open.svg".
    if (*command.icon)
        a->setIcon(QIcon(QStringLiteral(":/data/icons/%1.svg").arg(QString::fromLatin1(command.icon))));
    a->setCheckable(command.checkable);
    m_byName.insert(name, a);
    m_ordered.append(a);
    return a;
}

QList<QAction *> CommandTable::add(std::initializer_list<Command> commands)
{
    QList<QAction *> out;
    for (const Command &c : commands)
        out.append(add(c));
    return out;
}

void CommandTable::adopt(QAction *action)
{
    Q_ASSERT_X(!m_byName.contains(action->objectName()), "CommandTable::adopt", qPrintable(action->objectName()));
    m_byName.insert(action->objectName(), action);
    m_ordered.append(action);
}

QAction *CommandTable::twin(const QString &twinName, const QString &commandName, const QString &caption)
{
    // The primary must already exist, since `action` asserts on a missing name.
    QAction *primary = action(commandName);
    auto *t = new QAction(caption.isEmpty() ? primary->text() : caption, m_owner);
    t->setObjectName(twinName);
    t->setIcon(primary->icon());
    t->setCheckable(primary->isCheckable());
    t->setChecked(primary->isChecked());
    t->setEnabled(primary->isEnabled());
    t->setToolTip(primary->toolTip());
    // Shown in the pop-up beside the item, but the main item owns the keys.
    if (!primary->shortcut().isEmpty()) {
        t->setShortcut(primary->shortcut());
        t->setShortcutContext(Qt::WidgetShortcut);
    }
    // Example: a twin clicked from unchecked to checked first sets the primary to unchecked, and
    // `trigger` then flips the primary to checked, matching the twin.
    connect(t, &QAction::triggered, primary, [primary, t] {
        // A checkable twin has already flipped itself: the command takes
        // that state, as a click on the main item would give it.
        if (primary->isCheckable())
            primary->setChecked(!t->isChecked());
        primary->trigger();
    });
    connect(primary, &QAction::changed, t, [primary, t] {
        t->setEnabled(primary->isEnabled());
        t->setVisible(primary->isVisible());
    });
    // Keeps the twin's check mark following the primary, including changes made by the twin's own
    // click.
    connect(primary, &QAction::toggled, t, &QAction::setChecked);
    m_byName.insert(twinName, t);
    m_ordered.append(t);
    return t;
}

QAction *CommandTable::find(const QString &name) const
{
    return m_byName.value(name);
}

QAction *CommandTable::action(const QString &name) const
{
    QAction *a = m_byName.value(name);
    Q_ASSERT_X(a, "CommandTable::action", qPrintable(name));
    return a;
}

void CommandTable::registerMenu(QMenu *menu)
{
    // Stored under the menu's object name; a second menu with the same name replaces the first.
    m_menus.insert(menu->objectName(), menu);
}

QMenu *CommandTable::menu(const QString &name) const
{
    return m_menus.value(name);
}

QToolButton *CommandTable::button(const QString &commandName, QWidget *parent, const QString &buttonName)
{
    QAction *a = action(commandName);
    auto *b = new QToolButton(parent);
    b->setObjectName(buttonName.isEmpty() ? commandName : buttonName);
    b->setDefaultAction(a);
    // A command that lives on a button only still answers its keys anywhere in the window.
    if (!a->shortcut().isEmpty())
        m_owner->addAction(a);
    b->setAutoRaise(true);
    b->setIconSize(QSize(18, 18));
    b->setFixedSize(24, 24);
    const QString hint = a->toolTip();
    // Without a hint, the accessible name is the caption with its "&" removed, so "&Save" becomes
    // "Save".
    b->setAccessibleName(hint.isEmpty() ? a->text().remove(QLatin1Char('&')) : hint);
    return b;
}

} // namespace tavrel
