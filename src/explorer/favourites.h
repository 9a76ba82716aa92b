#pragma once
// The favourite folders in `favoris.ini` (section `Repertoire`, keys "0",
// "1", … in menu order) of the program folder. Read afresh at each use.

#include <QString>
#include <QStringList>

namespace tavrel::explorer {

class Favourites
{
public:
    // $XDG_DATA_HOME/Tavrel/favoris.ini
    static QString defaultPath();
    explicit Favourites(QString path = defaultPath());

    // Entry i is key i; a missing key reads as "default". An unreadable file
    // gives what could be read: nothing.
    QStringList read() const;
    // Exact, case-sensitive comparison.
    bool contains(const QString &folder) const { return read().contains(folder); }
    // Writes the folder under the next key; false when it is already there
    // or the file cannot be written.
    enum class AddResult { Added, AlreadyThere, Failed };
    AddResult add(const QString &folder) const;
    // Replaces the whole list; an empty list leaves no file.
    bool write(const QStringList &folders) const;

    QString path() const { return m_path; }

private:
    QString m_path;
};

// Moves row `row` by `delta` (-1 up, +1 down) with wrap-around: the first
// row moved up becomes the last, the last moved down the first. Returns the
// row's new index; -1 (nothing moved) when row is out of range.
int moveRow(QStringList &rows, int row, int delta);

} // namespace tavrel::explorer
