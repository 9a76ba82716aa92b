#pragma once
// Project files (".ptv"): an INI file whose section `Fichiers` lists the
// project's files under the keys "0", "1", … Written at each add, rewritten
// at each remove, never held open. The program owns those keys only (decimal
// numbers): any other line is written back as it was read, line end included.

#include <QChar>
#include <QString>
#include <QStringList>

namespace tavrel::explorer {

class ProjectFile
{
public:
    explicit ProjectFile(QString path) : m_path(std::move(path)) {}
    QString path() const { return m_path; }

    // One entry per key of the section, key i read with "default" when
    // missing. A file that cannot be read is an empty project.
    QStringList entries() const;
    // Key i as it is now on disk ("default" when missing).
    QString entry(int i) const;
    // Key i, empty when missing.
    QString value(int i) const;
    // Writes `file` under key `index` (the other keys stay).
    bool add(int index, const QString &file);
    // Writes the list as keys "0", "1", … in place of the old keys. Every
    // other line (notes, other keys and sections) stays where it was; an
    // empty list leaves no file unless such lines remain.
    bool rewrite(const QStringList &files);
    // Why the last add or rewrite failed, in French.
    QString errorString() const { return m_error; }

private:
    QString m_path;
    QString m_error;
};

// The project file of a new project: folder + "/" + name + ".ptv".
QString projectPath(const QString &folder, const QString &name);
// The extension, lower-cased, is ".ptv".
bool isProjectFileName(const QString &path);
// A key typed into the project name: letters A to Z, a to z (and Backspace).
bool isProjectNameCharacter(QChar c);
// The name with every character that may not be typed removed.
QString projectNameFromText(const QString &text);

// Checks the new-project fields: the message to show and the field to go
// back to, or nothing when the project can be made.
struct NewProjectCheck
{
    QString message;     // empty: accepted
    enum Field { None, Name, Folder } field = None;
};
NewProjectCheck checkNewProject(const QString &name, const QString &folder);
// The project's folder (or, with `file`, its file) is gone while it is open.
QString movedAwayMessage(const QString &path, bool file);
// Asked when a new project would take the name of an existing project file.
QString reuseQuestion(const QString &path);

// The add-files dialog's filter (Windows form "text|patterns|…") and the
// same filters in Qt's form, "text (patterns)".
QString projectFilesFilter();
QStringList qtNameFilters(const QString &windowsFilter);

} // namespace tavrel::explorer
