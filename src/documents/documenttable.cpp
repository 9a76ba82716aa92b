/*
 * Hands out document numbers from a counter and looks slots up in a map kept in number order.
 */
#include "documents/documenttable.h"

namespace tavrel {

bool DocumentTable::takeNumber()
{
    // With the limit at 500000, the counter stops at 499999, the highest number ever handed out.
    if (m_count + 1 >= kDocumentLimit)
        return false;
    ++m_count;
    return true;
}

DocumentSlot *DocumentTable::find(int number)
{
    auto it = m_slots.find(number);
    return it == m_slots.end() ? nullptr : &it->second;
}

int DocumentTable::findOpen(const QString &path, bool lastMatch) const
{
    int found = 0;
    // The map is in number order, so the first match is the lowest number and lastMatch gives the
    // highest.
    for (const auto &[number, slot] : m_slots) {
        if (slot.path == path) {
            found = number;
            if (!lastMatch)
                break;
        }
    }
    return found;
}

} // namespace tavrel
