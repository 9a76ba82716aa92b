#include "documents/editor.h"

#include <Qsci/qsciscintillabase.h>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMenu>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>

#include <dlfcn.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tavrel {

namespace {
// Documents below this size are styled at once when shown; above it, the rest
// of the document is styled in the background so that a jump to its end finds
// it ready. A closed document this large returns its memory to the system.
constexpr long kLargeDocument = 1024 * 1024;
constexpr double kSliceMs = 4.0;
constexpr int kPauseAfterEditMs = 1000;
constexpr long kCheckpointSpan = 256 * 1024;
int releases = 0;
} // namespace

Editor::Editor(QWidget *parent)
    : QsciScintilla(parent)
{
    setUtf8(true);
    setFont(QFont(QStringLiteral("Courier New"), 10));
    setAutoIndent(true);
    setIndentationsUseTabs(true);
    setTabIndents(false);
    setBackspaceUnindents(true);
    setTabWidth(8);
    setEdgeMode(EdgeLine);
    setEdgeColumn(80);
    // A hint at the 80th column, never a line across the text.
    setEdgeColor(QColor(222, 232, 232));
    setEolMode(EolUnix);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    SendScintilla(SCI_SETSCROLLWIDTH, 1);
    setMarginType(0, NumberMargin);
    setMarginLineNumbers(0, true);
    setMarginWidth(1, 0);
    setFolding(NoFoldStyle);
    setCaretLineVisible(false);
    setBraceMatching(NoBraceMatch);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    updateMarginWidth();

    connect(this, &QsciScintilla::linesChanged, this, &Editor::updateMarginWidth);
    m_styleTimer.setInterval(0);
    connect(&m_styleTimer, &QTimer::timeout, this, &Editor::styleAhead);
    m_styleDelay.setSingleShot(true);
    m_styleDelay.setInterval(kPauseAfterEditMs);
    connect(&m_styleDelay, &QTimer::timeout, this, &Editor::scheduleStyling);
    // Only text the user types marks its line for trimming; inserted, pasted
    // or undone text is kept exactly as it is, and a line it touched is no
    // longer trimmed on its own (that would be a second, separate edit).
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *, int, int, int, int, int, int, int) {
                if (!(type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)))
                    return;
                m_lastEdit.start();
                forgetCheckpointsAfter(position);
                m_editedLine = m_typing ? int(SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS))) : -1;
            });
}

Editor::~Editor()
{
    // The undo history of a large document may hold as much again as its text.
    if (SendScintilla(SCI_GETLENGTH) > kLargeDocument || SendScintilla(SCI_CANUNDO) || SendScintilla(SCI_CANREDO)) {
        SendScintilla(SCI_EMPTYUNDOBUFFER);
        // Selecting puts the text into X11's primary selection, a copy (as
        // UTF-16, twice the document's size after Ctrl+A) that Qt keeps until
        // something else is selected. A toolkit that serves the selection from
        // its widget loses it with the widget; so does a huge one here. The
        // clipboard proper (Ctrl+C) is left alone.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QClipboard *clipboard = QGuiApplication::clipboard();
            if (clipboard->supportsSelection() && clipboard->ownsSelection()) {
                const QMimeData *selection = clipboard->mimeData(QClipboard::Selection);
                if (selection && selection->hasText() && selection->text().size() > kLargeDocument)
                    clipboard->clear(QClipboard::Selection);
            }
        }
        // Once the whole widget is gone, not from inside its destructor.
        if (QCoreApplication::instance())
            QTimer::singleShot(0, QCoreApplication::instance(), &Editor::releaseFreedMemory);
    }
}

void Editor::releaseFreedMemory()
{
    // glibc keeps freed heap pages mapped: a closed 50 MB document would stay
    // in the process's resident memory until the heap's top was freed.
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    ++releases;
}

int Editor::memoryReleases() { return releases; }

void Editor::setLexer(QsciLexer *lexer)
{
    QsciScintilla::setLexer(lexer);
    scheduleStyling();
}

void Editor::paintEvent(QPaintEvent *event)
{
    QsciScintilla::paintEvent(event);
    // A paint styles the screen; what lies after it is styled in the background.
    if (!m_styleTimer.isActive() && !m_styleDelay.isActive())
        scheduleStyling();
}

void Editor::scheduleStyling()
{
    const long length = SendScintilla(SCI_GETLENGTH);
    if (length <= kLargeDocument || ((!lexer() || SendScintilla(SCI_GETENDSTYLED) >= length) && checkpointsComplete())) {
        m_styleTimer.stop();
        return;
    }
    if (m_lastEdit.isValid() && m_lastEdit.elapsed() < kPauseAfterEditMs) {
        m_styleTimer.stop();
        m_styleDelay.start();
        return;
    }
    m_styleTimer.start();
}

// One slice of the lexer, a few ms long, from where styling stopped. Typing
// pauses it: each key near the start would otherwise restyle everything after.
void Editor::styleAhead()
{
    if (m_lastEdit.isValid() && m_lastEdit.elapsed() < kPauseAfterEditMs) {
        m_styleTimer.stop();
        m_styleDelay.start();
        return;
    }
    const long length = SendScintilla(SCI_GETLENGTH);
    const long styled = SendScintilla(SCI_GETENDSTYLED);
    if (!lexer() || styled >= length) {
        finishStyling();
        return;
    }
    long end = std::min(length, styled + m_styleSlice);
    const long nextLine = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(end)) + 1;
    end = nextLine < SendScintilla(SCI_GETLINECOUNT) ? SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(nextLine))
                                                     : length;
    QElapsedTimer slice;
    slice.start();
    // Scintilla redraws the whole window after each slice, although only text
    // after the screen changed: that repaint would cost as much as the slice.
    QWidget *view = viewport();
    const bool updatesWereOn = !view->testAttribute(Qt::WA_UpdatesDisabled);
    view->setAttribute(Qt::WA_UpdatesDisabled, true);
    SendScintilla(SCI_COLOURISE, static_cast<unsigned long>(styled), end);
    view->setAttribute(Qt::WA_UpdatesDisabled, !updatesWereOn);
    const double ms = std::max(0.05, slice.nsecsElapsed() / 1e6);
    m_styleSlice = std::clamp(long(double(end - styled) * kSliceMs / ms), 4096L, 4L * 1024 * 1024);
    if (SendScintilla(SCI_GETENDSTYLED) >= length)
        finishStyling();
}

// Screen readers get character offsets (see the end of this file): the first
// caret move far into the document would otherwise build Scintilla's character
// index there, one scan of the whole text (0.12 s for 50 MB) while the user
// waits for the jump. The same count is kept here as checkpoints, a slice at a time.
void Editor::finishStyling()
{
    if (SendScintilla(SCI_GETCODEPAGE) != SC_CP_UTF8 || checkpointsComplete()) {
        m_styleTimer.stop();
        return;
    }
    QElapsedTimer slice;
    slice.start();
    const long length = SendScintilla(SCI_GETLENGTH);
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    while (!checkpointsComplete() && slice.nsecsElapsed() < kSliceMs * 1e6) {
        const CharacterCheckpoint last = m_checkpoints.back();
        const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(std::min(length, last.position + kCheckpointSpan))) + 1;
        const long next = line < lines ? SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)) : length;
        m_checkpoints.push_back({next, last.characters + SendScintilla(SCI_COUNTCHARACTERS, static_cast<unsigned long>(last.position), next)});
    }
    if (checkpointsComplete())
        m_styleTimer.stop();
}

bool Editor::checkpointsComplete()
{
    if (m_checkpoints.empty())
        m_checkpoints.assign(1, CharacterCheckpoint{});
    return m_checkpoints.back().position >= SendScintilla(SCI_GETLENGTH) - kCheckpointSpan;
}

void Editor::forgetCheckpointsAfter(long position)
{
    while (m_checkpoints.size() > 1 && m_checkpoints.back().position > position)
        m_checkpoints.pop_back();
}

void Editor::setFormat(const TextFormat &format)
{
    m_format = format;
    if (format.lineEnd == "\r\n")
        setEolMode(EolWindows);
    else if (format.lineEnd == "\r")
        setEolMode(EolMac);
    else
        setEolMode(EolUnix);
}

void Editor::loadText(const QByteArray &utf8, const TextFormat &format)
{
    m_format = format;
    setEditorText(this, utf8, format);
    m_checkpoints.assign(1, CharacterCheckpoint{});
    m_editedLine = -1;
    updateMarginWidth();
}

QByteArray Editor::textBytes()
{
    return editorText(this);
}

void Editor::setLineNumbersVisible(bool visible)
{
    m_lineNumbers = visible;
    m_marginDigits = -1;
    updateMarginWidth();
}

void Editor::updateMarginWidth()
{
    if (!m_lineNumbers) {
        setMarginWidth(0, 0);
        m_marginDigits = 0;
        return;
    }
    const int digits = QString::number(qMax(1, lines())).size();
    if (digits == m_marginDigits)
        return;
    m_marginDigits = digits;
    setMarginWidth(0, QString(digits + 1, QLatin1Char('0')));
}

// Each keystroke is its own undo step; the line typed on is remembered so that
// its trailing blanks go when the caret leaves it. Lines the user never
// touches are never trimmed: opening a file does not change it.
namespace {
// Characters typed into the text, as opposed to shortcuts that carry a control
// character (Ctrl+V, Ctrl+Z…).
bool typesText(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    return c.isPrint() || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t')
           || c == QLatin1Char('\b') || c == QChar(0x7f);
}
} // namespace

void Editor::mousePressEvent(QMouseEvent *event)
{
    QsciScintilla::mousePressEvent(event);
    leaveEditedLine();
}

void Editor::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly() || !typesText(event->text())) {
        QsciScintilla::keyPressEvent(event);
        leaveEditedLine();
        return;
    }
    m_typing = true;
    SendScintilla(SCI_BEGINUNDOACTION);
    QsciScintilla::keyPressEvent(event);
    leaveEditedLine();
    SendScintilla(SCI_ENDUNDOACTION);
    m_typing = false;
}

void Editor::leaveEditedLine()
{
    const int line = int(SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS)));
    onCaretMoved(line, 0);
}

void Editor::onCaretMoved(int line, int)
{
    if (m_editedLine >= 0 && line != m_editedLine) {
        const int edited = m_editedLine;
        m_editedLine = -1;
        trimLine(edited);
    }
}

void Editor::trimLine(int line)
{
    if (line < 0 || line >= lines())
        return;
    const long start = SendScintilla(SCI_POSITIONFROMLINE, line);
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, line);
    long trimmedEnd = end;
    while (trimmedEnd > start) {
        const int ch = int(SendScintilla(SCI_GETCHARAT, trimmedEnd - 1));
        if (ch != ' ' && ch != '\t')
            break;
        --trimmedEnd;
    }
    if (trimmedEnd == end)
        return;
    SendScintilla(SCI_SETTARGETSTART, trimmedEnd);
    SendScintilla(SCI_SETTARGETEND, end);
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(0), static_cast<const char *>(""));
}

void Editor::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_contextMenu) {
        m_contextMenu->popup(event->globalPos());
        event->accept();
        return;
    }
    QsciScintilla::contextMenuEvent(event);
}

} // namespace tavrel

// Files dragged from a file manager are opened by the window, not pasted as
// text: the editor lets those drags pass to its parents.
namespace tavrel {
void Editor::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QsciScintilla::dragEnterEvent(event);
}

void Editor::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QsciScintilla::dragMoveEvent(event);
}

void Editor::dropEvent(QDropEvent *event)
{
    if (event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QsciScintilla::dropEvent(event);
}
} // namespace tavrel

// QScintilla's accessibility glue turns the byte position of every insertion
// and deletion, and the caret's on every UI update once the editor has an
// accessible interface, into a character offset with SCI_COUNTCHARACTERS from
// position 0: a scan of the whole text before the caret, whether or not a
// screen reader listens. A key typed at the end of 50 MB cost 0.4 s.
// The library reaches SendScintilla through the dynamic linker, so this
// definition in the program takes its place: a count from the start of a UTF-8
// document begins at its line's entry in Scintilla's UTF-32 line index (built
// once, on the first long count, then kept up to date by Scintilla) and scans
// only the rest of that line. The result is the same number; every other
// message goes straight to QScintilla's own function.
namespace {
using SendFunction = long (*)(const QsciScintillaBase *, unsigned int, unsigned long, long);

SendFunction qsciSend()
{
    static const auto original
        = reinterpret_cast<SendFunction>(dlsym(RTLD_NEXT, "_ZNK17QsciScintillaBase13SendScintillaEjml"));
    if (!original)
        qFatal("QsciScintillaBase::SendScintilla introuvable");
    return original;
}

// Shorter counts are cheaper to scan than to look up.
constexpr long directCountLimit = 64 * 1024;
constexpr long kCheckpointReach = 256 * 1024;
} // namespace

long QsciScintillaBase::SendScintilla(unsigned int msg, unsigned long wParam, long lParam) const
{
    const SendFunction send = qsciSend();
    if (msg != SCI_COUNTCHARACTERS || wParam != 0 || lParam <= directCountLimit
        || send(this, SCI_GETCODEPAGE, 0, 0) != SC_CP_UTF8)
        return send(this, msg, wParam, lParam);
    // The program's editors keep checkpoints of the count (made in the background).
    if (const auto *editor = dynamic_cast<const tavrel::Editor *>(this)) {
        const long end = qMin(lParam, send(this, SCI_GETLENGTH, 0, 0));
        const auto &marks = editor->characterCheckpoints();
        auto after = std::upper_bound(marks.begin(), marks.end(), end,
                                      [](long pos, const tavrel::Editor::CharacterCheckpoint &c) { return pos < c.position; });
        if (after != marks.begin()) {
            const auto &mark = *(after - 1);
            if (end - mark.position <= 2 * kCheckpointReach)
                return mark.characters + send(this, SCI_COUNTCHARACTERS, static_cast<unsigned long>(mark.position), end);
        }
    }
    if (!(send(this, SCI_GETLINECHARACTERINDEX, 0, 0) & SC_LINECHARACTERINDEX_UTF32))
        send(this, SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF32, 0);
    const long end = qMin(lParam, send(this, SCI_GETLENGTH, 0, 0));
    const long line = send(this, SCI_LINEFROMPOSITION, static_cast<unsigned long>(end), 0);
    const long lineStart = send(this, SCI_POSITIONFROMLINE, static_cast<unsigned long>(line), 0);
    return send(this, SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line), SC_LINECHARACTERINDEX_UTF32)
           + send(this, SCI_COUNTCHARACTERS, static_cast<unsigned long>(lineStart), end);
}
