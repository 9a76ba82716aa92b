// "Valider la page" and "Nettoyer le code..." on real documents: problems in
// the shared list and in the margin, the jump to a problem, the cleaned file
// written back in its own encoding, BOM and line ends, one undo step, server
// blocks kept, the worker thread for large pages and the check on save.
#include "scriptedprompter.h"
#include "testenv.h"

#include "core/commandtable.h"
#include "core/feature.h"
#include "core/settings.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "problems/problemsfeature.h"
#include "validation/cleanupdialog.h"
#include "validation/validationfeature.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace tavrel;
using namespace tavrel::validation;

namespace {

const QByteArray kFaults = "<!DOCTYPE html>\n<html>\n<head><title>Essai</title></head>\n<body>\n"
                           "<p>Un paragraphe</p>\n<img src=\"a.png\">\n<div id=\"x\">un</div><div id=\"x\">deux</div>\n"
                           "</body>\n</html>\n";

} // namespace

// Builds a small window with a command table, an "Outils" menu, a side tab widget, a problems
// feature and the validation feature, then drives them through menu actions and direct calls.
class TestValidationFeature : public QObject
{
    Q_OBJECT
    QWidget *m_window = nullptr;
    // The command table, the side tabs and both features are parented to m_window, so deleting the
    // window in cleanup frees them.
    CommandTable *m_commands = nullptr;
    DocumentManager *m_documents = nullptr;
    // Records each message shown to the user in its messages list, which the tests compare.
    test::ScriptedPrompter *m_prompter = nullptr;
    Services *m_services = nullptr;
    QTabWidget *m_side = nullptr;
    ProblemsFeature *m_problems = nullptr;
    ValidationFeature *m_feature = nullptr;
    // The validation feature asks the callable given to it in init for cleaning options, and that
    // callable returns this value; setting it empty makes the request come back with no options.
    std::optional<CleanOptions> m_options;
    // Every page a test writes goes in this directory, which is removed with the test object.
    QTemporaryDir m_dir;

    // Writes the bytes under the temporary directory and returns the full path for
    // DocumentManager::open.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        test::writeFile(path, bytes);
        return path;
    }

    // The problems list is found by its object name, so the tests need no pointer from
    // ProblemsFeature.
    QTreeWidget *list() const { return m_window->findChild<QTreeWidget *>(QStringLiteral("problemes")); }

    // Reads every column of one top-level row: line, column, message, severity, file name and
    // tool, as the rows compared below show.
    QStringList row(int i) const
    {
        QStringList out;
        for (int c = 0; c < list()->columnCount(); ++c)
            out << list()->topLevelItem(i)->text(c);
        return out;
    }

    // Walks the lines carrying the marker bit (1 << marker), moving one line past each hit until
    // the search returns a negative line, and returns 1-based line numbers to match the problem
    // list.
    QList<int> markedLines(Editor *editor, int marker) const
    {
        QList<int> lines;
        for (int l = editor->markerFindNext(0, 1 << marker); l >= 0; l = editor->markerFindNext(l + 1, 1 << marker))
            lines << l + 1;
        return lines;
    }

private slots:
    // Runs before every test function, so each starts from a new window and features.
    void init()
    {
        // Checking on save is off by default here, so a save in the other tests adds no problems;
        // validationOnSave turns it on itself.
        Settings::writeFlag(setting::validateOnSave, false);
        m_window = new QWidget;
        m_commands = new CommandTable(m_window);
        auto *outils = new QMenu(m_window);
        outils->setObjectName(QStringLiteral("Outils"));
        m_commands->registerMenu(outils);
        m_documents = new DocumentManager;
        m_prompter = new test::ScriptedPrompter;
        m_services = new Services;
        m_side = new QTabWidget(m_window);
        // The explorer tab is added first, so the problems tab lands at index 1, which the tests
        // check.
        m_side->addTab(new QWidget, QStringLiteral("Explorateur"));
        FeatureContext context{m_documents, m_commands, m_side, m_prompter, m_window, m_services};
        m_problems = new ProblemsFeature(m_window);
        m_problems->install(context);
        // Every test starts with default options, so the callable reports a choice made unless a
        // test resets it.
        m_options = CleanOptions{};
        m_feature = new ValidationFeature([this](PageMode, QWidget *) { return m_options; }, m_window);
        m_feature->install(context);
    }

    // The document manager, prompter and services have no parent, so they are deleted here by hand
    // after the window.
    void cleanup()
    {
        delete m_window;
        delete m_documents;
        delete m_prompter;
        delete m_services;
    }

    // Checks the command names, texts, F6 and Shift+F6 shortcuts, their place in the Outils menu,
    // the problems tab's title and that the three problem widgets have accessible names.
    void commands()
    {
        QMenu *outils = m_commands->menu(QStringLiteral("Outils"));
        QAction *check = m_commands->action(QStringLiteral("ValiderPage"));
        QAction *clean = m_commands->action(QStringLiteral("NettoyerCode"));
        QCOMPARE(check->text(), QStringLiteral("Valider la page"));
        QCOMPARE(clean->text(), QStringLiteral("Nettoyer le code..."));
        QCOMPARE(check->shortcut(), QKeySequence(Qt::Key_F6));
        QCOMPARE(clean->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F6));
        QVERIFY(outils->actions().contains(check) && outils->actions().contains(clean));
        QCOMPARE(m_side->tabText(1), QStringLiteral("Problèmes"));
        for (const char *name : {"problemes", "resumeProblemes", "effacerProblemes"})
            QVERIFY(!m_window->findChild<QWidget *>(QString::fromLatin1(name))->accessibleName().isEmpty());
    }

    // The list shows each problem with its place; the margin marks its line; a double-click goes there.
    void validateListsMarksAndJumps()
    {
        QVERIFY(m_documents->open(write(QStringLiteral("page.html"), kFaults)));
        const int number = m_documents->current();
        // validationFinished carries the document number and whether the run succeeded.
        QSignalSpy done(m_feature, &ValidationFeature::validationFinished);
        m_commands->action(QStringLiteral("ValiderPage"))->trigger();
        QCOMPARE(done.size(), 1);
        QCOMPARE(done[0], (QList<QVariant>{number, true}));
        QCOMPARE(list()->topLevelItemCount(), 2);
        QCOMPARE(row(0), (QStringList{"6", "1", "<img> absence d'attribut \"alt\"", "Avertissement", "page.html", "Tidy"}));
        QCOMPARE(row(1), (QStringList{"7", "21", "<div> ancre \"x\" déjà défini", "Avertissement", "page.html", "Tidy"}));
        QCOMPARE(m_window->findChild<QWidget *>(QStringLiteral("resumeProblemes"))->property("text").toString(),
                 QStringLiteral("0 erreur, 2 avertissements"));
        // A check started from the command brings the problems tab to the front.
        QCOMPARE(m_side->currentIndex(), 1);
        Editor *editor = m_documents->editor(number);
        QCOMPARE(markedLines(editor, ProblemsFeature::kWarningMarker), (QList<int>{6, 7}));

        // Two lines added above: the jump follows the marked line.
        editor->insertAt(QStringLiteral("<!-- a -->\n<!-- b -->\n"), 4, 0);
        emit list()->itemActivated(list()->topLevelItem(1), 0);
        int line = -1, index = -1;
        editor->getCursorPosition(&line, &index);
        QCOMPARE(line + 1, 9);
        QCOMPARE(index + 1, 21);

        // A new check replaces the old problems; closing the document takes them away.
        test::writeFile(m_documents->path(number), "");
        // The file is emptied on disk while the editor holds a clean page, and the new check
        // replaces the two rows with none and clears the margin.
        editor->setText(QStringLiteral("<!DOCTYPE html>\n<html><head><title>t</title></head><body><p>x</p></body></html>\n"));
        m_feature->validate(number);
        QCOMPARE(list()->topLevelItemCount(), 0);
        QCOMPARE(markedLines(editor, ProblemsFeature::kWarningMarker), QList<int>{});
        QVERIFY(m_documents->open(write(QStringLiteral("autre.html"), kFaults)));
        m_feature->validate(m_documents->current());
        QCOMPARE(list()->topLevelItemCount(), 2);
        // Closing the document removes the rows that belonged to it.
        m_documents->remove(m_documents->current());
        QCOMPARE(list()->topLevelItemCount(), 0);
    }

    // A style sheet maps to no mode, so both commands only show the same explanation and do
    // nothing else.
    void otherKindsExplained()
    {
        QVERIFY(m_documents->open(write(QStringLiteral("style.css"), "p { color: red }\n")));
        m_commands->action(QStringLiteral("ValiderPage"))->trigger();
        m_commands->action(QStringLiteral("NettoyerCode"))->trigger();
        const QString text = QStringLiteral("Tidy ne vérifie que les pages HTML, XHTML, XML, PHP, ASP et JSP.");
        QCOMPARE(m_prompter->messages, (QStringList{text, text}));
    }

    // The cleaned page goes back to disk in the document's encoding, BOM and line ends; one undo brings the old text back.
    void cleanKeepsFileFormat_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        const QByteArray page = "<!DOCTYPE html>\r\n<html><head><title>t</title></head><body>\r\n"
                                "<p>\xC3\xA9t\xC3\xA9</p></body></html>\r\n";
        const QByteArray cleaned = "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n  <title>t</title>\r\n</head>\r\n<body>\r\n"
                                   "  <p>\xC3\xA9t\xC3\xA9</p>\r\n</body>\r\n</html>\r\n";
        // The BOM must still be at the start of the saved file after cleaning.
        QTest::newRow("utf-8, bom, crlf") << "\xEF\xBB\xBF" + page << "\xEF\xBB\xBF" + cleaned;
        // A single-byte letter must be written back as one byte, not turned into a two-byte
        // sequence.
        QTest::newRow("windows-1252, crlf") << QByteArray(page).replace("\xC3\xA9", "\xE9")
                                            << QByteArray(cleaned).replace("\xC3\xA9", "\xE9");
        QTest::newRow("utf-8, lf") << QByteArray(page).replace("\r\n", "\n") << QByteArray(cleaned).replace("\r\n", "\n");
    }
    void cleanKeepsFileFormat()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QString path = write(QStringLiteral("propre.html"), before);
        QVERIFY(m_documents->open(path));
        const int number = m_documents->current();
        Editor *editor = m_documents->editor(number);
        // The text is kept as the editor shows it so the single undo below can be checked against
        // it.
        const QString original = editor->text();
        QSignalSpy done(m_feature, &ValidationFeature::cleaningFinished);
        m_commands->action(QStringLiteral("NettoyerCode"))->trigger();
        QCOMPARE(done.size(), 1);
        QCOMPARE(done[0], (QList<QVariant>{number, true}));
        // Only the save writes the cleaned text to disk; the file is read back to compare bytes.
        QVERIFY(m_documents->save(number));
        QCOMPARE(test::readFile(path), after);
        // One undo must restore the whole old text, so the cleaned text has to go in as a single
        // edit.
        editor->undo();
        QCOMPARE(editor->text(), original);
        // A successful clean shows no message.
        QVERIFY(m_prompter->messages.isEmpty());
    }

    void cleanPhpPageKeepsBlocks()
    {
        const QByteArray page = "<?php $t = 'x'; ?>\n<!DOCTYPE html>\n<html><head><title><?= $t ?></title></head><body>\n"
                                "<ul><?php foreach ($l as $e): ?><li><?= $e ?></li><?php endforeach; ?></ul>\n"
                                "<div>\n<?php\n  foo();\n    bar();\n?>\n</div></body></html>\n";
        // A block alone on its line is indented like an element, but the inner lines of a
        // multi-line block are kept as they were, and a block right after "</li>" stays on that
        // line.
        const QByteArray expected = "<?php $t = 'x'; ?>\n<!DOCTYPE html>\n<html>\n<head>\n  <title><?= $t ?></title>\n</head>\n"
                                    "<body>\n  <ul>\n    <?php foreach ($l as $e): ?>\n    <li><?= $e ?></li>"
                                    "<?php endforeach; ?>\n  </ul>\n  <div>\n    <?php\n  foo();\n    bar();\n?>\n"
                                    "  </div>\n</body>\n</html>\n";
        const QString path = write(QStringLiteral("page.php"), page);
        QVERIFY(m_documents->open(path));
        m_feature->clean(m_documents->current());
        QVERIFY(m_documents->save(m_documents->current()));
        QCOMPARE(test::readFile(path), expected);
    }

    void cleanRefusedLeavesText()
    {
        const QByteArray page = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n"
                                "<div class=\"<?php echo $c; ?>\" class=\"b\">x</div>\n</body></html>\n";
        QVERIFY(m_documents->open(write(QStringLiteral("refus.php"), page)));
        Editor *editor = m_documents->currentEditor();
        QSignalSpy done(m_feature, &ValidationFeature::cleaningFinished);
        m_feature->clean(m_documents->current());
        // The second argument of cleaningFinished is false when the clean is refused.
        QCOMPARE(done[0][1].toBool(), false);
        QCOMPARE(editor->textBytes(), page);
        // A refusal leaves the editor not modified, so there is nothing to save or undo.
        QVERIFY(!editor->isModified());
        QCOMPARE(m_prompter->messages,
                 QStringList{"Le nettoyage modifierait les blocs de code serveur (<?php ?>, <% %>) : la page n'a pas été modifiée."});
    }

    void cleanCancelledInDialog()
    {
        QVERIFY(m_documents->open(write(QStringLiteral("annule.html"), kFaults)));
        // With no options returned, clean stops before Tidy runs and the text stays byte for byte
        // the same.
        m_options.reset();
        m_feature->clean(m_documents->current());
        QCOMPARE(m_documents->currentEditor()->textBytes(), kFaults);
    }

    // Past the threshold the work goes to a worker thread behind a progress box; the result is the same.
    void workerThread()
    {
        QVERIFY(m_documents->open(write(QStringLiteral("grande.html"), kFaults)));
        const int number = m_documents->current();
        // kFaults is longer than 16 bytes, so both validate and clean go to the worker thread.
        m_feature->setWorkerThreshold(16);
        QSignalSpy done(m_feature, &ValidationFeature::validationFinished);
        m_feature->validate(number);
        // validate returns at once while the worker runs; isBusy and the progress box exist until
        // it finishes.
        QVERIFY(m_feature->isBusy());
        QVERIFY(m_feature->progressDialog());
        QCOMPARE(m_feature->progressDialog()->objectName(), QStringLiteral("progressionTidy"));
        // The signal comes from the worker's end through the event loop, so the test waits for it,
        // for at most 10 seconds.
        QVERIFY(done.wait(10000));
        QCOMPARE(done[0], (QList<QVariant>{number, true}));
        QVERIFY(!m_feature->isBusy());
        QCOMPARE(list()->topLevelItemCount(), 2);

        QSignalSpy cleaned(m_feature, &ValidationFeature::cleaningFinished);
        m_feature->clean(number);
        QVERIFY(m_feature->progressDialog());
        QVERIFY(cleaned.wait(10000));
        QCOMPARE(cleaned[0], (QList<QVariant>{number, true}));
        // The cleaned text of the worker run is in the editor, with the img kept on the
        // paragraph's line.
        QVERIFY(m_documents->currentEditor()->textBytes().contains("\n<body>\n  <p>Un paragraphe</p><img src=\"a.png\">\n"));
    }

    // The dialog's fields make the options and are remembered; an XHTML page is written as XHTML.
    void cleanupDialog()
    {
        {
            // For an XHTML page the XHTML box is checked and disabled, so the page is always
            // written as XHTML.
            CleanupDialog dialog(PageMode::Xhtml);
            const auto *xhtml = dialog.findChild<QCheckBox *>(QStringLiteral("nettoyageXhtml"));
            QVERIFY(xhtml->isChecked() && !xhtml->isEnabled());
            // Every checkbox, radio button, spin box and button must have an accessible name; a
            // failure shows the widget's object name.
            for (QWidget *w : dialog.findChildren<QWidget *>())
                if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w) || qobject_cast<QSpinBox *>(w)
                    || qobject_cast<QPushButton *>(w))
                    QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
            dialog.findChild<QCheckBox *>(QStringLiteral("nettoyageIndentation"))->setChecked(false);
            dialog.findChild<QCheckBox *>(QStringLiteral("nettoyageCoupure"))->setChecked(true);
            dialog.findChild<QSpinBox *>(QStringLiteral("nettoyageColonne"))->setValue(100);
            dialog.findChild<QRadioButton *>(QStringLiteral("nettoyageMajuscules"))->setChecked(true);
            dialog.findChild<QCheckBox *>(QStringLiteral("nettoyageEncodage"))->setChecked(false);
            // options() reads the fields as they are now; the disabled XHTML box still gives xhtml
            // true.
            const CleanOptions o = dialog.options();
            QVERIFY(!o.indent && o.wrap && o.xhtml && !o.keepEncoding);
            QCOMPARE(o.wrapColumn, 100);
            QCOMPARE(o.tagCase, TagCase::Upper);
            dialog.findChild<QPushButton *>(QStringLiteral("nettoyageOk"))->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        // Once the dialog is accepted and gone, the choices are in the settings as "0" and "1"
        // flags and the column as a number.
        QCOMPARE(Settings::raw(setting::cleanupIndent), QStringLiteral("0"));
        QCOMPARE(Settings::raw(setting::cleanupWrapColumn), QStringLiteral("100"));
        QCOMPARE(Settings::raw(setting::cleanupUpperCase), QStringLiteral("1"));
        QCOMPARE(Settings::raw(setting::cleanupXhtml), QString()); // not the user's choice on an XHTML page
        // A new dialog reads back the settings: wrapping and upper case stay on, and the XHTML box
        // follows the Html page, not the earlier forced choice.
        CleanupDialog again(PageMode::Html);
        QVERIFY(!again.findChild<QCheckBox *>(QStringLiteral("nettoyageXhtml"))->isChecked());
        QVERIFY(again.findChild<QCheckBox *>(QStringLiteral("nettoyageCoupure"))->isChecked());
        QVERIFY(again.findChild<QRadioButton *>(QStringLiteral("nettoyageMajuscules"))->isChecked());
    }

    void validationOnSave_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("off") << false;
        QTest::newRow("on") << true;
    }
    // Runs with checking on save off and on; only the on row may add the page's two problems.
    void validationOnSave()
    {
        QFETCH(bool, on);
        Settings::writeFlag(setting::validateOnSave, on);
        QVERIFY(m_documents->open(write(QStringLiteral("enregistre.html"), kFaults)));
        const int number = m_documents->current();
        // The added newline makes the document modified, so the save below really writes and can
        // trigger the check.
        m_documents->currentEditor()->append(QStringLiteral("\n"));
        QVERIFY(m_documents->save(number));
        // With the check on, the save validates the page and the list holds kFaults' two warnings.
        QCOMPARE(list()->topLevelItemCount(), on ? 2 : 0);
        QCOMPARE(m_side->currentIndex(), 0); // a save's check leaves the panel as it was
        // A check on save shows no message either.
        QVERIFY(m_prompter->messages.isEmpty());
    }
};

TAVREL_TEST_MAIN(TestValidationFeature)
#include "tst_validationfeature.moc"
