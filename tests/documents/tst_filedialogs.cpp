/*
 * Checks the open and save dialogs made by createOpenDialog and createSaveDialog: their object
 * names, modes and filter lists, that the open dialog keeps the entry the user chose from one
 * showing to the next, that the save dialog proposes the entry of a document's kind, and that a
 * name typed without an extension gets the chosen entry's extension. Both are Qt's widget dialogs,
 * so the type combo and the name field can be found by object name and driven with real key
 * presses. Entries are counted from 1, as in the filter tables, while combo indexes count from 0.
 */
#include "documents/filedialogs.h"
#include "documents/filekinds.h"

#include "shots.h"
#include "testenv.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

#include <memory>

using namespace tavrel;

namespace {

// Qt's widget-based QFileDialog names its type combo fileTypeCombo; that widget exists only when
// the native dialog is not used.
QComboBox *typeCombo(QFileDialog *dialog)
{
    return dialog->findChild<QComboBox *>("fileTypeCombo");
}

QStringList comboTexts(QComboBox *combo)
{
    // Collects the texts shown in the combo, in order, so they can be compared with the captions
    // of a filter table.
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

QStringList captions(const QList<FileFilter> &filters)
{
    QStringList list;
    for (const FileFilter &f : filters)
        list << f.caption;
    return list;
}

// As the user does: the entry above, then the arrow key down onto it.
void chooseWithKeyboard(QComboBox *combo, const QString &caption)
{
    const int index = combo->findText(caption);
    // There must be an entry above the wanted one to start from, so index 0 is refused.
    QVERIFY(index > 0);
    combo->setCurrentIndex(index - 1);
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), index);
}

} // namespace

class TestFileDialogs : public QObject
{
    Q_OBJECT
private slots:
    void openDialogRemembersEntry();
    void saveDialogProposesKindEntry_data();
    void saveDialogProposesKindEntry();
    void typedNameGetsChosenExtension_data();
    void typedNameGetsChosenExtension();
};

void TestFileDialogs::openDialogRemembersEntry()
{
    QWidget window;
    // The dialog is a child of window and is destroyed with it when the test ends.
    QFileDialog *op = createOpenDialog(&window);
    QCOMPARE(window.findChild<QFileDialog *>("op"), op);
    QVERIFY(op->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(op->fileMode(), QFileDialog::ExistingFiles);
    QCOMPARE(op->acceptMode(), QFileDialog::AcceptOpen);
    // Entry 19, at index 18, is the all-supported entry with every pattern in one list; only its
    // start, a middle part and its end are compared.
    QCOMPARE(op->nameFilters().size(), 20);
    QCOMPARE(op->nameFilters().at(18).left(40), QStringLiteral("Tous les fichiers supportés (*.html *.ht"));
    QVERIFY(op->nameFilters().at(18).contains(" *sql *.js ") && op->nameFilters().at(18).endsWith(" vtml vtm *.r *.aspx)"));

    op->show();
    QVERIFY(QTest::qWaitForWindowExposed(op));
    QComboBox *combo = typeCombo(op);
    QVERIFY(combo);
    // The combo shows the bare captions, without the pattern lists that the name filters carry.
    QCOMPARE(comboTexts(combo), captions(openFilters())); // exactly as written
    // A newly made open dialog starts on entry 19, the all-supported one.
    QCOMPARE(currentOpenEntry(op), 19);
    QVERIFY(op->grab().save(tavrel::test::shotPath("kinds-op.png")));

    // The php entry is entry 2; after reject and a new show the dialog still stands on it, so the
    // choice lasts between uses.
    chooseWithKeyboard(combo, "Fichiers php (*.php, *.php?)");
    op->reject();
    op->show();
    QCOMPARE(currentOpenEntry(op), 2);
    QCOMPARE(combo->currentText(), QStringLiteral("Fichiers php (*.php, *.php?)"));
    op->reject();
}

void TestFileDialogs::saveDialogProposesKindEntry_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("Wap") << "Wap" << "Fichiers Wap (*.wml)" << "wml";
    QTest::newRow("Txt") << "Txt" << "Fichier texte (*.txt)" << "txt";
    QTest::newRow("Php3") << "Php3" << "Fichiers php (*.php, *.php?)" << "php";
    QTest::newRow("C/C++") << "C/C++" << "Fichiers html (.htm, *.html)" << "htm";
    QTest::newRow("vide") << "" << "Fichiers html (.htm, *.html)" << "htm";
}

void TestFileDialogs::saveDialogProposesKindEntry()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QString, suffix);
    QWidget window;
    QFileDialog *sd = createSaveDialog(&window);
    QCOMPARE(sd->objectName(), QStringLiteral("sd"));
    QCOMPARE(sd->acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(!sd->testOption(QFileDialog::DontConfirmOverwrite));
    // The save dialog has one entry fewer than the open one, and htm is its suffix until an entry
    // is proposed.
    QCOMPARE(sd->nameFilters().size(), 19);
    QCOMPARE(sd->defaultSuffix(), QStringLiteral("htm"));

    // Sql is proposed first so that each row checks that a later proposal replaces an earlier one;
    // C/C++ and the empty kind both land on the html entry with suffix htm.
    proposeSaveEntry(sd, "Sql");
    proposeSaveEntry(sd, kind);
    QCOMPARE(typeCombo(sd)->currentText(), caption);
    QCOMPARE(sd->defaultSuffix(), suffix);
    // The dialog's current entry must agree with saveEntryForKind, the 1-based entry from the
    // kinds table.
    QCOMPARE(currentSaveEntry(sd), saveEntryForKind(kind));
}

void TestFileDialogs::typedNameGetsChosenExtension_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("wml") << "Fichiers Wap (*.wml)" << "page" << "page.wml";
    QTest::newRow("txt") << "Fichier texte (*.txt)" << "notes" << "notes.txt";
    // A name that already has an extension keeps it, even under the txt entry.
    QTest::newRow("extension tapée") << "Fichier texte (*.txt)" << "index.php" << "index.php";
}

void TestFileDialogs::typedNameGetsChosenExtension()
{
    QFETCH(QString, caption);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    const QString folder = tavrel::test::sandboxRoot() + "/site";
    QVERIFY(QDir().mkpath(folder));

    QWidget window;
    QFileDialog *sd = createSaveDialog(&window);
    // The dialog opens in a fixed folder under the sandbox, so the expected full path is known in
    // advance.
    sd->setDirectory(folder);
    // Html is proposed first so that the keyboard choice moves away from a known entry.
    proposeSaveEntry(sd, "Html");
    sd->show();
    QVERIFY(QTest::qWaitForWindowExposed(sd));

    chooseWithKeyboard(typeCombo(sd), caption);
    auto *name = sd->findChild<QLineEdit *>("fileNameEdit");
    QVERIFY(name);
    name->setFocus();
    QTest::keyClicks(name, typed);
    QVERIFY(sd->grab().save(tavrel::test::shotPath("kinds-sd.png")));
    // Return in the name field accepts the dialog; selectedFiles then holds the folder, the typed
    // name and any added extension.
    QTest::keyClick(name, Qt::Key_Return);

    QCOMPARE(sd->result(), int(QDialog::Accepted));
    QCOMPARE(sd->selectedFiles(), QStringList(folder + "/" + saved));
}

TAVREL_TEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
