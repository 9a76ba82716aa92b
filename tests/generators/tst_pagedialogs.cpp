// The table generator, SQL table creator, page wizard, meta-tag and
// roll-over dialogs driven by their controls' names.

#include "scriptedprompter.h"
#include "testenv.h"

#include "editing/insertion.h"
#include "generators/pagedialogs.h"
#include "generators/tabledialogs.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTimer>
#include <QTextEdit>
#include <QToolButton>

using namespace tavrel;

namespace {

// Also keeps each box's title.
class TitledPrompter : public test::ScriptedPrompter
{
public:
    // Title of every information, warning and question box, in call order. It runs alongside the
    // base class's messages list, so a test can check both the text and the title of the same box.
    QStringList titles;
    // The title is recorded before the call is forwarded, so titles grows by one entry for each
    // box of any kind.
    void information(const QString &text, const QString &title) override
    {
        titles << title;
        ScriptedPrompter::information(text, title);
    }
    void warning(const QString &text, const QString &title) override
    {
        titles << title;
        ScriptedPrompter::warning(text, title);
    }
    // Only the title is added here; the answer returned is whatever the base class gives for the
    // scripted question.
    Answer question(const QString &text, Buttons buttons, const QString &title, Answer defaultAnswer) override
    {
        titles << title;
        return ScriptedPrompter::question(text, buttons, title, defaultAnswer);
    }
};

// Sends a synthetic tab-out focus event so the spin box deals with text typed by typeInto as if
// the user had left the field. The tests then read value() to see what the typed text became, e.g.
// "150" ending as 100 in percentage mode.
void focusOut(QWidget *w)
{
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &event);
}

// Writes into the spin box's inner QLineEdit rather than calling setValue, so the text is not
// range-checked until focusOut runs.
void typeInto(QSpinBox *spin, const QString &text)
{
    spin->findChild<QLineEdit *>()->setText(text);
}

} // namespace

// Each slot builds its own dialog on the stack, so the dialog is gone before cleanup deletes the
// editor and prompter. Expected editor texts start with "sel" because init puts that text in the
// editor.
class TestPageDialogs : public QObject
{
    Q_OBJECT

    QsciScintilla *m_editor = nullptr;
    // Rebuilt by init and deleted by cleanup. Dialogs get only the pointer, and every box they
    // open lands in its lists.
    TitledPrompter *m_prompter = nullptr;
    // One entry per call of the inserter, so its size counts insertions. Tests expect 1 for a
    // whole table, which lets a single undo remove it.
    QStringList m_pieces;
    // Set by init to record the text in m_pieces and then insert it into m_editor.
    Inserter m_insert;

    // Searches all descendants by object name. A missing control is reported by name through
    // qWarning and null is returned, so a renamed widget shows up by its name in the output.
    template <class T> static T *child(QWidget *dialog, const char *name)
    {
        T *found = dialog->findChild<T *>(QLatin1String(name));
        if (!found)
            qWarning("absent : %s", name);
        return found;
    }
    // A programmatic click emits clicked just as a mouse press would, so the dialog's own slot
    // runs.
    static void click(QWidget *dialog, const char *name) { child<QAbstractButton>(dialog, name)->click(); }

private slots:
    // Runs before every slot, so each test starts from an editor holding only "sel", fully
    // selected. UTF-8 and Unix line ends keep the editor's text comparable with the expected
    // strings, which use "\n".
    void init()
    {
        m_editor = new QsciScintilla;
        m_editor->setUtf8(true);
        m_editor->setEolMode(QsciScintilla::EolUnix);
        m_editor->setText(QStringLiteral("sel"));
        m_editor->selectAll();
        m_prompter = new TitledPrompter;
        m_pieces.clear();
        // Recording happens before insertion, so m_pieces lists the text even when it is the
        // editor's content that a test compares.
        m_insert = [this](const QString &text) {
            m_pieces << text;
            insertText(m_editor, text);
        };
    }

    // Runs after every slot, once that slot's stack dialog has been destroyed.
    void cleanup()
    {
        delete m_editor;
        delete m_prompter;
    }

    // With default settings the dialog produces a 2 by 2 table, 100% wide with border 1. Each cell
    // is 50 wide because 100 / 2 columns = 50.
    void tableDefaults()
    {
        TableDialog d(m_prompter, m_insert, {});
        d.show();
        QVERIFY(child<QRadioButton>(&d, "pcent")->isChecked());
        QCOMPARE(child<QComboBox>(&d, "align")->currentText(), QStringLiteral("Défaut"));
        click(&d, "inserer");
        QVERIFY(!d.isVisible());
        const QString row = "    <tr>\n      <td width=\"50\">&nbsp;</td>\n      <td width=\"50\">&nbsp;</td>\n    </tr>\n";
        QCOMPARE(m_editor->text(), "sel  <table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\">\n" + row
                                       + row + "  </table>\n");
        // One insertion, so one undo step brings the selection back.
        QCOMPARE(m_pieces.size(), 1);
        // A single undo must bring back "sel", and the stack must then be empty, so the table was
        // recorded as one action.
        m_editor->undo();
        QCOMPARE(m_editor->text(), QStringLiteral("sel"));
        QVERIFY(!m_editor->isUndoAvailable());
    }

    // Above 10 000 cells the user is asked first ("Non" by default); a table
    // too large for a document is refused with the reason; whatever its size
    // the table goes in as one undo step.
    void largeTables_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("answer"); // -1: nothing asked
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("inserted");
        // 200 rows × 100 columns = 20 000 cells, which is above the 10 000 threshold, so the
        // question names that count.
        const QString question = QString::fromUtf8("Le tableau demandé compte 20 000 cellules : sa création peut prendre "
                                                   "du temps et beaucoup de mémoire. Le créer quand même ?");
        // 100 × 100 = 10 000 is not above the threshold, so no box appears and the table goes
        // straight in.
        QTest::newRow("100 x 100, not asked") << 100 << 100 << -1 << QString() << true;
        QTest::newRow("200 x 100, Non") << 200 << 100 << int(Prompter::No) << question << false;
        QTest::newRow("200 x 100, Oui") << 200 << 100 << int(Prompter::Yes) << question << true;
        // 99999 × 99999 = 9 999 800 001 cells. The table is refused with a message and no
        // question, so no answer is queued.
        QTest::newRow("99999 x 99999, refused")
            << 99999 << 99999 << -1
            << QString::fromUtf8("Le tableau demandé compte 9 999 800 001 cellules, soit environ 305 172 Mo de texte : "
                                 "c'est plus que les 64 Mo qu'un document peut recevoir en une fois. Réduisez le nombre "
                                 "de lignes ou de colonnes.")
            << false;
    }

    void largeTables()
    {
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(bool, inserted);
        TableDialog d(m_prompter, m_insert, {});
        d.show();
        child<QSpinBox>(&d, "ligne")->setValue(rows);
        child<QSpinBox>(&d, "colonnes")->setValue(columns);
        // An answer is queued only for rows that expect a question. Rows marked -1 leave the queue
        // empty.
        if (answer >= 0)
            m_prompter->answers.enqueue(Prompter::Answer(answer));
        click(&d, "inserer");
        // At most one box per row: either the question or the refusal.
        QCOMPARE(m_prompter->messages, message.isEmpty() ? QStringList{} : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(m_prompter->titles, QStringList{"Creation de tableau"});
        // Whenever a question is asked, its default must be "Non", so pressing Enter declines.
        if (answer >= 0)
            QCOMPARE(m_prompter->defaults, QList<Prompter::Answer>{Prompter::No});
        if (!inserted) {
            QVERIFY(m_pieces.isEmpty());
            QCOMPARE(m_editor->text(), QStringLiteral("sel"));
            return;
        }
        // The cell width is integer division: 100 / 100 columns = 1 for every insertable row here.
        const QString cell = QStringLiteral("      <td width=\"%1\">&nbsp;</td>\n").arg(100 / columns);
        const QString row = "    <tr>\n" + cell.repeated(columns) + "    </tr>\n";
        QCOMPARE(m_editor->text(), "sel  <table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\">\n"
                                       + row.repeated(rows) + "  </table>\n");
        QCOMPARE(m_pieces.size(), 1);
        m_editor->undo();
        QCOMPARE(m_editor->text(), QStringLiteral("sel"));
    }

    // The progress window's "Annuler" stops the work: nothing is inserted.
    void largeTableCanBeCancelled()
    {
        // 400 × 250 = 100 000 cells, well above the threshold. Yes is queued so that the build
        // actually starts.
        TableDialog d(m_prompter, m_insert, {});
        d.show();
        child<QSpinBox>(&d, "ligne")->setValue(400);
        child<QSpinBox>(&d, "colonnes")->setValue(250);
        m_prompter->answers.enqueue(Prompter::Yes);
        bool seen = false;
        // A zero-delay timer can only fire while click is still running if the dialog processes
        // events during the build. seen proves that it did, and that the named progress window was
        // visible at that moment.
        QTimer::singleShot(0, &d, [&seen] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *progress = qobject_cast<QProgressDialog *>(w);
                    progress && progress->objectName() == QLatin1String("progressionTableau") && progress->isVisible()) {
                    seen = true;
                    QCOMPARE(progress->labelText(), QString::fromUtf8("Création du tableau en cours..."));
                    progress->cancel();
                }
        });
        // Blocks until the build ends. The timer's cancel must leave both m_pieces and the editor
        // untouched.
        click(&d, "inserer");
        QVERIFY(seen);
        QVERIFY(m_pieces.isEmpty());
        QCOMPARE(m_editor->text(), QStringLiteral("sel"));
    }

    void tableFields()
    {
        // The colour callback always yields "#FF0000", standing in for a colour picker.
        TableDialog d(m_prompter, m_insert, [] { return std::optional<QString>(QStringLiteral("#FF0000")); });
        d.show();
        auto *tail = child<QSpinBox>(&d, "tail");
        // In percentage mode the typed 150 settles at 100 once focus leaves. After switching to px
        // the same text is kept as 150.
        typeInto(tail, "150");
        focusOut(tail);
        QCOMPARE(tail->value(), 100);
        click(&d, "px");
        typeInto(tail, "150");
        focusOut(tail);
        QCOMPARE(tail->value(), 150);
        auto *columnCount = child<QSpinBox>(&d, "colonnes");
        // The column count cannot go below 1, and the border cannot go below 0. Typed 0 and -2
        // settle at those minimums.
        typeInto(columnCount, "0");
        focusOut(columnCount);
        QCOMPARE(columnCount->value(), 1);
        auto *tbor = child<QSpinBox>(&d, "tbor");
        typeInto(tbor, "-2");
        focusOut(tbor);
        QCOMPARE(tbor->value(), 0);

        // Unchecking this disables the size field and both unit buttons. The generated table then
        // has no width attribute, and the single cell takes the size, 150.
        child<QCheckBox>(&d, "spelar")->setChecked(false);
        QVERIFY(!tail->isEnabled());
        QVERIFY(!child<QRadioButton>(&d, "px")->isEnabled());
        QVERIFY(!child<QRadioButton>(&d, "pcent")->isEnabled());
        click(&d, "paletteBordures");
        QCOMPARE(child<QLineEdit>(&d, "cbor")->text(), QStringLiteral("#FF0000"));
        // Centre alignment wraps the table in a div and drops the two-space indentation seen
        // before "<table" in the default output.
        child<QComboBox>(&d, "align")->setCurrentText(QStringLiteral("Centre"));
        child<QSpinBox>(&d, "ligne")->setValue(1);
        click(&d, "inserer");
        QCOMPARE(m_editor->text(),
                 QStringLiteral("sel<div align=\"center\">\n  <table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" "
                                "bordercolor=\"#FF0000\">\n    <tr>\n      <td width=\"150\">&nbsp;</td>\n    </tr>\n"
                                "  </table>\n</div>"));
        // Showing the dialog again keeps the picked colour and the disabled state from the
        // previous use.
        d.show(); // nothing reset
        QCOMPARE(child<QLineEdit>(&d, "cbor")->text(), QStringLiteral("#FF0000"));
        QVERIFY(!tail->isEnabled());
    }

    void sqlInsert()
    {
        SqlTableDialog d(m_prompter, m_insert, {});
        d.show();
        auto *fieldName = child<QLineEdit>(&d, "nom");
        auto *type = child<QComboBox>(&d, "type");
        auto *li = child<QListWidget>(&d, "li");
        QCOMPARE(child<QLabel>(&d, "clprin")->text(), QStringLiteral("Aucune clé primaire définis"));
        // The type list holds 23 entries.
        QCOMPARE(type->count(), 23);

        // A name without a type is refused with a message, and nothing is added.
        fieldName->setText(QStringLiteral("id"));
        click(&d, "ajouter");
        QCOMPARE(m_prompter->messages.last(), QStringLiteral("Veuillez entrer le type du champ"));
        type->setCurrentText(QStringLiteral("INT"));
        // Return in the name field adds the field just as "ajouter" does. The length 0 counts as
        // given, so no second message appears.
        QTest::keyClick(fieldName, Qt::Key_Return);
        QCOMPARE(m_prompter->messages.size(), 1); // "0" is a value
        QCOMPARE(li->count(), 1);
        // Deleting the QListWidgetItem removes the line from the list, leaving it empty for the
        // keyed version of "id".
        delete li->item(0);
        fieldName->setText(QStringLiteral("id"));
        child<QSpinBox>(&d, "val")->setValue(11);
        // Null index 2 yields "NOT NULL" in the line below. Checked key and auto-increment yield
        // "auto_increment" and the primary key label.
        child<QComboBox>(&d, "null")->setCurrentIndex(2);
        child<QCheckBox>(&d, "incre")->setChecked(true);
        child<QCheckBox>(&d, "cles")->setChecked(true);
        QTest::keyClick(fieldName, Qt::Key_Return);
        QVERIFY(d.isVisible());
        // After the add, the key label names the field, and the key box, the auto-increment box
        // and the name are all cleared, ready for the next field.
        QCOMPARE(child<QLabel>(&d, "clprin")->text(), QStringLiteral("Clé primaire : id"));
        QVERIFY(!child<QCheckBox>(&d, "cles")->isChecked());
        QVERIFY(!child<QCheckBox>(&d, "incre")->isChecked());
        QCOMPARE(fieldName->text(), QString());

        type->setCurrentText(QStringLiteral("VARCHAR"));
        child<QSpinBox>(&d, "val")->setValue(50);
        // Null index 0 adds nothing, so this line reads "nom VARCHAR(50),".
        child<QComboBox>(&d, "null")->setCurrentIndex(0);
        fieldName->setText(QStringLiteral("nom"));
        click(&d, "ajouter");
        // Inserting without a table name is refused with a message and keeps the dialog open.
        click(&d, "inserer");
        QCOMPARE(m_prompter->messages.last(), QStringLiteral("Veuillez entrer le nom de la table"));
        child<QLineEdit>(&d, "nomform")->setText(QStringLiteral("clients"));
        click(&d, "inserer");
        QCOMPARE(m_editor->text(), QStringLiteral("selCREATE TABLE clients (\nid INT(11) NOT NULL auto_increment,\n"
                                                  "nom VARCHAR(50),\nPRIMARY KEY (id));"));
        QVERIFY(!d.isVisible());
        // Every box shown during this slot used the same title.
        for (const QString &title : m_prompter->titles)
            QCOMPARE(title, QStringLiteral("Champs incomplet"));

        // Showing the dialog again empties the field list, the table name and the length, but
        // keeps the chosen type.
        d.show(); // reset, type kept
        QCOMPARE(li->count(), 0);
        QCOMPARE(child<QLineEdit>(&d, "nomform")->text(), QString());
        QCOMPARE(child<QSpinBox>(&d, "val")->value(), 0);
        QCOMPARE(type->currentText(), QStringLiteral("VARCHAR"));
        child<QLineEdit>(&d, "nomform")->setText(QStringLiteral("t"));
        // A table name with no fields is refused with its own message.
        click(&d, "inserer");
        QCOMPARE(m_prompter->messages.last(), QStringLiteral("Veuillez entrer des champs dans la table"));
    }

    void sqlTypeEnabling()
    {
        SqlTableDialog d(m_prompter, m_insert, {});
        d.show();
        auto *type = child<QComboBox>(&d, "type");
        // TEXT disables the length, key and auto-increment controls, while unique stays available.
        type->setCurrentText(QStringLiteral("TEXT"));
        for (const char *name : {"val", "cles", "incre"})
            QVERIFY2(!child<QWidget>(&d, name)->isEnabled(), name);
        QVERIFY(child<QWidget>(&d, "cunique")->isEnabled());
        child<QCheckBox>(&d, "cunique")->setChecked(true);
        child<QComboBox>(&d, "null")->setCurrentIndex(2);
        child<QLineEdit>(&d, "nom")->setText(QStringLiteral("notes"));
        click(&d, "ajouter");
        QCOMPARE(child<QListWidget>(&d, "li")->item(0)->text(), QStringLiteral("notes TEXT UNIQUE,"));
        type->setCurrentText(QStringLiteral("INT"));
        for (const char *name : {"val", "cles", "incre"})
            QVERIFY2(child<QWidget>(&d, name)->isEnabled(), name);

        // The primary key stays when its line is removed.
        child<QCheckBox>(&d, "cunique")->setChecked(false);
        child<QCheckBox>(&d, "cles")->setChecked(true);
        child<QLineEdit>(&d, "nom")->setText(QStringLiteral("id"));
        click(&d, "ajouter");
        auto *li = child<QListWidget>(&d, "li");
        // Row 1 is the "id" line. Deleting it leaves the list with one line, but the key recorded
        // when it was added still produces "PRIMARY KEY (id)".
        li->setCurrentRow(1);
        QTest::keyClick(li, Qt::Key_Delete);
        QCOMPARE(li->count(), 1);
        child<QLineEdit>(&d, "nomform")->setText(QStringLiteral("t"));
        click(&d, "inserer");
        QCOMPARE(m_editor->text(), QStringLiteral("selCREATE TABLE t (\nnotes TEXT UNIQUE,\nPRIMARY KEY (id));"));
    }

    void sqlSave()
    {
        const QString first = test::sandboxRoot() + QStringLiteral("/sql/existant.sql");
        const QString second = test::sandboxRoot() + QStringLiteral("/sql/clients.sql");
        QVERIFY(test::writeFile(first, "ancien"));
        QStringList proposals;
        QStringList answers{first, second};
        // The save callback receives the proposed file name and returns the next scripted path. An
        // empty list yields nullopt, which the dialog treats as a cancelled file choice.
        SqlTableDialog d(m_prompter, m_insert, [&](const QString &proposed) -> std::optional<QString> {
            proposals << proposed;
            if (answers.isEmpty())
                return std::nullopt;
            return answers.takeFirst();
        });
        d.show();
        child<QLineEdit>(&d, "nomform")->setText(QStringLiteral("clients"));
        child<QComboBox>(&d, "type")->setCurrentText(QStringLiteral("VARCHAR"));
        child<QSpinBox>(&d, "val")->setValue(50);
        child<QLineEdit>(&d, "nom")->setText(QStringLiteral("nom"));
        click(&d, "ajouter");

        // The first path already exists; this No declines overwriting it.
        m_prompter->answers.enqueue(Prompter::No);
        click(&d, "enregistrer");
        // After the refusal the dialog asks for a path again with the same proposal, and gets the
        // second path.
        QCOMPARE(proposals, QStringList({"clients.sql", "clients.sql"}));
        QCOMPARE(m_prompter->messages.last(), QStringLiteral("Le fichier existe déjà etes vous sure de vouloir le remplacer ?"));
        QCOMPARE(m_prompter->titles.last(), QStringLiteral("Fichier existant"));
        QCOMPARE(m_prompter->defaults.last(), Prompter::No); // Enter keeps the file
        QCOMPARE(test::readFile(first), QByteArray("ancien"));
        // The file uses CRLF line ends. With no primary key, an empty line stands where the key
        // clause would be.
        QCOMPARE(test::readFile(second), QByteArray("CREATE TABLE clients (\r\nnom VARCHAR(50),\r\n\r\n);"));
        QVERIFY(!d.isVisible());
        QCOMPARE(m_editor->text(), QStringLiteral("sel"));

        // A second save writes only its own statement; Yes replaces; cancel keeps the dialog open.
        d.show();
        child<QLineEdit>(&d, "nomform")->setText(QStringLiteral("t"));
        child<QLineEdit>(&d, "nom")->setText(QStringLiteral("a")); // the value is back at 0
        click(&d, "ajouter");
        // The path list is empty here, so the callback returns nullopt and the dialog stays open
        // without writing.
        click(&d, "enregistrer");
        QVERIFY(d.isVisible());
        answers = QStringList{second};
        m_prompter->answers.enqueue(Prompter::Yes);
        // The second path now exists from the first save, so the overwrite question appears and
        // Yes replaces its content.
        click(&d, "enregistrer");
        // VARCHAR(0) because showing the dialog reset the length to 0.
        QCOMPARE(test::readFile(second), QByteArray("CREATE TABLE t (\r\na VARCHAR(0),\r\n\r\n);"));
        QVERIFY(!d.isVisible());
    }

    void wizard()
    {
        QStringList documents;
        // The three callbacks receive each finished page, supply a colour, and supply a background
        // image.
        PageWizard d([&](const QString &page) { documents << page; },
                     [] { return std::optional<QString>(QStringLiteral("#FF0000")); },
                     [] { return std::optional<QString>(QStringLiteral("/img/fond.gif")); });
        d.show();
        // With nothing filled in, one empty page skeleton is produced and the wizard closes.
        click(&d, "ok");
        QCOMPARE(documents, QStringList{"<html>\n<head>\n\t<title></title>\n</head>\n\n<body>\n\n\n</body>\n\n</html>"});
        QVERIFY(!d.isVisible());

        documents.clear();
        d.show();
        child<QSpinBox>(&d, "combien")->setValue(3);
        // Typed "#ff00zz00" ends as "#FF0000": letters are uppercased and the z characters are not
        // accepted.
        QTest::keyClicks(child<QLineEdit>(&d, "sfleche"), QStringLiteral("#ff00zz00"));
        QCOMPARE(child<QLineEdit>(&d, "sfleche")->text(), QStringLiteral("#FF0000"));
        click(&d, "ok");
        // A count of 3 produces three identical documents. The arrow colour appears in a style
        // block inside the head.
        QCOMPARE(documents.size(), 3);
        QCOMPARE(documents.first(), QStringLiteral("<html>\n<head>\n\t<title></title><style>\nbody{\n"
                                                   "scrollbar-arrow-color: #FF0000;\n}\n</style>\n</head>\n\n<body>\n\n\n"
                                                   "</body>\n\n</html>"));
        QCOMPARE(documents.at(2), documents.first());

        documents.clear();
        // Showing the wizard again empties the page fields but keeps the page count.
        d.show(); // page fields emptied, count kept
        QCOMPARE(child<QLineEdit>(&d, "sfleche")->text(), QString());
        QCOMPARE(child<QSpinBox>(&d, "combien")->value(), 3);
        child<QSpinBox>(&d, "combien")->setValue(1);
        // The palette button fills the background colour field and paints the aliens label's
        // background with it.
        click(&d, "palette_bcolor");
        QCOMPARE(child<QLineEdit>(&d, "bcolor")->text(), QStringLiteral("#FF0000"));
        QCOMPARE(child<QLabel>(&d, "aliens")->palette().color(QPalette::Window), QColor(Qt::red));
        // Clicking the avliens label picks the visited-link colour. Only that label's text turns
        // red, and aliens keeps black text.
        QTest::mouseClick(child<QLabel>(&d, "avliens"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(&d, "vcolor")->text(), QStringLiteral("#FF0000"));
        QCOMPARE(child<QLabel>(&d, "avliens")->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(child<QLabel>(&d, "aliens")->palette().color(QPalette::WindowText), QColor(Qt::black));
        click(&d, "parcourir");
        child<QCheckBox>(&d, "fondfixe")->setChecked(true);
        child<QLineEdit>(&d, "titre")->setText(QStringLiteral("Accueil"));
        click(&d, "ok");
        // Only the filled fields become body attributes, in the order background, bgproperties,
        // bgcolor, vlink.
        QCOMPARE(documents, QStringList{"<html>\n<head>\n\t<title>Accueil</title>\n</head>\n\n<body background=\"/img/fond.gif\" "
                                        "bgproperties=\"fixed\" bgcolor=\"#FF0000\" vlink=\"#FF0000\">\n\n\n</body>\n\n</html>"});

        d.show();
        // Showing the wizard again returns the preview background to white.
        QCOMPARE(child<QLabel>(&d, "aliens")->palette().color(QPalette::Window), QColor(Qt::white));
        // Closing produces no document.
        click(&d, "fermer");
        QCOMPARE(documents.size(), 1);
    }

    void metaTags()
    {
        MetaDialog d(m_prompter);
        d.show();
        QCOMPARE(child<QLineEdit>(&d, "url")->text(), QStringLiteral("http://"));
        // With only the prefilled URL, generating produces nothing, shows no box, and keeps the
        // dialog open.
        click(&d, "generer");
        QVERIFY(d.isVisible());
        QVERIFY(m_prompter->messages.isEmpty());
        child<QLineEdit>(&d, "jour")->setText(QStringLiteral("15"));
        // A revisit delay of 15 gives one META line. It is copied to the clipboard and shown in
        // res, and the dialog closes without touching the editor.
        click(&d, "generer");
        const QString text = QStringLiteral("<META NAME=\"revisit-after\" CONTENT=\"15 days\">\n");
        QCOMPARE(QApplication::clipboard()->text(), text);
        QCOMPARE(child<QTextEdit>(&d, "res")->toPlainText(), text);
        QCOMPARE(m_prompter->messages, QStringList{"Les méta-tags ont été copiés dans le presse papier vous pouvez désormais "
                                                   "les copier entre les balises <head> et </head>"});
        QCOMPARE(m_prompter->titles, QStringList{"Génerateur de META"});
        QVERIFY(!d.isVisible());
        QCOMPARE(m_editor->text(), QStringLiteral("sel"));

        // Field values survive hiding and Escape. Only "&Fermer" clears them.
        d.show(); // kept until "&Fermer"
        QCOMPARE(child<QLineEdit>(&d, "jour")->text(), QStringLiteral("15"));
        QTest::keyClick(child<QLineEdit>(&d, "jour"), Qt::Key_Escape);
        QCOMPARE(child<QLineEdit>(&d, "jour")->text(), QStringLiteral("15"));
        d.show();
        child<QLineEdit>(&d, "url")->clear();
        click(&d, "fermer");
        QCOMPARE(child<QLineEdit>(&d, "jour")->text(), QString());
        QCOMPARE(child<QLineEdit>(&d, "url")->text(), QStringLiteral("http://"));
        QCOMPARE(child<QTextEdit>(&d, "res")->toPlainText(), QString());
        // The date field accepts at most 10 characters, and the day count at most 4.
        QCOMPARE(child<QLineEdit>(&d, "dte")->maxLength(), 10);
        QCOMPARE(child<QLineEdit>(&d, "jour")->maxLength(), 4);
    }

    void rollOver()
    {
        QStringList browsed{"/img/a.gif", "/img/b.gif"};
        // Each browse takes the next path in order, so the first image gets a.gif and the second
        // gets b.gif.
        RollOverDialog d(m_prompter, [&] { return std::optional<QString>(browsed.takeFirst()); });
        d.show();
        // Generating with no images is refused with a message.
        click(&d, "generer");
        QCOMPARE(m_prompter->messages.last(), QStringLiteral("Veuillez choisir des images pour le Roll Over"));
        click(&d, "parcourir_img1");
        click(&d, "parcourir_img2");
        // With images but no link, the dialog refuses again and stays open.
        click(&d, "generer");
        QCOMPARE(m_prompter->messages.last(), QStringLiteral("Veuillez mettre un lien"));
        QVERIFY(d.isVisible());
        child<QLineEdit>(&d, "urldes")->setText(QStringLiteral("page.htm"));
        child<QComboBox>(&d, "target")->setCurrentText(QStringLiteral("_blank"));
        click(&d, "generer");
        // The second image is shown on mouse-over and the first on mouse-out. The first image is
        // also the initial SRC.
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("<a HREF=\"page.htm\" onMouseOver=\"img1.src='/img/b.gif'\" onMouseOut=\"img1.src='/img/a.gif'\" "
                                "TARGET=\"_blank\">\n<img NAME=\"img1\" BORDER=\"0\" SRC=\"/img/a.gif\">\n</a>"));
        QCOMPARE(m_prompter->titles.last(), QStringLiteral("Generateur de Roll Over"));
        QCOMPARE(m_prompter->messages.last(), QStringLiteral("Le code du Roll Over a été copier dans le presse papier vous "
                                                             "pouvez le coller dans votre code entre les balise <body> et </body>"));
        QVERIFY(!d.isVisible());

        d.show();
        auto *im1 = child<QLabel>(&d, "im1");
        auto *im2 = child<QLabel>(&d, "im2");
        // The preview shows the first image at rest. Entering it swaps in the second, and leaving
        // the second swaps back.
        QVERIFY(im1->isVisible() && !im2->isVisible());
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(im1, &enter);
        QVERIFY(!im1->isVisible() && im2->isVisible());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(im2, &leave);
        QVERIFY(im1->isVisible() && !im2->isVisible());
        // The link typed before generating is still there when the dialog is shown again.
        QCOMPARE(child<QLineEdit>(&d, "urldes")->text(), QStringLiteral("page.htm"));
    }
};

TAVREL_TEST_MAIN(TestPageDialogs)
#include "tst_pagedialogs.moc"
