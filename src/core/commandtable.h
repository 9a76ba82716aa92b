#pragma once
// The program's commands: one QAction per command, declared once with its
// object name, caption, shortcut, icon and hint. Menus, pop-ups and toolbar
// buttons are placements of these actions, so enabling, checking and
// shortcuts live in one place.
//
// A twin is a second item of the same command under its own object name (a
// pop-up copy of a menu item): it triggers the command and mirrors its
// enabled and checked state, and carries no shortcut of its own.

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QToolButton;
class QWidget;

namespace tavrel {

struct Command
{
    const char *name;           // object name
    const char *caption;        // menu text, with its "&"
    QKeySequence shortcut = {};
    const char *hint = "";      // tool tip; a button's accessible name
    const char *icon = "";      // ":/data/icons/<icon>.svg" when set
    bool checkable = false;
};

class CommandTable : public QObject
{
    Q_OBJECT
public:
    // `owner` parents the actions and receives the shortcuts of commands
    // placed on buttons (the main window). Commands placed in the menu bar
    // answer their keys from there; a pop-up-only command is added to the
    // owner by the feature that places it.
    explicit CommandTable(QWidget *owner);

    QAction *add(const Command &command);
    // Several at once; returns them in order.
    QList<QAction *> add(std::initializer_list<Command> commands);
    // A command whose action another object made (registered by its object name).
    void adopt(QAction *action);
    QAction *twin(const QString &twinName, const QString &commandName, const QString &caption = QString());

    // The command or twin of that name; nullptr when there is none.
    QAction *find(const QString &name) const;
    // The command of that name; a missing name is a programming error.
    QAction *action(const QString &name) const;
    QList<QAction *> actions() const { return m_ordered; }

    // Menus are registered by object name so that features can place items
    // in the main window's menus without knowing the window.
    void registerMenu(QMenu *menu);
    QMenu *menu(const QString &name) const;

    // A toolbar button placed for a command (QToolButton::setDefaultAction):
    // icon, hint and accessible name come from the command.
    QToolButton *button(const QString &commandName, QWidget *parent, const QString &buttonName = QString());

    QWidget *owner() const { return m_owner; }

private:
    QWidget *m_owner;
    QHash<QString, QAction *> m_byName;
    QHash<QString, QMenu *> m_menus;
    QList<QAction *> m_ordered;
};

} // namespace tavrel
