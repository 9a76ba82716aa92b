#pragma once
// The fifteen custom-button slots: names, icons and visibility in Tavrel.ini
// (sections "B1" … "B15"), the texts in the store under Software/Tavrel/Script
// ("script1" … "script15"). Slots in use stay contiguous from slot 1.

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel {

class IniFile;

namespace newfile {

inline constexpr int kSlots = 15;

// "<config folder>/Tavrel/Tavrel.ini"
QString customButtonsIniPath();
// "Software/Tavrel/Script"
QString scriptKey();
// "script" followed by the slot number.
QString scriptName(int slot);

struct CustomSlot
{
    bool shown = false; // `affiche` is exactly "1"
    QString name;       // `nom`, "defaut" when absent
    QString icon;       // `icone`, "defaut" when absent
};
CustomSlot readSlot(const IniFile &ini, int slot);
// Names of the slots in use, in slot order.
QStringList shownNames(const IniFile &ini);

// The text a button inserts; empty when absent.
QString scriptText(int slot);

// Each returns the French error, or nothing when written.
std::optional<QString> writeSlot(int slot, const QString &name, const QString &icon, const QString &text);
// Removes slot `slot`: the later slots move down one, the last one is hidden.
std::optional<QString> deleteSlot(int slot);

enum class ButtonField { Name, Icon, Script };
struct ButtonProblem
{
    QString message;
    ButtonField field;
};
// The editor's checks, in their order; nothing when the button can be saved.
std::optional<ButtonProblem> checkButton(const QString &name, const QString &icon, const QString &script);

// Icons are at most 32 × 32 pixels.
bool iconFits(QSize size);
inline const QString kIconTooLarge = QStringLiteral("Vous devez choisir une image de 32x32 pixel maximum");
inline const QString kNoMoreButtons = QStringLiteral("Vous ne pouvez plus ajouter de script");
inline const QString kConfirmDelete = QStringLiteral("Etes-vous sûr de vouloir supprimer ce bouton ?");

} // namespace newfile
} // namespace tavrel
