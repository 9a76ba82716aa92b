#pragma once
// The texts the generator dialogs insert, built from the fields' texts.
// Values are written as typed: nothing is escaped or trimmed. Line breaks are
// written as the dialogs' formats give them ("\n" or "\r\n"); the insertion
// turns each into the document's line end.

#include <QString>
#include <QStringList>

namespace tavrel::markup {

// --- form fields ---------------------------------------------------------
enum class Method { Post, Get };
enum class Encoding { None, Mime, Text };
QString formTag(const QString &action, Method method, Encoding encoding);

enum class ButtonType { Normal, Submit, Reset };
QString buttonTag(ButtonType type, const QString &value, const QString &name);

QString choiceTag(bool checkbox, const QString &name, const QString &value, bool checked);

// One line of a drop-down list: the shown text and the optional value.
QString optionLine(const QString &text, const QString &value);
QString selectTag(const QString &size, const QString &formName, const QStringList &options);

QString textFieldTag(bool password, const QString &name, const QString &text, const QString &size);

// The memo's lines are joined by CR LF.
QString textAreaTag(const QString &rows, const QString &name, const QString &cols, const QStringList &lines);

// The lines of a multi-line field as the user sees them.
QStringList memoLines(const QString &plainText);

// --- links, lines, comments, images, lists -------------------------------
// The message for missing input, or an empty string when the link can be made.
QString linkError(bool email, const QString &link, const QString &title);
QString urlLink(const QString &link, const QString &title, const QString &target);
QString mailLink(const QString &link, const QString &title);

enum class Alignment { Left, Center, Right };
QString horizontalLine(Alignment alignment, const QString &colour, const QString &width, const QString &height);

// Nothing for an empty memo.
QString comment(const QStringList &lines);

enum class PathDisplay { FileName, Unchanged, FromRoot };
// What `apercu` shows for the path; `previous` is kept where the option does
// not apply.
QString imagePath(const QString &path, PathDisplay display, const QString &previous);

struct ImageFields
{
    QString src;   // `apercu`
    int width = 0;
    int height = 0;
    int hspace = 0;
    int vspace = 0;
    int border = 0;
    QString align; // empty: none chosen
    QString alt;
};
// Nothing when src is empty.
QString imageTag(const ImageFields &fields);

QString listItem(const QString &text);
// `kind` is a caption of listKinds(); nothing for an empty list.
QString list(const QString &kind, const QStringList &items);

// --- the fixed choices (built-in data) ------------------------------------
QStringList linkTargets();
QStringList imageAlignments();
QStringList listKinds();

} // namespace tavrel::markup
