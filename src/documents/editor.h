#pragma once
// The document editor: a QsciScintilla set up the way the program expects
// (auto-indent, tabs kept as tabs, an edge line at column 80, a line-number
// margin that follows the digit count, each keystroke its own undo step).

#include "documents/documentfile.h"

#include <Qsci/qsciscintilla.h>

#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <vector>


namespace tavrel {

class Editor : public QsciScintilla
{
    Q_OBJECT
public:
    explicit Editor(QWidget *parent = nullptr);
    ~Editor() override;

    void setLexer(QsciLexer *lexer = nullptr) override;

    // Styles [start, end) (end -1: the end of the text) with the lexer and then
    // with the overlay of what the lexers leave uncoloured (styleoverlay.h).
    void colourise(long start = 0, long end = -1);

    // Whether the text after the screen is still being styled in the background.
    bool stylingAhead() const { return m_styleTimer.isActive() || m_styleDelay.isActive(); }

    // Characters before a byte position, at line starts kept by the background work
    // (the first is {0, 0}); positions after the last edit are dropped.
    struct CharacterCheckpoint
    {
        long position = 0;
        long characters = 0;
    };
    const std::vector<CharacterCheckpoint> &characterCheckpoints() const { return m_checkpoints; }

    // Returns the heap that closed large documents freed to the system.
    static void releaseFreedMemory();
    // How many times that has run (tests).
    static int memoryReleases();

    // How the text is written back to disk (a second view asks the first).
    const TextFormat &format() const { return m_documentView ? m_documentView->format() : m_format; }
    void setFormat(const TextFormat &format);

    // Shows and edits the document of `first` (a second view of it): one text,
    // one undo history and one modified state, its own caret, scroll and
    // folding; the highlighter and font are taken from `first`.
    void shareDocumentOf(Editor *first);
    // The view this one shares its document with, if it is a second view.
    Editor *firstView() const { return m_documentView; }

    // With several carets, a clipboard holding one line per caret gives each
    // caret its line; otherwise as QScintilla.
    void paste() override;

    // Loads text (UTF-8) without a UTF-16 detour; clears undo and modified.
    void loadText(const QByteArray &utf8, const TextFormat &format);
    QByteArray textBytes();

    void setLineNumbersVisible(bool visible);
    bool lineNumbersVisible() const { return m_lineNumbers; }

    // The menu shown on right click (owned elsewhere, shared by all editors).
    void setContextMenu(QMenu *menu) { m_contextMenu = menu; }
    QMenu *contextMenu() const { return m_contextMenu; }

signals:
    // A key's text is in the document and its undo step closed; what a typing
    // aid adds now is its own undo step and comes before the next key.
    void keystrokeDone();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void updateMarginWidth();
    void trimLine(int line);
    void onCaretMoved(int line, int index);
    void leaveEditedLine();
    void styleAhead();
    void scheduleStyling();
    void finishStyling();
    bool checkpointsComplete();
    void forgetCheckpointsAfter(long position);

    TextFormat m_format;
    bool m_lineNumbers = true;
    int m_marginDigits = 0;
    bool m_typing = false;
    int m_editedLine = -1; // the line the user last typed on, trimmed when left
    QPointer<QMenu> m_contextMenu;
    QPointer<Editor> m_documentView;
    QTimer m_styleTimer;       // zero interval: one slice of styling per pass of the event loop
    QTimer m_styleDelay;       // after an edit, styling waits for a pause in the typing
    QElapsedTimer m_lastEdit;
    std::vector<CharacterCheckpoint> m_checkpoints{CharacterCheckpoint{}};
    long m_styleSlice = 64 * 1024; // bytes styled per slice, adjusted to take about kSliceMs
};

} // namespace tavrel
