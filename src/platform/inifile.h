#pragma once
// INI files that Windows programs also read and write.
//
// Reading accepts CR LF, LF or CR line ends; writing uses CR LF. The bytes are
// UTF-8 when the file is valid UTF-8 holding something beyond ASCII (or starts
// with a BOM), Windows-1252 otherwise; saving writes the encoding read (and its
// BOM). A new file is Windows-1252, unless a text needs UTF-8, and a 1252 file
// becomes UTF-8 as a whole when a new text cannot be written in 1252: nothing
// is ever written as "?".
//
// Section and key names are found without regard to case. Values are kept as
// written: no escape sequences, quotes and backslashes stay, only the blanks
// around them go. Sections and keys keep their order; a new one is appended.
// An INI value is one line: line breaks in a value become spaces. Lines
// starting with ";" or "#" are comments; they stay above the entry they precede.

#include "core/statefile.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tavrel {

class IniFile
{
public:
    enum class Encoding { Windows1252, Utf8 };

    explicit IniFile(QString path);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    QString path() const { return m_path; }

    // Far above any real INI file; larger files are refused unread.
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

    // Reads the file, dropping what was held. A missing file reads as empty
    // and succeeds; a file that cannot be read, is not a regular file or is
    // larger than kMaxBytes fails with errorString(), which is also told to
    // the user unless the caller shows it itself (ReadProblems::Returned).
    bool load(ReadProblems problems = ReadProblems::Reported);
    // Writes atomically: a failed save leaves the old file whole.
    bool save();
    QString errorString() const { return m_error; }

    bool contains(const QString &section, const QString &key) const;
    bool hasSection(const QString &section) const;
    QString value(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    QStringList sections() const;
    // Empty when the section does not exist.
    QStringList keys(const QString &section) const;
    void removeKey(const QString &section, const QString &key);
    void removeSection(const QString &section);
    void clear();

    Encoding encoding() const { return m_encoding; }
    void setEncoding(Encoding encoding) { m_encoding = encoding; }

private:
    struct Data;
    QString m_path;
    QString m_error;
    Encoding m_encoding = Encoding::Windows1252;
    bool m_bom = false;
    std::unique_ptr<Data> d;
};

} // namespace tavrel
