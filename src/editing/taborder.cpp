/*
 * Turns the tab keywords kept in the settings store into a new tab order, and reads those stored
 * values.
 */
#include "editing/taborder.h"

#include "core/settingsstore.h"

namespace tavrel {

QList<int> orderTabs(const QList<QStringList> &keywords, const QStringList &values)
{
    QList<int> order;
    for (int i = 0; i < keywords.size(); ++i)
        order << i;
    for (int n = 1; n <= values.size(); ++n) {
        const QString &value = values.at(n - 1);
        if (value.isEmpty() || n > order.size())
            continue;
        for (int position = 0; position < order.size(); ++position) {
            if (keywords.at(order.at(position)).contains(value)) {
                // Moves the first tab in the current order answering to the value; with names [a],
                // [b], [c] and values c, a, c moves from 2 to 0 giving 2, 0, 1, then a stays at 1.
                order.move(position, n - 1);
                break;
            }
        }
    }
    return order;
}

QStringList readTabOrder()
{
    const QString key = SettingsStore::kKey + QStringLiteral("/Onglet");
    QStringList values;
    for (int n = 1; n <= kTabCount; ++n)
        values << SettingsStore::readString(key, QString::number(n));
    return values;
}

} // namespace tavrel
