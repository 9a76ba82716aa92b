// The explorer's folder tree without the panel: which folders it shows and in
// what order, how it follows changes on disk, how seldom a busy folder wakes
// it, and its icons looked up once per kind.

#include "testenv.h"

#include "explorer/foldertreemodel.h"
#include "explorer/folderwatcher.h"
#include "explorer/kindiconprovider.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStyle>

using namespace tavrel;
using namespace tavrel::explorer;

namespace {

QString freshFolder(const QString &name)
{
    const QString dir = QDir::cleanPath(test::sandboxRoot() + "/" + name);
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

// Entries to make: a name ending in "/" is a folder, anything else a file.
void make(const QString &dir, const QStringList &entries)
{
    for (const QString &entry : entries) {
        if (entry.endsWith('/'))
            QVERIFY(QDir().mkpath(dir + "/" + entry));
        else
            QVERIFY(test::writeFile(dir + "/" + entry, "x"));
    }
}

QStringList rows(FolderTreeModel &model, const QModelIndex &parent)
{
    QStringList names;
    for (int r = 0; r < model.rowCount(parent); ++r)
        names << model.index(r, 0, parent).data().toString();
    return names;
}

// The folder's rows once it has been opened, as the tree view opens it.
QStringList openedRows(FolderTreeModel &model, const QString &dir)
{
    const QModelIndex index = model.index(dir);
    if (!index.isValid())
        return {"<not shown>"};
    if (model.canFetchMore(index))
        model.fetchMore(index);
    return rows(model, index);
}

} // namespace

class TestFolderTree : public QObject
{
    Q_OBJECT

private slots:
    void listing_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("natural order, case ignored")
            << QStringList{"a10/", "a2/", "B1/", "b0/", "a1/"} << QStringList{"a1", "a2", "a10", "b0", "B1"};
        QTest::newRow("files and hidden folders left out")
            << QStringList{"site/", ".cache/", "page.htm", ".profile", "images/"} << QStringList{"images", "site"};
        QTest::newRow("only files") << QStringList{"a.htm", "b.php"} << QStringList{};
        QTest::newRow("empty") << QStringList{} << QStringList{};
    }
    void listing()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, expected);
        const QString dir = freshFolder("listing");
        make(dir, entries);
        FolderTreeModel model;
        QCOMPARE(openedRows(model, dir), expected);
        const QModelIndex index = model.index(dir);
        QCOMPARE(model.hasChildren(index), !expected.isEmpty());
        QVERIFY(!model.canFetchMore(index));
    }

    void pathsAndRows_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("shown");
        QTest::newRow("nested") << "un/deux/trois" << true;
        QTest::newRow("with a blank") << "un/mon site" << true;
        QTest::newRow("trailing separator") << "un/deux/" << true;
        QTest::newRow("inside a hidden folder") << "un/.cache/x" << false;
        QTest::newRow("missing") << "un/absent" << false;
    }
    void pathsAndRows()
    {
        QFETCH(QString, relative);
        QFETCH(bool, shown);
        const QString dir = freshFolder("paths");
        make(dir, {"un/deux/trois/", "un/mon site/", "un/.cache/x/"});
        FolderTreeModel model;
        const QModelIndex index = model.index(dir + "/" + relative);
        QCOMPARE(index.isValid(), shown);
        if (!shown)
            return;
        const QString expected = QDir::cleanPath(dir + "/" + relative);
        QCOMPARE(model.filePath(index), expected);
        // Up the parents, one name per folder, to "/" at the top.
        QStringList names;
        for (QModelIndex i = index; i.isValid(); i = i.parent())
            names.prepend(i.data().toString());
        QCOMPARE(names.first(), QString("/"));
        QCOMPARE("/" + names.mid(1).join('/'), expected);
        QCOMPARE(model.rowCount(), 1);
    }

    // Asked for by path, a folder made since its parent was listed is found.
    void folderMadeSinceListing()
    {
        const QString dir = freshFolder("since");
        make(dir, {"a/"});
        FolderTreeModel model;
        QCOMPARE(openedRows(model, dir), QStringList{"a"});
        make(dir, {"b/c/"});
        const QModelIndex c = model.index(dir + "/b/c");
        QVERIFY(c.isValid());
        QCOMPARE(model.filePath(c), dir + "/b/c");
        QCOMPARE(rows(model, model.index(dir)), QStringList({"a", "b"}));
        QVERIFY(!model.index(dir + "/absent").isValid());
    }

    // A listed folder listed again: the rows follow, and files never move them.
    void refresh_data()
    {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removedRows");
        QTest::newRow("new folders in their places")
            << QStringList{"a5/", "z/", "0/"} << QStringList{} << QStringList{"0", "a1", "a5", "a10", "m", "z"} << 3 << 0;
        QTest::newRow("gone folders") << QStringList{} << QStringList{"a1", "m"} << QStringList{"a10"} << 0 << 2;
        QTest::newRow("both") << QStringList{"b/"} << QStringList{"a10"} << QStringList{"a1", "b", "m"} << 1 << 1;
        QTest::newRow("files only") << QStringList{"x.htm", "y.css"} << QStringList{} << QStringList{"a1", "a10", "m"}
                                    << 0 << 0;
    }
    void refresh()
    {
        QFETCH(QStringList, added);
        QFETCH(QStringList, removed);
        QFETCH(QStringList, expected);
        QFETCH(int, inserted);
        QFETCH(int, removedRows);
        const QString dir = freshFolder("refresh");
        make(dir, {"a1/", "a10/", "m/", "m/sub/"});
        FolderTreeModel model;
        QCOMPARE(openedRows(model, dir), QStringList({"a1", "a10", "m"}));
        // A listed subfolder is watched; it stops being watched with its row.
        QCOMPARE(openedRows(model, dir + "/m"), QStringList{"sub"});
        QSignalSpy insertions(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        make(dir, added);
        for (const QString &name : removed)
            QVERIFY(QDir(dir + "/" + name).removeRecursively());
        model.refresh(dir);
        QCOMPARE(rows(model, model.index(dir)), expected);
        QCOMPARE(insertions.count(), inserted);
        QCOMPARE(removals.count(), removedRows);
        QCOMPARE(model.watcher()->folders().contains(dir + "/m"), !removed.contains("m"));
    }

    // Changes on disk reach the tree by themselves.
    void followsTheDisk()
    {
        const QString dir = freshFolder("follows");
        make(dir, {"a/"});
        FolderTreeModel model(20);
        QCOMPARE(openedRows(model, dir), QStringList{"a"});
        QSignalSpy refreshed(&model, &FolderTreeModel::refreshed);
        make(dir, {"b/"});
        QTRY_COMPARE(rows(model, model.index(dir)), QStringList({"a", "b"}));
        QVERIFY(QDir(dir + "/a").removeRecursively());
        QTRY_COMPARE(rows(model, model.index(dir)), QStringList{"b"});
        QVERIFY(refreshed.count() >= 2);
        // The folder's own change is in the first report (a change seen in its
        // parent by then may come with it).
        QVERIFY2(refreshed.constFirst().constFirst().toStringList().contains(dir),
                 qPrintable(refreshed.constFirst().constFirst().toStringList().join(' ')));
    }

    // The first change pauses the watching; a burst of changes is one report
    // at the end of the interval, and changes are noticed at once again then.
    void burstIsOneReport()
    {
        const QString dir = freshFolder("burst");
        const QString other = freshFolder("burst-other");
        FolderWatcher watcher(24 * 3600 * 1000); // the test ends the interval itself
        QSignalSpy changed(&watcher, &FolderWatcher::changed);
        watcher.watch(dir);
        watcher.watch(other);
        QVERIFY(watcher.isArmed(dir));
        make(dir, {"f0.htm"});
        QTRY_VERIFY(!watcher.isArmed(dir));
        // Inside the interval every folder's changes are gathered, not read.
        QVERIFY(!watcher.isArmed(other));
        for (int i = 1; i <= 100; ++i) {
            make(dir, {QString("f%1.htm").arg(i)});
            QVERIFY(QFile::remove(dir + QString("/f%1.htm").arg(i)));
        }
        make(other, {"g.htm"});
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
        watcher.flush();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.constFirst().constFirst().toStringList(), QStringList({dir, other}));
        QVERIFY(watcher.isArmed(dir));
        QVERIFY(watcher.isArmed(other));
        QVERIFY(!watcher.hasPending());
        // Armed again: the next change is seen.
        QVERIFY(QFile::remove(dir + "/f0.htm"));
        QTRY_VERIFY(!watcher.isArmed(dir));
        watcher.flush();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.last().constFirst().toStringList(), QStringList{dir});
    }

    // The folder tree shows subfolders only: files coming and going in a
    // folder are gathered and dropped, a new subfolder is reported.
    void filesAloneAreNotReported()
    {
        const QString dir = freshFolder("files-only");
        FolderWatcher watcher(24 * 3600 * 1000, nullptr, FolderWatcher::Entries::FoldersOnly);
        QSignalSpy changed(&watcher, &FolderWatcher::changed);
        watcher.watch(dir);
        make(dir, {"page.htm"});
        QTRY_VERIFY(!watcher.isArmed(dir));
        QVERIFY(QFile::remove(dir + "/page.htm"));
        watcher.flush();
        QCOMPARE(changed.count(), 0);
        QVERIFY(watcher.isArmed(dir));
        make(dir, {"images/"});
        QTRY_VERIFY(!watcher.isArmed(dir));
        watcher.flush();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.constFirst().constFirst().toStringList(), QStringList{dir});
    }

    // Without a test ending it, the interval ends by itself.
    void intervalEndsByItself()
    {
        const QString dir = freshFolder("interval");
        FolderWatcher watcher(20);
        QSignalSpy changed(&watcher, &FolderWatcher::changed);
        watcher.watch(dir);
        make(dir, {"a.htm", "b.htm"});
        QVERIFY(changed.wait());
        QCOMPARE(changed.constFirst().constFirst().toStringList(), QStringList{dir});
        QVERIFY(watcher.isArmed(dir));
        // A folder no longer watched is not reported.
        watcher.unwatch(dir);
        QVERIFY(!watcher.isArmed(dir));
        QCOMPARE(watcher.folders(), QStringList{});
    }

    void icons_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("standard");
        QTest::newRow("root") << "/" << "Lecteur" << int(QStyle::SP_DriveHDIcon);
        QTest::newRow("folder") << "dossier" << "Dossier" << int(QStyle::SP_DirIcon);
        QTest::newRow("page") << "page.htm" << "Fichier" << int(QStyle::SP_FileIcon);
        QTest::newRow("script") << "script.php" << "Fichier" << int(QStyle::SP_FileIcon);
        QTest::newRow("no extension") << "LISEZMOI" << "Fichier" << int(QStyle::SP_FileIcon);
    }
    void icons()
    {
        QFETCH(QString, relative);
        QFETCH(QString, type);
        QFETCH(int, standard);
        const QString dir = freshFolder("icons");
        make(dir, {"dossier/", "page.htm", "script.php", "LISEZMOI"});
        const QFileInfo info(relative == "/" ? relative : dir + "/" + relative);
        KindIconProvider provider;
        QCOMPARE(provider.type(info), type);
        const QIcon expected = QApplication::style()->standardIcon(QStyle::StandardPixmap(standard));
        QCOMPARE(provider.icon(info).pixmap(16).toImage(), expected.pixmap(16).toImage());
        QCOMPARE(provider.lookUps(), 1);
    }

    // A thousand entries of three kinds: three look-ups.
    void iconsOncePerKind()
    {
        const QString dir = freshFolder("many");
        QStringList entries;
        for (int i = 0; i < 500; ++i)
            entries << QString("f%1.htm").arg(i) << QString("d%1/").arg(i);
        make(dir, entries);
        KindIconProvider provider;
        for (const QFileInfo &info : QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            provider.icon(info);
        provider.icon(QFileInfo("/"));
        QCOMPARE(provider.lookUps(), 3);
    }
};

TAVREL_TEST_MAIN(TestFolderTree)
#include "tst_foldertree.moc"
