// The explorer panel: folder and filter restored and written, the paired
// lists, the pop-up's enabling and its file commands.

#include "testenv.h"
#include "explorerfixture.h"

#include "core/settings.h"
#include "core/settingsstore.h"
#include "documents/editor.h"
#include "explorer/explorerrules.h"
#include "explorer/foldertreemodel.h"

#include <QComboBox>
#include <QDir>
#include <QTreeView>
#include <QFile>
#include <QLabel>
#include <QListWidget>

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

QListWidget *fichier(test::ExplorerFixture &fx) { return fx.explorer()->findChild<QListWidget *>("fichier"); }
QListWidget *complet(test::ExplorerFixture &fx) { return fx.explorer()->findChild<QListWidget *>("complet"); }

QStringList rows(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void select(test::ExplorerFixture &fx, const QString &name)
{
    const QList<QListWidgetItem *> found = fichier(fx)->findItems(name, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    fichier(fx)->setCurrentItem(found.first());
}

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
        QStringList shown = rows(fichier(fx));
        shown.sort();
        QCOMPARE(shown, (QStringList{"index.htm", "site.htm"}));
        for (int i = 0; i < fichier(fx)->count(); ++i) {
            const QString path = complet(fx)->item(i)->text();
            QCOMPARE(lowerAscii(QFileInfo(path).fileName()), fichier(fx)->item(i)->text());
            QCOMPARE(QFileInfo(path).absolutePath(), dir);
        }
        QVERIFY(complet(fx)->isHidden());

        fx.action("fi20")->trigger();
        QCOMPARE(fichier(fx)->count(), 5);
        QVERIFY(fichier(fx)->findItems(".", Qt::MatchExactly).isEmpty());
        QVERIFY(fichier(fx)->findItems("..", Qt::MatchExactly).isEmpty());
        QVERIFY(fichier(fx)->findItems("readme", Qt::MatchExactly).isEmpty());

        // A file added behind the panel's back shows after "Actualiser".
        QVERIFY(test::writeFile(dir + "/new.js", "x"));
        QCOMPARE(fichier(fx)->count(), 5);
        fx.action("Rafraichir1")->trigger();
        QCOMPARE(fichier(fx)->count(), 6);
    }

    void popupEnabling()
    {
        const QString dir = freshFolder("popup");
        QVERIFY(test::writeFile(dir + "/a.htm", "x"));
        test::ExplorerFixture fx;
        fx.explorer()->setFolder(dir);
        fichier(fx)->clearSelection();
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

        fx.projects()->ChargerProjet(dir + "/site.ptv");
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
        emit fichier(fx)->itemDoubleClicked(fichier(fx)->currentItem());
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
        QCOMPARE(rows(fichier(fx)), QStringList{"in.htm"});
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
        QTest::keyClick(fichier(fx), Qt::Key_Delete);
        QVERIFY(!QFile::exists(dir + "/a.htm"));
        QCOMPARE(fichier(fx)->count(), 0);
        QCOMPARE(complet(fx)->count(), 0);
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
        QVERIFY(!fichier(fx)->findItems(lowerAscii(after), Qt::MatchExactly).isEmpty());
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
        QVERIFY(fichier(fx)->findItems("index.htm", Qt::MatchExactly).isEmpty());

        // A cancelled picker does nothing.
        select(fx, "b.htm");
        fx.action("Deplacervers1")->trigger();
        QVERIFY(QFile::exists(dir + "/b.htm"));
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
        QVERIFY(fichier(fx)->toolTip().startsWith("Fichier : a.htm\nTaille : 1 023 Octets\n"));
        select(fx, "b.htm");
        QVERIFY(fichier(fx)->toolTip().startsWith("Fichier : b.htm\nTaille : 4 Ko\n"));
    }

    void drivesMoveTheFolder()
    {
        test::ExplorerFixture fx;
        auto *lecteur = fx.explorer()->findChild<QComboBox *>("lecteur");
        QVERIFY(lecteur->count() >= 1);
        const int home = lecteur->findData(QDir::homePath());
        QVERIFY(home >= 0);
        fx.explorer()->setFolder("/");
        lecteur->setCurrentIndex(home);
        emit lecteur->activated(home);
        QCOMPARE(fx.explorer()->folder(), QDir::cleanPath(QDir::homePath()));

        // A folder chosen in the tree becomes the explorer folder.
        const QString dir = freshFolder("tree");
        QVERIFY(test::writeFile(dir + "/t.htm", "x"));
        auto *rep = fx.explorer()->findChild<QTreeView *>("rep");
        auto *model = qobject_cast<explorer::FolderTreeModel *>(rep->model());
        QVERIFY(model);
        rep->setCurrentIndex(model->index(dir));
        QCOMPARE(fx.explorer()->folder(), dir);
        QCOMPARE(rows(fichier(fx)), QStringList{"t.htm"});
    }
};

TAVREL_TEST_MAIN(TestExplorerPanel)
#include "tst_explorerpanel.moc"
