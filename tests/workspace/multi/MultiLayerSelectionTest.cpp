// Invariants of the multi-drawing window's layer selection, object editing and finishing
// (offscreen, real viewers):
// - "Select Layers" turns entity selection on at strictness 3 and gives the viewer the
//   layer-selection menu; leaving it gives back the menu, the mode, the strictness and the check
//   marks it found;
// - on a DXF and on a layered PDF the menu offers what the picked entity allows, and "Hide Layer",
//   the display list and "Freeze Layer" change exactly the picked entity's layer in the viewer
//   and in the drawing's layer texts;
// - a layer of a PDF shown again (Show All, the display list, the layer panel's bulb) is snapped to once the viewer
//   has built its index again;
// - a DXF's colours are drawn against the chosen background: red stays red in colour, the default
//   colour and colours that would vanish take black on white and white on black;
// - the area computation answers its own code, not the window's modal result;
// - OK finishes an object edit before the takeoff ends, keeping the edit.
#include "MultiWindowFixture.h"

#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavLayerPanel_II.h"
#include "model/ZavCellList.h"
#include "model/ZavObjectEdit.h"
#include "model/ZavPointList.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Two layers, a horizontal WALLS line and a vertical DOORS line.
QString writeTwoLayerDxf(DrawingFiles &files)
{
    const QByteArray dxf = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n"
                           "0\nLAYER\n2\nWALLS\n62\n1\n70\n0\n0\nLAYER\n2\nDOORS\n62\n5\n70\n0\n0\nENDTAB\n0\nENDSEC\n"
                           "0\nSECTION\n2\nENTITIES\n"
                           "0\nLINE\n8\nWALLS\n10\n0\n20\n0\n11\n400\n21\n0\n"
                           "0\nLINE\n8\nDOORS\n10\n200\n20\n50\n11\n200\n21\n250\n"
                           "0\nENDSEC\n0\nEOF\n";
    const QString file = files.path(QStringLiteral("two-layers.dxf"));
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(dxf);
    return file;
}

int layerNamed(TZavCustomViewer &v, const QString &name, int first)
{
    for (int i = first; i < v.LayerCount() + first; ++i)
        if (v.getLayerName(i) == name)
            return i;
    ADD_FAILURE() << "no layer " << name.toStdString();
    return -1;
}

// The pointer over a drawing point: the viewer picks the entity under it.
void pickAt(TZavCustomViewer &v, double x, double y)
{
    const QPoint s = v.PointDrawingToScreen({x, y});
    QString units;
    v.GetDrawingCoords(s.x(), s.y(), units);
}

// The current cell of an opened drawing as an area takeoff of these lines.
void setAreaLines(TZavAdvDrawListN &draw, std::initializer_list<const char *> lines)
{
    draw.CurrentCellList()->setTabletAction(taArea);
    draw.CurrentList()->Clear();
    for (const char *line : lines)
        draw.CurrentList()->add(line);
}

// The window opened on the drawing and shown.
bool shownOn(MultiWindow &m, const QString &file)
{
    if (!m.open(file, 1))
        return false;
    m.window->show();
    return QTest::qWaitForWindowExposed(m.window.get());
}

void openMenu(QMenu *menu)
{
    Q_EMIT menu->aboutToShow();
}

} // namespace

TEST(MultiLayerSelection, DxfLayerOfThePickedEntityHidesShowsAndFreezes)
{
    DrawingFiles files;
    MultiWindow m;
    TfrmAdvOSTakeoffMulti &w = *m.window;
    ASSERT_TRUE(m.open(writeTwoLayerDxf(files), 1));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_EQ(w.SelectedViewer(), w.DXFViewer);
    TZavAdvDXFViewer &v = *w.DXFViewer;
    const int doors = layerNamed(v, QStringLiteral("DOORS"), 0);
    const int walls = layerNamed(v, QStringLiteral("WALLS"), 0);
    ASSERT_GE(doors, 0);

    w.Takeoff().State.mode = taArea;
    w.actSnapEntityPoint->setChecked(true);
    v.setSelectEntity(1);
    w.actSelectLayers->setEnabled(true);
    w.actSelectLayers->trigger();
    EXPECT_EQ(w.TabletAction(), taSelectLayer);
    EXPECT_EQ(v.SelectEntity(), kSelectEntityLayers);
    EXPECT_TRUE(v.SelectEntityEnable());
    EXPECT_EQ(v.ViewPopupMenu(), w.apmSelectLayer);

    openMenu(w.apmSelectLayer);
    EXPECT_FALSE(w.apmSelectLayerHideLayer->isEnabled()) << "nothing picked yet";
    EXPECT_TRUE(w.apmSelectLayerFreezeLayer->isVisible());

    pickAt(v, 200, 150);
    ASSERT_NE(v.SelectedEntity(), nullptr);
    openMenu(w.apmSelectLayer);
    EXPECT_TRUE(w.apmSelectLayerHideLayer->isEnabled());
    EXPECT_TRUE(w.apmSelectLayerFreezeLayer->isEnabled());
    EXPECT_FALSE(w.apmSelectLayerShowList->isEnabled()) << "the display list is empty";

    w.apmSelectLayerAddLayertoList->trigger();
    w.apmSelectLayerAddLayertoList->trigger();
    EXPECT_EQ(w.LayerList(), (std::vector<int>{doors, doors}));

    w.apmSelectLayerHideLayer->trigger();
    EXPECT_FALSE(v.getLayerVisible(doors));
    EXPECT_TRUE(v.getLayerVisible(walls));
    EXPECT_EQ(w.ZavDrawListOS1->LayersVisible().at(doors), u'0');
    EXPECT_EQ(w.ZavDrawListOS1->LayersVisible().at(walls), u'1');

    openMenu(w.apmSelectLayer);
    EXPECT_TRUE(w.apmSelectLayerShowList->isEnabled());
    w.apmSelectLayerShowList->trigger();
    EXPECT_TRUE(v.getLayerVisible(doors));
    EXPECT_EQ(w.ZavDrawListOS1->LayersVisible().at(doors), u'1');

    pickAt(v, 200, 150);
    ASSERT_NE(v.SelectedEntity(), nullptr);
    w.apmSelectLayerFreezeLayer->trigger();
    EXPECT_TRUE(v.getIsFrozen(doors));
    EXPECT_FALSE(v.getIsFrozen(walls));
    EXPECT_EQ(w.DrawingList()->LayersFrozen().at(doors), u'1');

    w.apmSelectLayerClearList->trigger();
    EXPECT_TRUE(w.LayerList().empty());

    w.apmSelectLayerCancel->trigger();
    EXPECT_FALSE(w.actSelectLayers->isChecked());
    EXPECT_EQ(w.TabletAction(), taArea);
    EXPECT_EQ(v.SelectEntity(), 1);
    EXPECT_FALSE(w.actSelectEntity->isChecked());
    EXPECT_TRUE(w.actSnapEntityPoint->isChecked());
    EXPECT_EQ(v.ViewPopupMenu(), w.popView);
}

TEST(MultiCadDisplay, OptionsAndHatchesFollowTheDrawing)
{
    DrawingFiles files;
    MultiWindow m;
    ASSERT_TRUE(m.open(writeTwoLayerDxf(files), 1));
    TfrmAdvOSTakeoffMulti &w = *m.window;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    TZavAdvDXFViewer &v = *w.DXFViewer;
    // A DXF always shows its hatches; the action cannot hide them.
    EXPECT_FALSE(w.actCADShowHatches->isEnabled());
    EXPECT_TRUE(v.EnableHatches());

    struct Row
    {
        const char *name;
        QAction *sender;
        bool color, thick, white;
    };
    const std::vector<Row> rows{
        {"monochrome", w.actCADMono, false, true, true},       {"thin lines", w.actCADThinLines, false, false, true},
        {"white on black", w.actCADWonB, false, false, false}, {"colour again", w.actCADColor, true, false, false},
        {"black on white", w.actCADBonW, true, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.sender->trigger();
        EXPECT_EQ(v.DisplayColor(), row.color);
        EXPECT_EQ(w.DrawingList()->ShowColors_Dwg(), row.color);
        EXPECT_EQ(w.actCADColor->isChecked(), row.color);
        EXPECT_EQ(w.actCADMono->isChecked(), !row.color);
        EXPECT_EQ(v.DisplayWeighted(), row.thick);
        EXPECT_EQ(w.DrawingList()->ShowThickLines_Dwg(), row.thick);
        EXPECT_EQ(v.DisplayWhiteBackground(), row.white);
        EXPECT_EQ(w.DrawingList()->WhiteBackground_Dwg(), row.white);
        EXPECT_FALSE(v.PaintInhibit());
    }

    // Where hatches can be hidden (a DWG drawing), unchecking hides them and the caption offers
    // to show them again.
    w.SetHatchState(true, false);
    EXPECT_FALSE(v.EnableHatches());
    EXPECT_FALSE(w.ZavDrawListOS1->EnableHatches());
    EXPECT_EQ(w.actCADShowHatches->text(), "Show Hatches");
    w.SetHatchState(true, true);
    EXPECT_TRUE(v.EnableHatches());
    EXPECT_EQ(w.actCADShowHatches->text(), "Hide Hatches");
}

// The CAD display options as drawn: a red line keeps its red on either background in colour and
// takes the default colour (black on white, white on black) in monochrome; a line of the default
// colour index and lines whose own colour is white or black are drawn in the default colour
// wherever their colour would vanish on the background.
TEST(MultiCadDisplay, ColoursAreDrawnAgainstTheChosenBackground)
{
    DrawingFiles files;
    const QString file = files.path(QStringLiteral("colours.dxf"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("0\nSECTION\n2\nTABLES\n"
                  "0\nTABLE\n2\nVPORT\n0\nVPORT\n2\n*ACTIVE\n12\n200\n22\n150\n40\n400\n41\n1.5\n0\nENDTAB\n"
                  "0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nWALLS\n62\n1\n70\n0\n0\nENDTAB\n0\nENDSEC\n"
                  "0\nSECTION\n2\nENTITIES\n"
                  "0\nLINE\n8\nWALLS\n10\n0\n20\n300\n11\n400\n21\n300\n"
                  "0\nLINE\n8\n0\n62\n7\n10\n0\n20\n200\n11\n400\n21\n200\n"
                  "0\nLINE\n8\n0\n420\n16777215\n10\n0\n20\n100\n11\n400\n21\n100\n"
                  "0\nLINE\n8\n0\n420\n0\n10\n0\n20\n0\n11\n400\n21\n0\n"
                  "0\nENDSEC\n0\nEOF\n");
    }
    MultiWindow m;
    ASSERT_TRUE(shownOn(m, file));
    TfrmAdvOSTakeoffMulti &w = *m.window;
    TZavAdvDXFViewer &v = *w.DXFViewer;

    enum Ink { Red, Black, White };
    struct Row
    {
        const char *name;
        QAction *colour, *background;
        Ink ground, walls, index7, whiteLine, blackLine;
    };
    const Row rows[] = {
        {"colour, black on white", w.actCADColor, w.actCADBonW, White, Red, Black, Black, Black},
        {"colour, white on black", w.actCADColor, w.actCADWonB, Black, Red, White, White, White},
        {"monochrome, black on white", w.actCADMono, w.actCADBonW, White, Black, Black, Black, Black},
        {"monochrome, white on black", w.actCADMono, w.actCADWonB, Black, White, White, White, White},
    };
    auto inkOf = [](const QColor &c) {
        if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
            return Red;
        return qGray(c.rgb()) < 128 ? Black : White;
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.colour->trigger();
        row.background->trigger();
        // The viewer paints the new options when its buffer is drawn again: the background
        // tells when.
        QWidget *surface = v.PointerSurface();
        const QPoint empty = surface->mapFrom(&v, v.PointDrawingToScreen({200, 250}));
        QImage img;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                img = surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
                return inkOf(img.pixelColor(empty)) == row.ground;
            },
            3000));
        const QColor background = img.pixelColor(empty);
        EXPECT_EQ(inkOf(background), row.ground);
        // The pixel about the line's middle that stands out most from the background.
        auto lineInk = [&](double y) {
            const QPoint at = surface->mapFrom(&v, v.PointDrawingToScreen({200, y}));
            QColor most = background;
            int farthest = -1;
            for (int dy = -3; dy <= 3; ++dy) {
                if (!img.valid(at.x(), at.y() + dy))
                    continue;
                const QColor c = img.pixelColor(at.x(), at.y() + dy);
                const int d = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue());
                if (d > farthest) {
                    farthest = d;
                    most = c;
                }
            }
            return inkOf(most);
        };
        EXPECT_EQ(lineInk(300), row.walls) << "the red WALLS line";
        EXPECT_EQ(lineInk(200), row.index7) << "the line of colour index 7";
        EXPECT_EQ(lineInk(100), row.whiteLine) << "the white line";
        EXPECT_EQ(lineInk(0), row.blackLine) << "the black line";
    }
}

TEST(MultiLayerSelection, LayeredPdfHidesThePickedEntitysLayerWithoutFreezeItems)
{
    DrawingFiles files;
    MultiWindow m;
    ASSERT_TRUE(shownOn(m, files.layeredPdf()));
    TfrmAdvOSTakeoffMulti &w = *m.window;
    ASSERT_EQ(w.SelectedViewer(), w.LEADViewer);
    TZavAdvVectorViewer &v = *w.LEADViewer;
    ASSERT_TRUE(v.IsVector());
    const int openings = layerNamed(v, QStringLiteral("Openings"), 1);
    const int walls = layerNamed(v, QStringLiteral("Walls"), 1);

    w.Takeoff().State.mode = taArea;
    w.actSelectLayers->setEnabled(true);
    w.actSelectLayers->trigger();
    ASSERT_EQ(v.ViewPopupMenu(), w.apmSelectLayer);
    v.BuildSnapMatrix();
    // A corner of the hole, in pixels of the rendered page.
    const double k = v.DpiX() / 72.0;
    const QRectF hole = DrawingFiles::pdfFigure().hole;
    pickAt(v, hole.left() * k, hole.top() * k);
    ASSERT_GT(v.SelectedEntity().FEntityNumber, 0);
    ASSERT_EQ(v.SelectedEntity().FLayer, openings);

    openMenu(w.apmSelectLayer);
    EXPECT_TRUE(w.apmSelectLayerHideLayer->isEnabled());
    for (QAction *a : {w.apmSelectLayerFreezeLayer, w.apmSelectLayerFreezeOtherLayers, w.apmSelectLayerThawAllLayers,
                       w.apmSelectLayerFreezeDisplayList, w.apmSelectLayerThawDisplayList})
        EXPECT_FALSE(a->isVisible()) << a->text().toStdString();

    w.apmSelectLayerHideLayer->trigger();
    const QString visible = w.ZavDrawListOS1->LayersVisible();
    EXPECT_EQ(visible.at(openings), u'0');
    EXPECT_EQ(visible.at(walls), u'1');
    EXPECT_FALSE(v.SnapMatrixValid()) << "the snap index is stale after a layer change";
    EXPECT_FALSE(v.PDFPaintInhibit());

    w.apmSelectLayerShowAll->trigger();
    EXPECT_EQ(w.ZavDrawListOS1->LayersVisible().at(openings), u'1');
}

// A layer hidden after the snap index was built, then shown again by any of the user's ways, is
// in the index the viewer builds after its next paint: the pointer on its figure snaps to it again.
TEST(MultiLayerSelection, ALayerShownAgainIsSnappedTo)
{
    enum class Show { All, DisplayList, PanelBulb };
    struct Row
    {
        const char *name;
        Show how;
    };
    const Row rows[] = {
        {"Show All", Show::All},
        {"Show Display List", Show::DisplayList},
        {"the layer panel's bulb", Show::PanelBulb},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DrawingFiles files;
        MultiWindow m;
        ASSERT_TRUE(shownOn(m, files.layeredPdf()));
        TfrmAdvOSTakeoffMulti &w = *m.window;
        TZavAdvVectorViewer &v = *w.LEADViewer;
        ASSERT_TRUE(v.IsVector());
        const int openings = layerNamed(v, QStringLiteral("Openings"), 1);
        w.Takeoff().State.mode = taArea;
        w.actSelectLayers->setEnabled(true);
        w.actSelectLayers->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return v.SnapMatrixValid(); }, 5000));
        const double k = v.DpiX() / 72.0;
        const QRectF hole = DrawingFiles::pdfFigure().hole;
        auto snapsToOpenings = [&] {
            pickAt(v, hole.left() * k, hole.top() * k);
            return v.SelectedEntity().FEntityNumber > 0 && v.SelectedEntity().FLayer == openings;
        };
        ASSERT_TRUE(snapsToOpenings());
        openMenu(w.apmSelectLayer);
        if (row.how == Show::DisplayList) {
            w.apmSelectLayerAddLayertoList->trigger();
            openMenu(w.apmSelectLayer);
        }
        w.apmSelectLayerHideLayer->trigger();
        ASSERT_EQ(w.ZavDrawListOS1->LayersVisible().at(openings), u'0');
        ASSERT_TRUE(QTest::qWaitFor([&] { return v.SnapMatrixValid(); }, 5000));
        EXPECT_FALSE(snapsToOpenings()) << "a hidden layer is not snapped to";

        switch (row.how) {
        case Show::All:
            w.apmSelectLayerShowAll->trigger();
            break;
        case Show::DisplayList:
            openMenu(w.apmSelectLayer);
            w.apmSelectLayerShowList->trigger();
            break;
        case Show::PanelBulb: {
            TZavLayerPanel_II &panel = *w.LayerPanel;
            int bulbRow = -1;
            for (int r = 0; r < panel.Grid->rowCount(); ++r)
                if (panel.Grid->Name(r) == QLatin1String("Openings"))
                    bulbRow = r;
            ASSERT_GE(bulbRow, 0);
            panel.CellClick(bulbRow, 1);
            break;
        }
        }
        ASSERT_EQ(w.ZavDrawListOS1->LayersVisible().at(openings), u'1');
        // The index the viewer builds after it painted the shown layer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return v.SnapMatrixValid(); }, 5000));
        EXPECT_TRUE(snapsToOpenings());
    }
}

TEST(MultiWindowFinishing, AreaComputationAnswersItsOwnCode)
{
    DrawingFiles files;
    MultiWindow m;
    ASSERT_TRUE(m.open(files.png(), 1));
    TfrmAdvOSTakeoffMulti &w = *m.window;
    TZavAdvDrawListN &draw = *w.ZavDrawListOS1;
    setAreaLines(draw, {"1,0,0", "3,100,0"});
    w.Takeoff().State.modalResult = rtl::mrOk;
    EXPECT_EQ(w.CalcArea(true), 2) << "fewer than three points is never done";

    // A figure eight: the window asks to repair it, and the repaired area is measured.
    setAreaLines(draw, {"1,0,0", "3,100,100", "3,100,0", "3,0,100", "4,0,0"});
    m.messages.asked.clear();
    m.messages.answers = {rtl::mrYes, rtl::mrOk};
    EXPECT_EQ(w.CalcArea(true), 1);
    ASSERT_EQ(m.messages.asked.size(), 2u);
    EXPECT_EQ(m.messages.asked[0].message, "Complex area(s) detected - can't calculate area. Attempt to repair?");
    EXPECT_EQ(m.messages.asked[1].message, "Complex area(s) successfully repaired.");
    EXPECT_GT(draw.digArea(), 0);
}

TEST(MultiWindowFinishing, OkFinishesAnObjectEditFirst)
{
    DrawingFiles files;
    MultiWindow m;
    ASSERT_TRUE(m.open(files.png(), 1));
    TfrmAdvOSTakeoffMulti &w = *m.window;
    TZavAdvDrawListN &draw = *w.ZavDrawListOS1;
    setAreaLines(draw, {"1,0,0", "3,100,0", "3,100,100", "3,0,100", "4,0,0"});
    w.Takeoff().State.mode = taArea;
    draw.setShowPoints(true);
    draw.SelectedPoint = 2;
    Q_EMIT w.popView->aboutToShow();
    ASSERT_TRUE(w.actTOEdit->isEnabled());
    EXPECT_TRUE(w.popViewCheckComplexArea->isEnabled());
    w.actTOEdit->trigger();
    ASSERT_EQ(w.TabletAction(), taEditObject);
    EXPECT_EQ(w.SelectedViewer()->ViewPopupMenu(), w.apmViewEdit);
    w.ObjectEditing().Editor().setSelectedPoint(2);
    w.ObjectEditing().Editor().UpdateSelectedPoint({150, 150});
    w.actClose->trigger();
    EXPECT_FALSE(draw.EditObject());
    EXPECT_EQ(w.SelectedViewer()->ViewPopupMenu(), w.popView);
    EXPECT_EQ((*draw.CurrentList())[2], "3,150,150");
}
