/*
 * Stores the favourite folders as an INI file with one section whose keys are row numbers; each
 * call opens the file afresh, so a Favourites object holds nothing but its path. add appends under
 * the next number, write rebuilds the whole file, and moveRow reorders a list of rows with
 * wrap-around.
 */
#include "explorer/favourites.h"

#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavrel::explorer {

namespace {
const QString kSection = QStringLiteral("Repertoire");
}

QString Favourites::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tavrel/favoris.ini");
}

Favourites::Favourites(QString path)
    : m_path(std::move(path))
{
}

QStringList Favourites::read() const
{
    IniFile ini(m_path);
    QStringList out;
    if (!ini.load())
        return out;
    // Keys are read as "0" to n-1 from the key count, so a gap is not skipped: keys "0" and "2"
    // read as key "0" then "default" for "1", and "2" is lost.
    const qsizetype n = ini.keys(kSection).size();
    for (qsizetype i = 0; i < n; ++i)
        out << ini.value(kSection, QString::number(i), QStringLiteral("default"));
    return out;
}

Favourites::AddResult Favourites::add(const QString &folder) const
{
    IniFile ini(m_path);
    if (!ini.load())
        return AddResult::Failed;
    const qsizetype n = ini.keys(kSection).size();
    for (qsizetype i = 0; i < n; ++i)
        if (ini.value(kSection, QString::number(i), QStringLiteral("default")) == folder)
            return AddResult::AlreadyThere;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // The next key is the current count, which continues the numbering read() expects.
    ini.setValue(kSection, QString::number(n), folder);
    return ini.save() ? AddResult::Added : AddResult::Failed;
}

bool Favourites::write(const QStringList &folders) const
{
    if (folders.isEmpty())
        return !QFileInfo::exists(m_path) || QFile::remove(m_path);
    // Built from nothing: the old file goes, the new one replaces it whole.
    IniFile ini(m_path);
    for (int i = 0; i < folders.size(); ++i)
        ini.setValue(kSection, QString::number(i), folders[i]);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    return ini.save();
}

int moveRow(QStringList &rows, int row, int delta)
{
    const int n = int(rows.size());
    if (row < 0 || row >= n)
        return -1;
    // The double modulo keeps the result positive because C++ % keeps the sign of a negative
    // operand: with 4 rows, row 0 moved by -1 goes to ((−1 % 4) + 4) % 4 = 3.
    const int to = ((row + delta) % n + n) % n;
    const QString moving = rows.takeAt(row);
    rows.insert(to, moving);
    return to;
}

} // namespace tavrel::explorer
