// The "Rechercher dans les fichiers" window driven by object names, beside the
// explorer and the projects, with bare documents and a scripted prompter.

#include "testenv.h"
#include "webtree.h"
#include "../explorer/explorerfixture.h"

#include "core/settingsstore.h"
#include "documents/editor.h"
#include "findinfiles/findinfilesdialog.h"
#include "findinfiles/findinfilesfeature.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

#include <utime.h>

using namespace tavrel;
using namespace tavrel::findinfiles;

namespace {

using Sci = QsciScintillaBase;

const QString kTitle = QStringLiteral("Rechercher dans les fichiers");

// Builds a directory under the sandbox root and wipes whatever an earlier run left there, so each
// case sees only the files it writes. mkpath creates any missing parents, so names with a slash
// such as "retenu/autre" work. Returns the path with forward slashes, which the cases convert with
// toNativeSeparators wherever the dialog shows it.
QString freshFolder(const QString &name)
{
    const QString dir = test::sandboxRoot() + "/" + name;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

// A double-click as the user makes it: a click, then the second press.
void doubleClick(QAbstractItemView *view, const QRect &rect)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

// Sets both the access and modification times to 1000000000 seconds since the epoch. A later
// comparison of lastModified().toSecsSinceEpoch() against the same number then shows whether the
// file was rewritten.
void setOldTime(const QString &path)
{
    struct utimbuf times{1000000000, 1000000000};
    ::utime(QFile::encodeName(path).constData(), &times);
}

// The explorer fixture plus the search menu and this feature.
struct Fixture : test::ExplorerFixture
{
    // Registered with the commands under the name "Recherche1"; commandInTheSearchMenu checks that
    // the feature's action ends up among this menu's actions.
    QMenu *searchBox = nullptr;
    FindInFilesFeature *findFeature = nullptr;
    // Scripted answers for the folder picker. Each call takes the front entry, and an empty queue
    // gives an empty QString, so a case pushes a folder just before clicking "parcourir".
    QQueue<QString> pickedFolders;

    // Wires the feature to the fixture's own documents, commands, side panel, prompter, window and
    // services. install runs only after every context field is set, and the menu is registered
    // before it.
    Fixture()
    {
        searchBox = new QMenu(&window);
        searchBox->setObjectName(QStringLiteral("Recherche1"));
        commands.registerMenu(searchBox);
        // The picker callback ignores its argument and answers only from pickedFolders.
        findFeature = new FindInFilesFeature(
            [this](const QString &) { return pickedFolders.isEmpty() ? QString() : pickedFolders.dequeue(); });
        // The feature is built without a parent; parenting it to the window destroys it together
        // with the fixture.
        findFeature->setParent(&window);
        FeatureContext context;
        context.documents = &documents;
        context.commands = &commands;
        context.sidePanel = sidePanel;
        context.prompter = &prompter;
        context.window = &window;
        context.services = &services;
        findFeature->install(context);
        window.show();
    }

    // Triggers the registered command, then looks the dialog up by object name under the window;
    // returns nullptr if no such dialog exists. Cases call it more than once, and the option boxes
    // ticked before a second call must still hold for the expected counts.
    FindInFilesDialog *open()
    {
        action("RechercherDansFichiers")->trigger();
        return window.findChild<FindInFilesDialog *>(QStringLiteral("RechercheFichiers"));
    }

    // Looks the control up afresh on every call by type and object name, so nothing is cached
    // across a dialog that is closed and reopened. Gives nullptr when there is no dialog or when
    // the name or type does not match.
    template <class T> T *field(const char *name)
    {
        auto *d = window.findChild<FindInFilesDialog *>(QStringLiteral("RechercheFichiers"));
        return d ? d->findChild<T *>(QLatin1String(name)) : nullptr;
    }
    QTreeView *results() { return field<QTreeView>("ResultatsRecherche"); }
    // Text of the status label, which carries the summary lines compared in the cases.
    QString status() { return field<QLabel>("etatRecherche")->text(); }

    // Fills the fields, presses a button and waits for the end of the search.
    bool run(const QString &text, const QString &folder, const char *button = "rechercher")
    {
        // The fields are set after open(), so they override whatever the dialog filled in from the
        // selection, the explorer or remembered settings.
        FindInFilesDialog *d = open();
        if (!d)
            return false;
        field<QLineEdit>("texteRecherche")->setText(text);
        field<QComboBox>("dossier")->setCurrentText(QDir::toNativeSeparators(folder));
        QTest::mouseClick(field<QPushButton>(button), Qt::LeftButton);
        // Waits up to 60000 ms for the search to end and returns false on timeout. When the input
        // is refused, no search runs and the wait ends at once. Any question from the prompter is
        // answered from the queued answers while the button is being handled.
        return QTest::qWaitFor([d] { return !d->isSearching(); }, 60000);
    }

    Editor *editor() { return documents.currentEditor(); }
};

} // namespace

class TestFindInFilesDialog : public QObject
{
    Q_OBJECT

private slots:
    // Each case starts without the fields remembered by the one before.
    void init() { QFile::remove(SettingsStore::path()); }

    // Checks the command's caption, its Ctrl+Shift+F shortcut and its place in the "Recherche1"
    // menu.
    void commandInTheSearchMenu()
    {
        Fixture fx;
        QAction *a = fx.action("RechercherDansFichiers");
        QVERIFY(a);
        QCOMPARE(a->text(), QStringLiteral("Rechercher dans les fichiers..."));
        QCOMPARE(a->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
        QVERIFY(fx.searchBox->actions().contains(a));
    }

    // Opened with the selected text and the explorer's folder; every control named.
    void opensWithSelectionAndExplorerFolder()
    {
        const QString dir = freshFolder("ouverture");
        QVERIFY(test::writeFile(dir + "/a.html", "<p>motcible</p>\n"));
        Fixture fx;
        fx.explorer()->setFolder(dir);
        QVERIFY(fx.documents.open(dir + "/a.html"));
        // Selects bytes 3 to 11 of "<p>motcible</p>": "<p>" takes bytes 0 to 2 and "motcible" is 8
        // bytes long, so the selection is exactly the word the dialog must pick up.
        fx.editor()->SendScintilla(Sci::SCI_SETSEL, 3UL, 11L);
        FindInFilesDialog *d = fx.open();
        QVERIFY(d);
        QVERIFY(d->isVisible());
        // The dialog must not block the editor while it is open.
        QVERIFY(!d->isModal());
        QCOMPARE(d->windowTitle(), kTitle);
        QCOMPARE(fx.field<QLineEdit>("texteRecherche")->text(), QStringLiteral("motcible"));
        QCOMPARE(fx.field<QComboBox>("dossier")->currentText(), QDir::toNativeSeparators(dir));
        // Since init removed the settings file, these are the defaults: every file matches and
        // subfolders are included.
        QCOMPARE(fx.field<QLineEdit>("filtre")->text(), QStringLiteral("*"));
        QVERIFY(fx.field<QCheckBox>("sousDossiers")->isChecked());
        // The captions hold accented letters in UTF-8 source bytes, hence fromUtf8 when comparing.
        const QList<std::pair<const char *, const char *>> captions{
            {"casse", "Respecter la casse"}, {"motEntier", "Mot entier"}, {"expression", "Expression régulière"},
            {"sousDossiers", "Inclure les sous-dossiers"}};
        for (const auto &[name, caption] : captions)
            QCOMPARE(fx.field<QCheckBox>(name)->text(), QString::fromUtf8(caption));
        const QList<std::pair<const char *, const char *>> buttons{
            {"rechercher", "Rechercher"}, {"arreter", "Arrêter"}, {"remplacerTout", "Remplacer tout"},
            {"fermer", "Fermer"}, {"parcourir", "Parcourir..."}};
        for (const auto &[name, caption] : buttons)
            QCOMPARE(fx.field<QPushButton>(name)->text(), QString::fromUtf8(caption));
        // Every line edit, combo box, button and tree in the dialog needs an accessible name; a
        // failure prints the object name of the control that lacks one.
        for (QWidget *w : d->findChildren<QWidget *>()) {
            if (qobject_cast<QLineEdit *>(w) && qobject_cast<QComboBox *>(w->parentWidget()))
                continue;  // the combo box's own editor
            if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w)
                || qobject_cast<QTreeView *>(w))
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
        QVERIFY(!fx.field<QLineEdit>("texteRemplacement")->toolTip().isEmpty());
    }

    void browseFillsTheFolder()
    {
        const QString dir = freshFolder("parcourir");
        Fixture fx;
        fx.open();
        // Queued after open and before the click, so the picker answers with this folder; the
        // combo then shows it in native form.
        fx.pickedFolders << dir;
        QTest::mouseClick(fx.field<QPushButton>("parcourir"), Qt::LeftButton);
        QCOMPARE(fx.field<QComboBox>("dossier")->currentText(), QDir::toNativeSeparators(dir));
    }

    // Results listed per file; a double click opens the file with the match selected.
    void resultsAndDoubleClick()
    {
        const QString dir = freshFolder("resultats");
        QVERIFY(test::writeFile(dir + "/a.html", "<p>rien</p>\r\n<p>un motcible</p>\r\n"));
        QVERIFY(test::writeFile(dir + "/sous/b.php", "<?php\n// été\n$x = 'MOTCIBLE';\n$y = 'motcible';\n"));
        QVERIFY(test::writeFile(dir + "/c.css", "/* rien */\n"));
        Fixture fx;
        QVERIFY(fx.run(QStringLiteral("motcible"), dir));
        QVERIFY(fx.prompter.messages.isEmpty());
        QTreeView *tree = fx.results();
        const QAbstractItemModel *model = tree->model();
        QCOMPARE(model->rowCount(), 2);
        // File rows give the path relative to the searched folder in column 0 and the count in
        // column 2. Child rows give the line number in column 1 and the line text in column 2.
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("a.html"));
        const QModelIndex b = model->index(1, 0);
        QCOMPARE(b.data().toString(), QDir::toNativeSeparators(QStringLiteral("sous/b.php")));
        QCOMPARE(model->index(1, 2).data().toString(), QStringLiteral("2 occurrences"));
        QCOMPARE(model->rowCount(b), 2);
        QVERIFY(tree->isExpanded(b));
        const QModelIndex hit = model->index(1, 0, b);
        QCOMPARE(model->index(1, 1, b).data().toString(), QStringLiteral("4"));
        QCOMPARE(model->index(1, 2, b).data().toString(), QStringLiteral("$y = 'motcible';"));
        QCOMPARE(fx.status(), QStringLiteral("3 occurrences dans 2 fichiers (3 fichiers parcourus)."));

        // Scrolling first makes the row's visual rectangle lie inside the viewport, where the
        // clicks land.
        tree->scrollTo(hit);
        doubleClick(tree, tree->visualRect(hit));
        QCOMPARE(fx.documents.currentPath(), dir + "/sous/b.php");
        Editor *e = fx.editor();
        QCOMPARE(e->selectedText(), QStringLiteral("motcible"));
        int line = -1, index = -1;
        e->getCursorPosition(&line, &index);
        QCOMPARE(line, 3);

        // The match after an accented line on its own line.
        const QModelIndex first = model->index(0, 2, b);
        doubleClick(tree, tree->visualRect(first));
        // The selection takes the upper-case form as written in the file, not the search text. It
        // is reached by clicking the text column rather than the file-name column.
        QCOMPARE(e->selectedText(), QStringLiteral("MOTCIBLE"));
    }

    void caseWholeWordAndFilterFields()
    {
        const QString dir = freshFolder("options");
        // Respecting case rules out "MotCible" and whole word rules out "motcibles", which leaves
        // 1 match. The filter excludes b.js, so only 1 file is scanned. The status uses the
        // singular forms.
        QVERIFY(test::writeFile(dir + "/a.html", "motcible MotCible motcibles\n"));
        QVERIFY(test::writeFile(dir + "/b.js", "motcible\n"));
        Fixture fx;
        fx.open();
        fx.field<QCheckBox>("casse")->setChecked(true);
        fx.field<QCheckBox>("motEntier")->setChecked(true);
        fx.field<QLineEdit>("filtre")->setText(QStringLiteral("*.html;*.htm"));
        QVERIFY(fx.run(QStringLiteral("motcible"), dir));
        QCOMPARE(fx.status(), QStringLiteral("1 occurrence dans 1 fichier (1 fichier parcouru)."));
    }

    // A search started remembers its fields and folder; a new window shows them.
    void fieldsRememberedBetweenRuns()
    {
        // The folder name holds "|" and ";", which the remembered folder list must keep whole.
        const QString dir = freshFolder("retenu/a|b;c");
        const QString other = freshFolder("retenu/autre");
        const QString explorerDir = freshFolder("retenu/explorateur");
        QVERIFY(test::writeFile(dir + "/a.html", "motcible\n"));
        {
            Fixture fx;
            fx.open();
            fx.field<QLineEdit>("filtre")->setText(QStringLiteral("*.php;*.html"));
            fx.field<QCheckBox>("casse")->setChecked(true);
            fx.field<QCheckBox>("motEntier")->setChecked(true);
            fx.field<QCheckBox>("expression")->setChecked(true);
            fx.field<QCheckBox>("sousDossiers")->setChecked(false);
            // Alternating between two folders ends with dir as the most recent, so the list must
            // hold each folder once, with dir before other.
            QVERIFY(fx.run(QStringLiteral("motcible"), other));
            QVERIFY(fx.run(QStringLiteral("motcible"), dir));
            QVERIFY(fx.run(QStringLiteral("motcible"), other));
            QVERIFY(fx.run(QStringLiteral("motcible"), dir));
            QVERIFY(fx.prompter.messages.isEmpty());
            // Closing the dialog and then leaving the block destroys the first fixture; the second
            // one sees only what was stored in the settings.
            QTest::mouseClick(fx.field<QPushButton>("fermer"), Qt::LeftButton);
        }
        Fixture fx;
        fx.explorer()->setFolder(explorerDir);
        FindInFilesDialog *d = fx.open();
        QVERIFY(d);
        QCOMPARE(fx.field<QLineEdit>("filtre")->text(), QStringLiteral("*.php;*.html"));
        QVERIFY(fx.field<QCheckBox>("casse")->isChecked());
        QVERIFY(fx.field<QCheckBox>("motEntier")->isChecked());
        QVERIFY(fx.field<QCheckBox>("expression")->isChecked());
        QVERIFY(!fx.field<QCheckBox>("sousDossiers")->isChecked());
        // The explorer's folder first, then the earlier folders, most recent first, once each.
        QComboBox *folderBox = fx.field<QComboBox>("dossier");
        QCOMPARE(folderBox->currentText(), QDir::toNativeSeparators(explorerDir));
        QStringList items;
        for (int i = 0; i < folderBox->count(); ++i)
            items << folderBox->itemText(i);
        QCOMPARE(items, (QStringList{QDir::toNativeSeparators(explorerDir), QDir::toNativeSeparators(dir),
                                     QDir::toNativeSeparators(other)}));
        // A remembered folder chosen in the list searches there.
        folderBox->setCurrentIndex(1);
        fx.field<QLineEdit>("texteRecherche")->setText(QStringLiteral("motcible"));
        QTest::mouseClick(fx.field<QPushButton>("rechercher"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([d] { return !d->isSearching(); }, 60000));
        QVERIFY(fx.prompter.messages.isEmpty());
        QCOMPARE(fx.status(), QStringLiteral("1 occurrence dans 1 fichier (1 fichier parcouru)."));
    }

    // A search refused for bad input remembers nothing.
    void refusedSearchNotRemembered()
    {
        Fixture fx;
        fx.open();
        fx.field<QCheckBox>("casse")->setChecked(true);
        // The missing folder refuses the search, so the ticked case option must not be stored, nor
        // the first folder entry.
        QVERIFY(fx.run(QStringLiteral("x"), test::sandboxRoot() + "/absent"));
        QCOMPARE(fx.prompter.messages.size(), 1);
        QVERIFY(!SettingsStore::valueExists(SettingsStore::kKey, "rechfichiers_casse"));
        QVERIFY(!SettingsStore::valueExists(SettingsStore::kKey, "rechfichiers_dossier1"));
    }

    // Each row gives the text, the regex option, a folder relative to the sandbox root and the
    // opening of the expected message. The check is a prefix, so text after the expected part is
    // allowed.
    void badInputGivesAMessage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("expression invalide") << "(abc" << true << "dossier"
                                             << "L'expression régulière « (abc » n'est pas valide";
        QTest::newRow("texte vide") << "" << false << "dossier" << "Veuillez entrer le texte à rechercher.";
        QTest::newRow("dossier absent") << "x" << false << "absent"
                                        << QStringLiteral("Le dossier « %1 » n'existe pas.")
                                               .arg(QDir::toNativeSeparators(test::sandboxRoot() + "/absent"));
    }

    void badInputGivesAMessage()
    {
        QFETCH(QString, text);
        QFETCH(bool, regex);
        QFETCH(QString, folder);
        QFETCH(QString, message);
        // The folder exists for the first two rows, so only the intended fault is reported.
        // "absent" is never created.
        freshFolder("dossier");
        Fixture fx;
        fx.open();
        fx.field<QCheckBox>("expression")->setChecked(regex);
        QVERIFY(fx.run(text, test::sandboxRoot() + "/" + folder));
        QCOMPARE(fx.prompter.messages.size(), 1);
        QVERIFY2(fx.prompter.messages.first().startsWith(message), qPrintable(fx.prompter.messages.first()));
        // A refused search leaves the result tree empty.
        QCOMPARE(fx.results()->model()->rowCount(), 0);
    }

    // "Arrêter" ends a search over the whole tree early.
    void stopButton()
    {
        // webtree::make builds the tree in a subfolder of the fresh folder.
        const QString root = freshFolder("arbre") + "/site";
        QVERIFY(webtree::make(root));
        Fixture fx;
        FindInFilesDialog *d = fx.open();
        fx.field<QLineEdit>("texteRecherche")->setText(QStringLiteral("motcible"));
        fx.field<QComboBox>("dossier")->setCurrentText(root);
        QTest::mouseClick(fx.field<QPushButton>("rechercher"), Qt::LeftButton);
        // Checked right after the click: the search runs without blocking, and the tree is large
        // enough to still be running here. While it runs, "rechercher" is disabled and "arreter"
        // is enabled.
        QVERIFY(d->isSearching());
        QVERIFY(!fx.field<QPushButton>("rechercher")->isEnabled());
        QVERIFY(fx.field<QPushButton>("arreter")->isEnabled());
        QTest::mouseClick(fx.field<QPushButton>("arreter"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!d->isSearching(), 60000);
        QVERIFY2(fx.status().endsWith(QStringLiteral("recherche arrêtée.")), qPrintable(fx.status()));
        QVERIFY(fx.field<QPushButton>("rechercher")->isEnabled());
        QVERIFY(!fx.field<QPushButton>("arreter")->isEnabled());

        // The whole tree, for comparison: more matches.
        QVERIFY(fx.run(QStringLiteral("motcible"), root));
        int all = 2;  // the Windows-1252 and BOM pages
        // Other-case words and longer words all count, because this fixture ticks neither "casse"
        // nor "motEntier" and the settings start empty.
        for (int i = 0; i < webtree::kPages; ++i)
            all += webtree::lowerWords(i) + webtree::otherCase(i) + webtree::longerWord(i);
        QVERIFY2(fx.status().startsWith(QStringLiteral("%1 occurrences dans ").arg(all)), qPrintable(fx.status()));
    }

    void projectFilesChoice()
    {
        const QString dir = freshFolder("projet");
        QVERIFY(test::writeFile(dir + "/dans.html", "motcible\n"));
        QVERIFY(test::writeFile(dir + "/hors.html", "motcible\n"));
        // The project lists only dans.html, so hors.html, though in the same folder, must not be
        // searched.
        QVERIFY(test::writeFile(dir + "/site.ptv", ("[Fichiers]\n0=" + dir + "/dans.html\n").toUtf8()));
        Fixture fx;
        fx.explorer()->setFolder(dir);
        fx.projects()->loadProject(dir + "/site.ptv");
        fx.open();
        QComboBox *folderBox = fx.field<QComboBox>("dossier");
        // With a project loaded, the project choice is the default and the explorer's folder comes
        // second.
        QCOMPARE(folderBox->currentText(), QStringLiteral("Fichiers du projet"));
        QCOMPARE(folderBox->itemText(1), QDir::toNativeSeparators(dir));
        QVERIFY(fx.run(QStringLiteral("motcible"), QStringLiteral("Fichiers du projet")));
        QCOMPARE(fx.results()->model()->rowCount(), 1);
        // For a project search, column 0 gives the full native path rather than a relative one.
        QCOMPARE(fx.results()->model()->index(0, 0).data().toString(), QDir::toNativeSeparators(dir + "/dans.html"));
    }

    // One question; closed files written keeping their bytes, an open one
    // changed in its editor in one undo step, untouched files left alone.
    void replaceAll()
    {
        const QString dir = freshFolder("remplacer");
        // a.html stores é as the single byte \xE9 with CRLF endings; b.php starts with a UTF-8
        // byte order mark and is opened in an editor; c.css has no match and gets the old time.
        // Ignoring case, "MOTCIBLE" finds 2 matches in a.html and 1 in b.php.
        QVERIFY(test::writeFile(dir + "/a.html", "<p>motcible</p>\r\n<p>caf\xE9 motcible</p>\r\n"));
        QVERIFY(test::writeFile(dir + "/b.php", "\xEF\xBB\xBF<?php $a = 'motcible'; ?>\n"));
        QVERIFY(test::writeFile(dir + "/c.css", "/* rien */\n"));
        setOldTime(dir + "/c.css");
        Fixture fx;
        QVERIFY(fx.documents.open(dir + "/b.php"));
        Editor *b = fx.editor();
        QVERIFY(!fx.documents.isModified(fx.documents.current()));
        // Queued before the button is clicked, so the single question is answered Yes.
        fx.prompter.answers << Prompter::Yes;
        fx.open();
        fx.field<QLineEdit>("texteRemplacement")->setText(QStringLiteral("cible été"));
        QVERIFY(fx.run(QStringLiteral("MOTCIBLE"), dir, "remplacerTout"));
        QCOMPARE(fx.prompter.messages,
                 QStringList{QStringLiteral("Remplacer 3 occurrences dans 2 fichiers par « cible été » ?")});
        // The rewrite keeps a.html's single-byte é and its CRLF endings, and inserts the
        // replacement exactly as typed.
        QCOMPARE(test::readFile(dir + "/a.html"),
                 QByteArray("<p>cible \xE9t\xE9</p>\r\n<p>caf\xE9 cible \xE9t\xE9</p>\r\n"));
        // The open b.php is changed only in its editor: the file on disk is unchanged and the
        // document is marked modified.
        QCOMPARE(test::readFile(dir + "/b.php"), QByteArray("\xEF\xBB\xBF<?php $a = 'motcible'; ?>\n"));
        QCOMPARE(QString::fromUtf8(b->textBytes()), QStringLiteral("<?php $a = 'cible été'; ?>\n"));
        QVERIFY(fx.documents.isModified(fx.documents.findOpen(dir + "/b.php")));
        QCOMPARE(test::readFile(dir + "/c.css"), QByteArray("/* rien */\n"));
        // The unchanged modification time shows that c.css was not rewritten.
        QCOMPARE(QFileInfo(dir + "/c.css").lastModified().toSecsSinceEpoch(), qint64(1000000000));
        QCOMPARE(fx.status(), QStringLiteral("3 occurrences remplacées dans 2 fichiers. 1 document ouvert : les "
                                             "modifications y sont à enregistrer."));
        // One undo restores the whole replacement and leaves nothing else to undo.
        b->undo();
        QCOMPARE(QString::fromUtf8(b->textBytes()), QStringLiteral("<?php $a = 'motcible'; ?>\n"));
        QVERIFY(!b->isUndoAvailable());
    }

    void replaceAllDeclined()
    {
        const QString dir = freshFolder("refus");
        QVERIFY(test::writeFile(dir + "/a.html", "motcible\n"));
        setOldTime(dir + "/a.html");
        Fixture fx;
        // Answering No must leave the file's bytes and modification time as they were; the only
        // message is the question.
        fx.prompter.answers << Prompter::No;
        fx.open();
        fx.field<QLineEdit>("texteRemplacement")->setText(QStringLiteral("x"));
        QVERIFY(fx.run(QStringLiteral("motcible"), dir, "remplacerTout"));
        QCOMPARE(fx.prompter.messages.size(), 1);
        QCOMPARE(test::readFile(dir + "/a.html"), QByteArray("motcible\n"));
        QCOMPARE(QFileInfo(dir + "/a.html").lastModified().toSecsSinceEpoch(), qint64(1000000000));
    }

    // A file that cannot take the replacement is reported; the others are done.
    void replaceFailuresReported()
    {
        const QString dir = freshFolder("echecs");
        // latin.html holds the single byte \xE9, so it cannot take "✓", while utf8.html can and
        // ends up with the three UTF-8 bytes of "✓".
        QVERIFY(test::writeFile(dir + "/latin.html", "caf\xE9 motcible\n"));
        QVERIFY(test::writeFile(dir + "/utf8.html", "motcible\n"));
        Fixture fx;
        fx.prompter.answers << Prompter::Yes;
        fx.open();
        fx.field<QLineEdit>("texteRemplacement")->setText(QStringLiteral("✓"));
        QVERIFY(fx.run(QStringLiteral("motcible"), dir, "remplacerTout"));
        // Two messages: the question, then a report that names the file left unmodified.
        QCOMPARE(fx.prompter.messages.size(), 2);
        QVERIFY2(fx.prompter.messages.last().contains(QStringLiteral("Ces fichiers n'ont pas été modifiés")),
                 qPrintable(fx.prompter.messages.last()));
        QVERIFY(fx.prompter.messages.last().contains(QStringLiteral("latin.html")));
        QCOMPARE(test::readFile(dir + "/latin.html"), QByteArray("caf\xE9 motcible\n"));
        QCOMPARE(test::readFile(dir + "/utf8.html"), QByteArray("\xE2\x9C\x93\n"));
    }

    // A file and a link to it are listed both, replaced once.
    void linkedFileReplacedOnce()
    {
        const QString dir = freshFolder("lien");
        QVERIFY(test::writeFile(dir + "/a.html", "motcible\n"));
        QVERIFY(QFile::link(dir + "/a.html", dir + "/b.html"));
        Fixture fx;
        fx.prompter.answers << Prompter::Yes;
        fx.open();
        // The replacement contains the search text, so a second pass through the link would leave
        // four words instead of two.
        fx.field<QLineEdit>("texteRemplacement")->setText(QStringLiteral("motcible motcible"));
        QVERIFY(fx.run(QStringLiteral("motcible"), dir, "remplacerTout"));
        QCOMPARE(test::readFile(dir + "/a.html"), QByteArray("motcible motcible\n"));
        // The link is still a link afterwards rather than being replaced by a copy.
        QVERIFY(QFileInfo(dir + "/b.html").isSymLink());
    }

    void nothingToReplace()
    {
        const QString dir = freshFolder("vide");
        QVERIFY(test::writeFile(dir + "/a.html", "rien\n"));
        Fixture fx;
        fx.open();
        QVERIFY(fx.run(QStringLiteral("motcible"), dir, "remplacerTout"));
        // With no match, the only message is this notice.
        QCOMPARE(fx.prompter.messages, QStringList{QStringLiteral("Aucune occurrence à remplacer.")});
    }
};

TAVREL_TEST_MAIN(TestFindInFilesDialog)
#include "tst_findinfilesdialog.moc"
