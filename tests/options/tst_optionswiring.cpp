// The options dialog as the main window installs it.

#include "testenv.h"

#include "app/mainwindow.h"
#include "options/colourgrid.h"
#include "options/optionsdialog.h"

#include "core/settingsstore.h"
#include "documents/colourschemes.h"
#include "documents/editor.h"
#include "documents/highlighters.h"
#include "editing/tagtoolbar.h"

#include <Qsci/qscilexer.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

using namespace tavrel;
using namespace tavrel::options;

class TestOptionsWiring : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each test starts from default settings and colour schemes, so a colour saved by an
        // earlier run cannot make the final checks pass.
        QFile::remove(SettingsStore::path());
        QDir(colourFolder()).removeRecursively();
    }

    void colourWrittenReachesDocuments()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The action is found by object name, then its label and its place in the "Outils" menu
        // are checked, so the test drives the same entry a user would.
        QAction *options = w.findChild<QAction *>("Options1");
        QVERIFY(options);
        QCOMPARE(options->text(), QString("&Options..."));
        QVERIFY(w.menuNamed("Outils")->actions().contains(options));

        // The model text is a single VBScript comment inside <% %>, so the document holds text in
        // the style queried at the end.
        QVERIFY(w.newDocumentFromModel("Sans Titre.asp", "<% ' commentaire\n%>", QString()));
        Editor *editor = w.currentEditor();
        QsciLexer *vbs = w.highlighters()->lexer(Highlighter::Vbs);
        // An ASP page: HTML with VBScript sections, whose colours are the "Asp" ones.
        QCOMPARE(editor->lexer(), w.highlighters()->lexer(Highlighter::Asp));
        const ColourAttribute &comment = *findAttribute(*colourSchemeForLanguage("Asp"), "Comment");
        // Precondition: the attribute is not red yet, otherwise the comparison after the dialog
        // would prove nothing.
        QVERIFY(attributeStyle(vbs, comment).foreground != QColor(255, 0, 0));

        bool ran = false;
        // trigger() below returns only once the dialog is closed, as the check of ran right after
        // it requires, so this zero-delay callback runs inside the dialog's own event loop.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = w.findChild<OptionsDialog *>("Form6");
            QVERIFY(dialog && dialog->isVisible());
            // A failed check still ends the dialog, so the test reports instead of waiting.
            const auto closeAnyway = qScopeGuard([dialog] {
                if (dialog->isVisible())
                    dialog->reject();
            });
            QVERIFY(dialog->choosePage("Couleurs/Asp"));
            auto *list = dialog->findChild<QListWidget *>("element");
            list->setCurrentItem(list->findItems("Commentaire", Qt::MatchExactly).first());
            auto *grid = dialog->findChild<ColourGrid *>("couleur");
            QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(9).center());
            QTest::mouseClick(dialog->findChild<QPushButton *>("Button6"), Qt::LeftButton);

            // The tag toolbar follows a new tab order at once.
            QVERIFY(dialog->choosePage("Onglets"));
            QTest::mouseClick(dialog->findChild<QPushButton *>("Button2"), Qt::LeftButton);
            auto *tabs = dialog->findChild<QListWidget *>("onglet");
            // Row 2, moved up twice, ends at row 0, the tab that widget(0) reads in the check
            // below.
            tabs->setCurrentRow(2); // Formulaire
            QTest::mouseClick(dialog->findChild<QAbstractButton *>("haut"), Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QAbstractButton *>("haut"), Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton *>("Button1"), Qt::LeftButton);
            QVERIFY(TagToolbar::keywords(w.tagToolbar()->widget(0)).contains("Formulaire"));

            ran = true;
            QTest::mouseClick(dialog->findChild<QPushButton *>("Fermer"), Qt::LeftButton);
        });
        options->trigger();
        // Fails if the callback never ran, or stopped at a failed check before setting ran.
        QVERIFY(ran);

        // After the dialog: the window's highlighter, and so the document, shows the new colour.
        QCOMPARE(attributeStyle(vbs, comment).foreground, QColor(255, 0, 0));
        // Scintilla returns colours as 0xBBGGRR, so 0x0000FF is the same red as QColor(255, 0, 0)
        // above; the editor's style 82 must already carry it.
        QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, 82UL), 0x0000FFL); // VBScript comment in <% %>
    }
};

TAVREL_TEST_MAIN(TestOptionsWiring)
#include "tst_optionswiring.moc"
