#pragma once
// File kinds: what a document is follows from the extension of its path alone.
// The tables below are the only place where kinds, untitled names, skeletons
// and dialog filters are spelled out.

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrel {

// Asp and Jsp pages are HTML with embedded server script: coloured by the
// hypertext lexer, while their kind stays what the kinds table says.
enum class Highlighter { None, Html, Php, Perl, Vbs, Java, Js, Css, Xml, Sql, Cpp, Asp, Jsp };

struct FileKind
{
    QStringList extensions; // lower case, with the dot
    QString name;           // shown in status panel 3
    Highlighter highlighter;
    int saveEntry;          // 1-based entry of saveFilters()
};

// Rows in matching order: the first row listing an extension wins.
const QList<FileKind> &fileKinds();

// Text from the last "." of the file-name part, lower-cased; empty without a dot.
QString extensionOf(const QString &pathOrName);

// Kind name for a path (empty when no row matches); "Sans Titre" alone is "Html".
QString kindForPath(const QString &pathOrName);

// Highlighter given to a kind shown in status panel 3; unknown kinds get Html.
Highlighter highlighterForKind(const QString &kind);

// Save-dialog entry proposed for a kind; 1 for kinds without one.
int saveEntryForKind(const QString &kind);

// "Sans Titre" and the fifteen "Sans Titre.<ext>": a document bearing one has no file yet.
const QStringList &untitledNames();
bool isUntitledName(const QString &name);

struct NewDocumentKind
{
    QString caption;      // item of the pop-up menu, blanks included
    QString untitledName;
    QString initialText;  // "\n" between lines, none at the end
    QString modelName;    // empty: no model applies
};

// In the order of the pop-up menu; the first row is also the start-up document.
const QList<NewDocumentKind> &newDocumentKinds();
const NewDocumentKind *newDocumentKindByModel(const QString &modelName);

struct FileFilter
{
    QString caption;          // shown exactly as written
    QString patterns;         // ";"-separated, as written
    QString defaultExtension; // save dialog only
};

const QList<FileFilter> &openFilters(); // 20 entries
const QList<FileFilter> &saveFilters(); // 19 entries
inline constexpr int kOpenInitialEntry = 19;
inline constexpr int kSaveInitialEntry = 1;

// "Caption (pat1 pat2)": the form QFileDialog parses; with
// QFileDialog::HideNameFilterDetails the dialog shows the caption alone.
QString qtNameFilter(const FileFilter &filter);
QStringList qtNameFilters(const QList<FileFilter> &filters);
// 1-based entry whose qtNameFilter() or caption is `text`; 0 when none.
int filterEntry(const QList<FileFilter> &filters, const QString &text);

} // namespace tavrel
