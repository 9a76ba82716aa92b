/*
 * Keeps an editor's margin of changes against HEAD up to date: edits restart a single-shot wait,
 * start() snapshots the text, format and cached HEAD and runs readHeadVersion (only when marked
 * stale) and lineChanges on the thread pool, and finished() takes the result on the GUI thread.
 * m_generation numbers each snapshot so a result for older text is dropped, while m_running and
 * m_again keep one comparison in flight and queue one more. showMarkers() turns LineChange blocks
 * into four markers confined to margin kMargin. changeAt and revertAt recompare synchronously with
 * the current text rather than waiting for a pending result.
 */
#include "vcs/changemargin.h"

#include "core/textcodec.h"
#include "documents/editor.h"

#include <QImage>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace tavrel::vcs {

namespace {

// The bytes Git would get from saving this text in this format; text the
// format cannot hold compares as UTF-8.
QByteArray encoded(const QByteArray &utf8, const TextFormat &format)
{
    EncodeResult r = encodeFromUtf8(utf8, format);
    return r.ok ? r.bytes : utf8;
}

// A red wedge at the bottom (or top) edge of the line: the lines were
// deleted between this line and the next (or before the first).
QImage wedge(int height, bool atBottom)
{
    // 12 px wide and at least 6 tall, so the 6-px triangle fits even with a tiny text height.
    QImage image(12, std::max(height, 6), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xCF, 0x22, 0x2E));
    const int h = image.height();
    QPolygon shape;
    if (atBottom)
        shape << QPoint(0, h - 6) << QPoint(0, h) << QPoint(8, h);
    else
        shape << QPoint(0, 0) << QPoint(0, 6) << QPoint(8, 0);
    p.drawPolygon(shape);
    return image;
}

} // namespace

ChangeMargin::ChangeMargin(Editor *editor, QThreadPool *pool)
    : QObject(editor)
    , m_editor(editor)
    , m_pool(pool)
{
    // Single-shot: each textChanged restarts the 300 ms wait, so a burst of typing yields one
    // comparison.
    m_delay.setSingleShot(true);
    m_delay.setInterval(kDelayMs);
    connect(&m_delay, &QTimer::timeout, this, &ChangeMargin::start);
    connect(&m_watcher, &QFutureWatcher<Result>::finished, this, &ChangeMargin::finished);
    defineMarkers();
}

void ChangeMargin::defineMarkers()
{
    Editor *e = m_editor;
    e->setMarginType(kMargin, QsciScintilla::SymbolMargin);
    e->setMarginWidth(kMargin, 0);
    e->setMarginSensitivity(kMargin, true);
    // Marker masks are bitsets of marker numbers; this one holds the four change markers, 20 to
    // 23.
    const int ours = (1 << kAddedMarker) | (1 << kChangedMarker) | (1 << kDeletedAfterMarker) | (1 << kDeletedBeforeMarker);
    // Only in this margin: the bookmarks' margin shows every other marker by default.
    for (int margin = 0; margin < e->margins(); ++margin)
        e->setMarginMarkerMask(margin, margin == kMargin ? ours : e->marginMarkerMask(margin) & ~ours);
    e->markerDefine(QsciScintilla::LeftRectangle, kAddedMarker);
    e->setMarkerBackgroundColor(QColor(0x2D, 0xA4, 0x4E), kAddedMarker);
    e->setMarkerForegroundColor(QColor(0x2D, 0xA4, 0x4E), kAddedMarker);
    e->markerDefine(QsciScintilla::LeftRectangle, kChangedMarker);
    e->setMarkerBackgroundColor(QColor(0x1F, 0x6F, 0xEB), kChangedMarker);
    e->setMarkerForegroundColor(QColor(0x1F, 0x6F, 0xEB), kChangedMarker);
    const int height = int(e->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
    e->markerDefine(wedge(height, true), kDeletedAfterMarker);
    e->markerDefine(wedge(height, false), kDeletedBeforeMarker);
}

void ChangeMargin::setPath(const QString &path)
{
    m_path = path;
    reloadHead();
}

void ChangeMargin::reloadHead()
{
    m_headStale = true;
    m_delay.stop();
    start();
}

void ChangeMargin::textChanged()
{
    ++m_generation; // a result under way is for older text
    // When HEAD was read and its status is not Ok, typing schedules nothing until reloadHead or
    // setPath marks it stale.
    if (m_head.status == HeadVersion::Ok || m_headStale)
        m_delay.start();
}

QByteArray ChangeMargin::storedBytes() const
{
    return encoded(m_editor->textBytes(), m_editor->format());
}

void ChangeMargin::start()
{
    // One comparison at a time; m_again asks finished() to start again at once.
    if (m_running) {
        m_again = true;
        return;
    }
    // An untitled document has nothing to compare: everything is cleared and updated is emitted
    // without a worker.
    if (m_path.isEmpty()) {
        m_head = HeadVersion{};
        m_headStale = false;
        m_changes.clear();
        showMarkers();
        emit updated();
        return;
    }
    m_running = true;
    // Cleared before the worker runs, so only this run reads HEAD and later runs reuse m_head.
    const bool readHead = m_headStale;
    m_headStale = false;
    const QString path = m_path;
    const HeadVersion head = m_head;
    const QByteArray utf8 = m_editor->textBytes();
    const TextFormat format = m_editor->format();
    const int generation = ++m_generation;
    // The lambda captures copies only, so the worker never touches the editor.
    m_watcher.setFuture(QtConcurrent::run(m_pool, [=] {
        Result r;
        r.generation = generation;
        r.headRead = readHead;
        r.head = readHead ? readHeadVersion(path) : head;
        if (r.head.status == HeadVersion::Ok)
            r.changes = lineChanges(r.head.bytes, encoded(utf8, format));
        return r;
    }));
}

void ChangeMargin::finished()
{
    m_running = false;
    const Result r = m_watcher.result();
    // A newly read HEAD is kept even if its changes are dropped below, so later runs need not read
    // it again.
    if (r.headRead)
        m_head = r.head;
    if (m_again) {
        m_again = false;
        start();
        return;
    }
    if (r.generation != m_generation) {
        // The text moved on while this ran: the wait that followed will compare it.
        if (!m_delay.isActive())
            m_delay.start();
        return;
    }
    // A new HEAD can change the margin width even with equal changes, so it also forces a redraw.
    if (r.changes != m_changes || r.headRead) {
        m_changes = r.changes;
        showMarkers();
    }
    emit updated();
}

void ChangeMargin::showMarkers()
{
    Editor *e = m_editor;
    for (int marker : {kAddedMarker, kChangedMarker, kDeletedAfterMarker, kDeletedBeforeMarker})
        e->markerDeleteAll(marker);
    // The margin stays hidden, at width 0, unless HEAD was read Ok.
    e->setMarginWidth(kMargin, m_head.status == HeadVersion::Ok ? 10 : 0);
    const int lines = e->lines();
    for (const LineChange &c : std::as_const(m_changes)) {
        if (c.kind == LineChange::Deleted) {
            if (c.firstLine == 0)
                e->markerAdd(0, kDeletedBeforeMarker);
            else
                e->markerAdd(std::min(c.firstLine, lines) - 1, kDeletedAfterMarker);
            continue;
        }
        const int marker = c.kind == LineChange::Added ? kAddedMarker : kChangedMarker;
        // Ranges reaching past the text's end are cut at its last line.
        for (int line = c.firstLine; line < c.firstLine + c.lineCount && line < lines; ++line)
            e->markerAdd(line, marker);
    }
}

std::optional<LineChange> ChangeMargin::changeAt(int line)
{
    if (m_head.status != HeadVersion::Ok)
        return std::nullopt;
    // Recomputed from the current text on the GUI thread instead of reading m_changes, which may
    // lag behind typing.
    const QList<LineChange> now = lineChanges(m_head.bytes, storedBytes());
    const int index = changeAtLine(now, line);
    // A negative index from changeAtLine means no block covers the line.
    if (index < 0)
        return std::nullopt;
    return now[index];
}

QString ChangeMargin::oldText(const LineChange &change) const
{
    TextFormat format = m_editor->format();
    QByteArray bytes = change.oldBytes;
    // HEAD's BOM belongs to the file, not to its first line.
    static const QByteArray bom("\xEF\xBB\xBF");
    format.bom = false;
    if (change.newBegin == 0 && m_editor->format().bom && bytes.startsWith(bom))
        bytes.remove(0, bom.size());
    return QString::fromUtf8(decodeToUtf8(bytes, format));
}

bool ChangeMargin::revertAt(int line)
{
    const std::optional<LineChange> change = changeAt(line);
    if (!change)
        return false;
    Editor *e = m_editor;
    // A line past the end maps to the document length, so a block ending at the last line is
    // replaced up to the end.
    const auto positionOfLine = [e](int l) -> long {
        if (l >= e->lines())
            return long(e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
        return long(e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(l)));
    };
    const long from = positionOfLine(change->firstLine);
    const long to = positionOfLine(change->firstLine + change->lineCount);
    const QByteArray text = oldText(*change).toUtf8();
    e->beginUndoAction();
    // Replaces the block's current lines, from its first line up to the start of the line after
    // it, with HEAD's text.
    e->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    e->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(text.size()), text.constData());
    e->endUndoAction();
    e->setCursorPosition(std::min(change->firstLine, e->lines() - 1), 0);
    // Compares at once instead of after the wait, so the markers follow the revert straight away.
    m_delay.stop();
    start();
    return true;
}

} // namespace tavrel::vcs
