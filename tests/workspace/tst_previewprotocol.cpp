#include "testenv.h"

#include "workspace/previewprotocol.h"
#include "workspace/remotepreview.h"

#include <QtEndian>
#include <QtTest>

using namespace tavrel;
namespace proto = tavrel::previewprotocol;

// The messages between the program and its preview helper come out whole and
// unchanged however the pipe cuts them.
class TestPreviewProtocol : public QObject
{
    Q_OBJECT

private:
    static proto::Message page()
    {
        // A page with a NUL, accents and a Windows-1252 byte, as the preview sends it.
        return {"document", {QByteArray("<p>\0été \x80</p>", 14), QString("windows-1252"), QString("/tmp/dossier é/page.htm")}};
    }

private slots:
    void messagesSurviveAnyCut_data()
    {
        QTest::addColumn<int>("chunk");
        QTest::newRow("octet par octet") << 1;
        QTest::newRow("par 3") << 3;
        QTest::newRow("tout d'un coup") << 0;
    }
    void messagesSurviveAnyCut()
    {
        QFETCH(int, chunk);
        const QList<proto::Message> sent = {page(),
                                            {"resize", {640, 480}},
                                            {"address", {QUrl("http://127.0.0.1:8000/a b.php?x=é")}},
                                            {"quit", {}}};
        QByteArray stream;
        for (const proto::Message &m : sent)
            stream += proto::encode(m);
        proto::Reader reader;
        QList<proto::Message> received;
        const int step = chunk > 0 ? chunk : int(stream.size());
        for (qsizetype at = 0; at < stream.size(); at += step) {
            reader.append(stream.mid(at, step));
            while (const std::optional<proto::Message> m = reader.next())
                received << *m;
        }
        QVERIFY(!reader.failed());
        QCOMPARE(received.size(), sent.size());
        for (int i = 0; i < sent.size(); ++i) {
            QCOMPARE(received[i].verb, sent[i].verb);
            QCOMPARE(received[i].args, sent[i].args);
        }
        QCOMPARE(received[0].args[0].toByteArray(), QByteArray("<p>\0été \x80</p>", 14));
    }

    void incompleteMessageWaits()
    {
        const QByteArray frame = proto::encode(page());
        proto::Reader reader;
        reader.append(frame.left(frame.size() - 1));
        QVERIFY(!reader.next());
        reader.append(frame.right(1));
        QVERIFY(reader.next());
        QVERIFY(!reader.next());
    }

    void damagedFramesAreReportedAndSkipped()
    {
        // A frame whose content is not a message, then a good one.
        QByteArray junk(4, '\0');
        qToBigEndian<quint32>(3, junk.data());
        junk += "abc";
        proto::Reader reader;
        reader.append(junk + proto::encode({"quit", {}}));
        const std::optional<proto::Message> m = reader.next();
        QVERIFY(m);
        QCOMPARE(m->verb, QString("quit"));
        QVERIFY(reader.failed());

        // A length no page has: nothing more is read from that stream.
        proto::Reader huge;
        huge.append(QByteArray("\xff\xff\xff\xff", 4) + proto::encode({"quit", {}}));
        QVERIFY(!huge.next());
        QVERIFY(huge.failed());
    }

    void helperIsNotUsedWithoutWindowsToEmbed()
    {
        // Tests run offscreen: the preview stays in this process.
        QCOMPARE(QGuiApplication::platformName(), QString("offscreen"));
        QVERIFY(!RemotePreview::available());
    }
};

TAVREL_TEST_MAIN(TestPreviewProtocol)
#include "tst_previewprotocol.moc"
