#pragma once
// A stand-in `xdg-open` placed first on PATH for the life of the object: it
// records each address it is given, one per line, and succeeds. Tests see
// what would have reached the desktop's browser without starting one.

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace tavrel::test {

class FakeOpener
{
public:
    FakeOpener()
        : m_dir(sandboxRoot() + QStringLiteral("/fake-opener")),
          m_log(m_dir + QStringLiteral("/opened.txt")),
          m_oldPath(qgetenv("PATH"))
    {
        QDir().mkpath(m_dir);
        QFile::remove(m_log);
        const QString script = m_dir + QStringLiteral("/xdg-open");
        writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + m_log.toUtf8() + "\"\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", m_dir.toUtf8() + ':' + m_oldPath);
    }
    ~FakeOpener() { qputenv("PATH", m_oldPath); }
    FakeOpener(const FakeOpener &) = delete;
    FakeOpener &operator=(const FakeOpener &) = delete;

    // What was handed over so far, as addresses (local paths become file URLs).
    QList<QUrl> urls() const
    {
        QList<QUrl> result;
        for (const QByteArray &line : readFile(m_log).split('\n')) {
            if (line.isEmpty())
                continue;
            const QString text = QString::fromUtf8(line);
            result << (text.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(text) : QUrl(text));
        }
        return result;
    }

private:
    QString m_dir;
    QString m_log;
    QByteArray m_oldPath;
};

} // namespace tavrel::test
