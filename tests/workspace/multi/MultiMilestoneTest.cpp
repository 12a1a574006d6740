// Invariants of an estimator's whole measurement in the multi-drawing window (offscreen):
// - a PNG, page 2 of a two-page TIFF, a layered vector PDF and a DXF open through the window's
//   own opener and the real open dialog, each in the viewer of its kind;
// - two clicks on the viewer a known distance apart set the scale;
// - clicks take an area of a rectangle, Negative and further clicks cut its hole, Enter closes
//   each figure and End finishes: the window answers 1 and the area is the figure's own area at
//   that scale, (W x H - w x h) x (40 ft / W)^2, the scale line being the outline's width W.
#include "MultiWindowFixture.h"

#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvVectorViewer.h"

#include "model/ZavPointList.h"
#include <QApplication>
#include <QTest>

#include <cmath>
#include <gtest/gtest.h>

namespace {
enum class Kind { Png, TiffPage2, LayeredPdf, Dxf };

struct MilestoneRow
{
    const char *name;
    Kind kind;
};

// Drawing units of the file's units: PDF points become pixels of the rendered page.
QPointF toDrawing(Kind kind, TfrmAdvOSTakeoffMulti &w, QPointF p)
{
    if (kind != Kind::LayeredPdf)
        return p;
    const double k = w.LEADViewer->DpiX() / 72.0;
    return p * k;
}

void takeFigure(MultiWindow &m, Kind kind, const QRectF &r)
{
    TfrmAdvOSTakeoffMulti &w = *m.window;
    for (QPointF corner : {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}) {
        const QPointF p = toDrawing(kind, w, corner);
        m.click(p.x(), p.y());
    }
    QTest::keyClick(m.clickTarget(), Qt::Key_Return);
}

// Raster drawings are shown at about 100 %, so a click lands within a drawing pixel of the corner.
void showOneToOne(MultiWindow &m, Kind kind)
{
    if (kind == Kind::Png || kind == Kind::TiffPage2) {
        m.window->LEADViewer->Zoom100(1.0);
    }
}
} // namespace

class MultiMilestone : public ::testing::TestWithParam<MilestoneRow>
{ };

TEST_P(MultiMilestone, AreaWithAHoleMeasuredByClicksEqualsTheFigureAtTheScale)
{
    const MilestoneRow &row = GetParam();
    SCOPED_TRACE(row.name);
    DrawingFiles files;
    MultiWindow m;
    TfrmAdvOSTakeoffMulti &w = *m.window;
    QString file;
    int page = 1;
    Figure figure;
    switch (row.kind) {
    case Kind::Png:
        file = files.png();
        figure = DrawingFiles::pngFigure();
        break;
    case Kind::TiffPage2:
        file = files.twoPageTiff();
        page = 2;
        figure = DrawingFiles::tiffFigure();
        break;
    case Kind::LayeredPdf:
        file = files.layeredPdf();
        figure = DrawingFiles::pdfFigure();
        break;
    case Kind::Dxf:
        file = files.dxf();
        figure = DrawingFiles::dxfFigure();
        break;
    }
    ASSERT_TRUE(m.open(file, page));
    const bool cad = row.kind == Kind::Dxf;
    EXPECT_EQ(w.SelectedViewer(),
              cad ? static_cast<TZavCustomViewer *>(w.DXFViewer) : static_cast<TZavCustomViewer *>(w.LEADViewer));
    EXPECT_EQ(w.SelectedViewer()->PageNo(), page);
    if (row.kind == Kind::LayeredPdf) {
        EXPECT_TRUE(w.LEADViewer->IsVector());
        EXPECT_EQ(w.LEADViewer->LayerCount(), 2);
    }
    // Entity snapping takes the corners exactly where the drawing has them.
    w.setShowLayerPanel(false);

    ASSERT_EQ(w.StartFunction(QStringLiteral("Set Scale"), taScale), 1);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.PrepareTakeoff();
    QApplication::processEvents();
    showOneToOne(m, row.kind);
    const QPointF a = toDrawing(row.kind, w, figure.outer.bottomLeft());
    const QPointF b = toDrawing(row.kind, w, figure.outer.bottomRight());
    m.click(a.x(), a.y());
    m.click(b.x(), b.y());
    QApplication::processEvents();
    ASSERT_GT(m.draw->Factor(), 0);
    // The takeoff component takes the new scale into the cell.
    m.draw->ApplySettings();
    EXPECT_FALSE(w.isVisible()) << "the scale takeoff ends after its second point";

    w.ModalRunner = [&](TfrmAdvDigCtrl_VB &dialog) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        showOneToOne(m, row.kind);
        takeFigure(m, row.kind, figure.outer);
        w.actNegative->trigger();
        takeFigure(m, row.kind, figure.hole);
        QTest::keyClick(m.clickTarget(), Qt::Key_End);
        return dialog.result();
    };
    const int result = w.StartFunction(QStringLiteral("Area"), taArea);

    EXPECT_EQ(result, 1);
    // By hand: the engine measures in inches of the drawing kept to four decimals.
    const double dpi = w.SelectedViewer()->DpiX();
    auto inches = [&](double v) { return std::round(v / dpi * 1e4) / 1e4; };
    auto side = [&](double from, double to) {
        const QPointF a0 = toDrawing(row.kind, w, {from, from}), a1 = toDrawing(row.kind, w, {to, to});
        return inches(a1.x()) - inches(a0.x());
    };
    const double W = side(figure.outer.left(), figure.outer.right());
    const double H = side(figure.outer.top(), figure.outer.bottom());
    const double hw = side(figure.hole.left(), figure.hole.right());
    const double hh = side(figure.hole.top(), figure.hole.bottom());
    const double feetPerInch = m.knownDistance / W;
    const double expected = (W * H - hw * hh) * feetPerInch * feetPerInch;
    // Raster corners are clicked to within a pixel; vector and CAD corners are snapped exactly.
    const bool raster = row.kind == Kind::Png || row.kind == Kind::TiffPage2;
    EXPECT_NEAR(w.digArea(), expected, expected * (raster ? 2e-3 : 2e-5));
    if (!raster) {
        // The corners were snapped to the drawing's own end points.
        const TZavPointList *list = m.draw->CurrentList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 10);
        const QPointF first = toDrawing(row.kind, w, figure.outer.topLeft());
        const QPointF hole = toDrawing(row.kind, w, figure.hole.topLeft());
        EXPECT_EQ((*list)[0], QStringLiteral("%1,%2,%3").arg(int(daMove)).arg(first.x()).arg(first.y()));
        EXPECT_EQ((*list)[5], QStringLiteral("%1,%2,%3").arg(int(daNegMove)).arg(hole.x()).arg(hole.y()));
    }
    for (const TMessageRequest &asked : m.messages.asked)
        EXPECT_EQ(asked.caption, "Scale") << asked.message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(FourKinds, MultiMilestone,
                         ::testing::Values(MilestoneRow{"PNG", Kind::Png}, MilestoneRow{"TIFF page 2", Kind::TiffPage2},
                                           MilestoneRow{"layered vector PDF", Kind::LayeredPdf},
                                           MilestoneRow{"DXF", Kind::Dxf}),
                         [](const ::testing::TestParamInfo<MilestoneRow> &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.remove(QLatin1Char(' '));
                             return name.toStdString();
                         });
