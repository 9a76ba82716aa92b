#pragma once
// Spell checking of one editor: misspelled words carry a wavy red indicator.
//
// After an edit only the lines on screen (and a margin) are checked, after a
// short pause in the typing; the rest of the document is checked in small
// slices while the program is idle. Scan states are kept at checkpoints every
// few kilobytes, so a slice never rereads the text before it: an edit moves
// the checkpoints after it, and the ones whose state it changed (a "<!--"
// typed) are recomputed, with the words after them checked again.

#include "spelling/pagetext.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>
#include <vector>

class QsciScintilla;

namespace tavrel::spelling {

class SpellChecker;

struct Mistake
{
    long position = 0; // bytes in the editor
    long length = 0;
    QString word;
    QString dictionary;
};

class SpellRunner : public QObject
{
    Q_OBJECT
public:
    // Not used by any other part of the program (12 and 13 mark tags).
    static constexpr int indicator = 16;

    // Owned by the editor.
    SpellRunner(QsciScintilla *editor, SpellChecker *checker);

    // The runner of an editor, or of the document a second view shows.
    static SpellRunner *of(QsciScintilla *editor);

    // A second view of the same document: the marks show there too, and the
    // lines it brings on screen are checked first.
    void addView(QsciScintilla *view);

    // What is read and whether anything is checked; any change checks all again.
    void configure(const ScanOptions &options, bool enabled);
    const ScanOptions &options() const { return m_options; }
    bool enabled() const { return m_enabled && m_options.mode != TextMode::None; }

    // The dictionaries' answers changed: check everything again.
    void recheckAll();
    // Checks the lines on screen now.
    void checkVisible();
    // Runs every pending check now (the spelling dialog, tests).
    void finish();
    // Whether checks are still waiting.
    bool pending() const;

    // The misspelled word under a byte position, if any.
    std::optional<Mistake> mistakeAt(long position);
    // The first misspelled word starting in [from, to).
    std::optional<Mistake> nextMistake(long from, long to);

    // Lines around the screen checked with it.
    static constexpr int kMarginLines = 30;

signals:
    // Every check done.
    void idle();

private:
    struct Checkpoint
    {
        long position = 0;
        ScanState state;
    };
    struct Start
    {
        long position = 0;
        ScanState state;
    };
    using ByteSink = std::function<void(long position, long length, const WordRange &word)>;

    void onModified(int position, int type, int length);
    Start stateAt(long position);
    void validateStep();
    void scanRange(long from, long to, const ByteSink &sink);
    void checkRange(long from, long to);
    void backgroundSlice();
    void scheduleBackground();
    void clearIndicators(long from, long to);
    long length() const;
    long lineStart(long position) const;
    long lineEndAfter(long position) const;
    std::size_t checkpointBefore(long position) const;
    void markUnchecked(long from, long to);
    void markChecked(long from, long to);

    void checkScreenOf(QsciScintilla *view);

    QPointer<QsciScintilla> m_editor;
    QList<QPointer<QsciScintilla>> m_views;
    SpellChecker *m_checker;
    ScanOptions m_options;
    bool m_enabled = false;
    int m_generation = 0;
    std::vector<Checkpoint> m_points;
    long m_validateFrom = -1; // index of the first checkpoint whose successor may be stale
    std::vector<std::pair<long, long>> m_unchecked; // sorted, disjoint byte ranges
    QTimer m_visibleDelay;
    QTimer m_background;
};

} // namespace tavrel::spelling
