#pragma once
// Repositories made by the tests with the git command (config kept inside
// the test's private home).

#include "testenv.h"

#include <QDir>
#include <QProcess>

namespace tavrel::test {

// Runs git in `folder`; true on success.
inline bool git(const QString &folder, const QStringList &args, QByteArray *output = nullptr)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    QStringList all{QStringLiteral("-c"), QStringLiteral("user.name=Test"), QStringLiteral("-c"),
                    QStringLiteral("user.email=test@example.invalid"), QStringLiteral("-c"),
                    QStringLiteral("init.defaultBranch=main"), QStringLiteral("-c"),
                    QStringLiteral("protocol.file.allow=always")};
    all << args;
    p.start(QStringLiteral("git"), all);
    if (!p.waitForFinished(60000))
        return false;
    if (output)
        *output = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << "git" << args << p.readAllStandardError();
        return false;
    }
    return true;
}

// A repository in `folder` whose one commit holds these files (name → bytes).
inline bool makeRepository(const QString &folder, const QList<QPair<QString, QByteArray>> &files)
{
    if (!QDir().mkpath(folder) || !git(folder, {QStringLiteral("init"), QStringLiteral("-q")}))
        return false;
    for (const auto &f : files)
        if (!writeFile(folder + QLatin1Char('/') + f.first, f.second))
            return false;
    return git(folder, {QStringLiteral("add"), QStringLiteral("-A")})
           && git(folder, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("one")});
}

} // namespace tavrel::test
