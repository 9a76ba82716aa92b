#pragma once
// A real HTTP server on 127.0.0.1 for the preview tests: Python's http.server
// publishing one folder on a free port. Its request log is kept.

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

class LocalHttpServer
{
public:
    ~LocalHttpServer() { stop(); }

    bool start(const QString &folder)
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return false;
        m_port = probe.serverPort();
        probe.close();
        m_process.setProgram("/usr/bin/python3");
        m_process.setArguments({"-u", "-m", "http.server", QString::number(m_port), "--bind", "127.0.0.1",
                                "--directory", folder});
        m_process.start();
        if (!m_process.waitForStarted())
            return false;
        // Up to 200 tries of at most 100 ms plus a 50 ms wait: about 30 s before giving up.
        for (int i = 0; i < 200; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(100))
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished();
        }
    }

    quint16 port() const { return m_port; }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    // Request lines seen so far, such as "GET /tmp.perl HTTP/1.1".
    QStringList requests()
    {
        // Standard error is consumed when read, so m_log keeps it all and each call parses the
        // whole log again.
        m_log += QString::fromUtf8(m_process.readAllStandardError());
        QStringList lines;
        for (const QString &line : m_log.split('\n')) {
            const int open = line.indexOf('"');
            // The request line is the text between the first two double quotes; lines without such
            // a pair are skipped.
            const int close = line.indexOf('"', open + 1);
            if (open >= 0 && close > open)
                lines << line.mid(open + 1, close - open - 1);
        }
        return lines;
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_log;
};
