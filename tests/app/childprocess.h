#pragma once
// Lets a test run its own executable again as a child worker that shares the
// parent's private HOME and XDG folders (each test process otherwise makes
// fresh ones before the test object exists).

#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace tavrel::test {

// In a child: the mode it was started in, once the parent's folders are back
// in place; empty in the test run itself.
inline QString childMode()
{
    const QString mode = qEnvironmentVariable("TAVREL_CHILD_MODE");
    if (mode.isEmpty())
        return {};
    for (const QString &var : sandboxVariables())
        qputenv(var.toLocal8Bit(), qgetenv(("TAVREL_PARENT_" + var).toLocal8Bit()));
    return mode;
}

// Ends a child without running the test harness; its own unused folder goes.
[[noreturn]] inline void endChild(int code)
{
    std::fflush(stdout);
    std::fflush(stderr);
    QDir(sandboxRoot()).removeRecursively();
    ::_exit(code);
}

// `extra` variables are set in the child on top of the parent's.
inline QProcess *startChild(QObject *owner, const QString &mode, const QStringList &arguments = {},
                            const QProcessEnvironment &extra = {})
{
    auto *process = new QProcess(owner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    env.insert("TAVREL_CHILD_MODE", mode);
    for (const QString &var : sandboxVariables())
        env.insert("TAVREL_PARENT_" + var, qEnvironmentVariable(var.toLocal8Bit()));
    process->setProcessEnvironment(env);
    process->setProgram(QCoreApplication::applicationFilePath());
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start();
    return process;
}

// waitForFinished() answers false for a child that already ended.
inline bool finished(QProcess *process, int timeoutMs = 30000)
{
    return process->state() == QProcess::NotRunning || process->waitForFinished(timeoutMs);
}

} // namespace tavrel::test
