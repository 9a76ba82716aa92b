#pragma once
// The explorer feature without the main window: bare documents, a command
// table on a plain widget, a scripted prompter, a side panel with its three
// pages, and pickers answered from queues.

#include "scriptedprompter.h"

#include "core/commandtable.h"
#include "core/feature.h"
#include "documents/documentmanager.h"
#include "explorer/explorerfeature.h"
#include "explorer/explorerpanel.h"
#include "explorer/projectpanel.h"

#include <QMenu>
#include <QQueue>
#include <QTabWidget>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace tavrel::test {

struct ExplorerFixture
{
    QWidget window;
    DocumentManager documents;
    CommandTable commands{&window};
    QTabWidget *sidePanel = nullptr;
    ScriptedPrompter prompter;
    Services services;
    QQueue<QString> folders;            // folder picker answers ("" cancels)
    QStringList folderTitles;
    QQueue<QString> projectFiles;       // project open dialog answers
    QQueue<QStringList> fileLists;      // add-files dialog answers
    QStringList lastFilters;
    QString lastSelectedFilter;
    QList<QUrl> openedUrls;
    explorer::ExplorerFeature *feature = nullptr;

    ExplorerFixture()
    {
        sidePanel = new QTabWidget(&window);
        for (const char *caption : {"Explorateur", "Objets", "Projet"})
            sidePanel->addTab(new QWidget(sidePanel), QString::fromUtf8(caption));
        for (const char *name : {"Fichier1", "Projet1"}) {
            auto *menu = new QMenu(&window);
            menu->setObjectName(QString::fromLatin1(name));
            commands.registerMenu(menu);
        }
        explorer::Pickers pickers;
        pickers.folder = [this](const QString &title) {
            folderTitles << title;
            return folders.isEmpty() ? QString() : folders.dequeue();
        };
        pickers.openFile = [this](const QString &) { return projectFiles.isEmpty() ? QString() : projectFiles.dequeue(); };
        pickers.openFiles = [this](const QStringList &filters, const QString &selected) {
            lastFilters = filters;
            lastSelectedFilter = selected;
            return fileLists.isEmpty() ? QStringList() : fileLists.dequeue();
        };
        pickers.openUrl = [this](const QUrl &url) { openedUrls << url; };
        feature = new explorer::ExplorerFeature(pickers);
        feature->setParent(&window);
        FeatureContext context;
        context.documents = &documents;
        context.commands = &commands;
        context.sidePanel = sidePanel;
        context.prompter = &prompter;
        context.window = &window;
        context.services = &services;
        feature->install(context);
    }

    explorer::ExplorerPanel *explorer() const { return feature->explorer(); }
    explorer::ProjectPanel *projects() const { return feature->projects(); }
    QAction *action(const char *name) const { return commands.find(QString::fromLatin1(name)); }
};

} // namespace tavrel::test
