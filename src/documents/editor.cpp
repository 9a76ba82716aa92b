#include "documents/editor.h"
#include "documents/editorextras.h"
#include "documents/multicaret.h"
#include "documents/pagelexer.h"
#include "documents/sqllexer.h"
#include "documents/styleoverlay.h"

#include <Qsci/qsciscintillabase.h>

#include <QApplication>
#include <QScrollBar>
#include <QContextMenuEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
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
// As GTK's caret (gtk-cursor-blink-timeout): it stops blinking after 10 s
// without input, so an idle window uses no processor at all.
constexpr int kCaretRestMs = 10000;

// The X11 primary selection of a huge selection, taken from the editor only
// when another program asks for it: no copy of the text at each selection.
class LazySelection : public QMimeData
{
public:
    explicit LazySelection(Editor *editor) : m_editor(editor) {}
    const Editor *editor() const { return m_editor.data(); }
    QStringList formats() const override
    {
        return {QStringLiteral("text/plain"), QStringLiteral("text/plain;charset=utf-8")};
    }
    bool hasFormat(const QString &mimeType) const override { return formats().contains(mimeType); }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        if (!m_editor || !hasFormat(mimeType))
            return {};
        const QString text = m_editor->selectedText();
        if (type.id() == QMetaType::QString)
            return text;
        return text.toUtf8();
    }

private:
    QPointer<Editor> m_editor;
};

using SupportsSelection = bool (*)(const QClipboard *);

SupportsSelection systemSupportsSelection()
{
    static const auto original
        = reinterpret_cast<SupportsSelection>(dlsym(RTLD_NEXT, "_ZNK10QClipboard17supportsSelectionEv"));
    return original;
}

// State of each editor for the work below, beside the widget's own.
class EditorState : public QObject
{
public:
    explicit EditorState(Editor *editor) : QObject(editor), m_editor(editor)
    {
        caretRest.setSingleShot(true);
        caretRest.setInterval(kCaretRestMs);
        connect(&caretRest, &QTimer::timeout, this, &EditorState::restCaret);
        // Keys reach the editor, the mouse its viewport.
        editor->installEventFilter(this);
        editor->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::FocusIn:
        case QEvent::InputMethod:
            wakeCaret();
            break;
        default:
            break;
        }
        return false;
    }

    void wakeCaret()
    {
        if (caretPeriod > 0) {
            m_editor->SendScintilla(QsciScintillaBase::SCI_SETCARETPERIOD, static_cast<unsigned long>(caretPeriod));
            caretPeriod = 0;
        }
        caretRest.start();
    }

    void restCaret()
    {
        const long period = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCARETPERIOD);
        if (period <= 0)
            return;
        caretPeriod = period;
        // A zero period shows the caret steadily and stops its timer.
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETCARETPERIOD, 0UL);
    }

    QTimer caretRest;            // input restarts it; at its end the caret stops blinking
    long caretPeriod = 0;        // the blinking period put aside while the caret rests
    long styledHigh = 0;         // styles before this were made once (an edit may have made them stale)
    // After a jump far past the styled text: styles in [staleFrom, staleTo)
    // predate an edit and are redone in the background; the style and line
    // state the screen was styled from are kept to see whether the redone ones join them.
    long staleFrom = -1;
    long staleTo = -1;
    long staleStyle = 0;
    long staleLineState = 0;
    long staleSlice = 64 * 1024;
    // The overlay's styles (documents/styleoverlay.h) are right before
    // overlayEnd, except in [pendingFrom, pendingTo), which the lexer restyled since.
    long overlayEnd = 0;
    long pendingFrom = -1;
    long pendingTo = -1;

private:
    Editor *m_editor;
};

QHash<const QsciScintillaBase *, EditorState *> &states()
{
    static QHash<const QsciScintillaBase *, EditorState *> all;
    return all;
}

EditorState &stateOf(const Editor *editor)
{
    return *states().value(editor);
}

using Sci = QsciScintillaBase;

long lineStartOf(const Editor &e, long position)
{
    return e.SendScintilla(Sci::SCI_POSITIONFROMLINE,
                           static_cast<unsigned long>(e.SendScintilla(Sci::SCI_LINEFROMPOSITION, position)));
}

// --- The overlay: what the lexers leave uncoloured ----------------------------

enum class Overlay { None, Page, Sql };

Overlay overlayOf(const Editor &e)
{
    QsciLexer *lexer = e.lexer();
    if (qobject_cast<PageLexer *>(lexer))
        return Overlay::Page;
    if (qobject_cast<SqlLexer *>(lexer))
        return Overlay::Sql;
    return Overlay::None;
}

// Set while the overlay writes: its own style and line-state changes are not the lexer's.
bool overlayWriting = false;
// Set while the screen is prepared for a paint of all of it.
bool overlayInPaint = false;
// How far a CSS rule is read ahead of the range restyled.
constexpr long kOverlayReadAhead = 4096;

void markOverlayPending(EditorState &s, long from, long to)
{
    to = std::min(to, s.overlayEnd);
    if (to <= from)
        return;
    s.pendingFrom = s.pendingFrom < 0 ? from : std::min(s.pendingFrom, from);
    s.pendingTo = std::max(s.pendingTo, to);
}

// A piece of the text restyled at once, so that the buffers stay small.
constexpr long kOverlayPiece = 256 * 1024;

// Restyles [lineStart(from), to), all styled by the lexer. Returns whether a style changed.
bool restyleOverlayPiece(Editor &e, Overlay kind, long from, long to, long length)
{
    const long firstLine = e.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(from));
    const long count = to - from;
    const long ahead = std::min(length, to + kOverlayReadAhead) - from;
    const auto *text = reinterpret_cast<const char *>(
        e.SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), ahead));
    if (!text || count <= 0)
        return false;
    // Characters and styles interleaved; the styles are restyled in place.
    QByteArray styled(2 * count + 2, '\0');
    e.SendScintilla(Sci::SCI_GETSTYLEDTEXT, from, to, styled.data());
    std::vector<unsigned char> restyled(static_cast<size_t>(count));
    unsigned char *after = restyled.data();
    const auto *pairs = reinterpret_cast<const unsigned char *>(styled.constData());
    for (long k = 0; k < count; ++k)
        after[k] = pairs[2 * k + 1];
    std::vector<int> lineContexts;
    const QByteArrayView view(text, ahead);
    if (kind == Overlay::Page) {
        const int context = firstLine > 0
            ? int(static_cast<unsigned>(e.SendScintilla(Sci::SCI_GETLINESTATE, static_cast<unsigned long>(firstLine - 1)))
                  >> overlay::kContextShift)
            : 0;
        overlay::restylePage(view, count, after, context,
                             [&lineContexts](qsizetype, int bits) { lineContexts.push_back(bits); });
    } else {
        overlay::restyleSql(view, count, after);
    }

    bool changed = false;
    // Runs of changed styles, joined across short unchanged stretches.
    long k = 0;
    while (k < count) {
        while (k < count && pairs[2 * k + 1] == after[k])
            ++k;
        if (k >= count)
            break;
        long end = k + 1, same = 0;
        for (long m = k + 1; m < count && same < 64; ++m) {
            if (pairs[2 * m + 1] == after[m]) {
                ++same;
            } else {
                same = 0;
                end = m + 1;
            }
        }
        e.SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(from + k));
        e.SendScintilla(Sci::SCI_SETSTYLINGEX, static_cast<unsigned long>(end - k),
                        reinterpret_cast<const char *>(after + k));
        changed = true;
        k = end;
    }
    for (size_t n = 0; n < lineContexts.size(); ++n) {
        const auto line = static_cast<unsigned long>(firstLine + long(n));
        const auto old = static_cast<unsigned>(e.SendScintilla(Sci::SCI_GETLINESTATE, line));
        unsigned lexerPart = old & overlay::kLexerLineStateMask;
        if (overlay::insideServerComment(lineContexts[n]))
            lexerPart = unsigned(overlay::lineStateInServerComment(int(lexerPart)));
        const unsigned wanted = lexerPart | (unsigned(lineContexts[n]) << overlay::kContextShift);
        if (wanted != old)
            e.SendScintilla(Sci::SCI_SETLINESTATE, line, long(int(wanted)));
    }
    return changed;
}

void restyleOverlay(Editor &e, Overlay kind, long from, long to)
{
    const long length = e.SendScintilla(Sci::SCI_GETLENGTH);
    to = std::min(to, length);
    from = lineStartOf(e, from);
    if (to <= from)
        return;
    // The overlay's own changes are neither notified nor repainted one by one.
    overlayWriting = true;
    const long mask = e.SendScintilla(Sci::SCI_GETMODEVENTMASK);
    e.SendScintilla(Sci::SCI_SETMODEVENTMASK,
                    static_cast<unsigned long>(mask & ~long(Sci::SC_MOD_CHANGESTYLE | Sci::SC_MOD_CHANGELINESTATE)));
    QWidget *view = e.viewport();
    const bool updatesWereOn = !view->testAttribute(Qt::WA_UpdatesDisabled);
    view->setAttribute(Qt::WA_UpdatesDisabled, true);
    const long saved = e.SendScintilla(Sci::SCI_GETENDSTYLED);
    bool changed = false;
    while (from < to) {
        long end = to;
        if (to - from > kOverlayPiece) {
            const long line = e.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(from + kOverlayPiece));
            end = std::min(to, long(e.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1))));
        }
        changed = restyleOverlayPiece(e, kind, from, end, length) || changed;
        from = end;
    }
    e.SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(saved));
    view->setAttribute(Qt::WA_UpdatesDisabled, !updatesWereOn);
    e.SendScintilla(Sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask));
    overlayWriting = false;
    // Inside a paint the screen is about to be drawn anyway.
    if (changed && updatesWereOn && !overlayInPaint)
        view->update();
}

// Brings the overlay up to what the lexer styled, at most to upTo (-1: all of it).
void catchUpOverlay(Editor &e, long upTo)
{
    EditorState &s = stateOf(&e);
    const Overlay kind = overlayOf(e);
    if (kind == Overlay::None) {
        s.overlayEnd = 0;
        s.pendingFrom = s.pendingTo = -1;
        return;
    }
    const long styled = e.SendScintilla(Sci::SCI_GETENDSTYLED);
    s.overlayEnd = std::min(s.overlayEnd, styled);
    if (s.pendingFrom >= 0) {
        const long from = s.pendingFrom;
        long to = std::min(s.pendingTo, s.overlayEnd);
        s.pendingFrom = s.pendingTo = -1;
        // To the end of the line, so that its line state is set again.
        const long line = e.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(std::max(from, to - 1)));
        to = std::min(s.overlayEnd, long(e.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1))));
        if (to <= from)
            to = s.overlayEnd;
        restyleOverlay(e, kind, from, to);
    }
    const long target = upTo < 0 ? styled : std::min(styled, upTo);
    if (s.overlayEnd < target) {
        restyleOverlay(e, kind, s.overlayEnd, target);
        s.overlayEnd = target;
    }
}

// The start of the line after the last one on screen.
long screenEnd(const Editor &e)
{
    const long last = e.SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE,
                                      e.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE) + e.SendScintilla(Sci::SCI_LINESONSCREEN) + 1);
    const long next = e.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(last + 1));
    return next < 0 ? long(e.SendScintilla(Sci::SCI_GETLENGTH)) : next;
}

// Runs the lexer over [start, end) without the full repaint Scintilla asks for after it.
void colouriseQuietly(Editor &e, long start, long end)
{
    QWidget *view = e.viewport();
    const bool updatesWereOn = !view->testAttribute(Qt::WA_UpdatesDisabled);
    view->setAttribute(Qt::WA_UpdatesDisabled, true);
    e.SendScintilla(Sci::SCI_COLOURISE, static_cast<unsigned long>(start), end);
    view->setAttribute(Qt::WA_UpdatesDisabled, !updatesWereOn);
}

// Before a paint: the screen styled by the lexer and then by the overlay, so
// that the paint does not style it with the lexer alone.
void prepareScreen(Editor &e, const QRect &painted)
{
    if (overlayOf(e) == Overlay::None)
        return;
    EditorState &s = stateOf(&e);
    const long styled = e.SendScintilla(Sci::SCI_GETENDSTYLED);
    s.overlayEnd = std::min(s.overlayEnd, styled);
    const long end = screenEnd(e);
    if (styled < end)
        colouriseQuietly(e, lineStartOf(e, styled), end);
    // A paint of part of the screen (the caret's blink) would leave the rest
    // of what changed unshown.
    overlayInPaint = painted.contains(e.viewport()->rect());
    catchUpOverlay(e, end);
    overlayInPaint = false;
}

void markStaleEnd(Editor &e, EditorState &s, long position)
{
    s.staleTo = position;
    if (s.staleTo <= s.staleFrom || s.staleTo <= 0) {
        s.staleFrom = s.staleTo = -1;
        return;
    }
    s.staleStyle = e.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(s.staleTo - 1));
    // The lexer's part of the line state: the overlay's follows it.
    s.staleLineState = e.SendScintilla(Sci::SCI_GETLINESTATE,
                                       e.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(s.staleTo - 1)))
                       & long(overlay::kLexerLineStateMask);
}

// Scintilla styles from where styling stopped up to the screen: after an edit
// near the top of a large document, a jump to its end would restyle all of it
// before the repaint. When the text there was styled before, the screen is
// styled from its first line on those earlier styles instead, and the text in
// between is redone in the background; if its new styles do not join the
// screen's, everything after is redone too.
// Scintilla styles when it scrolls (and paints) as well: the mark is moved
// where the screen will start before either, from a display line that is the
// new top line or lies before it.
void skipStylingTo(Editor &e, long displayLine)
{
    if (!e.lexer())
        return;
    EditorState &s = stateOf(&e);
    const long length = e.SendScintilla(Sci::SCI_GETLENGTH);
    const long styled = e.SendScintilla(Sci::SCI_GETENDSTYLED);
    if (length <= kLargeDocument || styled >= length)
        return;
    const long line = e.SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, std::max(0L, displayLine));
    const long screen = e.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    if (screen - styled < kLargeDocument || screen > s.styledHigh)
        return;
    s.staleFrom = s.staleFrom >= 0 ? std::min(s.staleFrom, styled) : styled;
    markStaleEnd(e, s, screen);
    e.SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(screen));
    // The overlay skips the same text, redone after the lexer's background pass over it.
    const long behind = s.overlayEnd;
    s.overlayEnd = std::max(s.overlayEnd, screen);
    if (behind < styled)
        markOverlayPending(s, behind, styled);
}

void skipStylingToScreen(Editor &e)
{
    skipStylingTo(e, e.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE));
}

// The caret moved (Ctrl+End, a search, a go-to-line): it is about to be scrolled into view.
void skipStylingToCaret(Editor &e)
{
    const long caret = e.SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long line = e.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, e.SendScintilla(Sci::SCI_LINEFROMPOSITION, caret));
    const long first = e.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long onScreen = e.SendScintilla(Sci::SCI_LINESONSCREEN);
    if (line >= first && line <= first + onScreen)
        return;  // no scroll
    skipStylingTo(e, line - 2 * onScreen - 2);
}

// One slice of the stale styles; the styling mark then goes back after the screen.
void restyleStale(Editor &e, EditorState &s)
{
    const long saved = e.SendScintilla(Sci::SCI_GETENDSTYLED);
    const long nextLine = e.SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                          static_cast<unsigned long>(std::min(s.staleTo, s.staleFrom + s.staleSlice))) + 1;
    long end = std::min(s.staleTo, long(e.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(nextLine))));
    if (end <= s.staleFrom)
        end = s.staleTo;
    QElapsedTimer slice;
    slice.start();
    QWidget *view = e.viewport();
    const bool updatesWereOn = !view->testAttribute(Qt::WA_UpdatesDisabled);
    view->setAttribute(Qt::WA_UpdatesDisabled, true);
    e.SendScintilla(Sci::SCI_COLOURISE, static_cast<unsigned long>(s.staleFrom), end);
    catchUpOverlay(e, -1);
    view->setAttribute(Qt::WA_UpdatesDisabled, !updatesWereOn);
    const double ms = std::max(0.05, slice.nsecsElapsed() / 1e6);
    s.staleSlice = std::clamp(long(double(end - s.staleFrom) * kSliceMs / ms), 4096L, 4L * 1024 * 1024);
    s.staleFrom = end;
    if (end < s.staleTo) {
        e.SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(std::max(saved, end)));
        return;
    }
    const bool joins
        = e.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(end - 1)) == s.staleStyle
          && (e.SendScintilla(Sci::SCI_GETLINESTATE, e.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end - 1)))
              & long(overlay::kLexerLineStateMask))
                 == s.staleLineState;
    s.staleFrom = s.staleTo = -1;
    e.SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(joins ? std::max(saved, end) : end));
}
} // namespace

bool hasHugeSelection(const QsciScintillaBase *editor)
{
    return editor->SendScintilla(Sci::SCI_GETSELECTIONEND) - editor->SendScintilla(Sci::SCI_GETSELECTIONSTART)
           > kLargeDocument;
}

bool hugeSelectionClaimed()
{
    QWidget *focus = QApplication::focusWidget();
    auto *editor = qobject_cast<QsciScintillaBase *>(focus);
    if (!editor && focus)
        editor = qobject_cast<QsciScintillaBase *>(focus->parentWidget());
    if (editor)
        return hasHugeSelection(editor);
    if (focus)
        return false;  // another widget selects
    const auto editors = states().keys();
    return std::any_of(editors.begin(), editors.end(), [](const QsciScintillaBase *e) { return hasHugeSelection(e); });
}

bool caretBlinking(const QsciScintillaBase *editor)
{
    return editor->SendScintilla(Sci::SCI_GETCARETPERIOD) > 0;
}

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
    // Several carets: Ctrl+click adds one, Alt+drag (or Alt+Shift+arrows)
    // selects a column; typing and pasting reach every caret.
    SendScintilla(SCI_SETMULTIPLESELECTION, 1);
    SendScintilla(SCI_SETADDITIONALSELECTIONTYPING, 1);
    SendScintilla(SCI_SETMULTIPASTE, SC_MULTIPASTE_EACH);
    SendScintilla(SCI_SETADDITIONALCARETSBLINK, 1);
    SendScintilla(SCI_SETRECTANGULARSELECTIONMODIFIER, SCMOD_ALT);
    SendScintilla(SCI_SETMOUSESELECTIONRECTANGULARSWITCH, 1);

    states().insert(this, new EditorState(this));
    // Before the scroll bar's new value reaches Scintilla (which styles up to the new screen).
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this] { skipStylingTo(*this, verticalScrollBar()->sliderPosition()); });
    connect(this, &QsciScintilla::linesChanged, this, &Editor::updateMarginWidth);
    // QScintilla leaves a huge selection out of X11's primary selection (see
    // QClipboard::supportsSelection below); it is offered here without a copy.
    connect(this, &QsciScintillaBase::QSCN_SELCHANGED, this, [this](bool selected) {
        skipStylingToCaret(*this);
        if (!selected || !hasHugeSelection(this))
            return;
        QClipboard *clipboard = QGuiApplication::clipboard();
        const SupportsSelection supports = systemSupportsSelection();
        if (!supports || !supports(clipboard))
            return;
        const auto *current = dynamic_cast<const LazySelection *>(clipboard->mimeData(QClipboard::Selection));
        if (current && current->editor() == this && clipboard->ownsSelection())
            return;
        clipboard->setMimeData(new LazySelection(this), QClipboard::Selection);
    });
    // What the lexer restyles on its own (a scroll, a fold, another view of
    // the document) or an edit makes stale is restyled by the overlay before
    // the next paint.
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *, int length, int, int, int, int, int, int) {
                if (overlayWriting)
                    return;
                EditorState &s = stateOf(this);
                if (type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) {
                    const long start = lineStartOf(*this, position);
                    s.overlayEnd = std::min(s.overlayEnd, start);
                    s.pendingTo = std::min(s.pendingTo, start);
                    if (s.pendingTo <= s.pendingFrom)
                        s.pendingFrom = s.pendingTo = -1;
                } else if (type & SC_MOD_CHANGESTYLE) {
                    markOverlayPending(s, position, long(position) + std::max(1, length));
                } else if (type & SC_MOD_CHANGELINESTATE) {
                    markOverlayPending(s, position, long(position) + 1);
                }
            });
    m_styleTimer.setInterval(0);
    connect(&m_styleTimer, &QTimer::timeout, this, &Editor::styleAhead);
    m_styleDelay.setSingleShot(true);
    m_styleDelay.setInterval(kPauseAfterEditMs);
    connect(&m_styleDelay, &QTimer::timeout, this, &Editor::scheduleStyling);
    // Only text the user types marks its line for trimming; inserted, pasted
    // or undone text is kept exactly as it is, and a line it touched is no
    // longer trimmed on its own (that would be a second, separate edit).
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *, int length, int, int, int, int, int, int) {
                if (!(type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)))
                    return;
                m_lastEdit.start();
                EditorState &s = stateOf(this);
                if (position < s.styledHigh)
                    s.styledHigh = (type & SC_MOD_INSERTTEXT) ? s.styledHigh + length
                                                             : std::max<long>(position, s.styledHigh - length);
                if (s.staleFrom >= 0) {
                    // Styling from an edit before the stale styles redoes them too.
                    if (position <= s.staleFrom)
                        s.staleFrom = s.staleTo = -1;
                    else if (position < s.staleTo)
                        markStaleEnd(*this, s, lineStartOf(*this, position));
                }
                forgetCheckpointsAfter(position);
                m_editedLine = m_typing ? int(SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS))) : -1;
            });
}

Editor::~Editor()
{
    states().remove(this);
    // Another view still shows the document: its history and selection stay.
    const long document = SendScintilla(SCI_GETDOCPOINTER);
    const auto others = states().keys();
    if (std::any_of(others.begin(), others.end(),
                    [document](const QsciScintillaBase *e) { return e->SendScintilla(SCI_GETDOCPOINTER) == document; }))
        return;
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
                const auto *lazy = dynamic_cast<const LazySelection *>(selection);
                if (lazy ? lazy->editor() == this
                         : selection && selection->hasText() && selection->text().size() > kLargeDocument)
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
    EditorState &s = stateOf(this);
    s.overlayEnd = 0;
    s.pendingFrom = s.pendingTo = -1;
    scheduleStyling();
}

void Editor::colourise(long start, long end)
{
    SendScintilla(SCI_COLOURISE, static_cast<unsigned long>(std::max(0L, start)), end);
    catchUpOverlay(*this, -1);
}

void Editor::paintEvent(QPaintEvent *event)
{
    skipStylingToScreen(*this);
    prepareScreen(*this, event->rect());
    QsciScintilla::paintEvent(event);
    EditorState &s = stateOf(this);
    // The paint styled more than the screen prepared above (a taller area):
    // the overlay follows, and what it changed is shown again.
    if (overlayOf(*this) != Overlay::None
        && (s.pendingFrom >= 0 || s.overlayEnd < std::min(long(SendScintilla(SCI_GETENDSTYLED)), screenEnd(*this)))) {
        catchUpOverlay(*this, screenEnd(*this));
    }
    s.styledHigh = std::max(s.styledHigh, long(SendScintilla(SCI_GETENDSTYLED)));
    // A paint styles the screen; what lies after it is styled in the background.
    if (!m_styleTimer.isActive() && !m_styleDelay.isActive())
        scheduleStyling();
}

void Editor::scheduleStyling()
{
    const long length = SendScintilla(SCI_GETLENGTH);
    if (length <= kLargeDocument
        || ((!lexer() || SendScintilla(SCI_GETENDSTYLED) >= length) && checkpointsComplete()
            && stateOf(this).staleFrom < 0)) {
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
    EditorState &state = stateOf(this);
    if (state.staleFrom >= 0 && lexer()) {
        restyleStale(*this, state);
        return;
    }
    state.staleFrom = state.staleTo = -1;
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
    catchUpOverlay(*this, -1);
    view->setAttribute(Qt::WA_UpdatesDisabled, !updatesWereOn);
    const double ms = std::max(0.05, slice.nsecsElapsed() / 1e6);
    m_styleSlice = std::clamp(long(double(end - styled) * kSliceMs / ms), 4096L, 4L * 1024 * 1024);
    state.styledHigh = std::max(state.styledHigh, end);
    // Text on the screen restyled (its earlier styles had gone stale): shown again.
    const long firstLine = SendScintilla(SCI_DOCLINEFROMVISIBLE, SendScintilla(SCI_GETFIRSTVISIBLELINE));
    const long screen = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(firstLine));
    const long afterScreen = SendScintilla(SCI_POSITIONFROMLINE,
                                           static_cast<unsigned long>(firstLine + SendScintilla(SCI_LINESONSCREEN) + 1));
    if (styled < (afterScreen < 0 ? length : afterScreen) && end > screen)
        view->update();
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
    if (m_documentView) {
        m_documentView->setFormat(format);
        return;
    }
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
    EditorState &s = stateOf(this);
    s.styledHigh = 0;
    s.staleFrom = s.staleTo = -1;
    s.overlayEnd = 0;
    s.pendingFrom = s.pendingTo = -1;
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
    // Ctrl+click in the text adds a caret there (QScintilla does not pass the
    // click on to Scintilla's own multiple selection).
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::ControlModifier) {
        const QPoint point = event->position().toPoint();
        long margins = 0;
        for (unsigned long m = 0; m < 5; ++m)
            margins += SendScintilla(SCI_GETMARGINWIDTHN, m);
        if (point.x() >= margins) {
            const long position = SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(point.x()), point.y());
            setFocus(Qt::MouseFocusReason);
            SendScintilla(SCI_ADDSELECTION, static_cast<unsigned long>(position), position);
            event->accept();
            return;
        }
    }
    QsciScintilla::mousePressEvent(event);
    leaveEditedLine();
}

void Editor::shareDocumentOf(Editor *first)
{
    m_documentView = first;
    setDocument(first->document());
    if (first->lexer())
        setLexer(first->lexer());
    else
        setFont(first->font());
    setLineNumbersVisible(first->lineNumbersVisible());
    EditorState &s = stateOf(this);
    s.styledHigh = stateOf(first).styledHigh;
    m_checkpoints = first->m_checkpoints;
    updateMarginWidth();
}

void Editor::paste()
{
    const int carets = caretCount(this);
    if (!isReadOnly() && carets > 1) {
        if (const auto lines = linesPerCaret(QGuiApplication::clipboard()->text(), carets)) {
            applyAtEachCaret(this, [&lines](const CaretSpan &span, int index) {
                return std::optional<CaretEdit>(CaretEdit{span.start(), span.end(), (*lines)[index].toUtf8(), {}, true, 0});
            });
            return;
        }
    }
    QsciScintilla::paste();
}

void Editor::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves several carets or a column for the main caret (a list or
    // tip open takes it first, as before).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !isListActive()
        && !isCallTipActive() && (caretCount(this) > 1 || SendScintilla(SCI_SELECTIONISRECTANGLE))) {
        keepMainCaretOnly(this);
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste) && caretCount(this) > 1) {
        paste();
        event->accept();
        return;
    }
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
    emit keystrokeDone();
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

// QScintilla copies every new selection into X11's primary selection at once:
// after Ctrl+A on 50 MB, 50 MB turned into 100 MB of UTF-16 before the
// repaint. Like SendScintilla above, this definition in the program takes the
// library's place: while an editor holds a huge selection, QScintilla is told
// there is no primary selection, and the editor offers one that is read only
// when another program asks for it.
bool QClipboard::supportsSelection() const
{
    if (tavrel::hugeSelectionClaimed())
        return false;
    const tavrel::SupportsSelection original = tavrel::systemSupportsSelection();
    return original && original(this);
}
