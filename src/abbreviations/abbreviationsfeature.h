#pragma once
// Abbreviations on every document editor: "Développer l'abréviation" (Ctrl+E,
// and Tab after an abbreviation when the setting is on) and "Envelopper avec
// une abréviation..." around the selection. After an expansion the caret
// stands in the first empty value or content; Tab goes to the next one and
// past the last one to the end of the expansion, Escape stops.

#include "core/feature.h"

#include <QHash>
#include <QPointer>

#include <vector>

namespace tavrel {

class DocumentManager;
class Editor;
class Prompter;

namespace abbreviations {
struct Expansion;
}

class AbbreviationsFeature : public Feature
{
    Q_OBJECT
public:
    using Feature::Feature;
    void install(FeatureContext &context) override;

    void expandAbbreviation();
    void wrapWithAbbreviation();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attach(int number);
    void attachView(int number, Editor *editor);
    // Tab: expands the abbreviation before the caret when the rules allow; returns whether it did.
    bool expandOnTab(Editor *editor, int number);
    void apply(Editor *editor, long start, long end, const abbreviations::Expansion &expansion);
    bool nextStop(Editor *editor);
    void endSession(Editor *editor);
    void onModified(Editor *editor, int position, int type, int length);
    void status(const QString &text);

    DocumentManager *m_documents = nullptr;
    Prompter *m_prompter = nullptr;
    QPointer<QWidget> m_window;
    QHash<QObject *, int> m_numbers;
    // The places Tab visits after an expansion, in bytes, kept in step with edits.
    struct Session
    {
        std::vector<long> stops;
        long start = 0;
        long end = 0;
    };
    QHash<Editor *, Session> m_sessions;
    QString m_lastWrap;
};

} // namespace tavrel
