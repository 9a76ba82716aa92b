#include "editing/bookmarks.h"

#include "documents/editor.h"

#include "editing/editorcompanion.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>

#include <algorithm>

namespace tavrel {

namespace {
// Bookmarks belong to the document: both views of it keep their columns in the first one.
EditorCompanion *bookmarkHolder(QsciScintilla *editor)
{
    auto *view = qobject_cast<Editor *>(editor);
    return EditorCompanion::of(view && view->firstView() ? view->firstView() : editor);
}
} // namespace

namespace {

// Markers 10 to 19: clear of QScintilla's folding markers (25 to 31) and of
// the low numbers that markerDefine() hands out by default.
constexpr int kPremierMarqueur = 10;
constexpr int kMargeMarques = 1;

int marker(int k)
{
    return kPremierMarqueur + k;
}

unsigned maskOfBookmarks()
{
    unsigned mask = 0;
    for (int k = 0; k < kNombreMarques; ++k)
        mask |= 1u << marker(k);
    return mask;
}

bool valid(QsciScintilla *editor, int k)
{
    return editor && k >= 0 && k < kNombreMarques;
}

} // namespace

void PreparerMarques(QsciScintilla *editor)
{
    if (!editor || editor->property("tavrelMarques").toBool())
        return;
    editor->setProperty("tavrelMarques", true);
    for (int k = 0; k < kNombreMarques; ++k) {
        editor->markerDefine(char('0' + k), marker(k));
        editor->setMarkerForegroundColor(QColor(Qt::white), marker(k));
        editor->setMarkerBackgroundColor(QColor(0x1F, 0x5F, 0xAF), marker(k));
    }
    editor->setMarginType(kMargeMarques, QsciScintilla::SymbolMargin);
    editor->setMarginWidth(kMargeMarques, 16);
    editor->setMarginMarkerMask(kMargeMarques, int(editor->marginMarkerMask(kMargeMarques) | maskOfBookmarks()));
}

void PlacerMarque(QsciScintilla *editor, int k)
{
    if (!valid(editor, k))
        return;
    PreparerMarques(editor);
    int line = 0;
    int column = 0;
    editor->getCursorPosition(&line, &column);
    editor->markerDeleteAll(marker(k));
    editor->markerAdd(line, marker(k));
    bookmarkHolder(editor)->bookmarkColumns().insert(k, column);
    editor->viewport()->update();
}

std::optional<PositionMarque> PositionDeMarque(QsciScintilla *editor, int k)
{
    if (!valid(editor, k))
        return std::nullopt;
    const int line = editor->markerFindNext(0, 1u << marker(k));
    if (line < 0)
        return std::nullopt;
    return PositionMarque{line, bookmarkHolder(editor)->bookmarkColumns().value(k)};
}

bool AllerALaMarque(QsciScintilla *editor, int k)
{
    const std::optional<PositionMarque> position = PositionDeMarque(editor, k);
    if (!position)
        return false;
    // The line may have become shorter since the bookmark was set.
    const long lineEnd = editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                               static_cast<unsigned long>(position->line));
    const long target = std::min<long>(editor->positionFromLineIndex(position->line, position->column), lineEnd);
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(target));
    return true;
}

} // namespace tavrel
