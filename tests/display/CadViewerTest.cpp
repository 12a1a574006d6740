// Invariants: the CAD viewer shows the picture it is given and nothing is read again for the same
// file, page and picture; layer-visibility texts are extended with "1" to the layer count + 1 and
// frozen texts with "0"; a frozen or hidden layer's entities leave the picture and its extents
// (unless no layer is left); the entity under the pointer is highlighted through the owner's
// drawing events and drawing it twice removes it; the entity walk hands every outline point with its first and last
// marks; the wheel zooms by 1.2 or, with Ctrl, by 1.01; panning stops at the scroll area's edge and the scroll bars
// follow; each tool shows its cursor; pages of DXF drawings are only recorded, a classic DWF answers as a failed load
// with the kit's reason; a DWFx sheet set's sheets are its pages, each shown whole; zooming about a centre is refused.
#include "common/CadFixtures.h"
#include "common/DwfxFixtures.h"
#include "display/CadViewerFixtures.h"
#include "platform/rtl/RtlException.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace cad;
using cadviewerfixtures::ShownViewer;

namespace {

// Turns a drawing position at height 0 into a pixel of the viewer through GetPoint. The answer
// holds for the view of that moment, so a test that zooms or changes the layout has to ask again
// instead of keeping the point.
QPoint Screen(TZavAdvDXFViewer *v, double x, double y)
{
    return v->GetPoint(TFPoint{x, y, 0});
}

// The turn goes into the angle delta, where Qt counts 120 for one notch of an ordinary wheel, and
// the pixel delta stays null. sendEvent delivers the event before it returns, so the caller can
// read the new scale straight away.
void Wheel(QWidget *w, QPoint at, int delta, Qt::KeyboardModifiers mods)
{
    QWheelEvent e(at, w->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(w, &e);
}

// The drawing's layer "WALLS" and "DOORS" by name.
int Layer(TZavAdvDXFViewer *v, const QString &name)
{
    for (int i = 0; i < v->LayerCount(); ++i)
        if (v->getLayerName(i) == name)
            return i;
    // -1 lies below every layer index, so the first test's demand for an index of at least 1 also
    // fails when the layer is missing.
    return -1;
}

} // namespace

TEST(CadViewer, ShowsTheGivenPictureAndDescribesIt)
{
    // An ASSERT, because without the file every later expectation would fail too and hide the real
    // reason, a missing ezdxf.
    ASSERT_FALSE(cadviewerfixtures::viewerDxf().isEmpty()) << "the fixture could not be written (python3-ezdxf)";
    ShownViewer s;
    TZavAdvDXFViewer *v = s.viewer;
    EXPECT_TRUE(v->DrawingLoaded());
    EXPECT_EQ(v->ViewerType(), tv_CAD);
    EXPECT_EQ(v->CADGraphic(), s.drawing);
    EXPECT_EQ(v->FileName(), cadviewerfixtures::viewerDxf());
    EXPECT_GE(Layer(v, "WALLS"), 1);
    EXPECT_GE(Layer(v, "DOORS"), 1);
    EXPECT_EQ(v->LayoutCount(), 3);
    ASSERT_NE(v->CurrentLayout(), nullptr);
    EXPECT_EQ(v->CurrentLayout()->Name, "Model");

    // The text is compared in two parts: the head up to "Entities: " and the tail with the count.
    // The extents are written as left and top, then right and bottom, so 500 comes before 0 in the
    // y places.
    const QString info = v->DrawingInfo();
    const QString head = "File: " + cadviewerfixtures::viewerDxf() +
        "\n\nCAD\n\nLayout: Model\n  Model: True\nExtents (drawing units)\n  ((0.0, 500.0), (1000.0, 0.0))\n"
        "  Width: 1000.0\n  Height: 500.0\nLayers: " +
        QString::number(v->LayerCount()) + "\nEntities: ";
    EXPECT_TRUE(info.startsWith(head)) << info.toStdString();
    // Seven in model space and the one line of the inserted block.
    EXPECT_TRUE(info.endsWith("Entities: 8\n\n")) << info.toStdString();
    // The extents are a width and a height, not a far corner; the origin is the corner with the
    // lowest x and y. ExtentsFollowTheLayersShown relies on the same pair, where the two differ.
    EXPECT_EQ(v->DrawingExtents(), (TZavRealPoint{1000, 500}));
    EXPECT_EQ(v->DrawingOrigin(), (TZavRealPoint{0, 0}));

    // Counted at loading: WALLS holds two, DOORS the line, the circle and the block's line.
    EXPECT_TRUE(v->getHasEntities(Layer(v, "WALLS")));
    EXPECT_TRUE(v->getHasEntities(Layer(v, "DOORS")));

    // The handler is set after ShownViewer has loaded the drawing, so the counter starts at zero
    // for the calls below and the first load is not in it.
    int statusChanges = 0;
    v->OnStatusChange = [&](QObject *) { ++statusChanges; };
    v->setFileNamePaged(cadviewerfixtures::viewerDxf(), 0, s.drawing);
    EXPECT_EQ(statusChanges, 0) << "the same file, page and picture are not shown again";
    // Only the page differs from the call before, 1 instead of 0. That alone must get past the
    // check for an unchanged file, page and picture.
    v->setFileNamePaged(cadviewerfixtures::viewerDxf(), 1, s.drawing);
    EXPECT_GT(statusChanges, 0);
    EXPECT_EQ(v->PageNo(), 1);
}

// One viewer goes through all the cases, each replacing the visibility of every layer. The last
// case leaves all layers shown, which the checks after the loop start from.
TEST(CadViewer, LayerTextsAreExtendedAndApplied)
{
    ShownViewer s;
    TZavAdvDXFViewer *v = s.viewer;
    const int n = v->LayerCount();
    ASSERT_GE(n, 3);
    struct Case
    {
        const char *name;
        QString given;
        QString handedBack;
    };
    // One character more than there are layers. For the short text the sum is the same: the two
    // characters of "01" and n - 1 ones make n + 1.
    const QString ones(n + 1, '1');
    const std::vector<Case> cases = {
        {"empty text shows every layer", "", ones},
        {"short text extended with 1 to count + 1", "01", "01" + QString(n - 1, '1')},
        {"full text kept", QString(n, '0'), QString(n, '0') + "1"},
        {"longer text kept as it is", ones + "0", ones + "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // UpdateLayersVisible extends the text it is given in place, so it works on a copy and the
        // extended text is read back from there.
        QString text = c.given;
        v->UpdateLayersVisible(text);
        EXPECT_EQ(text, c.handedBack);
        // Stops at n, although the text has at least n + 1 characters: the extra ones belong to no
        // layer.
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(v->getLayerVisible(i), text[i] == '1') << i;
    }
    // n is one past the last layer. Asking for it is allowed and gives neutral answers: an empty
    // name, visible, and white.
    EXPECT_EQ(v->getLayerName(n), QString());
    EXPECT_TRUE(v->getLayerVisible(n));
    EXPECT_EQ(v->getLayerColor(n), rtl::TColor(0xFFFFFF));
    EXPECT_EQ(v->getLayerColor(Layer(v, "WALLS")), rtl::TColor(0x0000FF)) << "red, in the low byte";

    // Frozen texts are filled up the other way, with "0", so layers that are not mentioned stay
    // thawed. The text read back has exactly n characters, without the extra one of the visibility
    // text.
    v->FreezeLayers("1");
    EXPECT_EQ(v->CreateFrozenLayerString(), "1" + QString(n - 1, '0'));
    EXPECT_TRUE(v->getIsFrozen(0));
    // An empty text is a full answer, not "no change": layer 0, frozen just above, is thawed by
    // it.
    v->FreezeLayers("");
    EXPECT_EQ(v->CreateFrozenLayerString(), QString(n, '0'));
}

TEST(CadViewer, FrozenAndHiddenLayersLeaveThePicture)
{
    ShownViewer s;
    TZavAdvDXFViewer *v = s.viewer;
    const int walls = Layer(v, "WALLS"), doors = Layer(v, "DOORS");
    // One pixel on each thing that is watched: the WALLS line at y 100, the DOORS line, and the
    // middle of the block's line, which runs from x 500 to 550 at y 150. The view does not change
    // in this test, so the pixels stay good throughout.
    const QPoint wallLine = Screen(v, 500, 100), doorLine = Screen(v, 800, 250), doorBlock = Screen(v, 525, 150);
    QImage before = s.picture();
    // All three must be inked at the start, or the later checks for missing ink would pass without
    // showing anything.
    ASSERT_TRUE(cadfixtures::Inked(before, wallLine));
    ASSERT_TRUE(cadfixtures::Inked(before, doorLine));
    ASSERT_TRUE(cadfixtures::Inked(before, doorBlock));

    QString frozen(v->LayerCount(), '0');
    frozen[doors] = '1';
    v->FreezeLayers(frozen);
    QImage after = s.picture();
    EXPECT_TRUE(cadfixtures::Inked(after, wallLine));
    EXPECT_FALSE(cadfixtures::Inked(after, doorLine));
    EXPECT_FALSE(cadfixtures::Inked(after, doorBlock)) << "the insert on the frozen layer takes its block along";

    // Thawing everything first keeps the two means apart: from here on a missing line comes from
    // visibility alone, and the door line's return shows that thawing redraws it.
    v->FreezeLayers(QString(v->LayerCount(), '0'));
    v->setLayerVisible(walls, false);
    after = s.picture();
    EXPECT_FALSE(cadfixtures::Inked(after, wallLine));
    EXPECT_TRUE(cadfixtures::Inked(after, doorLine));

    // Held back, a change shows only once the hold ends.
    v->setLayerChangeInhibit(true);
    v->setLayerVisible(walls, true);
    EXPECT_FALSE(cadfixtures::Inked(s.picture(), wallLine));
    v->setLayerChangeInhibit(false);
    EXPECT_TRUE(cadfixtures::Inked(s.picture(), wallLine));
}

// The drawing's extents cover the layers shown: the two points on layer 0 span 0..1000 x 0..500,
// WALLS 100..900 x 100..400, DOORS with its circle 500..900 x 150..450.
TEST(CadViewer, ExtentsFollowTheLayersShown)
{
    ShownViewer s;
    TZavAdvDXFViewer *v = s.viewer;
    struct Row
    {
        const char *name;
        QStringList hidden, frozen;
        TZavRealPoint extents, origin;
    };
    // With layer 0 hidden, WALLS and DOORS together span 100..900 x 100..450, so 800 x 350 from
    // (100, 100). Freezing DOORS takes its top at 450 away and leaves WALLS up to 400, so 800 x
    // 300. In the fourth row no entity is left to measure, and the answer falls back to the whole
    // drawing instead of an empty box.
    const Row rows[] = {
        {"every layer", {}, {}, {1000, 500}, {0, 0}},
        {"layer 0 hidden", {"0"}, {}, {800, 350}, {100, 100}},
        {"layer 0 hidden, DOORS frozen", {"0"}, {"DOORS"}, {800, 300}, {100, 100}},
        {"nothing shown keeps the whole drawing", {"0", "WALLS"}, {"DOORS"}, {1000, 500}, {0, 0}},
        {"every layer again", {}, {}, {1000, 500}, {0, 0}},
    };
    // Each row sets the frozen text and the visibility of every layer, so nothing is carried over
    // from the row before. The last row repeats the first to show that the extents grow back.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QString frozen(v->LayerCount(), '0');
        for (const QString &name : row.frozen)
            frozen[Layer(v, name)] = '1';
        v->FreezeLayers(frozen);
        for (int i = 0; i < v->LayerCount(); ++i)
            v->setLayerVisible(i, !row.hidden.contains(v->getLayerName(i)));
        EXPECT_EQ(v->DrawingExtents(), row.extents);
        EXPECT_EQ(v->DrawingOrigin(), row.origin);
    }
}

// The viewer finds the entity and calls the owner's events; the owner does the drawing. The test
// plays the owner, counts the line calls and compares pictures taken before, during and after a
// highlight.
TEST(CadViewer, HighlightsTheEntityUnderThePointerThroughItsOwner)
{
    ShownViewer s;
    TZavAdvDXFViewer *v = s.viewer;
    const QColor highlight(255, 0, 255);
    int lines = 0;
    // The ends arrive in drawing units and are turned into pixels here. The viewer calls the same
    // handler to take a highlight off, so it must draw exactly the same way both times.
    auto drawLine = [&](const TFPoint &a, const TFPoint &b, QObject *) {
        ++lines;
        paint::TCanvas *c = v->DrawCanvas();
        c->Pen.Color = rtl::FromQColor(highlight);
        c->Pen.Width = v->PenWidth();
        // pmNotXor is what makes the second drawing undo the first. On white the result is the
        // pen's own colour, here (255, 0, 255); the same pen over that gives white again. With a
        // copying pen the highlight would stay.
        c->Pen.Mode = paint::TPenMode::pmNotXor;
        const QPoint pa = Screen(v, a.X, a.Y), pb = Screen(v, b.X, b.Y);
        c->MoveTo(pa.x(), pa.y());
        c->LineTo(pb.x(), pb.y());
    };
    v->OnDrawSelectedLine = drawLine;
    // These two events draw nothing, so the test's counter and pictures depend on line highlights
    // alone.
    v->OnDrawSelectedPoint = [](const TFPoint &, QObject *) {};
    v->OnDrawSelectedCurve = [](const TFPoint &, const TFPoint &, const TFPoint &, const TFPoint &, QObject *) {};
    v->setSelectEntityEnable(true);
    const QImage plain = s.picture();
    const QPoint onWall = Screen(v, 500, 100);
    QString units;
    // Besides filling in the coordinate text, this call looks for an entity at the pixel when
    // selecting is enabled, and draws its highlight before it returns.
    v->GetDrawingCoords(onWall.x(), onWall.y(), units);
    ASSERT_NE(v->SelectedEntity(), nullptr);
    EXPECT_EQ(v->EntityType(), "Line Entity - 0.00");
    EXPECT_EQ(v->EntityCount(), 2);
    EXPECT_EQ(lines, 1);
    const QImage lit = s.picture();
    // One pixel beside the wall, where the plain picture is white but the 3 pixel pen still
    // reaches. On the wall itself the pen would mix with the line's own ink and not give the pure
    // highlight colour.
    const QPoint probe = Screen(v, 300, 100) + QPoint(0, 1);
    ASSERT_EQ(plain.pixelColor(probe), QColor(Qt::white));
    EXPECT_EQ(lit.pixelColor(probe), highlight) << "the wall is drawn over, 3 pixels wide, in the owner's colour";

    // The same entity again draws nothing; another removes the first highlight and draws its own.
    v->GetDrawingCoords(onWall.x() + 1, onWall.y(), units);
    EXPECT_EQ(lines, 1);
    // A point on the left side of the square, well away from the wall line, so a different entity
    // is found.
    const QPoint onSquare = Screen(v, 100, 300);
    v->GetDrawingCoords(onSquare.x(), onSquare.y(), units);
    EXPECT_EQ(v->EntityType(), "PolyLine Entity - 0.00");
    EXPECT_EQ(lines, 1 + 1 + 4) << "the line once more, then the square's four sides";
    const QImage moved = s.picture();
    EXPECT_EQ(moved.pixelColor(probe), plain.pixelColor(probe)) << "drawing the line twice took it off again";

    v->ResetSelectedEntity(true);
    EXPECT_EQ(v->SelectedEntity(), nullptr);
    EXPECT_EQ(v->EntityType(), "No Entity Selected");
}

TEST(CadViewer, WalksEntityOutlinePoints)
{
    ShownViewer s;
    TZavAdvDXFViewer *v = s.viewer;
    struct Point
    {
        TFPoint p;
        bool first, last;
    };
    // The point event does not say which entity it belongs to. The import event comes before an
    // entity's points, so the kind noted there in current decides where they are filed.
    std::map<CadEntityKind, std::vector<Point>> walked;
    CadEntityKind current = CadEntityKind::Point;
    v->OnImportEntity = [&](const CadEntity *e, bool &use, QObject *) {
        current = e->Kind;
        // The flag is narrowed, not set: if the viewer has already ruled an entity out, as with a
        // frozen layer, the handler must not bring it back.
        use = use && e->Kind != CadEntityKind::Point;
    };
    v->OnIteratePoint = [&](TFPoint &p, bool first, bool last, int type, QObject *) {
        EXPECT_EQ(type, 0);
        walked[current].push_back({p, first, last});
    };
    int after = 0;
    v->OnAfterImportEntity = [&](const CadEntity *, int index, QObject *) {
        EXPECT_EQ(index, -1);
        ++after;
    };
    v->IterateEntities();
    // The drawing information counts eight entities. The two points are refused by the import
    // handler and the insert is not reported for itself, only through the line inside it, which
    // leaves five.
    EXPECT_EQ(after, 5) << "the two lines, the square, the circle and the block's line; no points";
    // Four corners and the first one again. An ASSERT, since front() and back() below need a
    // filled list.
    ASSERT_EQ(walked[CadEntityKind::LwPolyline].size(), 5u);
    const auto &square = walked[CadEntityKind::LwPolyline];
    EXPECT_TRUE(square.front().first);
    for (const Point &p : square)
        EXPECT_FALSE(p.last) << "a closed polyline marks no point last";
    EXPECT_EQ(square.back().p, square.front().p) << "and ends with its first point again";
    EXPECT_FALSE(square.back().first);
    const auto &lines = walked[CadEntityKind::Line];
    // Three lines with two ends each. The block's line comes last, so its ends are at 4 and 5,
    // already moved to where the insert puts them.
    ASSERT_EQ(lines.size(), 6u) << "the two lines and the block's line inside its insert";
    EXPECT_TRUE(lines[0].first);
    EXPECT_TRUE(lines[1].last);
    EXPECT_EQ(lines[4].p, (TFPoint{500, 150, 0})) << "the block's line is placed by its insert";
    EXPECT_EQ(lines[5].p, (TFPoint{550, 150, 0}));
    const auto &circle = walked[CadEntityKind::Circle];
    // A circle is handed over as a row of points along its curve. Unlike the closed square, it
    // does mark its last point.
    ASSERT_GT(circle.size(), 8u);
    EXPECT_TRUE(circle.front().first);
    EXPECT_TRUE(circle.back().last);

    // Frozen layers are left out of the walk.
    QString frozen(v->LayerCount(), '0');
    frozen[Layer(v, "DOORS")] = '1';
    v->FreezeLayers(frozen);
    // The counter starts again, while the handlers stay in place. Without DOORS the WALLS line and
    // the square remain; the points on layer 0 are still refused by the import handler.
    after = 0;
    v->IterateEntities();
    EXPECT_EQ(after, 2);
}

TEST(CadViewer, WheelZoomsByTheStepOfItsModifiers)
{
    ShownViewer s;
    TZavAdvDXFViewer *v = s.viewer;
    QWidget *nav = v->ZavImage()->Navigator();
    struct Case
    {
        const char *name;
        Qt::KeyboardModifiers mods;
        int delta;
        double factor;
    };
    // A plain notch up and one down cancel out, since 1.2 and 1 / 1.2 are inverse. The fine step
    // does not: down is 0.99, not 1 / 1.01, so up and down again leaves 1.01 x 0.99 = 0.9999 of
    // the scale.
    const std::vector<Case> cases = {
        {"plain notch up", Qt::NoModifier, 120, 1.2},
        {"plain notch down", Qt::NoModifier, -120, 1 / 1.2},
        {"Ctrl notch up: the fine step", Qt::ControlModifier, 120, 1.01},
        {"Ctrl notch down", Qt::ControlModifier, -120, 0.99},
        {"Alt does not zoom", Qt::AltModifier, 120, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The scale runs on from case to case, so each one measures its own factor against the
        // scale just before the notch.
        const double before = v->Scale();
        int changes = 0;
        v->OnStatusChange = [&](QObject *) { ++changes; };
        Wheel(nav, QPoint(400, 300), c.delta, c.mods);
        EXPECT_NEAR(v->Scale() / before, c.factor, 1e-6);
        // A status change must be reported when the scale moves and must stay away when it does
        // not, as with Alt.
        EXPECT_EQ(changes > 0, c.factor != 1);
    }
}

TEST(CadViewer, ToolsShowTheirCursors)
{
    ShownViewer s;
    TZavAdvDXFViewer *v = s.viewer;
    v->setTakeoffCursor(crZavThinCross);
    // The four arguments are the tools for no key, Shift, Ctrl, and Ctrl with Shift. The cases
    // below show the numbers: 0 is takeoff, 1 zoom, 2 zoom rectangle and 3 pan.
    v->setAllTools(0, 3, 1, 2);
    EXPECT_FALSE(v->ZoomRectangle());
    struct Case
    {
        const char *name;
        Qt::KeyboardModifiers keys;
        TCursor cursor;
    };
    const std::vector<Case> cases = {
        {"no key: takeoff", Qt::NoModifier, crZavThinCross},
        {"Shift: pan", Qt::ShiftModifier, crZavHand},
        {"Ctrl: zoom", Qt::ControlModifier, crZavZoomIn},
        {"Ctrl and Shift: zoom rectangle", Qt::ControlModifier | Qt::ShiftModifier, crZavZoomRect},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        v->KeyPressed(c.keys);
        EXPECT_EQ(v->ZavImage()->Cursor(), c.cursor);
    }
    v->setAllTools(2, 0, 0, 0);
    EXPECT_TRUE(v->ZoomRectangle()) << "the zoom rectangle alone";
    EXPECT_TRUE(v->ZavImage()->RectZooming());
    // The rectangle is still the tool without a key, but Shift now has pan, and that is enough for
    // ZoomRectangle() to answer no.
    v->setAllTools(2, 3, 0, 0);
    EXPECT_FALSE(v->ZoomRectangle());
}

TEST(CadViewer, ClickZoomAndPanWithTheirLimits)
{
    ShownViewer s;
    TZavAdvDXFViewer *v = s.viewer;
    QWidget *nav = v->ZavImage()->Navigator();
    int ownerUps = 0;
    // Counts the releases that reach the owner. Zooming and panning belong to the viewer and must
    // leave it at zero; the takeoff tool must raise it.
    v->OnMouseUp = [&](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++ownerUps; };

    v->setAllTools(1, 0, 0, 0);
    double before = v->Scale();
    QTest::mouseClick(nav, Qt::RightButton, Qt::NoModifier, QPoint(400, 300));
    EXPECT_NEAR(v->Scale() / before, 0.8333333333333334, 1e-9) << "a right click zooms out";
    before = v->Scale();
    QTest::mouseClick(nav, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    EXPECT_NEAR(v->Scale() / before, 1.2, 1e-9);
    EXPECT_EQ(ownerUps, 0) << "zoom clicks are not the owner's";

    // Zoomed in, a drag pans; a drag far beyond the drawing stops at the scroll area's edge.
    v->ZoomAt(400, 300, 400);
    v->setViewScrollBars(true);
    v->setAllTools(3, 0, 0, 0);
    const int originBefore = v->OriginX();
    const int barBefore = v->ZavImage()->HScroll().Position;
    QTest::mousePress(nav, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    QTest::mouseMove(nav, QPoint(300, 300));
    QTest::mouseRelease(nav, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    // The origin goes along with the pointer, 100 pixels to the left, and the scroll bar position
    // moves by the same amount the other way.
    EXPECT_EQ(v->OriginX(), originBefore - 100);
    EXPECT_EQ(v->ZavImage()->HScroll().Position, barBefore + 100) << "the scroll bar follows";
    // Forty drags of 600 pixels ask for 24000 pixels to the left, far more than the drawing has,
    // so the view must end up against its limit.
    for (int i = 0; i < 40; ++i) {
        QTest::mousePress(nav, Qt::LeftButton, Qt::NoModifier, QPoint(700, 300));
        QTest::mouseMove(nav, QPoint(100, 300));
        QTest::mouseRelease(nav, Qt::LeftButton, Qt::NoModifier, QPoint(100, 300));
    }
    // Qt's right() is the last pixel inside a rectangle, 799 for a width of 800, so the + 1 below
    // sets the limit one pixel further than the client's own right().
    const QRect limit = v->ZavImage()->Navigator()->GetZavPictureRect();
    EXPECT_EQ(limit.right(), v->ZavImage()->Navigator()->rect().right() + 1)
        << "the scroll area's right edge stops at the client's";
    EXPECT_EQ(ownerUps, 0);

    // The takeoff tool passes the mouse on.
    v->setAllTools(0, 0, 0, 0);
    QTest::mouseClick(nav, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(ownerUps, 1);
}

TEST(CadViewer, PagesAreRecordedAndLayoutsChangedByName)
{
    ShownViewer s;
    TZavAdvDXFViewer *v = s.viewer;
    v->setFileNamePaged(cadviewerfixtures::viewerDxf(), 2, s.drawing);
    EXPECT_EQ(v->PageNo(), 2);
    EXPECT_EQ(v->CurrentLayout()->Name, "Model") << "a DXF page is only recorded";
    // With three layouts the valid indexes are 0 to 2. An index on either side gives null instead
    // of an error.
    ASSERT_NE(v->getLayouts(1), nullptr);
    EXPECT_EQ(v->getLayouts(3), nullptr);
    EXPECT_EQ(v->getLayouts(-1), nullptr);
    const QString sheet = v->getLayouts(1)->Name;
    v->ChangeLayout(v->getLayouts(1));
    EXPECT_EQ(v->CurrentLayout()->Name, sheet);
    EXPECT_TRUE(v->DrawingInfo().contains("Layout: " + sheet + "\n  Model: False\n"));

    QTemporaryDir dir;
    const QString dwf = dir.filePath("sheets.dwf");
    QFile f(dwf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file has this header and no drawing behind it. That is enough for the viewer to give the
    // classic DWF reason.
    f.write("(DWF V06.00)");
    f.close();
    // Without a drawing handed over, the viewer has to read the file itself. The failed load must
    // also drop the DXF drawing shown before, which the layer count of 0 below checks.
    v->setFileNamePaged(dwf, 1, nullptr);
    EXPECT_FALSE(v->DrawingLoaded());
    EXPECT_TRUE(v->DrawingLoadError());
    QString message;
    EXPECT_TRUE(v->Error(message));
    EXPECT_TRUE(message.contains("is a classic DWF drawing, which cannot be opened")) << message.toStdString();
    EXPECT_EQ(v->LayerCount(), 0);
}

// A DWFx sheet set given by name is read by the viewer; each sheet is a layout, shown whole when
// it is chosen and when the view is restored, and the sheet chosen is the viewer's page.
TEST(CadViewer, ASheetSetsSheetIsItsPageAndIsShownWhole)
{
    ShownViewer s;
    TZavAdvDXFViewer *v = s.viewer;
    QTemporaryDir dir;
    const QString file = dir.filePath("sheets.dwfx");
    ASSERT_TRUE(
        dwfxfixtures::WriteFile(file,
                                dwfxfixtures::Dwfx({{1056, 816, dwfxfixtures::StrokedPath("M 48,96 L 1008,96")},
                                                    {1632, 1056, dwfxfixtures::StrokedPath("M 144,960 L 144,480")}})));
    v->setFileNamePaged(file, 1, nullptr);
    ASSERT_TRUE(v->DrawingLoaded());
    QString message;
    EXPECT_FALSE(v->Error(message)) << message.toStdString();
    // Sheets count from 1, and the same number serves as the index in getLayouts and as the page.
    // Going 2, 1, 2 covers a change in both directions and a return to a sheet seen before.
    for (const int sheet : {2, 1, 2}) {
        SCOPED_TRACE(sheet);
        v->ChangeLayout(v->getLayouts(sheet));
        EXPECT_EQ(v->CurrentLayout()->Name, QStringLiteral("Sheet %1").arg(sheet));
        EXPECT_EQ(v->PageNo(), sheet);
        // Zoomed far in, then restored: the sheet's whole drawing is in view again.
        v->ZoomAt(0, 0, 5000);
        v->RestoreToFullSize();
        const TFBox extents = v->CADGraphic()->extents(sheet);
        // Two opposite corners inside the view mean the whole box is inside. The extra pixel on
        // each side allows for positions rounded to whole pixels.
        const QRect view = v->ZavImage()->Navigator()->rect();
        for (const TFPoint &corner : {TFPoint{extents.MinX, extents.MinY, 0}, TFPoint{extents.MaxX, extents.MaxY, 0}})
            EXPECT_TRUE(view.adjusted(-1, -1, 1, 1).contains(Screen(v, corner.X, corner.Y)))
                << corner.X << " " << corner.Y;
    }
}

TEST(CadViewer, RefusesZoomingAboutACentreAndSettingThePictureRectangle)
{
    ShownViewer s;
    TZavAdvDXFViewer *v = s.viewer;
    // EXPECT_THROW checks the type alone, so the message needs a try block; ADD_FAILURE reports
    // the case where nothing is thrown. setPictureRect is refused with another exception type than
    // ZoomCenter, which callers can tell apart.
    try {
        v->ZoomCenter(1, 1, 200);
        ADD_FAILURE() << "no error";
    } catch (const eInvalidMethod &e) {
        EXPECT_EQ(e.message(), "Call to invalid method at TZavCustomDXFViewer.ZoomCenter");
    }
    EXPECT_THROW(v->ZoomAtScreen(1, 1, 200), eInvalidMethod);
    try {
        v->setPictureRect(QRect(0, 0, 10, 10));
        ADD_FAILURE() << "no error";
    } catch (const eNoGoException &e) {
        EXPECT_EQ(e.message(), "TZavCustomDXFViewer.setPictureRect");
    }
    // The refused calls leave the viewer usable: ZoomAt takes the scale as given and makes the
    // given point the centre of the picture rectangle.
    v->ZoomAt(400, 300, 200);
    EXPECT_NEAR(v->Scale(), 200, 1e-9);
    EXPECT_EQ(v->PictureRectCenter(), QPoint(400, 300));
}

// A stored zoom of -1 or 0 is the whole drawing, as a fresh fit shows it.
TEST(CadViewer, ZoomingToMinusOneOrZeroShowsTheWholeDrawing)
{
    ShownViewer s;
    TZavAdvDXFViewer *v = s.viewer;
    v->RestoreToFullSize();
    const double whole = v->Scale();
    for (const double zoom : {-1.0, 0.0}) {
        SCOPED_TRACE(zoom);
        // Four times the whole drawing: a zoom is a percentage of the drawing's own size.
        v->ZoomAt(400, 300, whole * 4);
        // Proves that the view has left the fit. Otherwise a ZoomAt that ignored -1 or 0 would
        // pass the check below.
        ASSERT_GT(v->Scale(), whole * 1.5);
        v->ZoomAt(400, 300, zoom);
        EXPECT_NEAR(v->Scale(), whole, whole * 1e-9);
    }
}
