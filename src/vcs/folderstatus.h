#pragma once
// The version-control state of the files directly in a folder, read with
// libgit2's status (the index and the working folder against HEAD), limited
// to the folder's own files so that a folder of a large repository answers
// quickly. Outside a repository or in a bare one: nothing.

#include "explorer/filestate.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace tavrel::vcs {

struct FolderStatus
{
    bool inRepository = false;
    // File name (no folder) → state; files in no entry are unchanged.
    QHash<QString, explorer::FileState> states;
};

// `names`: the folder's file names to look at (an empty list: all of them,
// read from the folder).
FolderStatus folderStatus(const QString &folder, const QStringList &names = {});

} // namespace tavrel::vcs
