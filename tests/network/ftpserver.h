#pragma once
// A real FTP server for the tests: pyftpdlib on 127.0.0.1, a free port, one
// user with write rights on a temporary home. Stopped with the object.
// `startHostile` starts the misbehaving server of hostile_ftp.py instead.

#include "testenv.h"

#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace tavrel::test {

class FtpServer
{
public:
    static constexpr const char *kUser = "u";
    static constexpr const char *kPassword = "secret";

    // With `tls`, explicit TLS is required; the server's certificate (new at
    // each start) is written to caFile(). `port` 0: a free one.
    bool start(bool tls = false, int port = 0) { return launch(tls, QString(), port); }

    // MODE as hostile_ftp.py takes it: "files", "many:N", "endless",
    // "endless-line", "stall-retr".
    bool startHostile(const QString &mode) { return launch(false, mode, 0); }

    // Uploads to it are read at `bytesPerSecond` at most.
    bool startThrottled(int bytesPerSecond, int port = 0)
    {
        m_throttle = bytesPerSecond;
        return launch(false, QString(), port);
    }

    ~FtpServer() { stop(); }

    // Killed at once, as a server that crashes.
    void stop()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    int port() const { return m_port; }
    QString home() const { return m_home.path(); }
    QString caFile() const { return m_home.path() + QStringLiteral(".ca.pem"); }

private:
    bool launch(bool tls, const QString &hostileMode, int port)
    {
        if (!m_home.isValid())
            return false;
        m_port = port;
        if (m_port == 0) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0))
                return false;
            m_port = probe.serverPort();
            probe.close();
        }
        // Its log goes to a file in the private folder (read it when a test fails).
        m_process.setStandardOutputFile(m_home.path() + QStringLiteral(".log"), QIODevice::Append);
        m_process.setStandardErrorFile(m_home.path() + QStringLiteral(".log"), QIODevice::Append);
        QStringList arguments;
        const QString scripts = qEnvironmentVariable("TAVREL_SOURCE_DIR") + QStringLiteral("/tests/network/");
        if (m_throttle > 0)
            arguments = {scripts + QStringLiteral("throttled_ftp.py"), QString::number(m_port), m_home.path(),
                         QString::number(m_throttle)};
        else if (!hostileMode.isEmpty())
            arguments = {scripts + QStringLiteral("hostile_ftp.py"), QString::number(m_port), m_home.path(), hostileMode};
        else if (tls)
            arguments = {qEnvironmentVariable("TAVREL_SOURCE_DIR") + QStringLiteral("/tests/network/ftps_server.py"),
                         QString::number(m_port), m_home.path(), caFile()};
        else
            arguments = {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"), QStringLiteral("127.0.0.1"),
                         QStringLiteral("-p"), QString::number(m_port), QStringLiteral("-u"), QLatin1String(kUser),
                         QStringLiteral("-P"), QLatin1String(kPassword), QStringLiteral("-d"), m_home.path(),
                         QStringLiteral("-w")};
        m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
        if (!m_process.waitForStarted())
            return false;
        // Ready when it accepts a connection.
        for (int attempt = 0; attempt < 200; ++attempt) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(100))
                return true;
            if (m_process.state() != QProcess::Running)
                return false;
            QTest::qWait(50);
        }
        return false;
    }

    QTemporaryDir m_home{sandboxRoot() + QStringLiteral("/ftphome-XXXXXX")};
    QProcess m_process;
    int m_port = 0;
    int m_throttle = 0;
};

} // namespace tavrel::test
