#pragma once
// Order of the tag toolbar's tabs as kept in the settings store (key
// "Software/Tavrel/Onglet", values "1" to "14", each the keyword of the tab
// at that position).

#include <QList>
#include <QStringList>

namespace tavrel {

inline constexpr int kTabCount = 14;

// The new order of the tabs, as indexes into the current order. keywords[i]
// holds the names tab i answers to; values[n - 1] is value n (empty when
// missing). For n = 1 to 14 the tab named by value n moves to position n - 1,
// the others shifting; empty or unknown values are skipped.
QList<int> orderTabs(const QList<QStringList> &keywords, const QStringList &values);

// Values "1" to "14" read from the store (missing values are empty).
QStringList readTabOrder();

} // namespace tavrel
