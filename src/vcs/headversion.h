#pragma once
// What HEAD holds for a file on disk, read with libgit2 and never written:
// the repository is found from the file's folder upwards, and the blob is
// given as it would be checked out (the repository's line-end and attribute
// filters applied), so that it compares with the bytes the editor saves.
// Outside a repository, in a bare one, with no HEAD (new or broken) or for a
// file HEAD does not hold, there is nothing to compare with.

#include <QByteArray>
#include <QString>

namespace tavrel::vcs {

// libgit2 is set up once per process; safe from any thread.
void ensureLibgit2();

struct HeadVersion
{
    enum Status {
        NoRepository,   // outside any repository (or one that cannot be opened)
        Bare,           // the folder belongs to a bare repository
        NoHead,         // HEAD names no commit (new repository, deleted or broken HEAD)
        NotInHead,      // the repository's HEAD has no such file
        Binary,         // HEAD's version is not text
        Ok,
    };
    Status status = NoRepository;
    QByteArray bytes;       // when Ok
    QString branch;         // current branch ("(HEAD détachée 1a2b3c4)"); empty outside a repository
    QString workdir;        // the repository's working folder, with a final '/'
};

HeadVersion readHeadVersion(const QString &filePath);

} // namespace tavrel::vcs
