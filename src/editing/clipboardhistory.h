#pragma once
// The last ten texts copied or cut, shared by all documents for the run.

#include <QString>
#include <QStringList>

#include <array>

namespace tavrel {

class ClipboardHistory
{
public:
    static constexpr int kSlots = 10;
    // Entries up to this length are listed whole; longer ones are cut there
    // and followed by "...".
    static constexpr int kLongueurAffichee = 78;

    // Puts text in slot 0, the others moving down (slot 9 is lost). An empty
    // text or one already held changes nothing; returns whether it changed.
    bool record(const QString &text);
    bool contains(const QString &text) const;

    // Full text of a slot (0 is the most recent); empty for an empty slot.
    QString text(int slot) const;
    // One line per slot, for the list.
    QString displayText(int slot) const { return display(text(slot)); }
    QStringList displayTexts() const;

    // The one-line form of a text: cut after 78 characters with "...", every
    // control character a blank.
    static QString display(const QString &text);

private:
    std::array<QString, kSlots> m_slots;
};

} // namespace tavrel
