// The explorer panel: folder and filter restored and written, the paired
// lists, the pop-up's enabling and its file commands.

#include "testenv.h"
#include "explorerfixture.h"

#include "core/settings.h"
#include "core/settingsstore.h"
#include "documents/editor.h"
#include "explorer/explorerrules.h"
#include "explorer/foldertreemodel.h"
#include "explorer/pairedlistdelegate.h"
#include "recovery/changewatcher.h"

#include <QFileIconProvider>

#include <QComboBox>
#include <QDir>
#include <QTreeView>
#include <QFile>
#include <QLabel>
#include <QListWidget>

#include <cstdio>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace tavrel;
using namespace tavrel::explorer;

namespace {

QString freshFolder(const QString &name)
{
    const QString dir = test::sandboxRoot() + "/" + name;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

QListWidget *fileList(test::ExplorerFixture &fx) { return fx.explorer()->findChild<QListWidget *>("fichier"); }
QListWidget *fullList(test::ExplorerFixture &fx) { return fx.explorer()->findChild<QListWidget *>("complet"); }

QStringList rows(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void select(test::ExplorerFixture &fx, const QString &name)
{
    const QList<QListWidgetItem *> found = fileList(fx)->findItems(name, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    fileList(fx)->setCurrentItem(found.first());
}

// Lowers, for this thread and this scope, the capabilities that let root
// read any folder, so that a folder without permissions is unreadable here
// as it is for a user.
class WithoutReadAnything
{
public:
    WithoutReadAnything()
    {
        if (::geteuid() != 0)
            return;
        ::syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutReadAnything()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    bool effective() const { return ::geteuid() != 0 || m_lowered; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

} // namespace

class TestExplorerPanel : public QObject
{
    Q_OBJECT

private slots:
    void init() { QFile::remove(SettingsStore::path()); }

    void savedFilterIsApplied_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("extension");
        QTest::newRow("missing") << QString() << "fi19" << "support";
        QTest::newRow("0") << "0" << "fi19" << "support";
        QTest::newRow("21") << "21" << "fi19" << "support";
        QTest::newRow("1") << "1" << "fi1" << "html";
        QTest::newRow("20") << "20" << "fi20" << "tous";
    }

    void savedFilterIsApplied()
    {
        QFETCH(QString, saved);
        QFETCH(QString, item);
        QFETCH(QString, extension);
        const QString dir = freshFolder("restore");
        QVERIFY(SettingsStore::set("repertoire", dir));
        if (!saved.isNull())
            QVERIFY(SettingsStore::set("filtre", saved));
        test::ExplorerFixture fx;
        QCOMPARE(fx.explorer()->folder(), dir);
        QCOMPARE(fx.explorer()->findChild<QLabel *>("extension")->text(), extension);
        for (int i = 1; i <= 20; ++i)
            QCOMPARE(fx.action(qPrintable(QString("fi%1").arg(i)))->isChecked(), QString("fi%1").arg(i) == item);
    }

    void missingFolderGivesHome()
    {
        QVERIFY(SettingsStore::set("repertoire", test::sandboxRoot() + "/nulle/part"));
        test::ExplorerFixture fx;
        QCOMPARE(fx.explorer()->folder(), QDir::cleanPath(QDir::homePath()));
    }

    void folderAndFilterAreWritten()
    {
        const QString dir = freshFolder("written");
        test::ExplorerFixture fx;
        fx.explorer()->setFolder(dir);
        fx.action("fi12")->trigger();
        QCOMPARE(SettingsStore::get("repertoire"), dir);
        QCOMPARE(SettingsStore::get("filtre"), QString("12"));
        QVERIFY(fx.action("fi12")->isChecked());
        QVERIFY(!fx.action("fi19")->isChecked());
        QCOMPARE(fx.explorer()->findChild<QLabel *>("extension")->text(), QString("xml"));
    }

    void pairedListsFollowTheFilter()
    {
        const QString dir = freshFolder("mixed");
        for (const char *f : {"INDEX.HTM", "README", "page.jhtml", "style.css", "a.php"})
            QVERIFY(test::writeFile(dir + "/" + f, "x"));
        QVERIFY(QDir().mkpath(dir + "/site.htm"));
        test::ExplorerFixture fx;
        fx.explorer()->setFolder(dir);
        fx.action("fi1")->trigger();
        QStringList shown = rows(fileList(fx));
        shown.sort();
        QCOMPARE(shown, (QStringList{"index.htm", "site.htm"}));
        for (int i = 0; i < fileList(fx)->count(); ++i) {
            const QString path = fullList(fx)->item(i)->text();
            QCOMPARE(lowerAscii(QFileInfo(path).fileName()), fileList(fx)->item(i)->text());
            QCOMPARE(QFileInfo(path).absolutePath(), dir);
        }
        QVERIFY(fullList(fx)->isHidden());

        fx.action("fi20")->trigger();
        QCOMPARE(fileList(fx)->count(), 5);
        QVERIFY(fileList(fx)->findItems(".", Qt::MatchExactly).isEmpty());
        QVERIFY(fileList(fx)->findItems("..", Qt::MatchExactly).isEmpty());
        QVERIFY(fileList(fx)->findItems("readme", Qt::MatchExactly).isEmpty());

        // A file added behind the panel's back shows after "Actualiser".
        QVERIFY(test::writeFile(dir + "/new.js", "x"));
        QCOMPARE(fileList(fx)->count(), 5);
        fx.action("Rafraichir1")->trigger();
        QCOMPARE(fileList(fx)->count(), 6);
    }

    void popupEnabling()
    {
        const QString dir = freshFolder("popup");
        QVERIFY(test::writeFile(dir + "/a.htm", "x"));
        test::ExplorerFixture fx;
        fx.explorer()->setFolder(dir);
        fileList(fx)->clearSelection();
        fx.explorer()->preparePopup();
        for (const char *name : {"Editer1", "Faireunlien1", "Ouvrir2"})
            QVERIFY2(!fx.action(name)->isEnabled(), name);
        QVERIFY(!fx.commands.menu("Fichier2")->menuAction()->isEnabled());
        QVERIFY(!fx.action("Ajouterauprojet1")->isVisible());

        select(fx, "a.htm");
        fx.explorer()->preparePopup();
        for (const char *name : {"Editer1", "Faireunlien1", "Ouvrir2"})
            QVERIFY2(fx.action(name)->isEnabled(), name);
        QVERIFY(fx.commands.menu("Fichier2")->menuAction()->isEnabled());
        QVERIFY(!fx.action("Ajouterauprojet1")->isVisible());

        fx.projects()->loadProject(dir + "/site.ptv");
        fx.explorer()->preparePopup();
        QVERIFY(fx.action("Ajouterauprojet1")->isVisible());
        fx.action("Ajouterauprojet1")->trigger();
        QCOMPARE(fx.projects()->paths(), QStringList{dir + "/a.htm"});

        QStringList captions;
        for (QAction *a : fx.explorer()->popup()->actions())
            captions << a->text();
        QCOMPARE(captions, (QStringList{"Editer", "Faire un lien", "Ouvrir", "Ajouter au projet", "Fichier",
                                        "Actualiser", "Filtre", "Dossiers favoris", "Envoyer le fichier via FTP..."}));
        // Until an FTP client shows it.
        QVERIFY(!fx.action("EnvoyerlefichierviaFTP2")->isVisible());
        QCOMPARE(fx.services.get<ExplorerPanel>(), fx.explorer());
        QStringList fileItems;
        for (QAction *a : fx.commands.menu("Fichier2")->actions())
            fileItems << a->text();
        QCOMPARE(fileItems, (QStringList{"Supprimer", "Renommer", "Copier vers...", "Deplacer vers..."}));
    }

    void linkToTheSelectedFile()
    {
        const QString dir = freshFolder("link");
        QVERIFY(test::writeFile(dir + "/a.htm", "x"));
        test::ExplorerFixture fx;
        fx.explorer()->setFolder(dir);
        QVERIFY(fx.documents.create("Sans Titre.htm", "voir"));
        Editor *e = fx.documents.currentEditor();
        e->selectAll();
        select(fx, "a.htm");
        fx.action("Faireunlien1")->trigger();
        const QString p = dir + "/a.htm";
        QCOMPARE(e->text(), "voir<a href=\"" + p + "\">" + p + "</a>");
    }

    void editOpensOnce()
    {
        const QString dir = freshFolder("edit");
        QVERIFY(test::writeFile(dir + "/A.HTM", "<p>a</p>"));
        test::ExplorerFixture fx;
        fx.explorer()->setFolder(dir);
        select(fx, "a.htm");
        emit fileList(fx)->itemDoubleClicked(fileList(fx)->currentItem());
        QCOMPARE(fx.documents.numbers().size(), 1);
        QCOMPARE(fx.documents.currentPath(), dir + "/A.HTM");
        QCOMPARE(fx.documents.currentEditor()->text(), QString("<p>a</p>"));
        fx.action("Editer1")->trigger();
        QCOMPARE(fx.documents.numbers().size(), 1);

        fx.action("Ouvrir2")->trigger();
        QCOMPARE(fx.openedUrls, QList<QUrl>{QUrl::fromLocalFile(dir + "/A.HTM")});
    }

    void folderEntryIsEntered()
    {
        const QString dir = freshFolder("enter");
        QVERIFY(test::writeFile(dir + "/site.htm/in.htm", "x"));
        test::ExplorerFixture fx;
        fx.explorer()->setFolder(dir);
        fx.action("fi1")->trigger();
        select(fx, "site.htm");
        fx.action("Editer1")->trigger();
        QCOMPARE(fx.explorer()->folder(), dir + "/site.htm");
        QCOMPARE(rows(fileList(fx)), QStringList{"in.htm"});
        QVERIFY(fx.documents.numbers().isEmpty());
    }

    void deleteAsksFirst()
    {
        const QString dir = freshFolder("del");
        QVERIFY(test::writeFile(dir + "/a.htm", "x"));
        test::ExplorerFixture fx;
        fx.explorer()->setFolder(dir);
        select(fx, "a.htm");
        fx.prompter.answers.enqueue(Prompter::No);
        fx.action("Supprimer3")->trigger();
        QCOMPARE(fx.prompter.messages, QStringList{QString::fromUtf8("Etes-vous sûr de vouloir supprimer ce fichier ?")});
        QVERIFY(QFile::exists(dir + "/a.htm"));
        select(fx, "a.htm");
        fx.prompter.answers.enqueue(Prompter::Yes);
        QTest::keyClick(fileList(fx), Qt::Key_Delete);
        QVERIFY(!QFile::exists(dir + "/a.htm"));
        QCOMPARE(fileList(fx)->count(), 0);
        QCOMPARE(fullList(fx)->count(), 0);
    }

    void renameChecksTheAnswer_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("after");     // the file's name afterwards
        QTest::addColumn<bool>("refused");      // a message explains the refusal
        QTest::newRow("cancel") << QVariant() << "a.htm" << false;
        QTest::newRow("empty") << QVariant(QString("")) << "a.htm" << false;
        QTest::newRow("new name") << QVariant(QString("B.htm")) << "B.htm" << false;
        QTest::newRow("parent") << QVariant(QString("../b.htm")) << "a.htm" << true;
        QTest::newRow("sub") << QVariant(QString("sub/b.htm")) << "a.htm" << true;
        QTest::newRow("dot dot") << QVariant(QString("..")) << "a.htm" << true;
        QTest::newRow("existing") << QVariant(QString("other.htm")) << "a.htm" << true;
    }

    void renameChecksTheAnswer()
    {
        QFETCH(QVariant, answer);
        QFETCH(QString, after);
        QFETCH(bool, refused);
        const QString dir = freshFolder("ren");
        QVERIFY(test::writeFile(dir + "/a.htm", "a"));
        QVERIFY(test::writeFile(dir + "/other.htm", "o"));
        QVERIFY(QDir().mkpath(dir + "/sub"));
        test::ExplorerFixture fx;
        fx.explorer()->setFolder(dir);
        select(fx, "a.htm");
        fx.prompter.texts.enqueue(answer.isValid() ? std::optional<QString>(answer.toString()) : std::nullopt);
        fx.action("Renommer1")->trigger();
        QCOMPARE(fx.prompter.messages.first(), QString("Entrer le nouveau nom du fichier"));
        QCOMPARE(fx.prompter.messages.size(), refused ? 2 : 1);
        QCOMPARE(test::readFile(dir + "/" + after), QByteArray("a"));
        QCOMPARE(test::readFile(dir + "/other.htm"), QByteArray("o"));
        QVERIFY(!QFile::exists(test::sandboxRoot() + "/b.htm"));
        QVERIFY(!QFile::exists(dir + "/sub/b.htm"));
        QVERIFY(!fileList(fx)->findItems(lowerAscii(after), Qt::MatchExactly).isEmpty());
    }

    void copyAndMoveKeepTheShownName()
    {
        const QString dir = freshFolder("cm");
        const QString dest = freshFolder("cm-dest");
        QVERIFY(test::writeFile(dir + "/INDEX.HTM", "index"));
        QVERIFY(test::writeFile(dir + "/b.htm", "mine"));
        QVERIFY(test::writeFile(dest + "/b.htm", "theirs"));
        test::ExplorerFixture fx;
        fx.explorer()->setFolder(dir);

        select(fx, "index.htm");
        fx.folders.enqueue(dest);
        fx.action("Copiervers1")->trigger();
        QCOMPARE(fx.folderTitles, QStringList{"Repertoire de destination"});
        QCOMPARE(test::readFile(dest + "/index.htm"), QByteArray("index"));
        QVERIFY(QFile::exists(dir + "/INDEX.HTM"));

        // Onto an existing file: both stay as they were, and the user is told.
        select(fx, "b.htm");
        fx.folders.enqueue(dest);
        fx.action("Copiervers1")->trigger();
        QCOMPARE(test::readFile(dest + "/b.htm"), QByteArray("theirs"));
        QCOMPARE(fx.prompter.messages.size(), 1);
        select(fx, "b.htm");
        fx.folders.enqueue(dest);
        fx.action("Deplacervers1")->trigger();
        QCOMPARE(test::readFile(dest + "/b.htm"), QByteArray("theirs"));
        QCOMPARE(test::readFile(dir + "/b.htm"), QByteArray("mine"));
        QCOMPARE(fx.prompter.messages.size(), 2);

        QFile::remove(dest + "/index.htm");
        select(fx, "index.htm");
        fx.folders.enqueue(dest);
        fx.action("Deplacervers1")->trigger();
        QCOMPARE(test::readFile(dest + "/index.htm"), QByteArray("index"));
        QVERIFY(!QFile::exists(dir + "/INDEX.HTM"));
        QVERIFY(fileList(fx)->findItems("index.htm", Qt::MatchExactly).isEmpty());

        // A cancelled picker does nothing.
        select(fx, "b.htm");
        fx.action("Deplacervers1")->trigger();
        QVERIFY(QFile::exists(dir + "/b.htm"));
    }

    // Renamed or moved through the explorer, an open file takes its document
    // along (still modified, its kind from the new name), and the file
    // watch follows it: nothing is reported as gone.
    void openDocumentsFollowTheirFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("answer"); // new name, or destination folder
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("kind");
        QTest::newRow("renamed") << "Renommer1" << "a.htm" << "b.php" << "a.htm" << "b.php" << "Php";
        QTest::newRow("moved") << "Deplacervers1" << "a.htm" << "dest" << "a.htm" << "dest/a.htm" << "Html";
        QTest::newRow("folder renamed") << "Renommer1" << "pages.htm" << "site.htm" << "pages.htm/c.htm"
                                        << "site.htm/c.htm" << "Html";
    }

    void openDocumentsFollowTheirFile()
    {
        QFETCH(QString, command);
        QFETCH(QString, selected);
        QFETCH(QString, answer);
        QFETCH(QString, opened);
        QFETCH(QString, expected);
        QFETCH(QString, kind);
        const QString dir = freshFolder("follow");
        QVERIFY(test::writeFile(dir + "/a.htm", "<p>a</p>\n"));
        QVERIFY(test::writeFile(dir + "/pages.htm/c.htm", "<p>c</p>\n"));
        QVERIFY(QDir().mkpath(dir + "/dest"));
        test::ExplorerFixture fx;
        recovery::ChangeWatcher watcher(&fx.documents, &fx.prompter);
        fx.explorer()->setFolder(dir);
        QVERIFY(fx.documents.open(dir + "/" + opened));
        const int n = fx.documents.current();
        fx.documents.editor(n)->insertAt("mien ", 0, 0);
        select(fx, selected);
        if (command == "Renommer1")
            fx.prompter.texts.enqueue(answer);
        else
            fx.folders.enqueue(dir + "/" + answer);
        fx.action(command.toLatin1().constData())->trigger();
        QVERIFY(QFile::exists(dir + "/" + expected));
        QCOMPARE(fx.documents.path(n), dir + "/" + expected);
        QCOMPARE(fx.documents.kind(n), kind);
        QVERIFY(fx.documents.isModified(n));
        QVERIFY(fx.documents.editor(n)->text().startsWith("mien <p>"));
        const QStringList asked = command == "Renommer1" ? QStringList{"Entrer le nouveau nom du fichier"} : QStringList{};
        watcher.checkAll();
        QCoreApplication::processEvents();
        QCOMPARE(fx.prompter.messages, asked);

        // Another program changes the file under its new name: noticed.
        fx.prompter.answers.enqueue(Prompter::No);
        QVERIFY(test::writeFile(dir + "/" + expected, "<p>changé ailleurs</p>\n"));
        QTRY_COMPARE_WITH_TIMEOUT(fx.prompter.messages,
                                  asked + QStringList{recovery::changedQuestion(dir + "/" + expected, true)}, 10000);
    }

    // A name that is not valid UTF-8 is listed (U+FFFD for the bad byte)
    // and can be renamed; opening it says why it cannot be.
    void namesOutsideTheEncodingAreListed()
    {
        const QString dir = freshFolder("bytes");
        const QByteArray native = QFile::encodeName(dir) + "/caf\xe9.htm";
        FILE *f = std::fopen(native.constData(), "w");
        QVERIFY(f);
        std::fputs("<p>caf</p>", f);
        std::fclose(f);
        test::ExplorerFixture fx;
        fx.explorer()->setFolder(dir);
        const QString shown = QString::fromUtf8("caf\uFFFD.htm");
        for (const char *filter : {"fi1", "fi19", "fi20"}) {
            fx.action(filter)->trigger();
            QCOMPARE(rows(fileList(fx)), QStringList{shown});
        }
        select(fx, shown);
        fx.action("Editer1")->trigger();
        QCOMPARE(fx.prompter.messages,
                 QStringList{QString::fromUtf8("Le nom du fichier « caf\uFFFD.htm » n'est pas un texte UTF-8 valable : "
                                               "Tavrel ne peut ni l'ouvrir, ni le copier, ni le déplacer sous ce nom. "
                                               "Renommez-le d'abord (Fichier, Renommer).")});
        QVERIFY(fx.documents.numbers().isEmpty());
        fx.prompter.texts.enqueue(QString("cafe.htm"));
        fx.action("Renommer1")->trigger();
        QCOMPARE(test::readFile(dir + "/cafe.htm"), QByteArray("<p>caf</p>"));
        QCOMPARE(rows(fileList(fx)), QStringList{"cafe.htm"});
    }

    // A folder that cannot be read says why under the list.
    void unreadableFolderSaysWhy_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("removed") << true << "Aucun fichier ou dossier de ce nom";
        QTest::newRow("no permission") << false << QString::fromUtf8("Permission non accordée");
    }

    void unreadableFolderSaysWhy()
    {
        QFETCH(bool, removed);
        QFETCH(QString, reason);
        const QString dir = freshFolder("unreadable");
        QVERIFY(test::writeFile(dir + "/a.htm", "a"));
        QVERIFY(test::writeFile(dir + "/closed/b.htm", "b"));
        test::ExplorerFixture fx;
        auto *problem = fx.explorer()->findChild<QLabel *>("etatExplorateur");
        QVERIFY(problem);
        fx.explorer()->setFolder(dir);
        QVERIFY(problem->isHidden());
        QString folder = dir + "/closed";
        {
            WithoutReadAnything lowered;
            QVERIFY(lowered.effective());
            if (removed) {
                QVERIFY(QDir(folder).removeRecursively());
            } else {
                QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0) == 0);
            }
            fx.explorer()->setFolder(folder);
            ::chmod(QFile::encodeName(folder).constData(), 0755);
        }
        QVERIFY(rows(fileList(fx)).isEmpty());
        const QString message = "Le dossier " + folder + " ne peut pas être lu : " + reason + ".";
        QCOMPARE(fx.explorer()->folderProblem(), message);
        QVERIFY(!problem->isHidden());
        QCOMPARE(problem->accessibleName(), message);
        fx.explorer()->setFolder(dir);
        QVERIFY(problem->isHidden());
        QCOMPARE(rows(fileList(fx)), QStringList{"a.htm"});
    }

    // A link to nothing: opening it says so, and its icon does not stand
    // for every file of its extension afterwards.
    void danglingLinkSaysWhy()
    {
        const QString dir = freshFolder("dangling");
        QVERIFY(test::writeFile(dir + "/a.htm", "a"));
        QVERIFY(QFile::link("nulle.htm", dir + "/lien.htm"));
        test::ExplorerFixture fx;
        fx.explorer()->setFolder(dir);
        select(fx, "lien.htm");
        const QString message = QString::fromUtf8("Le lien %1/lien.htm mène à %1/nulle.htm, qui n'existe pas : il n'y a "
                                                  "rien à ouvrir.")
                                    .arg(dir);
        fx.action("Editer1")->trigger();
        QCOMPARE(fx.prompter.messages, QStringList{message});
        QVERIFY(fx.documents.numbers().isEmpty());
        fx.action("Ouvrir2")->trigger();
        QCOMPARE(fx.prompter.messages, (QStringList{message, message}));
        QVERIFY(fx.openedUrls.isEmpty());

        auto *delegate = qobject_cast<PairedListDelegate *>(fileList(fx)->itemDelegate());
        QVERIFY(delegate);
        const QFileIconProvider provider;
        const QImage fileIcon = provider.icon(QFileIconProvider::File).pixmap(16).toImage();
        QCOMPARE(delegate->iconFor(dir + "/lien.htm").pixmap(16).toImage(), fileIcon);
        QVERIFY(!delegate->iconFor(dir + "/a.htm").isNull());
        QCOMPARE(delegate->iconFor(dir + "/a.htm").pixmap(16).toImage(),
                 provider.icon(QFileInfo(dir + "/a.htm")).pixmap(16).toImage());
    }

    void hintDescribesTheSelectedRow()
    {
        const QString dir = freshFolder("hint");
        QVERIFY(test::writeFile(dir + "/a.htm", QByteArray(1023, 'a')));
        QVERIFY(test::writeFile(dir + "/b.htm", QByteArray(4096, 'b')));
        test::ExplorerFixture fx;
        fx.explorer()->setFolder(dir);
        QVERIFY(fx.explorer()->selectedHint().isEmpty());
        select(fx, "a.htm");
        QVERIFY(fileList(fx)->toolTip().startsWith("Fichier : a.htm\nTaille : 1 023 Octets\n"));
        select(fx, "b.htm");
        QVERIFY(fileList(fx)->toolTip().startsWith("Fichier : b.htm\nTaille : 4 Ko\n"));
    }

    void drivesMoveTheFolder()
    {
        test::ExplorerFixture fx;
        auto *volumeBox = fx.explorer()->findChild<QComboBox *>("lecteur");
        QVERIFY(volumeBox->count() >= 1);
        const int home = volumeBox->findData(QDir::homePath());
        QVERIFY(home >= 0);
        fx.explorer()->setFolder("/");
        volumeBox->setCurrentIndex(home);
        emit volumeBox->activated(home);
        QCOMPARE(fx.explorer()->folder(), QDir::cleanPath(QDir::homePath()));

        // A folder chosen in the tree becomes the explorer folder.
        const QString dir = freshFolder("tree");
        QVERIFY(test::writeFile(dir + "/t.htm", "x"));
        auto *rep = fx.explorer()->findChild<QTreeView *>("rep");
        auto *model = qobject_cast<explorer::FolderTreeModel *>(rep->model());
        QVERIFY(model);
        rep->setCurrentIndex(model->index(dir));
        QCOMPARE(fx.explorer()->folder(), dir);
        QCOMPARE(rows(fileList(fx)), QStringList{"t.htm"});
    }
};

TAVREL_TEST_MAIN(TestExplorerPanel)
#include "tst_explorerpanel.moc"
