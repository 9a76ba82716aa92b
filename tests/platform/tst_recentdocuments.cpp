/*
 * Checks how the program adds documents to the shared recently-used list in XBEL format.
 * addToRecentlyUsed updates the file that recentlyUsedFile names, while withRecentEntry takes
 * bytes and returns new ones; each test reads the result back with readList, which keeps the
 * fields the tests compare plus a canonical form of each entry. init deletes the list before every
 * test, so each starts from no file or from bytes it writes itself. A list that cannot be used
 * must stay as it was, and entries other programs wrote must come out unchanged.
 */
#include "platform/recentdocuments.h"

#include "testenv.h"

#include <QFile>
#include <QMap>
#include <QXmlStreamReader>

using namespace tavrel;

namespace {

// Children are matched by namespace URI, not by prefix, so a rewrite that changes prefixes still
// passes.
const QString kBookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

// A list written by other desktop programs, with the parts a rewrite could drop.
QByteArray foreignList()
{
    // The source folder from CTest: __FILE__ may be relative under a compiler cache.
    return test::readFile(qEnvironmentVariable("TAVREL_SOURCE_DIR") + QStringLiteral("/tests/platform/data/foreign-recently-used.xbel"));
}

// One top-level bookmark as readList sees it; attribute values stay text, so counts compare as
// strings.
struct Bookmark
{
    QString href;
    QString added;
    QString modified;
    QString mime;
    QMap<QString, QString> counts; // application name -> count
    QMap<QString, QString> execs;
    QString canonical;             // names with namespaces, attributes, texts
};

// Reads the list as a namespace-aware consumer does; fails the test on bad XML.
QList<Bookmark> readList(const QByteArray &xml, bool *ok)
{
    // depth is 0 outside a bookmark, 1 on the bookmark element and one more per nested element, so
    // everything inside an entry goes to the last one appended.
    QList<Bookmark> list;
    QXmlStreamReader r(xml);
    int depth = 0;
    bool rootChecked = false;
    *ok = true;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // Only the first start element is checked, and a wrong root only clears *ok; parsing
            // goes on.
            if (!rootChecked) {
                rootChecked = true;
                *ok = r.name() == u"xbel" && r.attributes().value("version") == u"1.0";
            }
            // A bookmark counts only at top level and with no namespace, so nested or prefixed
            // elements with the same local name start no entry.
            if (depth == 0 && r.name() == u"bookmark" && r.namespaceUri().isEmpty()) {
                list.append(Bookmark{});
                list.last().href = r.attributes().value("href").toString();
                list.last().added = r.attributes().value("added").toString();
                list.last().modified = r.attributes().value("modified").toString();
                depth = 1;
            } else if (depth > 0) {
                ++depth;
            }
            if (depth > 0) {
                Bookmark &b = list.last();
                QStringList attrs;
                for (const auto &a : r.attributes())
                    attrs << "{" + a.namespaceUri().toString() + "}" + a.name().toString() + "=" + a.value().toString();
                attrs.sort();
                b.canonical += "<{" + r.namespaceUri().toString() + "}" + r.name().toString() + " " + attrs.join(' ') + ">";
                if (r.namespaceUri() == kMimeNs && r.name() == u"mime-type")
                    b.mime = r.attributes().value("type").toString();
                if (r.namespaceUri() == kBookmarkNs && r.name() == u"application") {
                    const QString name = r.attributes().value("name").toString();
                    // A second application element with the same name overwrites the first in both
                    // maps.
                    b.counts[name] = r.attributes().value("count").toString();
                    b.execs[name] = r.attributes().value("exec").toString();
                }
            }
        } else if (r.isEndElement() && depth > 0) {
            list.last().canonical += "</>";
            --depth;
        } else if (r.isCharacters() && !r.isWhitespace() && depth > 0) {
            // Whitespace-only text is skipped, so reindenting leaves the canonical form alone; XML
            // comments never enter it, which is why the foreign list's comment is checked on the
            // raw bytes.
            list.last().canonical += r.text().toString();
        }
    }
    // Checked after the loop, since atEnd also turns true when an error occurs.
    if (r.hasError()) {
        qWarning() << r.errorString() << r.lineNumber();
        *ok = false;
    }
    return list;
}

// The pointer goes into list and is valid only while list lives unchanged; nullptr when no href
// matches exactly.
const Bookmark *find(const QList<Bookmark> &list, const QString &href)
{
    for (const Bookmark &b : list)
        if (b.href == href)
            return &b;
    return nullptr;
}

} // namespace

class TestRecentDocuments : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void newList();
    void foreignEntriesKept();
    void reAddingCounts();
    void sharedEntryGainsApplication();
    void brokenListLeftAlone_data();
    void brokenListLeftAlone();
    void mimeType_data();
    void mimeType();
};

void TestRecentDocuments::init()
{
    // Runs before every test, so no list carries over; a missing file just makes remove fail.
    QFile::remove(recentlyUsedFile());
}

void TestRecentDocuments::newList()
{
    const QString doc = test::sandboxRoot() + "/home/site/été 1.html";
    QVERIFY(test::writeFile(doc, "<p></p>"));
    QVERIFY(addToRecentlyUsed(doc));

    QCOMPARE(recentlyUsedFile(), test::sandboxRoot() + "/data/recently-used.xbel");
    const QByteArray xml = test::readFile(recentlyUsedFile());
    QVERIFY(xml.contains("xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\""));
    QVERIFY(xml.contains("xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\""));
    bool ok = false;
    const QList<Bookmark> list = readList(xml, &ok);
    QVERIFY(ok);
    QCOMPARE(list.size(), 1);
    const Bookmark &b = list.first();
    // The href is fully percent-encoded, so é and the space appear as escapes, as the next check
    // spells out.
    QCOMPARE(b.href, QUrl::fromLocalFile(doc).toString(QUrl::FullyEncoded));
    QVERIFY(b.href.contains("%C3%A9t%C3%A9%201.html"));
    QVERIFY(QDateTime::fromString(b.added, Qt::ISODateWithMs).isValid());
    QCOMPARE(b.mime, QStringLiteral("text/html"));
    QCOMPARE(b.counts.value("Tavrel"), QStringLiteral("1"));
    QCOMPARE(b.execs.value("Tavrel"), QStringLiteral("'tavrel %u'"));
    // Neither group nor others may read the new list.
    QCOMPARE(QFile::permissions(recentlyUsedFile()) & (QFile::ReadOther | QFile::ReadGroup),
             QFile::Permissions());
}

void TestRecentDocuments::foreignEntriesKept()
{
    QVERIFY(test::writeFile(recentlyUsedFile(), foreignList()));
    bool ok = false;
    const QList<Bookmark> before = readList(foreignList(), &ok);
    QVERIFY(ok);
    QCOMPARE(before.size(), 2);

    QVERIFY(addToRecentlyUsed("/home/u/index.php", "application/x-php"));

    const QByteArray xml = test::readFile(recentlyUsedFile());
    const QList<Bookmark> after = readList(xml, &ok);
    QVERIFY2(ok, xml.constData());
    QCOMPARE(after.size(), 3);
    // Entries other programs wrote keep their places and compare equal element by element after
    // the rewrite; the new entry is appended last.
    QCOMPARE(after[0].canonical, before[0].canonical);
    QCOMPARE(after[1].canonical, before[1].canonical);
    QCOMPARE(after[2].href, QStringLiteral("file:///home/u/index.php"));
    QCOMPARE(after[2].mime, QStringLiteral("application/x-php"));
    QVERIFY(xml.contains("<!-- gardé tel quel -->"));
}

void TestRecentDocuments::reAddingCounts()
{
    const QUrl uri = QUrl::fromLocalFile("/home/u/a.css");
    const QDateTime first(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    const QDateTime second = first.addDays(1);
    // withRecentEntry starts here from empty bytes and returns an optional; the second call takes
    // the first output and a time one day later.
    const auto once = withRecentEntry({}, uri, "text/css", first);
    QVERIFY(once);
    const auto twice = withRecentEntry(*once, uri, "text/css", second);
    QVERIFY(twice);

    bool ok = false;
    const QList<Bookmark> list = readList(*twice, &ok);
    QVERIFY(ok);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].counts.value("Tavrel"), QStringLiteral("2"));
    // added keeps the first time and modified takes the second, both written with milliseconds and
    // Z.
    QCOMPARE(list[0].added, QStringLiteral("2025-03-01T09:00:00.000Z"));
    QCOMPARE(list[0].modified, QStringLiteral("2025-03-02T09:00:00.000Z"));
    // Re-adding bumps this program's existing application element instead of adding a second one.
    QCOMPARE(twice->count("<bookmark:application "), 1);
}

void TestRecentDocuments::sharedEntryGainsApplication()
{
    QVERIFY(test::writeFile(recentlyUsedFile(), foreignList()));
    // Same file, spelt with the spaces not encoded.
    QVERIFY(addToRecentlyUsed(QString::fromUtf8("/home/u/notes été.txt")));

    bool ok = false;
    const QList<Bookmark> list = readList(test::readFile(recentlyUsedFile()), &ok);
    QVERIFY(ok);
    // The plain path matches the foreign entry's encoded href, so no entry is added; the other
    // application's count and exec stay and this program joins with count 1.
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].counts.value("gedit"), QStringLiteral("3"));
    QCOMPARE(list[0].execs.value("gedit"), QStringLiteral("'gedit %u'"));
    QCOMPARE(list[0].counts.value("Tavrel"), QStringLiteral("1"));
    QCOMPARE(list[0].mime, QStringLiteral("text/plain"));
    // added keeps its six fractional digits, so the existing value is left as written, not
    // reformatted.
    QCOMPARE(list[0].added, QStringLiteral("2024-01-02T10:00:00.123456Z"));
}

void TestRecentDocuments::brokenListLeftAlone_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("xml coupe") << QByteArray("<?xml version=\"1.0\"?>\n<xbel version=\"1.0\"><bookmark href=\"file:///a\">");
    QTest::newRow("autre document") << QByteArray("<html><body/></html>");
    QTest::newRow("pas du xml") << QByteArray("\x01\x02 rien");
}

void TestRecentDocuments::brokenListLeftAlone()
{
    QFETCH(QByteArray, content);

    QVERIFY(test::writeFile(recentlyUsedFile(), content));
    // Truncated XML, another kind of document and bytes that are not XML are all refused, and the
    // file stays byte for byte.
    QVERIFY(!addToRecentlyUsed("/home/u/a.html"));
    QCOMPARE(test::readFile(recentlyUsedFile()), content);
}

void TestRecentDocuments::mimeType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");

    QTest::newRow("html devine") << "page.html" << "" << "text/html";
    QTest::newRow("css devine") << "style.css" << "" << "text/css";
    // With no type given, it is guessed from the file name; a given type is used as is.
    QTest::newRow("donne") << "page.html" << "application/xhtml+xml" << "application/xhtml+xml";
}

void TestRecentDocuments::mimeType()
{
    QFETCH(QString, name);
    QFETCH(QString, given);
    QFETCH(QString, expected);

    const QString doc = test::sandboxRoot() + "/home/" + name;
    QVERIFY(test::writeFile(doc, "x"));
    QVERIFY(addToRecentlyUsed(doc, given));
    bool ok = false;
    const QList<Bookmark> list = readList(test::readFile(recentlyUsedFile()), &ok);
    QVERIFY(ok);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].mime, expected);
}

TAVREL_TEST_MAIN(TestRecentDocuments)
#include "tst_recentdocuments.moc"
