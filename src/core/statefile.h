#pragma once
// Reading the files the program keeps for itself (settings, session, lists,
// INI files, recovery copies...) without ever hanging or filling the memory.
//
// Only a regular file is read, and never more than a limit: a FIFO would
// block for ever, a link to /dev/zero never ends. The file is opened without
// waiting (a FIFO with no writer answers at once) and looked at after it is
// opened, so nothing can be swapped in between the look and the read.
//
// Problems (other than a missing file) are told once per file and reason
// through the reporter, in French and naming the file.

#include <QByteArray>
#include <QString>

#include <functional>

namespace tavrel {

struct StateFileRead
{
    enum Status { Ok, Absent, Refused };
    Status status = Absent;
    QByteArray bytes;
    QString reason;  // French, without the file: "c'est un dossier"
    QString message; // French, naming the file; empty unless Refused

    bool ok() const { return status == Ok; }
};

enum class ReadProblems {
    Reported, // told through the reporter (once per file and reason)
    Returned, // only returned: the caller shows them itself
};

// Far above any file the program writes for itself.
constexpr qint64 kStateFileLimit = 16 * 1024 * 1024;

StateFileRead readStateFile(const QString &path, qint64 limit = kStateFileLimit,
                            ReadProblems problems = ReadProblems::Reported);

// False when something else than a regular file sits at `path`, links
// followed: writing a new file in its place would replace a device or a FIFO
// through a link (as root, /dev/zero itself), or fail on a folder.
bool canReplaceStateFile(const QString &path);

// "Impossible de lire le fichier <path> (<reason>)."
QString stateFileMessage(const QString &path, const QString &reason);

// Tells the message once per run (a second identical message is dropped).
void reportStateFileProblem(const QString &message);

// Receives the messages; the default writes a warning. The program shows
// them in a box once its event loop runs.
void setStateFileReporter(std::function<void(const QString &)> reporter);

} // namespace tavrel
