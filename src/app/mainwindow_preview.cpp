// The preview locks the window's controls while it is shown.

#include "app/mainwindow.h"

#include "core/commandtable.h"
#include "workspace/previewfeature.h"

#include <QMenu>
#include <QToolButton>

namespace tavrel {

void MainWindow::wirePreview()
{
    // The controls a preview disables, in the order it disables them.
    QList<QObject *> locked{m_controlBar, tagToolbar(), m_sidePanel};
    for (const char *name : {"Fichier1", "Edition1", "Recherche1", "Outils", "Html1", "Formulaire1", "N6", "Affichage1", "Projet1"})
        locked << m_commands->menu(QString::fromLatin1(name));
    locked << m_closeButton;
    preview()->setControlsDisabledDuringPreview(locked);
    connect(m_services.get<PreviewFeature>(), &PreviewFeature::previewLeft, this, &MainWindow::updateCommands);
}

} // namespace tavrel
