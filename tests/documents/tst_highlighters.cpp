/*
 * Checks Highlighters, which owns one QScintilla lexer per colouring style: their object names and
 * order, the lexer each kind gets, copies made for other owners, and a font size shared by all of
 * them. For each kind that is coloured, a sample is styled in a real editor, and the style and
 * colour under a chosen word are compared with the lexer's defaults. A screenshot is then saved
 * and searched for pixels of that colour where the word is drawn.
 */
#include "documents/filekinds.h"
#include "documents/highlighters.h"
#include "documents/vbslexer.h"

#include "shots.h"
#include "testenv.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QFontInfo>

using namespace tavrel;

namespace {

// A sample of each language and a word in it that must be coloured.
struct Sample
{
    QByteArray text;
    // Must occur in text; its first occurrence is the one checked.
    QByteArray word;
};

Sample sampleFor(Highlighter h)
{
    // None has no lexer and so gets an empty sample.
    switch (h) {
    case Highlighter::Html: return {"<html>\n<body onload=\"f()\">Texte &amp; plus</body>\n</html>", "body"};
    case Highlighter::Php: return {"<html>\n<?php\nfunction f($a) { echo \"x\"; }\n?>\n</html>", "function"};
    case Highlighter::Perl: return {"#!/usr/bin/perl\nmy $x = 1;\nif ($x) { print \"a\"; }", "if"};
    case Highlighter::Vbs: return {"<%\nDim x\nIf x Then Response.Write \"a\"\nEnd If\n%>", "Dim"};
    case Highlighter::Java: return {"import java.awt.*;\npublic class A extends Applet {\n}", "public"};
    case Highlighter::Js: return {"var x = 1;\nfunction f() { return x; }", "function"};
    case Highlighter::Css: return {"body { color: red; margin: 0 }", "color"};
    case Highlighter::Xml: return {"<?xml version=\"1.0\"?>\n<wml>\n  <card id=\"a\">x</card>\n</wml>", "card"};
    case Highlighter::Sql: return {"CREATE TABLE Nom (\n  id INT NOT NULL\n);", "CREATE"};
    case Highlighter::Cpp: return {"#include <stdio.h>\nint main() { return 0; }", "return"};
    case Highlighter::Asp: return {"<p runat=\"server\">\n<%\nDim x\n%>\n</p>", "Dim"};
    case Highlighter::Jsp: return {"<p>l'apostrophe</p>\n<% int i = 0; %>", "int"};
    case Highlighter::None: break;
    }
    return {};
}

QString fileNameFor(QString kind)
{
    // The empty kind is saved as kinds-autre.png, and a slash would make a folder, so C/C++
    // becomes kinds-C-C++.png.
    if (kind.isEmpty())
        kind = QStringLiteral("autre");
    return tavrel::test::shotPath(QStringLiteral("kinds-") + kind.replace(QLatin1Char('/'), QLatin1Char('-'))
                                  + QStringLiteral(".png"));
}

long fore(QsciScintilla &ed, long style)
{
    // Foreground colour of a style, in Scintilla's 0x00BBGGRR form.
    return ed.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, static_cast<unsigned long>(style));
}

} // namespace

class TestHighlighters : public QObject
{
    Q_OBJECT
private slots:
    void namesAndTypes();
    void everyKindColours_data();
    void everyKindColours();
    void vbsUsesTheVbscriptLexer();
    void fontIsMonospaceAndFollowsSize();
};

void TestHighlighters::namesAndTypes()
{
    Highlighters h;
    const QStringList names{"Hhtml", "Hphp", "Hperl", "Hvbs", "Hjava", "Hjs", "Hcss", "Hxml", "Hsql", "Hcpp", "Hasp", "Hjsp"};
    QStringList seen;
    for (QsciLexer *l : h.lexers()) {
        QVERIFY(l);
        // Every lexer is a child of h, so it is deleted together with h.
        QCOMPARE(l->parent(), &h);
        seen << l->objectName();
    }
    // Twelve lexers in this order; Highlighter::None has none.
    QCOMPARE(seen, names);
    QCOMPARE(h.findChild<QsciLexer *>("Hvbs"), h.lexer(Highlighter::Vbs));
    QVERIFY(qobject_cast<VbsLexer *>(h.lexer(Highlighter::Vbs)));
    QCOMPARE(QByteArray(h.lexer(Highlighter::Php)->lexer()), QByteArray("hypertext"));
    QCOMPARE(h.lexer(Highlighter::None), nullptr);
    QCOMPARE(h.lexerForKind("Txt"), nullptr);
    // ASP and JSP pages are HTML with server script: the hypertext lexer.
    QCOMPARE(h.lexerForKind("Asp"), h.lexer(Highlighter::Asp));
    QCOMPARE(QByteArray(h.lexerForKind("Jsp")->lexer()), QByteArray("hypertext"));

    // Copies for the colour editor: same kind, same font, not the shared ones.
    QObject owner;
    // Makes a new lexer of the same type under the given parent, with the shared lexer's fonts;
    // None gives nullptr.
    QsciLexer *copy = Highlighters::createLexer(Highlighter::Vbs, &owner);
    QVERIFY(qobject_cast<VbsLexer *>(copy));
    QCOMPARE(copy->parent(), &owner);
    QCOMPARE(copy->font(VbsLexer::Keyword), h.lexer(Highlighter::Vbs)->font(VbsLexer::Keyword));
    QCOMPARE(Highlighters::createLexer(Highlighter::None, &owner), nullptr);
}

void TestHighlighters::everyKindColours_data()
{
    QTest::addColumn<QString>("kind");
    // The empty kind is tested too, since unknown files colour as Html; kinds whose highlighter is
    // None, such as Txt and Log, get no row.
    QStringList kinds{QString()};
    for (const FileKind &k : fileKinds())
        kinds << k.name;
    for (const QString &k : kinds)
        if (highlighterForKind(k) != Highlighter::None)
            QTest::newRow(k.isEmpty() ? "(vide)" : qPrintable(k)) << k;
}

void TestHighlighters::everyKindColours()
{
    QFETCH(QString, kind);
    Highlighters h;
    QsciLexer *lexer = h.lexerForKind(kind);
    QVERIFY(lexer);
    const Sample sample = sampleFor(highlighterForKind(kind));

    QsciScintilla ed;
    ed.resize(520, 180);
    ed.setLexer(lexer);
    ed.setText(QString::fromUtf8(sample.text));
    // Styles the whole text, 0 to the end given as -1, so the styles are there before anything is
    // painted.
    ed.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);

    // The offset in the UTF-8 sample is also the Scintilla position, as Scintilla counts positions
    // in bytes.
    const long pos = sample.text.indexOf(sample.word);
    QVERIFY(pos >= 0);
    const long style = ed.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos));
    // The word needs a style other than the default, and that style a foreground of its own;
    // without both, finding its colour in the picture would prove nothing.
    QVERIFY2(style != lexer->defaultStyle(), qPrintable(QString("style %1").arg(style)));
    QVERIFY2(fore(ed, style) != fore(ed, lexer->defaultStyle()), qPrintable(QString("style %1").arg(style)));

    ed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ed));
    const QImage shot = ed.grab().toImage();
    QVERIFY(shot.save(fileNameFor(kind)));

    // The picture shows the word in its own colour (Scintilla colours are 0x00BBGGRR).
    const long colour = fore(ed, style);
    // Splits 0x00BBGGRR into channels: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    const QColor wordColour(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
    const auto at = [&](long position) {
        return QPoint(int(ed.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position)),
                      int(ed.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position)));
    };
    // Scintilla gives points inside the viewport while the grab covers the whole widget, so the
    // rectangle is moved by the viewport's offset in the frame.
    const QPoint offset = ed.viewport()->mapTo(&ed, QPoint(0, 0));
    const int lineHeight = int(ed.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
    // Spans from the word's first character to just past its last, one text line high.
    const QRect word = QRect(at(pos), at(pos + sample.word.size()) + QPoint(0, lineHeight - 1)).translated(offset);
    // test::pixelsOfColour counts the pixels of the shot inside the word's rectangle that match
    // its colour with tolerance 8; at least three must.
    QVERIFY2(test::pixelsOfColour(shot, wordColour, 8, word) >= 3,
             qPrintable(QString("%1 absent de %2").arg(wordColour.name(), fileNameFor(kind))));
    ed.setLexer(nullptr);
}

void TestHighlighters::vbsUsesTheVbscriptLexer()
{
    Highlighters h;
    QsciScintilla ed;
    ed.setLexer(h.lexer(Highlighter::Vbs));
    QCOMPARE(ed.SendScintilla(QsciScintillaBase::SCI_GETLEXER), long(QsciScintillaBase::SCLEX_VBSCRIPT));

    // Case does not matter; a quote starts a comment; functions have their own style.
    ed.setText("DIM s ' note\ns = UCase(\"a\")");
    ed.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    const auto styleAt = [&ed](int pos) { return ed.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos); };
    QCOMPARE(styleAt(0), long(VbsLexer::Keyword));
    QCOMPARE(styleAt(6), long(VbsLexer::Comment));
    QCOMPARE(styleAt(17), long(VbsLexer::Function));
    QCOMPARE(styleAt(23), long(VbsLexer::String));
    ed.setLexer(nullptr);
}

void TestHighlighters::fontIsMonospaceAndFollowsSize()
{
    Highlighters h;
    QsciLexer *perl = h.lexer(Highlighter::Perl);
    QsciScintilla ed;
    ed.setLexer(perl);
    // Style numbers of QScintilla's Perl lexer: 2 is a comment, 5 a keyword.
    const int comment = 2;
    const int keyword = 5;
    QCOMPARE(perl->font(comment).family(), QStringLiteral("Courier New"));
    QVERIFY(QFontInfo(perl->font(comment)).fixedPitch());
    QCOMPARE(perl->font(keyword).pointSize(), Highlighters::kDefaultFontSize);
    const bool keywordBold = perl->font(keyword).bold();

    // The new size reaches every lexer, not only Perl, keeps other font attributes such as bold,
    // and shows in the attached editor's style.
    h.setFontSize(14);
    QCOMPARE(perl->font(keyword).pointSize(), 14);
    QCOMPARE(perl->font(keyword).bold(), keywordBold);
    QCOMPARE(h.lexer(Highlighter::Html)->font(1).pointSize(), 14);
    QCOMPARE(ed.SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, keyword), 14L);

    h.setFontSize(0); // not a size: left as it is
    QCOMPARE(perl->font(keyword).pointSize(), 14);
    ed.setLexer(nullptr);
}

TAVREL_TEST_MAIN(TestHighlighters)
#include "tst_highlighters.moc"
