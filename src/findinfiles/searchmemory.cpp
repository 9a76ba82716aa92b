/*
 * Reads and writes, through Settings, the fields of the last find-in-files search and the recent
 * folders, with one key per folder. The folder list always passes through withFolderFirst, which
 * drops empty and repeated entries and caps the list at kRememberedFolders.
 */
#include "findinfiles/searchmemory.h"

#include "core/settings.h"

#include <iterator>

namespace tavrel::findinfiles {

// The number of folder keys must equal the cap, or folders would be lost or keys left unused.
static_assert(std::size(setting::findInFilesFolders) == kRememberedFolders);

RememberedFields readRememberedFields()
{
    RememberedFields f;
    f.filter = Settings::text(setting::findInFilesFilter);
    f.matchCase = Settings::flag(setting::findInFilesMatchCase);
    f.wholeWord = Settings::flag(setting::findInFilesWholeWord);
    f.regularExpression = Settings::flag(setting::findInFilesRegex);
    f.subfolders = Settings::flag(setting::findInFilesSubfolders);
    return f;
}

void writeRememberedFields(const RememberedFields &fields)
{
    Settings::write(setting::findInFilesFilter, fields.filter);
    Settings::writeFlag(setting::findInFilesMatchCase, fields.matchCase);
    Settings::writeFlag(setting::findInFilesWholeWord, fields.wholeWord);
    Settings::writeFlag(setting::findInFilesRegex, fields.regularExpression);
    Settings::writeFlag(setting::findInFilesSubfolders, fields.subfolders);
}

QStringList withFolderFirst(const QStringList &folders, const QString &folder)
{
    QStringList result;
    // The new folder is tried first, then the old list in order. Example: folders A, B, empty, B
    // with folder B gives B, A.
    for (const QString &f : QStringList{folder} + folders) {
        if (!f.isEmpty() && !result.contains(f))
            result << f;
        if (result.size() == kRememberedFolders)
            break;
    }
    return result;
}

QStringList rememberedFolders()
{
    QStringList folders;
    for (const Setting &s : setting::findInFilesFolders)
        folders << Settings::raw(s);
    // Cleans a list edited by hand: gaps, repeats.
    return withFolderFirst(folders, QString());
}

void writeRememberedFolders(const QStringList &folders)
{
    int i = 0;
    for (const Setting &s : setting::findInFilesFolders) {
        // value() yields an empty string past the end, so keys beyond the list are cleared. A key
        // whose text is unchanged is not written again.
        const QString folder = folders.value(i++);
        if (folder != Settings::raw(s))
            Settings::write(s, folder);
    }
}

void rememberFolder(const QString &folder)
{
    // Read, reorder, write: the folder moves to the front, and the oldest one drops off when the
    // list already holds ten.
    writeRememberedFolders(withFolderFirst(rememberedFolders(), folder));
}

} // namespace tavrel::findinfiles
