#pragma once
// Writing a whole file without changing what the file is.
//
// The default is an atomic replace: a new file beside the old one (a short
// hidden name holding the writer's process id, private while it is written)
// takes its owner, group, mode (setgid and sticky included), ACLs and
// extended attributes, is written and synced, then renamed over the old one,
// so a failed or interrupted save leaves the old file whole. When the new file
// could not be made the same — the folder allows no new file, the file has
// other hard links, its owner, group, mode or an attribute cannot be given to
// the new file — the file is written in place (room reserved first, then
// write, truncate, sync), and any error is reported.

#include <QByteArray>
#include <QString>

namespace tavrel {

struct FileWriteResult
{
    bool ok = true;
    bool inPlace = false; // the old file was rewritten rather than replaced
    QString reason;       // French, when !ok
};

// `path` is the final file (symbolic links already followed by the caller).
// A write-protected file is refused, not replaced; on a read-only file system
// the reason says so.
FileWriteResult writeFileKeepingIdentity(const QString &path, const QByteArray &bytes);

// Removes from `folder` the copies that saves killed half way left behind:
// only names of the copies this program makes, regular files of this user,
// last written before this process started, whose writer is gone. Each
// folder is looked at once per run. Returns how many went.
int removeStaleSaveCopies(const QString &folder);

} // namespace tavrel
