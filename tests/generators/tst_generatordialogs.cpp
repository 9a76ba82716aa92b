// The generator dialogs driven by their controls' names: fields filled,
// buttons clicked, the document's text and the fields afterwards checked.

#include "scriptedprompter.h"
#include "testenv.h"

#include "editing/insertion.h"
#include "generators/formdialogs.h"
#include "generators/htmldialogs.h"
#include "generators/pagedialogs.h"
#include "generators/tabledialogs.h"
#include "generators/palette.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

using namespace tavrel;

namespace {

// Sends a synthetic focus-out straight to the widget, so its focus handler runs without the focus
// actually moving and without the window needing to be active.
void focusOut(QWidget *w)
{
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &event);
}

// Same as focusOut, but runs the widget's focus-in handler.
void focusIn(QWidget *w)
{
    QFocusEvent event(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &event);
}

} // namespace

class TestGeneratorDialogs : public QObject
{
    Q_OBJECT

    QsciScintilla *m_editor = nullptr;
    // Gathers in `messages` the texts the dialogs would show the user, so the tests compare them
    // instead of a message box appearing.
    test::ScriptedPrompter *m_prompter = nullptr;
    // Set in init to a callable that writes its text into m_editor.
    Inserter m_insert;

    // Looks a control up by object name; when none is found it logs the name and returns null, so
    // a failing lookup can be traced in the output.
    template <class T> static T *child(QWidget *dialog, const char *name)
    {
        T *found = dialog->findChild<T *>(QLatin1String(name));
        if (!found)
            qWarning("absent : %s", name);
        return found;
    }

    // QAbstractButton::click emits the same signals as a mouse click, so it serves for push, radio
    // and check buttons alike.
    static void click(QWidget *dialog, const char *name) { child<QAbstractButton>(dialog, name)->click(); }

    // "sel" selected in the editor: every generator writes after it.
    void selectSel()
    {
        m_editor->setText(QStringLiteral("sel"));
        m_editor->selectAll();
    }

private slots:
    void init()
    {
        // A fresh editor for every test; Unix line ends make generated breaks plain "\n", as every
        // expected string assumes.
        m_editor = new QsciScintilla;
        m_editor->setUtf8(true);
        m_editor->setEolMode(QsciScintilla::EolUnix);
        m_prompter = new test::ScriptedPrompter;
        // The lambda reads m_editor when it is called, so it always writes into the editor of the
        // current test.
        m_insert = [this](const QString &text) { insertText(m_editor, text); };
        selectSel();
    }

    // Runs after each test; the dialogs live on the test's stack and are already gone by then.
    void cleanup()
    {
        delete m_editor;
        delete m_prompter;
    }

    void formTag()
    {
        FormTagDialog d(m_prompter, m_insert);
        QCOMPARE(d.windowTitle(), QStringLiteral("Générateur de formulaire"));
        // Defaults: POST method and no encoding ("aucun").
        QVERIFY(child<QRadioButton>(&d, "post")->isChecked());
        QVERIFY(child<QRadioButton>(&d, "aucun")->isChecked());
        d.show();
        click(&d, "inserer");
        // With no encoding chosen no ENCTYPE is written, which leaves the space before ">"; an
        // empty action is still written as ACTION="".
        QCOMPARE(m_editor->text(), QStringLiteral("sel<FORM ACTION=\"\" method=\"POST\" >\n\n\n</FORM>"));
        QVERIFY(!d.isVisible());

        // The previous insertion changed the text, so "sel" is set and selected again before the
        // next one.
        selectSel();
        d.show();
        child<QLineEdit>(&d, "action")->setText(QStringLiteral("envoi.php"));
        click(&d, "get");
        click(&d, "text");
        click(&d, "inserer");
        QCOMPARE(m_editor->text(),
                 QStringLiteral("sel<FORM ACTION=\"envoi.php\" method=\"GET\" ENCTYPE=\"text/plain\">\n\n\n</FORM>"));
        // After inserting, the action field is cleared while the method and encoding choices stay
        // as set.
        QCOMPARE(child<QLineEdit>(&d, "action")->text(), QString());
        QVERIFY(child<QRadioButton>(&d, "get")->isChecked()); // choices are never reset
    }

    void buttonNeedsAName()
    {
        ButtonDialog d(m_prompter, m_insert);
        QCOMPARE(child<QLineEdit>(&d, "nom")->text(), QStringLiteral("Bouton1"));
        d.show();
        child<QLineEdit>(&d, "nom")->clear();
        child<QLineEdit>(&d, "valeur")->setText(QStringLiteral("Go"));
        click(&d, "inserer");
        // Empty name: one message, the dialog stays open, nothing is written and the value field
        // keeps its text.
        QCOMPARE(m_prompter->messages, QStringList{QStringLiteral("Veuillez entrer le nom du champ")});
        QVERIFY(d.isVisible());
        QCOMPARE(m_editor->text(), QStringLiteral("sel"));
        QCOMPARE(child<QLineEdit>(&d, "valeur")->text(), QStringLiteral("Go"));

        child<QLineEdit>(&d, "nom")->setText(QStringLiteral("Bouton1"));
        child<QLineEdit>(&d, "valeur")->clear();
        click(&d, "envoyer");
        click(&d, "inserer");
        // "envoyer" gives type="submit", and an empty value is still written as value="".
        QCOMPARE(m_editor->text(), QStringLiteral("sel<input type=\"submit\" value=\"\" name=\"Bouton1\">"));
        QVERIFY(!d.isVisible());
    }

    // "&Annuler" resets the dialog's fields; Escape closes without reset.
    void cancelResetsEscapeDoesNot()
    {
        ButtonDialog d(m_prompter, m_insert);
        d.show();
        auto *fieldName = child<QLineEdit>(&d, "nom");
        auto *fieldValue = child<QLineEdit>(&d, "valeur");
        fieldName->setText(QStringLiteral("b"));
        fieldValue->setText(QStringLiteral("v"));
        // Escape closes the dialog as a reject, and the typed texts survive.
        QTest::keyClick(fieldValue, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(fieldName->text(), QStringLiteral("b"));
        QCOMPARE(fieldValue->text(), QStringLiteral("v"));

        d.show();
        // "fermer" brings the name back to "Bouton1" and empties the value without writing
        // anything.
        click(&d, "fermer");
        QVERIFY(!d.isVisible());
        QCOMPARE(fieldName->text(), QStringLiteral("Bouton1"));
        QCOMPARE(fieldValue->text(), QString());
        QCOMPARE(m_editor->text(), QStringLiteral("sel"));
    }

    void checkBoxKeepsItsFields()
    {
        ChoiceDialog d(m_prompter, m_insert);
        QCOMPARE(child<QCheckBox>(&d, "sel")->text(), QStringLiteral("Séléctionner"));
        d.show();
        click(&d, "cocher");
        child<QCheckBox>(&d, "sel")->setChecked(true);
        click(&d, "inserer");
        // A checked "sel" box adds CHECKED; the default name is "Case1" and both survive the
        // insertion.
        QCOMPARE(m_editor->text(), QStringLiteral("sel<INPUT TYPE=\"checkbox\" NAME=\"Case1\" VALUE=\"\" CHECKED>"));
        QVERIFY(child<QCheckBox>(&d, "sel")->isChecked());
        QCOMPARE(child<QLineEdit>(&d, "nom")->text(), QStringLiteral("Case1"));
    }

    void dropDownList()
    {
        SelectDialog d(m_prompter, m_insert);
        d.show();
        auto *fieldName = child<QLineEdit>(&d, "nom");
        auto *fieldValue = child<QLineEdit>(&d, "valeur");
        auto *li = child<QListWidget>(&d, "li");

        // Unlike "ajouter" below, inserting with an empty list does nothing and shows no message.
        click(&d, "inserer"); // empty list: nothing, no message
        QVERIFY(d.isVisible());
        QVERIFY(m_prompter->messages.isEmpty());
        QCOMPARE(m_editor->text(), QStringLiteral("sel"));

        click(&d, "ajouter"); // empty name
        QCOMPARE(m_prompter->messages, QStringList{QStringLiteral("Veuillez entrer le nom du champ")});
        QCOMPARE(li->count(), 0);

        fieldName->setText(QStringLiteral("Un"));
        QTest::keyClick(fieldName, Qt::Key_Return);
        QVERIFY(d.isVisible()); // Enter adds, it does not insert
        fieldName->setText(QStringLiteral("Trois"));
        QTest::keyClick(fieldName, Qt::Key_Return);
        // Row 1 is "Trois"; the Delete key removes it, leaving only "Un".
        li->setCurrentRow(1);
        QTest::keyClick(li, Qt::Key_Delete);
        QCOMPARE(li->count(), 1);
        fieldName->setText(QStringLiteral("Deux"));
        fieldValue->setText(QStringLiteral("2"));
        click(&d, "ajouter");
        // Adding empties both fields for the next option.
        QCOMPARE(fieldName->text(), QString());
        QCOMPARE(fieldValue->text(), QString());
        QCOMPARE(li->count(), 2);

        click(&d, "inserer");
        // An option without a value has no value attribute; size comes from the "nb" box (1) and
        // name from "nomform".
        QCOMPARE(m_editor->text(), QStringLiteral("sel<select size=\"1\" name=\"Formulaire1\">\n<option>Un</option>\n"
                                                  "<option value=\"2\">Deux</option>\n</select>"));
        QVERIFY(!d.isVisible());
        // After inserting, the list is emptied and the form name and size return to their
        // defaults.
        QCOMPARE(li->count(), 0);
        QCOMPARE(child<QLineEdit>(&d, "nomform")->text(), QStringLiteral("Formulaire1"));
        QCOMPARE(child<QSpinBox>(&d, "nb")->text(), QStringLiteral("1"));
    }

    // A number field whose text sorts before "1" shows "1" once the focus
    // comes or goes.
    void numberFieldLowerBound_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // Empty text and "0" both come back as "1"; larger numbers stay as typed.
        QTest::newRow("vide") << "" << "1";
        QTest::newRow("zéro") << "0" << "1";
        QTest::newRow("cinq") << "5" << "5";
        QTest::newRow("douze") << "12" << "12";
    }
    void numberFieldLowerBound()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        NumberField field(QStringLiteral("nb"), 20, nullptr);
        field.findChild<QLineEdit *>()->setText(typed);
        focusOut(&field);
        QCOMPARE(field.findChild<QLineEdit *>()->text(), expected);
        // focusOut already corrected the text, so it is typed again to test focus-in on its own.
        field.findChild<QLineEdit *>()->setText(typed);
        focusIn(&field);
        QCOMPARE(field.findChild<QLineEdit *>()->text(), expected);
    }

    void textField()
    {
        TextFieldDialog d(m_prompter, m_insert);
        d.show();
        auto *nb = child<QSpinBox>(&d, "nb");
        // Starts at 20; cleared and left, it shows 1, which is why size="1" is written below.
        QCOMPARE(nb->text(), QStringLiteral("20"));
        nb->findChild<QLineEdit *>()->clear();
        focusOut(nb);
        QCOMPARE(nb->text(), QStringLiteral("1"));
        child<QLineEdit>(&d, "text")->setText(QStringLiteral("abc"));
        click(&d, "mdp");
        click(&d, "inserer");
        QCOMPARE(m_editor->text(), QStringLiteral("sel<input type=\"password\" name=\"Zone1\" value=\"abc\" size=\"1\">"));
        // After inserting, the size box returns to 20 and the text field is emptied.
        QCOMPARE(nb->text(), QStringLiteral("20"));
        QCOMPARE(child<QLineEdit>(&d, "text")->text(), QString());
    }

    void textArea()
    {
        TextAreaDialog d(m_prompter, m_insert);
        d.show();
        QCOMPARE(child<QSpinBox>(&d, "largeur")->accessibleName(), QStringLiteral("Hauteur"));
        child<QPlainTextEdit>(&d, "valeur")->setPlainText(QStringLiteral("un\ndeux"));
        // The box named "largeur" is read aloud as "Hauteur", and its value 4 is written as
        // rows="4".
        child<QSpinBox>(&d, "largeur")->setValue(4);
        click(&d, "inserer");
        QCOMPARE(m_editor->text(),
                 QStringLiteral("sel<textarea rows=\"4\" name=\"Multiligne1\" cols=\"20\">un\ndeux</textarea>"));
        // Unlike most generators, this one keeps its text after inserting.
        QCOMPARE(child<QPlainTextEdit>(&d, "valeur")->toPlainText(), QStringLiteral("un\ndeux"));
    }

    void linkModes()
    {
        LinkDialog d(m_prompter, m_insert);
        d.show();
        // 188 in link mode; switching to e-mail mode gives 148 and hides the target combo box.
        QCOMPARE(d.height(), 188);
        auto *linkTarget = child<QComboBox>(&d, "cible");
        QCOMPARE(linkTarget->currentText(), QString());
        // Inserting with an empty link only records "Veuillez entrer un lien"; the second message
        // comes from the click in e-mail mode, where the link is set but the title is missing.
        click(&d, "inserer");
        click(&d, "maill");
        QCOMPARE(d.height(), 148);
        QVERIFY(!linkTarget->isVisible());
        // The first label's buddy is the "lien" field, so its shortcut key moves the focus there.
        QCOMPARE(d.findChild<QLabel *>()->buddy()->objectName(), QStringLiteral("lien"));
        QStringList labels;
        for (QLabel *l : d.findChildren<QLabel *>())
            labels << l->text();
        QVERIFY(labels.contains(QStringLiteral("E-mail :")));
        QVERIFY(labels.contains(QStringLiteral("Titre du contact :")));
        child<QLineEdit>(&d, "lien")->setText(QStringLiteral("moi@exemple.fr"));
        click(&d, "inserer");
        QCOMPARE(m_prompter->messages, QStringList({"Veuillez entrer un lien", "Veuillez entrer un titre pour l'E-mail"}));

        linkTarget->setCurrentText(QStringLiteral("_blank"));
        child<QLineEdit>(&d, "titre")->setText(QStringLiteral("Moi"));
        click(&d, "inserer");
        // In e-mail mode the chosen target is not written.
        QCOMPARE(m_editor->text(), QStringLiteral("sel<a href=\"mailto:moi@exemple.fr\">Moi</a>"));
        QCOMPARE(child<QLineEdit>(&d, "lien")->text(), QString());

        selectSel();
        d.show();
        click(&d, "urll");
        QCOMPARE(d.height(), 188);
        QVERIFY(linkTarget->isVisible());
        child<QLineEdit>(&d, "lien")->setText(QStringLiteral("page.htm"));
        child<QLineEdit>(&d, "titre")->setText(QStringLiteral("Accueil"));
        click(&d, "inserer");
        QCOMPARE(m_editor->text(), QStringLiteral("sel<a href=\"page.htm\" target=\"_blank\">Accueil</a>"));
    }

    void horizontalLine()
    {
        // The palette callback returns this value; reset to empty further down, it acts as a
        // cancelled palette that leaves the field as it was.
        std::optional<QString> paletteAnswer = QStringLiteral("#FF9900");
        LineDialog d(m_insert, [&] { return paletteAnswer; });
        d.show();
        auto *colourField = child<QLineEdit>(&d, "couleur");
        QTest::keyClicks(colourField, QStringLiteral("09fG"));
        // "G" is refused and lower-case hex digits are shown upper case.
        QCOMPARE(colourField->text(), QStringLiteral("09F"));
        colourField->clear();
        click(&d, "inserer");
        // An empty colour writes no colour attribute; the others keep their defaults: center,
        // 100%, 2.
        QCOMPARE(m_editor->text(), QStringLiteral("sel<hr align=\"center\" width=\"100%\" size=\"2\">"));

        d.show();
        child<QSpinBox>(&d, "lag")->setValue(50);
        child<QSpinBox>(&d, "hat")->setValue(5);
        click(&d, "droite");
        click(&d, "palette");
        QCOMPARE(colourField->text(), QStringLiteral("#FF9900"));
        // Here Escape resets width, height and alignment, yet the colour picked from the palette
        // stays.
        QTest::keyClick(colourField, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(child<QSpinBox>(&d, "lag")->value(), 100);
        QCOMPARE(child<QSpinBox>(&d, "hat")->value(), 2);
        QVERIFY(child<QRadioButton>(&d, "centrer")->isChecked());
        QCOMPARE(colourField->text(), QStringLiteral("#FF9900"));
        paletteAnswer.reset();
        d.show();
        click(&d, "palette");
        // With the palette cancelled, the field keeps its previous colour.
        QCOMPARE(colourField->text(), QStringLiteral("#FF9900"));
    }

    void comment()
    {
        CommentDialog d(m_insert);
        d.show();
        click(&d, "inserer");
        // An empty comment writes nothing and leaves the dialog open.
        QVERIFY(d.isVisible());
        QCOMPARE(m_editor->text(), QStringLiteral("sel"));
        child<QPlainTextEdit>(&d, "com")->setPlainText(QStringLiteral("un\ndeux"));
        click(&d, "inserer");
        QCOMPARE(m_editor->text(), QStringLiteral("sel<!--\nun\ndeux\n-->"));
        QCOMPARE(child<QPlainTextEdit>(&d, "com")->toPlainText(), QStringLiteral("un\ndeux"));
    }

    void dateAndTime()
    {
        QDateTime now(QDate(2026, 2, 1), QTime(14, 5, 3));
        DateDialog d(m_insert);
        // The dialog asks the injected clock for the time when shown, so moving `now` changes the
        // list at the next show.
        d.setClock([&] { return now; });
        d.show();
        auto *dateText = child<QComboBox>(&d, "dte");
        auto *listAction = child<QListWidget>(&d, "liste");
        QCOMPARE(dateText->currentText(), QStringLiteral("Date"));
        // 12 entries in date mode; index 1 switches to the 4 time entries.
        QCOMPARE(listAction->count(), 12);
        QCOMPARE(listAction->item(0)->text(), QStringLiteral("01/02/2026"));
        dateText->setCurrentIndex(1);
        QCOMPARE(listAction->count(), 4);
        QCOMPARE(listAction->item(1)->text(), QStringLiteral("14:05"));
        click(&d, "ok"); // nothing selected: closes without text
        QVERIFY(!d.isVisible());
        QCOMPARE(m_editor->text(), QStringLiteral("sel"));

        now = now.addSecs(60);
        d.show();
        QCOMPARE(listAction->item(1)->text(), QStringLiteral("14:06"));
        listAction->setCurrentRow(3);
        // Return on row 3 inserts that entry; with the clock a minute later it reads "02:06 pm".
        QTest::keyClick(listAction, Qt::Key_Return);
        QVERIFY(!d.isVisible());
        QCOMPARE(m_editor->text(), QStringLiteral("sel02:06 pm"));

        d.show();
        dateText->setCurrentIndex(0);
        QCOMPARE(listAction->count(), 12);
        QTest::keyClick(listAction, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
    }

    void image()
    {
        const QString file = test::sandboxRoot() + QStringLiteral("/site/img/a.gif");
        QVERIFY(test::writeFile(file, "GIF89a"));
        std::optional<QString> browsed = file;
        // "parcourir" takes the path from this callback instead of a file dialog.
        ImageDialog d(m_prompter, m_insert, [&] { return browsed; });
        d.show();
        click(&d, "parcourir");
        QCOMPARE(child<QLineEdit>(&d, "apercu")->text(), file);
        click(&d, "opt3");
        // opt3 drops the path's first character, opt1 keeps only the file name.
        QCOMPARE(child<QLineEdit>(&d, "apercu")->text(), file.mid(1));
        click(&d, "opt1");
        QCOMPARE(child<QLineEdit>(&d, "apercu")->text(), QStringLiteral("a.gif"));
        child<QSpinBox>(&d, "border")->setValue(1);
        child<QComboBox>(&d, "align")->setCurrentText(QStringLiteral("middle"));
        child<QLineEdit>(&d, "alt")->setText(QStringLiteral("Logo"));
        click(&d, "inserer");
        QCOMPARE(m_editor->text(), QStringLiteral("sel<img src=\"a.gif\" border=\"1\" align=\"middle\" alt=\"Logo\">"));
        QVERIFY(!d.isVisible());

        d.show(); // everything reset
        QCOMPARE(child<QLineEdit>(&d, "chemin")->text(), QString());
        QCOMPARE(child<QSpinBox>(&d, "border")->value(), 0);
        QVERIFY(child<QRadioButton>(&d, "opt2")->isChecked());
        QCOMPARE(child<QComboBox>(&d, "align")->currentText(), QString());
        // After the reset the path is empty, so inserting writes nothing and the dialog stays.
        click(&d, "inserer"); // nothing to write
        QVERIFY(d.isVisible());

        auto *imagePathText = child<QLineEdit>(&d, "chemin");
        imagePathText->setText(test::sandboxRoot() + QStringLiteral("/absent.gif"));
        // Leaving the path field checks the file: a missing one gives the message and an empty
        // preview, an existing one fills the preview with no new message.
        focusOut(imagePathText);
        QCOMPARE(m_prompter->messages, QStringList{QStringLiteral("Le fichier spécifié est introuvable")});
        QCOMPARE(child<QLineEdit>(&d, "apercu")->text(), QString());
        imagePathText->setText(file);
        focusOut(imagePathText);
        QCOMPARE(m_prompter->messages.size(), 1);
        QCOMPARE(child<QLineEdit>(&d, "apercu")->text(), file);
    }

    void bulletsAndNumbers()
    {
        ListDialog d(m_insert);
        d.show();
        auto *type = child<QComboBox>(&d, "type");
        auto *champ = child<QLineEdit>(&d, "champ");
        auto *listAction = child<QListWidget>(&d, "liste");
        QCOMPARE(type->currentText(), QStringLiteral("Puce"));
        type->setCurrentText(QStringLiteral("I - II - III"));
        champ->setText(QStringLiteral("Un"));
        QTest::keyClick(champ, Qt::Key_Return);
        QTest::keyClick(champ, Qt::Key_Return); // empty: nothing added
        champ->setText(QStringLiteral("Trois"));
        click(&d, "ajouter");
        listAction->setCurrentRow(1);
        click(&d, "supprimer");
        champ->setText(QStringLiteral("Deux"));
        QTest::keyClick(champ, Qt::Key_Return);
        QVERIFY(d.isVisible());
        QCOMPARE(listAction->count(), 2);
        click(&d, "inserer");
        QCOMPARE(m_editor->text(), QStringLiteral("sel<ol type=\"I\">\n<li>Un</li>\n<li>Deux</li>\n</ol>"));

        d.show();
        QCOMPARE(type->currentText(), QStringLiteral("Puce"));
        QCOMPARE(listAction->count(), 0);
        click(&d, "inserer");
        QVERIFY(d.isVisible());
    }

    void palette()
    {
        ColourPalette p;
        QVERIFY(p.windowFlags() & Qt::WindowStaysOnTopHint);
        p.show();
        QCOMPARE(p.size(), QSize(221, 260));
        auto *grid = child<QWidget>(&p, "grille");
        auto *affiche = child<QLabel>(&p, "affiche");
        auto *sample = child<QLabel>(&p, "Acouleur");
        QCOMPARE(affiche->text(), QStringLiteral("#FFFFFF"));
        // Swatch index i in a grid of `columns` is hit at x = (i mod columns)*12 + 5 and y = (i /
        // columns)*16 + 7, inside 12 by 16 pixel cells. Move events carry no button, presses carry
        // the left one.
        const auto pointAt = [grid](int index, int columns, QEvent::Type type) {
            const QPoint pos(index % columns * 12 + 5, index / columns * 16 + 7);
            QMouseEvent e(type, pos, grid->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(grid, &e);
        };
        pointAt(6, 18, QEvent::MouseMove);
        // Swatch 6 of 18 columns is at (77, 7); hovering shows its colour in the label, the sample
        // and colour().
        QCOMPARE(affiche->text(), QStringLiteral("#330000"));
        QCOMPARE(sample->palette().color(QPalette::Window), QColor(0x33, 0, 0));
        QCOMPARE(p.colour(), QColor(0x33, 0, 0));
        // Swatch 215 of 18 columns is at (209, 183).
        pointAt(215, 18, QEvent::MouseMove);
        QCOMPARE(affiche->text(), QStringLiteral("#FFFFFF"));

        QMenu *menu = child<QMenu>(&p, "PopupMenu1");
        QAction *safe = menu->findChild<QAction *>(QStringLiteral("securite"));
        QAction *yellow = menu->findChild<QAction *>(QStringLiteral("Jaune"));
        QVERIFY(safe && yellow);
        QCOMPARE(safe->text(), QStringLiteral("Palette de securité navigateurs"));
        QVERIFY(!safe->isEnabled());
        // Choosing "Jaune" resizes the palette and switches to 16 columns; the action of the
        // palette in use is disabled and the other enabled.
        yellow->trigger();
        QCOMPARE(p.size(), QSize(197, 316));
        QVERIFY(safe->isEnabled());
        QVERIFY(!yellow->isEnabled());
        // Swatch 255 of 16 columns is at (185, 247).
        pointAt(255, 16, QEvent::MouseMove);
        QCOMPARE(affiche->text(), QStringLiteral("#FFFF00"));
        // A press on swatch 17, at (17, 23), chooses it, accepts the dialog and hides it.
        pointAt(17, 16, QEvent::MouseButtonPress);
        QCOMPARE(p.result(), int(QDialog::Accepted));
        QVERIFY(!p.isVisible());
        QCOMPARE(p.colourText(), QStringLiteral("#111100"));
        QCOMPARE(affiche->text(), QStringLiteral("#111100"));

        // The system dialog's colour closes the palette with OK; cancelled, it stays.
        QColor systemAnswer;
        // A default-constructed QColor is invalid, and with it the palette stays open; the valid
        // colour set next accepts it.
        p.setSystemPicker([&](const QColor &, QWidget *) { return systemAnswer; });
        p.show();
        click(&p, "systeme");
        QVERIFY(p.isVisible());
        systemAnswer = QColor(0x12, 0xAB, 0xEF);
        click(&p, "systeme");
        QCOMPARE(p.result(), int(QDialog::Accepted));
        QCOMPARE(p.colourText(), QStringLiteral("#12ABEF"));

        // From the keyboard: the arrows point, Enter chooses.
        p.show();
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(affiche->text(), QStringLiteral("#232300")); // Jaune swatch 17 + 2 across + 1 down = 35
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(p.result(), int(QDialog::Accepted));

        p.show();
        QTest::keyClick(grid, Qt::Key_Escape);
        QCOMPARE(p.result(), int(QDialog::Rejected));
        // After Escape rejects, choosing "securite" brings back the first layout with "#FFFFFF"
        // shown.
        safe->trigger();
        QCOMPARE(affiche->text(), QStringLiteral("#FFFFFF"));
        QCOMPARE(p.size(), QSize(221, 260));
    }

    // Every control a user reaches has a name to be read aloud.
    void accessibleNames()
    {
        // One instance of each dialog on the heap, with empty callbacks where they take some; each
        // is deleted once checked.
        QList<QDialog *> dialogs{new FormTagDialog(m_prompter, m_insert), new ButtonDialog(m_prompter, m_insert),
                                 new ChoiceDialog(m_prompter, m_insert),  new SelectDialog(m_prompter, m_insert),
                                 new TextFieldDialog(m_prompter, m_insert), new TextAreaDialog(m_prompter, m_insert),
                                 new LinkDialog(m_prompter, m_insert),    new LineDialog(m_insert, {}),
                                 new CommentDialog(m_insert),             new DateDialog(m_insert),
                                 new ImageDialog(m_prompter, m_insert, {}), new ListDialog(m_insert),
                                 new ColourPalette,                        new TableDialog(m_prompter, m_insert, {}),
                                 new SqlTableDialog(m_prompter, m_insert, {}), new PageWizard({}, {}, {}),
                                 new MetaDialog(m_prompter),               new RollOverDialog(m_prompter, {})};
        for (QDialog *d : dialogs) {
            for (QWidget *w : d->findChildren<QWidget *>()) {
                if (w->window() != d) // pop-ups of combo boxes
                    continue;
                QWidget *parent = w->parentWidget();
                // A line edit inside a spin box or combo box is left out, since the outer control
                // carries the name.
                const bool inner = qobject_cast<QAbstractSpinBox *>(parent) || qobject_cast<QComboBox *>(parent);
                const bool control = (qobject_cast<QLineEdit *>(w) && !inner) || qobject_cast<QAbstractSpinBox *>(w)
                                     || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractItemView *>(w)
                                     || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QToolButton *>(w)
                                     || w->objectName() == QLatin1String("grille");
                const auto *button = qobject_cast<QAbstractButton *>(w);
                // Buttons other than tool buttons must have visible text; tool buttons, often
                // without text, must carry an accessible name instead.
                if (button && !qobject_cast<QToolButton *>(w)) {
                    QVERIFY2(!button->text().isEmpty(), qPrintable(d->objectName() + u' ' + w->objectName()));
                    continue;
                }
                // The failure message gives the dialog, the widget and its class, so a missing
                // name can be found.
                if (control)
                    QVERIFY2(!w->accessibleName().isEmpty(),
                             qPrintable(d->objectName() + u' ' + w->objectName() + u' ' + w->metaObject()->className()));
            }
            delete d;
        }
    }
};

TAVREL_TEST_MAIN(TestGeneratorDialogs)
#include "tst_generatordialogs.moc"
