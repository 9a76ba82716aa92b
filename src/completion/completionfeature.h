#pragma once
// Typing aids on every document editor: completion lists (elements,
// attributes, the innermost open tag, CSS properties and values, the object
// lists' words), the closing tag added after the ">" of an opening tag, and
// the partner of the tag under the caret, marked and reachable by a command.

#include "core/feature.h"

#include <QHash>

class QsciScintilla;

namespace tavrel {

class DocumentManager;
class Editor;

class CompletionFeature : public Feature
{
    Q_OBJECT
public:
    using Feature::Feature;
    void install(FeatureContext &context) override;

    // The indicator that marks the partner tag, and the id of the completion list.
    static constexpr int partnerIndicator = 12;
    static constexpr int autoClosedIndicator = 13;
    static constexpr int listId = 27;

    // Moves the caret into the name of the current editor's partner tag.
    void goToMatchingTag();

private:
    void attach(int number);
    void attachView(int number, Editor *editor);
    void onCharAdded(int number, Editor *editor, int character);
    void onListChosen(int number, Editor *editor, const QString &word);
    void flushClosing(Editor *editor);
    void closeTag(Editor *editor, long position, const QString &closing);
    // With several carets: each one just after a ">" gets its own closing tag.
    void closeTagsAtEachCaret(int number, Editor *editor);
    void completeAtEachCaret(Editor *editor, const QString &prefix, const QString &text, int caretBack);
    // Typing a closing tag just before the same one added by the program
    // steps over that one; returns whether it did.
    bool stepOverClosing(Editor *editor, const QString &before, const QString &after);
    void markPartner(Editor *editor);

    DocumentManager *m_documents = nullptr;
    struct PendingClosing
    {
        long position = 0;
        QString text;
        int number = 0;
    };
    QHash<Editor *, PendingClosing> m_pending;
};

} // namespace tavrel
