// Lines added, changed and deleted against an older version, as the margin
// marks them, and the blocks' old bytes.

#include "testenv.h"

#include "vcs/linechanges.h"

using namespace tavrel::vcs;

namespace {

// "A2+1" added, "C1+2" changed (first line, count), "D3" deleted before line 3.
QString describe(const QList<LineChange> &changes)
{
    QStringList parts;
    for (const LineChange &c : changes) {
        // A deleted block prints only its line number, since none of its lines are left in the new
        // text.
        if (c.kind == LineChange::Deleted)
            parts << QStringLiteral("D%1").arg(c.firstLine);
        else
            parts << QStringLiteral("%1%2+%3")
                         .arg(c.kind == LineChange::Added ? QLatin1Char('A') : QLatin1Char('C'))
                         .arg(c.firstLine)
                         .arg(c.lineCount);
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestLineChanges : public QObject
{
    Q_OBJECT

private slots:
    void markers_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("expected");
        QTest::newRow("same") << QByteArray("a\nb\n") << QByteArray("a\nb\n") << "";
        QTest::newRow("added at the end") << QByteArray("a\nb\n") << QByteArray("a\nb\nc\n") << "A2+1";
        QTest::newRow("added at the start") << QByteArray("a\nb\n") << QByteArray("x\ny\na\nb\n") << "A0+2";
        QTest::newRow("changed") << QByteArray("a\nb\nc\n") << QByteArray("a\nB\nc\n") << "C1+1";
        QTest::newRow("deleted inside") << QByteArray("a\nb\nc\n") << QByteArray("a\nc\n") << "D1";
        QTest::newRow("deleted first") << QByteArray("a\nb\n") << QByteArray("b\n") << "D0";
        QTest::newRow("deleted last") << QByteArray("a\nb\n") << QByteArray("a\n") << "D1";
        QTest::newRow("all deleted") << QByteArray("a\nb\n") << QByteArray("") << "D0";
        QTest::newRow("from nothing") << QByteArray("") << QByteArray("a\n") << "A0+1";
        QTest::newRow("two blocks") << QByteArray("a\nb\nc\nd\n") << QByteArray("a\nB\nc\nd\ne\n") << "C1+1 A4+1";
        QTest::newRow("CR LF changed") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nB\r\n") << "C1+1";
        QTest::newRow("CR LF became LF") << QByteArray("a\r\nb\r\n") << QByteArray("a\nb\r\n") << "C0+1";
        QTest::newRow("final line end added") << QByteArray("a\nb") << QByteArray("a\nb\n") << "C1+1";
        QTest::newRow("final line end removed") << QByteArray("a\nb\n") << QByteArray("a\nb") << "C1+1";
        QTest::newRow("lone CR lines before") << QByteArray("a\rb\rc\n") << QByteArray("a\rb\rc\nd\n") << "A3+1";
        // One changed byte in "a\rb" marks both lines it spans, 1 and 2, as one block: "C1+2"
        // rather than "C2+1".
        QTest::newRow("lone CR inside a change") << QByteArray("x\na\rb\n") << QByteArray("x\na\rB\n") << "C1+2";
        QTest::newRow("Windows-1252 bytes") << QByteArray("caf\xE9\r\nb\r\n") << QByteArray("caf\xE8\r\nb\r\n")
                                            << "C0+1";
        QTest::newRow("same line repeated") << QByteArray("a\na\n") << QByteArray("a\na\na\n") << "A2+1";
        QTest::newRow("line added before its twin") << QByteArray("x\n") << QByteArray("y\nx\n") << "A0+1";
        QTest::newRow("changes far apart")
            << QByteArray("1\n2\n3\n4\n5\n6\n7\n8\n") << QByteArray("1\nB\n3\n4\n5\n6\nG\n8\n") << "C1+1 C6+1";
        // The explicit length keeps the embedded NUL; the char* constructor alone would stop at
        // it.
        QTest::newRow("NUL byte") << QByteArray("a\0b\nc\n", 6) << QByteArray("a\0B\nc\n", 6) << "C0+1";
    }
    void markers()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QString, expected);
        const QList<LineChange> changes = lineChanges(before, after);
        QCOMPARE(describe(changes), expected);
        // Putting every block's old bytes back gives the old version, byte for byte.
        QByteArray rebuilt = after;
        // Blocks are put back from the last to the first, so each replacement only moves bytes
        // after it and the newBegin and newEnd offsets of the blocks still to do, which lie
        // earlier, stay valid.
        for (auto it = changes.crbegin(); it != changes.crend(); ++it)
            rebuilt.replace(it->newBegin, it->newEnd - it->newBegin, it->oldBytes);
        QCOMPARE(rebuilt, before);
    }

    void blockOnALine_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("block");
        // "a\nB\nc\nd\n" → "a\nb2\nc\n": C1+1, then D3 (marked on line 2).
        QTest::newRow("unchanged line") << 0 << -1;
        QTest::newRow("changed line") << 1 << 0;
        QTest::newRow("line before the deleted ones") << 2 << 1;
        QTest::newRow("after everything") << 3 << -1;
    }
    void blockOnALine()
    {
        QFETCH(int, line);
        QFETCH(int, block);
        const QList<LineChange> changes = lineChanges("a\nb\nc\nd\n", "a\nb2\nc\n");
        QCOMPARE(describe(changes), QStringLiteral("C1+1 D3"));
        QCOMPARE(changeAtLine(changes, line), block);
    }

    void nextAndPrevious_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("previous");
        // Blocks marked on lines 1 (two lines long) and 5.
        QTest::newRow("before both") << 0 << 1 << 5;
        QTest::newRow("on the first") << 1 << 5 << 5;
        QTest::newRow("inside the first") << 2 << 5 << 5;
        QTest::newRow("between") << 3 << 5 << 1;
        QTest::newRow("on the last") << 5 << 1 << 1;
        QTest::newRow("after both") << 7 << 1 << 5;
    }
    void nextAndPrevious()
    {
        QFETCH(int, from);
        QFETCH(int, next);
        QFETCH(int, previous);
        const QList<LineChange> changes = lineChanges("a\nb\nc\nd\ne\nf\ng\nh\n", "a\nB\nC\nd\ne\nF\ng\nh\n");
        QCOMPARE(describe(changes), QStringLiteral("C1+2 C5+1"));
        QCOMPARE(nextChangeLine(changes, from), next);
        QCOMPARE(previousChangeLine(changes, from), previous);
    }

    void noBlocksNoTarget()
    {
        // With no blocks both searches return -1.
        QCOMPARE(nextChangeLine({}, 3), -1);
        QCOMPARE(previousChangeLine({}, 3), -1);
    }
};

TAVREL_TEST_MAIN(TestLineChanges)
#include "tst_linechanges.moc"
