/*
 * Backs a print preview with a bitmap held in memory and sets up the printer, screen and message
 * answers its tests run under. The ratio of printer pixels to drawing pixels at a print factor
 * ties the arithmetic together: the area shown, the fitting factor, the printed points and the
 * screen painting must agree on it. The area shown last is kept, and its top-left corner becomes
 * the origin for both painting and printing. SetUp injects the environment before newPreview
 * builds a preview from it, and cells can be added only once that preview exists.
 */
#include "PrintPreviewFixtures.h"

#include "model/ZavCellList.h"
#include "model/ZavPointList.h"

#include "platform/paint/Canvas.h"
#include "platform/report/OnePageReport.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/ScreenMetrics.h"

#include <QApplication>
#include <QPainter>

RasterPrintPreview::RasterPrintPreview() : TfrmAdvPrintPrvwOS(new TZavAdvDrawListN)
{
    // As the takeoff window's preview: every cell shown, at draw scale 1, styles off.
    draw()->AllCells = true;
    draw()->setDrawScale(1);
    // The ratio is worked out at each call, so a changed print factor is followed. With 3 printer
    // pixels to a drawing pixel and the origin at 400, x = 650 lands on 750.
    draw()->OnGetRasterPoint = [this](int &x, int &y, double dwgX, double dwgY, QObject *) {
        const double p = printerPixels(fPrintFactor);
        x = rtl::TruncToInt((dwgX - m_originX) * p);
        y = rtl::TruncToInt((dwgY - m_originY) * p);
    };
    draw()->OnPrintDrawing = [this](QPainter *painter, int pageWidth, int pageHeight, double pixelX, double pixelY,
                                    bool, double &originX, double &originY, QRect &, QObject *) {
        if (!painter || Drawing.isNull())
            return;
        // The page may reach past the drawing's edge, so only the part that exists is taken as the
        // source.
        const QRectF source =
            QRectF(originX, originY, pageWidth / pixelX, pageHeight / pixelY).intersected(QRectF(Drawing.rect()));
        // The target moves in by whatever was clipped, which keeps the scale. With an origin of
        // -100 and 3 page pixels per drawing pixel, the source starts at 0 and the target at 300.
        const QRectF target((source.x() - originX) * pixelX, (source.y() - originY) * pixelY, source.width() * pixelX,
                            source.height() * pixelY);
        report::DrawPageImage(*painter, target, Drawing, source);
    };
}

double RasterPrintPreview::printerPixels(double factor) const
{
    const int dpi = std::max(1, draw()->DpiX());
    // A drawing at factor 96 and 200 dpi printed at 96 on a 600 dpi printer gives 96 * 600 / (96 *
    // 200) = 3; at 48 it gives 6. A factor of 0 or less yields 1, so callers can divide by the
    // result.
    return factor > 0 ? draw()->Factor() * std::max(1, iPPIX) / (factor * dpi) : 1;
}

void RasterPrintPreview::PrintSheet(bool ToFile, const QString &FileName)
{
    if (btnBusy)
        return;
    // The origin is rounded exactly as the arguments passed below, or the takeoff's points would
    // be offset from the drawing on the page.
    m_originX = rtl::RoundToInt(Shown.left());
    m_originY = rtl::RoundToInt(Shown.top());
    PrintDrawList(rtl::RoundToInt(Shown.left()), rtl::RoundToInt(Shown.top()), FileName, ToFile);
}

void RasterPrintPreview::CalcDrawingRect(cad::TFRect &R, double Factor)
{
    CalcDrawingRectAt(R, Factor, fCenterPoint.X, fCenterPoint.Y);
}

// The takeoff's part of the page: the printable page less the title block's inch.
void RasterPrintPreview::CalcDrawingRectAt(cad::TFRect &R, double Factor, double CX, double CY)
{
    const double p = printerPixels(Factor);
    // On letter paper with 4500 x 6000 printable pixels and a ratio of 3, the area is 1500 wide
    // and (6000 - 600) / 3 = 1800 high.
    const double halfWidth = fPageWidth / p / 2, halfHeight = (fPageHeight - iPPIY) / p / 2;
    R = cad::MakeFRect(CX - halfWidth, CY - halfHeight, CX + halfWidth, CY + halfHeight);
}

void RasterPrintPreview::ShowDrawingRect(const cad::TFRect &R)
{
    Shown = R;
    RefreshPreview();
}

double RasterPrintPreview::FitFactor(double MinX, double MinY, double MaxX, double MaxY)
{
    if (ForcedFit)
        return *ForcedFit;
    const double dpi = std::max(1, draw()->DpiX());
    // This is printerPixels solved for the factor at which the extent just fills the page. 251
    // pixels across 4500 at 600 dpi give 251 * 96 * 600 / (200 * 4500) = 16.06.
    const double across = (MaxX - MinX) * draw()->Factor() * iPPIX / (dpi * std::max(1, fPageWidth));
    const double down = (MaxY - MinY) * draw()->Factor() * iPPIY / (dpi * std::max(1, fPageHeight - iPPIY));
    // The larger factor shows more of the drawing, so the tighter direction decides.
    return std::max(across, down);
}

QImage RasterPrintPreview::paintedArea()
{
    QImage area(pnlPrintableArea->size(), QImage::Format_RGB32);
    area.fill(Qt::white);
    const double scale = printerPixels(fPrintFactor) / fScrnToPrnt;
    QPainter painter(&area);
    if (sbDrawing->isChecked() && !Drawing.isNull())
        painter.drawImage(
            QRectF(-Shown.left() * scale, -Shown.top() * scale, Drawing.width() * scale, Drawing.height() * scale),
            Drawing);
    if (sbTakeoff->isChecked()) {
        paint::TCanvas canvas(&painter);
        draw()->SetDrawCanvas(&canvas);
        // Replaced at each call because it holds a copy of the scale, which changes with the print
        // factor and the layout.
        draw()->OnGetScaledPoint = [this, scale](double x, double y, bool, QPoint &p, QObject *) {
            p = QPoint(rtl::RoundToInt((x - Shown.left()) * scale), rtl::RoundToInt((y - Shown.top()) * scale));
        };
        draw()->PrintUnitLength = iPPIX / fScrnToPrnt;
        draw()->NewPreview(Rotated());
        // The canvas is local to this block, so the draw list must let go of it before it is
        // destroyed.
        draw()->SetDrawCanvas(nullptr);
    }
    return area;
}

void PrintPreviewTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    shell::SetScreenMetrics(std::make_shared<shell::FixedScreenMetrics>(96, QRect(0, 0, 1920, 1080)));
    usePrinter(report::UniformPrinterMetrics(QSizeF(8.5, 11), 600, 0.25));
    previousScript = TZavAdvMessageDlg::SetMessageScript([this](const TMessageRequest &request) {
        messages.push_back(request);
        return static_cast<int>(rtl::mrOk);
    });
}

void PrintPreviewTest::TearDown()
{
    // The preview goes first, while the printer, screen and message script it was built with are
    // still in place.
    preview.reset();
    TZavAdvMessageDlg::SetMessageScript(previousScript);
    report::SetPrinterMetrics(nullptr);
    shell::SetScreenMetrics(nullptr);
}

void PrintPreviewTest::usePrinter(const report::PrinterMetrics &metrics)
{
    report::SetPrinterMetrics(std::make_shared<report::FixedPrinterMetrics>(metrics));
}

void PrintPreviewTest::newPreview()
{
    preview = std::make_unique<RasterPrintPreview>();
    preview->setINIFile(settingsFile());
    preview->setINISection(QStringLiteral("Print Preview"));
    preview->setUseINI(true);
    preview->Initialize();
    // 1700 x 2200 pixels at 200 dpi make a letter sheet of 8.5 x 11 inches. In the two-colour
    // image, index 0 is white and index 1 black.
    QImage drawing(1700, 2200, QImage::Format_Mono);
    drawing.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    drawing.fill(0);
    for (int y = 999; y <= 1001; ++y)
        for (int x = 200; x <= 1400; ++x)
            drawing.setPixel(x, y, 1);
    preview->Drawing = drawing;
    preview->draw()->setDrawingFileInfo(QStringLiteral("/plans/A-101.tif"), 1, 200, 200, drawing.width(),
                                        drawing.height());
    preview->setPrintUnits(kUnitsArchitectural);
    preview->SetPrintFactor(96);
}

void AddTakeoffCell(TZavAdvDrawListN &draw, const QString &ref, TTabletAction kind, rtl::TColor colour,
                    const std::vector<FixturePoint> &points, int style, int width, double factor)
{
    draw.setSRC(ref);
    TZavCustomCellList *cells = draw.CurrentCellList();
    // A failed assertion here leaves only this helper; the calling test carries on.
    ASSERT_NE(cells, nullptr);
    cells->setScaleInfo(kUnitsArchitectural,
                        factor == 96 ? QStringLiteral("1/8\" = 1'-0\"") : QStringLiteral("factor %1").arg(factor),
                        factor);
    draw.ApplySettings();
    cells->setTabletAction(kind);
    cells->setStyle(style);
    cells->setLineColor(colour);
    cells->setLineWidth(width);
    cells->setFillStyle(1);
    TZavPointList *list = draw.CurrentList();
    ASSERT_NE(list, nullptr);
    // Emptying the list first means that a reference used again gets the new points instead of
    // adding to the old ones.
    list->Clear();
    for (const FixturePoint &p : points)
        list->AddPoint(p.action, TZavRealPoint{p.x, p.y});
}

void PrintPreviewTest::addCell(const QString &ref, TTabletAction kind, rtl::TColor colour,
                               std::vector<FixturePoint> points, int style, int width, double factor)
{
    AddTakeoffCell(*preview->draw(), ref, kind, colour, points, style, width, factor);
}

void PrintPreviewTest::show()
{
    preview->show();
    QApplication::processEvents();
}
