#pragma once
// A feature installs itself into the main window with what it may use: the
// documents, the command table, the side panel, a prompter for messages and
// the window as dialog parent. It registers its actions, panels and dialogs;
// the main window adds no member function for it.
//
// Features that serve others (the browser window, the colour palette, the
// page wizard) publish themselves in the services, where others find them by
// type without including the window.

#include <QObject>

#include <typeindex>
#include <unordered_map>

class QTabWidget;
class QWidget;

namespace tavrel {

class CommandTable;
class DocumentManager;
class Prompter;

class Services
{
public:
    template <class T> void provide(T *service) { m_items[std::type_index(typeid(T))] = service; }
    template <class T> T *get() const { const auto it = m_items.find(std::type_index(typeid(T)));
        return it == m_items.end() ? nullptr : static_cast<T *>(it->second); }

private:
    std::unordered_map<std::type_index, void *> m_items;
};

struct FeatureContext
{
    DocumentManager *documents = nullptr;
    CommandTable *commands = nullptr;
    QTabWidget *sidePanel = nullptr;   // `menu`: "Explorateur", "Objets", "Projet"
    Prompter *prompter = nullptr;
    QWidget *window = nullptr;         // dialog parent
    QWidget *tagBand = nullptr;        // `gene`: the band that holds the tag toolbar
    Services *services = nullptr;
};

class Feature : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void install(FeatureContext &context) = 0;
};

} // namespace tavrel
