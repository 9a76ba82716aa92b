// Projects: the .ptv file, the "Projet" page, Form40 and the commands.

#include "testenv.h"
#include "explorerfixture.h"

#include "explorer/newprojectdialog.h"
#include "explorer/projectfile.h"
#include "explorer/projectpanel.h"

#include "documents/editor.h"
#include "documents/recentfiles.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace tavrel;
using namespace tavrel::explorer;

namespace {

// Deletes any folder of that name under the sandbox root and makes it again empty, so the data
// rows of one test do not see each other's files.
QString freshFolder(const QString &name)
{
    const QString dir = test::sandboxRoot() + "/" + name;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

// The project page's list of files, found by its object name.
QListWidget *lprj(test::ExplorerFixture &fx) { return fx.projects()->findChild<QListWidget *>("lprj"); }

} // namespace

class TestProjects : public QObject
{
    Q_OBJECT

private slots:
    // Keys 0 and 2 give two rows, the second "default" for both name and path. The label "prjche"
    // shows the project file's path, the add and remove commands become enabled, and the side
    // panel switches to its "Projet" tab.
    void keysWithAGapReadAsDefault()
    {
        const QString dir = freshFolder("gap");
        QVERIFY(test::writeFile(dir + "/site.ptv", "[Fichiers]\r\n0=/www/index.htm\r\n2=/www/b.htm\r\n"));
        test::ExplorerFixture fx;
        fx.projects()->loadProject(dir + "/site.ptv");
        QCOMPARE(fx.projects()->names(), (QStringList{"index.htm", "default"}));
        QCOMPARE(fx.projects()->paths(), (QStringList{"/www/index.htm", "default"}));
        QCOMPARE(fx.projects()->findChild<QLabel *>("prjche")->text(), dir + "/site.ptv");
        QVERIFY(fx.action("Ajouterunfichier1")->isEnabled());
        QVERIFY(fx.action("Supprimer4")->isEnabled());
        QCOMPARE(fx.sidePanel->tabText(fx.sidePanel->currentIndex()), QString("Projet"));
    }

    void windowsProjectReadsTheSame()
    {
        const QString dir = freshFolder("windows");
        // Read through `ProjectFile` alone, without the panel: an upper-case extension, backslash
        // paths and accented bytes give the same entries.
        QVERIFY(test::writeFile(dir + "/SITE.PTV", "[Fichiers]\r\n0=C:\\www\\\xe9t\xe9.htm\r\n1=C:\\www\\b.php\r\n"));
        QCOMPARE(ProjectFile(dir + "/SITE.PTV").entries(),
                 (QStringList{QString::fromUtf8("C:\\www\\été.htm"), "C:\\www\\b.php"}));
    }

    // A project file that cannot be read still leaves a project open, with no rows.
    void unreadableProjectIsEmpty()
    {
        test::ExplorerFixture fx;
        fx.projects()->loadProject(test::sandboxRoot() + "/none/missing.ptv");
        QVERIFY(fx.projects()->isOpen());
        QVERIFY(fx.projects()->names().isEmpty());
    }

    // Button1 accepts the dialog when the name and folder are valid. The project path is the
    // folder, "/", the name and ".ptv", and the "projet" label shows that path.
    void newProjectIsWrittenAtTheFirstAdd()
    {
        const QString dir = freshFolder("www");
        QVERIFY(test::writeFile(dir + "/index.htm", "x"));
        test::ExplorerFixture fx;
        auto *form = new NewProjectDialog(&fx.prompter, {}, &fx.window);
        form->show();
        form->findChild<QLineEdit *>("nom")->setText("site");
        form->findChild<QLineEdit *>("chemin")->setText(dir);
        form->findChild<QPushButton *>("Button1")->click();
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(form->projectPath(), dir + "/site.ptv");
        QCOMPARE(form->findChild<QLabel *>("projet")->text(), dir + "/site.ptv");
        // Shown again: both fields are empty.
        form->show();
        QVERIFY(form->findChild<QLineEdit *>("nom")->text().isEmpty());
        QVERIFY(form->findChild<QLineEdit *>("chemin")->text().isEmpty());
        form->hide();
        delete form;

        // The project opened from a new path has no file yet.
        fx.projects()->loadProject(dir + "/site.ptv");
        // Loading a path that has no file does not create the file. It is first written by the add
        // below.
        QVERIFY(!QFile::exists(dir + "/site.ptv"));
        // `fx.fileLists` queues the file chooser's answer. The same file chosen twice is kept
        // twice, under keys 0 and 1.
        fx.fileLists.enqueue({dir + "/index.htm", dir + "/index.htm"});
        fx.action("Ajouterunfichier1")->trigger();
        QCOMPARE(fx.projects()->names(), (QStringList{"index.htm", "index.htm"}));
        const QByteArray p = (dir + "/index.htm").toUtf8();
        QCOMPARE(test::readFile(dir + "/site.ptv"), "[Fichiers]\r\n0=" + p + "\r\n1=" + p + "\r\n");
    }

    // A new project named like an existing project file: asked first, "Non"
    // (open it) being the default; "Oui" starts an empty list in its place,
    // "Annuler" goes back to the fields.
    void newProjectOverAnExistingFile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("dialogStays");
        QTest::addColumn<QByteArray>("fileAfterAdd");
        // "Non" opens the old file as it is, so the add lands at key 2. "Oui" starts an empty
        // list, so the add is key 0. "Annuler" opens nothing, and the file keeps its old bytes.
        QTest::newRow("Non opens it") << int(Prompter::No) << QStringList{"a.htm", "b.htm"} << true << false
                                      << QByteArray("[Fichiers]\r\n0=/w/a.htm\r\n1=/w/b.htm\r\n2=/w/c.htm\r\n");
        QTest::newRow("Oui replaces it") << int(Prompter::Yes) << QStringList{} << true << false
                                         << QByteArray("[Fichiers]\r\n0=/w/c.htm\r\n");
        QTest::newRow("Annuler goes back") << int(Prompter::Cancel) << QStringList{} << false << true << QByteArray();
    }

    void newProjectOverAnExistingFile()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, rows);
        QFETCH(bool, open);
        QFETCH(bool, dialogStays);
        QFETCH(QByteArray, fileAfterAdd);
        const QString dir = freshFolder("reuse");
        const QByteArray old("[Fichiers]\r\n0=/w/a.htm\r\n1=/w/b.htm\r\n");
        QVERIFY(test::writeFile(dir + "/site.ptv", old));
        test::ExplorerFixture fx;
        // The fake prompter returns this answer to the question about the existing project.
        fx.prompter.answers.enqueue(Prompter::Answer(answer));
        bool stayed = false;
        // Triggering "Nouveau2" does not return until the dialog closes. The dialog is therefore
        // driven from a zero-delay timer that fires once the event loop runs while it is shown.
        QTimer::singleShot(0, &fx.window, [&] {
            auto *form = fx.window.findChild<NewProjectDialog *>("Form40");
            QVERIFY(form && form->isVisible());
            form->findChild<QLineEdit *>("nom")->setText("site");
            form->findChild<QLineEdit *>("chemin")->setText(dir);
            form->findChild<QPushButton *>("Button1")->click();
            // Read before any reject: after "Annuler" the dialog stays open with the name kept,
            // ready for another name.
            stayed = form->isVisible();
            if (stayed) {
                QCOMPARE(form->findChild<QLineEdit *>("nom")->text(), QString("site"));
                // Closes the dialog that stayed open, so the trigger returns.
                form->reject();
            }
        });
        fx.action("Nouveau2")->trigger();
        QCOMPARE(fx.prompter.messages,
                 QStringList{QString::fromUtf8("Le projet %1 existe déjà.\n\n"
                                               "Oui : le remplacer par un projet vide (sa liste de fichiers sera perdue).\n"
                                               "Non : ouvrir ce projet tel qu'il est.\n"
                                               "Annuler : choisir un autre nom.")
                                 .arg(dir + "/site.ptv")});
        // The prompter records each question's default answer, and "Non" is expected here.
        QCOMPARE(fx.prompter.defaults, QList<Prompter::Answer>{Prompter::No});
        QCOMPARE(stayed, dialogStays);
        QCOMPARE(fx.projects()->isOpen(), open);
        QCOMPARE(fx.projects()->names(), rows);
        if (!open) {
            QCOMPARE(test::readFile(dir + "/site.ptv"), old);
            return;
        }
        QCOMPARE(fx.projects()->projectPath(), dir + "/site.ptv");
        QVERIFY(fx.projects()->addFile("/w/c.htm"));
        QCOMPARE(test::readFile(dir + "/site.ptv"), fileAfterAdd);
    }

    void newProjectChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each bad row gets its message, and focus goes to the field that is wrong. A path that is
        // missing and a path that names a file get the same message.
        const QString existing = test::sandboxRoot();
        QTest::newRow("no name") << "" << existing << "Veuillez entrer un nom de projet" << "nom";
        QTest::newRow("no folder") << "site" << "" << "Veuillez entrer le chemin du projet" << "chemin";
        QTest::newRow("missing folder") << "site" << existing + "/nulle/part"
                                        << QString::fromUtf8("L'emplacement specifié n'est pas accessible") << "chemin";
        QTest::newRow("a file") << "site" << existing + "/afile.txt"
                                << QString::fromUtf8("L'emplacement specifié n'est pas accessible") << "chemin";
    }

    void newProjectChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // The file used by the "a file" row as a folder that is not one.
        QVERIFY(test::writeFile(test::sandboxRoot() + "/afile.txt", "x"));
        test::ExplorerFixture fx;
        // The window is shown and the dialog waited on until exposed, so
        // `QApplication::focusWidget()` reports real focus.
        fx.window.show();
        NewProjectDialog form(&fx.prompter, {}, &fx.window);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.findChild<QLineEdit *>("nom")->setText(name);
        form.findChild<QLineEdit *>("chemin")->setText(folder);
        form.findChild<QPushButton *>("Button1")->click();
        QCOMPARE(fx.prompter.messages, QStringList{message});
        QVERIFY(form.isVisible());
        QCOMPARE(form.findChild<QLineEdit *>("nom")->text(), name);
        QCOMPARE(form.findChild<QLineEdit *>("chemin")->text(), folder);
        QCOMPARE(QApplication::focusWidget(), form.findChild<QLineEdit *>(focus));
    }

    // The name field drops what is not a letter: "Mon site 2" becomes "Monsite" and a typed "é" is
    // refused. `projectNameFromText` applies the same rule to a whole text, so "Été 2024 site"
    // keeps only "tsite".
    void nameTakesLettersOnly()
    {
        // Made with no prompter and no parent, because only typing into the field is tested.
        NewProjectDialog form(nullptr, {});
        form.show();
        auto *fieldName = form.findChild<QLineEdit *>("nom");
        QTest::keyClicks(fieldName, "Mon site 2");
        QCOMPARE(fieldName->text(), QString("Monsite"));
        QTest::sendKeyEvent(QTest::Click, fieldName, Qt::Key_unknown, QString::fromUtf8("é"), Qt::NoModifier);
        QCOMPARE(fieldName->text(), QString("Monsite"));
        QTest::keyClick(fieldName, Qt::Key_Backspace);
        QCOMPARE(fieldName->text(), QString("Monsit"));
        QCOMPARE(projectNameFromText(QString::fromUtf8("Été 2024 site")), QString("tsite"));
    }

    // The extension check ignores case: "SITE.PTV" and "site.ptv" open. A .txt file is refused
    // with a message and leaves no project open.
    void openCommandChecksTheExtension_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("SITE.PTV") << "SITE.PTV" << true;
        QTest::newRow("site.ptv") << "site.ptv" << true;
        QTest::newRow("site.txt") << "site.txt" << false;
    }

    void openCommandChecksTheExtension()
    {
        QFETCH(QString, file);
        QFETCH(bool, loaded);
        const QString dir = freshFolder("open");
        QVERIFY(test::writeFile(dir + "/" + file, "[Fichiers]\r\n0=/www/a.htm\r\n"));
        test::ExplorerFixture fx;
        // `fx.projectFiles` queues the answer of the open-project file chooser.
        fx.projectFiles.enqueue(dir + "/" + file);
        fx.action("Ouvrir3")->trigger();
        QCOMPARE(fx.projects()->isOpen(), loaded);
        QCOMPARE(fx.prompter.messages, loaded ? QStringList{} : QStringList{"Le fichier n'est pas un projet"});
        QCOMPARE(fx.projects()->names(), loaded ? QStringList{"a.htm"} : QStringList{});
    }

    void removingTheOnlyFileDeletesTheProjectFile()
    {
        const QString dir = freshFolder("remove");
        QVERIFY(test::writeFile(dir + "/a.htm", "a"));
        QVERIFY(test::writeFile(dir + "/site.ptv", "[Fichiers]\r\n0=" + (dir + "/a.htm").toUtf8() + "\r\n"));
        test::ExplorerFixture fx;
        fx.projects()->loadProject(dir + "/site.ptv");
        // No row selected: nothing is asked.
        fx.action("Supprimer4")->trigger();
        QVERIFY(fx.prompter.messages.isEmpty());
        lprj(fx)->setCurrentRow(0);
        fx.prompter.answers.enqueue(Prompter::No);
        fx.action("Supprimer4")->trigger();
        QCOMPARE(fx.prompter.messages, QStringList{QString::fromUtf8("Etes vous sûr de vouloir enlever ce fichier du projet ?")});
        QCOMPARE(fx.projects()->names(), QStringList{"a.htm"});
        fx.prompter.answers.enqueue(Prompter::Yes);
        // The Delete key on the list asks the same question as Supprimer4, and this time the
        // answer is "Oui".
        QTest::keyClick(lprj(fx), Qt::Key_Delete);
        QVERIFY(fx.projects()->names().isEmpty());
        // Removing the last entry deletes the project file but not the listed file, and the
        // project stays open.
        QVERIFY(!QFile::exists(dir + "/site.ptv"));
        QVERIFY(QFile::exists(dir + "/a.htm"));
        QVERIFY(fx.projects()->isOpen());
        // The next add writes key "0" again.
        QVERIFY(fx.projects()->addFile(dir + "/a.htm"));
        QCOMPARE(test::readFile(dir + "/site.ptv"), "[Fichiers]\r\n0=" + (dir + "/a.htm").toUtf8() + "\r\n");
    }

    // Removing the middle of three entries renumbers the rest, so the keys stay contiguous from 0:
    // c moves from key 2 to key 1.
    void removeRewritesContiguousKeys()
    {
        const QString dir = freshFolder("rewrite");
        QVERIFY(test::writeFile(dir + "/site.ptv", "[Fichiers]\r\n0=/w/a.htm\r\n1=/w/b.htm\r\n2=/w/c.htm\r\n"));
        test::ExplorerFixture fx;
        fx.projects()->loadProject(dir + "/site.ptv");
        lprj(fx)->setCurrentRow(1);
        fx.prompter.answers.enqueue(Prompter::Yes);
        fx.action("Supprimer4")->trigger();
        QCOMPARE(test::readFile(dir + "/site.ptv"), QByteArray("[Fichiers]\r\n0=/w/a.htm\r\n1=/w/c.htm\r\n"));
    }

    // Lines the program does not own (notes, comments, other keys and
    // sections) survive a remove, in their places and with their bytes.
    void removeKeepsOtherLines_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("row");
        QTest::addColumn<QByteArray>("after"); // empty: no file left
        // Only the removed key's line goes, and later keys are renumbered. The comment, the note
        // line, the blank line and the [Infos] section keep their places and bytes.
        QTest::newRow("notes and sections")
            << QByteArray("; Projet du site\r\n[Fichiers]\r\n0=/w/a.htm\r\nNote : page d'accueil\r\n1=/w/b.htm\r\n"
                          "2=/w/c.htm\r\n\r\n[Infos]\r\nauteur=moi\r\n")
            << 1
            << QByteArray("; Projet du site\r\n[Fichiers]\r\n0=/w/a.htm\r\nNote : page d'accueil\r\n1=/w/c.htm\r\n"
                          "\r\n[Infos]\r\nauteur=moi\r\n");
        // LF line ends, accented bytes, a non-numeric key "nom" and a last line with no line end
        // are all written back unchanged.
        QTest::newRow("Windows-1252, LF, no final line end")
            << QByteArray("[Fichiers]\n0=/w/\xe9t\xe9.htm\nnom=Mon \xe9t\xe9\n1=/w/b.htm\n# fin") << 1
            << QByteArray("[Fichiers]\n0=/w/\xe9t\xe9.htm\nnom=Mon \xe9t\xe9\n# fin");
        // A note left after the last entry is removed keeps the file.
        QTest::newRow("last file, a note stays")
            << QByteArray("[Fichiers]\r\n; garder\r\n0=/w/a.htm\r\n") << 0 << QByteArray("[Fichiers]\r\n; garder\r\n");
        // With only the header and a blank line left, the file is deleted.
        QTest::newRow("last file, nothing else") << QByteArray("[Fichiers]\r\n0=/w/a.htm\r\n\r\n") << 0 << QByteArray();
    }

    void removeKeepsOtherLines()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, row);
        QFETCH(QByteArray, after);
        const QString dir = freshFolder("keep");
        QVERIFY(test::writeFile(dir + "/site.ptv", before));
        test::ExplorerFixture fx;
        fx.projects()->loadProject(dir + "/site.ptv");
        lprj(fx)->setCurrentRow(row);
        fx.prompter.answers.enqueue(Prompter::Yes);
        fx.action("Supprimer4")->trigger();
        // The confirmation is the only message.
        QCOMPARE(fx.prompter.messages.size(), 1);
        QCOMPARE(QFile::exists(dir + "/site.ptv"), !after.isEmpty());
        if (!after.isEmpty())
            QCOMPARE(test::readFile(dir + "/site.ptv"), after);
    }

    // An add writes its key into the section and leaves every other line.
    void addKeepsOtherLines()
    {
        const QString dir = freshFolder("keepadd");
        QVERIFY(test::writeFile(dir + "/site.ptv", "[Infos]\r\nauteur=moi\r\nsans signe \xe9gal\r\n"));
        test::ExplorerFixture fx;
        fx.projects()->loadProject(dir + "/site.ptv");
        QVERIFY(fx.projects()->names().isEmpty());
        QVERIFY(fx.projects()->addFile("/w/a.htm"));
        QVERIFY(fx.projects()->addFile("/w/b.htm"));
        QCOMPARE(test::readFile(dir + "/site.ptv"),
                 QByteArray("[Infos]\r\nauteur=moi\r\nsans signe \xe9gal\r\n[Fichiers]\r\n0=/w/a.htm\r\n1=/w/b.htm\r\n"));
        // Not counted as files: the other keys of the section.
        QVERIFY(test::writeFile(dir + "/other.ptv", "[Fichiers]\r\nnom=site\r\n0=/w/a.htm\r\n"));
        // Keys that are not numbers, such as "nom", are not counted as entries.
        QCOMPARE(ProjectFile(dir + "/other.ptv").entries(), QStringList{"/w/a.htm"});
    }

    // The open project's folder (or its file) moved away: adding or removing
    // says so and writes nothing, nowhere; the rows stay as they were.
    void projectMovedAwayIsNotMadeAgain_data()
    {
        QTest::addColumn<bool>("wholeFolder");
        QTest::newRow("folder moved") << true;
        QTest::newRow("file moved") << false;
    }

    void projectMovedAwayIsNotMadeAgain()
    {
        QFETCH(bool, wholeFolder);
        const QString dir = freshFolder("moved");
        QVERIFY(test::writeFile(dir + "/site/site.ptv", "[Fichiers]\r\n0=/w/a.htm\r\n1=/w/b.htm\r\n"));
        test::ExplorerFixture fx;
        fx.projects()->loadProject(dir + "/site/site.ptv");
        if (wholeFolder)
            QVERIFY(QDir().rename(dir + "/site", dir + "/ailleurs"));
        else
            QVERIFY(QFile::rename(dir + "/site/site.ptv", dir + "/ailleurs.ptv"));
        // The message names the project's folder if it is gone, otherwise the project's file.
        const QString message = wholeFolder
            ? QString::fromUtf8("Le dossier du projet %1/site n'existe plus : il a été déplacé ou supprimé. Rien n'a été "
                                "écrit ; rouvrez le projet là où il se trouve maintenant.").arg(dir)
            : QString::fromUtf8("Le fichier du projet %1/site/site.ptv n'existe plus : il a été déplacé ou supprimé. Rien "
                                "n'a été écrit ; rouvrez le projet là où il se trouve maintenant.").arg(dir);

        QVERIFY(!fx.projects()->addFile("/w/c.htm"));
        QCOMPARE(fx.prompter.messages, QStringList{message});
        lprj(fx)->setCurrentRow(0);
        fx.prompter.answers.enqueue(Prompter::Yes);
        fx.action("Supprimer4")->trigger();
        // Three messages: the refused add, the removal question and the refused removal.
        QCOMPARE(fx.prompter.messages.size(), 3);
        QCOMPARE(fx.prompter.messages.last(), message);
        QCOMPARE(fx.projects()->names(), (QStringList{"a.htm", "b.htm"}));
        // The old folder exists only when just the file moved, so neither the folder nor the file
        // was made again.
        QCOMPARE(QFileInfo::exists(dir + "/site"), !wholeFolder);
        QVERIFY(!QFile::exists(dir + "/site/site.ptv"));
    }

    // A relative entry names a file from the project's folder (not from the
    // program's working folder), and is written back as it was.
    void relativeEntriesStartAtTheProject()
    {
        // pages/a.htm and ../b.htm are resolved against proj/, which holds site.ptv. The names are
        // the file names, and the paths are the resolved ones.
        const QString dir = freshFolder("relative");
        QVERIFY(test::writeFile(dir + "/proj/pages/a.htm", "<p>a</p>"));
        QVERIFY(test::writeFile(dir + "/b.htm", "<p>b</p>"));
        QVERIFY(test::writeFile(dir + "/proj/site.ptv", "[Fichiers]\r\n0=pages/a.htm\r\n1=../b.htm\r\n2=/w/c.htm\r\n"));
        test::ExplorerFixture fx;
        fx.projects()->loadProject(dir + "/proj/site.ptv");
        QCOMPARE(fx.projects()->names(), (QStringList{"a.htm", "b.htm", "c.htm"}));
        QCOMPARE(fx.projects()->paths(), (QStringList{dir + "/proj/pages/a.htm", dir + "/b.htm", "/w/c.htm"}));
        emit lprj(fx)->itemDoubleClicked(lprj(fx)->item(0));
        emit lprj(fx)->itemDoubleClicked(lprj(fx)->item(1));
        QVERIFY(fx.prompter.messages.isEmpty());
        QVERIFY(fx.documents.findOpen(dir + "/proj/pages/a.htm") != 0);
        QVERIFY(fx.documents.findOpen(dir + "/b.htm") != 0);
        lprj(fx)->setCurrentRow(2);
        fx.prompter.answers.enqueue(Prompter::Yes);
        fx.action("Supprimer4")->trigger();
        // After row 2 is removed, the remaining entries are written back relative, as they were
        // read.
        QCOMPARE(test::readFile(dir + "/proj/site.ptv"), QByteArray("[Fichiers]\r\n0=pages/a.htm\r\n1=../b.htm\r\n"));
        // `openFirstEntry` resolves key 0 the same way and makes it the current document.
        QVERIFY(fx.projects()->openFirstEntry());
        QCOMPARE(fx.documents.currentPath(), dir + "/proj/pages/a.htm");
    }

    // A file name holding a line break cannot be one line of the project:
    // refused with the reason, nothing written.
    void nameWithALineBreakIsRefused()
    {
        const QString dir = freshFolder("newline");
        QVERIFY(test::writeFile(dir + "/site.ptv", "[Fichiers]\r\n0=/w/a.htm\r\n"));
        test::ExplorerFixture fx;
        fx.projects()->loadProject(dir + "/site.ptv");
        // `addFile` returns false and says why. The rows and the file stay as they were.
        QVERIFY(!fx.projects()->addFile(dir + "/deux\nlignes.htm"));
        QCOMPARE(fx.prompter.messages,
                 QStringList{QString::fromUtf8("Le nom du fichier « %1/deux\nlignes.htm » contient un saut de ligne : un "
                                               "projet, qui range un fichier par ligne, ne peut pas l'enregistrer. "
                                               "Renommez-le d'abord.").arg(dir)});
        QCOMPARE(fx.projects()->names(), QStringList{"a.htm"});
        QCOMPARE(test::readFile(dir + "/site.ptv"), QByteArray("[Fichiers]\r\n0=/w/a.htm\r\n"));
    }

    // The page shows which project is open, to the eye and to a screen reader.
    void openProjectIsShown()
    {
        // With no project the label reads "Aucun projet ouvert". With one open, it shows the
        // file's base name, gives the full path as tooltip and puts both in its accessible name.
        // The list's accessible name follows the same way.
        const QString dir = freshFolder("shown");
        QVERIFY(test::writeFile(dir + "/site.ptv", "[Fichiers]\r\n0=/w/a.htm\r\n"));
        test::ExplorerFixture fx;
        auto *name = fx.projects()->findChild<QLabel *>("nomProjet");
        QVERIFY(name);
        QCOMPARE(name->text(), QString("Aucun projet ouvert"));
        fx.projects()->loadProject(dir + "/site.ptv");
        QVERIFY(!name->isHidden());
        QCOMPARE(name->text(), QString("Projet : site"));
        QCOMPARE(name->toolTip(), dir + "/site.ptv");
        QCOMPARE(name->accessibleName(), QString("Projet ouvert : site (%1/site.ptv)").arg(dir));
        QCOMPARE(lprj(fx)->accessibleName(), QString("Fichiers du projet site"));
        fx.action("Fermerleprojet1")->trigger();
        QCOMPARE(name->text(), QString("Aucun projet ouvert"));
        QCOMPARE(lprj(fx)->accessibleName(), QString("Fichiers du projet"));
    }

    // A double-click opens the file and makes it current, with exactly one document open. It also
    // puts the file at the top of the recent files. `findOpen` is expected to give 0 for a path
    // that is not open.
    void openingAFileOfTheProject()
    {
        const QString dir = freshFolder("openfile");
        QVERIFY(test::writeFile(dir + "/a.htm", "<p>a</p>"));
        QVERIFY(test::writeFile(dir + "/site.ptv", "[Fichiers]\r\n0=" + (dir + "/a.htm").toUtf8() + "\r\n1="
                                                       + (dir + "/gone.htm").toUtf8() + "\r\n"));
        test::ExplorerFixture fx;
        fx.projects()->loadProject(dir + "/site.ptv");
        emit lprj(fx)->itemDoubleClicked(lprj(fx)->item(0));
        const int n = fx.documents.findOpen(dir + "/a.htm");
        QVERIFY(n != 0);
        QCOMPARE(fx.documents.current(), n);
        QCOMPARE(fx.documents.numbers().size(), 1);
        QCOMPARE(recentfiles::entries().first(), dir + "/a.htm");
        // Twice: the open document comes to the front, no second copy, and it
        // is on top of the recent files again.
        recentfiles::clear();
        QVERIFY(fx.documents.create("Sans Titre.htm"));
        emit lprj(fx)->itemDoubleClicked(lprj(fx)->item(0));
        QCOMPARE(fx.documents.numbers().size(), 2);
        QCOMPARE(fx.documents.current(), n);
        QCOMPARE(recentfiles::entries().first(), dir + "/a.htm");

        // A vanished file: asked, kept on "Non", removed on "Oui".
        fx.prompter.answers.enqueue(Prompter::No);
        emit lprj(fx)->itemDoubleClicked(lprj(fx)->item(1));
        QCOMPARE(fx.prompter.messages,
                 QStringList{QString::fromUtf8("Le fichier spécifié n'existe plus voulez vous l'enlever du projet ?")});
        QCOMPARE(fx.projects()->names().size(), 2);
        fx.prompter.answers.enqueue(Prompter::Yes);
        emit lprj(fx)->itemDoubleClicked(lprj(fx)->item(1));
        QCOMPARE(fx.projects()->names(), QStringList{"a.htm"});
        QCOMPARE(test::readFile(dir + "/site.ptv"), "[Fichiers]\r\n0=" + (dir + "/a.htm").toUtf8() + "\r\n");
    }

    // Closing leaves the file untouched. It empties the rows and disables the add and remove
    // commands along with their buttons, SpeedButton137 and SpeedButton138.
    void closingKeepsTheFile()
    {
        const QString dir = freshFolder("close");
        QVERIFY(test::writeFile(dir + "/site.ptv", "[Fichiers]\r\n0=/w/a.htm\r\n"));
        test::ExplorerFixture fx;
        fx.projects()->loadProject(dir + "/site.ptv");
        fx.action("Fermerleprojet1")->trigger();
        QVERIFY(!fx.projects()->isOpen());
        QVERIFY(fx.projects()->names().isEmpty());
        QVERIFY(!fx.action("Ajouterunfichier1")->isEnabled());
        QVERIFY(!fx.action("Supprimer4")->isEnabled());
        QVERIFY(!fx.projects()->findChild<QToolButton *>("SpeedButton137")->isEnabled());
        QVERIFY(!fx.projects()->findChild<QToolButton *>("SpeedButton138")->isEnabled());
        QCOMPARE(test::readFile(dir + "/site.ptv"), QByteArray("[Fichiers]\r\n0=/w/a.htm\r\n"));
    }

    void commandsAndButtons()
    {
        test::ExplorerFixture fx;
        // Each row gives a button's object name, its command's object name, and the text expected
        // as its tooltip and accessible name.
        const char *buttons[][3] = {{"SpeedButton139", "Nouveau2", "Nouveau projet"},
                                    {"SpeedButton141", "Ouvrir3", "Ouvrir un projet"},
                                    {"SpeedButton137", "Ajouterunfichier1", "Ajouter un fichier au projet"},
                                    {"SpeedButton138", "Supprimer4", "Supprimer du projet"},
                                    {"SpeedButton140", "Fermerleprojet1", "Fermer le projet"}};
        for (auto &b : buttons) {
            auto *button = fx.projects()->findChild<QToolButton *>(b[0]);
            QVERIFY2(button, b[0]);
            QCOMPARE(button->toolTip(), QString(b[2]));
            QCOMPARE(button->accessibleName(), QString(b[2]));
            QCOMPARE(button->defaultAction(), fx.action(b[1]));
        }
        // The Projet1 menu's captions, in order, with separators skipped.
        QStringList captions;
        for (QAction *a : fx.commands.menu("Projet1")->actions())
            if (!a->isSeparator())
                captions << a->text();
        QCOMPARE(captions, (QStringList{"Nouveau...", "Ouvrir...", "Ajouter un fichier", "Supprimer du projet",
                                        "Fermer le projet"}));
        QCOMPARE(fx.action("Ouvrirunprojet1")->text(), QString("Ouvrir un projet..."));
        QVERIFY(fx.commands.menu("Fichier1")->actions().contains(fx.action("Ouvrirunprojet1")));
        // With no project open, adding is disabled while "Nouveau2" and "Fermerleprojet1" are
        // enabled.
        QVERIFY(!fx.action("Ajouterunfichier1")->isEnabled());
        QVERIFY(fx.action("Nouveau2")->isEnabled());
        QVERIFY(fx.action("Fermerleprojet1")->isEnabled());
        // The panel is reachable through the fixture's service registry.
        QCOMPARE(fx.services.get<ProjectPanel>(), fx.projects());
    }

    // `projectFilesFilter` is a list of description|patterns pairs with ";" between patterns.
    // `qtNameFilters` turns each pair into one Qt filter, giving 19. For example, "Fichiers html
    // (.htm, *.html)|*.htm;*.html;vtml;vtm" becomes "Fichiers html (.htm, *.html) (*.htm *.html
    // vtml vtm)".
    void addFilesDialogFilter()
    {
        const QString expected = QString::fromUtf8(
            "Fichiers html (.htm, *.html)|*.htm;*.html;vtml;vtm|Fichiers php (*.php, *.php?)|*.php;*.php1;*.php2;*.php3;*.php4;*.phtml;*.phtm|Fichiers cgi (*.cgi)|*.cgi|Fichiers perl (*.pl, *.perl)|*.pl;*.perl|Fichiers asp (*.asp, *.asa)|*.asp;*.asa|Fichiers jsp (*.jsp)|*.jsp;*.jhtml;*.jhtm|Fichiers Coldfusion (*.cfml, *.cfm)|*.cfml;*.cfm;*.stml;*.stm|Fichiers C/C++ (*.c, *.cpp)|*.cpp;*.c;*.h;*.hpp|Fichiers java (*.java)|*.java|Fichiers sql (*.sql)|*.sql|Fichiers Javascript (*.js)|*.js|Fichiers Xml (*.xml)|*.xml|Fichiers Xhtml (*.xhtml)|*.xhtml;*.xhtm|Fichiers SSI (*.shtml, *.shtm)|*.shtml;*.shtm|Fichiers CSS (*.css)|*.css|Fichiers Vbs (*.vbs)|*.vbs|Fichiers Vrml (*.wrl)|*.wrl|Fichiers Wap (*.wml)|*.wml|Tous les fichiers supportés|*.html;*.htm;*.php;*.php?;*.phtml;*.phtm;*.cgi;*.pl;*.perl;*.shtml;*.shtm;*.asp;*.jsp;*.jhtml;*.jhtm;*.cfml;*.cfm;*.stml;*.stm;*.cpp;*.c;*.h;*.hpp;*.txt;*.log;*.java;*sql;*.js;*.xml;*.xhtml;*.vbs;*.css;*.asa;*.wrl;*.wml;vtml;vtm");
        QCOMPARE(projectFilesFilter(), expected);
        const QStringList filters = qtNameFilters(expected);
        QCOMPARE(filters.size(), 19);
        QCOMPARE(filters.first(), QString("Fichiers html (.htm, *.html) (*.htm *.html vtml vtm)"));

        const QString dir = freshFolder("filter");
        test::ExplorerFixture fx;
        // p.ptv does not exist, yet the loaded project still lets the add command run. The command
        // passes every filter and preselects the one for all supported files.
        fx.projects()->loadProject(dir + "/p.ptv");
        fx.action("Ajouterunfichier1")->trigger();
        QCOMPARE(fx.lastFilters, filters);
        QVERIFY(fx.lastSelectedFilter.startsWith(QString::fromUtf8("Tous les fichiers supportés (")));
    }

    // Only a non-empty key 0 is opened at start. An empty key 0, a missing key 0 or a missing file
    // opens nothing, even when key 1 names a real file.
    void firstEntryAtStart_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("opened");
        QTest::newRow("key 0") << QByteArray("[Fichiers]\r\n0=%1\r\n") << true;
        QTest::newRow("empty key 0") << QByteArray("[Fichiers]\r\n0=\r\n1=%1\r\n") << false;
        QTest::newRow("no key 0") << QByteArray("[Fichiers]\r\n1=%1\r\n") << false;
        QTest::newRow("no file") << QByteArray() << false;
    }

    void firstEntryAtStart()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, opened);
        const QString dir = freshFolder("start");
        QVERIFY(test::writeFile(dir + "/a.htm", "a"));
        if (!content.isEmpty())
            QVERIFY(test::writeFile(dir + "/site.ptv", QString::fromUtf8(content).arg(dir + "/a.htm").toUtf8()));
        test::ExplorerFixture fx;
        fx.projects()->loadProject(dir + "/site.ptv");
        QCOMPARE(fx.projects()->openFirstEntry(), opened);
        QCOMPARE(fx.documents.findOpen(dir + "/a.htm") != 0, opened);
    }
};

TAVREL_TEST_MAIN(TestProjects)
#include "tst_projects.moc"
