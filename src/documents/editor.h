#pragma once
// The document editor: a QsciScintilla set up the way the program expects
// (auto-indent, tabs kept as tabs, an edge line at column 80, a line-number
// margin that follows the digit count, each keystroke its own undo step).

#include "documents/documentfile.h"

#include <Qsci/qsciscintilla.h>

#include <QMenu>
#include <QPointer>


namespace tavrel {

class Editor : public QsciScintilla
{
    Q_OBJECT
public:
    explicit Editor(QWidget *parent = nullptr);

    // How the text is written back to disk.
    const TextFormat &format() const { return m_format; }
    void setFormat(const TextFormat &format);

    // Loads text (UTF-8) without a UTF-16 detour; clears undo and modified.
    void loadText(const QByteArray &utf8, const TextFormat &format);
    QByteArray textBytes();

    void setLineNumbersVisible(bool visible);
    bool lineNumbersVisible() const { return m_lineNumbers; }

    // The menu shown on right click (owned elsewhere, shared by all editors).
    void setContextMenu(QMenu *menu) { m_contextMenu = menu; }
    QMenu *contextMenu() const { return m_contextMenu; }

protected:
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

    TextFormat m_format;
    bool m_lineNumbers = true;
    int m_marginDigits = 0;
    bool m_typing = false;
    int m_editedLine = -1; // the line the user last typed on, trimmed when left
    QPointer<QMenu> m_contextMenu;
};

} // namespace tavrel
