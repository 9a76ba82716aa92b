// HTML Tidy on small pages: the problems it finds and where (lines and
// columns of the document, server blocks hidden without moving anything),
// and the cleaned text, byte for byte, with the server blocks untouched.
#include "testenv.h"

#include "validation/pagetidy.h"

using namespace tavrel;
using namespace tavrel::validation;

using Expected = QList<QStringList>; // {line, column, "E"/"W", message}

// Registers PageMode with Qt's meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(PageMode)

namespace {

// Turns each Problem into {line, column, "E"/"W", message} so a whole result compares against an
// Expected literal in one QCOMPARE and a failure prints every field.
Expected described(const QList<Problem> &problems)
{
    Expected out;
    for (const Problem &p : problems)
        out << QStringList{QString::number(p.line), QString::number(p.column),
                           p.severity == Severity::Error ? QStringLiteral("E") : QStringLiteral("W"), p.message};
    // Sorts by line, then by column, comparing the numbers and not the strings, so "10" sorts
    // after "9" and not before it.
    std::sort(out.begin(), out.end(), [](const QStringList &a, const QStringList &b) {
        return a[0].toInt() != b[0].toInt() ? a[0].toInt() < b[0].toInt() : a[1].toInt() < b[1].toInt();
    });
    return out;
}

// The blocks' bytes, in order.
QList<QByteArray> blockTexts(const QByteArray &text, PageMode mode)
{
    // serverBlocks gives start and end as byte offsets with end exclusive, so mid(start, end -
    // start) is exactly the block's bytes.
    QList<QByteArray> out;
    for (const ServerBlock &b : serverBlocks(text, mode))
        out << text.mid(b.start, b.end - b.start);
    return out;
}

const QByteArray kHead = "<!DOCTYPE html>\n<html>\n<head><title>Essai</title></head>\n<body>\n";

} // namespace

// Covers page-mode lookup, finding server blocks, masking them, the problems validatePage reports
// with their places, progress and cancelling, and cleanPage's output and refusals.
class TestPageTidy : public QObject
{
    Q_OBJECT
private slots:
    // Several kinds share one mode: Wap is checked as Xml, Php4 as Php and Jsp as Asp, while Css
    // and Txt get None.
    void kinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<PageMode>("mode");
        QTest::newRow("html") << "Html" << PageMode::Html;
        QTest::newRow("xhtml") << "Xhtml" << PageMode::Xhtml;
        QTest::newRow("xml") << "Xml" << PageMode::Xml;
        QTest::newRow("wml") << "Wap" << PageMode::Xml;
        QTest::newRow("php") << "Php" << PageMode::Php;
        QTest::newRow("php4") << "Php4" << PageMode::Php;
        QTest::newRow("asp") << "Asp" << PageMode::Asp;
        QTest::newRow("jsp") << "Jsp" << PageMode::Asp;
        QTest::newRow("css") << "Css" << PageMode::None;
        QTest::newRow("texte") << "Txt" << PageMode::None;
    }
    // pageModeForKind takes the kind name as a string and returns the mode Tidy will run in.
    void kinds()
    {
        QFETCH(QString, kind);
        QFETCH(PageMode, mode);
        QCOMPARE(pageModeForKind(kind), mode);
    }

    // Each row lists the blocks expected in order; any "<?" or "<%" left out is not a server block
    // in that mode.
    void blocks_data()
    {
        QTest::addColumn<PageMode>("mode");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<QByteArray>>("expected");
        QTest::newRow("php") << PageMode::Php << QByteArray("<p><?php echo 1; ?></p><?= $a ?>")
                             << QList<QByteArray>{"<?php echo 1; ?>", "<?= $a ?>"};
        // A "?>" inside a double- or single-quoted PHP string does not close the block; only the
        // final one does.
        QTest::newRow("php string holding ?>") << PageMode::Php << QByteArray("a<?php echo \"?>\"; $b = '?>'; ?>b")
                                               << QList<QByteArray>{"<?php echo \"?>\"; $b = '?>'; ?>"};
        QTest::newRow("php comments") << PageMode::Php << QByteArray("<?php /* ?> */ $a = 1; // fin ?>x")
                                      << QList<QByteArray>{"<?php /* ?> */ $a = 1; // fin ?>"};
        // "<?xml" opens no block, while the short form "<?" does.
        QTest::newRow("xml declaration") << PageMode::Php << QByteArray("<?xml version=\"1.0\"?><a><? echo 2 ?></a>")
                                         << QList<QByteArray>{"<? echo 2 ?>"};
        // A block with no closing "?>" runs to the end of the text, trailing newline included.
        QTest::newRow("php left open") << PageMode::Php << QByteArray("<p>x</p>\n<?php\nfin();\n")
                                       << QList<QByteArray>{"<?php\nfin();\n"};
        // An ASP comment opened with "<%--" ends only at "--%>", so the "%>" inside it does not
        // close it.
        QTest::newRow("asp") << PageMode::Asp << QByteArray("<p><%= x %></p><%-- a %> b --%><% y %>")
                             << QList<QByteArray>{"<%= x %>", "<%-- a %> b --%>", "<% y %>"};
        // In Html mode the same markers are plain text and yield no block at all.
        QTest::newRow("html has none") << PageMode::Html << QByteArray("<p><?php x ?><% y %></p>") << QList<QByteArray>{};
    }
    void blocks()
    {
        QFETCH(PageMode, mode);
        QFETCH(QByteArray, text);
        QFETCH(QList<QByteArray>, expected);
        QCOMPARE(blockTexts(text, mode), expected);
    }

    // Masking replaces a block's characters with spaces but keeps its line breaks, so Tidy's line
    // and column numbers still match the editor.
    void mask()
    {
        // Masking uses one space per character, not per byte: "<?php" becomes 5 spaces, and the
        // second line, 15 bytes holding two two-byte letters, becomes 13 spaces.
        const QByteArray text = "a<?php\r\n  $t = \"\xC3\xA9t\xC3\xA9\";\n?>b";
        QCOMPARE(maskServerBlocks(text, serverBlocks(text, PageMode::Php)), QByteArray("a     \r\n             \n  b"));
    }

    void validate_data()
    {
        QTest::addColumn<PageMode>("mode");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Expected>("expected");
        // A clean page gives no problems at all, warnings included.
        QTest::newRow("clean page") << PageMode::Html << kHead + "<p>Bonjour</p>\n</body>\n</html>\n" << Expected{};
        QTest::newRow("known faults")
            << PageMode::Html
            << kHead + "<p>Un paragraphe</p>\n<img src=\"a.png\">\n<div id=\"x\">un</div><div id=\"x\">deux</div>\n"
                       "<p><b><i>gras</b></i></p>\n<p><em>un\n<p>deux</p>\n</body>\n</html>\n"
            << Expected{{"6", "1", "W", "<img> absence d'attribut \"alt\""},
                        {"7", "21", "W", "<div> ancre \"x\" déjà défini"},
                        {"8", "7", "W", "remplacement des b inattendus par </b>"},
                        {"8", "18", "W", "insertion implicite de <i>"},
                        {"8", "18", "W", "réduction des <i> vides"},
                        {"9", "4", "W", "absence de </em> avant <p>"},
                        {"10", "4", "W", "insertion implicite de <em>"}};
        // Tabs and accented letters count as one column each, as in the editor.
        QTest::newRow("tab and accents")
            << PageMode::Html << kHead + "\t<img src=\"a\">\n\xC3\xA9\xC3\xA9<img src=\"b\">\n</body>\n</html>\n"
            << Expected{{"5", "2", "W", "<img> absence d'attribut \"alt\""}, {"6", "3", "W", "<img> absence d'attribut \"alt\""}};
        QTest::newRow("crlf and cr")
            << PageMode::Html << QByteArray(kHead).replace("\n", "\r\n") + "\r<img src=\"a\">\r\n</body></html>\r\n"
            << Expected{{"6", "1", "W", "<img> absence d'attribut \"alt\""}};
        // In Xml mode the unclosed p is an error, "E", not a warning, and it is placed at the
        // closing tag that exposed it.
        QTest::newRow("unclosed p in xml")
            << PageMode::Xml << QByteArray("<?xml version=\"1.0\"?>\n<doc>\n<p>un\n</doc>\n")
            << Expected{{"4", "1", "E", "</doc> inattendu dans <p>"}};
        // The markup inside the blocks is not the page's; what follows keeps its place.
        QTest::newRow("php page")
            << PageMode::Php
            << kHead + "<?php $t = \"\xC3\xA9<b>\"; ?><img src=\"x\">\n<?php\n  echo '<div>';\n?><img src=\"y\">\n</body>\n</html>\n"
            << Expected{{"5", "22", "W", "<img> absence d'attribut \"alt\""}, {"8", "3", "W", "<img> absence d'attribut \"alt\""}};
        QTest::newRow("asp page")
            << PageMode::Asp
            << "<%@ Language=VBScript %>\n" + kHead + "<% Response.Write(\"<p>\") %><img src=\"x\">\n</body>\n</html>\n"
            << Expected{{"6", "28", "W", "<img> absence d'attribut \"alt\""}};
    }
    // Warnings and errors still give status Ok; that status only says Tidy ran to the end.
    void validate()
    {
        QFETCH(PageMode, mode);
        QFETCH(QByteArray, text);
        QFETCH(Expected, expected);
        const ValidationOutcome outcome = validatePage(text, mode);
        QCOMPARE(outcome.status, ValidationOutcome::Ok);
        QCOMPARE(described(outcome.problems), expected);
    }

    void progressAndCancel()
    {
        // 2000 repeated paragraphs make a page large enough to report progress over several steps.
        const QByteArray text = kHead + QByteArray("<p>texte</p>\n").repeated(2000) + "</body>\n</html>\n";
        TidyProgress done;
        QCOMPARE(validatePage(text, PageMode::Html, &done).status, ValidationOutcome::Ok);
        // Once validation has finished, both done and total equal the page size in bytes.
        QCOMPARE(done.done.load(), text.size());
        QCOMPARE(done.total.load(), text.size());

        TidyProgress stopped;
        // cancel is set before the call starts, so both validatePage and cleanPage must check it
        // and return Cancelled rather than a result.
        stopped.cancel = true;
        QCOMPARE(validatePage(text, PageMode::Html, &stopped).status, ValidationOutcome::Cancelled);
        TidyProgress stoppedClean;
        stoppedClean.cancel = true;
        QCOMPARE(cleanPage(text, PageMode::Html, CleanOptions{}, "\n", &stoppedClean).status, CleanOutcome::Cancelled);
    }

    void clean_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<bool>("upper");
        QTest::addColumn<bool>("keepEncoding");
        QTest::addColumn<QByteArray>("expected");
        // Each row cleans this page; the options and the line end passed in decide the bytes that
        // come back.
        const QByteArray page = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n"
                                "<p>\xC3\xA9t\xC3\xA9</p><ul><li>un</li></ul>\n</body></html>\n";
        // The expected output puts each block element on its own line and indents it two spaces
        // per nesting level under body and head.
        const QByteArray cleaned = "<!DOCTYPE html>\n<html>\n<head>\n  <title>t</title>\n</head>\n<body>\n"
                                   "  <p>\xC3\xA9t\xC3\xA9</p>\n  <ul>\n    <li>un</li>\n  </ul>\n</body>\n</html>\n";
        QTest::newRow("lf") << page << QByteArray("\n") << false << true << cleaned;
        QTest::newRow("crlf") << QByteArray(page).replace("\n", "\r\n") << QByteArray("\r\n") << false << true
                              << QByteArray(cleaned).replace("\n", "\r\n");
        // The line end comes from the argument, not from the input: LF input asked for "\r" gives
        // CR output.
        QTest::newRow("cr") << page << QByteArray("\r") << false << true << QByteArray(cleaned).replace("\n", "\r");
        // With keepEncoding off, each two-byte letter becomes an entity reference and the rest is
        // unchanged.
        QTest::newRow("entities") << page << QByteArray("\n") << false << false
                                  << QByteArray(cleaned).replace("\xC3\xA9", "&eacute;");
        // Upper case changes the element names only; the DOCTYPE line is written as it was.
        QTest::newRow("upper case")
            << page << QByteArray("\n") << true << true
            << QByteArray("<!DOCTYPE html>\n<HTML>\n<HEAD>\n  <TITLE>t</TITLE>\n</HEAD>\n<BODY>\n"
                          "  <P>\xC3\xA9t\xC3\xA9</P>\n  <UL>\n    <LI>un</LI>\n  </UL>\n</BODY>\n</HTML>\n");
    }
    void clean()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, lineEnd);
        QFETCH(bool, upper);
        QFETCH(bool, keepEncoding);
        QFETCH(QByteArray, expected);
        CleanOptions options;
        options.tagCase = upper ? TagCase::Upper : TagCase::Lower;
        options.keepEncoding = keepEncoding;
        // lineEnd is passed separately from the options because it is not one of the CleanOptions
        // fields.
        const CleanOutcome outcome = cleanPage(text, PageMode::Html, options, lineEnd);
        QCOMPARE(outcome.status, CleanOutcome::Ok);
        QCOMPARE(outcome.text, expected);
    }

    // Wherever a block sits (in text, a list, an attribute, a tag, a script,
    // the title), it comes back as it was, in its place among the others.
    void cleanKeepsServerBlocks_data()
    {
        // The xhtml column turns on XHTML output, which changes how attributes are written around
        // the blocks.
        QTest::addColumn<PageMode>("mode");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("xhtml");
        // Blocks sit before the DOCTYPE, in the title, in an attribute value, in place of
        // attributes, inside text, between list items, in a script and on their own lines.
        QTest::newRow("php")
            << PageMode::Php
            << QByteArray("<?php\n$titre = \"Essai <b>\";   // commentaire ?\nif ($x > 1) { echo \"<p>\"; }\n?>\n"
                          "<!DOCTYPE html>\n<html><head><title><?= $titre ?></title></head>\n<body>\n"
                          "<div class=\"<?php echo $cls; ?>\" <?php if ($a) echo 'id=\"a\"'; ?>>\n"
                          "<P>texte   <?php   echo  \"x\" ;  ?>   suite\n"
                          "<ul><?php foreach ($l as $e): ?><li><?= $e ?></li><?php endforeach; ?></ul>\n"
                          "<script>var a = <?php echo json_encode($a); ?>;</script>\n<div>\n<?php\n  foo();\n    bar();\n?>\n"
                          "</div></div>\n</body></html>\n")
            << false;
        // In XHTML output blocks sit between table rows and inside an href next to a two-byte
        // letter.
        QTest::newRow("php xhtml")
            << PageMode::Php
            << QByteArray("<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n"
                          "<table><?php foreach ($r as $x): ?><tr><td><?= $x ?></td></tr><?php endforeach ?></table>\n"
                          "<a href=\"<?= $u ?>\">\xC3\xA9</a>\n</body></html>\n")
            << true;
        // JSP with CRLF line ends: a directive, a multi-line scriptlet, an expression in an href
        // and a "<%-- --%>" comment.
        QTest::newRow("jsp")
            << PageMode::Asp
            << QByteArray("<%@ page language=\"java\" %>\r\n<!DOCTYPE html>\r\n<html><head><title>t</title></head><body>\r\n"
                          "<div><p>\r\n<%\r\n   if (x) {\r\n      out.print(\"<b>\");\r\n   }\r\n%>\r\n</p>"
                          "<a href=\"<%= url %>\">lien</a><%-- commentaire --%></div>\r\n</body></html>\r\n")
            << false;
    }
    void cleanKeepsServerBlocks()
    {
        QFETCH(PageMode, mode);
        QFETCH(QByteArray, text);
        QFETCH(bool, xhtml);
        CleanOptions options;
        options.xhtml = xhtml;
        // The test passes the line end the input uses, so any change in the blocks cannot come
        // from different line breaks.
        const QByteArray lineEnd = text.contains("\r\n") ? "\r\n" : "\n";
        const CleanOutcome outcome = cleanPage(text, mode, options, lineEnd);
        QCOMPARE(outcome.status, CleanOutcome::Ok);
        // The page must actually change; otherwise the next comparison would pass without any
        // cleaning being tested.
        QVERIFY(outcome.text != text);
        // The blocks are found again in the cleaned text, and their bytes and order must match
        // those of the input.
        QCOMPARE(blockTexts(outcome.text, mode), blockTexts(text, mode));
        // Every "<?" or "<%" except "<?xml" must be found as a block, so none can be silently read
        // as markup.
        QCOMPARE(blockTexts(text, mode).size(), text.count("<?") + text.count("<%") - text.count("<?xml"));
    }

    // A block standing for attributes stays bare (Tidy would give it an empty value).
    void cleanAttributeBlock()
    {
        // The block stands in the tag where attributes go, with nothing to its left or right.
        const QByteArray text = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n"
                                "<div <?php if ($a) echo 'id=\"a\"'; ?>>x</div>\n</body></html>\n";
        CleanOptions options;
        // XHTML output would normally write every attribute with a value, which makes this the
        // case to check.
        options.xhtml = true;
        const CleanOutcome outcome = cleanPage(text, PageMode::Php, options, "\n");
        QCOMPARE(outcome.status, CleanOutcome::Ok);
        // The block comes back bare in the div tag, and the div is indented two spaces under body.
        QVERIFY(outcome.text.contains("\n  <div <?php if ($a) echo 'id=\"a\"'; ?>>\n"));
    }

    // Tidy keeps the last of two repeated attributes: the block in the first would be lost.
    void cleanRefusesAlteredBlocks()
    {
        // The block is in the first of two class attributes, the one Tidy drops.
        const QByteArray text = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n"
                                "<div class=\"<?php echo $c; ?>\" class=\"b\">x</div>\n</body></html>\n";
        const CleanOutcome outcome = cleanPage(text, PageMode::Php, CleanOptions{}, "\n");
        // cleanPage compares the blocks before and after and returns Refused rather than a text
        // with a block lost.
        QCOMPARE(outcome.status, CleanOutcome::Refused);
        QCOMPARE(outcome.message, QStringLiteral("Le nettoyage modifierait les blocs de code serveur (<?php ?>, <% %>) : "
                                                 "la page n'a pas été modifiée."));
        // On a refusal the text is empty; only the message explains why.
        QVERIFY(outcome.text.isEmpty());
    }

    // Tidy writes nothing for a page with errors; the problems say where they are.
    void cleanFailsOnErrors()
    {
        // The same page as the Xml validation row, so the problems below are the ones validation
        // reports.
        const QByteArray text = "<?xml version=\"1.0\"?>\n<doc>\n<p>un\n</doc>\n";
        const CleanOutcome outcome = cleanPage(text, PageMode::Xml, CleanOptions{}, "\n");
        // Failed means Tidy produced no output because of errors, as opposed to Refused.
        QCOMPARE(outcome.status, CleanOutcome::Failed);
        QVERIFY(outcome.text.isEmpty());
        // The failed clean still returns Tidy's problems, with the same line and column as
        // validation.
        QCOMPARE(described(outcome.problems), (Expected{{"4", "1", "E", "</doc> inattendu dans <p>"}}));
    }
};

TAVREL_TEST_MAIN(TestPageTidy)
#include "tst_pagetidy.moc"
