/*
 * Connects the abbreviation rules and expanders to each document editor. Every editor gets an
 * event filter for Tab and Escape, a modification handler and a caret watcher. The two commands
 * and Tab take the abbreviation from the text before the caret or from the selection, build an
 * Expansion and pass it to apply. apply replaces the range in one undo step and, when the
 * expansion has stops, records a Session per editor whose byte positions onModified shifts with
 * each edit. Tab walks the stops through nextStop; Escape, undo or redo, a caret leaving the
 * range, a new expansion or the editor's destruction ends the session.
 */
#include "abbreviations/abbreviationsfeature.h"

#include "abbreviations/abbreviationrules.h"
#include "abbreviations/expansion.h"
#include "core/commandtable.h"
#include "core/prompter.h"
#include "core/settings.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "editing/editcommands.h"
#include "editing/insertion.h"

#include <QAction>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QStatusBar>

namespace tavrel {

namespace {

using namespace abbreviations;

// Beyond this, only the text shortly before the caret is looked at.
constexpr long scanLimit = 2 * 1024 * 1024;
constexpr long nearText = 256 * 1024;

long send(QsciScintilla *e, unsigned int message, unsigned long w = 0, long l = 0)
{
    return e->SendScintilla(message, w, l);
}

long caretOf(QsciScintilla *e)
{
    return send(e, QsciScintillaBase::SCI_GETCURRENTPOS);
}

QString textBetween(QsciScintilla *e, long from, long to)
{
    if (to <= from)
        return {};
    // Positions are bytes; a trailing NUL, when the returned range holds one, is dropped before
    // UTF-8 decoding.
    QByteArray range = e->bytes(int(from), int(to));
    if (range.endsWith('\0'))
        range.chop(1);
    return QString::fromUtf8(range);
}

long lineOf(QsciScintilla *e, long position)
{
    return send(e, QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
}

long lineStart(QsciScintilla *e, long line)
{
    return send(e, QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
}

// The document's text up to the caret (its end only, in very large documents).
QString textBefore(QsciScintilla *e, long position)
{
    // With the caret at byte 3,000,000, from is the start of the line holding byte 2,737,856
    // (3,000,000 − 262,144), so the text begins on a whole line.
    const long from = position > scanLimit ? lineStart(e, lineOf(e, position - nearText)) : 0;
    return textBetween(e, from, position);
}

Style styleFor(QsciScintilla *e, const QString &kind, long position)
{
    Style style;
    // An indentation width of 0 falls back to the tab width, and at least one space is used.
    const int width = e->indentationWidth() > 0 ? e->indentationWidth() : e->tabWidth();
    style.indent = e->indentationsUseTabs() ? QStringLiteral("\t") : QString(std::max(width, 1), u' ');
    const long line = lineOf(e, position);
    const long indentEnd = send(e, QsciScintillaBase::SCI_GETLINEINDENTPOSITION, static_cast<unsigned long>(line));
    // baseIndent is the line's leading whitespace, cut at position when position lies inside the
    // indentation.
    style.baseIndent = textBetween(e, lineStart(e, line), std::min(indentEnd, position));
    const long length = send(e, QsciScintillaBase::SCI_GETLENGTH);
    // Only the first 4096 bytes are read for the XHTML check.
    style.xhtml = isXhtml(kind, textBetween(e, 0, std::min(length, 4096L)));
    style.lang = Settings::text(setting::abbreviationsLanguage);
    style.charset = Settings::text(setting::abbreviationsEncoding);
    return style;
}

Expansion expand(Syntax syntax, const QString &abbreviation, const Style &style)
{
    return syntax == Syntax::Css ? expandCss(abbreviation, style) : expandMarkup(abbreviation, style);
}

// Bytes that a piece of built text takes in the editor (line breaks in its style).
long editorSize(QStringView text, int eolSize)
{
    // Built text uses "\n", which takes eolSize bytes in the editor: "a\nb" with CRLF line ends is
    // 3 UTF-8 bytes + 1 = 4.
    return long(text.toUtf8().size()) + long(text.count(u'\n')) * (eolSize - 1);
}

} // namespace

void AbbreviationsFeature::install(FeatureContext &context)
{
    m_documents = context.documents;
    m_prompter = context.prompter;
    m_window = context.window;
    connect(m_documents, &DocumentManager::documentAdded, this, &AbbreviationsFeature::attach);
    connect(m_documents, &DocumentManager::viewAdded, this, &AbbreviationsFeature::attachView);
    // Documents already open are attached here; attachView ignores an editor seen twice.
    for (int number : m_documents->numbers())
        attach(number);

    const QList<QAction *> actions = context.commands->add(
        {Command{"DevelopperAbreviation", "Développer l'abréviation", QKeySequence(Qt::CTRL | Qt::Key_E),
                 "Développer l'abréviation placée avant le curseur"},
         Command{"EnvelopperAbreviation", "Envelopper avec une abréviation...", QKeySequence(),
                 "Envelopper la sélection avec une abréviation"}});
    // actions follows the order of the Command list: [0] expands, [1] wraps.
    connect(actions[0], &QAction::triggered, this, &AbbreviationsFeature::expandAbbreviation);
    connect(actions[1], &QAction::triggered, this, &AbbreviationsFeature::wrapWithAbbreviation);
    if (QMenu *edition = context.commands->menu(QStringLiteral("Edition1"))) {
        edition->addSeparator();
        edition->addActions(actions);
    }
}

void AbbreviationsFeature::attach(int number)
{
    attachView(number, m_documents->editor(number));
}

void AbbreviationsFeature::attachView(int number, Editor *editor)
{
    // m_numbers also marks attached editors, so an editor reached through both signals is wired
    // once.
    if (!editor || m_numbers.contains(editor))
        return;
    m_numbers.insert(editor, number);
    releaseKeys(editor, {QKeySequence(Qt::CTRL | Qt::Key_E)});
    editor->installEventFilter(this);
    connect(editor, &QObject::destroyed, this, [this, editor] {
        // Both maps are keyed by the editor pointer, so its entries go when it is destroyed.
        m_numbers.remove(editor);
        m_sessions.remove(editor);
    });
    connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this, editor](int position, int type, const char *, int length, int, int, int, int, int, int) {
                onModified(editor, position, type, length);
            });
    connect(editor, &QsciScintilla::cursorPositionChanged, this, [this, editor] {
        const auto session = m_sessions.constFind(editor);
        if (session == m_sessions.cend())
            return;
        const long caret = caretOf(editor);
        // The range includes both ends; a caret beyond either ends the session.
        if (caret < session->start || caret > session->end)
            endSession(editor);
    });
}

bool AbbreviationsFeature::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *editor = static_cast<Editor *>(watched);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Any modifier lets the key through, so Shift+Tab keeps its usual meaning.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier))
        return false;
    if (editor->isListActive() || editor->isReadOnly())
        return false; // a list the user moved into takes its keys
    if (key->key() == Qt::Key_Escape && m_sessions.contains(editor)) {
        endSession(editor);
        return true;
    }
    if (key->key() != Qt::Key_Tab)
        return false;
    // During a session Tab only moves between stops and never inserts a tab.
    if (m_sessions.contains(editor))
        return nextStop(editor);
    return expandOnTab(editor, m_numbers.value(editor));
}

bool AbbreviationsFeature::expandOnTab(Editor *editor, int number)
{
    if (!Settings::flag(setting::abbreviationsOnTab) || editor->hasSelectedText())
        return false;
    const QString kind = m_documents->kind(number);
    if (syntaxOfKind(kind) == Syntax::None)
        return false;
    const long caret = caretOf(editor);
    const long lineEnd = send(editor, QsciScintillaBase::SCI_GETLINEENDPOSITION,
                              static_cast<unsigned long>(lineOf(editor, caret)));
    const QString before = textBefore(editor, caret);
    const QString abbreviation = tabAbbreviation(kind, before, textBetween(editor, caret, lineEnd));
    if (abbreviation.isEmpty())
        return false;
    // The abbreviation is the end of the caret's line and has no line break, so its editor span is
    // its UTF-8 size: "é" counts 2 bytes.
    const long start = caret - long(abbreviation.toUtf8().size());
    const Expansion expansion = expand(syntaxAt(kind, before), abbreviation, styleFor(editor, kind, start));
    if (!expansion.ok)
        return false; // an ordinary Tab
    apply(editor, start, caret, expansion);
    return true;
}

void AbbreviationsFeature::expandAbbreviation()
{
    const int number = m_documents->current();
    Editor *editor = m_documents->editor(number);
    if (!editor || editor->isReadOnly())
        return;
    const QString kind = m_documents->kind(number);
    if (syntaxOfKind(kind) == Syntax::None) {
        status(QStringLiteral("Les abréviations se développent dans les documents HTML et CSS."));
        return;
    }
    long start = send(editor, QsciScintillaBase::SCI_GETSELECTIONSTART);
    long end = send(editor, QsciScintillaBase::SCI_GETSELECTIONEND);
    const QString before = textBefore(editor, start);
    Syntax syntax = syntaxAt(kind, before);
    QString abbreviation;
    // With a selection, the trimmed text is expanded but the whole selection, spaces included, is
    // replaced. Where syntaxAt finds no syntax, the document kind's syntax is used.
    if (start != end) {
        // A selected abbreviation is taken as it is.
        abbreviation = textBetween(editor, start, end).trimmed();
        if (syntax == Syntax::None)
            syntax = syntaxOfKind(kind);
    } else {
        if (syntax == Syntax::None) {
            status(QStringLiteral("Pas d'abréviation à développer à cet endroit."));
            return;
        }
        const QString line = before.mid(std::max(before.lastIndexOf(u'\n'), before.lastIndexOf(u'\r')) + 1);
        const int length = abbreviationLength(line, syntax);
        abbreviation = line.right(length);
        // With no selection start equals end, so start moves back over the abbreviation's bytes; a
        // length of 0 gives an empty abbreviation and the message below.
        start = end - long(abbreviation.toUtf8().size());
    }
    if (abbreviation.isEmpty()) {
        status(QStringLiteral("Aucune abréviation avant le curseur."));
        return;
    }
    const Expansion expansion = expand(syntax, abbreviation, styleFor(editor, kind, start));
    if (!expansion.ok) {
        status(expansion.error);
        return;
    }
    apply(editor, start, end, expansion);
    editor->setFocus();
}

void AbbreviationsFeature::wrapWithAbbreviation()
{
    const int number = m_documents->current();
    Editor *editor = m_documents->editor(number);
    if (!editor || editor->isReadOnly())
        return;
    if (syntaxOfKind(m_documents->kind(number)) != Syntax::Markup) {
        status(QStringLiteral("L'enveloppe par abréviation s'emploie dans les documents HTML."));
        return;
    }
    if (!editor->hasSelectedText()) {
        status(QStringLiteral("Sélectionnez d'abord le texte à envelopper."));
        return;
    }
    const std::optional<QString> answer =
        m_prompter->askText(QStringLiteral("Envelopper avec une abréviation"), QStringLiteral("Abréviation :"), m_lastWrap);
    // The box may have let other work run: the document is found again by its number.
    editor = m_documents->editor(number);
    // The selection is checked again after the box; m_lastWrap fills the box next time.
    if (!answer || !editor || !editor->hasSelectedText())
        return;
    const QString abbreviation = answer->trimmed();
    if (abbreviation.isEmpty())
        return;
    m_lastWrap = abbreviation;

    long start = send(editor, QsciScintillaBase::SCI_GETSELECTIONSTART);
    long end = send(editor, QsciScintillaBase::SCI_GETSELECTIONEND);
    // Whole lines keep their last line end and their indentation outside the markup.
    const long lastLine = lineOf(editor, end);
    if (end > start && end == lineStart(editor, lastLine) && lastLine > lineOf(editor, start))
        end = send(editor, QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(lastLine - 1));
    const long indentEnd = send(editor, QsciScintillaBase::SCI_GETLINEINDENTPOSITION,
                                static_cast<unsigned long>(lineOf(editor, start)));
    // A start inside the first line's indentation moves to its end, but never past end.
    if (start < indentEnd)
        start = std::min(indentEnd, end);
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // CRLF, CR and LF all split the lines given to wrapMarkup.
    const QStringList lines = textBetween(editor, start, end).split(lineBreak);
    const Expansion expansion = wrapMarkup(abbreviation, lines, styleFor(editor, m_documents->kind(number), start));
    if (!expansion.ok) {
        status(expansion.error);
        return;
    }
    apply(editor, start, end, expansion);
    editor->setFocus();
}

void AbbreviationsFeature::apply(Editor *editor, long start, long end, const Expansion &expansion)
{
    // The old session goes first, so the delete and insert below do not shift its positions.
    endSession(editor);
    editor->beginUndoAction();
    if (end > start)
        send(editor, QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(start), end - start);
    send(editor, QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(start));
    insertText(editor, expansion.text);
    editor->endUndoAction();

    // Stops are QString offsets into expansion.text, taken in increasing order. Each gap is turned
    // into editor bytes and added. Example: "<p>\n\t</p>" with a stop at 5 and CRLF line ends puts
    // the stop at start + 6.
    const int eolSize = editor->eolMode() == QsciScintilla::EolWindows ? 2 : 1;
    Session session;
    session.start = start;
    session.end = start + editorSize(expansion.text, eolSize);
    long position = start;
    int offset = 0;
    for (int stop : expansion.stops) {
        position += editorSize(QStringView(expansion.text).mid(offset, stop - offset), eolSize);
        offset = stop;
        session.stops.push_back(position);
    }
    if (session.stops.empty())
        return; // the caret stays after the text
    send(editor, QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(session.stops.front()));
    m_sessions.insert(editor, session);
}

bool AbbreviationsFeature::nextStop(Editor *editor)
{
    // Called only while a session exists for editor, so session is a valid entry.
    const auto session = m_sessions.find(editor);
    const long caret = caretOf(editor);
    // The first stop past the caret wins; after the last one, Tab goes to the end of the expansion
    // and ends the session.
    for (long stop : session->stops) {
        if (stop > caret) {
            send(editor, QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(stop));
            return true;
        }
    }
    const long end = session->end;
    endSession(editor);
    send(editor, QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(end));
    return true;
}

void AbbreviationsFeature::endSession(Editor *editor)
{
    m_sessions.remove(editor);
}

void AbbreviationsFeature::onModified(Editor *editor, int position, int type, int length)
{
    const auto session = m_sessions.find(editor);
    if (session == m_sessions.end())
        return;
    // After undo or redo the session is dropped rather than adjusted.
    if (type & (QsciScintillaBase::SC_PERFORMED_UNDO | QsciScintillaBase::SC_PERFORMED_REDO)) {
        m_sessions.erase(session);
        return;
    }
    const long at = position;
    // Text inserted exactly at a position leaves that position in place. Typing at a stop keeps
    // the stop before the typed text, and typing at end puts the text outside the session.
    if (type & QsciScintillaBase::SC_MOD_INSERTTEXT) {
        for (long &stop : session->stops)
            if (stop > at)
                stop += length;
        if (session->start > at)
            session->start += length;
        if (session->end > at)
            session->end += length;
    } else if (type & QsciScintillaBase::SC_MOD_DELETETEXT) {
        // Positions past the deleted range move back by length; positions inside it collapse to
        // at. With stops 10, 14 and 20 and 5 bytes deleted at 12, they become 10, 12 and 15.
        const auto shift = [at, length](long &p) {
            if (p >= at + length)
                p -= length;
            else if (p > at)
                p = at;
        };
        for (long &stop : session->stops)
            shift(stop);
        shift(session->end);
        shift(session->start);
    }
}

void AbbreviationsFeature::status(const QString &text)
{
    // Messages show for 5 seconds, and only when the window is a QMainWindow.
    if (auto *window = qobject_cast<QMainWindow *>(m_window.data()))
        window->statusBar()->showMessage(text, 5000);
}

} // namespace tavrel
