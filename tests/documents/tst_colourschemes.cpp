/*
 * Tests the colour-scheme layer that maps each language's named attributes onto QScintilla lexer
 * styles, parses colour numbers, and loads and saves .ctv INI files in the colour folder. Each
 * test builds a Highlighters set, writes or removes files under colourFolder(), calls loadColours,
 * loadColourScheme or saveColourScheme, and compares lexer styles with those of a freshly built
 * Highlighters. The cleanup slot empties the colour folder after every test, so no file from one
 * test reaches the next. The helpers look attributes up by language and name and compare
 * foreground, background and font style as one.
 */
#include "documents/colourschemes.h"
#include "documents/highlighters.h"
#include "platform/inifile.h"

#include "shots.h"
#include "testenv.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>

#include <sys/stat.h>

using namespace tavrel;

// std::optional<QColor> must be a registered metatype to serve as a QTest data column.
Q_DECLARE_METATYPE(std::optional<QColor>)

namespace {

QString schemePath(const QString &fileName)
{
    // Colour files sit directly inside colourFolder(), for example "Asp.ctv".
    return colourFolder() + QLatin1Char('/') + fileName;
}

const ColourAttribute &attr(const QString &language, const QString &name)
{
    // The language must be known, because the result of colourSchemeForLanguage is dereferenced. A
    // missing attribute is caught by Q_ASSERT only in debug builds.
    const ColourAttribute *a = findAttribute(*colourSchemeForLanguage(language), name);
    Q_ASSERT(a);
    return *a;
}

bool sameStyle(const AttributeStyle &a, const AttributeStyle &b)
{
    // Two styles count as equal only when foreground, background and font style all match.
    return a.foreground == b.foreground && a.background == b.background && a.fontStyle == b.fontStyle;
}

// Every attribute of every scheme is as in a fresh set of highlighters.
bool allUnchanged(const Highlighters &h)
{
    // fresh is the reference: a Highlighters set built without loading any file.
    const Highlighters fresh;
    for (const ColourScheme &s : colourSchemes())
        for (const ColourAttribute &a : s.attributes)
            if (!sameStyle(attributeStyle(h.lexer(s.highlighter), a), attributeStyle(fresh.lexer(s.highlighter), a)))
                return false;
    return true;
}

void clearColourFolder()
{
    // Removes the folder itself together with its files; missingFilesChangeNothing then checks
    // that loadColours creates it again.
    QDir(colourFolder()).removeRecursively();
}

} // namespace

class TestColourSchemes : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { clearColourFolder(); }
    void everyMappedStyleExists();
    void colourValues_data();
    void colourValues();
    void missingFilesChangeNothing();
    void loadChangesStyles();
    void missingSectionOrKeyLeavesAttribute();
    void unreadableFileLeavesHighlighter();
    void oddColourFilesAreReported_data();
    void oddColourFilesAreReported();
    void saveWritesEveryAttributeAndLoadsBack();
};

// The number of schemes is fixed at six. Every style number an attribute maps to must have a
// description in its lexer, with kEditorStyle as the only exception.
void TestColourSchemes::everyMappedStyleExists()
{
    Highlighters h;
    QCOMPARE(colourSchemes().size(), 6);
    for (const ColourScheme &s : colourSchemes()) {
        QsciLexer *lexer = h.lexer(s.highlighter);
        QVERIFY(lexer);
        for (const ColourAttribute &a : s.attributes)
            for (int style : a.styles)
                QVERIFY2(style == kEditorStyle || !lexer->description(style).isEmpty(),
                         qPrintable(s.language + "/" + a.name + " " + QString::number(style)));
    }
}

void TestColourSchemes::colourValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<std::optional<QColor>>("colour");
    const QPalette p = QGuiApplication::palette();
    // Values are 0x00BBGGRR. 255 is pure red. 12615680 is 0xC08000, which gives red 0x00, green
    // 0x80 = 128 and blue 0xC0 = 192.
    QTest::newRow("rouge") << "255" << true << std::optional<QColor>(QColor(255, 0, 0));
    QTest::newRow("0x00BBGGRR") << "12615680" << true << std::optional<QColor>(QColor(0, 128, 192));
    // The decimal row and the $-prefixed hex row are the same value, 0x1FFFFFFF. Both count as
    // valid and give no colour.
    QTest::newRow("clNone") << "536870911" << true << std::optional<QColor>();
    QTest::newRow("clNone hex") << "$1FFFFFFF" << true << std::optional<QColor>();
    // System colours are accepted both as a signed 32-bit number and as an unsigned one, and they
    // resolve through the application palette.
    QTest::newRow("clWindow signé") << "-2147483643" << true << std::optional<QColor>(p.color(QPalette::Base));
    QTest::newRow("clWindowText") << "2147483656" << true << std::optional<QColor>(p.color(QPalette::Text));
    QTest::newRow("0x") << "0x00FF00" << true << std::optional<QColor>(QColor(0, 255, 0));
    QTest::newRow("texte") << "bleu" << false << std::optional<QColor>();
    QTest::newRow("vide") << "" << false << std::optional<QColor>();
    // Words, empty text and numbers too large for 32 bits are rejected.
    QTest::newRow("trop grand") << "99999999999" << false << std::optional<QColor>();
}

void TestColourSchemes::colourValues()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(std::optional<QColor>, colour);
    // valid starts as the opposite of the expected result, so the comparison proves that
    // colourFromText actually wrote it.
    bool valid = !ok;
    QCOMPARE(colourFromText(text, &valid), colour);
    QCOMPARE(valid, ok);
    // The way back is checked only for a colour read from decimal text that begins with "1". Among
    // these rows that is only 12615680, so colourValue must turn QColor(0, 128, 192) back into
    // that same number.
    if (colour && ok && text.startsWith(QLatin1String("1")))
        QCOMPARE(QString::number(colourValue(*colour)), text);
}

void TestColourSchemes::missingFilesChangeNothing()
{
    clearColourFolder();
    Highlighters h;
    // With no files present, loading creates the folder at .../Tavrel/couleurs and leaves every
    // style as it was built.
    loadColours(h);
    QVERIFY(QDir(colourFolder()).exists());
    QVERIFY(colourFolder().endsWith(QLatin1String("/Tavrel/couleurs")));
    QVERIFY(allUnchanged(h));
}

void TestColourSchemes::loadChangesStyles()
{
    QVERIFY(ensureColourFolder());
    // As the Windows colour editor wrote it.
    QVERIFY(tavrel::test::writeFile(schemePath("Asp.ctv"),
                                    "[Comment]\r\nBackground=536870911\r\nForeground=255\r\nStyle=3\r\n\r\n"
                                    "[Space]\r\nBackground=12648447\r\nForeground=536870911\r\nStyle=0\r\n"));
    // Asp.ctv drives the Vbs lexer checked below. Style=3 must give bold and italic, and Style=4
    // in Html.ctv must give underline.
    QVERIFY(tavrel::test::writeFile(schemePath("Html.ctv"), "[Reserved word]\r\nForeground=32768\r\nStyle=4\r\n"));

    Highlighters h;
    QsciLexer *vbs = h.lexer(Highlighter::Vbs);
    QsciScintilla ed;
    // The lexer is attached to the editor before loading, so the SendScintilla checks show that
    // loading reaches an editor already using it.
    ed.setLexer(vbs);
    loadColours(h);

    // Foreground=255 of [Comment] shows as red on style 1.
    QCOMPARE(vbs->color(1), QColor(255, 0, 0));
    QVERIFY(vbs->font(1).bold() && vbs->font(1).italic() && !vbs->font(1).underline());
    QCOMPARE(attributeStyle(vbs, attr("Asp", "Comment")).fontStyle, FontBold | FontItalic);
    // The editor shows it (Scintilla colours are 0x00BBGGRR too).
    QCOMPARE(ed.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, 1UL), 255L);
    // QScintilla passes Qt's weights negated.
    QCOMPARE(qAbs(ed.SendScintilla(QsciScintillaBase::SCI_STYLEGETWEIGHT, 1UL)), long(QFont::Bold));
    QCOMPARE(ed.SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC, 1UL), 1L);

    // The Space background is the editor's, and styles without their own follow it.
    const QColor lightYellow(0xFF, 0xFF, 0xC0);
    // 12648447 is 0xC0FFFF; read as 0x00BBGGRR that is red 0xFF, green 0xFF and blue 0xC0, the
    // light yellow expected here.
    QCOMPARE(vbs->defaultPaper(), lightYellow);
    QCOMPARE(vbs->paper(0), lightYellow);
    // Styles 7 and 32 (Scintilla's default style) have no background of their own, so they take
    // the Space background.
    QCOMPARE(vbs->paper(7), lightYellow);
    QCOMPARE(ed.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, 7UL), long(colourValue(lightYellow)));
    QCOMPARE(ed.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, 32UL), long(colourValue(lightYellow)));
    // The sample holds a comment line inside an ASP block, so the grabbed picture has red comment
    // pixels on the yellow paper.
    ed.setText("<%\n' commentaire\nDim x\nx = \"Cha\u00eene\" & 12\n%>");
    ed.resize(400, 120);
    ed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ed));
    const QImage shot = ed.grab().toImage();
    QVERIFY(shot.save(tavrel::test::shotPath("kinds-scheme-Asp.png")));
    // The picture shows the comment in red on the light yellow of the file.
    QVERIFY(tavrel::test::pixelsOfColour(shot, QColor(255, 0, 0), 8) >= 3);
    // Light yellow must cover more than a quarter of the picture.
    QVERIFY(tavrel::test::pixelsOfColour(shot, lightYellow) > shot.width() * shot.height() / 4);
    QCOMPARE(vbs->paper(9), Highlighters().lexer(Highlighter::Vbs)->paper(9)); // has its own

    QsciLexer *html = h.lexer(Highlighter::Html);
    QCOMPARE(html->color(1), QColor(0, 128, 0));
    QVERIFY(html->font(1).underline());
    QCOMPARE(attributeStyle(html, attr("Html", "Reserved word")).fontStyle, int(FontUnderline));
    ed.setLexer(nullptr);
}

void TestColourSchemes::missingSectionOrKeyLeavesAttribute()
{
    QVERIFY(ensureColourFolder());
    // Three partial sections: one with a foreground only, one empty, and one with values that
    // cannot be parsed. 16711680 is 0xFF0000, which is blue in 0x00BBGGRR.
    QVERIFY(tavrel::test::writeFile(schemePath("Sql.ctv"),
                                    "[Reserved word]\r\nForeground=16711680\r\n\r\n"
                                    "[Number]\r\n\r\n"
                                    "[String]\r\nForeground=bleu\r\nStyle=x\r\n"));
    Highlighters h;
    const Highlighters fresh;
    loadColours(h);
    QsciLexer *sql = h.lexer(Highlighter::Sql);
    QsciLexer *before = fresh.lexer(Highlighter::Sql);

    const AttributeStyle reserved = attributeStyle(sql, attr("Sql", "Reserved word"));
    QCOMPARE(reserved.foreground, QColor(0, 0, 255));
    QCOMPARE(reserved.background, attributeStyle(before, attr("Sql", "Reserved word")).background);
    QCOMPARE(reserved.fontStyle, attributeStyle(before, attr("Sql", "Reserved word")).fontStyle);
    // Attributes with an empty section, bad values or no section at all keep the style they were
    // built with.
    for (const QString &name : QStringList{"Comment", "Number", "String", "Space"})
        QVERIFY2(sameStyle(attributeStyle(sql, attr("Sql", name)), attributeStyle(before, attr("Sql", name))),
                 qPrintable(name));
}

void TestColourSchemes::unreadableFileLeavesHighlighter()
{
    // A folder in place of Css.ctv makes the file unreadable. loadColourScheme then returns false,
    // and loadColours changes nothing.
    QVERIFY(QDir().mkpath(schemePath("Css.ctv")));
    Highlighters h;
    QVERIFY(!loadColourScheme(h.lexer(Highlighter::Css), *colourSchemeForLanguage("Css"), schemePath("Css.ctv")));
    loadColours(h);
    QVERIFY(allUnchanged(h));
}

void TestColourSchemes::oddColourFilesAreReported_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("tube nomme") << "fifo" << "ce n'est pas un fichier ordinaire";
    QTest::newRow("lien vers /dev/zero") << "zero" << "ce n'est pas un fichier ordinaire";
    QTest::newRow("fichier enorme") << "enorme" << "le fichier dépasse 16 Mo";
}

// Only a regular file of sane size is read: a FIFO would hang the start and
// /dev/zero would eat the memory.
void TestColourSchemes::oddColourFilesAreReported()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QVERIFY(ensureColourFolder());
    const QString file = schemePath("Php.ctv");
    if (kind == "fifo") {
        // The FIFO is created with owner-only rights; mkfifo returns 0 on success.
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (kind == "zero") {
        if (!QFileInfo::exists("/dev/zero"))
            QSKIP("pas de /dev/zero ici");
        QVERIFY(QFile::link("/dev/zero", file));
    } else {
        QVERIFY(tavrel::test::writeFile(file, "[Variable]\r\nForeground=255\r\n"));
        QFile big(file);
        // Growing the file to one byte past IniFile::kMaxBytes makes it too large without writing
        // its content.
        QVERIFY(big.resize(IniFile::kMaxBytes + 1)); // sparse: costs no disk
    }

    Highlighters h;
    QString error;
    // The error must carry both the reason and the file path.
    QVERIFY(!loadColourScheme(h.lexer(Highlighter::Php), *colourSchemeForLanguage("Php"), file, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY2(error.contains(file), qPrintable(error));

    // Php.ctv is the only failing file, so loadColours must return exactly one message, with the
    // same text as the direct call.
    const QStringList errors = loadColours(h);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first(), error);
    QVERIFY(allUnchanged(h));
}

void TestColourSchemes::saveWritesEveryAttributeAndLoadsBack()
{
    QVERIFY(ensureColourFolder());
    Highlighters h;
    QsciLexer *vbs = h.lexer(Highlighter::Vbs);
    // Changes attributes in all six schemes, saves each scheme to its file, checks the layout of
    // what was written, then loads everything into a new Highlighters and compares.
    setAttributeForeground(vbs, attr("Asp", "Comment"), QColor(128, 128, 128));
    setAttributeForeground(vbs, attr("Asp", "String"), QColor(0, 128, 192));
    setAttributeFontStyle(vbs, attr("Asp", "Space"), FontBold);
    setAttributeBackground(h.lexer(Highlighter::Html), attr("Html", "Space"), QColor(250, 240, 200));
    setAttributeFontStyle(h.lexer(Highlighter::Perl), attr("Perl", "Variable"), FontItalic | FontStrikeOut);
    setAttributeBackground(h.lexer(Highlighter::Php), attr("Php", "Variable"), QColor(1, 2, 3));
    setAttributeForeground(h.lexer(Highlighter::Css), attr("Css", "Key"), Qt::darkCyan);
    setAttributeForeground(h.lexer(Highlighter::Sql), attr("Sql", "Symbol"), Qt::magenta);

    for (const ColourScheme &s : colourSchemes()) {
        QString error;
        QVERIFY2(saveColourScheme(h.lexer(s.highlighter), s, schemePath(s.fileName), &error), qPrintable(error));
    }

    // Every attribute with its three keys, in CR LF lines.
    const QByteArray bytes = tavrel::test::readFile(schemePath("Asp.ctv"));
    // Comment has no background of its own, so 536870911 (no colour) is written for it. 8421504 is
    // 0x808080, the grey 128, 128, 128.
    QVERIFY(bytes.startsWith("[Comment]\r\nBackground=536870911\r\nForeground=8421504\r\nStyle="));
    // No doubled CR appears, and every LF is preceded by a CR, so every line ends in CR LF.
    QVERIFY(!bytes.contains("\r\r") && bytes.count('\n') == bytes.count("\r\n"));
    for (const ColourScheme &s : colourSchemes()) {
        IniFile ini(schemePath(s.fileName));
        QVERIFY(ini.load());
        QStringList names;
        for (const ColourAttribute &a : s.attributes)
            names << a.name;
        // The sections follow the scheme's attribute order, and each holds exactly these three
        // keys in this order.
        QCOMPARE(ini.sections(), names);
        for (const QString &n : names)
            QCOMPARE(ini.keys(n), QStringList({"Background", "Foreground", "Style"}));
    }

    Highlighters loaded;
    loadColours(loaded);
    for (const ColourScheme &s : colourSchemes())
        for (const ColourAttribute &a : s.attributes)
            QVERIFY2(sameStyle(attributeStyle(loaded.lexer(s.highlighter), a), attributeStyle(h.lexer(s.highlighter), a)),
                     qPrintable(s.language + "/" + a.name));
    // The Html Space background becomes the lexer's default paper, and Perl style 12 carries the
    // strike-out that was set on Variable.
    QCOMPARE(loaded.lexer(Highlighter::Html)->defaultPaper(), QColor(250, 240, 200));
    QVERIFY(loaded.lexer(Highlighter::Perl)->font(12).strikeOut());
}

TAVREL_TEST_MAIN(TestColourSchemes)
#include "tst_colourschemes.moc"
