#pragma once
// Entries for the completion list that come from elsewhere than the built-in
// lists (a language server), asked for as the user types and answered later.
// A feature that has them publishes itself in the services under this type.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavrel::completion {

struct SourceEntry
{
    QString label;     // shown in the list, unique in one answer
    QString text;      // put in place of the word being typed
    int caretBack = 0; // characters back from the end of `text` where the caret goes
};

struct SourceAnswer
{
    long start = 0; // byte position where the word the entries replace starts
    QList<SourceEntry> entries;
};

class CompletionSource
{
public:
    virtual ~CompletionSource() = default;
    // Whether a source answers for this document now.
    virtual bool serves(int number) const = 0;
    // Whether typing this character asks for entries by itself (a member "." ...).
    virtual bool triggeredBy(int number, QChar character) const = 0;
    // Asks for the entries at the byte `position` of the document's text;
    // `character` is the one just typed (a null QChar when none). The answer
    // comes later, at most once (never when the source gives up), so nothing
    // here waits. A new question replaces the one still pending.
    virtual void complete(int number, long position, QChar character,
                          std::function<void(const SourceAnswer &)> answer) = 0;
};

// The source's labels first, in its order, then the built-in words it did not
// give (compared without case).
QStringList mergedWords(const QList<SourceEntry> &entries, const QStringList &builtIn);

} // namespace tavrel::completion
