#pragma once
// What the find-in-files window keeps between runs: the fields of the last
// search started and the last folders searched, most recent first.

#include <QString>
#include <QStringList>

namespace tavrel::findinfiles {

inline constexpr int kRememberedFolders = 10;

struct RememberedFields
{
    QString filter = QStringLiteral("*");
    bool matchCase = false;
    bool wholeWord = false;
    bool regularExpression = false;
    bool subfolders = true;
};
RememberedFields readRememberedFields();
void writeRememberedFields(const RememberedFields &fields);

// `folders` with `folder` put first: no duplicates, no empty entries, at most
// kRememberedFolders entries.
QStringList withFolderFirst(const QStringList &folders, const QString &folder);
// One key per folder, so that any character of a path is kept.
QStringList rememberedFolders();
void writeRememberedFolders(const QStringList &folders);
// Records a search in `folder`.
void rememberFolder(const QString &folder);

} // namespace tavrel::findinfiles
