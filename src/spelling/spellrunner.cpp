/*
 * Keeps the misspelling marks of one document. A SpellRunner owned by the editor scans byte ranges
 * with scanText, turns the words it reports into byte offsets, asks the checker about each word
 * and fills an indicator over the wrong ones. To begin a scan mid-document, it keeps checkpoints:
 * sorted byte positions with the scanner state at each. A list of unchecked ranges records what
 * still needs checking. Edits shift both lists and queue revalidation of the checkpoints. The
 * visible lines are checked after a typing pause; then a zero-interval timer works through the
 * rest in slices of a few milliseconds. Other views of the same document reach the runner through
 * a ViewLink child.
 */
#include "spelling/spellrunner.h"

#include "spelling/spellchecker.h"

#include <Qsci/qsciscintilla.h>

#include <QHash>
#include <QScrollBar>

#include <algorithm>

namespace tavrel::spelling {

namespace {

// of() looks for these object names among an editor's direct children.
constexpr const char *kObjectName = "spellRunner";
constexpr const char *kLinkName = "spellRunnerOfDocument";

// Put in a second view: the runner of the document it shows.
class ViewLink : public QObject
{
public:
    using QObject::QObject;
    // A QPointer, so the link reads null once the runner is destroyed.
    QPointer<SpellRunner> runner;
};

// Marks are kept with the text; their look is set in each view.
void setLook(QsciScintilla *view)
{
    view->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, SpellRunner::indicator, QsciScintillaBase::INDIC_SQUIGGLE);
    view->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, SpellRunner::indicator, 0x0000ffL); // red (BGR)
    view->SendScintilla(QsciScintillaBase::SCI_INDICSETUNDER, SpellRunner::indicator, 1L);
}
// Distance between checkpoints, and the most a background slice checks.
constexpr long kSpacing = 32 * 1024;
constexpr long kSlice = 64 * 1024;
// Time a background pass takes before it lets the event loop run.
constexpr qint64 kSliceMs = 4;
// A pause in the typing before the screen is checked.
constexpr int kTypingPauseMs = 250;
// While a dictionary is read in another thread.
constexpr int kLoadingPollMs = 50;
// The screen's check never reads more than this (a page on one huge line).
constexpr long kVisibleLimit = 512 * 1024;

long send(QsciScintilla *e, unsigned int message, unsigned long w = 0, long l = 0)
{
    return e->SendScintilla(message, w, l);
}

// Byte offsets of increasing UTF-16 offsets of text decoded from UTF-8 bytes.
class Utf8Cursor
{
public:
    // Works forward only: each call continues from the last one, so unit offsets must come in
    // non-decreasing order. The lead byte gives the sequence length, and a 4-byte sequence counts
    // as two UTF-16 units. Example: for "é" (2 bytes) followed by "a", byteOf(1) is 2 and
    // byteOf(2) is 3.
    Utf8Cursor(const char *bytes, long size)
        : m_bytes(reinterpret_cast<const unsigned char *>(bytes))
        , m_size(size)
    {
    }

    long byteOf(qsizetype unit)
    {
        while (m_unit < unit && m_byte < m_size) {
            const unsigned char lead = m_bytes[m_byte];
            const int length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            // Clamped to the size, so a sequence cut off at the end of the range stops at the last
            // byte.
            m_byte = std::min(m_size, m_byte + length);
            m_unit += length == 4 ? 2 : 1;
        }
        return m_byte;
    }

private:
    const unsigned char *m_bytes;
    long m_size;
    long m_byte = 0;
    qsizetype m_unit = 0;
};

// The dictionary of each lang value, worked out once per pass (the default
// one comes from the settings store).
class Resolver
{
public:
    explicit Resolver(const SpellChecker *checker)
        : m_checker(checker)
        , m_fallback(checker->defaultDictionary())
    {
    }

    // An empty lang gets the default dictionary read at construction. Other values are mapped with
    // dictionaryForLanguage and cached, so one pass maps each distinct value once. An empty result
    // means no dictionary fits, and callers then skip the word.
    const QString &operator()(const QString &language)
    {
        if (language.isEmpty())
            return m_fallback;
        auto it = m_known.find(language);
        if (it == m_known.end())
            it = m_known.insert(language, dictionaryForLanguage(language, m_checker->names()));
        return *it;
    }

private:
    const SpellChecker *m_checker;
    QString m_fallback;
    QHash<QString, QString> m_known;
};

} // namespace

SpellRunner::SpellRunner(QsciScintilla *editor, SpellChecker *checker)
    : QObject(editor)
    , m_editor(editor)
    , m_checker(checker)
{
    setObjectName(QLatin1String(kObjectName));
    // m_points never becomes empty, so checkpointBefore always has an entry to return.
    m_points.push_back({});
    setLook(editor);

    m_visibleDelay.setSingleShot(true);
    // After the screen is checked, the rest of the text is left to the background timer.
    connect(&m_visibleDelay, &QTimer::timeout, this, [this] {
        checkVisible();
        scheduleBackground();
    });
    // An interval of zero runs a slice on each turn of the event loop.
    m_background.setInterval(0);
    connect(&m_background, &QTimer::timeout, this, &SpellRunner::backgroundSlice);

    connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *, int length, int, int, int, int, int, int) {
                onModified(position, type, length);
            });
    // Scrolling brings unchecked lines on screen: they go first.
    connect(editor->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (enabled() && !m_visibleDelay.isActive())
            m_visibleDelay.start(0);
    });
}

SpellRunner *SpellRunner::of(QsciScintilla *editor)
{
    // Returns the editor's own runner if it has one, else the runner of its ViewLink. The result
    // is null when neither exists or the linked runner is gone.
    if (!editor)
        return nullptr;
    if (auto *own = editor->findChild<SpellRunner *>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly))
        return own;
    auto *link = static_cast<ViewLink *>(editor->findChild<QObject *>(QLatin1String(kLinkName), Qt::FindDirectChildrenOnly));
    return link ? link->runner.data() : nullptr;
}

void SpellRunner::addView(QsciScintilla *view)
{
    // Ignores null, the runner's own editor and any view that already has a runner or a link. Each
    // view gets the indicator look and a scroll handler that checks just that view's screen at
    // once, without any delay.
    if (!view || view == m_editor || of(view))
        return;
    auto *link = new ViewLink(view);
    link->setObjectName(QLatin1String(kLinkName));
    link->runner = this;
    m_views.append(view);
    setLook(view);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, guarded = QPointer<QsciScintilla>(view)] {
        if (guarded && enabled())
            checkScreenOf(guarded);
    });
}

long SpellRunner::length() const
{
    return send(m_editor, QsciScintillaBase::SCI_GETLENGTH);
}

long SpellRunner::lineStart(long position) const
{
    return send(m_editor, QsciScintillaBase::SCI_POSITIONFROMLINE,
                static_cast<unsigned long>(send(m_editor, QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                static_cast<unsigned long>(position))));
}

// The end of the line holding `position` (its line end included), or `position`
// itself when it starts a line.
long SpellRunner::lineEndAfter(long position) const
{
    // Example: in "ab\ncd", position 1 gives 3 and position 3 gives 3. Past the last line,
    // SCI_POSITIONFROMLINE gives -1, which is read as the end of the text.
    if (position >= length())
        return length();
    if (lineStart(position) == position)
        return position;
    const long line = send(m_editor, QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const long next = send(m_editor, QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1));
    return next < 0 ? length() : next;
}

// Resets everything: one checkpoint, no revalidation, no unchecked ranges, both timers stopped and
// all marks cleared, even when staying enabled. When enabled, it records the checker's generation,
// marks the whole text unchecked and checks the screen on the next event-loop turn.
void SpellRunner::configure(const ScanOptions &options, bool enabledNow)
{
    m_options = options;
    m_enabled = enabledNow;
    m_points.assign(1, Checkpoint{});
    m_validateFrom = -1;
    m_unchecked.clear();
    m_visibleDelay.stop();
    m_background.stop();
    if (!m_editor)
        return;
    clearIndicators(0, length());
    if (!enabled())
        return;
    m_generation = m_checker->generation();
    markUnchecked(0, length());
    m_visibleDelay.start(0);
}

// Unlike configure, keeps the checkpoints and the existing marks. The screen is redone now and the
// rest in the background.
void SpellRunner::recheckAll()
{
    if (!enabled())
        return;
    m_generation = m_checker->generation();
    markUnchecked(0, length());
    checkVisible();
    scheduleBackground();
}

bool SpellRunner::pending() const
{
    return enabled() && (!m_unchecked.empty() || m_validateFrom >= 0 || m_visibleDelay.isActive());
}

void SpellRunner::markUnchecked(long from, long to)
{
    // Keeps m_unchecked sorted and non-overlapping. Ranges wholly before the new one are copied,
    // overlapping or touching ones are absorbed into it, and it goes in before the first range
    // wholly after it. Example: with [10,20] and [40,50], adding [18,42] gives [10,50], while
    // adding [25,30] gives three ranges.
    if (to < from)
        return;
    std::vector<std::pair<long, long>> merged;
    merged.reserve(m_unchecked.size() + 1);
    std::pair<long, long> added{from, to};
    bool placed = false;
    for (const auto &r : m_unchecked) {
        if (r.second < added.first) {
            merged.push_back(r);
        } else if (added.second < r.first) {
            if (!placed) {
                merged.push_back(added);
                placed = true;
            }
            merged.push_back(r);
        } else {
            added = {std::min(added.first, r.first), std::max(added.second, r.second)};
        }
    }
    if (!placed)
        merged.push_back(added);
    m_unchecked.swap(merged);
    // Many scattered edits (a replace-all) become one range.
    if (m_unchecked.size() > 256)
        m_unchecked.assign(1, {m_unchecked.front().first, m_unchecked.back().second});
}

// Cuts [from,to) out of each range and keeps the parts outside it. Example: [0,100] minus [30,60]
// leaves [0,30] and [60,100]. Ranges that only touch the cut stay whole.
void SpellRunner::markChecked(long from, long to)
{
    std::vector<std::pair<long, long>> rest;
    rest.reserve(m_unchecked.size() + 1);
    for (const auto &r : m_unchecked) {
        if (r.second <= from || r.first >= to) {
            // An empty range at an edge of a checked one is checked with it.
            if (!(r.first == r.second && r.first >= from && r.first <= to))
                rest.push_back(r);
            continue;
        }
        if (r.first < from)
            rest.push_back({r.first, from});
        if (r.second > to)
            rest.push_back({to, r.second});
    }
    m_unchecked.swap(rest);
}

std::size_t SpellRunner::checkpointBefore(long position) const
{
    // Gives the index of the last checkpoint at or before position, or 0. Example: with
    // checkpoints at 0, 32768 and 65536, position 40000 gives 1.
    const auto it = std::upper_bound(m_points.begin(), m_points.end(), position,
                                     [](long p, const Checkpoint &c) { return p < c.position; });
    return std::size_t(std::max<std::ptrdiff_t>(0, (it - m_points.begin()) - 1));
}

void SpellRunner::onModified(int position, int type, int changed)
{
    const bool inserted = type & QsciScintillaBase::SC_MOD_INSERTTEXT;
    const bool deleted = type & QsciScintillaBase::SC_MOD_DELETETEXT;
    if ((!inserted && !deleted) || !enabled())
        return;
    // Scintilla reports the position and length in bytes.
    const long p = position;
    const long n = changed;
    // Checkpoints after the change move with the text; those it removed go.
    std::vector<Checkpoint> kept;
    kept.reserve(m_points.size());
    for (Checkpoint &c : m_points) {
        // A checkpoint at the change position stays, because the text before it is unchanged. A
        // deletion drops the checkpoints in (p, p+n].
        if (c.position <= p) {
            kept.push_back(std::move(c));
        } else if (inserted) {
            c.position += n;
            kept.push_back(std::move(c));
        } else if (c.position > p + n) {
            c.position -= n;
            kept.push_back(std::move(c));
        }
    }
    m_points.swap(kept);
    const std::size_t before = checkpointBefore(p);
    // Revalidation restarts from the checkpoint before the edit, or stays earlier if one is
    // already pending.
    m_validateFrom = m_validateFrom < 0 ? long(before) : std::min(m_validateFrom, long(before));

    // Edges after the change shift with the text; edges inside deleted text fall back to p.
    // Example: deleting 10 bytes at 100 moves an edge at 105 to 100 and one at 130 to 120.
    for (auto &r : m_unchecked) {
        for (long *edge : {&r.first, &r.second}) {
            if (*edge > p)
                *edge = inserted ? *edge + n : std::max(p, *edge - n);
        }
    }
    // The rest of the edited stretch may read differently ("<!--" typed).
    const long next = before + 1 < m_points.size() ? m_points[before + 1].position : length();
    // Queues everything from p up to the next checkpoint, or the end of the text, and at least the
    // inserted text.
    markUnchecked(p, std::max(p + (inserted ? n : 0), next));

    // Background work pauses while typing; when the pause timer fires, the screen is checked and
    // the background starts again.
    m_background.stop();
    m_visibleDelay.start(kTypingPauseMs);
}

// Rescans the stretch from checkpoint i to checkpoint i+1, starting from i's state. If the scan
// ends exactly at i+1 with i+1's state, revalidation stops. Otherwise this stretch and the next
// are queued for checking, and checkpoint i+1 moves to where the scan stopped, with its new state,
// for the next step. When the scan makes no progress, checkpoint i+1 is dropped, so the next step
// tries the longer stretch up to the following one.
void SpellRunner::validateStep()
{
    const std::size_t i = std::size_t(m_validateFrom);
    if (i + 1 >= m_points.size()) {
        m_validateFrom = -1;
        return;
    }
    const long from = m_points[i].position;
    const long to = m_points[i + 1].position;
    const auto *bytes = reinterpret_cast<const char *>(
        send(m_editor, QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
    const QString text = QString::fromUtf8(bytes, to - from);
    const ScanEnd end = scanText(text, m_points[i].state, m_options, {}, false);
    // scanText reports the stop point in UTF-16 units of the decoded text; the cursor turns it
    // back into a byte offset.
    const long resume = from + Utf8Cursor(bytes, to - from).byteOf(end.resume);
    if (resume == to && end.state == m_points[i + 1].state) {
        m_validateFrom = -1; // the rest reads as before
        return;
    }
    const long after = i + 2 < m_points.size() ? m_points[i + 2].position : length();
    markUnchecked(from, after);
    if (resume <= from) {
        m_points.erase(m_points.begin() + std::ptrdiff_t(i + 1)); // a tag longer than the stretch
        return;
    }
    m_points[i + 1] = {resume, end.state};
    m_validateFrom = long(i + 1);
}

// First finishes revalidation up to position, so the checkpoints before it can be trusted, then
// scans from the nearest checkpoint. Only past the last checkpoint does it move in line-aligned
// steps of about kSpacing and add a checkpoint at each step's end, so later calls start nearer.
// Between existing checkpoints it scans straight to position.
SpellRunner::Start SpellRunner::stateAt(long position)
{
    while (m_validateFrom >= 0 && m_points[std::size_t(m_validateFrom)].position < position)
        validateStep();
    const std::size_t index = checkpointBefore(position);
    const bool extending = index + 1 == m_points.size();
    Start current{m_points[index].position, m_points[index].state};
    long step = kSpacing;
    while (current.position < position) {
        long to = position;
        if (extending && position - current.position > step)
            to = std::max(current.position + 1, lineStart(current.position + step));
        const auto *bytes = reinterpret_cast<const char *>(send(m_editor, QsciScintillaBase::SCI_GETRANGEPOINTER,
                                                                static_cast<unsigned long>(current.position),
                                                                to - current.position));
        const QString text = QString::fromUtf8(bytes, to - current.position);
        const ScanEnd end = scanText(text, current.state, m_options, {}, false);
        const long resume = current.position + Utf8Cursor(bytes, to - current.position).byteOf(end.resume);
        // A step that makes no progress is doubled, for example from 32 KiB to 64 KiB, until the
        // scan gets past the stretch. At the target itself, the earlier state is returned instead.
        if (resume <= current.position) {
            if (to == position)
                break; // a tag open across `position`: start before it
            step *= 2;
            continue;
        }
        current = {resume, end.state};
        // A checkpoint is added only when the scan stopped exactly at the step's end, which lies
        // on a line start.
        if (to != position && resume == to)
            m_points.push_back({resume, end.state});
        if (to == position)
            break;
    }
    return current;
}

// The state from stateAt may begin before from, so words before it can be reported and callers
// filter them out. Because the cursor moves forward only, words must arrive in text order. The
// last argument tells scanText whether the range reaches the end of the text.
void SpellRunner::scanRange(long from, long to, const ByteSink &sink)
{
    const Start start = stateAt(from);
    const long size = to - start.position;
    if (size <= 0)
        return;
    const auto *bytes = reinterpret_cast<const char *>(
        send(m_editor, QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start.position), size));
    const QString text = QString::fromUtf8(bytes, size);
    Utf8Cursor cursor(bytes, size);
    scanText(text, start.state, m_options, [&](const WordRange &w) {
        const long begin = start.position + cursor.byteOf(w.position);
        const long end = start.position + cursor.byteOf(w.position + w.length);
        sink(begin, end - begin, w);
    }, to >= length());
}

void SpellRunner::clearIndicators(long from, long to)
{
    if (to <= from)
        return;
    send(m_editor, QsciScintillaBase::SCI_SETINDICATORCURRENT, indicator);
    send(m_editor, QsciScintillaBase::SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(from), to - from);
}

void SpellRunner::checkRange(long from, long to)
{
    if (!m_editor || !enabled())
        return;
    // Widens the range to whole lines; marks are cleared and refilled only inside it. Words
    // reported outside the range are skipped, and words whose lang maps to no dictionary are never
    // marked. Afterwards the range leaves m_unchecked, which is how the background loop moves on.
    from = lineStart(std::clamp(from, 0L, length()));
    to = lineEndAfter(std::clamp(to, from, length()));
    std::vector<std::pair<long, long>> wrong;
    Resolver dictionaryFor(m_checker);
    scanRange(from, to, [&](long position, long size, const WordRange &w) {
        if (position < from || position + size > to)
            return;
        const QString &dictionary = dictionaryFor(w.language);
        if (!dictionary.isEmpty() && !m_checker->isCorrect(w.word, dictionary))
            wrong.emplace_back(position, size);
    });
    clearIndicators(from, to);
    send(m_editor, QsciScintillaBase::SCI_SETINDICATORCURRENT, indicator);
    send(m_editor, QsciScintillaBase::SCI_SETINDICATORVALUE, 1);
    for (const auto &[position, size] : wrong)
        send(m_editor, QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(position), size);
    markChecked(from, to);
}

void SpellRunner::checkVisible()
{
    if (!m_editor || !enabled())
        return;
    // While the checker loads a dictionary, this retries every kLoadingPollMs.
    if (m_checker->loading()) {
        m_visibleDelay.start(kLoadingPollMs);
        return;
    }
    // A generation different from the recorded one means the whole text is rechecked. recheckAll
    // records the new generation and then calls back here, so this does not repeat.
    if (m_checker->generation() != m_generation) {
        recheckAll();
        return;
    }
    checkScreenOf(m_editor);
    for (const QPointer<QsciScintilla> &view : std::as_const(m_views))
        if (view && view->isVisible())
            checkScreenOf(view);
}

// DOCLINEFROMVISIBLE maps screen lines to document lines, because folded lines are hidden.
// kMarginLines more lines above and below are included. The range is capped at kVisibleLimit bytes
// from its start.
void SpellRunner::checkScreenOf(QsciScintilla *view)
{
    // Each view scrolls and folds on its own.
    const long firstVisible = send(view, QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long onScreen = send(view, QsciScintillaBase::SCI_LINESONSCREEN);
    const long lines = send(view, QsciScintillaBase::SCI_GETLINECOUNT);
    const long first = send(view, QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(firstVisible));
    const long last = send(view, QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                           static_cast<unsigned long>(firstVisible + onScreen));
    const long from = send(view, QsciScintillaBase::SCI_POSITIONFROMLINE,
                           static_cast<unsigned long>(std::max(0L, first - kMarginLines)));
    long to = send(view, QsciScintillaBase::SCI_GETLINEENDPOSITION,
                   static_cast<unsigned long>(std::min(lines - 1, last + kMarginLines)));
    to = std::min(to, from + kVisibleLimit);
    checkRange(from, to);
}

void SpellRunner::scheduleBackground()
{
    // Keeps the timer running while work remains. Otherwise it stops the timer and emits idle,
    // which happens each time nothing is left or the runner is disabled.
    if (enabled() && (!m_unchecked.empty() || m_validateFrom >= 0)) {
        if (!m_background.isActive())
            m_background.start();
    } else {
        m_background.stop();
        emit idle();
    }
}

// Works for about kSliceMs. Revalidation goes first, because checking starts from the checkpoints.
// Then the first unchecked range is checked, at most kSlice bytes at a time.
void SpellRunner::backgroundSlice()
{
    QElapsedTimer spent;
    spent.start();
    while (spent.elapsed() < kSliceMs) {
        if (!m_editor || !enabled() || m_checker->loading()) { // the screen's check starts it again
            m_background.stop();
            return;
        }
        if (m_validateFrom >= 0) {
            validateStep();
            continue;
        }
        if (m_unchecked.empty())
            break;
        const auto [from, to] = m_unchecked.front();
        checkRange(from, std::min(to, from + kSlice));
    }
    scheduleBackground();
}

// Does all remaining revalidation and checking at once instead of in timed slices, with the
// generation brought up to date first.
void SpellRunner::finish()
{
    if (!enabled())
        return;
    if (m_checker->generation() != m_generation)
        recheckAll();
    m_visibleDelay.stop();
    while (m_validateFrom >= 0)
        validateStep();
    while (!m_unchecked.empty()) {
        const auto [from, to] = m_unchecked.front();
        checkRange(from, std::min(to, from + kSlice));
    }
    scheduleBackground();
}

// Scans the line around position and returns the first mistake whose span contains it, ends
// included. A click just after a word's last letter therefore still finds that word.
std::optional<Mistake> SpellRunner::mistakeAt(long position)
{
    if (!m_editor || !enabled())
        return std::nullopt;
    const long from = lineStart(position);
    const long to = lineEndAfter(position + 1);
    std::optional<Mistake> found;
    Resolver dictionaryFor(m_checker);
    scanRange(from, to, [&](long start, long size, const WordRange &w) {
        if (found || position < start || position > start + size)
            return;
        const QString &dictionary = dictionaryFor(w.language);
        if (!dictionary.isEmpty() && !m_checker->isCorrect(w.word, dictionary))
            found = Mistake{start, size, w.word, dictionary};
    });
    return found;
}

// Searches [from,to) in line-aligned slices of about kSlice bytes and returns the first mistake
// that starts inside. A slice begins at a line start, so words before from on that line are
// scanned but skipped.
std::optional<Mistake> SpellRunner::nextMistake(long from, long to)
{
    if (!m_editor || !enabled())
        return std::nullopt;
    to = std::min(to, length());
    long sliceStart = lineStart(std::clamp(from, 0L, length()));
    Resolver dictionaryFor(m_checker);
    while (sliceStart < to) {
        const long sliceEnd = lineEndAfter(std::min(to, sliceStart + kSlice));
        std::optional<Mistake> found;
        // Each slice is at least one byte long. The loop stops if lineEndAfter makes no progress.
        scanRange(sliceStart, std::max(sliceEnd, sliceStart + 1), [&](long start, long size, const WordRange &w) {
            if (found || start < from || start < sliceStart || start >= to)
                return;
            const QString &dictionary = dictionaryFor(w.language);
            if (!dictionary.isEmpty() && !m_checker->isCorrect(w.word, dictionary))
                found = Mistake{start, size, w.word, dictionary};
        });
        if (found)
            return found;
        if (sliceEnd <= sliceStart)
            break;
        sliceStart = sliceEnd;
    }
    return std::nullopt;
}

} // namespace tavrel::spelling
