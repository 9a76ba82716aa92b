#pragma once
// A real SFTP server for the tests: OpenSSH's sshd on 127.0.0.1, a free
// port, its own configuration and an ed25519 host key made at each start.
// The current user logs in with a key made for the test, stored where
// libcurl looks by default ($HOME/.ssh/id_rsa, whatever its type). Stopped
// with the object.

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

namespace tavrel::test {

class SshServer
{
public:
    static constexpr const char *kSshd = "/usr/sbin/sshd";

    static bool available() { return QFile::exists(QLatin1String(kSshd)) && QFile::exists(QStringLiteral("/usr/bin/ssh-keygen")); }
    static QString userName()
    {
        const passwd *pw = getpwuid(getuid());
        return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
    }

    ~SshServer() { stop(); }

    // A new host key each time; `port` 0: a free one.
    bool start(int port = 0)
    {
        stop();
        if (!m_dir.isValid())
            return false;
        m_port = port;
        if (m_port == 0) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0))
                return false;
            m_port = probe.serverPort();
        }
        ++m_starts;
        m_hostKey = m_dir.path() + QStringLiteral("/hostkey%1").arg(m_starts);
        if (!keygen(m_hostKey))
            return false;
        const QString userKey = QDir::homePath() + QStringLiteral("/.ssh/id_rsa");
        if (!QFile::exists(userKey) && (!QDir().mkpath(QDir::homePath() + QStringLiteral("/.ssh")) || !keygen(userKey)))
            return false;
        QFile::remove(m_dir.path() + QStringLiteral("/authorized_keys"));
        if (!QFile::copy(userKey + QStringLiteral(".pub"), m_dir.path() + QStringLiteral("/authorized_keys")))
            return false;
        QDir().mkpath(files());
        const QString config = m_dir.path() + QStringLiteral("/sshd_config");
        QFile out(config);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        out.write(QStringLiteral("ListenAddress 127.0.0.1:%1\nHostKey %2\nAuthorizedKeysFile %3/authorized_keys\n"
                                 "StrictModes no\nUsePAM no\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                                 "PidFile none\nSubsystem sftp internal-sftp\nForceCommand internal-sftp -d %4\n")
                      .arg(m_port)
                      .arg(m_hostKey, m_dir.path(), files())
                      .toLocal8Bit());
        out.close();
        // sshd run by root wants its privilege separation folder.
        if (getuid() == 0)
            QDir().mkpath(QStringLiteral("/run/sshd"));
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QLatin1String(kSshd), {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), config});
        if (!m_process.waitForStarted())
            return false;
        // Ready once it says so on its log.
        while (!m_log.contains("Server listening on")) {
            if (!m_process.waitForReadyRead(10000)) {
                m_log += m_process.readAll();
                return false;
            }
            m_log += m_process.readAll();
        }
        return true;
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
        m_log.clear();
    }

    int port() const { return m_port; }
    QString files() const { return m_dir.path() + QStringLiteral("/files"); }
    QString hostKeyPublic() const { return m_hostKey + QStringLiteral(".pub"); }
    QByteArray log() const { return m_log; }

private:
    static bool keygen(const QString &file)
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/ssh-keygen"),
                {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"), QString(),
                 QStringLiteral("-f"), file});
        return p.waitForFinished() && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir m_dir{sandboxRoot() + QStringLiteral("/sshd-XXXXXX")};
    QProcess m_process;
    QByteArray m_log;
    QString m_hostKey;
    int m_port = 0;
    int m_starts = 0;
};

} // namespace tavrel::test
