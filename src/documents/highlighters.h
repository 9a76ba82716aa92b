#pragma once
// The main window's highlighters, one per language, shared by every editor.

#include "documents/filekinds.h"

#include <QHash>
#include <QObject>

class QFont;
class QsciLexer;

namespace tavrel {

class Highlighters : public QObject
{
    Q_OBJECT
public:
    static inline const QString kFontFamily = QStringLiteral("Courier New");
    static constexpr int kDefaultFontSize = 10;

    // The lexers are children of this object, named Hhtml, Hphp, Hperl, Hvbs,
    // Hjava, Hjs, Hcss, Hxml, Hsql and Hcpp.
    explicit Highlighters(QObject *parent = nullptr);

    // nullptr for Highlighter::None.
    QsciLexer *lexer(Highlighter which) const;
    QsciLexer *lexerForKind(const QString &kind) const { return lexer(highlighterForKind(kind)); }
    QList<QsciLexer *> lexers() const;

    // Editor font size for every style of every lexer; bold, italic and
    // underline stay. Sizes below 1 are ignored.
    void setFontSize(int pointSize);

    // A new lexer of a language, set up as the main window's (font included),
    // for the colour editor's own copies; nullptr for Highlighter::None.
    static QsciLexer *createLexer(Highlighter which, QObject *parent);

    // The editor font for every style of one lexer.
    static void applyFont(QsciLexer *lexer, int pointSize);

private:
    QHash<Highlighter, QsciLexer *> m_lexers;
};

} // namespace tavrel
