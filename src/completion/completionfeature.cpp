#include "completion/completionfeature.h"

#include "completion/completionrules.h"
#include "core/commandtable.h"
#include "core/settings.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "documents/multicaret.h"
#include "editing/insertion.h"

#include <Qsci/qscilexerhtml.h>

#include <QAction>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>

namespace tavrel {

namespace {

using completion::Proposal;

// Larger documents are not scanned on every caret move.
constexpr long scanLimit = 2 * 1024 * 1024;

// Styles of the hypertext lexer from this number on belong to embedded
// scripts (JavaScript, VBScript, Python, PHP).
constexpr int firstScriptStyle = 40;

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
    // bytes() carries the terminating NUL of the range it asked for.
    QByteArray range = e->bytes(int(from), int(to));
    if (range.endsWith('\0'))
        range.chop(1);
    return QString::fromUtf8(range);
}

long lengthOf(QsciScintilla *e)
{
    return send(e, QsciScintillaBase::SCI_GETLENGTH);
}

// Byte position in the editor of a character index of `text` (the editor's text).
long bytePosition(const QString &text, int index)
{
    return long(QStringView(text).left(index).toUtf8().size());
}

// Whether the hypertext lexer puts this position in a script region.
bool inScriptStyle(QsciScintilla *e, long position)
{
    if (!qobject_cast<QsciLexerHTML *>(e->lexer()))
        return false;
    send(e, QsciScintillaBase::SCI_COLOURISE, 0, position + 1);
    return send(e, QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(position)) >= firstScriptStyle;
}

// Every list here opens by itself while the user types: it is only an offer.
// Return and Tab keep their meaning in the text until the user moves into the
// list (arrow keys, a click in it); the first arrow key takes the entry shown
// pale, a click the entry clicked.
class ListGuard : public QObject
{
public:
    explicit ListGuard(Editor *editor)
        : QObject(editor)
        , m_editor(editor)
    {
        setObjectName(QLatin1String(kName));
        editor->installEventFilter(this);
    }

    static ListGuard *of(Editor *editor)
    {
        return static_cast<ListGuard *>(
            editor->findChild<QObject *>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
    }

    void shown()
    {
        m_entered = false;
        QListWidget *list = nullptr;
        for (QListWidget *candidate : m_editor->findChildren<QListWidget *>())
            if (candidate->isVisible())
                list = candidate;
        if (list && list != m_list) {
            m_list = list;
            m_normal = list->palette();
            list->viewport()->installEventFilter(this);
        }
        paint();
    }

    bool entered() const { return m_entered; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_editor && event->type() == QEvent::KeyPress && !m_entered && m_editor->isListActive()) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
                m_editor->cancelList();
                return false; // the key then does its usual work in the text
            case Qt::Key_Up:
            case Qt::Key_Down:
                if (!plain)
                    return false;
                enter();
                return true; // the entry shown stays the one taken
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                if (plain)
                    enter();
                return false;
            default:
                return false;
            }
        }
        if (m_list && watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress)
            enter();
        return false;
    }

private:
    static constexpr const char *kName = "tavrelListGuard";

    void enter()
    {
        m_entered = true;
        paint();
    }

    // Until it is entered, the list's current entry is shown pale.
    void paint()
    {
        if (!m_list)
            return;
        QPalette palette = m_normal;
        if (!m_entered) {
            for (const auto group : {QPalette::Active, QPalette::Inactive}) {
                const QColor base = m_normal.color(group, QPalette::Base);
                const QColor strong = m_normal.color(group, QPalette::Highlight);
                const QColor pale = QColor::fromRgbF(base.redF() * 0.75f + strong.redF() * 0.25f,
                                                     base.greenF() * 0.75f + strong.greenF() * 0.25f,
                                                     base.blueF() * 0.75f + strong.blueF() * 0.25f);
                palette.setColor(group, QPalette::Highlight, pale);
                palette.setColor(group, QPalette::HighlightedText, m_normal.color(group, QPalette::Text));
            }
        }
        m_list->setPalette(palette);
    }

    Editor *m_editor;
    QPointer<QListWidget> m_list;
    QPalette m_normal;
    bool m_entered = false;
};

// A user list filters on what is typed after the place it opened at: opened
// at the start of the prefix already typed, it keeps filtering on the whole word.
void showList(Editor *e, const QStringList &words, const QString &prefix)
{
    const long caret = caretOf(e);
    const long start = caret - long(prefix.toUtf8().size());
    if (start != caret)
        send(e, QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(start));
    e->showUserList(CompletionFeature::listId, words);
    if (start != caret)
        send(e, QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(caret));
    if (ListGuard *guard = ListGuard::of(e))
        guard->shown();
}

bool opensOn(const Proposal &p, int character)
{
    if (p.isEmpty())
        return false;
    switch (character) {
    case '<':
        return p.kind == Proposal::Element;
    case '/':
        return p.kind == Proposal::ClosingTag;
    case ' ':
        return p.kind == Proposal::Attribute;
    case ':':
        return p.kind == Proposal::Value;
    default:
        break;
    }
    return p.prefixLength == (p.kind == Proposal::Word ? 3 : 1);
}

} // namespace

void CompletionFeature::install(FeatureContext &context)
{
    m_documents = context.documents;
    connect(m_documents, &DocumentManager::documentAdded, this, &CompletionFeature::attach);
    connect(m_documents, &DocumentManager::viewAdded, this, &CompletionFeature::attachView);
    for (int number : m_documents->numbers())
        attach(number);

    QAction *jump = context.commands->add(Command{"AllerBaliseAssociee", "Aller à la balise associée",
                                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J),
                                                  "Aller à la balise associée"});
    connect(jump, &QAction::triggered, this, &CompletionFeature::goToMatchingTag);
    if (QMenu *menu = context.commands->menu(QStringLiteral("Html1")))
        menu->addAction(jump);
}

void CompletionFeature::attach(int number)
{
    if (Editor *editor = m_documents->editor(number))
        attachView(number, editor);
}

void CompletionFeature::attachView(int number, Editor *editor)
{
    send(editor, QsciScintillaBase::SCI_INDICSETSTYLE, partnerIndicator, QsciScintillaBase::INDIC_ROUNDBOX);
    send(editor, QsciScintillaBase::SCI_INDICSETFORE, partnerIndicator, 0x00a0ff);
    send(editor, QsciScintillaBase::SCI_INDICSETALPHA, partnerIndicator, 80);
    send(editor, QsciScintillaBase::SCI_INDICSETUNDER, partnerIndicator, 1);
    // Closing tags added by typing ">" are marked, so that typing them by hand steps over them.
    send(editor, QsciScintillaBase::SCI_INDICSETSTYLE, autoClosedIndicator, QsciScintillaBase::INDIC_HIDDEN);
    if (!ListGuard::of(editor))
        new ListGuard(editor);
    connect(editor, &QsciScintillaBase::SCN_CHARADDED, this,
            [this, number, editor](int character) { onCharAdded(number, editor, character); });
    // The closing tag comes right after the ">" key, in an undo step of its own.
    connect(editor, &Editor::keystrokeDone, this, [this, editor] { flushClosing(editor); });
    connect(editor, &QObject::destroyed, this, [this, editor] { m_pending.remove(editor); });
    connect(editor, &QsciScintilla::userListActivated, this, [this, number, editor](int id, const QString &word) {
        if (id == listId)
            onListChosen(number, editor, word);
    });
    connect(editor, &QsciScintilla::cursorPositionChanged, this, [this, editor] { markPartner(editor); });
    connect(editor, &QsciScintilla::textChanged, this, [this, editor] { markPartner(editor); });
}

void CompletionFeature::onCharAdded(int number, Editor *editor, int character)
{
    const QString kind = m_documents->kind(number);
    const long caret = caretOf(editor);
    if (caret > scanLimit)
        return;
    const QString before = textBetween(editor, 0, caret);

    if (character == '>' && Settings::flag(setting::closeTags)) {
        const QString after = textBetween(editor, caret, std::min(lengthOf(editor), caret + 256));
        if (stepOverClosing(editor, before, after))
            return;
        if (const auto closing = completion::closingTagFor(kind, before, after);
            closing && !inScriptStyle(editor, caret - 1)) {
            // Added once the keystroke is done (its own undo step, before the
            // next key); a ">" that came by another way than a key gets it
            // from the event loop.
            m_pending[editor] = PendingClosing{caret, *closing, number};
            QPointer<Editor> guarded(editor);
            QMetaObject::invokeMethod(
                this, [this, guarded] {
                    if (guarded)
                        flushClosing(guarded);
                },
                Qt::QueuedConnection);
        }
        return;
    }

    if (!Settings::flag(setting::completion))
        return;
    if (editor->isListActive()) {
        // "/" after "<", a space after a name, ":" after a property start another list.
        if (character != '/' && character != ' ' && character != ':' && character != '<')
            return;
        editor->cancelList();
    }
    Proposal p = completion::proposalsFor(kind, before);
    // The document's own words only when a word list is about to open.
    if (p.kind == Proposal::Word && opensOn(Proposal{{QString()}, p.prefixLength, p.kind}, character)
        && lengthOf(editor) <= scanLimit)
        p = completion::proposalsFor(kind, before, editor->text());
    if (opensOn(p, character))
        showList(editor, p.words, before.right(p.prefixLength));
}

void CompletionFeature::onListChosen(int number, Editor *editor, const QString &word)
{
    const long caret = caretOf(editor);
    const QString before = textBetween(editor, 0, caret);
    const Proposal p = completion::proposalsFor(m_documents->kind(number), before);
    const QString prefix = before.right(p.prefixLength);
    const long start = caret - long(prefix.toUtf8().size());
    const completion::Acceptance accepted = completion::acceptedText(p.kind, word);
    if (caretCount(editor) > 1) {
        completeAtEachCaret(editor, prefix, accepted.text, accepted.caretBack);
        return;
    }
    // The typed prefix may differ in case from the word: it is replaced, in the same undo step.
    editor->beginUndoAction();
    send(editor, QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(start), caret - start);
    insertText(editor, accepted.text);
    if (p.kind == Proposal::ClosingTag && Settings::flag(setting::closeTags)) {
        const long end = caretOf(editor);
        stepOverClosing(editor, textBetween(editor, std::max(0L, end - 256), end),
                        textBetween(editor, end, std::min(lengthOf(editor), end + 256)));
    }
    editor->endUndoAction();
    if (accepted.caretBack > 0) {
        const long end = caretOf(editor);
        send(editor, QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(end - accepted.caretBack));
    }
    if (p.kind == Proposal::Property) {
        // A property is followed by its values; the list opens once this one has closed.
        QPointer<Editor> guarded(editor);
        QMetaObject::invokeMethod(
            this, [this, guarded, number] {
                if (!guarded || guarded->isListActive())
                    return;
                const Proposal values =
                    completion::proposalsFor(m_documents->kind(number), textBetween(guarded, 0, caretOf(guarded)));
                if (values.kind == Proposal::Value && !values.isEmpty())
                    showList(guarded, values.words, QString());
            },
            Qt::QueuedConnection);
    }
}

void CompletionFeature::flushClosing(Editor *editor)
{
    const auto pending = m_pending.constFind(editor);
    if (pending == m_pending.cend())
        return;
    const PendingClosing closing = *pending;
    m_pending.erase(pending);
    if (caretCount(editor) > 1)
        closeTagsAtEachCaret(closing.number, editor);
    else
        closeTag(editor, closing.position, closing.text);
}

void CompletionFeature::closeTag(Editor *editor, long position, const QString &closing)
{
    // Only where the ">" left the caret.
    if (caretOf(editor) != position || send(editor, QsciScintillaBase::SCI_GETCHARAT, position - 1) != '>')
        return;
    insertText(editor, closing);
    const long end = position + long(closing.toUtf8().size());
    send(editor, QsciScintillaBase::SCI_SETINDICATORCURRENT, autoClosedIndicator);
    send(editor, QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(position), end - position);
    send(editor, QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(position));
}

void CompletionFeature::closeTagsAtEachCaret(int number, Editor *editor)
{
    const QString kind = m_documents->kind(number);
    QList<long> lengths;
    const QList<long> carets = applyAtEachCaret(editor, [&](const CaretSpan &span, int) -> std::optional<CaretEdit> {
        const long caret = span.caret;
        lengths.append(0);
        if (span.anchor != caret || caret > scanLimit || send(editor, QsciScintillaBase::SCI_GETCHARAT, caret - 1) != '>'
            || inScriptStyle(editor, caret - 1))
            return std::nullopt;
        const auto closing = completion::closingTagFor(kind, textBetween(editor, 0, caret),
                                                       textBetween(editor, caret, std::min(lengthOf(editor), caret + 256)));
        if (!closing)
            return std::nullopt;
        const QByteArray bytes = adaptLineEnds(*closing, editor->eolMode()).toUtf8();
        lengths.last() = bytes.size();
        return CaretEdit{caret, caret, bytes, {}, false, long(bytes.size())};
    });
    send(editor, QsciScintillaBase::SCI_SETINDICATORCURRENT, autoClosedIndicator);
    for (qsizetype i = 0; i < carets.size() && i < lengths.size(); ++i)
        if (lengths[i] > 0)
            send(editor, QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(carets[i]), lengths[i]);
}

void CompletionFeature::completeAtEachCaret(Editor *editor, const QString &prefix, const QString &text, int caretBack)
{
    const QByteArray bytes = adaptLineEnds(text, editor->eolMode()).toUtf8();
    const long prefixBytes = long(prefix.toUtf8().size());
    applyAtEachCaret(editor, [&](const CaretSpan &span, int) -> std::optional<CaretEdit> {
        const long caret = span.caret;
        // Only where the same prefix was typed (any case): another caret's text stays.
        if (span.anchor != caret || caret < prefixBytes
            || textBetween(editor, caret - prefixBytes, caret).compare(prefix, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        return CaretEdit{caret - prefixBytes, caret, bytes, {}, true, long(caretBack)};
    });
}

bool CompletionFeature::stepOverClosing(Editor *editor, const QString &before, const QString &after)
{
    const int length = completion::repeatedClosingTag(before.right(256), after);
    if (length == 0)
        return false;
    // Only a closing tag the program added: one the user wrote stays.
    const long caret = caretOf(editor);
    const long end = caret + long(QStringView(after).left(length).toUtf8().size());
    for (long position = caret; position < end; ++position)
        if (!send(editor, QsciScintillaBase::SCI_INDICATORVALUEAT, autoClosedIndicator, position))
            return false;
    send(editor, QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(caret), end - caret);
    return true;
}

void CompletionFeature::markPartner(Editor *editor)
{
    const long length = lengthOf(editor);
    send(editor, QsciScintillaBase::SCI_SETINDICATORCURRENT, partnerIndicator);
    send(editor, QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0, length);
    if (length > scanLimit)
        return;
    const long caret = caretOf(editor);
    // Most caret moves are not in a tag name: a look at the line before the caret settles it.
    static const QRegularExpression nameBefore(QStringLiteral("</?(?:[A-Za-z][A-Za-z0-9_:.-]*)?$"));
    if (!nameBefore.match(textBetween(editor, std::max(0L, caret - 200), caret)).hasMatch())
        return;
    const QString text = editor->text();
    const int index = int(textBetween(editor, 0, caret).size());
    const auto pair = completion::partnerTag(text, index);
    if (!pair)
        return;
    const long start = bytePosition(text, pair->partner.start);
    const long end = bytePosition(text, pair->partner.end);
    send(editor, QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start), end - start);
}

void CompletionFeature::goToMatchingTag()
{
    Editor *editor = m_documents->currentEditor();
    if (!editor || lengthOf(editor) > scanLimit)
        return;
    const QString text = editor->text();
    const int index = int(textBetween(editor, 0, caretOf(editor)).size());
    const auto pair = completion::partnerTag(text, index);
    if (!pair)
        return;
    send(editor, QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(bytePosition(text, pair->partner.nameStart())));
    markPartner(editor);
    editor->setFocus();
}

} // namespace tavrel
