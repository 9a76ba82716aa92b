#pragma once
// A folder's entries as the system enumerates them, with the names that the
// file-name encoding cannot represent (Qt skips those): such an entry keeps
// its bytes so that it can still be renamed or deleted.

#include <QByteArray>
#include <QList>
#include <QString>

namespace tavrel {

struct FolderEntry
{
    QString name;          // U+FFFD in place of bytes that are not a character
    QByteArray nativeName; // the bytes; empty when `name` names the entry exactly
};

struct FolderListing
{
    QList<FolderEntry> entries; // enumeration order, "." and ".." included
    int error = 0;              // errno when the folder could not be read
};

FolderListing listFolderEntries(const QString &folder);

// Operations on an entry known by its bytes; errno in *error on failure.
bool renameNativeEntry(const QByteArray &from, const QByteArray &to, int *error);
bool removeNativeEntry(const QByteArray &path, int *error);

} // namespace tavrel
