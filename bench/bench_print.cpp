// Printing speed and size: the E-size sheet (14400 x 10800 pixels, 400 dpi, bilevel G4) with 500
// takeoff cells printed to a PDF file through the print form at 1:1 on E-size paper, landscape,
// side by side with tiff2pdf turning the same sheet into a PDF in the same run. Each benchmark
// reports the file it wrote in bytes ("bytes") and whether the sheet stayed a 1-bit image.
//
// To run: build it in the worktree and run it from there, the load written beside the figures
// (they are processor and wall times on a shared machine):
//   cmake --build build -j3 --target bench_print
//   uptime; build/bench/bench_print --benchmark_counters_tabular=true; uptime
// One benchmark alone: add --benchmark_filter=PrintSheetWithTakeoffsToPdf.
// A benchmark that sets its iterations or its minimum time here keeps them whatever the command
// line says; the others run for --benchmark_min_time seconds (0.5 unless given; "2s" reads as 2).
#include "ESizeSheet.h"
#include "display/fPrintQR_A_Port.h"
#include "model/ZavAdvDrawlistN.h"
#include "model/ZavCellList.h"
#include "model/ZavPointList.h"

#include "BenchSupport.h"

#include "platform/raster/RasterKitFile.h"
#include "platform/report/OnePageReport.h"
#include "platform/report/PrinterMetrics.h"
#include "platform/rtl/Rounding.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace {

using esize::folder;
using esize::sheetPath;

constexpr int kSheetDpi = 400;
constexpr double kDrawingFactor = 96; // 1/8 inch to the foot

// 500 cells over the sheet in a 25 x 20 grid: areas with a hatch, lengths, and counts.
void addTakeoffs(TZavAdvDrawListN &draw)
{
    int n = 0;
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 25; ++col, ++n) {
            draw.setSRC(QStringLiteral("Sheet1!$A$%1").arg(n + 1));
            TZavCustomCellList *cells = draw.CurrentCellList();
            cells->setScaleInfo(kUnitsArchitectural, QStringLiteral("1/8\" = 1'-0\""), kDrawingFactor);
            draw.ApplySettings();
            const double x = 300 + col * 550, y = 300 + row * 510;
            TZavPointList *points = draw.CurrentList();
            points->Clear();
            switch (n % 3) {
            case 0:
                cells->setTabletAction(taArea);
                cells->setFillStyle(2 + n % 50);
                points->AddPoint(daMove, {x, y});
                points->AddPoint(daLine, {x + 400, y});
                points->AddPoint(daLine, {x + 400, y + 350});
                points->AddPoint(daLine, {x + 200, y + 420});
                points->AddPoint(daClose, {x, y});
                break;
            case 1:
                cells->setTabletAction(taContLine);
                cells->setLineStyle(n % 5);
                points->AddPoint(daMove, {x, y});
                for (int k = 1; k < 8; ++k)
                    points->AddPoint(daLine, {x + k * 55, y + (k % 2) * 300});
                break;
            default:
                cells->setTabletAction(taCount);
                for (int k = 0; k < 6; ++k)
                    points->AddPoint(daPoint, {x + k * 70, y + 200});
                break;
            }
            cells->setLineColor(rtl::RGB(40 * (n % 6), 30 * (n % 8), 200 - 20 * (n % 10)));
            cells->setLineWidth(1 + n % 3);
        }
}

bool oneBitImageIn(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = f.readAll();
    return data.contains("/BitsPerComponent 1") || data.contains("/ImageMask true");
}

void BM_PrintSheetWithTakeoffsToPdf(benchmark::State &state)
{
    rasterkit::RasterKitImage sheet;
    rasterkit::LoadOptions options;
    if (rasterkit::loadBitmap(sheetPath(), sheet, 0, options, nullptr) != rasterkit::Success) {
        state.SkipWithError("the sheet did not load");
        return;
    }
    const QImage &drawing = sheet.image();
    // E-size paper at 600 dpi with quarter-inch unprintable edges; the 36 x 27 inch sheet lies
    // across it in landscape at 1:1.
    report::SetPrinterMetrics(
        std::make_shared<report::FixedPrinterMetrics>(report::UniformPrinterMetrics(QSizeF(34, 44), 600, 0.25)));
    TZavAdvDrawListN draw;
    draw.setDrawingFileInfo(QStringLiteral("/plans/E-101.tif"), 1, kSheetDpi, kSheetDpi, drawing.width(),
                            drawing.height());
    addTakeoffs(draw);
    draw.PrintFormFactory = [](QObject *owner) -> std::unique_ptr<PrintTarget> {
        return std::make_unique<TfrmPrintQR_A_Port>(owner);
    };
    draw.OnGetPrinterMargins = [](double &l, double &r, double &t, double &b, QObject *) { l = r = t = b = 0.5; };
    draw.OnPrintDrawing = [&](QPainter *painter, int, int, double pixelX, double pixelY, bool, double &, double &,
                              QRect &, QObject *) {
        report::DrawPageImage(*painter, QRectF(0, 0, drawing.width() * pixelX, drawing.height() * pixelY), drawing,
                              QRectF(drawing.rect()));
    };
    draw.OnGetRasterPoint = [&](int &x, int &y, double dx, double dy, QObject *) {
        const double p = kDrawingFactor * 600 / (kDrawingFactor * kSheetDpi);
        x = rtl::TruncToInt(dx * p);
        y = rtl::TruncToInt(dy * p);
    };
    QString failure;
    draw.setOnMessageEvent([&](const QString &, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons, int,
                               rtl::TMsgDlgBtn, int &, QObject *) { failure = text; });
    draw.PrintDrawing = true;
    draw.PrintTakeoff = true;
    draw.PrintBorders = true;
    draw.PrintLandscape = true;
    draw.CompressPDF = true;
    const QString file = folder().path() + QStringLiteral("/printed.pdf");
    for (auto _ : state) {
        if (!draw.NewPrint(false, 0, 0, QStringLiteral("1/8\""), kDrawingFactor, true, file, -1)) {
            state.SkipWithError(("print failed: " + failure).toStdString().c_str());
            break;
        }
    }
    state.counters["bytes"] = double(QFileInfo(file).size());
    state.counters["one_bit"] = oneBitImageIn(file) ? 1 : 0;
    report::SetPrinterMetrics(nullptr);
}
BENCHMARK(BM_PrintSheetWithTakeoffsToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The reference: tiff2pdf writing the same G4 sheet into a PDF file (it passes the G4 data
// through as it is).
void BM_Tiff2Pdf(benchmark::State &state)
{
    const QString file = folder().path() + QStringLiteral("/tiff2pdf.pdf");
    benchsupport::runReferenceTool(state, QStringLiteral("tiff2pdf"), {QStringLiteral("-o"), file, sheetPath()});
    state.counters["bytes"] = double(QFileInfo(file).size());
    state.counters["one_bit"] = oneBitImageIn(file) ? 1 : 0;
}
BENCHMARK(BM_Tiff2Pdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runWidgetBenchmarks(argc, argv);
}
