// Texts of the table generator, SQL table creator, page wizard, meta tags
// and roll-over, typed from the wanted output.

#include "testenv.h"

#include "generators/pagemarkup.h"

using namespace tavrel::markup;

// Each slot feeds fixed inputs to the free functions of tavrel::markup and compares the result
// with the exact text expected, including spaces, quotes and line ends, so any change of
// whitespace in the generators breaks these checks.
class TestPageMarkup : public QObject
{
    Q_OBJECT

private slots:
    void table_data()
    {
        // One data row per case: column count, whether a width is given, pixels or percent, the
        // width value, the alignment word, and the whole joined table text.
        QTest::addColumn<int>("columnCount");
        QTest::addColumn<bool>("specified");
        QTest::addColumn<bool>("pixels");
        QTest::addColumn<int>("widthText");
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<QString>("expected");
        // Two percent columns share 100: each cell gets width 50. No rowCount is set, so the two
        // rows come from the default TableFields.
        QTest::newRow("défauts") << 2 << true << false << 100 << "Défaut"
                                 << "  <table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\">\n"
                                    "    <tr>\n      <td width=\"50\">&nbsp;</td>\n      <td width=\"50\">&nbsp;</td>\n    </tr>\n"
                                    "    <tr>\n      <td width=\"50\">&nbsp;</td>\n      <td width=\"50\">&nbsp;</td>\n    </tr>\n"
                                    "  </table>\n";
        // 300 pixels over 3 columns gives 100 per cell.
        const QString row3 = "    <tr>\n" + QString("      <td width=\"100\">&nbsp;</td>\n").repeated(3) + "    </tr>\n";
        QTest::newRow("pixel 300 / 3") << 3 << true << true << 300 << "Défaut"
                                       << "  <table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" width=\"300\">\n"
                                              + row3 + row3 + "  </table>\n";
        // 300 pixels over 7 columns is 42.86, written as 42, so the cell widths add up to 294, not
        // 300.
        const QString row7 = "    <tr>\n" + QString("      <td width=\"42\">&nbsp;</td>\n").repeated(7) + "    </tr>\n";
        QTest::newRow("pixel 300 / 7") << 7 << true << true << 300 << "Défaut"
                                       << "  <table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" width=\"300\">\n"
                                              + row7 + row7 + "  </table>\n";
        const QString row2 = "    <tr>\n" + QString("      <td width=\"50\">&nbsp;</td>\n").repeated(2) + "    </tr>\n";
        // With no width given, the table tag loses its width attribute, but the cells keep their
        // width of 50.
        QTest::newRow("largeur non spécifiée") << 2 << false << false << 100 << "Défaut"
                                               << "  <table border=\"1\" cellpadding=\"0\" cellspacing=\"0\">\n" + row2
                                                      + row2 + "  </table>\n";
        // "Centre" wraps the table in a centred div, and the closing div comes after the table
        // with no line end after it.
        QTest::newRow("Centre") << 2 << true << false << 100 << "Centre"
                                << "<div align=\"center\">\n  <table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" "
                                   "width=\"100%\">\n" + row2 + row2 + "  </table>\n</div>";
        QTest::newRow("alignement tapé") << 2 << true << false << 100 << "milieu"
                                         << "  <table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\">\n"
                                                + row2 + row2 + "  </table>\n</div>";
        // Zero columns still yields the two default rows, each an empty tr pair with no cells.
        QTest::newRow("aucune colonne") << 0 << true << false << 100 << "Défaut"
                                        << "  <table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\">\n"
                                           "    <tr>\n    </tr>\n    <tr>\n    </tr>\n  </table>\n";
    }
    void table()
    {
        QFETCH(int, columnCount);
        QFETCH(bool, specified);
        QFETCH(bool, pixels);
        QFETCH(int, widthText);
        QFETCH(QString, alignment);
        QFETCH(QString, expected);
        TableFields f;
        f.columnCount = columnCount;
        f.widthGiven = specified;
        f.pixels = pixels;
        f.widthValue = widthText;
        f.alignment = alignment;
        // tablePieces returns separate pieces (div, table tag, rows, closings), so they are joined
        // before the compare.
        QCOMPARE(tablePieces(f).join(QString()), expected);
    }

    void tableColoursAndAlignments()
    {
        TableFields f;
        // With zero rows, the list holds only the opening div, the table tag, the table close and
        // the closing div, which shows how the pieces are split.
        f.rowCount = 0;
        f.borderColour = "#FF0000";
        f.backgroundColour = "#00FF00";
        f.alignment = "Gauche";
        // The border colour and background colour come after the width, as bordercolor then
        // bgcolor, inside the same table tag.
        QCOMPARE(tablePieces(f), QStringList({"<div align=\"left\">\n",
                                              "  <table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\" "
                                              "bordercolor=\"#FF0000\" bgcolor=\"#00FF00\">\n",
                                              "  </table>\n", "</div>"}));
        f.alignment = "Droite";
        // Only the first piece is checked: "Droite" maps to right.
        QCOMPARE(tablePieces(f).first(), QStringLiteral("<div align=\"right\">\n"));
    }

    void bounds()
    {
        // A count is raised to at least 1, so zero and negatives give 1.
        QCOMPARE(boundedCount(0), 1);
        QCOMPARE(boundedCount(-3), 1);
        QCOMPARE(boundedCount(4), 4);
        // A size below zero becomes 0.
        QCOMPARE(boundedSize(-1), 0);
        // The second argument marks a percent width: 150 % is capped at 100, while 150 pixels is
        // kept. A negative width gives 0 in either case.
        QCOMPARE(boundedWidth(150, true), 100);
        QCOMPARE(boundedWidth(150, false), 150);
        QCOMPARE(boundedWidth(-5, true), 0);
    }

    void sqlTypesInOrder()
    {
        // The type list is in alphabetical order, and callers may depend on this order.
        QCOMPARE(sqlTypes(), QStringList({"BIGINT", "BLOB", "CHAR", "DATE", "DATETIME", "DECIMAL", "DOUBLE", "FLOAT",
                                          "INT", "LONGBLOB", "LONGTEXT", "MEDIUMBLOB", "MEDIUMINT", "MEDIUMTEXT",
                                          "SMALLINT", "TEXT", "TIME", "TIMESTAMP", "TINYBLOB", "TINYINT", "TINYTEXT",
                                          "VARCHAR", "YEAR"}));
        // Filters the list through sqlTypeTakesSize to get just the types written with a size in
        // brackets.
        QStringList sized;
        for (const QString &t : sqlTypes())
            if (sqlTypeTakesSize(t))
                sized << t;
        QCOMPARE(sized, QStringList({"BIGINT", "CHAR", "DECIMAL", "FLOAT", "INT", "MEDIUMINT", "SMALLINT", "TINYINT",
                                     "VARCHAR"}));
        // Each null choice other than the empty one starts with a space, so it can be appended
        // right after the type text.
        QCOMPARE(sqlNullChoices(), QStringList({"", " NULL", " NOT NULL"}));
    }

    void sqlColumns_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("fieldValue");
        QTest::addColumn<QString>("null");
        QTest::addColumn<bool>("increment");
        QTest::addColumn<bool>("unique");
        QTest::addColumn<QString>("expected");
        // Each row is valid for checkSqlColumn and gives one column line ending with a comma.
        QTest::newRow("id") << "id" << "INT" << "11" << " NOT NULL" << true << false << "id INT(11) NOT NULL auto_increment,";
        QTest::newRow("nom") << "nom" << "VARCHAR" << "50" << "" << false << false << "nom VARCHAR(50),";
        QTest::newRow("unique taille") << "c" << "CHAR" << "2" << " NULL" << true << true << "c CHAR(2) NULL auto_increment UNIQUE,";
        // TEXT takes no size: the value, the null choice and auto_increment all disappear, while
        // UNIQUE stays.
        QTest::newRow("TEXT UNIQUE") << "notes" << "TEXT" << "0" << " NOT NULL" << true << true << "notes TEXT UNIQUE,";
        // DATE takes no size either, so its " NULL" choice is dropped as well.
        QTest::newRow("DATE") << "jour" << "DATE" << "" << " NULL" << false << false << "jour DATE,";
    }
    void sqlColumns()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, type);
        QFETCH(QString, fieldValue);
        QFETCH(QString, null);
        QFETCH(bool, increment);
        QFETCH(bool, unique);
        QFETCH(QString, expected);
        // Each row must first pass the column checks (SqlField::None) before its text is checked.
        QCOMPARE(checkSqlColumn(fieldName, type, fieldValue).field, SqlField::None);
        QCOMPARE(sqlColumn(fieldName, type, fieldValue, null, increment, unique), expected);
    }

    void sqlChecks()
    {
        // The checks go in order: name, then type, then value. The first empty field picks the
        // message.
        QCOMPARE(checkSqlColumn("", "INT", "1").message, QStringLiteral("Veuillez entrer le nom du champ"));
        QCOMPARE(checkSqlColumn("a", "", "1").message, QStringLiteral("Veuillez entrer le type du champ"));
        QCOMPARE(checkSqlColumn("a", "INT", "").message, QStringLiteral("Veuillez entrer la valeur du champ"));
        // A type without a size accepts an empty value.
        QCOMPARE(checkSqlColumn("a", "TEXT", "").field, SqlField::None);
        // A table needs a name and at least one column. The second argument is the column count.
        QCOMPARE(checkSqlTable("", 1).message, QStringLiteral("Veuillez entrer le nom de la table"));
        QCOMPARE(checkSqlTable("t", 0).message, QStringLiteral("Veuillez entrer des champs dans la table"));
        QCOMPARE(checkSqlTable("t", 1).field, SqlField::None);
    }

    void sqlStatements()
    {
        const QStringList columns{"id INT(11) NOT NULL auto_increment,", "nom VARCHAR(50),"};
        QCOMPARE(sqlPrimaryKey("id"), QStringLiteral("PRIMARY KEY (id)"));
        // The inserted form puts a plain \n after the opening bracket, \r\n after each column
        // line, and the key line right before ");".
        QCOMPARE(createTableInserted("clients", columns, "PRIMARY KEY (id)"),
                 QStringLiteral("CREATE TABLE clients (\nid INT(11) NOT NULL auto_increment,\r\nnom VARCHAR(50),\r\n"
                                "PRIMARY KEY (id));"));
        // With no key, the last column's comma and \r\n are kept, and ");" follows directly.
        QCOMPARE(createTableInserted("clients", columns, ""),
                 QStringLiteral("CREATE TABLE clients (\nid INT(11) NOT NULL auto_increment,\r\nnom VARCHAR(50),\r\n);"));
        // The file form uses \r\n after the opening bracket too, and adds \r\n after the key. It
        // returns bytes, not a QString.
        QCOMPARE(createTableFile("clients", columns, "PRIMARY KEY (id)"),
                 QByteArray("CREATE TABLE clients (\r\nid INT(11) NOT NULL auto_increment,\r\nnom VARCHAR(50),\r\n"
                            "PRIMARY KEY (id)\r\n);"));
        // With no key, the file form leaves an empty \r\n line before ");".
        QCOMPARE(createTableFile("clients", columns, ""),
                 QByteArray("CREATE TABLE clients (\r\nid INT(11) NOT NULL auto_increment,\r\nnom VARCHAR(50),\r\n\r\n);"));
    }

    void page()
    {
        // Empty fields give the bare page: an empty title and no style block or body attributes.
        QCOMPARE(wizardPage({}), QStringLiteral("<html>\n<head>\n\t<title></title>\n</head>\n\n<body>\n\n\n</body>\n\n</html>"));
        PageFields arrow;
        arrow.arrowColour = "#FF0000";
        // One scrollbar colour is enough to add the style block, which starts right after the
        // title tag with no line end between them.
        QCOMPARE(wizardPage(arrow), QStringLiteral("<html>\n<head>\n\t<title></title><style>\nbody{\n"
                                                   "scrollbar-arrow-color: #FF0000;\n}\n</style>\n</head>\n\n<body>\n\n\n"
                                                   "</body>\n\n</html>"));
        // Aggregate order: title, background image, fixed background, no scroll, the five body
        // colours, then the five scrollbar colours.
        PageFields all{"Accueil", "fond.gif", true, true, "#000001", "#000002", "#000003", "#000004", "#000005",
                       "#A", "#B", "#C", "#D", "#E"};
        // The scrollbar colours are written in the order face, arrow, 3dlight, track, shadow,
        // matching #A to #E. The body attributes follow their field order.
        QCOMPARE(wizardPage(all),
                 QStringLiteral("<html>\n<head>\n\t<title>Accueil</title><style>\nbody{\n"
                                "scrollbar-face-color: #A;\nscrollbar-arrow-color: #B;\nscrollbar-3dlight-color: #C;\n"
                                "scrollbar-track-color: #D;\nscrollbar-shadow-color: #E;\n}\n</style>\n</head>\n\n"
                                "<body background=\"fond.gif\" bgproperties=\"fixed\" scroll=\"no\" bgcolor=\"#000001\" "
                                "text=\"#000002\" link=\"#000003\" vlink=\"#000004\" alink=\"#000005\">\n\n\n</body>\n\n"
                                "</html>"));
    }

    void meta()
    {
        // Empty fields write no tags at all.
        QCOMPARE(metaTags({}), QString());
        MetaFields days;
        days.revisitDays = "15";
        // The revisit value gets " days" added after it.
        QCOMPARE(metaTags(days), QStringLiteral("<META NAME=\"revisit-after\" CONTENT=\"15 days\">\n"));
        MetaFields noUrl;
        noUrl.url.clear();
        // Once the url is cleared, an Identifier-URL tag is still written, with empty content.
        QCOMPARE(metaTags(noUrl), QStringLiteral("<META NAME=\"Identifier-URL\" CONTENT=\"\">\n"));
        // Aggregate order: description, keywords, author, language, creation date, url, reply-to,
        // revisit days, category. The tags come out in this same order.
        const MetaFields all{"d", "k", "a", "fr", "12/14/2026", "http://x.fr", "m@x.fr", "7", "c"};
        QCOMPARE(metaTags(all), QStringLiteral("<META NAME=\"DESCRIPTION\" CONTENT=\"d\">\n"
                                               "<META NAME=\"KEYWORDS\" CONTENT=\"k\">\n"
                                               "<META NAME=\"AUTHOR\" CONTENT=\"a\">\n"
                                               "<META HTTP-EQUIV=\"CONTENT-LANGAGE\" CONTENT=\"fr\">\n"
                                               "<META NAME=\"CREATION_DATE\" CONTENT=\"12/14/2026\">\n"
                                               "<META NAME=\"Identifier-URL\" CONTENT=\"http://x.fr\">\n"
                                               "<META NAME=\"Reply-to\" CONTENT=\"m@x.fr\">\n"
                                               "<META NAME=\"revisit-after\" CONTENT=\"7 days\">\n"
                                               "<META NAME=\"Category\" CONTENT=\"c\">\n"));
    }

    void rollOvers_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expected");
        // Shared end of the expected link: the normal image named img1, borderless, inside the
        // anchor.
        const QString rest = ">\n<img NAME=\"img1\" BORDER=\"0\" SRC=\"a.gif\">\n</a>";
        // The mouse-over swaps in the second image and the mouse-out restores the first.
        const QString start = "<a HREF=\"page.htm\" onMouseOver=\"img1.src='b.gif'\" onMouseOut=\"img1.src='a.gif'\"";
        QTest::newRow("_blank") << "_blank" << start + " TARGET=\"_blank\"" + rest;
        // "Aucun" and an empty target both leave out the TARGET attribute.
        QTest::newRow("Aucun") << "Aucun" << start + rest;
        QTest::newRow("vide") << "" << start + rest;
    }
    void rollOvers()
    {
        QFETCH(QString, target);
        QFETCH(QString, expected);
        // rollOverError takes the two images and then the link, while rollOver takes image, link,
        // over-image and target, so the arguments line up in a different order.
        QVERIFY(rollOverError("a.gif", "b.gif", "page.htm").isEmpty());
        QCOMPARE(rollOver("a.gif", "page.htm", "b.gif", target), expected);
    }

    void rollOverErrors()
    {
        // The image message shows up when both images are empty. With a first image but no link,
        // the link message comes instead.
        QCOMPARE(rollOverError("", "", "page.htm"), QStringLiteral("Veuillez choisir des images pour le Roll Over"));
        QCOMPARE(rollOverError("a.gif", "", ""), QStringLiteral("Veuillez mettre un lien"));
        // An empty first image with a second image and a link gives no error.
        QVERIFY(rollOverError("", "b.gif", "p").isEmpty());
    }
};

TAVREL_TEST_MAIN(TestPageMarkup)
#include "tst_pagemarkup.moc"
