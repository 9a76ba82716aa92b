/*
 * Holds the ten most recently recorded texts, newest first and without repeats, and makes their
 * one-line forms for the list.
 */
#include "editing/clipboardhistory.h"

namespace tavrel {

bool ClipboardHistory::record(const QString &text)
{
    if (text.isEmpty() || contains(text))
        return false;
    // Walks from slot 8 down to slot 0, so each text is copied before the one above overwrites it;
    // slot 9's old text is dropped.
    for (int slot = kSlots - 2; slot >= 0; --slot) {
        if (!m_slots[slot].isEmpty())
            m_slots[slot + 1] = m_slots[slot];
    }
    m_slots[0] = text;
    return true;
}

bool ClipboardHistory::contains(const QString &text) const
{
    for (const QString &slot : m_slots) {
        if (slot == text)
            return true;
    }
    return false;
}

QString ClipboardHistory::text(int slot) const
{
    if (slot < 0 || slot >= kSlots)
        return {};
    return m_slots[slot];
}

QStringList ClipboardHistory::displayTexts() const
{
    QStringList lines;
    for (int slot = 0; slot < kSlots; ++slot)
        lines << displayText(slot);
    return lines;
}

QString ClipboardHistory::display(const QString &text)
{
    QString shown = text;
    if (shown.size() > kLongueurAffichee) {
        qsizetype cut = kLongueurAffichee;
        // Cutting right after a high surrogate would split a character, so the cut steps back to
        // 77 and keeps the pair whole.
        if (shown.at(cut - 1).isHighSurrogate())
            --cut;
        shown = shown.left(cut) + QStringLiteral("...");
    }
    for (QChar &c : shown) {
        // Tabs and line breaks become blanks, so each entry fits on one list line.
        if (c.unicode() < 32)
            c = u' ';
    }
    return shown;
}

} // namespace tavrel
