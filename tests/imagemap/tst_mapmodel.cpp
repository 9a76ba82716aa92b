// The image map as a model: code lines, drawing, zoom, the limit of fifty
// rectangles and the page around the code, without any window.

#include "testenv.h"

#include "imagemap/mapmodel.h"

// Registers Shape with Qt's meta-type system so it can be a column type in data-driven tests;
// zoomThereAndBack_data depends on this for its two Shape columns.
Q_DECLARE_METATYPE(tavrel::imagemap::Shape)

namespace tavrel::imagemap {
// QCOMPARE finds this overload when two Shapes differ, so a failure prints position, size and the
// hidden flag instead of an unreadable value.
char *toString(const Shape &s)
{
    // Only a hidden shape gets the ", hidden" suffix; a visible one fills the fifth argument with
    // an empty string.
    return QTest::toString(QStringLiteral("Shape(%1, %2, %3 × %4%5)")
                               .arg(s.left).arg(s.top).arg(s.width).arg(s.height)
                               .arg(s.visible ? QString() : QStringLiteral(", hidden")));
}
} // namespace tavrel::imagemap

using namespace tavrel;
using namespace tavrel::imagemap;

namespace {

// A map named carte on a 400 × 300 picture, Rectangle tool chosen.
MapModel newMap(const QString &path = QStringLiteral("C:\\img\\plan.jpg"))
{
    MapModel m;
    // After start alone, the current number is 0 and the code is empty (see newMapResetsZoom);
    // naming the map and choosing the tool are still needed before the three fixed lines and
    // rectangle 1 exist.
    m.start(path, QSize(400, 300));
    m.nameMap(QStringLiteral("carte"));
    // Choosing the Rectangle tool prepares rectangle 1, which is why every fresh map reports
    // currentNumber() == 1.
    m.chooseRectangle();
    return m;
}

// Press, move, release; true when the area would be asked for.
bool drag(MapModel &m, QPoint from, QPoint to)
{
    m.press(from.x(), from.y());
    // The midpoint move gives the shape a size before the last move, so a final point that
    // dragBounds shows being ignored still leaves the midpoint's rectangle.
    m.move((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
    m.move(to.x(), to.y());
    // release returns false for a click, a drag with no width or no height, or the Arrow tool;
    // nothingDrawnWithoutSize covers those cases.
    return m.release();
}

// Expected map and img lines for newMap's defaults; the img line's src must match newMap's default
// path and usemap its name.
const QString mapLine = QStringLiteral("<map name=\"carte\">");
const QString endLine = QStringLiteral("</map>");
const QString imgLine = QStringLiteral("<img src=\"C:\\img\\plan.jpg\" border=\"0\" usemap=\"#carte\">");

} // namespace

class TestMapModel : public QObject
{
    Q_OBJECT

private slots:
    // A map with no area has three lines in the order map, end of map, img; zoom is 100 and the
    // shown size equals the picture.
    void codeWithoutArea()
    {
        const MapModel m = newMap();
        QCOMPARE(m.code(), QStringList({mapLine, endLine, imgLine}));
        QCOMPARE(m.mapName(), QStringLiteral("carte"));
        QCOMPARE(m.tool(), Tool::Rectangle);
        QCOMPARE(m.currentNumber(), 1);
        QCOMPARE(m.zoom(), 100);
        QCOMPARE(m.shownSize(), QSize(400, 300));
    }

    // Coords are the dragged screen points divided by zoom/100: at 200 %, (10,20)-(110,70) gives
    // 5,10,55,35; at 50 % the same drag gives 20,40,220,140.
    void areaLine_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("alt");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("line");
        QTest::newRow("100 %") << 100 << QPoint(10, 20) << QPoint(110, 70) << "page.htm" << "Accueil" << ""
                               << "<area alt=\"Accueil\" coords=\"10,20,110,70\" href=page.htm >";
        QTest::newRow("200 %") << 200 << QPoint(10, 20) << QPoint(110, 70) << "page.htm" << "Accueil" << ""
                               << "<area alt=\"Accueil\" coords=\"5,10,55,35\" href=page.htm >";
        QTest::newRow("50 %") << 50 << QPoint(10, 20) << QPoint(110, 70) << "page.htm" << "Accueil" << ""
                              << "<area alt=\"Accueil\" coords=\"20,40,220,140\" href=page.htm >";
        // Dragging from any corner is normalized, so coords are always left,top,right,bottom.
        QTest::newRow("up and left") << 100 << QPoint(110, 70) << QPoint(10, 20) << "page.htm" << "Accueil" << ""
                                     << "<area alt=\"Accueil\" coords=\"10,20,110,70\" href=page.htm >";
        QTest::newRow("down and left") << 100 << QPoint(110, 20) << QPoint(10, 70) << "page.htm" << "Accueil" << ""
                                       << "<area alt=\"Accueil\" coords=\"10,20,110,70\" href=page.htm >";
        // An empty link or target drops its attribute but keeps the spaces around it, which leaves
        // two spaces before the closing bracket.
        QTest::newRow("neither link nor target") << 100 << QPoint(1, 2) << QPoint(3, 4) << "" << "" << ""
                                                 << "<area alt=\"\" coords=\"1,2,3,4\"  >";
        QTest::newRow("target only") << 100 << QPoint(1, 2) << QPoint(3, 4) << "" << "x" << "_blank"
                                     << "<area alt=\"x\" coords=\"1,2,3,4\"  target=_blank>";
        // The link is written exactly as given: quotes already in it are kept, and none are added.
        QTest::newRow("both, no quotes added") << 100 << QPoint(1, 2) << QPoint(3, 4) << "\"a b.htm\"" << "x" << "_top"
                                               << "<area alt=\"x\" coords=\"1,2,3,4\" href=\"a b.htm\" target=_top>";
        // Halving truncates: 3→1, 5→2, 8→4, 10→5.
        QTest::newRow("200 %, odd values halved") << 200 << QPoint(3, 5) << QPoint(8, 10) << "" << "" << ""
                                                  << "<area alt=\"\" coords=\"1,2,4,5\"  >";
    }

    void areaLine()
    {
        QFETCH(int, zoom);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QString, link);
        QFETCH(QString, alt);
        QFETCH(QString, target);
        QFETCH(QString, line);
        MapModel m = newMap();
        // Zoom is set before drawing, so the drag is in shown coordinates and the code line is
        // scaled back to picture coordinates.
        m.setZoom(zoom);
        QVERIFY(drag(m, from, to));
        // acceptArea takes link, alt and target in that order; Prepared means the next rectangle
        // is ready.
        QCOMPARE(m.acceptArea({link, alt, target}), Choice::Prepared);
        // Each accepted area line goes after the map line and before the end and img lines.
        QCOMPARE(m.code(), QStringList({mapLine, line, endLine, imgLine}));
        // The next rectangle is prepared and the tool stays Rectangle.
        QCOMPARE(m.currentNumber(), 2);
        QCOMPARE(m.tool(), Tool::Rectangle);
    }

    void areasInDrawingOrder()
    {
        MapModel m = newMap();
        QVERIFY(drag(m, {1, 1}, {2, 2}));
        m.acceptArea({QStringLiteral("a"), QStringLiteral("un"), QString()});
        QVERIFY(drag(m, {5, 5}, {9, 9}));
        m.acceptArea({QStringLiteral("b"), QStringLiteral("deux"), QString()});
        QCOMPARE(m.code(), QStringList({mapLine, QStringLiteral("<area alt=\"un\" coords=\"1,1,2,2\" href=a >"),
                                        QStringLiteral("<area alt=\"deux\" coords=\"5,5,9,9\" href=b >"), endLine,
                                        imgLine}));
        // Three shapes: the two accepted ones plus the rectangle the second accept prepared. Width
        // is right minus left, so 1..2 gives 1 and 5..9 gives 4.
        QCOMPARE(m.shapes().size(), 3);
        QCOMPARE(m.shapes().at(0), (Shape{1, 1, 1, 1, true}));
        QCOMPARE(m.shapes().at(1), (Shape{5, 5, 4, 4, true}));
    }

    // The pointer counts only strictly between 0 and the picture's size + 2.
    void dragBounds_data()
    {
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // Picture 400 × 300, press at (100, 100) after a first move to (150, 160).
        QTest::newRow("inside") << QPoint(200, 200) << 100 << 100 << 100 << 100;
        // 401 is below 400 + 2, so it counts: width 401 − 100 = 301 and height 301 − 100 = 201.
        QTest::newRow("right edge + 1") << QPoint(401, 301) << 100 << 100 << 301 << 201;
        // 402 is not strictly below 402, so the point is dropped and the shape keeps the 50 × 60
        // from the move to (150, 160).
        QTest::newRow("right edge + 2 ignored") << QPoint(402, 302) << 100 << 100 << 50 << 60;
        QTest::newRow("zero ignored") << QPoint(0, 0) << 100 << 100 << 50 << 60;
        QTest::newRow("negative ignored") << QPoint(-5, -5) << 100 << 100 << 50 << 60;
        // A point up and to the left of the press becomes the top-left corner: left 1, width 100 −
        // 1 = 99.
        QTest::newRow("one") << QPoint(1, 1) << 1 << 1 << 99 << 99;
        // Each axis is checked on its own: x = 500 is dropped, keeping left 100 and width 50,
        // while y = 20 gives top 20 and height 100 − 20 = 80.
        QTest::newRow("x outside, y inside") << QPoint(500, 20) << 100 << 20 << 50 << 80;
    }

    void dragBounds()
    {
        QFETCH(QPoint, to);
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, width);
        QFETCH(int, height);
        MapModel m = newMap();
        m.press(100, 100);
        m.move(150, 160);
        m.move(to.x(), to.y());
        // There is no release, so the last shape is the rectangle still being drawn.
        QCOMPARE(m.shapes().last(), (Shape{left, top, width, height, true}));
    }

    void nothingDrawnWithoutSize_data()
    {
        QTest::addColumn<bool>("arrow");
        QTest::addColumn<QPoint>("to");
        // A click has zero width and height, a flat drag has zero height, and the Arrow tool draws
        // nothing, so release returns false in all three.
        QTest::newRow("click") << false << QPoint(10, 10);
        QTest::newRow("flat") << false << QPoint(50, 10);
        QTest::newRow("arrow tool") << true << QPoint(50, 50);
    }

    void nothingDrawnWithoutSize()
    {
        QFETCH(bool, arrow);
        QFETCH(QPoint, to);
        MapModel m = newMap();
        if (arrow)
            m.chooseArrow();
        QVERIFY(!drag(m, {10, 10}, to));
        // No area line is added, and the prepared rectangle is neither used up nor renumbered.
        QCOMPARE(m.code().size(), 3);
        QCOMPARE(m.currentNumber(), 1);
    }

    void cancelledAreaReusesRectangle()
    {
        MapModel m = newMap();
        QVERIFY(drag(m, {10, 20}, {110, 70}));
        // Cancelling removes no code line and keeps number 1. The rectangle is emptied, not
        // removed, so the next drag draws into it again.
        m.cancelArea();
        QCOMPARE(m.code(), QStringList({mapLine, endLine, imgLine}));
        QCOMPARE(m.currentNumber(), 1);
        QVERIFY(m.shapes().last().isEmpty());
        QCOMPARE(m.tool(), Tool::Rectangle);
        QVERIFY(drag(m, {30, 30}, {40, 40}));
        QCOMPARE(m.currentNumber(), 1);
        m.acceptArea({QString(), QStringLiteral("a"), QString()});
        QCOMPARE(m.code().at(1), QStringLiteral("<area alt=\"a\" coords=\"30,30,40,40\"  >"));
    }

    // Choosing the tool again before drawing does not use up a rectangle.
    void choosingAgainKeepsThePreparedRectangle()
    {
        MapModel m = newMap();
        // Sixty rounds go past the limit of fifty, so Limit would come back here if each choice
        // used up a rectangle.
        for (int i = 0; i < 60; ++i) {
            QCOMPARE(m.chooseRectangle(), Choice::Prepared);
            m.chooseArrow();
        }
        QCOMPARE(m.currentNumber(), 1);
    }

    void zoomThereAndBack_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<Shape>("between");
        QTest::addColumn<Shape>("after");
        // The drag (11,20)-(112,70) gives width 101. Its odd values show how rounding is lost when
        // zooming out.
        const Shape drawn{11, 20, 101, 50, true};
        // Doubling and then halving is exact: 22/2 = 11 and 202/2 = 101.
        QTest::newRow("100 → 200 → 100") << 200 << 100 << Shape{22, 40, 202, 100, true} << drawn;
        // Halving drops odd units (11→5, 101→50), so returning to 100 % gives 10 and 100 rather
        // than the drawn 11 and 101.
        QTest::newRow("100 → 50 → 100") << 50 << 100 << Shape{5, 10, 50, 25, true} << Shape{10, 20, 100, 50, true};
        QTest::newRow("100 → 200 → 50") << 200 << 50 << Shape{22, 40, 202, 100, true} << Shape{5, 10, 50, 25, true};
        // The second zoom scales the shape as it is shown, not as it was drawn: 5 × 4 = 20, not 11
        // × 2 = 22.
        QTest::newRow("100 → 50 → 200") << 50 << 200 << Shape{5, 10, 50, 25, true} << Shape{20, 40, 200, 100, true};
        QTest::newRow("same scale") << 100 << 100 << drawn << drawn;
    }

    void zoomThereAndBack()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(Shape, between);
        QFETCH(Shape, after);
        MapModel m = newMap();
        QVERIFY(drag(m, {11, 20}, {112, 70}));
        m.acceptArea({QStringLiteral("a"), QString(), QString()});
        const QStringList code = m.code();
        m.setZoom(first);
        QCOMPARE(m.shapes().first(), between);
        // Shown size is the picture size × zoom / 100: 400 × 200 / 100 = 800.
        QCOMPARE(m.shownSize(), QSize(400 * first / 100, 300 * first / 100));
        m.setZoom(second);
        QCOMPARE(m.shapes().first(), after);
        QCOMPARE(m.zoom(), second);
        // Zooming changes only the shapes and the shown size; area lines already written keep
        // their coordinates.
        QCOMPARE(m.code(), code); // lines already written stay
    }

    void newMapResetsZoom()
    {
        MapModel m = newMap();
        m.setZoom(200);
        QVERIFY(drag(m, {10, 10}, {20, 20}));
        // acceptArea with all fields empty still writes an area line.
        m.acceptArea({});
        // Starting a new picture resets zoom to 100 and the number to 0, and clears the code; name
        // and tool must be chosen again.
        m.start(QStringLiteral("/img/b.jpg"), QSize(300, 200));
        QCOMPARE(m.zoom(), 100);
        QCOMPARE(m.shownSize(), QSize(300, 200));
        QCOMPARE(m.currentNumber(), 0);
        QVERIFY(m.code().isEmpty());
        m.nameMap(QStringLiteral("b"));
        m.chooseRectangle();
        m.setZoom(50);
        QCOMPARE(m.shownSize(), QSize(150, 100));
        QVERIFY(drag(m, {10, 10}, {20, 20}));
        m.acceptArea({});
        // At 50 % the drag (10,10)-(20,20) is doubled in the code to 20,20,40,40.
        QCOMPARE(m.code().at(1), QStringLiteral("<area alt=\"\" coords=\"20,20,40,40\"  >"));
    }

    // Forty-nine areas stay; the fiftieth is shown the message, its line is
    // taken back, its rectangle hidden and the arrow chosen.
    void fiftiethRectangleDiscarded()
    {
        MapModel m = newMap();
        for (int i = 1; i <= 49; ++i) {
            // Each area i spans i..i+5 on both axes and has i as its alt text.
            QVERIFY(drag(m, {i, i}, {i + 5, i + 5}));
            QCOMPARE(m.acceptArea({QString(), QString::number(i), QString()}), Choice::Prepared);
        }
        QCOMPARE(m.code().size(), 3 + 49);
        // After 49 accepts, rectangle 50 is the one prepared.
        QCOMPARE(m.currentNumber(), 50);
        QVERIFY(drag(m, {100, 100}, {120, 120}));
        // The fiftieth accept returns Limit instead of Prepared and adds no line, so the code
        // still has 3 + 49 lines.
        QCOMPARE(m.acceptArea({QString(), QStringLiteral("50"), QString()}), Choice::Limit);
        QCOMPARE(m.code().size(), 3 + 49);
        // Index 0 is the map line, 1 to 49 are the areas and 50 is the end line.
        QCOMPARE(m.code().at(49), QStringLiteral("<area alt=\"49\" coords=\"49,49,54,54\"  >"));
        QCOMPARE(m.code().at(50), endLine);
        QCOMPARE(m.tool(), Tool::Arrow);
        QVERIFY(!m.shapes().last().visible);
        QVERIFY(!m.limitReached());
        QCOMPARE(m.currentNumber(), 50);
        // Choosing the tool again repeats the refusal.
        QCOMPARE(m.chooseRectangle(), Choice::Limit);
        // The refusal also keeps the Arrow tool and adds nothing to the code.
        QCOMPARE(m.tool(), Tool::Arrow);
        QCOMPARE(m.code().size(), 3 + 49);
    }

    void codeAndPageText()
    {
        const QStringList code{mapLine, endLine, imgLine};
        // codeText puts CRLF after every line, the last one included. An empty list gives an empty
        // string (see below).
        QCOMPARE(codeText(code), mapLine + "\r\n" + endLine + "\r\n" + imgLine + "\r\n");
        // pageText wraps the code in a fixed HTML skeleton with CRLF line ends and blank lines
        // around the body.
        QCOMPARE(pageText(code), QStringLiteral("<html>\r\n<head>\r\n      <title></title>\r\n</head>\r\n\r\n<body>\r\n\r\n")
                                     + mapLine + "\r\n" + endLine + "\r\n" + imgLine + "\r\n"
                                     + QStringLiteral("\r\n</body>\r\n\r\n</html>\r\n"));
        QCOMPARE(pageBytes(code), pageText(code).toUtf8());
        const QStringList accents{QStringLiteral("<map name=\"été\">")};
        // The three-byte prefix appears for the text containing é but not for the plain-ASCII code
        // above, whose bytes are exactly its UTF-8 text.
        QCOMPARE(pageBytes(accents), QByteArray("\xEF\xBB\xBF") + pageText(accents).toUtf8());
        QCOMPARE(codeText({}), QString());
    }
};

TAVREL_TEST_MAIN(TestMapModel)
#include "tst_mapmodel.moc"
