// The document table, the status panels and the persisted window layout.

#include "testenv.h"
#include "windowdriver.h"
#include "dialogdriver.h"

#include "app/mainwindow.h"
#include "core/settingsstore.h"
#include "app/statuspanels.h"
#include "documents/editor.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using namespace tavrel;

// Every test builds its own window after init has removed the store file, so the values a test
// sets before building the window are the only settings it reads at start.
class TestMainWindow : public QObject
{
    Q_OBJECT

    static std::unique_ptr<MainWindow> openWindow(const QString &arg = QString()) { return test::openMainWindow(arg); }

private slots:
    void init()
    {
        // Removes only the store file; other files under the sandbox stay.
        QFile::remove(SettingsStore::path());
        // Drops answers queued with test::answerMessageBox by an earlier test.
        test::clearAnswers();
    }

    // Dialogs, windows and hidden panels are made at their first use: start-up
    // builds the window and what it shows, nothing else.
    void nothingHiddenIsMadeAtStart()
    {
        // Built with the plain constructor and not through openWindow, so only what construction
        // creates is counted.
        MainWindow w;
        // The object name is also the failure message, so a failing run names the object that was
        // built too early.
        for (const char *name : {"Form3", "Form4", "Form7", "Form8", "Form9", "Form10", "Form11", "Form12", "Form13",
                                 "Form14", "Form17", "Form27", "Form29", "Form34", "Form41", "Form42", // generators
                                 "Form19", "Form21", "Form23",                                       // search
                                 "Form25", "Form26", "Form32", "Form33",                             // new files
                                 "Form36", "Form37", "Form38",                                       // image map
                                 "objets"})                                                          // object lists
            QVERIFY2(!w.findChild<QWidget *>(QString::fromLatin1(name)), name);
        // No file dialog may exist yet either.
        QCOMPARE(w.findChildren<QFileDialog *>().size(), 0);
        // And they come when asked for.
        w.findChild<QTabWidget *>(QStringLiteral("menu"))->setCurrentIndex(1);
        QVERIFY(w.findChild<QWidget *>(QStringLiteral("objets")));
    }

    void firstDocumentIsTheUntitledPage()
    {
        auto w = openWindow();
        QCOMPARE(w->documentCount(), 1);
        QCOMPARE(w->currentDocument(), 1);
        // Panel 0 holds the program name, panel 1 the file name and panel 3 the document kind.
        QCOMPARE(w->statusPanels()->text(1), QStringLiteral("Sans Titre.htm"));
        QCOMPARE(w->statusPanels()->text(0), QStringLiteral("Tavrel"));
        QCOMPARE(w->statusPanels()->text(3), QStringLiteral("Html"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Tavrel - Sans Titre.htm"));
        // The exact default page; textBytes is decoded as UTF-8 before comparing.
        QCOMPARE(QString::fromUtf8(w->currentEditor()->textBytes()),
                 QStringLiteral("<html>\n<head>\n\t<title></title>\n</head>\n\n<body>\n\n\n</body>\n\n</html>"));
        QVERIFY(!w->currentEditor()->isModified());
        QCOMPARE(w->documentTabs()->tabText(0), QStringLiteral("Sans Titre.htm"));
        // Each document page holds a nested tab widget, with its tabs at the bottom and the
        // editing tab selected.
        auto *inner = w->documentTabs()->widget(0)->findChild<QTabWidget *>();
        QVERIFY(inner);
        QCOMPARE(inner->tabPosition(), QTabWidget::South);
        QCOMPARE(inner->tabText(0), QStringLiteral("Edition"));
        QCOMPARE(inner->tabText(1), QStringLiteral("Aperçu"));
        QCOMPARE(inner->currentIndex(), 0);
    }

    void commandLineFileOpensInsteadOfTheUntitledPage()
    {
        const QString path = test::sandboxRoot() + "/site/index.php";
        // The file is written under the sandbox so the window opens a real file.
        QVERIFY(test::writeFile(path, "<?php echo 1; ?>\n"));
        auto w = openWindow(path);
        QCOMPARE(w->documentCount(), 1);
        // For a named file, panel 1 shows the full path while the title shows only the file name.
        QCOMPARE(w->statusPanels()->text(1), path);
        // The kind comes from the ".php" extension.
        QCOMPARE(w->statusPanels()->text(3), QStringLiteral("Php"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Tavrel - index.php"));
        // Opening the file puts it first in the recent list, under "f1".
        QCOMPARE(SettingsStore::get("f1"), path);
    }

    // Numbers only count up. The ten new documents get 2 to 11, the ten closes leave document 1,
    // and the next new one is 12, not 2.
    void numbersAreNeverReused()
    {
        auto w = openWindow();
        for (int i = 0; i < 10; ++i)
            QVERIFY(w->newDocumentFromModel("Sans Titre.txt", QString(), QString()));
        QCOMPARE(w->documentCount(), 11);
        for (int i = 0; i < 10; ++i)
            w->closeCurrentDocument();
        QVERIFY(w->newDocumentFromModel("Sans Titre.txt", QString(), QString()));
        QCOMPARE(w->currentDocument(), 12);
        QCOMPARE(w->documentTabs()->count(), 2);
        // A closed document is freed.
        QVERIFY(!w->editorAt(5));
    }

    void theLimitRefusesEveryLaterDocument()
    {
        auto w = openWindow();
        // Sets the counter so the next new document is numbered 499999.
        w->documents().setDocumentCountForTest(499998);
        QVERIFY(w->newDocumentFromModel("Sans Titre.txt", QString(), QString()));
        QCOMPARE(w->currentDocument(), 499999);
        // Two refusals in a row show that a refusal changes neither the count nor the current
        // document.
        for (int attempt = 0; attempt < 2; ++attempt) {
            QString text, caption;
            // Queues an Ok answer for the next message box and captures its text and caption.
            test::answerMessageBox(QMessageBox::Ok, &text, &caption);
            QVERIFY(!w->newDocumentFromModel("Sans Titre.txt", QString(), QString()));
            QCOMPARE(caption, QStringLiteral("Mémoire insuffisante"));
            QCOMPARE(text, QStringLiteral("Memoire insuffisante, pour ouvrir un nouveau fichier\n"
                                          "Conseil : Enregistrez votre travail et redemarrer Tavrel"));
            QCOMPARE(w->documentCount(), 499999);
            QCOMPARE(w->currentDocument(), 499999);
        }
    }

    void lineNumbersFollowTheSetting_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("shown");
        // An empty value counts as on, like "1"; only "0" hides the numbers.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
        // "2" is neither on nor off, so the margin stays as the editor created it, which is shown.
        QTest::newRow("2 leaves them as created") << "2" << true;
    }
    void lineNumbersFollowTheSetting()
    {
        QFETCH(QString, line);
        QFETCH(bool, shown);
        SettingsStore::set("ligne", line);
        auto w = openWindow();
        // Margin 0 has a width greater than zero exactly when line numbers are shown.
        QCOMPARE(w->currentEditor()->marginWidth(0) > 0, shown);
    }

    void colouringFollowsTheSetting_data()
    {
        QTest::addColumn<QString>("cc");
        QTest::addColumn<bool>("coloured");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
        // Any text other than "0" keeps colouring on.
        QTest::newRow("other text counts as on") << "oui" << true;
    }
    void colouringFollowsTheSetting()
    {
        QFETCH(QString, cc);
        QFETCH(bool, coloured);
        SettingsStore::set("cc", cc);
        auto w = openWindow();
        // A Php document with a model text, so its kind gives it a lexer.
        w->newDocumentFromModel("Sans Titre.php", "<?\n\n\n?>", "Php");
        // The new document is coloured by its kind; the setting applies at the next tab switch.
        QVERIFY(w->currentEditor()->lexer());
        // Switching to the first tab and back is what applies the cc setting to the new document.
        w->documentTabs()->setCurrentIndex(0);
        w->documentTabs()->setCurrentIndex(1);
        QCOMPARE(w->currentEditor()->lexer() != nullptr, coloured);
    }

    void aKeystrokeMarksTheDocument()
    {
        auto w = openWindow();
        Editor *e = w->currentEditor();
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A);
        QCOMPARE(w->documentTabs()->tabText(0), QStringLiteral("Sans Titre.htm*"));
        // Panel 2 shows the modified state, and the save action becomes enabled.
        QCOMPARE(w->statusPanels()->text(2), QStringLiteral("Modifié"));
        QVERIFY(w->action("Enregistrer1")->isEnabled());
        // Clearing the flag on the editor alone, without a save, removes the "*" and empties panel
        // 2.
        e->setModified(false);
        QCOMPARE(w->documentTabs()->tabText(0), QStringLiteral("Sans Titre.htm"));
        QCOMPARE(w->statusPanels()->text(2), QString());
    }

    void caretPanelsFollowTheCaret()
    {
        auto w = openWindow();
        w->currentEditor()->setCursorPosition(2, 1);
        QTRY_COMPARE(w->statusPanels()->text(4), QStringLiteral("3"));
        QCOMPARE(w->statusPanels()->text(5), QStringLiteral("2"));
    }

    void eachKeystrokeIsItsOwnUndoStep()
    {
        auto w = openWindow();
        Editor *e = w->currentEditor();
        e->setText(QString());
        QTest::keyClicks(e, "abc");
        QCOMPARE(e->text(), QStringLiteral("abc"));
        // One undo removes only the last typed character, so each key is its own undo step.
        e->undo();
        QCOMPARE(e->text(), QStringLiteral("ab"));
    }

    void trailingBlanksGoOnlyOnEditedLines()
    {
        auto w = openWindow();
        Editor *e = w->currentEditor();
        e->loadText("kept   \nline\n", TextFormat());
        e->setCursorPosition(1, 4);
        // With the caret at the end of "line", two blanks are typed; moving up leaves the edited
        // line.
        QTest::keyClicks(e, "  ");
        QTest::keyClick(e, Qt::Key_Up);
        QCOMPARE(QString::fromUtf8(e->textBytes()), QStringLiteral("kept   \nline\n"));
    }

    void layoutIsWrittenAndRestored()
    {
        {
            auto w = openWindow();
            w->resize(700, 500);
            w->saveInterfaceState();
        }
        QCOMPARE(SettingsStore::get("largeur"), QStringLiteral("700"));
        QCOMPARE(SettingsStore::get("hauteur"), QStringLiteral("500"));
        QCOMPARE(SettingsStore::get("max"), QStringLiteral("0"));
        QCOMPARE(SettingsStore::get("BarreOutils"), QStringLiteral("1"));
        // FExplorateur must be stored as an integer, unlike "cc" in the first-run test, which is a
        // string and reads as nullopt.
        QVERIFY(SettingsStore::readInteger(SettingsStore::kKey, "FExplorateur").has_value());
        SettingsStore::set("hauteur", "480");
        SettingsStore::set("largeur", "640");
        auto w = openWindow();
        QCOMPARE(w->size(), QSize(640, 480));
    }

    void maximisedAtExitOpensMaximised()
    {
        SettingsStore::set("max", "1");
        SettingsStore::set("hauteur", "400");
        SettingsStore::set("largeur", "300");
        auto w = openWindow();
        QVERIFY(w->isMaximized());
        // Leaving maximised applies the stored height of 400, but the stored width of 300 is not
        // applied.
        w->showNormal();
        QTRY_COMPARE(w->height(), 400);
        QCOMPARE(w->width(), 792); // the design width: largeur is read only when max is "0"
    }

    void missingOrWrongValuesAreSkipped()
    {
        // A non-numeric height and a negative width are both ignored, so the window keeps its
        // design size of 792 by 546.
        SettingsStore::set("hauteur", "abc");
        SettingsStore::set("largeur", "-5");
        SettingsStore::set("max", "0");
        auto w = openWindow();
        QCOMPARE(w->size(), QSize(792, 546));
    }

    void hidingAllBandsHidesTheControlBar()
    {
        auto w = openWindow();
        auto *control = w->findChild<QWidget *>("control");
        // Each triggered item hides one band; the control bar stays visible while one band is
        // still shown.
        for (const char *item : {"Standra1", "Edition3"})
            w->action(item)->trigger();
        QVERIFY(control->isVisible());
        auto *gene = w->findChild<QWidget *>("gene");
        // The "gene" widget moves to the left edge once the bands before it are hidden; QTRY waits
        // for the layout to settle.
        QTRY_VERIFY(gene->geometry().left() <= 2);
        // Hiding the last band hides the whole control bar.
        w->action("Code2")->trigger();
        QVERIFY(!control->isVisible());
        w->action("Edition2")->trigger(); // the pop-up twin
        QVERIFY(control->isVisible());
        // The saved flags show the S and C bands hidden and the E band shown again.
        w->saveInterfaceState();
        QCOMPARE(SettingsStore::get("BarreOutilsS"), QStringLiteral("0"));
        QCOMPARE(SettingsStore::get("BarreOutilsE"), QStringLiteral("1"));
        QCOMPARE(SettingsStore::get("BarreOutilsC"), QStringLiteral("0"));
    }

    void tabLookFollowsTheSetting_data()
    {
        QTest::addColumn<QString>("typeonglet");
        QTest::addColumn<int>("look");
        QTest::addColumn<QString>("ticked");
        QTest::newRow("1") << "1" << 1 << "Classique2";
        QTest::newRow("2") << "2" << 2 << "Bouton1";
        QTest::newRow("3") << "3" << 3 << "BoutonPlat1";
        // Any value other than "2" or "3" falls back to look 1, the classic item.
        QTest::newRow("other") << "x" << 1 << "Classique2";
    }
    void tabLookFollowsTheSetting()
    {
        QFETCH(QString, typeonglet);
        QFETCH(int, look);
        QFETCH(QString, ticked);
        SettingsStore::set("typeonglet", typeonglet);
        auto w = openWindow();
        QCOMPARE(w->documentTabs()->property("tabLook").toInt(), look);
        // Only look 3 turns on the tab bar's document mode.
        QCOMPARE(w->documentTabs()->documentMode(), look == 3);
        QVERIFY(w->action(ticked)->isChecked());
    }

    void fullScreenSetting()
    {
        // "pe" set to "1" opens the window frameless and maximised.
        SettingsStore::set("pe", "1");
        auto w = openWindow();
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(w->isMaximized());
        QVERIFY(w->action("Pleincran1")->isChecked());
        w->action("Pleincran1")->trigger();
        // Leaving full screen writes "0" to the store at once and restores the frame.
        QCOMPARE(SettingsStore::get("pe"), QStringLiteral("0"));
        QVERIFY(!(w->windowFlags() & Qt::FramelessWindowHint));
    }

    void viewChecksFollowTheStore()
    {
        SettingsStore::set("cc", "0");
        SettingsStore::set("ligne", "0");
        SettingsStore::set("Tmenu", "std");
        auto w = openWindow();
        // Each view item is checked from the store at start, and triggering it writes the new
        // value back.
        QVERIFY(!w->action("Codecouleur1")->isChecked());
        QVERIFY(!w->action("Lignenumrotes1")->isChecked());
        QVERIFY(w->action("mStandard1")->isChecked());
        w->action("Codecouleur1")->trigger();
        QCOMPARE(SettingsStore::get("cc"), QStringLiteral("1"));
        w->action("Lignenumrotes1")->trigger();
        QCOMPARE(SettingsStore::get("ligne"), QStringLiteral("1"));
        // The line-number setting applies to the current editor at once, without a tab switch.
        QVERIFY(w->currentEditor()->marginWidth(0) > 0);
        w->action("XP1")->trigger();
        QCOMPARE(SettingsStore::get("Tmenu"), QStringLiteral("xp"));
    }

    void toolsActOnTheCurrentDocument()
    {
        auto w = openWindow();
        w->newDocumentFromModel("Sans Titre.txt", "mot", QString());
        Editor *e = w->currentEditor();
        e->selectAll();
        // Found by object name; with the whole text selected, this button wraps the selection in
        // <b> tags.
        auto *boldButton = w->findChild<QToolButton *>("SpeedButton9");
        QVERIFY(boldButton);
        boldButton->click();
        QCOMPARE(e->text(), QStringLiteral("<b>mot</b>"));
        QVERIFY(w->action("Dfaire1")->isEnabled());
        QVERIFY(w->findChild<QWidget *>("SpeedButton4")->isEnabled());
        // One undo restores the whole wrap, which shows it was a single step.
        w->action("Dfaire1")->trigger();
        QCOMPARE(e->text(), QStringLiteral("mot"));
        QVERIFY(w->action("Refaire1")->isEnabled());
        // The first document is untouched by all this.
        w->bringToFront(1);
        QVERIFY(w->currentEditor()->text().startsWith("<html>"));
        QVERIFY(!w->currentEditor()->isModified());
    }

    void theAboutBoxAndTheDrawingToy()
    {
        auto w = openWindow();
        // The About box is modal, so trigger blocks until it closes. The timer fires inside its
        // event loop after 50 ms, checks it and closes it with Escape; if no modal widget is
        // found, the checks are skipped.
        QTimer::singleShot(50, [] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                QCOMPARE(box->objectName(), QStringLiteral("Form2"));
                QCOMPARE(box->windowTitle(), QStringLiteral("A Propos de Tavrel"));
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        w->action("APropos1")->trigger();
        // Same pattern for the drawing window, closed directly.
        QTimer::singleShot(50, [] {
            if (QWidget *toy = QApplication::activeModalWidget()) {
                QCOMPARE(toy->objectName(), QStringLiteral("Form43"));
                toy->close();
            }
        });
        w->action("Fun1")->trigger();
        // Shift+Alt+Backspace is the shortcut expected on the drawing action.
        QCOMPARE(w->action("Fun1")->shortcut(), QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Backspace));
    }

    void menusInOrder()
    {
        auto w = openWindow();
        QStringList titles;
        // Menu titles are compared with their "&" accelerator markers.
        for (QAction *a : w->menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList{"&Fichier", "&Edition", "&Recherche", "&Outils", "&Projet", "&Html",
                                      "For&mulaire", "Extensions", "&Affichage", "&?"}));
    }
};

TAVREL_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
