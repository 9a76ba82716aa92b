/*
 * Merges a completion source's entries with the built-in words into one list without
 * case-duplicates.
 */
#include "completion/completionsource.h"

#include <QSet>

namespace tavrel::completion {

QStringList mergedWords(const QList<SourceEntry> &entries, const QStringList &builtIn)
{
    QStringList out;
    QSet<QString> seen;
    out.reserve(entries.size() + builtIn.size());
    // Both sides are lower-cased for comparison and the first spelling seen wins, so a built-in
    // "Print" is dropped after a source's "print"; empty labels are skipped.
    for (const SourceEntry &entry : entries)
        if (!entry.label.isEmpty() && !seen.contains(entry.label.toLower())) {
            seen.insert(entry.label.toLower());
            out.append(entry.label);
        }
    for (const QString &word : builtIn)
        if (!seen.contains(word.toLower())) {
            seen.insert(word.toLower());
            out.append(word);
        }
    return out;
}

} // namespace tavrel::completion
