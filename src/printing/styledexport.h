#pragma once
// Export of a document's text with the colours and styles of its
// highlighter, as RTF or as HTML. The editor is read into runs of equally
// styled text; the writers are plain functions of those runs.

#include <QColor>
#include <QList>
#include <QString>

class QsciScintilla;

namespace tavrel::exporting {

// The exporters' fixed settings.
inline const QString kTitle = QStringLiteral("Untitled");
inline const QString kFontFamily = QStringLiteral("Courier New");
constexpr int kFontPointSize = 10;

struct TextStyle
{
    QColor colour = Qt::black;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QString family; // empty: the exporter's font

    bool isPlain() const { return colour == QColor(Qt::black) && !bold && !italic && !underline && family.isEmpty(); }
    bool operator==(const TextStyle &) const = default;
};

struct StyledRun
{
    QString text;
    TextStyle style;
    bool operator==(const StyledRun &) const = default;
};

// The whole text of the editor, each character with the style its lexer gives
// it; one plain run when the editor has no lexer. Adjacent runs of equal
// style are merged. The editor's text and modified state are not changed.
QList<StyledRun> styledRuns(QsciScintilla *editor);

// A complete RTF document: Courier New 10 pt, black, the runs' colours in
// the colour table in order of first use, title "Untitled". Pure ASCII:
// characters beyond it are \u escapes.
QByteArray toRtf(const QList<StyledRun> &runs);

// A complete HTML document in UTF-8 (declared), title "Untitled", the text
// in a <pre> in Courier New at HTML font size 3 (medium), black; each styled
// run in a <span> carrying its colour and style.
QByteArray toHtml(const QList<StyledRun> &runs);

} // namespace tavrel::exporting
