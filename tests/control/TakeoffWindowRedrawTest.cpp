// The takeoff window's redraw of a sheet full of takeoffs, as the control shows it: painted in
// bands on the kept threads (beside the gathering on a quiet machine, once gathered on a crowded
// one), the frame is the one painting every piece in turn on the painting thread makes.
#include "control/RealTakeoffWindow.h"
#include "display/LeadImage.h"
#include "display/ViewPaintBox.h"
#include "display/ZavAdvVectorViewer.h"
#include "model/ZavAdvDrawlistN.h"
#include "model/ZavCellList.h"
#include "model/ZavPointList.h"
#include "platform/paint/DirectBatch.h"

#include <cmath>
#include <limits>

using realwindow::DuringAreaTakeoff;
using realwindow::RealTakeoffWindow;

namespace {

// Hatched areas and dashed lengths in pens one to three pixels wide, spread over the sheet.
void AddBusyTakeoffs(TZavAdvDrawListN &draw, int width, int height)
{
    for (int c = 0; c < 48; ++c) {
        draw.setSRC(QStringLiteral("Sheet1!$D$%1").arg(c + 1));
        TZavCustomCellList *cells = draw.CurrentCellList();
        const bool area = c % 2 == 0;
        cells->setTabletAction(area ? taArea : taContLine);
        cells->setScaleInfo(kUnitsArchitectural, QStringLiteral("1/4\""), 48);
        cells->setLineColor(rtl::RGB(c * 37 % 256, c * 91 % 256, c * 53 % 256));
        cells->setLineWidth(1 + c % 3);
        cells->setLineStyle(area ? 0 : 1 + c % 4);
        cells->setFillStyle(area ? 2 + c % 52 : 1);
        TZavPointList *points = draw.CurrentList();
        const double cx = width * (0.1 + 0.8 * ((c * 7) % 48) / 47.0);
        const double cy = height * (0.1 + 0.8 * ((c * 13) % 48) / 47.0);
        const double radius = std::min(width, height) * (0.04 + 0.01 * (c % 5));
        constexpr int kPoints = 100;
        for (int i = 0; i < kPoints; ++i) {
            const double a = 2 * M_PI * i / (kPoints - 1);
            TZavRealPoint p = area
                ? TZavRealPoint{std::round(cx + radius * std::cos(a) * (0.8 + 0.2 * std::sin(5 * a))),
                                std::round(cy + radius * std::sin(a) * (0.8 + 0.2 * std::sin(5 * a)))}
                : TZavRealPoint{std::round(cx + radius * (2.0 * i / kPoints - 1)),
                                std::round(cy + radius * 0.5 * std::sin(i * 0.3))};
            if (area && i == kPoints - 1)
                p = {std::round(cx + radius * 0.8), std::round(cy)};
            points->AddPoint(i == 0 ? daMove : (area && i == kPoints - 1 ? daClose : daLine), p);
        }
    }
}

struct BandSettings
{
    ~BandSettings()
    {
        paint::DirectBatch::setBandedPointsForTest(paint::DirectBatch::kBandedPoints);
        paint::DirectBatch::setCrowdedForTest(false);
    }
};

} // namespace

TEST(TakeoffWindowRedraw, ABusySheetPaintedInBandsShowsWhatOneThreadPaints)
{
    RealTakeoffWindow real;
    real.startUp();
    ASSERT_TRUE(real.open("scan.tif"));
    const BandSettings restore;
    DuringAreaTakeoff(real, [&](TfrmAdvOSTakeoffMulti &w) {
        TZavAdvDrawListN &draw = *w.ZavDrawListOS1;
        TZavLEADImage *sheet = w.LEADViewer->LEADImage();
        ASSERT_TRUE(sheet);
        const QString takeoff = draw.SRC();
        AddBusyTakeoffs(draw, sheet->BitmapWidth(), sheet->BitmapHeight());
        draw.setSRC(takeoff);
        w.actViewTakeoffAll->trigger();
        ASSERT_TRUE(draw.AllCells);
        TZavViewPaintBox &box = *w.LEADViewer->PaintBox();
        // A window not yet exposed paints nothing when asked to repaint (seen on a crowded machine).
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const auto frame = [&](size_t bandedFrom, bool crowded) {
            paint::DirectBatch::setBandedPointsForTest(bandedFrom);
            paint::DirectBatch::setCrowdedForTest(crowded);
            box.RepaintFrame();
            return box.Frame().copy();
        };
        const QImage oneThread = frame(std::numeric_limits<size_t>::max(), false);
        ASSERT_FALSE(oneThread.isNull());
        // The takeoffs are there: many pixels differ from the sheet shown without them.
        w.actViewTakeoffCurrent->trigger();
        const QImage bare = frame(std::numeric_limits<size_t>::max(), false);
        w.actViewTakeoffAll->trigger();
        int differing = 0;
        for (int y = 0; y < bare.height(); ++y)
            for (int x = 0; x < bare.width(); ++x)
                differing += bare.pixel(x, y) != oneThread.pixel(x, y);
        EXPECT_GT(differing, 2000);

        const struct
        {
            const char *name;
            size_t bandedFrom;
            bool crowded;
        } cases[] = {
            {"as shipped, quiet machine", paint::DirectBatch::kBandedPoints, false},
            {"every frame banded, beside the gathering", 0, false},
            {"every frame banded, once gathered", 0, true},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_TRUE(frame(c.bandedFrom, c.crowded) == oneThread);
        }
    });
}
