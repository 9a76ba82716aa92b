// The generators as installed: menu items, the dialogs they open, the
// palette and image dialog in the services, the tag toolbar's colour button.

#include "scriptedprompter.h"
#include "dialogdriver.h"
#include "testenv.h"

#include "app/mainwindow.h"
#include "app/statuspanels.h"
#include "core/commandtable.h"
#include "core/feature.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "editing/tagtoolbar.h"
#include "generators/generatorsfeature.h"
#include "generators/imagechooser.h"
#include "generators/palette.h"

#include <QAction>
#include <QComboBox>
#include <QSpinBox>
#include <QStandardPaths>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace tavrel;
using tavrel::test::whenModal;

namespace {

// The click point is computed from the cell grid: cells are 12 px wide and 16 px tall, and the
// offset (5, 7) lands inside the cell. Index 6 with 18 columns gives (77, 7). Only a press is
// sent, to the child "grille", so the palette must react to the press alone.
void clickSwatch(QWidget *palette, int index, int columns)
{
    QWidget *grid = palette->findChild<QWidget *>(QStringLiteral("grille"));
    const QPoint pos(index % columns * 12 + 5, index / columns * 16 + 7);
    QMouseEvent e(QEvent::MouseButtonPress, pos, grid->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(grid, &e);
}

// Separators become "-" and every other action becomes "objectName=text". The test thus checks the
// command name together with the shown caption and its & mnemonic.
QStringList captions(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + u'=' + a->text());
    return out;
}

} // namespace

class TestGeneratorsFeature : public QObject
{
    Q_OBJECT

    QWidget *m_window = nullptr;
    // The command table, the menus, the tag toolbar and the side tab are children of m_window and
    // go with it. The document manager, prompter and services have no parent and are deleted one
    // by one in cleanup.
    CommandTable *m_commands = nullptr;
    DocumentManager *m_documents = nullptr;
    test::ScriptedPrompter *m_prompter = nullptr;
    Services *m_services = nullptr;
    TagToolbar *m_tags = nullptr;
    QTabWidget *m_side = nullptr;

    // This is the current editor of the manager; init opens exactly one document.
    Editor *editor() const { return m_documents->currentEditor(); }

private slots:
    // QtTest runs init before every test function, so each test gets a fresh window, document and
    // feature.
    void init()
    {
        m_window = new QWidget;
        m_commands = new CommandTable(m_window);
        // The feature finds its menus by these object names, so they are registered before
        // install.
        for (const char *name : {"Edition1", "Html1", "Formulaire1", "Outils"}) {
            auto *menu = new QMenu(m_window);
            menu->setObjectName(QLatin1String(name));
            m_commands->registerMenu(menu);
        }
        // A prior "Annuler" action lets menus check that the feature appends a separator and the
        // date item after existing items.
        m_commands->menu(QStringLiteral("Edition1"))->addAction(QStringLiteral("Annuler"));
        m_documents = new DocumentManager;
        // The document holds "sel" fully selected. Each expected text starts with "sel", which
        // shows that generated markup is inserted after the selection rather than replacing it.
        QVERIFY(m_documents->create(QStringLiteral("Sans Titre.htm"), QStringLiteral("sel")));
        editor()->selectAll();
        m_prompter = new test::ScriptedPrompter;
        m_services = new Services;
        // The toolbar reads the editor through a lambda on this, so it always follows the current
        // document. It is provided to the services before install so the feature can hook its
        // colour button.
        m_tags = new TagToolbar([this]() -> QsciScintilla * { return editor(); }, m_window);
        m_services->provide(m_tags);
        m_side = new QTabWidget(m_window);
        FeatureContext context{m_documents, m_commands, m_side, m_prompter, m_window, m_services};
        auto *feature = new GeneratorsFeature(m_window);
        feature->install(context);
        m_window->show();
    }

    // m_window goes first, taking the feature, the toolbar and the menus with it, before the
    // objects they refer to.
    void cleanup()
    {
        delete m_window;
        delete m_documents;
        delete m_prompter;
        delete m_services;
    }

    void menus()
    {
        QCOMPARE(captions(m_commands->menu(QStringLiteral("Formulaire1"))),
                 QStringList({"Balise2=Balise...", "Boutondaction1=Bouton...", "Boutondoption1=Case d'option...",
                              "Menuderoulant1=Menu déroulant...", "Zonedesaisie1=Zone de saisie...",
                              "Zonetexte1=Zone texte..."}));
        QCOMPARE(captions(m_commands->menu(QStringLiteral("Html1"))),
                 QStringList({"Lien3=&Lien...", "Image3=&Image...", "Tableau1=&Tableau...", "Liste2=Liste...",
                              "Lignehorizontale1=L&igne horizontale...", "Commentaire1=&Commentaire...",
                              "Couleur1=C&ouleurs..."}));
        QCOMPARE(captions(m_commands->menu(QStringLiteral("Outils"))),
                 QStringList({"TableSQL1=&Table SQL...", "META1=Méta-&Tags...", "RollOver1=&Roll Over..."}));
        // mid(1) skips the "Annuler" action added in init.
        QCOMPARE(captions(m_commands->menu(QStringLiteral("Edition1"))).mid(1),
                 QStringList({"-", "Date1=&Date/Heure..."}));
    }

    // Each menu item shows its dialog modally; the dialog writes into the
    // current document after the selection.
    void menuItemOpensItsDialog_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Balise2") << "Balise2" << "Form9" << "sel<FORM ACTION=\"\" method=\"POST\" >\n\n\n</FORM>";
        QTest::newRow("Boutondaction1") << "Boutondaction1" << "Form10"
                                        << "sel<input type=\"button\" value=\"\" name=\"Bouton1\">";
        QTest::newRow("Boutondoption1") << "Boutondoption1" << "Form11"
                                        << "sel<INPUT TYPE=\"radio\" NAME=\"Case1\" VALUE=\"\">";
        QTest::newRow("Zonedesaisie1") << "Zonedesaisie1" << "Form13"
                                       << "sel<input type=\"text\" name=\"Zone1\" size=\"20\">";
        QTest::newRow("Zonetexte1") << "Zonetexte1" << "Form14"
                                    << "sel<textarea rows=\"2\" name=\"Multiligne1\" cols=\"20\"></textarea>";
        // The table dialog's defaults give two rows of two 50-wide cells holding &nbsp;, indented
        // by two spaces.
        QTest::newRow("Tableau1") << "Tableau1" << "Form27"
                                  << "sel  <table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\">\n"
                                     "    <tr>\n      <td width=\"50\">&nbsp;</td>\n      <td width=\"50\">&nbsp;</td>\n    </tr>\n"
                                     "    <tr>\n      <td width=\"50\">&nbsp;</td>\n      <td width=\"50\">&nbsp;</td>\n    </tr>\n"
                                     "  </table>\n";
        QTest::newRow("Lignehorizontale1") << "Lignehorizontale1" << "Form8"
                                           << "sel<hr align=\"center\" width=\"100%\" size=\"2\">";
    }
    void menuItemOpensItsDialog()
    {
        QFETCH(QString, command);
        QFETCH(QString, dialog);
        QFETCH(QString, expected);
        QString shown;
        // whenModal is set up before trigger because trigger blocks in the modal dialog. The
        // callback records the dialog name and clicks "inserer" to close it.
        whenModal([&](QWidget *modal) {
            shown = modal->objectName();
            modal->findChild<QPushButton *>(QStringLiteral("inserer"))->click();
        });
        m_commands->action(command)->trigger();
        QCOMPARE(shown, dialog);
        QCOMPARE(editor()->text(), expected);
    }

    void dialogsThatCloseWithoutText_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("Menuderoulant1") << "Menuderoulant1" << "Form12";
        QTest::newRow("Lien3") << "Lien3" << "Form7";
        QTest::newRow("Image3") << "Image3" << "Form41";
        QTest::newRow("Liste2") << "Liste2" << "Form42";
        QTest::newRow("Commentaire1") << "Commentaire1" << "Form17";
        QTest::newRow("Date1") << "Date1" << "Form34";
        QTest::newRow("TableSQL1") << "TableSQL1" << "Form29";
        QTest::newRow("META1") << "META1" << "Form3";
        QTest::newRow("RollOver1") << "RollOver1" << "Form4";
    }
    void dialogsThatCloseWithoutText()
    {
        QFETCH(QString, command);
        QFETCH(QString, dialog);
        QString shown;
        whenModal([&](QWidget *modal) {
            shown = modal->objectName();
            // Escape rejects the dialog, and the document must stay "sel".
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        m_commands->action(command)->trigger();
        QCOMPARE(shown, dialog);
        QCOMPARE(editor()->text(), QStringLiteral("sel"));
    }

    void coloursInsertsTheChosenCode()
    {
        // Index 1 in 18 columns gives #000033 (see the Safe rows of the markup test). The code is
        // inserted after the selection.
        whenModal([](QWidget *palette) { clickSwatch(palette, 1, 18); });
        m_commands->action(QStringLiteral("Couleur1"))->trigger();
        QCOMPARE(editor()->text(), QStringLiteral("sel#000033"));

        // Escaping the palette inserts nothing, so the text stays as the first pick left it.
        whenModal([](QWidget *palette) { QTest::keyClick(palette, Qt::Key_Escape); });
        m_commands->action(QStringLiteral("Couleur1"))->trigger();
        QCOMPARE(editor()->text(), QStringLiteral("sel#000033"));
    }

    void servicesAndTagToolbar()
    {
        auto *palette = m_services->get<ColourPalette>();
        QVERIFY(palette);
        QCOMPARE(palette->objectName(), QStringLiteral("Form39"));
        auto *images = m_services->get<ImageChooser>();
        QVERIFY(images);
        QCOMPARE(images->dialog()->objectName(), QStringLiteral("imag"));
        // The image chooser's file dialog offers four name filters.
        QCOMPARE(images->dialog()->nameFilters().size(), 4);

        auto *button = m_tags->findChild<QToolButton *>(QStringLiteral("SpeedButton147"));
        QVERIFY(button->isEnabled());
        // The toolbar's colour button opens the same palette, and the pick goes into the
        // "fcouleur" field instead of the document. Index 6 gives #330000.
        whenModal([](QWidget *palette) { clickSwatch(palette, 6, 18); });
        button->click();
        QCOMPARE(m_tags->findChild<QLineEdit *>(QStringLiteral("fcouleur"))->text(), QStringLiteral("#330000"));
    }

    // "&Enregistrer" of the SQL creator through the real save dialog: the
    // SQL entry, the proposed name, the file written with CR LF.
    void sqlSavedThroughTheSaveDialog()
    {
        const QString path = test::sandboxRoot() + QStringLiteral("/clients.sql");
        QString filter, proposed;
        // The outer handler is bound to "Form29" and the inner one to "sdsql". The inner one is
        // registered before "enregistrer" is clicked, because that click opens the modal save
        // dialog.
        whenModal([&](QWidget *sql) {
            sql->findChild<QLineEdit *>(QStringLiteral("nomform"))->setText(QStringLiteral("clients"));
            sql->findChild<QComboBox *>(QStringLiteral("type"))->setCurrentText(QStringLiteral("VARCHAR"));
            sql->findChild<QSpinBox *>(QStringLiteral("val"))->setValue(50);
            sql->findChild<QLineEdit *>(QStringLiteral("nom"))->setText(QStringLiteral("nom"));
            // "ajouter" adds the column built from type, size and name to the table before saving.
            sql->findChild<QToolButton *>(QStringLiteral("ajouter"))->click();
            whenModal([&](QWidget *save) {
                auto *dialog = qobject_cast<QFileDialog *>(save);
                filter = dialog->selectedNameFilter();
                // "fileNameEdit" is the name Qt gives the file-name field of its own file dialog.
                // The proposed name "clients.sql" is derived from the table name.
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                proposed = name->text();
                name->setText(path);
                QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            }, QStringLiteral("sdsql"));
            sql->findChild<QPushButton *>(QStringLiteral("enregistrer"))->click();
        }, QStringLiteral("Form29"));
        m_commands->action(QStringLiteral("TableSQL1"))->trigger();
        QCOMPARE(filter, QStringLiteral("Fichiers sql (*.sql)"));
        QCOMPARE(proposed, QStringLiteral("clients.sql"));
        // The file uses CRLF line ends. Saving leaves the document untouched.
        QCOMPARE(test::readFile(path), QByteArray("CREATE TABLE clients (\r\nnom VARCHAR(50),\r\n\r\n);"));
        QCOMPARE(editor()->text(), QStringLiteral("sel"));
    }

    // The real window installs the generators and lends them its tag toolbar.
    void mainWindowWiring()
    {
        // A real MainWindow is built to check that it installs the generators into its own menus,
        // enables the toolbar colour button and creates the palette dialog "Form39".
        MainWindow w;
        QVERIFY(w.findChild<QMenu *>(QStringLiteral("Formulaire1"))->actions().contains(
            w.findChild<QAction *>(QStringLiteral("Balise2"))));
        QVERIFY(w.findChild<QMenu *>(QStringLiteral("Html1"))->actions().contains(
            w.findChild<QAction *>(QStringLiteral("Couleur1"))));
        QVERIFY(w.findChild<QToolButton *>(QStringLiteral("SpeedButton147"))->isEnabled());
        QVERIFY(w.findChild<QDialog *>(QStringLiteral("Form39")));
    }

    // "   Assistant" of the new-file pop-up: N new HTML documents holding the
    // wizard's page, even when a model of HTML pages exists.
    void wizardOpensNewDocuments()
    {
        // An HTML model file is written first to show that the wizard's page, not "MODELE", fills
        // the new documents.
        QVERIFY(test::writeFile(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                    + QStringLiteral("/Tavrel/modele/html.mtv"),
                                "MODELE"));
        MainWindow w;
        QAction *assistant = w.findChild<QAction *>(QStringLiteral("Assistant11"));
        QVERIFY(assistant->isEnabled());
        const int before = w.documentCount();
        whenModal([](QWidget *wizard) {
            // "combien" sets the number of documents to open, here three.
            wizard->findChild<QSpinBox *>(QStringLiteral("combien"))->setValue(3);
            wizard->findChild<QPushButton *>(QStringLiteral("ok"))->click();
        }, QStringLiteral("Form28"));
        assistant->trigger();
        QCOMPARE(w.documentCount(), before + 3);
        // The new documents take the numbers before+1 to before+3. Each holds the wizard page, is
        // named "Sans Titre.htm" and is of kind Html.
        for (int n = before + 1; n <= before + 3; ++n) {
            QCOMPARE(QString::fromUtf8(w.editorAt(n)->textBytes()),
                     QStringLiteral("<html>\n<head>\n\t<title></title>\n</head>\n\n<body>\n\n\n</body>\n\n</html>"));
            QCOMPARE(w.documents().find(n)->path, QStringLiteral("Sans Titre.htm"));
            QCOMPARE(w.documents().find(n)->kind, QStringLiteral("Html"));
        }
        // Status panel 3 shows the kind of the current document, which is the last one opened.
        QCOMPARE(w.statusPanels()->text(3), QStringLiteral("Html"));
    }
};

TAVREL_TEST_MAIN(TestGeneratorsFeature)
#include "tst_generatorsfeature.moc"
