// The list of matches as a model: files at the top, their matches under
// them, a limit on match rows that leaves the rest out, and a view that
// holds a million rows.

#include "testenv.h"

#include "findinfiles/resultsmodel.h"

#include <QDir>
#include <QSignalSpy>
#include <QTreeView>

using namespace tavrel;
using namespace tavrel::findinfiles;

namespace {

FileHits file(const QString &path, int matches, int total = -1)
{
    FileHits f;
    f.path = path;
    f.total = total < 0 ? matches : total;
    for (int i = 0; i < matches; ++i) {
        Hit h;
        h.line = i * 2;
        h.column = 4;
        h.length = 3;
        // Each excerpt holds a tab, which the Text column shows as a space ("le mot 1").
        const QByteArray excerpt = QByteArrayLiteral("le\tmot ") + QByteArray::number(i);
        // The offset into the file's joined excerpts is taken before this excerpt is appended: 0
        // for hit 0, then 8 for hit 1, since "le\tmot 0" is 8 bytes.
        h.excerptAt = quint32(f.excerpts.size());
        h.excerptBytes = quint32(excerpt.size());
        // Only hit 1 is marked as cut, and that alone gives the trailing "…" checked in
        // rowsAndTexts.
        h.cutAfter = i == 1;
        f.excerpts += excerpt;
        // Bytes 3 to 5 of every excerpt are "mot" (l=0, e=1, tab=2, m=3), which is what
        // MarkStartRole returns.
        h.excerptStart = 3;
        h.excerptLength = 3;
        f.hits << h;
    }
    return f;
}

} // namespace

class TestResultsModel : public QObject
{
    Q_OBJECT

private slots:
    void rowsAndTexts()
    {
        // The argument is the limit on match rows; 3 matches stay far below 100 here.
        ResultsModel model(100);
        // A file under the base is shown relative to it ("a.html"), and any other file is shown
        // with its full path in native separators.
        model.setBase(QStringLiteral("/site"));
        model.append({file(QStringLiteral("/site/a.html"), 2), file(QStringLiteral("/ailleurs/b.php"), 1)});
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Fichier"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Ligne"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Texte"));
        const QModelIndex a = model.index(0, 0);
        QCOMPARE(a.data().toString(), QStringLiteral("a.html"));
        QCOMPARE(model.index(1, 0).data().toString(), QDir::toNativeSeparators(QStringLiteral("/ailleurs/b.php")));
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("2 occurrences"));
        QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("1 occurrence"));
        // Only column 0 of a file row has children: the same row read through column 1 reports
        // none.
        QCOMPARE(model.rowCount(a), 2);
        QCOMPARE(model.rowCount(model.index(0, 1)), 0);
        const QModelIndex second = model.index(1, 2, a);
        QCOMPARE(second.parent(), a);
        QCOMPARE(model.index(1, 1, a).data().toString(), QStringLiteral("3"));
        QCOMPARE(second.data().toString(), QStringLiteral("le mot 1…"));
        QCOMPARE(model.index(0, 2, a).data().toString(), QStringLiteral("le mot 0"));
        QCOMPARE(second.data(ResultsModel::PathRole).toString(), QStringLiteral("/site/a.html"));
        QCOMPARE(second.data(ResultsModel::LineRole).toInt(), 2);
        QCOMPARE(second.data(ResultsModel::ColumnRole).toLongLong(), 4);
        QCOMPARE(second.data(ResultsModel::LengthRole).toLongLong(), 3);
        QCOMPARE(second.data(ResultsModel::MarkStartRole).toLongLong(), 3);
        QCOMPARE(model.rowCount(model.index(0, 0, a)), 0);
        // Asking past the last match or the last file gives an invalid index instead of a wrapped
        // or clamped one.
        QVERIFY(!model.index(2, 0, a).isValid());
        QVERIFY(!model.index(2, 0).isValid());
        // A file row opens nothing.
        QVERIFY(!a.data(ResultsModel::LineRole).isValid());

        model.clear();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.matchRows(), 0);
    }

    // Files past the limit are left out; a file across it keeps its first rows and its count.
    void limitOfRows()
    {
        // With a limit of 5, /a takes 3 match rows and /b has room for 2 of its 4, so /b keeps 2
        // children yet still shows its total of 9.
        ResultsModel model(5);
        // The spy expects exactly one rowsInserted: one for the first batch as a whole, and none
        // for the append made once the model is full.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.append({file(QStringLiteral("/a"), 3), file(QStringLiteral("/b"), 4, 9)});
        QVERIFY(model.isFull());
        QCOMPARE(model.matchRows(), 5);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.rowCount(model.index(1, 0)), 2);
        QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("9 occurrences"));
        model.append({file(QStringLiteral("/c"), 1)});
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(inserted.size(), 1);
    }

    // A million match rows in a shown, expanded view.
    void millionRows()
    {
        // 200 files of 5000 matches each make exactly 1,000,000 match rows, which is the limit
        // given here.
        ResultsModel model(1000000);
        QList<FileHits> batch;
        for (int i = 0; i < 200; ++i)
            batch << file(QStringLiteral("/site/f%1.js").arg(i), 5000);
        QTreeView view;
        // Uniform row heights let the view skip measuring each row, which a million rows would
        // otherwise require.
        view.setUniformRowHeights(true);
        view.setModel(&model);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The batch is appended after the view is shown, so the visible view has to take in the
        // insertion.
        model.append(batch);
        view.expandAll();
        QCOMPARE(model.matchRows(), 1000000);
        view.scrollToBottom();
        QCoreApplication::processEvents();
        // The last match row: child 4999 of file row 199.
        const QModelIndex last = model.index(4999, 2, model.index(199, 0));
        QCOMPARE(last.data().toString(), QStringLiteral("le mot 4999"));
        // After scrolling to the bottom and handling the pending events, the last match must lie
        // inside the viewport.
        QVERIFY(view.viewport()->rect().intersects(view.visualRect(last)));
    }
};

TAVREL_TEST_MAIN(TestResultsModel)
#include "tst_resultsmodel.moc"
