// Printing and export as installed: the commands and their places, the print
// settings window `Form18` and its preview, printing to a PDF file, and the
// export through `exportsave`.

#include "dialogdriver.h"
#include "exportparsing.h"
#include "scriptedprompter.h"
#include "shots.h"
#include "testenv.h"

#include "app/mainwindow.h"
#include "core/commandtable.h"
#include "core/feature.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "documents/highlighters.h"
#include "generators/palette.h"
#include "printing/printingfeature.h"
#include "printing/printsettingsdialog.h"

#include <Qsci/qscilexerhtml.h>

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace tavrel;
using tavrel::test::whenModal;

namespace {

// One entry per action: "-" for a separator, the submenu's objectName for a submenu entry,
// otherwise the action's objectName.
QStringList names(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? a->menu()->objectName() : a->objectName());
    return out;
}

// Formats of the preview's characters, one entry per fragment.
QList<QPair<QString, QTextCharFormat>> fragments(QTextEdit *edit)
{
    QList<QPair<QString, QTextCharFormat>> out;
    // Block separators never appear in a fragment, so "un deux\ntrois" yields the texts "un deux"
    // and "trois", which join to "un deuxtrois".
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            out.append({it.fragment().text(), it.fragment().charFormat()});
    return out;
}

// formatAt(edit, 4) places the cursor at 5 and so reads the format of character 4.
QTextCharFormat formatAt(QTextEdit *edit, int position)
{
    QTextCursor c(edit->document());
    c.setPosition(position + 1); // the format of the character before
    return c.charFormat();
}

void select(QTextEdit *edit, int from, int to)
{
    // The anchor goes to from and the position to to; from equal to to leaves no selection and
    // just moves the cursor.
    QTextCursor c(edit->document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
}

// Runs pdftotext writing to standard output; a timeout or a nonzero exit gives an empty string,
// which makes the text checks fail with the empty text shown.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Returns the value of the "Title:" line printed by pdfinfo, or an empty string when it times out
// or prints no such line; its exit code is not looked at.
QString pdfTitle(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(60000))
        return QString();
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QLatin1String("Title:")))
            return line.mid(6).trimmed();
    return QString();
}

} // namespace

// init builds a fresh window, command table, document manager and installed PrintingFeature before
// every test function, and cleanup deletes them all after it.
class TestPrinting : public QObject
{
    Q_OBJECT

    QWidget *m_window = nullptr;
    CommandTable *m_commands = nullptr;
    DocumentManager *m_documents = nullptr;
    test::ScriptedPrompter *m_prompter = nullptr;
    Services *m_services = nullptr;
    Highlighters *m_highlighters = nullptr;
    PrintingFeature *m_feature = nullptr;
    QString m_folder;

    // Fetched from the feature on every call, so each helper acts on the dialog the feature
    // currently holds.
    PrintSettingsDialog *dialog() { return m_feature->printDialog(); }
    QTextEdit *apercu() { return dialog()->findChild<QTextEdit *>(QStringLiteral("apercu")); }
    template <class T> T *child(const char *name) { return dialog()->findChild<T *>(QLatin1String(name)); }

    // Prints through "Imprimer..." to a PDF file while `Form18` is shown by the command.
    void printToPdf(const QString &pdf)
    {
        // The print step fills in the printer instead of a system dialog; returning true lets the
        // printing go on to the PDF file.
        dialog()->setPrintStep([pdf](QPrinter &p, QWidget *) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return true;
        });
        // Registered before the trigger because the command shows Form18 modally; the callback
        // prints with SpeedButton1 and then closes with SpeedButton2.
        whenModal([](QWidget *form) {
            form->findChild<QPushButton *>(QStringLiteral("SpeedButton1"))->click();
            form->findChild<QPushButton *>(QStringLiteral("SpeedButton2"))->click();
        }, QStringLiteral("Form18"));
        m_commands->action(QStringLiteral("Imprimer1"))->trigger();
    }

private slots:
    void init()
    {
        // Parent of the command table and both menus, so deleting it in cleanup removes them too.
        m_window = new QWidget;
        m_window->setWindowTitle(QStringLiteral("Tavrel - essai"));
        m_commands = new CommandTable(m_window);
        auto *fileMenu = new QMenu(m_window);
        fileMenu->setObjectName(QStringLiteral("Fichier1"));
        fileMenu->addAction(QStringLiteral("Enregistrer"))->setObjectName(QStringLiteral("Enregistrer1"));
        fileMenu->addSeparator();
        fileMenu->addAction(QStringLiteral("Quitter"))->setObjectName(QStringLiteral("Quitter1"));
        // The file menu starts as Enregistrer, a separator and Quitter, so commandsInTheirPlaces
        // can see where install puts its entries.
        m_commands->registerMenu(fileMenu);
        auto *tabs = new QMenu(m_window);
        // Found later by objectName through m_window, which is its parent.
        tabs->setObjectName(QStringLiteral("mdipop"));
        m_documents = new DocumentManager;
        m_prompter = new test::ScriptedPrompter;
        m_services = new Services;
        m_services->provide(new ColourPalette(m_window));
        m_highlighters = new Highlighters;
        m_feature = new PrintingFeature;
        FeatureContext context{m_documents, m_commands, nullptr, m_prompter, m_window, m_services};
        m_feature->install(context);
        // Each test function writes into its own folder, named after it, under the sandbox root.
        m_folder = test::sandboxRoot() + QStringLiteral("/sorties/") + QString::fromLatin1(QTest::currentTestFunction());
        QDir().mkpath(m_folder);
    }
    void cleanup()
    {
        test::clearAnswers();
        // The feature is deleted before the documents and the window it was installed into.
        delete m_feature;
        delete m_documents;
        delete m_highlighters;
        delete m_window;
        delete m_services;
        delete m_prompter;
    }

    void commandsInTheirPlaces()
    {
        QAction *print = m_commands->action(QStringLiteral("Imprimer1"));
        QCOMPARE(print->text(), QStringLiteral("&Imprimer..."));
        QCOMPARE(print->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+P")));
        QCOMPARE(m_commands->action(QStringLiteral("RTF1"))->text(), QStringLiteral("RTF"));
        QCOMPARE(m_commands->action(QStringLiteral("Html2"))->text(), QStringLiteral("Html"));
        QMenu *fileMenu = m_commands->menu(QStringLiteral("Fichier1"));
        // Install adds Imprimer1 and the Exporter1 submenu after Enregistrer, followed by a
        // separator, ahead of the separator and Quitter that were already there.
        QCOMPARE(names(fileMenu), (QStringList{"Enregistrer1", "-", "Imprimer1", "Exporter1", "-", "Quitter1"}));
        QMenu *exporter = m_commands->menu(QStringLiteral("Exporter1"));
        QCOMPARE(exporter->title(), QStringLiteral("Exporter"));
        QCOMPARE(names(exporter), (QStringList{"RTF1", "Html2"}));
        QMenu *tabs = m_window->findChild<QMenu *>(QStringLiteral("mdipop"));
        // The tabs menu starts empty in init, so Imprimer2 is its only entry.
        QCOMPARE(names(tabs), QStringList{"Imprimer2"});
        QCOMPARE(tabs->actions().first()->text(), QStringLiteral("Imprimer..."));
    }

    void windowControls()
    {
        PrintSettingsDialog *form = dialog();
        QCOMPARE(form->objectName(), QStringLiteral("Form18"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Paramètre de l'impression"));
        QVERIFY(form->windowFlags() & Qt::Tool);
        QCOMPARE(child<QLabel>("Label1")->text(), QStringLiteral("Police : "));
        QCOMPARE(child<QLabel>("Label2")->text(), QStringLiteral("Style : "));
        QCOMPARE(child<QLabel>("Label3")->text(), QStringLiteral("Taille : "));
        QCOMPARE(child<QLabel>("Label4")->text(), QStringLiteral("Apercu de l'impression :"));
        QCOMPARE(child<QLineEdit>("nfon2")->text(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(child<QLineEdit>("style2")->text(), QStringLiteral("Normal"));
        QCOMPARE(child<QLineEdit>("tail2")->text(), QStringLiteral("10"));
        for (const char *field : {"nfon2", "style2", "tail2"})
            QVERIFY(child<QLineEdit>(field)->isReadOnly());
        QVERIFY(apercu()->isReadOnly());
        auto entries = [this](const char *name) {
            QStringList out;
            auto *list = child<QListWidget>(name);
            for (int i = 0; i < list->count(); ++i)
                out << list->item(i)->text();
            return out;
        };
        QCOMPARE(entries("style"), (QStringList{"Normal", "Italique", "Gras", "Italique Gras"}));
        QCOMPARE(entries("tail"), (QStringList{"8", "10", "12", "14", "18", "24", "36", "48", "72"}));
        QStringList fonts = entries("nfon");
        QVERIFY(!fonts.isEmpty());
        QStringList sorted = fonts;
        sorted.sort(Qt::CaseInsensitive);
        // The font list must already be in case-insensitive order.
        QCOMPARE(fonts, sorted);
        QCOMPARE(child<QToolButton>("SpeedButton3")->toolTip(), QStringLiteral("Couleurs"));
        QCOMPARE(child<QToolButton>("SpeedButton4")->toolTip(), QStringLiteral("Barré"));
        QCOMPARE(child<QToolButton>("SpeedButton5")->toolTip(), QStringLiteral("Souligné"));
        for (const char *b : {"SpeedButton3", "SpeedButton4", "SpeedButton5"})
            QCOMPARE(child<QToolButton>(b)->accessibleName(), child<QToolButton>(b)->toolTip());
        QCOMPARE(child<QPushButton>("SpeedButton1")->text(), QStringLiteral("Imprimer..."));
        QCOMPARE(child<QPushButton>("SpeedButton6")->text(), QStringLiteral("Configuration"));
        QCOMPARE(child<QPushButton>("SpeedButton2")->text(), QStringLiteral("Fermer"));
    }

    void printsTheFrontDocument()
    {
        // Two documents, the second current after its create; both are marked unmodified so the
        // later checks show that printing does not mark them.
        QVERIFY(m_documents->create(QStringLiteral("Sans Titre"), QStringLiteral("alpha premier\nligne deux")));
        const int first = m_documents->current();
        QVERIFY(m_documents->create(QStringLiteral("Sans Titre.php"), QStringLiteral("beta second")));
        const int second = m_documents->current();
        m_documents->editor(first)->setModified(false);
        m_documents->editor(second)->setModified(false);

        m_documents->activate(first);
        const QString pdf1 = m_folder + QStringLiteral("/un.pdf");
        printToPdf(pdf1);
        QVERIFY(QFileInfo(pdf1).size() > 0);
        // The print command leaves the dialog hidden once the modal callback closes it.
        QVERIFY(!dialog()->isVisible());

        m_documents->activate(second);
        const QString pdf2 = m_folder + QStringLiteral("/deux.pdf");
        printToPdf(pdf2);
        QVERIFY(QFileInfo(pdf2).size() > 0);
        // After the second print the preview holds the text of the document that was in front.
        QCOMPARE(apercu()->toPlainText(), QStringLiteral("beta second"));

        QCOMPARE(m_documents->editor(first)->text(), QStringLiteral("alpha premier\nligne deux"));
        QVERIFY(!m_documents->isModified(first));
        QVERIFY(!m_documents->isModified(second));

        // Without pdftotext the test stops here, after checking that both PDF files exist and are
        // not empty.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed: the printed text is not checked");
        const QString one = pdfText(pdf1);
        QVERIFY2(one.contains(QStringLiteral("alpha premier")) && one.contains(QStringLiteral("ligne deux")), qPrintable(one));
        QVERIFY(!one.contains(QStringLiteral("beta")));
        const QString two = pdfText(pdf2);
        QVERIFY2(two.contains(QStringLiteral("beta second")), qPrintable(two));
        QVERIFY(!two.contains(QStringLiteral("alpha")));
        // The PDF title equals the window title set in init.
        QCOMPARE(pdfTitle(pdf2), QStringLiteral("Tavrel - essai"));
    }

    void cancelledPrintPrintsNothing()
    {
        QVERIFY(m_documents->create(QStringLiteral("Sans Titre"), QStringLiteral("rien")));
        bool asked = false;
        const QString pdf = m_folder + QStringLiteral("/non.pdf");
        // A print step that returns false must stop the printing: the step runs, but no file is
        // written.
        dialog()->setPrintStep([&asked, pdf](QPrinter &p, QWidget *) {
            asked = true;
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return false;
        });
        // load fills the preview directly, without the command or the modal window.
        dialog()->load(QStringLiteral("rien"));
        child<QPushButton>("SpeedButton1")->click();
        QVERIFY(asked);
        QVERIFY(!QFile::exists(pdf));
    }

    void setupShowsThePageSetup()
    {
        bool shown = false;
        // The setup step must receive a parent widget, checked through shown.
        dialog()->setSetupStep([&shown](QPrinter &, QWidget *parent) {
            shown = parent != nullptr;
            return true;
        });
        child<QPushButton>("SpeedButton6")->click();
        QVERIFY(shown);
    }

    void escapeCloses()
    {
        QVERIFY(m_documents->create(QStringLiteral("Sans Titre"), QStringLiteral("texte")));
        bool seen = false;
        whenModal([&seen](QWidget *form) {
            seen = true;
            // Escape pressed in the preview must close the modal window.
            QTest::keyClick(form->findChild<QTextEdit *>(QStringLiteral("apercu")), Qt::Key_Escape);
        }, QStringLiteral("Form18"));
        m_commands->action(QStringLiteral("Imprimer1"))->trigger();
        QVERIFY(seen);
        QVERIFY(!dialog()->isVisible());
    }

    void styles_data()
    {
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");

        // Each row gives the style choices in order and the bold and italic state the last one
        // must leave; Gras then Italique gives italic only.
        QTest::newRow("Italique apres Gras") << QStringList{"Gras", "Italique"} << false << true;
        QTest::newRow("Gras apres Italique") << QStringList{"Italique", "Gras"} << true << false;
        QTest::newRow("Italique Gras") << QStringList{"Gras", "Italique Gras"} << true << true;
        QTest::newRow("Normal apres Italique Gras") << QStringList{"Italique Gras", "Normal"} << false << false;
    }
    void styles()
    {
        QFETCH(QStringList, choices);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        dialog()->load(QStringLiteral("un deux\ntrois"));
        // Underline on a part stays through the style choices.
        select(apercu(), 3, 7);
        child<QToolButton>("SpeedButton5")->click();
        auto *list = child<QListWidget>("style");
        for (const QString &choice : choices)
            list->setCurrentItem(list->findItems(choice, Qt::MatchExactly).first());
        // The style field echoes the last choice.
        QCOMPARE(child<QLineEdit>("style2")->text(), choices.last());
        const auto parts = fragments(apercu());
        QString all;
        for (const auto &[text, format] : parts) {
            all += text;
            QCOMPARE(format.fontWeight() >= QFont::Bold, bold);
            QCOMPARE(format.fontItalic(), italic);
        }
        QCOMPARE(all, QStringLiteral("un deuxtrois"));
        // Position 4 is inside "deux", 0 is in "un" and 9 is the 'r' of "trois", so only the first
        // is underlined.
        QVERIFY(formatAt(apercu(), 4).fontUnderline());
        QVERIFY(!formatAt(apercu(), 0).fontUnderline());
        QVERIFY(!formatAt(apercu(), 9).fontUnderline());
        // The whole text is selected after the choice.
        QCOMPARE(apercu()->textCursor().selectedText().size(), apercu()->toPlainText().size());
    }

    void fontAndSizeApplyToAll()
    {
        dialog()->load(QStringLiteral("abc\ndef"));
        auto *fonts = child<QListWidget>("nfon");
        // Showing the window and giving a list the focus chooses nothing.
        dialog()->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog()));
        fonts->setFocus();
        QCOMPARE(child<QLineEdit>("nfon2")->text(), QStringLiteral("MS Sans Serif"));
        QVERIFY(!apercu()->textCursor().hasSelection());
        dialog()->hide();
        // Choosing the first row picks that family, which the field and the whole preview then
        // take.
        fonts->setCurrentRow(0);
        const QString family = fonts->item(0)->text();
        QCOMPARE(child<QLineEdit>("nfon2")->text(), family);
        auto *sizes = child<QListWidget>("tail");
        sizes->setCurrentItem(sizes->findItems(QStringLiteral("14"), Qt::MatchExactly).first());
        QCOMPARE(child<QLineEdit>("tail2")->text(), QStringLiteral("14"));
        for (const auto &[text, format] : fragments(apercu())) {
            QCOMPARE(format.fontFamilies().toStringList().value(0), family);
            QCOMPARE(format.fontPointSize(), 14.0);
        }
        // The choices hold for the next text shown.
        dialog()->load(QStringLiteral("autre"));
        for (const auto &[text, format] : fragments(apercu())) {
            QCOMPARE(format.fontFamilies().toStringList().value(0), family);
            QCOMPARE(format.fontPointSize(), 14.0);
        }
    }

    void strikeAndUnderlineFollowTheSelection()
    {
        dialog()->load(QStringLiteral("un deux trois"));
        auto *strike = child<QToolButton>("SpeedButton4");
        auto *underline = child<QToolButton>("SpeedButton5");
        QVERIFY(!strike->isChecked());
        // In "un deux trois", 3 to 7 is "deux" and 8 is the 't' of "trois".
        select(apercu(), 3, 7);
        strike->click();
        QVERIFY(strike->isChecked());
        QVERIFY(formatAt(apercu(), 3).fontStrikeOut());
        QVERIFY(!formatAt(apercu(), 8).fontStrikeOut());
        // The strike button follows the selection: up over the plain "un", down inside the struck
        // "deux".
        select(apercu(), 0, 2);
        QVERIFY(!strike->isChecked());
        select(apercu(), 4, 6);
        QVERIFY(strike->isChecked());
        // A selection only partly struck through shows the button up.
        select(apercu(), 0, 7);
        QVERIFY(!strike->isChecked());

        // With 0 to 7 selected, underline covers the whole selection; a second click removes it
        // and leaves the strike-through on "deux".
        underline->click();
        QVERIFY(underline->isChecked());
        QVERIFY(formatAt(apercu(), 0).fontUnderline() && formatAt(apercu(), 6).fontUnderline());
        underline->click();
        QVERIFY(!underline->isChecked());
        QVERIFY(!formatAt(apercu(), 0).fontUnderline());
        QVERIFY(formatAt(apercu(), 4).fontStrikeOut());
    }

    void colourFromThePalette()
    {
        QVERIFY(m_documents->create(QStringLiteral("Sans Titre"), QStringLiteral("un deux trois")));
        dialog()->load(QStringLiteral("un deux trois"));
        select(apercu(), 3, 7);
        // The palette of the services, closed with a choice: its colour (white at first).
        whenModal([](QWidget *palette) { static_cast<QDialog *>(palette)->accept(); }, QStringLiteral("Form39"));
        child<QToolButton>("SpeedButton3")->click();
        QCOMPARE(formatAt(apercu(), 4).foreground().color(), QColor(QStringLiteral("#FFFFFF")));
        QVERIFY(formatAt(apercu(), 0).foreground().color() != QColor(QStringLiteral("#FFFFFF")));

        // Closed without a choice: nothing changes.
        whenModal([](QWidget *palette) { static_cast<QDialog *>(palette)->reject(); }, QStringLiteral("Form39"));
        // The rejected palette leaves characters 0 to 2 uncoloured.
        select(apercu(), 0, 2);
        child<QToolButton>("SpeedButton3")->click();
        QVERIFY(formatAt(apercu(), 0).foreground().color() != QColor(QStringLiteral("#FFFFFF")));

        // The colour chooser replaces the palette; its colour goes to the still-selected 0 to 2,
        // checked at position 1.
        dialog()->setColourChooser([] { return std::optional<QColor>(QColor(QStringLiteral("#CC0033"))); });
        child<QToolButton>("SpeedButton3")->click();
        QCOMPARE(formatAt(apercu(), 1).foreground().color(), QColor(0xCC, 0x00, 0x33));
        // The preview shows it.
        select(apercu(), 13, 13);
        dialog()->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog()));
        const QImage shot = dialog()->grab().toImage();
        shot.save(test::shotPath(QStringLiteral("form18.png")));
        // At least one pixel of the preview's viewport must be near the chosen colour.
        QVERIFY(test::pixelsOfColour(apercu()->viewport()->grab().toImage(), QColor(0xCC, 0x00, 0x33), 60) > 0);
        dialog()->hide();
        // Formatting the preview never changes the document's text.
        QCOMPARE(m_documents->currentEditor()->text(), QStringLiteral("un deux trois"));
    }

    void popUpMenu()
    {
        dialog()->load(QStringLiteral("copie ceci"));
        auto *pop = child<QMenu>("pop");
        QCOMPARE(names(pop), (QStringList{"Copier1", "-", "Slectionnertout1"}));
        QAction *copy = pop->actions().at(0);
        QAction *all = pop->actions().at(2);
        QCOMPARE(copy->text(), QStringLiteral("Copier"));
        QCOMPARE(copy->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
        QCOMPARE(all->text(), QStringLiteral("Sélectionner tout"));
        QCOMPARE(all->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
        // Copier is disabled until there is a selection; Sélectionner tout makes one over the
        // whole text.
        QVERIFY(!copy->isEnabled());
        all->trigger();
        QVERIFY(copy->isEnabled());
        QApplication::clipboard()->clear();
        copy->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("copie ceci"));
    }

    void exportsThroughTheDialog()
    {
        // PHP with a non-ASCII word and an HTML tag, so the exported text covers escaped
        // characters and markup.
        const QString php = QStringLiteral("<?php echo 'été'; ?>\n<b>x</b>\n");
        QVERIFY(m_documents->create(QStringLiteral("Sans Titre.php"), php));
        Editor *editor = m_documents->currentEditor();
        editor->setLexer(m_highlighters->lexer(Highlighter::Php));
        editor->setModified(false);
        // The keyword colour is taken from the lexer as lowercase "#rrggbb", the form htmlSpans
        // reports.
        const QString keyword = editor->lexer()->color(QsciLexerHTML::PHPKeyword).name();

        // The answer has no suffix; the default suffix adds ".rtf", so the file read back is
        // sortie.rtf.
        test::answerFileDialog(m_folder + QStringLiteral("/sortie"));
        m_commands->action(QStringLiteral("RTF1"))->trigger();
        auto *save = m_window->findChild<QFileDialog *>(QStringLiteral("exportsave"));
        QVERIFY(save);
        QCOMPARE(save->windowTitle(), QStringLiteral("Exporter"));
        QCOMPARE(save->nameFilters(), QStringList{"Fichier RTF (*.rtf)"});
        QCOMPARE(save->defaultSuffix(), QStringLiteral("rtf"));
        QVERIFY(save->acceptMode() == QFileDialog::AcceptSave);
        // Overwrite confirmation stays on.
        QVERIFY(!save->testOption(QFileDialog::DontConfirmOverwrite));
        const test::RtfContent rtf = test::parseRtf(test::readFile(m_folder + QStringLiteral("/sortie.rtf")));
        QCOMPARE(rtf.text, php);
        QVERIFY(rtf.colours.contains(QColor(keyword)));

        test::answerFileDialog(m_folder + QStringLiteral("/sortie"));
        m_commands->action(QStringLiteral("Html2"))->trigger();
        // The same exportsave dialog is reused, now with the Html filter and suffix.
        QCOMPARE(save->nameFilters(), QStringList{"Fichier Html (*.html)"});
        QCOMPARE(save->defaultSuffix(), QStringLiteral("html"));
        const QByteArray html = test::readFile(m_folder + QStringLiteral("/sortie.html"));
        QCOMPARE(test::htmlPreText(html), php);
        bool found = false;
        for (const test::HtmlSpan &s : test::htmlSpans(html))
            found = found || (s.text == u"echo" && s.colour == keyword);
        QVERIFY(found);
        QVERIFY(!m_documents->isModified(m_documents->current()));
        QCOMPARE(editor->text(), php);

        // Cancelled: nothing written.
        test::answerFileDialog(QString());
        m_commands->action(QStringLiteral("RTF1"))->trigger();
        QCOMPARE(QDir(m_folder).entryList(QDir::Files).size(), 2);
        QVERIFY(m_prompter->messages.isEmpty());
    }

    void unwritableFileIsReported()
    {
        QVERIFY(m_documents->create(QStringLiteral("Sans Titre.txt"), QStringLiteral("texte")));
        // A plain file named fichier blocks the folder part of the export path, so writing must
        // fail.
        QVERIFY(test::writeFile(m_folder + QStringLiteral("/fichier"), "x"));
        const QString path = m_folder + QStringLiteral("/fichier/sortie.rtf");
        // exportTo returns false, and exactly one message begins with the text and the path.
        QVERIFY(!m_feature->exportTo(m_documents->current(), PrintingFeature::ExportFormat::Rtf, path));
        QCOMPARE(m_prompter->messages.size(), 1);
        QVERIFY2(m_prompter->messages.first().startsWith(QStringLiteral("Impossible d'écrire le fichier ") + path),
                 qPrintable(m_prompter->messages.first()));
    }

    void inTheMainWindow()
    {
        // The real main window, built with an empty string.
        MainWindow w{QString()};
        w.show();
        auto *fileMenu = w.findChild<QMenu *>(QStringLiteral("Fichier1"));
        auto *tabs = w.findChild<QMenu *>(QStringLiteral("mdipop"));
        QVERIFY(fileMenu && tabs);
        const QStringList items = names(fileMenu);
        QVERIFY(items.contains(QStringLiteral("Imprimer1")));
        QVERIFY(items.contains(QStringLiteral("Exporter1")));
        // Exporter1 must come before Quitter1 in the file menu.
        QVERIFY(items.indexOf(QStringLiteral("Exporter1")) < items.indexOf(QStringLiteral("Quitter1")));
        QVERIFY(names(tabs).contains(QStringLiteral("Imprimer2")));
        // Form18 is rejected as soon as it is shown by Imprimer2 from the tabs menu.
        whenModal([](QWidget *form) { static_cast<QDialog *>(form)->reject(); }, QStringLiteral("Form18"));
        tabs->actions().at(names(tabs).indexOf(QStringLiteral("Imprimer2")))->trigger();
        auto *form = w.findChild<PrintSettingsDialog *>(QStringLiteral("Form18"));
        QVERIFY(form);
        const QList<Editor *> editors = w.findChildren<Editor *>();
        // The main window starts with exactly one editor, whose text the preview must hold.
        QCOMPARE(editors.size(), 1);
        QCOMPARE(form->preview()->toPlainText(), editors.first()->text());
    }
};

TAVREL_TEST_MAIN(TestPrinting)
#include "tst_printing.moc"
