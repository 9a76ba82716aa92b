// Large documents: the text after the screen is styled in the background (the
// same styles as styling it all at once), jumps to the end find it styled,
// character counts stay right across edits, nothing is lost by select all /
// Delete / undo, and a closed document's editor is destroyed and its memory
// handed back.

#include "testenv.h"

#include "app/mainwindow.h"
#include "core/settingsstore.h"
#include "documents/editor.h"
#include "documents/editorextras.h"
#include "documents/highlighters.h"

#include <Qsci/qscilexerhtml.h>

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>

using namespace tavrel;

namespace {

// About `size` bytes of HTML rows with accented text, then a PHP block whose
// words are known: `echo` (a PHP keyword) and `$fin` (a PHP variable).
QByteArray pageWithPhpAtEnd(qsizetype size)
{
    QByteArray out;
    out.reserve(size + 256);
    out += "<html>\n<body>\n<table>\n";
    for (int i = 0; out.size() < size; ++i)
        out += "<tr class=\"r\"><td>" + QByteArray::number(i) + "</td><td>\xC3\xA9t\xC3\xA9 \xE2\x82\xAC</td></tr>\n";
    out += "</table>\n<?php\n$fin = 1;\necho $fin;\n?>\n</body>\n</html>\n";
    return out;
}

long styleAt(Editor &e, long pos) { return e.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)); }

long countFromStart(Editor &e, long pos)
{
    return e.SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, 0ul, pos);
}

// Characters before byte position `pos` (a position inside a character counts
// the characters before that one).
long charactersBefore(const QByteArray &utf8, long pos)
{
    while (pos > 0 && pos < utf8.size() && (uchar(utf8.at(pos)) & 0xC0) == 0x80)
        --pos;
    return long(QString::fromUtf8(utf8.left(pos)).toUcs4().size());
}

void key(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, k, m);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, m);
    QApplication::sendEvent(w, &release);
}

} // namespace

class TestLargeDocuments : public QObject
{
    Q_OBJECT

    std::unique_ptr<QsciLexer> m_lexer;

    std::unique_ptr<Editor> shownEditor(const QByteArray &text)
    {
        auto e = std::make_unique<Editor>();
        e->resize(800, 600);
        e->setLexer(m_lexer.get());
        e->loadText(text, TextFormat{});
        e->show();
        if (!QTest::qWaitForWindowExposed(e.get()))
            qWarning("editor not exposed");
        return e;
    }

    static bool styledToEnd(Editor &e)
    {
        return !e.stylingAhead()
               && e.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) == e.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    }

private slots:
    void init() { m_lexer.reset(Highlighters::createLexer(Highlighter::Php, nullptr)); }
    void cleanup() { m_lexer.reset(); }

    void backgroundStylingMatchesStylingAtOnce()
    {
        const QByteArray text = pageWithPhpAtEnd(3 * 1024 * 1024);
        auto e = shownEditor(text);
        // Only the screen is styled by the first paint; the rest follows in slices.
        QVERIFY(e->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) < text.size() / 2);
        QVERIFY(e->stylingAhead());
        QTRY_VERIFY_WITH_TIMEOUT(styledToEnd(*e), 120000);

        Editor reference;
        reference.setLexer(m_lexer.get());
        reference.loadText(text, TextFormat{});
        reference.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0ul, -1l);
        for (long pos = 0; pos < text.size(); pos += 4099)
            QCOMPARE(styleAt(*e, pos), styleAt(reference, pos));
        for (long pos = text.size() - 300; pos < text.size(); ++pos)
            QCOMPARE(styleAt(*e, pos), styleAt(reference, pos));
        QCOMPARE(styleAt(*e, text.lastIndexOf("echo")), long(QsciLexerHTML::PHPKeyword));
        QCOMPARE(styleAt(*e, text.lastIndexOf("$fin")), long(QsciLexerHTML::PHPVariable));
    }

    void jumpToTheEndShowsPhpStyles()
    {
        const QByteArray text = pageWithPhpAtEnd(3 * 1024 * 1024);
        auto e = shownEditor(text);
        QTRY_VERIFY_WITH_TIMEOUT(styledToEnd(*e), 120000);
        key(e->viewport(), Qt::Key_End, Qt::ControlModifier);
        e->viewport()->repaint();
        QCOMPARE(e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), long(text.size()));
        QCOMPARE(styleAt(*e, text.lastIndexOf("echo")), long(QsciLexerHTML::PHPKeyword));
        QCOMPARE(styleAt(*e, text.lastIndexOf("$fin")), long(QsciLexerHTML::PHPVariable));
    }

    void jumpBeforeStylingEndsIsStyledToo()
    {
        const QByteArray text = pageWithPhpAtEnd(3 * 1024 * 1024);
        auto e = shownEditor(text);
        e->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        e->viewport()->repaint();
        QCOMPARE(styleAt(*e, text.lastIndexOf("echo")), long(QsciLexerHTML::PHPKeyword));
    }

    // Typing at the top, then a jump to the end: the screen there is styled at
    // once from the styles it had (an opened comment reaches it only later);
    // the text in between is redone in the background, and in the end every
    // style is the one styling it all at once gives.
    void jumpAfterTypingAtTheTop_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<long>("lastCellAfter");  // the style of the table's last "<td>" in the end
        QTest::newRow("texte") << QByteArray("<p>\xC3\xA9</p>") << long(QsciLexerHTML::Tag);
        QTest::newRow("commentaire ouvert") << QByteArray("<!--") << long(QsciLexerHTML::HTMLComment);
    }

    void jumpAfterTypingAtTheTop()
    {
        QFETCH(QByteArray, typed);
        QFETCH(long, lastCellAfter);
        QByteArray text = pageWithPhpAtEnd(3 * 1024 * 1024);
        auto e = shownEditor(text);
        QTRY_VERIFY_WITH_TIMEOUT(styledToEnd(*e), 120000);
        e->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0ul, typed.constData());
        text.insert(0, typed);
        e->viewport()->repaint();
        e->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        e->viewport()->repaint();
        const long lastCell = text.lastIndexOf("<td>");
        QCOMPARE(styleAt(*e, lastCell), long(QsciLexerHTML::Tag));
        QVERIFY(e->stylingAhead());
        QTRY_VERIFY_WITH_TIMEOUT(styledToEnd(*e), 120000);
        QCOMPARE(styleAt(*e, lastCell), lastCellAfter);

        Editor reference;
        reference.setLexer(m_lexer.get());
        reference.loadText(text, TextFormat{});
        reference.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0ul, -1l);
        for (long pos = 0; pos < text.size(); pos += 4099)
            QCOMPARE(styleAt(*e, pos), styleAt(reference, pos));
        for (long pos = text.size() - 300; pos < text.size(); ++pos)
            QCOMPARE(styleAt(*e, pos), styleAt(reference, pos));
    }

    // A huge selection is not copied for X11's primary selection when it is
    // made (the editor offers it without a copy); a small one is, as usual.
    void hugeSelectionNotCopiedWhenMade_data()
    {
        QTest::addColumn<long>("selected");
        QTest::addColumn<bool>("huge");
        QTest::newRow("tout le texte") << -1l << true;
        QTest::newRow("un peu plus d'un Mo") << 1024l * 1024 + 1 << true;
        QTest::newRow("un Mo") << 1024l * 1024 << false;
        QTest::newRow("un mot") << 5l << false;
    }

    void hugeSelectionNotCopiedWhenMade()
    {
        QFETCH(long, selected);
        QFETCH(bool, huge);
        const QByteArray text = pageWithPhpAtEnd(2 * 1024 * 1024);
        auto e = shownEditor(text);
        QApplication::setActiveWindow(e.get());
        e->setFocus();
        QTRY_VERIFY(e->hasFocus());
        QVERIFY(!hugeSelectionClaimed());
        e->SendScintilla(QsciScintillaBase::SCI_SETSEL, 10ul, selected < 0 ? long(text.size()) : 10 + selected);
        QCOMPARE(hasHugeSelection(e.get()), huge);
        QCOMPARE(hugeSelectionClaimed(), huge);
        if (huge)
            QVERIFY(!QGuiApplication::clipboard()->supportsSelection());
        // Another editor with the focus decides for itself.
        Editor other;
        other.setText(QStringLiteral("abc"));
        other.show();
        QApplication::setActiveWindow(&other);
        other.setFocus();
        QTRY_VERIFY(other.hasFocus());
        other.selectAll();
        QVERIFY(!hugeSelectionClaimed());
    }

    // Like a GTK caret: it stops blinking (and shows steadily) after 10 s
    // without input, so an idle window costs nothing; a key or a click wakes it.
    void caretRestsWhenIdle()
    {
        auto e = shownEditor(pageWithPhpAtEnd(64 * 1024));
        QApplication::setActiveWindow(e.get());
        e->setFocus();
        QTRY_VERIFY(e->hasFocus());
        QVERIFY(caretBlinking(e.get()));
        const long period = e->SendScintilla(QsciScintillaBase::SCI_GETCARETPERIOD);
        QTRY_VERIFY_WITH_TIMEOUT(!caretBlinking(e.get()), 20000);
        QCOMPARE(e->SendScintilla(QsciScintillaBase::SCI_GETCARETPERIOD), 0l);
        key(e.get(), Qt::Key_Right);
        QVERIFY(caretBlinking(e.get()));
        QCOMPARE(e->SendScintilla(QsciScintillaBase::SCI_GETCARETPERIOD), period);
    }

    void smallDocumentsAreNotStyledAhead()
    {
        auto e = shownEditor(pageWithPhpAtEnd(200 * 1024));
        QApplication::processEvents();
        QVERIFY(!e->stylingAhead());
    }

    // Counts from the start come from the checkpoints; an edit drops those after
    // it, and the counts stay those of the text as it now is.
    void characterCountsAcrossEdits()
    {
        QByteArray text = pageWithPhpAtEnd(2 * 1024 * 1024);
        auto e = shownEditor(text);
        QTRY_VERIFY_WITH_TIMEOUT(styledToEnd(*e), 120000);
        QVERIFY(e->characterCheckpoints().size() > 4);
        const QList<long> positions = {100000, 700001, 1500000, long(text.size()) - 10, long(text.size())};
        for (long pos : positions)
            QCOMPARE(countFromStart(*e, pos), charactersBefore(text, pos));

        const long at = text.indexOf('\n', 300000) + 1;
        e->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(at), "\xE2\x82\xAC\xC3\xA9");
        text.insert(at, "\xE2\x82\xAC\xC3\xA9");
        QVERIFY(e->characterCheckpoints().back().position <= at);
        for (long pos : positions)
            QCOMPARE(countFromStart(*e, pos), charactersBefore(text, pos));
        QTRY_VERIFY_WITH_TIMEOUT(styledToEnd(*e) && e->characterCheckpoints().back().position > 1500000, 120000);
        for (long pos : positions)
            QCOMPARE(countFromStart(*e, pos), charactersBefore(text, pos));
    }

    void selectAllDeleteUndoThenCloseFreesTheEditor()
    {
        SettingsStore::set("Recuperation", QStringLiteral("0"));
        const QByteArray text = pageWithPhpAtEnd(3 * 1024 * 1024);
        const QString path = test::sandboxRoot() + QStringLiteral("/grande.php");
        QVERIFY(test::writeFile(path, text));
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.openFiles({path});
        QPointer<Editor> e = w.currentEditor();
        QVERIFY(e);
        QCOMPARE(e->textBytes(), text);

        e->SendScintilla(QsciScintillaBase::SCI_SELECTALL);
        key(e, Qt::Key_Delete);
        QCOMPARE(e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH), 0l);
        w.findChild<QAction *>(QStringLiteral("Dfaire1"))->trigger();
        QCOMPARE(e->textBytes(), text);
        QVERIFY(!e->isModified());

        const int releases = Editor::memoryReleases();
        w.findChild<QAction *>(QStringLiteral("Fermerlefichierencours1"))->trigger();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(e.isNull());
        QTRY_VERIFY(Editor::memoryReleases() > releases);
    }
};

TAVREL_TEST_MAIN(TestLargeDocuments)
#include "tst_largedocuments.moc"
