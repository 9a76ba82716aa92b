// The texts of the generator dialogs, typed from the wanted markup.

#include "testenv.h"

#include "generators/dateformat.h"
#include "generators/markup.h"
#include "generators/palette.h"

using namespace tavrel;
using namespace tavrel::markup;

// Q_DECLARE_METATYPE lets QTest::addColumn and QFETCH carry these enums through the data rows;
// without it the typed columns below do not compile.
Q_DECLARE_METATYPE(tavrel::markup::Method)
Q_DECLARE_METATYPE(tavrel::markup::Encoding)
Q_DECLARE_METATYPE(tavrel::markup::ButtonType)
Q_DECLARE_METATYPE(tavrel::markup::Alignment)
Q_DECLARE_METATYPE(tavrel::markup::PathDisplay)
Q_DECLARE_METATYPE(tavrel::PaletteKind)

class TestGeneratorMarkup : public QObject
{
    Q_OBJECT

private slots:
    // The rows show that with Encoding::None formTag leaves an empty ENCTYPE slot, so a space
    // stays before ">". Mime gives application/x-www-form-urlencoded and Text gives text/plain.
    // The action goes in verbatim, so a quote in it is not escaped. In every row the body between
    // the tags is three newlines.
    void form_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<Method>("method");
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QString>("expected");
        QTest::newRow("vide POST aucun") << "" << Method::Post << Encoding::None
                                        << "<FORM ACTION=\"\" method=\"POST\" >\n\n\n</FORM>";
        QTest::newRow("GET mime") << "envoi.php" << Method::Get << Encoding::Mime
                                  << "<FORM ACTION=\"envoi.php\" method=\"GET\" "
                                     "ENCTYPE=\"application/x-www-form-urlencoded\">\n\n\n</FORM>";
        QTest::newRow("POST texte, guillemet non échappé")
            << "a\"b" << Method::Post << Encoding::Text
            << "<FORM ACTION=\"a\"b\" method=\"POST\" ENCTYPE=\"text/plain\">\n\n\n</FORM>";
    }
    void form()
    {
        QFETCH(QString, action);
        QFETCH(Method, method);
        QFETCH(Encoding, encoding);
        QFETCH(QString, expected);
        QCOMPARE(formTag(action, method, encoding), expected);
    }

    // The name "Bouton1" is fixed by the test. Submit gives type "submit", Normal gives "button"
    // and Reset gives "reset". An empty value still writes value="".
    void button_data()
    {
        QTest::addColumn<ButtonType>("type");
        QTest::addColumn<QString>("fieldValue");
        QTest::addColumn<QString>("expected");
        QTest::newRow("envoyer") << ButtonType::Submit << "" << "<input type=\"submit\" value=\"\" name=\"Bouton1\">";
        QTest::newRow("normal") << ButtonType::Normal << "Go" << "<input type=\"button\" value=\"Go\" name=\"Bouton1\">";
        QTest::newRow("annuler") << ButtonType::Reset << "Effacer"
                                 << "<input type=\"reset\" value=\"Effacer\" name=\"Bouton1\">";
    }
    void button()
    {
        QFETCH(ButtonType, type);
        QFETCH(QString, fieldValue);
        QFETCH(QString, expected);
        // buttonTag puts value before name, the reverse of the argument order.
        QCOMPARE(buttonTag(type, fieldValue, QStringLiteral("Bouton1")), expected);
    }

    // checkbox=true gives a checkbox and false a radio button. CHECKED is appended only when
    // checked is true. An empty value still writes VALUE="".
    void choice_data()
    {
        QTest::addColumn<bool>("checkbox");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("expected");
        QTest::newRow("case cochée") << true << true << "<INPUT TYPE=\"checkbox\" NAME=\"Case1\" VALUE=\"\" CHECKED>";
        QTest::newRow("case") << true << false << "<INPUT TYPE=\"checkbox\" NAME=\"Case1\" VALUE=\"\">";
        QTest::newRow("radio") << false << false << "<INPUT TYPE=\"radio\" NAME=\"Case1\" VALUE=\"\">";
        QTest::newRow("radio choisi") << false << true << "<INPUT TYPE=\"radio\" NAME=\"Case1\" VALUE=\"\" CHECKED>";
    }
    void choice()
    {
        QFETCH(bool, checkbox);
        QFETCH(bool, checked);
        QFETCH(QString, expected);
        // The value is passed as a null QString to show that it still writes VALUE="".
        QCOMPARE(choiceTag(checkbox, QStringLiteral("Case1"), QString(), checked), expected);
    }

    void select()
    {
        // optionLine drops the value attribute when the value is empty, as with "Un".
        QCOMPARE(optionLine("Un", ""), QStringLiteral("<option>Un</option>"));
        QCOMPARE(optionLine("Deux", "2"), QStringLiteral("<option value=\"2\">Deux</option>"));
        // selectTag puts a plain "\n" after the opening tag and "\r\n" after every option,
        // including the last, before "</select>".
        QCOMPARE(selectTag("1", "Formulaire1", {"<option>Un</option>", "<option value=\"2\">Deux</option>"}),
                 QStringLiteral("<select size=\"1\" name=\"Formulaire1\">\n<option>Un</option>\r\n"
                                "<option value=\"2\">Deux</option>\r\n</select>"));
    }

    // A value attribute appears only when the caption is non-empty, placed between name and size.
    // password only switches the type to "password".
    void textField_data()
    {
        QTest::addColumn<bool>("password");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sans valeur") << false << "" << "<input type=\"text\" name=\"Zone1\" size=\"20\">";
        QTest::newRow("avec valeur") << false << "abc" << "<input type=\"text\" name=\"Zone1\" value=\"abc\" size=\"20\">";
        QTest::newRow("mot de passe") << true << "" << "<input type=\"password\" name=\"Zone1\" size=\"20\">";
    }
    void textField()
    {
        QFETCH(bool, password);
        QFETCH(QString, caption);
        QFETCH(QString, expected);
        QCOMPARE(textFieldTag(password, QStringLiteral("Zone1"), caption, QStringLiteral("20")), expected);
    }

    void textArea_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("expected");
        // textAreaTag adds no line break after the opening tag, so an empty memo gives
        // "></textarea>" with nothing between.
        QTest::newRow("vide") << "" << "<textarea rows=\"2\" name=\"Multiligne1\" cols=\"20\"></textarea>";
        QTest::newRow("deux lignes") << "un\ndeux"
                                     << "<textarea rows=\"2\" name=\"Multiligne1\" cols=\"20\">un\r\ndeux</textarea>";
        // memoLines turns each "\n" into "\r\n" and keeps a final empty line. "un\n" becomes
        // "un\r\n", where a split that dropped empty parts would give "un".
        QTest::newRow("ligne vide finale") << "un\n"
                                           << "<textarea rows=\"2\" name=\"Multiligne1\" cols=\"20\">un\r\n</textarea>";
    }
    void textArea()
    {
        QFETCH(QString, memo);
        QFETCH(QString, expected);
        // The rows, name and columns are passed as strings in the order rows, name, cols. This is
        // also the attribute order of the output.
        QCOMPARE(textAreaTag("2", "Multiligne1", "20", memoLines(memo)), expected);
    }

    void link_data()
    {
        QTest::addColumn<bool>("email");
        QTest::addColumn<QString>("linkAddress");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("linkTarget");
        QTest::addColumn<QString>("expected");
        // urlLink writes a target attribute only for a real frame name. The entry "Aucune" from
        // linkTargets and an empty target both leave it out.
        QTest::newRow("_blank") << false << "page.htm" << "Accueil" << "_blank"
                                << "<a href=\"page.htm\" target=\"_blank\">Accueil</a>";
        QTest::newRow("Aucune") << false << "page.htm" << "Accueil" << "Aucune" << "<a href=\"page.htm\">Accueil</a>";
        QTest::newRow("cible vide") << false << "page.htm" << "Accueil" << "" << "<a href=\"page.htm\">Accueil</a>";
        // For e-mail the target "_top" is ignored and "mailto:" is prefixed to the address.
        QTest::newRow("e-mail") << true << "moi@exemple.fr" << "Moi" << "_top"
                                << "<a href=\"mailto:moi@exemple.fr\">Moi</a>";
    }
    void link()
    {
        QFETCH(bool, email);
        QFETCH(QString, linkAddress);
        QFETCH(QString, title);
        QFETCH(QString, linkTarget);
        QFETCH(QString, expected);
        // Each valid row must first pass linkError with an empty message, as the dialog checks it
        // before building the link.
        QVERIFY(linkError(email, linkAddress, title).isEmpty());
        QCOMPARE(email ? mailLink(linkAddress, title) : urlLink(linkAddress, title, linkTarget), expected);
    }

    void linkErrors_data()
    {
        QTest::addColumn<bool>("email");
        QTest::addColumn<QString>("linkAddress");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        // With both fields empty, the missing link is reported before the missing title. E-mail
        // has its own pair of messages.
        QTest::newRow("url sans lien ni titre") << false << "" << "" << "Veuillez entrer un lien";
        QTest::newRow("url sans titre") << false << "a.htm" << "" << "Veuillez entrer un titre pour le lien";
        QTest::newRow("mail sans adresse") << true << "" << "x" << "Veuillez entrer un E-mail";
        QTest::newRow("mail sans titre") << true << "a@b" << "" << "Veuillez entrer un titre pour l'E-mail";
    }
    void linkErrors()
    {
        QFETCH(bool, email);
        QFETCH(QString, linkAddress);
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QCOMPARE(linkError(email, linkAddress, title), expected);
    }

    void line_data()
    {
        QTest::addColumn<Alignment>("alignment");
        QTest::addColumn<QString>("colourText");
        QTest::addColumn<QString>("expected");
        // The colour attribute appears only when colourText is non-empty, between align and width.
        // Alignment values are written in lower case.
        QTest::newRow("défauts") << Alignment::Center << "" << "<hr align=\"center\" width=\"100%\" size=\"2\">";
        QTest::newRow("gauche couleur") << Alignment::Left << "#FF9900"
                                        << "<hr align=\"left\" color=\"#FF9900\" width=\"100%\" size=\"2\">";
        QTest::newRow("droite") << Alignment::Right << "" << "<hr align=\"right\" width=\"100%\" size=\"2\">";
    }
    void line()
    {
        QFETCH(Alignment, alignment);
        QFETCH(QString, colourText);
        QFETCH(QString, expected);
        QCOMPARE(horizontalLine(alignment, colourText, "100", "2"), expected);
    }

    void commentText()
    {
        // An empty list of lines gives an empty string, not an empty "<!-- -->" block.
        QCOMPARE(comment({}), QString());
        // Lines are joined with "\r\n" with no trailing CRLF, unlike selectTag, and the block is
        // framed by plain "\n".
        QCOMPARE(comment(memoLines("un\ndeux")), QStringLiteral("<!--\nun\r\ndeux\n-->"));
    }

    void imagePaths_data()
    {
        QTest::addColumn<QString>("imagePathText");
        QTest::addColumn<PathDisplay>("display");
        QTest::addColumn<QString>("expected");
        // FromRoot strips a drive letter or a leading slash and turns backslashes into slashes:
        // "C:\site\img\a.gif" becomes "site/img/a.gif".
        QTest::newRow("disque windows") << "C:\\site\\img\\a.gif" << PathDisplay::FromRoot << "site/img/a.gif";
        QTest::newRow("racine") << "/site/img/a.gif" << PathDisplay::FromRoot << "site/img/a.gif";
        // A relative path under FromRoot returns the third argument, so the field keeps its
        // previous text ("avant").
        QTest::newRow("relatif garde l'ancien") << "img/a.gif" << PathDisplay::FromRoot << "avant";
        // FileName keeps only the last path segment, and Unchanged returns the input as given.
        QTest::newRow("nom seul") << "/site/img/a.gif" << PathDisplay::FileName << "a.gif";
        QTest::newRow("inchangé") << "/site/img/a.gif" << PathDisplay::Unchanged << "/site/img/a.gif";
    }
    void imagePaths()
    {
        QFETCH(QString, imagePathText);
        QFETCH(PathDisplay, display);
        QFETCH(QString, expected);
        QCOMPARE(imagePath(imagePathText, display, QStringLiteral("avant")), expected);
    }

    void image()
    {
        // Fields left at their defaults are left out of the tag, so only src and border appear
        // here.
        ImageFields f;
        f.src = QStringLiteral("site/img/a.gif");
        f.border = 1;
        QCOMPARE(imageTag(f), QStringLiteral("<img src=\"site/img/a.gif\" border=\"1\">"));
        // Aggregate order: src, width, height, hspace, vspace, border, align, alt. It matches the
        // attribute order of the output.
        f = {QStringLiteral("a.gif"), 10, 20, 3, 4, 1, QStringLiteral("left"), QStringLiteral("Logo")};
        QCOMPARE(imageTag(f), QStringLiteral("<img src=\"a.gif\" width=\"10\" height=\"20\" hspace=\"3\" vspace=\"4\" "
                                             "border=\"1\" align=\"left\" alt=\"Logo\">"));
        // A default-constructed ImageFields gives an empty string rather than a bare "<img>".
        QCOMPARE(imageTag({}), QString());
    }

    void lists_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        // listItem ends each item with "\r\n", and list puts a plain "\n" after the opening tag.
        const QString items = "<li>Un</li>\r\n<li>Deux</li>\r\n";
        // "Puce" and "1 - 2 - 3" give bare ul and ol. Each other kind adds a type: circle, square,
        // or the first numeral of its label.
        QTest::newRow("Puce") << "Puce" << "<ul>\n" + items + "</ul>";
        QTest::newRow("Cercle") << "Cercle" << "<ul type=\"circle\">\n" + items + "</ul>";
        QTest::newRow("Carré") << "Carré" << "<ul type=\"square\">\n" + items + "</ul>";
        QTest::newRow("1 - 2 - 3") << "1 - 2 - 3" << "<ol>\n" + items + "</ol>";
        QTest::newRow("I - II - III") << "I - II - III" << "<ol type=\"I\">\n" + items + "</ol>";
        QTest::newRow("A - B - C") << "A - B - C" << "<ol type=\"A\">\n" + items + "</ol>";
        QTest::newRow("a - b - c") << "a - b - c" << "<ol type=\"a\">\n" + items + "</ol>";
        QTest::newRow("i - ii - iii") << "i - ii - iii" << "<ol type=\"i\">\n" + items + "</ol>";
    }
    void lists()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        QCOMPARE(list(kind, {listItem("Un"), listItem("Deux")}), expected);
        // With no items, list returns an empty string instead of an empty ul or ol.
        QCOMPARE(list(kind, {}), QString());
    }

    void choices()
    {
        // The list kinds come in the same order and spelling as in lists_data, since the dialog
        // passes the chosen text to list.
        QCOMPARE(listKinds(), QStringList({"Puce", "Cercle", "Carré", "1 - 2 - 3", "I - II - III", "A - B - C",
                                           "a - b - c", "i - ii - iii"}));
        // "Aucune" is the no-target entry that urlLink leaves out.
        QCOMPARE(linkTargets(), QStringList({"Aucune", "_blank", "_top", "_self", "_parent", "_search"}));
        // The image alignments start with an empty entry, which means no align attribute.
        QCOMPARE(imageAlignments(), QStringList({"", "left", "right", "top", "bottom", "middle", "texttop",
                                                 "absbottom", "absmiddle", "baseline"}));
    }

    void swatches_data()
    {
        QTest::addColumn<PaletteKind>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        // In the Safe palette blue changes fastest, then red, then green, in steps of 0x33: index
        // = green*36 + red*6 + blue. So 1 gives #000033, 6 gives #330000, 36 gives #003300 and 215
        // (5*36+5*6+5) gives #FFFFFF.
        QTest::newRow("sûre 0") << PaletteKind::Safe << 0 << "#000000";
        QTest::newRow("sûre 1") << PaletteKind::Safe << 1 << "#000033";
        QTest::newRow("sûre 6") << PaletteKind::Safe << 6 << "#330000";
        QTest::newRow("sûre 36") << PaletteKind::Safe << 36 << "#003300";
        QTest::newRow("sûre 215") << PaletteKind::Safe << 215 << "#FFFFFF";
        // In the colour palettes the index is the channel level itself, applied to every channel
        // the colour uses. Violet 171 = 0xAB sets red and blue to AB, and Grey 128 sets all three
        // to 80.
        QTest::newRow("Jaune 255") << PaletteKind::Yellow << 255 << "#FFFF00";
        QTest::newRow("Rouge 255") << PaletteKind::Red << 255 << "#FF0000";
        QTest::newRow("Vert 16") << PaletteKind::Green << 16 << "#001000";
        QTest::newRow("Bleu 1") << PaletteKind::Blue << 1 << "#000001";
        QTest::newRow("Violet 171") << PaletteKind::Violet << 171 << "#AB00AB";
        QTest::newRow("Turquoise 255") << PaletteKind::Turquoise << 255 << "#00FFFF";
        QTest::newRow("Gris 128") << PaletteKind::Grey << 128 << "#808080";
    }
    void swatches()
    {
        QFETCH(PaletteKind, kind);
        QFETCH(int, index);
        QFETCH(QString, expected);
        QCOMPARE(palette::code(palette::swatch(kind, index)), expected);
    }

    void swatchCounts()
    {
        // Safe has 216 swatches in 18 columns (12 rows). Grey has 256 swatches in 16 columns (16
        // by 16).
        QCOMPARE(palette::swatchCount(PaletteKind::Safe), 216);
        QCOMPARE(palette::columns(PaletteKind::Safe), 18);
        QCOMPARE(palette::swatchCount(PaletteKind::Grey), 256);
        QCOMPARE(palette::columns(PaletteKind::Grey), 16);
        // The loop collects the red pair of all 216 safe codes. Exactly the six levels 00 to FF
        // must appear, which checks the step of 0x33 over the whole range.
        QStringList components;
        for (int k = 0; k < 216; ++k)
            components << palette::code(palette::swatch(PaletteKind::Safe, k)).mid(1, 2);
        components.removeDuplicates();
        components.sort();
        QCOMPARE(components, QStringList({"00", "33", "66", "99", "CC", "FF"}));
    }

    void dateFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("expected");
        // The times are chosen to cover a single-digit hour, minute and second (9:05:03), an
        // afternoon hour (21:40) and the hour after midnight (0:30).
        const QDateTime sunday(QDate(2026, 2, 1), QTime(9, 5, 3));
        const QDateTime evening(QDate(2026, 12, 14), QTime(21, 40, 0));
        const QDateTime midnight(QDate(2026, 12, 14), QTime(0, 30, 7));
        // The format tokens are dd, ddd and dddd for day, mm, mmm and mmmm for month, yy and yyyy
        // for year, and hh, nn and ss for time. yy keeps the last two digits: 2026 gives "26".
        QTest::newRow("dd/mm/yy") << "dd/mm/yy" << sunday << "01/02/26";
        QTest::newRow("mm/dd/yyyy") << "mm/dd/yyyy" << sunday << "02/01/2026";
        QTest::newRow("ddd dd mmm") << "ddd dd mmm" << sunday << "dim. 01 févr.";
        QTest::newRow("dddd dd mmmm yyyy") << "dddd dd mmmm yyyy" << sunday << "dimanche 01 février 2026";
        QTest::newRow("mmmm yy") << "mmmm yy" << evening << "décembre 26";
        QTest::newRow("hh:nn") << "hh:nn" << sunday << "09:05";
        // With am/pm, hours run on a 12-hour clock, so 21 gives "09 pm" and 0 gives "12 am".
        // Without it hh stays 24-hour, as in the "24 h" row.
        QTest::newRow("hh:nn:ss am/pm matin") << "hh:nn:ss am/pm" << sunday << "09:05:03 am";
        QTest::newRow("hh:nn am/pm soir") << "hh:nn am/pm" << evening << "09:40 pm";
        QTest::newRow("minuit et demi") << "hh:nn am/pm" << midnight << "12:30 am";
        // "mm" right after an hh token means minutes, not month. Here it gives 05 where a month
        // would give 02.
        QTest::newRow("mm après hh = minutes") << "mm/dd/yy hh:mm:ss" << sunday << "02/01/26 09:05:03";
        QTest::newRow("am/pm avec mm") << "mm/dd/yyyy hh:mm:ss am/pm" << evening << "12/14/2026 09:40:00 pm";
        QTest::newRow("24 h") << "ddd dd mmm yyyy hh:mm:ss" << evening << "lun. 14 déc. 2026 21:40:00";
    }
    void dateFormats()
    {
        QFETCH(QString, format);
        QFETCH(QDateTime, when);
        QFETCH(QString, expected);
        // The day and month names come from the French locale, so the short forms keep their final
        // dot ("dim.", "févr.").
        const DateNames names = DateNames::fromLocale(QLocale(QLocale::French, QLocale::France));
        QCOMPARE(formatDateTime(format, when, names), expected);
    }

    void dateLists()
    {
        const DateNames names = DateNames::fromLocale(QLocale(QLocale::French, QLocale::France));
        const QDateTime when(QDate(2026, 2, 1), QTime(14, 5, 3));
        // "Date" gives twelve formats in a fixed order, starting with dd/mm/yyyy. "Heure" gives
        // four, with the 12-hour forms turning 14:05 into "02:05 pm".
        QCOMPARE(dateLines("Date", when, names),
                 QStringList({"01/02/2026", "01/02/26", "02/01/2026", "02/01/26", "dim. 01 févr.",
                              "dim. 01 févr. 2026", "dimanche 01 février", "dimanche 01 février 2026",
                              "01 février 2026", "01 février 26", "février 2026", "février 26"}));
        QCOMPARE(dateLines("Heure", when, names), QStringList({"14:05:03", "14:05", "02:05:03 pm", "02:05 pm"}));
        // "Date/Heure" combines date and time formats into twelve entries. Only the first, sixth
        // and last are checked; the first uses the minute reading of "mm".
        const QStringList both = dateLines("Date/Heure", when, names);
        QCOMPARE(both.size(), 12);
        QCOMPARE(both.first(), QStringLiteral("02/01/26 14:05:03"));
        QCOMPARE(both.at(5), QStringLiteral("dim. 01 févr. 02:05:03 pm"));
        QCOMPARE(both.last(), QStringLiteral("dimanche 01 février 2026 02:05:03 pm"));
    }
};

TAVREL_TEST_MAIN(TestGeneratorMarkup)
#include "tst_generatormarkup.moc"
