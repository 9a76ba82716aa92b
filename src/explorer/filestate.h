#pragma once
// The version-control state of a file, shown by the explorer's and the
// project's lists as a colour and a mark. A provider answers from what it
// already knows and never blocks; a folder it has not looked at yet reads as
// None until it signals statesChanged.

#include <QColor>
#include <QObject>
#include <QString>

namespace tavrel::explorer {

enum class FileState { None, Modified, New, Ignored };

class FileStateProvider : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Known state of the file at that absolute path; an unknown folder is
    // looked at in the background.
    virtual FileState state(const QString &path) = 0;
    // The folder's files may have changed: look again in the background.
    virtual void refresh(const QString &folder) = 0;

signals:
    void statesChanged();
};

// The colour of the name and the letter after it ("M", "N", "I"); no colour
// and no letter for None.
QColor fileStateColour(FileState state);
QString fileStateMark(FileState state);
// Spoken after the name ("modifié", "nouveau", "ignoré").
QString fileStateWords(FileState state);

} // namespace tavrel::explorer
