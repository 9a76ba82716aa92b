// Language servers in the real window: the notice when none is installed,
// problems underlined, listed and counted, the jump from the list, go to
// definition into another file, formatting as one undo.
#include "testenv.h"

#include "app/mainwindow.h"
#include "core/settingsstore.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "language/languagefeature.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTreeView>

#include <algorithm>

using namespace tavrel;
using tavrel::language::LanguageFeature;
using tavrel::language::ProblemsModel;

namespace {
// Runs the whole main window with and without language servers on PATH. One test hides the servers
// and expects a single install notice in the problems list while typing still works. One checks
// that the new commands have texts, tips and shortcuts no other action uses. One opens real CSS
// and PHP files and follows a problem from the server to the underline, the count label and the
// jump from the list, then formats as one undo step and goes to a definition in another file.
// rowAt and dump read the ProblemsModel; serverWait, in milliseconds, bounds each wait on a
// server.
constexpr int serverWait = 60000;

// Returns the first row whose problem has a URI and the given line, or -1; rows without a URI,
// such as the install notice, are never matched.
int rowAt(const ProblemsModel *model, int line)
{
    for (int row = 0; row < model->rowCount(); ++row)
        if (!model->problem(row).uri.isEmpty() && model->problem(row).line == line)
            return row;
    return -1;
}

// Prints every row as "uri line message", so a failed wait shows what the model did hold.
QString dump(const ProblemsModel *model)
{
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows.append(model->problem(row).uri + " " + QString::number(model->problem(row).line) + " " + model->problem(row).message);
    return rows.join('\n');
}
} // namespace

class TestLanguageWiring : public QObject
{
    Q_OBJECT

private slots:
    // Removes the settings file so each test starts from default settings.
    void init() { QFile::remove(SettingsStore::path()); }

    void withoutServersANoticeOnce()
    {
        const QString dir = test::sandboxRoot() + "/sans";
        QVERIFY(test::writeFile(dir + "/a.css", "p { colr: red; }\n"));
        QVERIFY(test::writeFile(dir + "/b.css", "p { color: red; }\n"));
        // PATH is cut down to the system folders, leaving out the local server folder, so no
        // server program can be found.
        qputenv("PATH", "/usr/bin:/bin");
        MainWindow w(dir + "/a.css");
        w.openFiles({dir + "/b.css"});
        auto *list = w.findChild<QTreeView *>(QStringLiteral("Problemes"));
        QVERIFY(list);
        QCOMPARE(list->accessibleName(), QStringLiteral("Serveurs de langage"));
        // Opening a second CSS file must not add a second notice: one row in total.
        QCOMPARE(list->model()->rowCount(), 1);
        QVERIFY(list->model()->index(0, ProblemsModel::MessageColumn).data().toString()
                    .contains(QStringLiteral("« Installer les serveurs de langage... »")));
        // Typing works on as before.
        Editor *e = w.currentEditor();
        QVERIFY(e);
        e->setFocus();
        QTest::keyClicks(e, "x");
        QCOMPARE(e->text(0).left(1), QStringLiteral("x"));
    }

    // New commands: French text, a hint, and a shortcut no other command uses.
    void commandsClashWithNothing()
    {
        MainWindow w;
        const QStringList ours{"AllerDefinition", "ChercherReferences", "RenommerSymbole", "MettreEnFormeDocument",
                               "MettreEnFormeSelection", "InstallerServeursLangage"};
        for (const QString &name : ours) {
            QAction *a = w.findChild<QAction *>(name);
            QVERIFY2(a, qPrintable(name));
            QVERIFY(!a->text().isEmpty());
            QVERIFY(!a->toolTip().isEmpty());
            // A command without a shortcut only needs its text and tip.
            if (a->shortcut().isEmpty())
                continue;
            // Every action in the window is compared, and an action may share a shortcut only with
            // itself.
            for (QAction *other : w.findChildren<QAction *>())
                QVERIFY2(other == a || !other->shortcuts().contains(a->shortcut()),
                         qPrintable(a->shortcut().toString() + " : " + name + " / " + other->objectName()));
        }
        QCOMPARE(w.findChild<QAction *>("AllerDefinition")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F12));
    }

    void withServers()
    {
        const QString bin = qEnvironmentVariable("TAVREL_BUILD_DIR") + QStringLiteral("/lsp-cache/node_modules/.bin");
        if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("vscode-css-language-server"), {bin}).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("intelephense"), {bin}).isEmpty())
            QSKIP("node ou les serveurs de langage sont absents (scripts/install-lsp-test-servers.sh les installe)");
        // The local server folder comes first, ahead of the system folders.
        qputenv("PATH", (bin + ":/usr/bin:/bin").toLocal8Bit());

        const QString dir = test::sandboxRoot() + "/avec";
        QVERIFY(test::writeFile(dir + "/style.css", "body {\n  margin: 0;\n  colr: red;\n}\n"));
        QVERIFY(test::writeFile(dir + "/lib.php", "<?php\n\nfunction prixTtc($ht)\n{\n    return $ht * 1.2;\n}\n"));
        QVERIFY(test::writeFile(dir + "/page.php", "<?php\nrequire 'lib.php';\necho prixTtc(10);\n"));
        MainWindow w(dir + "/style.css");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *feature = w.findChild<LanguageFeature *>();
        QVERIFY(feature);
        ProblemsModel *problems = feature->problems();
        Editor *css = w.currentEditor();

        // The typo: listed at line 3, underlined as a warning, counted.
        QTRY_VERIFY2_WITH_TIMEOUT(rowAt(problems, 3) >= 0, qPrintable(dump(problems)), serverWait);
        const language::Problem p = problems->problem(rowAt(problems, 3));
        QCOMPARE(p.column, 3);
        // Severity 2 is a warning in the language server protocol (1 is an error).
        QCOMPARE(p.severity, 2);
        QCOMPARE(p.path, dir + "/style.css");
        const long typo = css->positionFromLineIndex(2, 3);
        // The warning indicator holds 1 there, and the error indicator 0, so the problem is drawn
        // only as a warning.
        QCOMPARE(css->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, LanguageFeature::warningIndicator, typo), 1L);
        QCOMPARE(css->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, LanguageFeature::errorIndicator, typo), 0L);
        auto *counts = w.findChild<QLabel *>(QStringLiteral("CompteProblemes"));
        QVERIFY(counts);
        QCOMPARE(counts->text(), QStringLiteral("1 avertissement"));

        // Double-click in the list: the caret goes to the problem.
        css->setCursorPosition(0, 0);
        auto *list = w.findChild<QTreeView *>(QStringLiteral("Problemes"));
        const QModelIndex index = list->model()->index(rowAt(problems, 3), ProblemsModel::MessageColumn);
        // The signal is emitted directly, so the handler runs without a real mouse event.
        emit list->doubleClicked(index);
        int line = -1, col = -1;
        css->getCursorPosition(&line, &col);
        QCOMPARE(line, 2);
        QCOMPARE(col, 2);

        // Mending it clears the mark as the user types.
        css->setCursorPosition(2, 5);
        css->setFocus();
        QTest::keyClicks(css, "o");
        QTRY_COMPARE_WITH_TIMEOUT(rowAt(problems, 3), -1, serverWait);
        // With no problem left, the count label is empty instead of showing zero.
        QTRY_COMPARE(counts->text(), QString());

        // Formatting: one undo step.
        css->setText("a{color:red}\n");
        // The spy is made before triggering so the editsApplied signal cannot be missed.
        QSignalSpy applied(feature, &LanguageFeature::editsApplied);
        w.findChild<QAction *>("MettreEnFormeDocument")->trigger();
        QVERIFY(applied.wait(serverWait));
        // The window's editor indents with tabs, so the formatted rule gets a tab, unlike the two
        // spaces asked for in the servers test.
        QVERIFY(css->indentationsUseTabs()); // the editor's default
        QCOMPARE(css->text(), QStringLiteral("a {\n\tcolor: red\n}\n"));
        // A single undo restores the unformatted text, so all formatting edits formed one step.
        css->undo();
        QCOMPARE(css->text(), QStringLiteral("a{color:red}\n"));

        // Go to definition from a call into the other file, once the server
        // has read the page (its problems, none, come back).
        QSignalSpy shown(feature, &LanguageFeature::problemsShown);
        w.openFiles({dir + "/page.php"});
        DocumentManager *documents = w.documentManager();
        const int pageNumber = documents->current();
        // problemsShown's first argument is compared with the page's document number, so signals
        // from other documents are ignored.
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(shown.cbegin(), shown.cend(), [&](const QList<QVariant> &args) {
            return args.first().toInt() == pageNumber; }), serverWait);
        // The other file is found once the server has indexed the folder.
        const auto indexed = [&] {
            for (language::LanguageClient *c : feature->service()->clients())
                if (c->config().name == "php" && c->hasNotified("indexingEnded"))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(indexed(), serverWait);
        Editor *page = w.currentEditor();
        // On "echo prixTtc(10);" the name starts at 5, so column 8 is inside it.
        page->setCursorPosition(2, 8);
        // currentChanged signals that the definition opened or switched to another document.
        QSignalSpy moved(documents, &DocumentManager::currentChanged);
        w.findChild<QAction *>("AllerDefinition")->trigger();
        QVERIFY(moved.wait(serverWait));
        QCOMPARE(documents->currentPath(), dir + "/lib.php");
        w.currentEditor()->getCursorPosition(&line, &col);
        QCOMPARE(line, 2); // the function's definition starts there
        QCOMPARE(col, 0);
    }
};

TAVREL_TEST_MAIN(TestLanguageWiring)
#include "tst_languagewiring.moc"
