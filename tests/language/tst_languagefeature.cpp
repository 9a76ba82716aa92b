// The language feature against a small scripted server (fakeserver.py): the
// text the server holds after every kind of edit, sent whole or as edits;
// problems in the shared "Problèmes" list at the right character; the
// server's completion entries before the built-in ones; the marks in a
// second view of the document.
#include "scriptedprompter.h"
#include "testenv.h"

#include "completion/completionfeature.h"
#include "core/commandtable.h"
#include "core/feature.h"
#include "core/settings.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "language/languagefeature.h"
#include "problems/problemsfeature.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>

using namespace tavrel;
using language::LanguageClient;
using language::LanguageFeature;

namespace {

constexpr int serverWait = 20000;

QString fakeTable(int sync, const QJsonArray &completions = {})
{
    const QJsonObject entry{
        {"nom", "fake"},
        {"types", QJsonArray{"Css", "Script"}},
        {"langage", "css"},
        {"commande", "/usr/bin/python3"},
        {"arguments", QJsonArray{qEnvironmentVariable("TAVREL_SOURCE_DIR") + "/tests/language/fakeserver.py"}},
        {"initialisation", QJsonObject{{"sync", sync}, {"completions", completions}, {"triggers", QJsonArray{"."}}}},
    };
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"serveurs", QJsonArray{entry}}}).toJson(QJsonDocument::Compact));
}

void typeText(QWidget *editor, const QString &text)
{
    // Characters outside ASCII go as key events of their own.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length - 1;
    }
}

} // namespace

class TestLanguageFeature : public QObject
{
    Q_OBJECT
    QMainWindow *m_window = nullptr;
    CommandTable *m_commands = nullptr;
    DocumentManager *m_documents = nullptr;
    test::ScriptedPrompter *m_prompter = nullptr;
    Services *m_services = nullptr;
    ProblemsFeature *m_problems = nullptr;
    LanguageFeature *m_feature = nullptr;

    Editor *editor() const { return m_documents->currentEditor(); }

    // Opens a document and waits for the server to have it (its first problems).
    void open(const QString &name, const QString &text)
    {
        QSignalSpy shown(m_feature, &LanguageFeature::problemsShown);
        QVERIFY(m_documents->create(name, text));
        editor()->resize(600, 300);
        editor()->show();
        editor()->setFocus();
        QVERIFY(shown.wait(serverWait));
    }

    // The server's copy of the current document and what it received.
    QJsonObject serverSide()
    {
        LanguageClient *client = m_feature->service()->clients().value(0);
        if (!client)
            return {};
        QJsonObject answer;
        bool done = false;
        client->request(QStringLiteral("test/text"), {{"uri", m_feature->uriOf(m_documents->current())}},
                        [&](const QJsonValue &result, const QString &) {
                            answer = result.toObject();
                            done = true;
                        });
        [[maybe_unused]] const bool answered = QTest::qWaitFor([&] { return done; }, serverWait);
        return answer;
    }

    QList<Problem> listed() const { return m_problems->list()->problems(); }

private slots:
    void init()
    {
        Settings::writeFlag(setting::completion, true);
        Settings::writeFlag(setting::closeTags, false);
        Settings::write(setting::languageServers, fakeTable(2));
        m_window = new QMainWindow;
        m_commands = new CommandTable(m_window);
        for (const char *name : {"Edition1", "Outils", "Html1"}) {
            auto *menu = new QMenu(m_window);
            menu->setObjectName(QLatin1String(name));
            m_commands->registerMenu(menu);
        }
        m_documents = new DocumentManager;
        m_prompter = new test::ScriptedPrompter;
        m_services = new Services;
        auto *side = new QTabWidget(m_window);
        FeatureContext context{m_documents, m_commands, side, m_prompter, m_window, m_services};
        (new CompletionFeature(m_window))->install(context);
        m_problems = new ProblemsFeature(m_window);
        m_problems->install(context);
        const QString table = QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("whole texts") ? fakeTable(1)
                                                                                                         : fakeTable(2);
        Settings::write(setting::languageServers, table);
        m_feature = new LanguageFeature(m_window);
        m_feature->install(context);
    }

    void cleanup()
    {
        delete m_window; // the servers end with the feature
        delete m_documents;
        delete m_prompter;
        delete m_services;
    }

    // Whatever the edit, the server holds the editor's text, byte for byte;
    // a server that takes edits gets only edits after the opening.
    void serverKeepsTheText_data()
    {
        QTest::addColumn<bool>("edits");
        QTest::newRow("edits") << true;
        QTest::newRow("whole texts") << false;
    }

    void serverKeepsTheText()
    {
        QFETCH(bool, edits);
        open(QStringLiteral("Sans Titre.css"), QStringLiteral("a {}\nb 😀 é {}\n"));
        Editor *e = editor();
        // Typing after characters of two UTF-16 units and of two bytes.
        e->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, e->positionFromLineIndex(1, 5));
        typeText(e, QStringLiteral("x€😀y"));
        QTest::keyClick(e, Qt::Key_Backspace);
        e->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 7UL);
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClick(e, Qt::Key_Return);
        // Several carets, a selection replaced by a paste, an undo.
        e->SendScintilla(QsciScintillaBase::SCI_SETSELECTION, 1UL, 1L);
        e->SendScintilla(QsciScintillaBase::SCI_ADDSELECTION, 3UL, 3L);
        typeText(e, QStringLiteral("ç"));
        e->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL, 4L);
        QApplication::clipboard()->setText(QStringLiteral("ligne\r\nsuite"));
        e->paste();
        e->undo();
        e->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        typeText(e, QStringLiteral("fin"));
        QTRY_COMPARE_WITH_TIMEOUT(serverSide().value("text").toString(), e->text(), serverWait);
        const QJsonArray received = serverSide().value("received").toArray();
        QCOMPARE(received.first().toString(), QStringLiteral("open"));
        for (qsizetype i = 1; i < received.size(); ++i)
            QCOMPARE(received.at(i).toString(), edits ? QStringLiteral("range") : QStringLiteral("full"));
    }

    // The server's problems: in the shared list under its name, at the
    // character (not the UTF-16 unit) where they are; underlined; counted;
    // a double-click in the list goes there. The feature has no list of its own.
    void problemsInTheSharedList()
    {
        open(QStringLiteral("Sans Titre.css"), QStringLiteral("p {}\n😀é faute\n"));
        QVERIFY(!m_window->findChild<QTreeView *>(QStringLiteral("Problemes")));
        QTRY_COMPARE(listed().size(), 1);
        const Problem p = listed().first();
        QCOMPARE(p.source, QStringLiteral("fake"));
        QCOMPARE(p.line, 2);
        QCOMPARE(p.column, 4); // 😀, é, space before it
        QCOMPARE(p.severity, Severity::Warning);
        QCOMPARE(p.message, QStringLiteral("faute ici"));
        QCOMPARE(p.document, m_documents->current());
        Editor *e = editor();
        const long at = 5 + 4 + 2 + 1; // bytes of "p {}\n", 😀, é, space
        QCOMPARE(e->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, LanguageFeature::warningIndicator, at), 1L);
        QCOMPARE(e->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, LanguageFeature::warningIndicator, at - 1), 0L);
        auto *counts = m_window->findChild<QLabel *>(QStringLiteral("CompteProblemes"));
        QVERIFY(counts);
        QCOMPARE(counts->text(), QStringLiteral("1 avertissement"));

        auto *list = m_window->findChild<QTreeWidget *>(QStringLiteral("problemes"));
        QVERIFY(list);
        QCOMPARE(list->topLevelItemCount(), 1);
        e->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
        emit list->itemActivated(list->topLevelItem(0), 0);
        QCOMPARE(e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), at);

        // Typed before it, as edits: the server's copy moves it one character on.
        e->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 5UL);
        typeText(e, QStringLiteral("ü"));
        QTRY_COMPARE_WITH_TIMEOUT(listed().value(0).column, 5, serverWait);
        e->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, at + 2);
        QTest::keyClick(e, Qt::Key_Delete);
        QTRY_COMPARE_WITH_TIMEOUT(listed().size(), 0, serverWait);
        QCOMPARE(counts->text(), QString());
    }

    // The server's entries come first in the list, the built-in ones after;
    // the list stays an offer (Return keeps its meaning) until moved into.
    void completionFromTheServer()
    {
        Settings::write(setting::languageServers,
                        fakeTable(2, QJsonArray{QJsonObject{{"label", "container-type"}, {"sortText", "1"}},
                                                QJsonObject{{"label", "color"}, {"sortText", "0"}}}));
        open(QStringLiteral("Sans Titre.css"), QStringLiteral("p { "));
        Editor *e = editor();
        e->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        typeText(e, QStringLiteral("co"));
        const auto shown = [e] {
            QStringList words;
            for (QListWidget *list : e->findChildren<QListWidget *>())
                if (list->isVisible()) {
                    words.clear();
                    for (int row = 0; row < list->count(); ++row)
                        words.append(list->item(row)->text());
                }
            return words;
        };
        QTRY_COMPARE_WITH_TIMEOUT(shown(), (QStringList{"color", "container-type", "content"}), serverWait);
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(e->text(), QStringLiteral("p { co\n"));
        e->setText(QStringLiteral("p { "));
        e->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        typeText(e, QStringLiteral("con"));
        QTRY_COMPARE_WITH_TIMEOUT(shown(), (QStringList{"color", "container-type", "content"}), serverWait);
        QVERIFY(e->isListActive());
        QTest::keyClick(e, Qt::Key_Down);
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(e->text(), QStringLiteral("p { container-type"));
    }

    // A second view of the document shows the server's marks with the same look.
    void marksInASecondView()
    {
        open(QStringLiteral("Sans Titre.css"), QStringLiteral("p {}\nfaute\n"));
        QTRY_COMPARE(listed().size(), 1);
        const int number = m_documents->current();
        Editor *first = m_documents->editor(number);
        auto *second = new Editor;
        second->shareDocumentOf(first);
        m_documents->addView(number, second);
        for (Editor *view : {first, second}) {
            QCOMPARE(view->SendScintilla(QsciScintillaBase::SCI_INDICGETSTYLE, LanguageFeature::warningIndicator),
                     long(QsciScintillaBase::INDIC_SQUIGGLE));
            QCOMPARE(view->SendScintilla(QsciScintillaBase::SCI_INDICGETFORE, LanguageFeature::warningIndicator), 0x0090E0L);
            QCOMPARE(view->SendScintilla(QsciScintillaBase::SCI_GETMOUSEDWELLTIME), 600L);
            QCOMPARE(view->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, LanguageFeature::warningIndicator, 6L), 1L);
        }
        m_documents->removeView(number);
        delete second;
    }

    // A missing server: one notice in the shared list, typing goes on.
    void missingServerNoticeOnce()
    {
        Settings::write(setting::languageServers, QStringLiteral(R"({"serveurs":[{"nom":"absent","types":["Css"],)"
                                                                  R"("langage":"css","commande":"/nulle/part/serveur"}]})"));
        QVERIFY(m_documents->create(QStringLiteral("a.css"), QStringLiteral("p {}")));
        QVERIFY(m_documents->create(QStringLiteral("b.css"), QStringLiteral("p {}")));
        QCOMPARE(listed().size(), 1);
        const Problem notice = listed().first();
        QCOMPARE(notice.source, LanguageFeature::noticeSource());
        QCOMPARE(notice.severity, Severity::Information);
        QCOMPARE(notice.line, 0);
        QVERIFY(notice.message.contains(QStringLiteral("« Installer les serveurs de langage... »")));
    }
};

TAVREL_TEST_MAIN(TestLanguageFeature)
#include "tst_languagefeature.moc"
