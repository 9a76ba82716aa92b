/*
 * Prepares the settings store at start. One locked update decides whether this is a first run and
 * fills in missing defaults; another writes the association for the .ptv extension, which is then
 * mirrored on the desktop. The first step returns a splash plan that gives the splash window its
 * label, its progress maximum and the first-run flag. userDataFolder creates the per-user data
 * folder, and the association step stores that folder's path under rep.
 */
#include "app/firstrun.h"

#include "core/settingsstore.h"
#include "platform/desktopintegration.h"

#include <QDir>
#include <QStandardPaths>

namespace tavrel {

namespace {

// A setting name, and the text written for it when its stored value is empty.
struct Default
{
    const char *name;
    const char *value;
};

// Stored under Avertissement; a non-empty value there means the warning and tab names have been
// written.
const char *const kWarning = "Ne modifiez et ne supprimez pas les informations contenu ci-dessous SVP Merci";

// In the order they are written; the tab names go with the warning.
constexpr Default kDefaults[] = {
    {"cc", "1"},         {"temp", "c:\\tmp.htm"}, {"ptaille", "10"}, {"ligne", "1"},
    {"ntaille", "6"},    {"mtaille", "30"},       {"typebarre", "2"}, {"marge", "1"},
    {"tabulation", "8"},
};

// Written as Onglet/1 to Onglet/14 in this order, so reordering the list changes the number each
// name gets.
constexpr const char *kTabNames[] = {
    "Html", "Javascript", "Formulaire", "Tableau", "Cadre", "Titre", "Font",
    "Liste", "Lien", "I-Explorer", "Netscape", "Caractère", "Autres", "Personnalisation",
};

// A first run is declared only when all four of these read as empty.
constexpr const char *kFirstRunMarkers[] = {"Avertissement", "cc", "temp", "ligne"};

// Parent key under which every association entry is written.
const QString kClasses = QStringLiteral("SOFTWARE/CLASSES");

} // namespace

// The markers are read inside the same transaction before any write, so the defaults written below
// cannot make a first run look like a later one.
SplashPlan writeFirstRunDefaults(const QString &firstArgument)
{
    SplashPlan plan;
    const QString key = SettingsStore::kKey;
    SettingsStore::transact([&](SettingsEdit &edit) {
        plan.firstRun = true;
        // Stays true only while every marker is empty; a single non-empty marker makes it false
        // for good.
        for (const char *marker : kFirstRunMarkers)
            plan.firstRun = plan.firstRun && edit.readString(key, QString::fromUtf8(marker)).isEmpty();
        // First run: label Première exécution with a maximum of 80. Otherwise the label is
        // Chargement... with 50, or with 1 when a file was named on the command line.
        if (plan.firstRun)
            plan = {QStringLiteral("Première exécution"), 80, true};
        else
            plan = {QStringLiteral("Chargement..."), firstArgument.isEmpty() ? 50 : 1, false};

        // The warning and the tab names are written together, and only when the warning is
        // missing, so tab names already stored are never overwritten.
        if (edit.readString(key, QStringLiteral("Avertissement")).isEmpty()) {
            edit.writeString(key, QStringLiteral("Avertissement"), QString::fromUtf8(kWarning));
            const QString tabs = key + QStringLiteral("/Onglet");
            int number = 1;
            for (const char *name : kTabNames)
                edit.writeString(tabs, QString::number(number++), QString::fromUtf8(name));
        }
        // Each default fills only an empty value: a stored tabulation of 4 stays 4, while a
        // missing ptaille becomes 10.
        for (const Default &d : kDefaults)
            if (edit.readString(key, QString::fromUtf8(d.name)).isEmpty())
                edit.writeString(key, QString::fromUtf8(d.name), QString::fromUtf8(d.value));
    });
    return plan;
}

// mkpath does nothing when the folder already exists, so every call returns the same path.
QString userDataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QStringLiteral("/Tavrel/");
    QDir().mkpath(folder);
    return folder;
}

// For /opt/tavrel/tavrel this gives "/opt/tavrel/tavrel" "%1", with %1 standing for the file to
// open.
QString associationCommand(const QString &programPath)
{
    return QLatin1Char('"') + programPath + QStringLiteral("\" \"%1\"");
}

// Called at every start, so the association follows the program if it is moved. The Open and edit
// verbs run the same command line.
void writeAssociation(const QString &programPath, const DetachedLauncher &launch)
{
    const QString folder = userDataFolder();
    const QString command = associationCommand(programPath);
    const QString tavrel = kClasses + QStringLiteral("/Tavrel");
    SettingsStore::transact([&](SettingsEdit &edit) {
        edit.writeString(tavrel + QStringLiteral("/DefaultIcon"), QString(), desktopPaths().icon);
        edit.writeString(tavrel + QStringLiteral("/Shell/Open/command"), QString(), command);
        edit.writeString(tavrel + QStringLiteral("/Shell/edit"), QString(), QStringLiteral("&Edition"));
        edit.writeString(tavrel + QStringLiteral("/Shell/edit/command"), QString(), command);
        edit.writeString(SettingsStore::kKey, QStringLiteral("rep"), folder);
        edit.writeString(kClasses + QStringLiteral("/.ptv"), QString(), QStringLiteral("Tavrel"));
        edit.writeString(kClasses + QStringLiteral("/.ptv"), QStringLiteral("Content Type"), QStringLiteral("text/ptv"));
    });
    integrateDesktop(programPath, launch);
}

} // namespace tavrel
