// The new-file dialog, the models, the open-documents list and the custom
// buttons as the feature installs them, on a bare window.

#include "scriptedprompter.h"
#include "testenv.h"
#include "dialogdriver.h"

#include "core/commandtable.h"
#include "core/feature.h"
#include "core/settingsstore.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "editing/tagtoolbar.h"
#include "newfile/custombuttons.h"
#include "newfile/documentlist.h"
#include "newfile/newfiledialog.h"
#include "newfile/newfilefeature.h"
#include "platform/inifile.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>

using namespace tavrel;

namespace {

// This folder holds the "modele" subfolder of model files and is removed before each test.
QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Tavrel";
}

// This ini file holds the custom buttons' names, icons and visibility under B1, B2 and so on. It
// is removed before each test.
QString iniPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Tavrel/Tavrel.ini";
}

// Saves a solid red image under the sandbox. QImage picks the format from the extension (png or
// bmp), and the save result is not checked.
QString makeImage(const QString &name, QSize size)
{
    const QString path = test::sandboxRoot() + "/" + name;
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(path);
    return path;
}

// Looks up a child widget by object name and logs the missing name, so a null result can be traced
// back to its lookup.
template <class T> T *child(QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qWarning("missing %s", name);
    return w;
}

} // namespace

// Before each test the fixture builds a bare window with the Fichier1 and Outils menus, a close
// command, one open "Sans Titre.htm" document holding "xyz", a scripted prompter and a tag
// toolbar, then installs the feature on them. The cleanup slot deletes everything again.
class TestNewFileFeature : public QObject
{
    Q_OBJECT

    QWidget *m_window = nullptr;
    CommandTable *m_commands = nullptr;
    DocumentManager *m_documents = nullptr;
    test::ScriptedPrompter *m_prompter = nullptr;
    Services *m_services = nullptr;
    TagToolbar *m_tags = nullptr;
    NewFileFeature *m_feature = nullptr;
    // Holds the numbers of the documents closed through the close command, in order.
    QList<int> m_closed;
    QString m_chosenImage;

    // Follows the current document, so it changes whenever a document is created or switched to.
    Editor *editor() const { return m_documents->currentEditor(); }
    // The feature keeps a single dialog, so a selection or tab change made in one showing is still
    // there in the next.
    NewFileDialog *form32() const { return m_feature->newFileDialog(); }

    // Requires exactly one exact match in the type list, then makes that item current.
    void selectType(const QString &item)
    {
        auto *type = child<QListWidget>(form32(), "type");
        const QList<QListWidgetItem *> found = type->findItems(item, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        type->setCurrentItem(found.constFirst());
    }

    // Fills the editor's name, icon path and text fields, found by their object names.
    void fill(CustomButtonEditor *e, const QString &name, const QString &icon, const QString &text)
    {
        child<QLineEdit>(e, "nom")->setText(name);
        child<QLineEdit>(e, "icone")->setText(icon);
        child<QPlainTextEdit>(e, "script")->setPlainText(text);
    }

    // Adds a button through the list dialog, as a user would.
    void addButton(const QString &name, const QString &icon, const QString &text)
    {
        // The runner replaces the interactive editor: it fills in the fields and clicks
        // `SpeedButton2` to accept. `Button2` on the list starts the add, and after a successful
        // add the list is hidden.
        CustomButtonsList *list = m_feature->customButtonsList();
        list->setEditorRunner([&](CustomButtonEditor *e) {
            fill(e, name, icon, text);
            child<QPushButton>(e, "SpeedButton2")->click();
        });
        list->show();
        child<QPushButton>(list, "Button2")->click();
        QVERIFY(!list->isVisible());
    }

private slots:
    void init()
    {
        // Clears the model folder, the button ini file and the settings key holding the button
        // texts, so each test starts like a fresh installation.
        QDir(dataFolder()).removeRecursively();
        QFile::remove(iniPath());
        SettingsStore::deleteKey("Software/Tavrel/Script");
        m_closed.clear();
        m_window = new QWidget;
        m_commands = new CommandTable(m_window);
        // Both menus are registered so the feature can find them by name and add its commands to
        // them.
        for (const char *name : {"Fichier1", "Outils"}) {
            auto *menu = new QMenu(m_window);
            menu->setObjectName(QLatin1String(name));
            m_commands->registerMenu(menu);
        }
        // `mdipop` is not registered with the command table. `commandsAndMenus` expects the
        // feature to add the second "save as model" menu to it.
        auto *mdipop = new QMenu(m_window);
        mdipop->setObjectName("mdipop");
        // The window's close command, as the list runs it.
        QAction *close = m_commands->add(Command{"Fermerlefichierencours1", "Fermer"});
        // Records the current number before removing it, since afterwards `current()` refers to
        // another document.
        connect(close, &QAction::triggered, this, [this] {
            m_closed << m_documents->current();
            m_documents->remove(m_documents->current());
        });
        m_commands->menu("Fichier1")->addAction(close);
        m_documents = new DocumentManager;
        // The initial text "xyz" is what `aspMessageKeepsItsSpelling` saves as a model and what
        // `freshInstallationAddLogo` adds to.
        QVERIFY(m_documents->create("Sans Titre.htm", "xyz"));
        m_prompter = new test::ScriptedPrompter;
        m_services = new Services;
        // The toolbar gets a function instead of a fixed editor, so button clicks always act on
        // the editor that is current at that moment.
        m_tags = new TagToolbar([this]() -> QsciScintilla * { return editor(); }, m_window);
        m_services->provide(m_tags);
        auto *side = new QTabWidget(m_window);
        FeatureContext context{m_documents, m_commands, side, m_prompter, m_window, m_services};
        m_feature = new NewFileFeature;
        m_feature->setParent(m_window);
        // The window is shown after installing the feature, so that `isVisible` checks on the
        // dialogs it parents can pass.
        m_feature->install(context);
        m_window->show();
    }

    void cleanup()
    {
        // Deleting the window also deletes the objects parented to it: the command table, menus,
        // toolbar and feature. The documents, prompter and services have no parent and are deleted
        // one by one.
        delete m_window;
        delete m_documents;
        delete m_prompter;
        delete m_services;
    }

    void commandsAndMenus()
    {
        QAction *newAction = m_commands->find("Nouveau1");
        QVERIFY(newAction);
        QCOMPARE(newAction->text(), QString("&Nouveau..."));
        QCOMPARE(newAction->shortcut(), QKeySequence("Ctrl+N"));
        QCOMPARE(m_commands->menu("Fichier1")->actions().value(0), newAction);
        QCOMPARE(m_commands->find("Listedesdocuments1")->text(), QString("Gestion des fichiers..."));
        QCOMPARE(m_commands->find("Boutons1")->text(), QString("&Boutons personnalisés..."));
        QVERIFY(m_commands->menu("Outils")->actions().contains(m_commands->find("Boutons1")));

        // Both menus list the model kinds alphabetically. This list differs from the dialog's type
        // list: it has "Asp" and "Html", and it has no Txt, Standard or Assistant entries.
        for (const char *menuName : {"Enregistrercommemodle1", "Enregistrercommemodle2"}) {
            auto *menu = m_window->findChild<QMenu *>(menuName);
            QVERIFY(menu);
            QCOMPARE(menu->title(), QString("Enregistrer comme modèle"));
            QStringList items;
            for (QAction *a : menu->actions())
                items << a->text();
            QCOMPARE(items, QStringList({"Asp", "Cfml", "Css", "Html", "Java", "Javascript", "Jsp", "Perl", "Php",
                                         "Sql", "Vbs", "Wml", "Xhtml", "Xml"}));
        }
        QVERIFY(m_commands->menu("Fichier1")->actions().contains(
            m_window->findChild<QMenu *>("Enregistrercommemodle1")->menuAction()));
        QVERIFY(m_window->findChild<QMenu *>("mdipop")->actions().contains(
            m_window->findChild<QMenu *>("Enregistrercommemodle2")->menuAction()));
    }

    void dialogControls()
    {
        NewFileDialog *d = form32();
        QCOMPARE(d->objectName(), QString("Form32"));
        QCOMPARE(d->windowTitle(), QString("Nouveau fichier"));
        // The number of files to create ranges from 1 to 1000 and starts at 1.
        auto *combien = child<QSpinBox>(d, "combien");
        QCOMPARE(combien->minimum(), 1);
        QCOMPARE(combien->maximum(), 1000);
        QCOMPARE(combien->value(), 1);
        QCOMPARE(child<QLabel>(d, "Label2")->text(), QString("Nombre de fichiers à créer :"));
        auto *page = child<QTabWidget>(d, "page");
        QCOMPARE(page->tabText(0), QString("Nouveau"));
        QCOMPARE(page->tabText(1), QString("Modèles"));
        QCOMPARE(page->widget(0)->objectName(), QString("TabSheet1"));
        QCOMPARE(page->widget(1)->objectName(), QString("Modele"));
        QStringList items;
        auto *type = child<QListWidget>(d, "type");
        for (int i = 0; i < type->count(); ++i)
            items << type->item(i)->text();
        // This order is not alphabetical: Standard and Assistant come between Css and Java.
        QCOMPARE(items, QStringList({"ASP", "Cfml", "Css", "Standard", "Assistant", "Java", "Javascript", "Jsp",
                                     "Perl", "Php", "Sql", "Txt", "Vbs", "Wml", "Xhtml", "Xml"}));
        QCOMPARE(child<QPushButton>(d, "Button1")->text(), QString("Fermer"));
        QCOMPARE(child<QPushButton>(d, "Button2")->text(), QString("Ok"));
        QCOMPARE(child<QToolButton>(d, "SpeedButton1")->toolTip(), QString("Enregistrer les modifications"));
        QCOMPARE(child<QToolButton>(d, "SpeedButton2")->toolTip(), QString("Défaut"));
        QCOMPARE(child<QToolButton>(d, "SpeedButton3")->toolTip(), QString("Importer un fichier comme modèle"));
        QCOMPARE(child<QLabel>(d, "Label1")->text(), QString("Modifier le modèle :"));
        QVERIFY(child<QProgressBar>(d, "attenteBar"));
        // The waiting panel stays hidden until documents are being created.
        QVERIFY(child<QWidget>(d, "attente")->isHidden());
        // Tab is typed into the model text instead of moving focus, which is why `modelsTab` can
        // store "\tindenté".
        QVERIFY(!child<QPlainTextEdit>(d, "model")->tabChangesFocus());
    }

    void okNeedsASelection()
    {
        NewFileDialog *d = form32();
        d->show();
        auto *ok = child<QPushButton>(d, "Button2");
        // Ok stays disabled until a type is selected. Calling `createDocuments` with no selection
        // creates nothing and leaves the dialog open.
        QVERIFY(!ok->isEnabled());
        const int before = m_documents->numbers().size();
        d->createDocuments();
        QCOMPARE(m_documents->numbers().size(), before);
        QVERIFY(d->isVisible());
        selectType("Css");
        QVERIFY(ok->isEnabled());
        d->reject();
        // The selection of the previous use stays.
        d->show();
        QVERIFY(ok->isEnabled());
        d->reject();
    }

    void threePhpDocuments()
    {
        NewFileDialog *d = form32();
        d->show();
        selectType("Php");
        child<QSpinBox>(d, "combien")->setValue(3);
        const QList<int> before = m_documents->numbers();
        // With "Php" selected and a count of 3, clicking Ok creates three documents. Each gets the
        // built-in PHP skeleton and the name "Sans Titre.php". The dialog then closes, the waiting
        // panel is hidden again, and the progress bar ends at the count.
        child<QPushButton>(d, "Button2")->click();
        QVERIFY(!d->isVisible());
        QVERIFY(child<QWidget>(d, "attente")->isHidden());
        QCOMPARE(child<QProgressBar>(d, "attenteBar")->value(), 3);
        const QList<int> after = m_documents->numbers();
        QCOMPARE(after.size(), before.size() + 3);
        for (int number : after.mid(before.size())) {
            QCOMPARE(m_documents->path(number), QString("Sans Titre.php"));
            QCOMPARE(m_documents->editor(number)->text(), QString("<?\n\n\n?>"));
        }
        // Turning the numbers into a set proves that the new documents got distinct numbers.
        QCOMPARE(QSet<int>(after.begin(), after.end()).size(), after.size());
    }

    void doubleClickCreates()
    {
        NewFileDialog *d = form32();
        d->show();
        auto *type = child<QListWidget>(d, "type");
        selectType("Xml");
        const int before = m_documents->numbers().size();
        // A double-click on a type creates one document, using the count of 1 from the fresh
        // fixture.
        emit type->itemDoubleClicked(type->currentItem());
        QCOMPARE(m_documents->numbers().size(), before + 1);
        QCOMPARE(m_documents->currentPath(), QString("Sans Titre.xml"));
    }

    void assistantOpensTheWizardOnce()
    {
        int wizards = 0;
        // This dialog is built with a wizard callback and no file chooser. "Assistant" calls the
        // wizard once, even with a count of 5, creates no document and closes.
        NewFileDialog d(m_documents, m_prompter, [&wizards] { ++wizards; }, {});
        d.show();
        auto *type = child<QListWidget>(&d, "type");
        type->setCurrentItem(type->findItems("Assistant", Qt::MatchExactly).constFirst());
        child<QSpinBox>(&d, "combien")->setValue(5);
        const int before = m_documents->numbers().size();
        child<QPushButton>(&d, "Button2")->click();
        QCOMPARE(wizards, 1);
        QCOMPARE(m_documents->numbers().size(), before);
        QVERIFY(!d.isVisible());
    }

    void savedWmlModelStartsNewWml()
    {
        // Without the folder, the platform's error is shown and no message of the table.
        editor()->setText("<wml>mine</wml>\n");
        // The prompter receives one message naming the missing model folder, and no file is
        // written.
        m_commands->find("modeleWml")->trigger();
        QCOMPARE(m_prompter->messages.size(), 1);
        QVERIFY(m_prompter->messages.first().contains(dataFolder() + "/modele"));
        QVERIFY(!QFile::exists(dataFolder() + "/modele/wml.mtv"));
        m_prompter->messages.clear();

        // Showing the Modèles tab creates the folder.
        NewFileDialog *d = form32();
        d->show();
        child<QTabWidget>(d, "page")->setCurrentIndex(1);
        QVERIFY(QFileInfo(dataFolder() + "/modele").isDir());
        d->reject();

        // Action 11 in the alphabetical list is "Wml" (Asp is 0, Cfml 1, … Vbs 10, Wml 11). The
        // message keeps its own spelling, "modéle".
        m_window->findChild<QMenu *>("Enregistrercommemodle2")->actions().at(11)->trigger();
        QCOMPARE(m_prompter->messages, QStringList({"Fichier enregistré en tant que modéle Wml"}));
        QCOMPARE(test::readFile(dataFolder() + "/modele/wml.mtv"), QByteArray("<wml>mine</wml>\n"));

        // From now on a new Wml document starts from the saved model instead of the built-in
        // skeleton.
        d->show();
        selectType("Wml");
        child<QSpinBox>(d, "combien")->setValue(1);
        child<QPushButton>(d, "Button2")->click();
        QCOMPARE(m_documents->currentPath(), QString("Sans Titre.wml"));
        QCOMPARE(editor()->text(), QString("<wml>mine</wml>\n"));
    }

    // A document made from a model is written back in the model file's
    // encoding and line ends; a line added by the user takes the same end.
    void modelKeepsItsFormat_data()
    {
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<QByteArray>("saved");
        // Each expected result is the model, then the model's own line end, then "été" in the
        // model's encoding. In the BOM row the saved file has no BOM.
        QTest::newRow("windows-1252, CR LF") << QByteArray("<p>caf\xE9</p>\r\n<p>fin</p>")
                                             << QByteArray("<p>caf\xE9</p>\r\n<p>fin</p>\r\n\xE9t\xE9");
        QTest::newRow("UTF-8, LF") << QByteArray("<p>caf\xC3\xA9</p>\n<p>fin</p>")
                                   << QByteArray("<p>caf\xC3\xA9</p>\n<p>fin</p>\n\xC3\xA9t\xC3\xA9");
        QTest::newRow("UTF-8 with BOM, CR LF: no BOM, as the menu commands")
            << QByteArray("\xEF\xBB\xBF<p>caf\xC3\xA9</p>\r\n<p>fin</p>")
            << QByteArray("<p>caf\xC3\xA9</p>\r\n<p>fin</p>\r\n\xC3\xA9t\xC3\xA9");
    }
    void modelKeepsItsFormat()
    {
        QFETCH(QByteArray, model);
        QFETCH(QByteArray, saved);
        QVERIFY(test::writeFile(dataFolder() + "/modele/php.mtv", model));
        NewFileDialog *d = form32();
        d->show();
        selectType("Php");
        child<QSpinBox>(d, "combien")->setValue(1);
        child<QPushButton>(d, "Button2")->click();
        const int number = m_documents->current();
        QCOMPARE(m_documents->path(number), QString("Sans Titre.php"));
        // A document made from a model is untitled and unmodified until the user edits it.
        QVERIFY(m_documents->isUntitled(number));
        QVERIFY(!m_documents->isModified(number));

        // The user adds a line, then saves under a name.
        Editor *e = m_documents->editor(number);
        // Puts the cursor at the end of the last line. `SCI_NEWLINE` then inserts the editor's
        // current line end, which the expected bytes require to be the model's.
        e->setCursorPosition(e->lines() - 1, e->text(e->lines() - 1).size());
        e->SendScintilla(QsciScintillaBase::SCI_NEWLINE);
        e->insertAt(QString::fromUtf8("\xC3\xA9t\xC3\xA9"), e->lines() - 1, 0);
        const QString path = test::sandboxRoot() + "/site/nouveau.php";
        QVERIFY(QDir().mkpath(test::sandboxRoot() + "/site"));
        // Giving the document a path under the sandbox lets `save` write it to a file the test can
        // read back.
        m_documents->setPath(number, path);
        QVERIFY(m_documents->save(number));
        QCOMPARE(test::readFile(path), saved);
        QFile::remove(path);
    }

    void aspMessageKeepsItsSpelling()
    {
        QVERIFY(QDir().mkpath(dataFolder() + "/modele"));
        m_commands->find("modeleAsp")->trigger();
        // The ASP message keeps the spelling "enregistrer". The saved model is the current
        // document's "xyz" from the fixture.
        QCOMPARE(m_prompter->messages, QStringList({"Fichier enregistrer en tant que modéle Asp"}));
        QCOMPARE(test::readFile(dataFolder() + "/modele/asp.mtv"), QByteArray("xyz"));
    }

    void modelsTab()
    {
        NewFileDialog *d = form32();
        d->show();
        auto *mtype = child<QComboBox>(d, "mtype");
        auto *model = child<QPlainTextEdit>(d, "model");
        // No kind is selected until the Modèles tab is shown. Then the first kind, Asp, is loaded
        // with its built-in skeleton.
        QCOMPARE(mtype->currentIndex(), -1);
        child<QTabWidget>(d, "page")->setCurrentIndex(1);
        QCOMPARE(mtype->currentText(), QString("Asp"));
        QCOMPARE(model->toPlainText(), QString("<%\n\n\n%>"));

        // No perl.mtv: the built-in skeleton; "Défaut" gives the same.
        mtype->setCurrentText("Perl");
        QCOMPARE(model->toPlainText(), QString("#!/usr/bin/perl"));
        model->setPlainText("changed");
        // "Défaut" brings back the built-in skeleton and writes no file.
        child<QToolButton>(d, "SpeedButton2")->click();
        QCOMPARE(model->toPlainText(), QString("#!/usr/bin/perl"));
        QVERIFY(!QFile::exists(dataFolder() + "/modele/perl.mtv"));

        // Save writes the kind's file; Javascript is script.mtv.
        mtype->setCurrentText("Javascript");
        model->setPlainText("// début\n\tindenté");
        child<QToolButton>(d, "SpeedButton1")->click();
        QCOMPARE(test::readFile(dataFolder() + "/modele/script.mtv"), QString("// début\n\tindenté").toUtf8());
        // The Css built-in model is empty. Switching back to Javascript reloads what was saved.
        mtype->setCurrentText("Css");
        QCOMPARE(model->toPlainText(), QString());
        mtype->setCurrentText("Javascript");
        QCOMPARE(model->toPlainText(), QString("// début\n\tindenté"));
        // Saving a model shows no message.
        QVERIFY(m_prompter->messages.isEmpty());
        d->reject();

        // The next showing starts on "Nouveau" and reloads the kind shown.
        QVERIFY(test::writeFile(dataFolder() + "/modele/script.mtv", "var a;\r\nvar b;\r\n"));
        d->show();
        QCOMPARE(child<QTabWidget>(d, "page")->currentIndex(), 0);
        // The file's CR LF line ends appear as LF in the model editor, and the text is reloaded
        // from the file on each showing.
        QCOMPARE(model->toPlainText(), QString("var a;\nvar b;\n"));
        d->reject();
    }

    // "Enregistrer les modifications" writes the model back as it was read:
    // its encoding, BOM, line ends and final line end.
    void modelsTabKeepsTheFileFormat_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QByteArray>("saved");
        // Each row gives a model file's bytes and a text replacement, and expects the save to keep
        // its encoding, BOM and line ends. For example, "été" is replaced by "déjà" and written
        // back as Windows-1252 bytes with CR LF.
        QTest::newRow("Windows-1252, CR LF")
            << "Xml" << "xml.mtv"
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<r>\xe9t\xe9</r>\r\n")
            << QString::fromUtf8("été") << QString::fromUtf8("déjà")
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<r>d\xe9j\xe0</r>\r\n");
        QTest::newRow("UTF-8 with BOM, no final line end")
            << "Html" << "html.mtv" << QByteArray("\xEF\xBB\xBF<p>\xC3\xA9</p>\n<p>b</p>")
            << "<p>b</p>" << "<p>c</p>" << QByteArray("\xEF\xBB\xBF<p>\xC3\xA9</p>\n<p>c</p>");
        QTest::newRow("CR only") << "Css" << "css.mtv" << QByteArray("a{}\rb{}\r") << "b{}" << "c{}"
                                 << QByteArray("a{}\rc{}\r");
    }

    void modelsTabKeepsTheFileFormat()
    {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QByteArray, saved);
        const QString path = dataFolder() + "/modele/" + file;
        QVERIFY(test::writeFile(path, bytes));
        NewFileDialog *d = form32();
        d->show();
        child<QTabWidget>(d, "page")->setCurrentIndex(1);
        auto *mtype = child<QComboBox>(d, "mtype");
        mtype->setCurrentText("Php");
        mtype->setCurrentText(kind);
        // Saving without any edit must leave the file's bytes unchanged.
        child<QToolButton>(d, "SpeedButton1")->click();
        QCOMPARE(test::readFile(path), bytes);
        auto *model = child<QPlainTextEdit>(d, "model");
        model->setPlainText(model->toPlainText().replace(from, to));
        child<QToolButton>(d, "SpeedButton1")->click();
        QCOMPARE(test::readFile(path), saved);
        QVERIFY(m_prompter->messages.isEmpty());
        d->reject();
        QFile::remove(path);
    }

    void importIntoModel()
    {
        const QString source = test::sandboxRoot() + "/import.txt";
        QVERIFY(test::writeFile(source, "importé\n"));
        // The chooser always returns the import file. Importing puts its text into the model
        // editor without writing asp.mtv.
        NewFileDialog d(m_documents, m_prompter, {}, [source] { return std::optional<QString>(source); });
        d.show();
        child<QTabWidget>(&d, "page")->setCurrentIndex(1);
        child<QToolButton>(&d, "SpeedButton3")->click();
        QCOMPARE(child<QPlainTextEdit>(&d, "model")->toPlainText(), QString("importé\n"));
        QVERIFY(!QFile::exists(dataFolder() + "/modele/asp.mtv"));
    }

    void documentList()
    {
        DocumentListWindow *list = m_feature->documentList();
        QCOMPARE(list->objectName(), QString("Form33"));
        QCOMPARE(list->windowTitle(), QString("Liste des documents ouverts"));
        // The list window stays on top of the others. Its "liste" shows document names, and the
        // hidden "liste2" holds the document numbers in the same rows.
        QVERIFY(list->windowFlags() & Qt::WindowStaysOnTopHint);
        m_commands->find("Listedesdocuments1")->trigger();
        QVERIFY(list->isVisible());
        auto *listAction = child<QListWidget>(list, "liste");
        auto *documentListWidget = child<QListWidget>(list, "liste2");
        QVERIFY(documentListWidget->isHidden());
        QCOMPARE(child<QLabel>(list, "nbdoc")->text(), QString("1"));
        QCOMPARE(child<QLabel>(list, "txt")->text(), QString(" document ouvert"));
        QCOMPARE(listAction->item(0)->text(), QString("Sans Titre.htm"));
        QCOMPARE(child<QPushButton>(list, "Button1")->text(), QString("Ok"));
        QCOMPARE(child<QPushButton>(list, "Button3")->text(), QString("Fermer"));
        QCOMPARE(child<QPushButton>(list, "Button2")->text(), QString("Annuler"));

        // Creation, change and closing refresh the list.
        const int first = m_documents->current();
        QVERIFY(m_documents->create("Sans Titre.css", ""));
        const int second = m_documents->current();
        editor()->setText("p {}");
        QCOMPARE(child<QLabel>(list, "nbdoc")->text(), QString("2"));
        QCOMPARE(child<QLabel>(list, "txt")->text(), QString(" documents ouverts"));
        // A modified document is shown with a trailing "*".
        QCOMPARE(listAction->item(1)->text(), QString("Sans Titre.css*"));
        QCOMPARE(documentListWidget->item(1)->text(), QString::number(second));

        // Nothing without a selected row.
        child<QPushButton>(list, "Button1")->click();
        child<QPushButton>(list, "Button3")->click();
        QCOMPARE(m_documents->current(), second);
        QVERIFY(m_closed.isEmpty());

        listAction->setCurrentRow(0);
        // Ok switches to the selected document and keeps the list open. A mouse move over a row
        // sets the list's tooltip to that row's name.
        child<QPushButton>(list, "Button1")->click();
        QCOMPARE(m_documents->current(), first);
        QVERIFY(list->isVisible());
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), listAction->viewport()->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(listAction->viewport(), &move);
        QCOMPARE(listAction->toolTip(), QString("Sans Titre.htm"));

        listAction->setCurrentRow(1);
        // Closing goes through the window's close command, so `m_closed` records the second
        // document and the list drops its row.
        child<QPushButton>(list, "Button3")->click();
        QCOMPARE(m_closed, QList<int>({second}));
        QCOMPARE(listAction->count(), 1);
        QCOMPARE(child<QLabel>(list, "txt")->text(), QString(" document ouvert"));

        // Layout: never below 200 × 250; the list and the buttons follow the size.
        QCOMPARE(list->minimumSize(), QSize(200, 250));
        list->resize(400, 500);
        // At 400 × 500 the list is 400 − 105 = 295 wide and 500 − its y − 32 high, and the buttons
        // sit 5 px to its right.
        QCOMPARE(listAction->width(), 400 - 105);
        QCOMPARE(listAction->height(), 500 - listAction->y() - 32);
        QCOMPARE(child<QPushButton>(list, "Button1")->x(), listAction->x() + listAction->width() + 5);

        // Annuler hides the window.
        child<QPushButton>(list, "Button2")->click();
        QVERIFY(!list->isVisible());
    }

    void freshInstallationAddLogo()
    {
        QVERIFY(child<QToolButton>(m_tags, "SpeedButton125")->isEnabled());
        // A fresh installation shows none of the 15 custom button slots.
        for (int n = 1; n <= 15; ++n)
            QVERIFY(m_tags->customButton(n)->isHidden());
        const QString icon = makeImage("logo.png", QSize(16, 16));
        // The first added button takes slot 1, with its name as the tooltip.
        addButton("Logo", icon, "abc");
        QVERIFY(!m_tags->customButton(1)->isHidden());
        QCOMPARE(m_tags->customButton(1)->toolTip(), QString("Logo"));
        QVERIFY(!m_tags->customButton(1)->icon().isNull());
        QVERIFY(m_tags->customButton(2)->isHidden());
        // The button's text goes after the selected "xyz" instead of replacing it, giving
        // "xyzabc".
        editor()->selectAll();
        m_tags->customButton(1)->click();
        QCOMPARE(editor()->text(), QString("xyzabc"));
        // The editor is emptied after use.
        QCOMPARE(child<QLineEdit>(m_feature->customButtonEditor(), "nom")->text(), QString());
    }

    void missingIconShowsX()
    {
        const QString icon = makeImage("gone.png", QSize(8, 8));
        addButton("Parti", icon, "t");
        QVERIFY(QFile::remove(icon));
        // Reloading from the saved settings with the icon file gone shows the text "X" and no
        // icon.
        loadCustomButtons(m_tags);
        QCOMPARE(m_tags->customButton(1)->text(), QString("X"));
        QVERIFY(m_tags->customButton(1)->icon().isNull());
    }

    void refusalsKeepTheEditorOpen()
    {
        CustomButtonEditor *e = m_feature->customButtonEditor();
        // Accepting with an icon path that does not exist shows a message, keeps the editor open
        // with its fields filled, and writes no ini file. Cancelling with `SpeedButton3` hides the
        // editor and clears its fields.
        e->prepare(1, false);
        e->show();
        fill(e, "Logo", "/nowhere/logo.bmp", "abc");
        child<QPushButton>(e, "SpeedButton2")->click();
        QCOMPARE(m_prompter->messages, QStringList({"Le chemin de l'icone spécifié n'est pas correct"}));
        QVERIFY(e->isVisible());
        QCOMPARE(child<QLineEdit>(e, "nom")->text(), QString("Logo"));
        QVERIFY(!QFile::exists(iniPath()));
        child<QPushButton>(e, "SpeedButton3")->click();
        QVERIFY(!e->isVisible());
        QCOMPARE(child<QLineEdit>(e, "nom")->text(), QString());
    }

    void sixteenthIsRefused()
    {
        const QString icon = makeImage("i.png", QSize(16, 16));
        // Fifteen buttons fill every slot.
        for (int n = 1; n <= 15; ++n)
            addButton(QStringLiteral("b%1").arg(n), icon, "t");
        QVERIFY(!m_tags->customButton(15)->isHidden());
        CustomButtonsList *list = m_feature->customButtonsList();
        bool ran = false;
        // The runner only records whether the editor would have opened. At the sixteenth button
        // the list refuses before it gets that far and stays open.
        list->setEditorRunner([&ran](CustomButtonEditor *) { ran = true; });
        list->show();
        child<QPushButton>(list, "Button2")->click();
        QVERIFY(!ran);
        QCOMPARE(m_prompter->messages, QStringList({"Vous ne pouvez plus ajouter de script"}));
        QVERIFY(list->isVisible());
        QCOMPARE(child<QListWidget>(list, "ListeScript")->count(), 15);
        list->reject();
    }

    void deleteSecondOfThree()
    {
        const QString icon = makeImage("i.png", QSize(16, 16));
        for (const char *name : {"un", "deux", "trois"})
            addButton(QString::fromLatin1(name), icon, QStringLiteral("texte %1").arg(QLatin1String(name)));
        CustomButtonsList *list = m_feature->customButtonsList();
        list->show();
        auto *names = child<QListWidget>(list, "ListeScript");
        QCOMPARE(names->count(), 3);
        names->setCurrentRow(1);
        // Answering No keeps the row, and the confirmation is asked again on each click.
        m_prompter->answers.enqueue(Prompter::No);
        child<QPushButton>(list, "Button3")->click();
        QCOMPARE(names->count(), 3);
        m_prompter->answers.enqueue(Prompter::Yes);
        child<QPushButton>(list, "Button3")->click();
        QCOMPARE(m_prompter->messages,
                 QStringList({"Etes-vous sûr de vouloir supprimer ce bouton ?", "Etes-vous sûr de vouloir supprimer ce bouton ?"}));
        QCOMPARE(names->count(), 2);
        // The rows after a deleted one move up, so "trois" is now in row 1.
        QCOMPARE(names->item(1)->text(), QString("trois"));
        QVERIFY(list->isVisible());
        // The toolbar follows when the list closes.
        QVERIFY(!m_tags->customButton(3)->isHidden());
        // The toolbar is only updated when Ok closes the list. Slot 3 is then hidden, and slot 2
        // holds "trois" and its text.
        child<QPushButton>(list, "Button1")->click();
        QVERIFY(m_tags->customButton(3)->isHidden());
        QCOMPARE(m_tags->customButton(2)->toolTip(), QString("trois"));
        editor()->setText("");
        m_tags->customButton(2)->click();
        QCOMPARE(editor()->text(), QString("texte trois"));
    }

    void deleteTheOnlyButton()
    {
        addButton("seul", makeImage("i.png", QSize(16, 16)), "t");
        CustomButtonsList *list = m_feature->customButtonsList();
        list->show();
        auto *names = child<QListWidget>(list, "ListeScript");
        // With no name chosen nothing is asked.
        names->setCurrentRow(-1);
        child<QPushButton>(list, "Button3")->click();
        QVERIFY(m_prompter->messages.isEmpty());
        names->setCurrentRow(0);
        m_prompter->answers.enqueue(Prompter::Yes);
        child<QPushButton>(list, "Button3")->click();
        QCOMPARE(names->count(), 0);
        list->reject();
        QVERIFY(m_tags->customButton(1)->isHidden());
        IniFile ini(iniPath());
        QVERIFY(ini.load());
        // Deleting the only button marks B1 in the ini file as not shown ("affiche" = 0).
        QCOMPARE(ini.value("B1", "affiche"), QString("0"));
    }

    void browseChecksTheIconSize()
    {
        QString chosen;
        // The chooser captures `chosen` by reference, so each browse click returns whatever
        // `chosen` holds at that moment.
        auto *editorWithChooser = new CustomButtonEditor(m_prompter, [&chosen] { return std::optional<QString>(chosen); },
                                                         m_window);
        editorWithChooser->show();
        // A 16 × 64 image is refused with a message, and the icon field and preview stay empty.
        chosen = makeImage("tall.png", QSize(16, 64));
        child<QToolButton>(editorWithChooser, "SpeedButton1")->click();
        QCOMPARE(m_prompter->messages, QStringList({"Vous devez choisir une image de 32x32 pixel maximum"}));
        QCOMPARE(child<QLineEdit>(editorWithChooser, "icone")->text(), QString());
        QVERIFY(child<QLabel>(editorWithChooser, "ico")->isHidden());

        // A 32 × 32 image is accepted with no new message, so 32 pixels is within the limit.
        chosen = makeImage("square.bmp", QSize(32, 32));
        child<QToolButton>(editorWithChooser, "SpeedButton1")->click();
        QCOMPARE(m_prompter->messages.size(), 1);
        QCOMPARE(child<QLineEdit>(editorWithChooser, "icone")->text(), chosen);
        QVERIFY(child<QLabel>(editorWithChooser, "ico")->isVisible());
        // The feature's own editor browses with its file dialog, made then.
        QVERIFY(!m_window->findChild<QWidget *>("image"));
        CustomButtonEditor *own = m_feature->customButtonEditor();
        own->show();
        // The queued answer is taken by the feature's dialog, so no answers are left pending. The
        // dialog's title keeps its spelling.
        test::answerFileDialog(chosen);
        child<QToolButton>(own, "SpeedButton1")->click();
        QCOMPARE(test::pendingAnswers(), 0);
        QCOMPARE(m_window->findChild<QWidget *>("image")->windowTitle(), QString("Choississez une image de 16x16"));
        QCOMPARE(child<QLineEdit>(own, "icone")->text(), chosen);
        own->hide();
    }

    void changeButtonTwo()
    {
        const QString icon = makeImage("i.png", QSize(16, 16));
        for (const char *name : {"un", "deux", "trois"})
            addButton(QString::fromLatin1(name), icon, "t");
        CustomButtonsList *list = m_feature->customButtonsList();
        QString shownName, shownText;
        // The editor opens on slot 2 with its current name and text, which are then changed and
        // accepted.
        list->setEditorRunner([&](CustomButtonEditor *e) {
            shownName = child<QLineEdit>(e, "nom")->text();
            shownText = child<QPlainTextEdit>(e, "script")->toPlainText();
            QCOMPARE(e->slot(), 2);
            child<QLineEdit>(e, "nom")->setText("DEUX");
            child<QPlainTextEdit>(e, "script")->setPlainText("nouveau");
            child<QPushButton>(e, "SpeedButton2")->click();
        });
        list->show();
        child<QListWidget>(list, "ListeScript")->setCurrentRow(1);
        child<QPushButton>(list, "Button4")->click();
        QCOMPARE(shownName, QString("deux"));
        QCOMPARE(shownText, QString("t"));
        QVERIFY(!list->isVisible());
        IniFile ini(iniPath());
        QVERIFY(ini.load());
        QCOMPARE(ini.value("B2", "nom"), QString("DEUX"));
        QCOMPARE(ini.value("B2", "affiche"), QString("1"));
        QCOMPARE(ini.value("B3", "nom"), QString("trois"));
        // Names and visibility are stored in the ini file, but the text goes to the settings store
        // under "script" followed by the slot number.
        QCOMPARE(SettingsStore::readString("Software/Tavrel/Script", "script2"), QString("nouveau"));
        QCOMPARE(m_tags->customButton(2)->toolTip(), QString("DEUX"));
    }

    void multiLineText()
    {
        // A multi-line text is inserted as it is, giving three lines.
        addButton("Bloc", makeImage("i.png", QSize(16, 16)), "<ul>\n<li></li>\n</ul>");
        editor()->setText("");
        m_tags->customButton(1)->click();
        QCOMPARE(editor()->lines(), 3);
        QCOMPARE(editor()->text(), QString("<ul>\n<li></li>\n</ul>"));
    }

    void customizeButtonOpensTheList()
    {
        CustomButtonsList *list = m_feature->customButtonsList();
        QCOMPARE(list->objectName(), QString("Form26"));
        QCOMPARE(list->windowTitle(), QString("Liste des boutons personnalisés"));
        QCOMPARE(m_feature->customButtonEditor()->windowTitle(), QString("Bouton personalisé"));
        // The list is modal, so the rest of the window is blocked while it is open.
        QVERIFY(list->isModal());
    }
};

TAVREL_TEST_MAIN(TestNewFileFeature)
#include "tst_newfilefeature.moc"
