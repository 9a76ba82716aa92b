/*
 * Reads and writes the custom-button slots in two places: the INI file holds each slot's shown
 * flag, name and icon, and SettingsStore holds its text. Writing and deleting load the INI, change
 * it, save it, then write texts to the store, returning the first failure as a message; deleting
 * shifts later slots down one so the used slots stay packed from slot 1.
 */
#include "newfile/custombuttonrules.h"

#include "core/settingsstore.h"
#include "platform/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavrel::newfile {

namespace {

const QString kAffiche = QStringLiteral("affiche");
const QString kNameKey = QStringLiteral("nom");
const QString kIconKey = QStringLiteral("icone");
const QString kDefaultKey = QStringLiteral("defaut");

QString section(int slot)
{
    // Slot 3 gives section "B3".
    return QStringLiteral("B%1").arg(slot);
}

std::optional<QString> loadIni(IniFile &ini)
{
    if (!ini.load(ReadProblems::Returned))
        return ini.errorString();
    return std::nullopt;
}

std::optional<QString> saveIni(IniFile &ini)
{
    // The config folder is created first, so a first save has a folder to write into.
    QDir().mkpath(QFileInfo(ini.path()).absolutePath());
    if (!ini.save())
        return ini.errorString();
    return std::nullopt;
}

// The store keeps the registry's form: lines separated by CR LF.
QString withCrLf(QString text)
{
    // Order matters: CR LF becomes LF first so it is not doubled, then each lone CR; "a\r\nb\rc"
    // ends as "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

std::optional<QString> storeFailure()
{
    return QStringLiteral("Le texte du bouton n'a pas pu être enregistré dans %1.").arg(SettingsStore::path());
}

} // namespace

QString customButtonsIniPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Tavrel/Tavrel.ini");
}

QString scriptKey()
{
    return SettingsStore::kKey + QStringLiteral("/Script");
}

QString scriptName(int slot)
{
    return QStringLiteral("script%1").arg(slot);
}

CustomSlot readSlot(const IniFile &ini, int slot)
{
    const QString s = section(slot);
    // A missing key reads as "defaut", so a slot without affiche counts as hidden.
    return {ini.value(s, kAffiche, kDefaultKey) == QLatin1String("1"), ini.value(s, kNameKey, kDefaultKey),
            ini.value(s, kIconKey, kDefaultKey)};
}

QStringList shownNames(const IniFile &ini)
{
    QStringList names;
    for (int n = 1; n <= kSlots; ++n) {
        const CustomSlot s = readSlot(ini, n);
        if (s.shown)
            names << s.name;
    }
    return names;
}

QString scriptText(int slot)
{
    return SettingsStore::readString(scriptKey(), scriptName(slot));
}

std::optional<QString> writeSlot(int slot, const QString &name, const QString &icon, const QString &text)
{
    IniFile ini(customButtonsIniPath());
    if (auto error = loadIni(ini))
        return error;
    const QString s = section(slot);
    // The INI is saved first; a failed load or save returns before the store is touched.
    ini.setValue(s, kAffiche, QStringLiteral("1"));
    ini.setValue(s, kIconKey, icon);
    ini.setValue(s, kNameKey, name);
    if (auto error = saveIni(ini))
        return error;
    if (!SettingsStore::writeString(scriptKey(), scriptName(slot), withCrLf(text)))
        return storeFailure();
    return std::nullopt;
}

std::optional<QString> deleteSlot(int slot)
{
    IniFile ini(customButtonsIniPath());
    if (auto error = loadIni(ini))
        return error;
    QList<QPair<QString, QString>> texts;
    // Deleting slot 2 with slots 1 to 4 in use: B3 moves to B2, B4 to B3, and hidden B5 makes B4
    // hidden.
    for (int j = slot + 1; j <= kSlots; ++j) {
        const CustomSlot from = readSlot(ini, j);
        const QString to = section(j - 1);
        if (from.shown) {
            ini.setValue(to, kAffiche, QStringLiteral("1"));
            ini.setValue(to, kNameKey, from.name);
            ini.setValue(to, kIconKey, from.icon);
            // Texts are read now and written after the loop, so each read still finds the text
            // that has not yet moved.
            texts.append({scriptName(j - 1), scriptText(j)});
        } else {
            // Only the flag is copied for a hidden slot; the old name and icon stay in that
            // section.
            ini.setValue(to, kAffiche, QStringLiteral("0"));
        }
    }
    // For slot 15 the loop does nothing and only this line hides it.
    ini.setValue(section(kSlots), kAffiche, QStringLiteral("0"));
    if (auto error = saveIni(ini))
        return error;
    // When no later slot was shown, no text moves and the store is not written.
    if (!texts.isEmpty() && !SettingsStore::writeStrings(scriptKey(), texts))
        return storeFailure();
    return std::nullopt;
}

std::optional<ButtonProblem> checkButton(const QString &name, const QString &icon, const QString &script)
{
    if (name.isEmpty())
        return ButtonProblem{QStringLiteral("Veuillez entrer le nom"), ButtonField::Name};
    if (icon.isEmpty())
        return ButtonProblem{QStringLiteral("Veuillez entrer le chemin de l'icone"), ButtonField::Icon};
    if (script.isEmpty())
        return ButtonProblem{QStringLiteral("Veuillez entrer le contenu"), ButtonField::Script};
    // The existence check comes after the emptiness checks, so an empty icon gets the earlier
    // message.
    if (!QFileInfo(icon).isFile())
        return ButtonProblem{QStringLiteral("Le chemin de l'icone spécifié n'est pas correct"), ButtonField::Icon};
    return std::nullopt;
}

bool iconFits(QSize size)
{
    // Zero or negative sides fail; 32 × 32 fits, 33 × 10 does not.
    return size.isValid() && !size.isEmpty() && size.width() <= 32 && size.height() <= 32;
}

} // namespace tavrel::newfile
