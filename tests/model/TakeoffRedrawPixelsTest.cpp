// Invariants: a full redraw of many takeoff cells (areas hatched in every fill style, lengths in
// every line style, pens one to three pixels wide, arcs and circles among them) paints exactly
// the picture kept in the fixtures, pixel for pixel; painting the same cells again paints the
// same picture; a point added to a cell after a redraw is painted as if the cell had always had
// it, and so is a cell whose lines are rewritten in place; a cell given another colour, pen,
// line style or hatch after frames were painted is painted in its new look from the next frame
// on, as if it had always had it. Wide pens of two and three pixels
// turning sharply (joins past the miter limit, turns back on themselves, repeated points), dashed
// in every style, over hatched areas with holes and across the edges of the view, paint exactly
// their kept picture too. A full 1920x1080 view of many cells paints its kept picture whether
// it is painted as a whole or in bands of rows: wide pens of every width and dashes running
// along, just above and just below every row that could end a band, sharp zigzags turning on
// those rows, hatched and holed areas whose edges lie on them, cells reaching out of the view,
// and numbered count marks whose texts lie over earlier lines and under later ones. Every kept
// picture is painted exactly again when each gathered frame, however small, is painted in bands.
#include "model/GeometryKernel.h"
#include "model/ZavAdvDrawlistN.h"
#include "model/ZavCellList.h"
#include "model/ZavPointList.h"

#include "platform/paint/Canvas.h"
#include "platform/paint/DirectBatch.h"
#include "platform/rtl/Rounding.h"

#include <QDir>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

constexpr int Cells = 160;
constexpr int Points = 60;
constexpr QSize View(960, 540);
// Drawing pixels per screen pixel.
constexpr double Shrink = 8.0;

const QString GoldenPath = QStringLiteral(SCRIBVANE_FIXTURES_DIR "/redraw/takeoffs.png");

// A full redraw of every cell into a white view.
QImage paintAll(TZavAdvDrawListN &draw, QSize size)
{
    QImage view(size, QImage::Format_RGB32);
    view.fill(Qt::white);
    paint::TCanvas canvas(&view);
    draw.SetDrawCanvas(&canvas);
    draw.Draw();
    canvas.release();
    draw.SetDrawCanvas(nullptr);
    return view;
}

struct Scene
{
    TZavAdvDrawListN draw;

    // extra: a point added to cell 7 after its points, as the last one digitized.
    explicit Scene(bool extra = false)
    {
        SetGeometryTolerance(0.00001);
        draw.setDrawingFileInfo("/plans/A-101.tif", 1, 200, 200, 17000, 22000);
        draw.OnGetScaledPoint = [](double x, double y, bool, QPoint &p, QObject *) {
            p = QPoint(rtl::RoundToInt(x / Shrink), rtl::RoundToInt(y / Shrink));
        };
        draw.AllCells = true;
        std::mt19937 random(29);
        std::uniform_real_distribution<double> unit(0, 1);
        for (int c = 0; c < Cells; ++c) {
            draw.setSRC(QStringLiteral("Sheet1!$C$%1").arg(c + 1));
            TZavCustomCellList *cells = draw.CurrentCellList();
            const int kind = c % 4; // 0, 2: area; 1: length; 3: length with arcs and a circle
            const bool area = kind == 0 || kind == 2;
            cells->setTabletAction(area ? taArea : taContLine);
            cells->setScaleInfo(kUnitsArchitectural, QStringLiteral("1/4\""), 48);
            cells->setLineColor(rtl::RGB(c * 37 % 256, c * 91 % 256, c * 53 % 256));
            cells->setLineWidth(1 + c % 3);
            cells->setLineStyle(area ? c / 4 % 5 : c % 5);
            cells->setFillStyle(area ? 2 + c % 52 : 1);
            TZavPointList *points = draw.CurrentList();
            const double cx = (40 + unit(random) * (View.width() - 80)) * Shrink;
            const double cy = (40 + unit(random) * (View.height() - 80)) * Shrink;
            const double radius = (15 + unit(random) * 45) * Shrink;
            for (int i = 0; i < Points; ++i) {
                TZavRealPoint p;
                TDrawAction action = i == 0 ? daMove : daLine;
                if (area) {
                    const double a = 2 * M_PI * i / (Points - 1);
                    const double r = radius * (0.8 + 0.2 * std::sin(5 * a));
                    p = {std::round(cx + r * std::cos(a)), std::round(cy + r * std::sin(a))};
                    if (i == Points - 1) {
                        p = {std::round(cx + radius * 0.8), std::round(cy)};
                        action = daClose;
                    }
                } else {
                    p = {std::round(cx + radius * (2.0 * i / Points - 1)),
                         std::round(cy + radius * 0.5 * std::sin(i * 0.3))};
                    if (kind == 3 && i % 10 == 8)
                        action = daArc2;
                    else if (kind == 3 && i % 10 == 9)
                        action = daArc3;
                }
                points->AddPoint(action, p);
            }
            if (kind == 3) {
                points->AddPoint(daCircle1, {cx, cy});
                points->AddPoint(daCircle2, {cx + radius / 3, cy});
                points->AddPoint(daCircle3, {cx, cy + radius / 3});
            }
            if (extra && c == 7)
                points->AddPoint(daLine, {std::round(cx), std::round(cy + radius)});
        }
    }

    QImage paint() { return paintAll(draw, View); }
};

// Zigzags of long and short pieces at random turns, many of them sharp, some cells running off
// the view; areas hatched and holed, outlined in every line style; pens mostly wide.
struct JoinScene
{
    static constexpr QSize View{640, 400};
    static constexpr int Cells = 72;
    static constexpr double Shrink = 4.0;

    TZavAdvDrawListN draw;

    JoinScene()
    {
        SetGeometryTolerance(0.00001);
        draw.setDrawingFileInfo("/plans/A-102.tif", 1, 200, 200, 17000, 22000);
        draw.OnGetScaledPoint = [](double x, double y, bool, QPoint &p, QObject *) {
            p = QPoint(rtl::RoundToInt(x / Shrink), rtl::RoundToInt(y / Shrink));
        };
        draw.AllCells = true;
        std::mt19937 random(43);
        std::uniform_real_distribution<double> unit(0, 1);
        for (int c = 0; c < Cells; ++c) {
            draw.setSRC(QStringLiteral("Sheet1!$D$%1").arg(c + 1));
            TZavCustomCellList *cells = draw.CurrentCellList();
            const int kind = c % 3; // 0: area; 1: length; 2: area with a hole
            const bool area = kind != 1;
            cells->setTabletAction(area ? taArea : taContLine);
            cells->setScaleInfo(kUnitsArchitectural, QStringLiteral("1/4\""), 48);
            cells->setLineColor(rtl::RGB(c * 53 % 256, c * 29 % 256, c * 71 % 256));
            cells->setLineWidth(c % 5 == 4 ? 1 : 2 + c % 2);
            cells->setLineStyle(area ? c / 3 % 5 : c % 5);
            cells->setFillStyle(area ? 2 + c * 7 % 52 : 1);
            TZavPointList *points = draw.CurrentList();
            // A quarter of the cells start within reach of an edge or beyond it.
            const double margin = c % 4 == 0 ? -40 : 30;
            const double cx = (margin + unit(random) * (View.width() - 2 * margin)) * Shrink;
            const double cy = (margin + unit(random) * (View.height() - 2 * margin)) * Shrink;
            if (area) {
                const int corners = 5 + c % 7;
                const double radius = (20 + unit(random) * 60) * Shrink;
                TZavRealPoint first;
                for (int i = 0; i < corners; ++i) {
                    // Spikes: every other corner far in or far out.
                    const double a = 2 * M_PI * (i + 0.3 * unit(random)) / corners;
                    const double r = radius * (i % 2 ? 0.15 + 0.3 * unit(random) : 0.7 + 0.3 * unit(random));
                    const TZavRealPoint p{std::round(cx + r * std::cos(a)), std::round(cy + r * std::sin(a))};
                    if (i == 0)
                        first = p;
                    points->AddPoint(i == 0 ? daMove : daLine, p);
                    if (i == 2)
                        points->AddPoint(daLine, p); // a repeated point
                }
                points->AddPoint(daClose, first);
                if (kind == 2) {
                    const double h = radius * 0.12;
                    points->AddPoint(daNegMove, {std::round(cx - h), std::round(cy - h)});
                    points->AddPoint(daLine, {std::round(cx + h), std::round(cy - h)});
                    points->AddPoint(daLine, {std::round(cx), std::round(cy + h)});
                    points->AddPoint(daClose, {std::round(cx - h), std::round(cy - h)});
                }
            } else {
                TZavRealPoint p{std::round(cx), std::round(cy)};
                points->AddPoint(daMove, p);
                const int pieces = 6 + c % 9;
                double heading = unit(random) * 2 * M_PI;
                for (int i = 0; i < pieces; ++i) {
                    // Turns up to nearly straight back; lengths from under a pixel to a long run.
                    heading += (unit(random) - 0.5) * 2 * 3.1;
                    const double length = (i % 4 == 3 ? 0.6 : 3 + unit(random) * 70) * Shrink;
                    p = {std::round(p.X + length * std::cos(heading)), std::round(p.Y + length * std::sin(heading))};
                    points->AddPoint(daLine, p);
                }
            }
        }
    }

    QImage paint() { return paintAll(draw, View); }
};

// Screen points are drawing points: every feature is placed on the exact row meant.
struct FullViewScene
{
    static constexpr QSize View{1920, 1080};
    static constexpr int Random = 140;

    TZavAdvDrawListN draw;
    int cells = 0;

    TZavCustomCellList *next(TTabletAction kind, int width, int lineStyle, int fillStyle)
    {
        draw.setSRC(QStringLiteral("Sheet1!$E$%1").arg(++cells));
        TZavCustomCellList *list = draw.CurrentCellList();
        list->setTabletAction(kind);
        list->setScaleInfo(kUnitsArchitectural, QStringLiteral("1/4\""), 48);
        list->setLineColor(rtl::RGB(cells * 37 % 256, cells * 91 % 256, cells * 53 % 256));
        list->setLineWidth(width);
        list->setLineStyle(lineStyle);
        list->setFillStyle(fillStyle);
        return list;
    }
    void add(TDrawAction action, double x, double y) { draw.CurrentList()->AddPoint(action, {x, y}); }

    FullViewScene()
    {
        SetGeometryTolerance(0.00001);
        draw.setDrawingFileInfo("/plans/A-103.tif", 1, 200, 200, 17000, 22000);
        draw.OnGetScaledPoint = [](double x, double y, bool, QPoint &p, QObject *) {
            p = QPoint(rtl::RoundToInt(x), rtl::RoundToInt(y));
        };
        draw.AllCells = true;
        draw.NumberPoints = true;
        std::mt19937 random(71);
        std::uniform_real_distribution<double> unit(0, 1);
        // Rows a band could end on: multiples of every power of two from 16 and of 60 and 135.
        std::vector<int> edges;
        for (int y = 16; y < View.height(); y += 16)
            edges.push_back(y);
        for (int y = 60; y < View.height(); y += 60)
            edges.push_back(y);
        for (int y = 135; y < View.height(); y += 135)
            edges.push_back(y);
        int k = 0;
        for (const int edge : edges) {
            // Level lines on and next to the edge, in every width and line style.
            for (int d = -2; d <= 1; ++d, ++k) {
                next(taContLine, 1 + k % 3, k % 5, 1);
                const double x = 20 + (k * 97) % 1500;
                add(daMove, x, edge + d);
                add(daLine, x + 120 + k % 50, edge + d);
                add(daLine, x + 240, edge + d + (k % 2));
            }
            // A zigzag turning sharply on the edge, wide and solid or dashed.
            next(taContLine, 2 + k % 2, k % 3 == 0 ? 0 : 1 + k % 4, 1);
            const double x = 40 + (k * 53) % 1700;
            add(daMove, x, edge - 9);
            for (int i = 1; i < 8; ++i)
                add(daLine, x + i * (3 + k % 4), i % 2 ? edge + (k % 3) - 1 : edge - 9 + i);
            ++k;
        }
        // Hatched areas with edges on band rows, some with holes, outlined wide or dashed.
        for (int i = 0; i < 24; ++i) {
            const int top = edges[static_cast<size_t>(i * 5) % edges.size()];
            const double left = 30 + (i * 211) % 1750;
            const double height = 16 + (i * 37) % 150;
            next(taArea, 1 + i % 3, i % 5, 2 + i * 11 % 52);
            add(daMove, left, top);
            add(daLine, left + 90, top);
            add(daLine, left + 140, top + height);
            add(daLine, left - 20, top + height / 2);
            add(daClose, left, top);
            if (i % 3 == 0) {
                add(daNegMove, left + 20, top + 4);
                add(daLine, left + 60, top + 4);
                add(daLine, left + 40, top + height / 2);
                add(daClose, left + 20, top + 4);
            }
        }
        // Cells reaching out of the view at its top, bottom and sides.
        for (int i = 0; i < 8; ++i) {
            next(i % 2 ? taContLine : taArea, 2 + i % 2, i % 5, 2 + i * 7 % 52);
            const double x = i < 4 ? 100 + i * 400 : (i % 2 ? -30 : View.width() + 30);
            const double y = i < 4 ? (i % 2 ? -25 : View.height() + 25) : 200 + i * 90;
            add(daMove, x, y);
            add(daLine, x + 150, y + (i < 4 ? (i % 2 ? 60 : -60) : 40));
            add(daLine, x + 40, y + (i < 4 ? (i % 2 ? 90 : -90) : 120));
            add(daClose, x, y);
        }
        // Busy cells everywhere, as a day's takeoff leaves them.
        for (int c = 0; c < Random; ++c) {
            const bool area = c % 2 == 0;
            next(area ? taArea : taContLine, 1 + c % 3, area ? c / 2 % 5 : c % 5, area ? 2 + c % 52 : 1);
            const double cx = 60 + unit(random) * (View.width() - 120);
            const double cy = 60 + unit(random) * (View.height() - 120);
            const double radius = 20 + unit(random) * 50;
            for (int i = 0; i < 60; ++i) {
                if (area) {
                    const double a = 2 * M_PI * i / 59;
                    const double r = radius * (0.8 + 0.2 * std::sin(5 * a));
                    if (i == 59)
                        add(daClose, std::round(cx + radius * 0.8), std::round(cy));
                    else
                        add(i == 0 ? daMove : daLine, std::round(cx + r * std::cos(a)),
                            std::round(cy + r * std::sin(a)));
                } else {
                    add(i == 0 ? daMove : daLine, std::round(cx + radius * (2.0 * i / 60 - 1)),
                        std::round(cy + radius * 0.5 * std::sin(i * 0.3)));
                }
            }
        }
        // Numbered count marks over the lines above, then lines over some of their texts.
        for (int i = 0; i < 12; ++i) {
            TZavCustomCellList *list = next(taCount, 1 + i % 3, 0, 1);
            list->setPointStyle(static_cast<TQyxPointStyle>(i % 6));
            for (int j = 0; j < 4; ++j)
                add(daPoint, 60 + i * 150 + j * 30, edges[static_cast<size_t>(i * 3 + j) % edges.size()] - 4);
        }
        for (int i = 0; i < 12; ++i) {
            next(taContLine, 1 + i % 3, i % 5, 1);
            const double y = edges[static_cast<size_t>(i * 3) % edges.size()];
            add(daMove, 50 + i * 150, y + 2);
            add(daLine, 200 + i * 150, y - 3);
        }
    }

    QImage paint() { return paintAll(draw, View); }
};

const QString FullViewPath = QStringLiteral(SCRIBVANE_FIXTURES_DIR "/redraw/full-view.png");

const QString JoinsPath = QStringLiteral(SCRIBVANE_FIXTURES_DIR "/redraw/joins.png");

// Differing pixels; the picture is kept beside the fixture when any differ.
int differingPixels(const QImage &actual, const QImage &expected, const QString &name)
{
    if (actual.size() != expected.size())
        return -1;
    int differing = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            differing += (actual.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF);
    if (differing)
        actual.save(QDir::tempPath() + QStringLiteral("/") + name + QStringLiteral(".png"));
    return differing;
}

// Paints the scene twice, each time exactly its kept picture; with SCRIBVANE_WRITE_REDRAW_PICTURE
// set the first painting is kept as the picture.
template <typename SceneType> void expectKeptPicture(SceneType &scene, const QString &path, const QString &name)
{
    const QImage first = scene.paint();
    if (qEnvironmentVariableIsSet("SCRIBVANE_WRITE_REDRAW_PICTURE")) {
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(first.save(path));
    }
    const QImage kept(path);
    ASSERT_FALSE(kept.isNull()) << path.toStdString();
    EXPECT_EQ(differingPixels(first, kept, name), 0);
    EXPECT_EQ(differingPixels(scene.paint(), kept, name + QStringLiteral("-again")), 0);
}

} // namespace

TEST(TakeoffRedrawPixels, RedrawPaintsTheKeptPictureEveryTime)
{
    Scene scene;
    expectKeptPicture(scene, GoldenPath, QStringLiteral("redraw"));
}

TEST(TakeoffRedrawPixels, ChangedCellsArePaintedAsNew)
{
    Scene changed;
    (void)changed.paint();
    changed.draw.setSRC(QStringLiteral("Sheet1!$C$8"));
    const TZavPointList *points = changed.draw.CurrentList();
    ASSERT_NE(points, nullptr);
    const TZavRealPoint last = [&] {
        Scene fresh(true);
        fresh.draw.setSRC(QStringLiteral("Sheet1!$C$8"));
        QStringList parts = std::as_const(*fresh.draw.CurrentList())[fresh.draw.CurrentList()->count() - 1].split(',');
        return TZavRealPoint{parts[1].toDouble(), parts[2].toDouble()};
    }();
    changed.draw.CurrentList()->AddPoint(daLine, last);
    // The current cell is painted last, on top: the same one in both.
    changed.draw.setSRC(QStringLiteral("Sheet1!$C$%1").arg(Cells));
    Scene fresh(true);
    EXPECT_EQ(differingPixels(changed.paint(), fresh.paint(), QStringLiteral("redraw-added")), 0);

    // A line rewritten in place: cell 8 takes cell 7's extra point as its fourth point too.
    Scene rewritten(true);
    Scene expected(true);
    (void)rewritten.paint();
    for (Scene *s : {&rewritten, &expected}) {
        s->draw.setSRC(QStringLiteral("Sheet1!$C$9"));
        TZavPointList &list = *s->draw.CurrentList();
        list[3] = std::as_const(list)[4];
    }
    EXPECT_EQ(differingPixels(rewritten.paint(), expected.paint(), QStringLiteral("redraw-rewritten")), 0);
}

TEST(TakeoffRedrawPixels, RestyledCellsArePaintedInTheirNewLook)
{
    // Areas and lengths restyled through the draw list's style setters, as the style tools set
    // them, or through the cell's information line, as the control writes its record back.
    struct Restyle
    {
        int cell;
        rtl::TColor color;
        int width, lineStyle, fillStyle;
        bool throughLine;
    };
    const Restyle restyles[] = {
        {9, rtl::RGB(250, 10, 10), 3, 0, 17, false},  {10, rtl::RGB(10, 200, 10), 1, 3, 1, false},
        {13, rtl::RGB(10, 10, 240), 2, 2, 40, false}, {25, rtl::RGB(200, 0, 200), 3, 4, 30, true},
        {26, rtl::RGB(0, 160, 160), 2, 1, 1, true},   {Cells, rtl::RGB(90, 90, 0), 1, 0, 5, false},
    };
    const auto restyle = [&](Scene &scene) {
        for (const Restyle &r : restyles) {
            scene.draw.setSRC(QStringLiteral("Sheet1!$C$%1").arg(r.cell));
            if (r.throughLine) {
                TZavCustomCellList &cells = *scene.draw.CurrentCellList();
                const std::unique_ptr<TZavCustomCellInfo> record = cells.CreateCellInfo(0);
                record->ExtractFromString(4, cells.CellString());
                record->LineColor = r.color;
                record->LineWidth = r.width;
                record->LineStyle = r.lineStyle;
                record->FillStyle = r.fillStyle;
                cells.setCellString(record->MakeCellInfoString(4));
            } else {
                scene.draw.setLineColor(r.color);
                scene.draw.setLineWidth(r.width);
                scene.draw.setLineStyle(r.lineStyle);
                scene.draw.setFillStyle(r.fillStyle);
            }
        }
        // Another cell current, so that the restyled ones are painted among the others.
        scene.draw.setSRC(QStringLiteral("Sheet1!$C$%1").arg(Cells - 1));
    };
    Scene restyled;
    (void)restyled.paint();
    const QImage before = restyled.paint();
    restyle(restyled);
    const QImage after = restyled.paint();
    Scene fresh;
    restyle(fresh);
    EXPECT_NE(after, before);
    EXPECT_EQ(differingPixels(after, fresh.paint(), QStringLiteral("redraw-restyled")), 0);
    EXPECT_EQ(differingPixels(restyled.paint(), fresh.paint(), QStringLiteral("redraw-restyled-again")), 0);

    // The current cell restyled between frames is painted on top in its new look.
    restyled.draw.setSRC(QStringLiteral("Sheet1!$C$%1").arg(Cells - 1));
    fresh.draw.setSRC(QStringLiteral("Sheet1!$C$%1").arg(Cells - 1));
    (void)restyled.paint();
    for (Scene *scene : {&restyled, &fresh}) {
        scene->draw.setLineColor(rtl::RGB(255, 128, 0));
        scene->draw.setLineWidth(3);
    }
    EXPECT_EQ(differingPixels(restyled.paint(), fresh.paint(), QStringLiteral("redraw-restyled-current")), 0);
}

TEST(TakeoffRedrawPixels, WidePensDashesJoinsAndHatchesPaintTheKeptPicture)
{
    JoinScene scene;
    expectKeptPicture(scene, JoinsPath, QStringLiteral("redraw-joins"));
}

TEST(TakeoffRedrawPixels, FullViewOfManyCellsPaintsTheKeptPictureAcrossEveryRow)
{
    FullViewScene scene;
    expectKeptPicture(scene, FullViewPath, QStringLiteral("redraw-full-view"));
}

TEST(TakeoffRedrawPixels, FramesPaintedInBandsPaintTheKeptPictures)
{
    // Frames gathered between texts and Qt-drawn pieces are mostly small; here all are banded,
    // with the bands painting beside the gathering as on a quiet machine, and once the frame is
    // gathered as on a crowded one.
    struct Banded
    {
        explicit Banded(bool crowded)
        {
            paint::DirectBatch::setBandedPointsForTest(0);
            paint::DirectBatch::setCrowdedForTest(crowded);
        }
        ~Banded()
        {
            paint::DirectBatch::setBandedPointsForTest(paint::DirectBatch::kBandedPoints);
            paint::DirectBatch::setCrowdedForTest(false);
        }
    };
    for (const bool crowded : {false, true}) {
        SCOPED_TRACE(crowded ? "crowded" : "quiet");
        const Banded banded(crowded);
        {
            SCOPED_TRACE("takeoffs");
            Scene scene;
            expectKeptPicture(scene, GoldenPath, QStringLiteral("redraw-banded"));
        }
        {
            SCOPED_TRACE("joins");
            JoinScene scene;
            expectKeptPicture(scene, JoinsPath, QStringLiteral("redraw-joins-banded"));
        }
        {
            SCOPED_TRACE("full view");
            FullViewScene scene;
            expectKeptPicture(scene, FullViewPath, QStringLiteral("redraw-full-view-banded"));
        }
    }
}
