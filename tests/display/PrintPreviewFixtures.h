#pragma once
// A print preview over a raster drawing held in memory, standing in for the takeoff window's
// preview: the drawing area a print factor shows around a centre, the drawing and the takeoff
// painted into the printable area at the preview's scale, and printing from the area shown with
// the drawing drawn onto the page. The printer and the screen are injected: letter paper at
// 600 dpi with quarter-inch unprintable edges on a 1920 x 1080 screen at 96 pixels per inch,
// unless a test chooses others.
#include "display/fAdvPrntPrvwOS.h"

#include "dialogs/ZavAdvMessageDlg.h"
#include "model/ZavAdvDrawlistN.h"

#include "platform/report/PrinterMetrics.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

class RasterPrintPreview : public TfrmAdvPrintPrvwOS
{
public:
    RasterPrintPreview();

    TZavAdvDrawListN *draw() const { return static_cast<TZavAdvDrawListN *>(fDrawlist); }
    // The drawing shown and printed, in drawing pixels at the drawing's resolution.
    QImage Drawing;
    // The drawing area shown last; its top-left corner is the print's origin.
    cad::TFRect Shown;
    int Refreshes = 0;
    int CellChanges = 0;
    bool Turned = false;
    // The fitting factor reported instead of the one of the extents, when set.
    std::optional<double> ForcedFit;
    // The printable area as painted now: the drawing and the takeoff at the preview's scale.
    QImage paintedArea();

    void PrintSheet(bool ToFile, const QString &FileName) override;
    void CalcDrawingRect(cad::TFRect &R, double Factor) override;
    void ShowDrawingRect(const cad::TFRect &R) override;
    void RotateCounterClockwise() override { Turned = true; }
    void RotateClockwise() override { Turned = false; }
    void RefreshPreview() override { ++Refreshes; }
    bool MultiDrawingPrint() const override { return false; }
    void CalcDrawingRectAt(cad::TFRect &R, double Factor, double CX, double CY) override;
    void CellChanged() override { ++CellChanges; }
    double FitFactor(double MinX, double MinY, double MaxX, double MaxY) override;
    bool LoadDrawingFile(const QString &, int, int) override { return true; }

private:
    // Printer pixels per drawing pixel at a print factor.
    double printerPixels(double factor) const;
    double m_originX = 0, m_originY = 0;
};

struct FixturePoint
{
    TDrawAction action;
    double x, y;
};

// Adds a cell with the points to the draw list's current drawing and makes it current, at the
// architectural 1/8 inch to the foot unless another factor is given.
void AddTakeoffCell(TZavAdvDrawListN &draw, const QString &ref, TTabletAction kind, rtl::TColor colour,
                    const std::vector<FixturePoint> &points, int style = 0, int width = 1, double factor = 96);

class PrintPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new preview on the drawing: a 200-dpi sheet drawn at 1/8 inch to the foot, white with a
    // black line three pixels thick along row 1000 from x = 200 to 1400.
    void newPreview();
    // Adds a cell to the drawing and makes it current.
    void addCell(const QString &ref, TTabletAction kind, rtl::TColor colour, std::vector<FixturePoint> points,
                 int style = 0, int width = 1, double factor = 96);
    void usePrinter(const report::PrinterMetrics &metrics);
    // Shows the preview as its owner does and lets it settle.
    void show();
    QString settingsFile() const { return dir.filePath(QStringLiteral("ScribvaneXL.ini")); }

    QTemporaryDir dir;
    std::unique_ptr<RasterPrintPreview> preview;
    std::vector<TMessageRequest> messages;
    TZavAdvMessageDlg::TMessageScript previousScript;
};
