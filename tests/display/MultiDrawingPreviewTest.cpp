// Invariants: the multi-drawing preview shows and prints a raster page from the takeoff window's
// own viewer bitmap and a CAD drawing from its own copy of the file with the viewer's layers, the
// takeoff over the drawing in the same mapping (on screen and on paper, at the chosen scale); the
// shared bitmap it turns for a turned page is byte for byte what it was once the preview lets go
// of it (closed, freed, after a failed print); a print resets the screen mapping whether it went
// through or not, and a second press while one runs is ignored; the file kind and the draw list's
// viewer choose the way the drawing goes; a window of the drawing is moved inside the drawing,
// never cut; only cells of more than one drawing make a multi-drawing print; a DXF or raster preview opens
// at the largest standard scale at which the takeoff fits the page, placed inside its drawing area.
#include "CadViewerFixtures.h"
#include "PrintPreviewFixtures.h"
#include "ViewerFixtures.h"

#include "common/PaintProbes.h"
#include "common/PdfProbes.h"
#include "display/ZavCAD.h"
#include "display/fAdvPrntPrvwOSM.h"
#include "model/ZavAdvDrawlistN.h"

#include "platform/shell/ScreenMetrics.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace {

constexpr int kRenderDpi = 144;

// The preview with what a test steers or reads of its state.
class ProbedPreview : public TfrmAdvPrintPrvwOSM
{
public:
    using TfrmAdvPrintPrvwOSM::btnBusy;
    using TfrmAdvPrintPrvwOSM::fCenterPoint;
    using TfrmAdvPrintPrvwOSM::fPageWidth;
};

// A 200-dpi sheet, white with a black line three pixels thick along row 1000 from x = 200 to 1399.
QImage rasterDrawing()
{
    QImage img(1700, 2200, QImage::Format_Grayscale8);
    img.fill(255);
    for (int y = 999; y <= 1001; ++y)
        for (int x = 200; x < 1400; ++x)
            img.scanLine(y)[x] = 0;
    return img;
}

bool reddish(const QColor &c)
{
    return c.red() > 150 && c.green() < 110 && c.blue() < 110;
}

bool bluish(const QColor &c)
{
    return c.blue() > 150 && c.red() < 110 && c.green() < 110;
}

bool greenish(const QColor &c)
{
    return c.green() > 100 && c.red() < 100 && c.blue() < 100;
}

bool dark(const QColor &c)
{
    return c.red() < 100 && c.green() < 100 && c.blue() < 100;
}

class MultiDrawingPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        shell::SetScreenMetrics(std::make_shared<shell::FixedScreenMetrics>(96, QRect(0, 0, 1920, 1080)));
        report::SetPrinterMetrics(
            std::make_shared<report::FixedPrinterMetrics>(report::UniformPrinterMetrics(QSizeF(8.5, 11), 600, 0.25)));
        previousScript = TZavAdvMessageDlg::SetMessageScript([this](const TMessageRequest &request) {
            messages.push_back(request);
            return static_cast<int>(rtl::mrOk);
        });
    }

    void TearDown() override
    {
        preview.reset();
        TZavAdvMessageDlg::SetMessageScript(previousScript);
        report::SetPrinterMetrics(nullptr);
        shell::SetScreenMetrics(nullptr);
    }

    // A preview configured as the takeoff interface component does, before its drawing.
    void newPreview()
    {
        preview = std::make_unique<ProbedPreview>();
        preview->setINIFile(dir.filePath(QStringLiteral("ScribvaneXL.ini")));
        preview->setINISection(QStringLiteral("Print Preview"));
        preview->setUseINI(true);
        preview->Initialize();
        preview->setPrintUnits(kUnitsArchitectural);
        preview->SetPrintFactor(96);
        preview->setJob(QStringLiteral("Harbour Depot"));
        preview->setReportTitle1(QStringLiteral("Job:"));
    }

    TZavAdvDrawListN &draw() { return *preview->DrawListN(); }

    // The raster sheet in the takeoff window's viewer, and a red takeoff: unless another is given,
    // a 1200-pixel line 100 pixels below the sheet's black line, starting where it starts.
    void newRasterPreview(const std::vector<FixturePoint> &takeoff = {{daMove, 200, 1100}, {daLine, 1400, 1100}})
    {
        sheet = std::make_unique<viewerfixtures::ShownViewer>();
        viewerfixtures::LoadPicture(sheet->image, rasterDrawing(), 200);
        sheet->Attach(tv_Raster);
        newPreview();
        draw().setDrawingFileInfo(QStringLiteral("/plans/A-101.tif"), 1, 200, 200, 1700, 2200);
        AddTakeoffCell(draw(), QStringLiteral("Sheet1!$A$1"), taContLine, rtl::clRed, takeoff, 0, 2);
        preview->setSelectedViewer(&sheet->viewer);
        preview->setLEADViewer(&sheet->viewer);
        preview->SetFileType(svft_LEAD);
        EXPECT_TRUE(preview->LoadDrawingFile(QStringLiteral("/plans/A-101.tif"), 1, 0));
        preview->setDrawingRect(sheet->viewer.DrawingRectangle());
    }

    // The DXF in the takeoff window's CAD viewer with its DOORS layer hidden, and a blue takeoff:
    // unless another is given, a line 50 units above the red WALLS line (100, 100)-(900, 100), as
    // long and starting where it starts.
    void newCadPreview(TTabletAction kind = taContLine,
                       const std::vector<FixturePoint> &takeoff = {{daMove, 100, 150}, {daLine, 900, 150}})
    {
        cad = std::make_unique<cadviewerfixtures::ShownViewer>();
        ASSERT_TRUE(cad->drawing);
        for (int i = 0; i < cad->viewer->LayerCount(); ++i)
            if (cad->viewer->getLayerName(i) == QLatin1String("DOORS"))
                cad->viewer->setLayerVisible(i, false);
        newPreview();
        const QString file = cadviewerfixtures::viewerDxf();
        draw().setDrawingFileInfo(file, 0, 100, 100, 1000, 500);
        draw().setViewerVersion(3);
        draw().setViewerType(tv_CAD);
        AddTakeoffCell(draw(), QStringLiteral("Sheet1!$B$2"), kind, rtl::clBlue, takeoff, 0, 2);
        preview->setSelectedViewer(cad->viewer);
        preview->SetFileType(svft_CAD);
        EXPECT_TRUE(preview->LoadDrawingFile(file, 0, 0));
        preview->setDrawingRect(cad->viewer->DrawingRectangle());
    }

    void show()
    {
        preview->show();
        QApplication::processEvents();
    }

    void chooseScale(const QString &name)
    {
        preview->cmbScale->setCurrentText(name);
        preview->cmbScaleClick();
        QApplication::processEvents();
    }

    QImage screen()
    {
        QImage img(preview->pbCAD->size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        preview->pbCAD->render(&img);
        return img;
    }

    QString printToPdf(const QString &name)
    {
        const QString file = dir.filePath(name);
        preview->RunSaveDialog = [file](QWidget *) { return file; };
        preview->sbPDFClick();
        return file;
    }

    // Printed without a border, the takeoff (the ink of its colour) measures the inches given (0: not
    // measured that way) and lies inside the half-inch margins above the title block's inch, under
    // the scale's name.
    void expectPrintedFitted(const std::function<bool(const QColor &)> &takeoffInk, const char *scale,
                             double inchesAcross, double inchesDown)
    {
        preview->sbBorder->setChecked(false);
        const QString file = printToPdf(QStringLiteral("fitted.pdf"));
        EXPECT_TRUE(messages.empty());
        const QImage page = pdfprobe::RenderPage(file, kRenderDpi);
        ASSERT_FALSE(page.isNull());
        const QRect printed = probe::ColourBounds(page, takeoffInk);
        ASSERT_FALSE(printed.isEmpty());
        if (inchesAcross > 0) {
            EXPECT_NEAR(printed.width(), inchesAcross * kRenderDpi, 4);
        }
        if (inchesDown > 0) {
            EXPECT_NEAR(printed.height(), inchesDown * kRenderDpi, 4);
        }
        EXPECT_GE(printed.left(), kRenderDpi / 2 - 3);
        EXPECT_LE(printed.right(), page.width() - kRenderDpi / 2 + 3);
        EXPECT_GE(printed.top(), kRenderDpi / 2 - 3);
        EXPECT_LE(printed.bottom(), page.height() - 3 * kRenderDpi / 2 + 3);
        EXPECT_TRUE(pdfprobe::PageText(file).contains(QStringLiteral("Print Scale: ") + QString::fromUtf8(scale)));
    }

    QImage sharedBitmap() const { return sheet->image.BitmapHdl().image(); }

    QTemporaryDir dir;
    std::unique_ptr<viewerfixtures::ShownViewer> sheet;
    std::unique_ptr<cadviewerfixtures::ShownViewer> cad;
    std::unique_ptr<ProbedPreview> preview;
    std::vector<TMessageRequest> messages;
    TZavAdvMessageDlg::TMessageScript previousScript;
};

// The drawing's line (the lowest row of the drawing's ink in the colour) and the takeoff's line:
// same start, same length, the given gap between them.
void expectLinesInStep(const QRect &drawing, const QRect &takeoff, double length, double gap, double tolerance)
{
    ASSERT_FALSE(drawing.isEmpty());
    ASSERT_FALSE(takeoff.isEmpty());
    EXPECT_NEAR(drawing.left(), takeoff.left(), tolerance);
    EXPECT_NEAR(drawing.width(), length, tolerance);
    EXPECT_NEAR(takeoff.width(), length, tolerance);
    EXPECT_NEAR(std::abs(takeoff.center().y() - drawing.bottom()), gap, tolerance);
}

// The ink of a colour above a band at the bottom (the title block), inside a frame (the border).
QRect colourAbove(const QImage &image, int bottomBand, int frame, const std::function<bool(const QColor &)> &test)
{
    const QRect area(frame, frame, image.width() - 2 * frame, image.height() - bottomBand - frame);
    return probe::ColourBounds(image.copy(area), test).translated(area.topLeft());
}

TEST_F(MultiDrawingPreviewTest, ARasterPageIsShownWithItsTakeoffInOneMapping)
{
    newRasterPreview();
    show();
    chooseScale(QStringLiteral("1/8\""));
    EXPECT_TRUE(preview->TakesRasterWay());
    EXPECT_TRUE(preview->pbCAD->RasterMode());
    EXPECT_EQ(preview->StatusPanel0->text(), QStringLiteral("Drawing: /plans/A-101.tif"));
    const QImage shown = screen();
    const double f = preview->pbCAD->CnvFactor();
    ASSERT_GT(f, 0);
    const int titleBlock = shown.height() - preview->TitleBlockRect().top();
    expectLinesInStep(colourAbove(shown, titleBlock, 3, dark), colourAbove(shown, titleBlock, 3, reddish), 1200 * f,
                      100 * f, 3);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MultiDrawingPreviewTest, ARasterPageIsPrintedAtTheChosenScale)
{
    newRasterPreview();
    show();
    chooseScale(QStringLiteral("1/8\""));
    preview->sbBorder->setChecked(false);
    const QString file = printToPdf(QStringLiteral("raster.pdf"));
    EXPECT_TRUE(messages.empty());
    const QImage page = pdfprobe::RenderPage(file, kRenderDpi);
    ASSERT_FALSE(page.isNull());
    // At 1/8 inch to the foot with the takeoff's own factor 96 a 200-dpi pixel is 1/200 inch:
    // 1200 pixels are six inches on paper, the gap half an inch.
    // Above the title block's inch and the half-inch margin.
    const int titleBlock = 3 * kRenderDpi / 2;
    expectLinesInStep(colourAbove(page, titleBlock, 0, dark), colourAbove(page, titleBlock, 0, reddish),
                      6.0 * kRenderDpi, 0.5 * kRenderDpi, 3);
    const QString text = pdfprobe::PageText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Job: Harbour Depot")));
    EXPECT_TRUE(text.contains(QStringLiteral("Print Scale: 1/8\"")));
    // The screen's mapping is back once the print is over.
    EXPECT_EQ(preview->pbCAD->DestRect().left(), 0);
    EXPECT_EQ(preview->pbCAD->DestRect().right(), preview->pbCAD->width());
    EXPECT_EQ(draw().SourceRect, cad::TFRect{});
    EXPECT_FALSE(preview->Busy());
}

TEST_F(MultiDrawingPreviewTest, ADxfIsShownAndPrintedWithTheViewersLayers)
{
    newCadPreview();
    show();
    EXPECT_TRUE(preview->TakesCADWay());
    EXPECT_EQ(preview->ActiveNav(), preview->CADNav());
    EXPECT_FALSE(preview->pbCAD->RasterMode());
    ASSERT_TRUE(preview->CADNav()->Picture());
    chooseScale(QStringLiteral("1/16\""));
    const QImage shown = screen();
    const double f = preview->pbCAD->CnvFactor();
    // The WALLS line is the lowest of the layer's red; its square lies above.
    expectLinesInStep(probe::ColourBounds(shown, reddish), probe::ColourBounds(shown, bluish), 800 * f, 50 * f, 3);
    EXPECT_TRUE(probe::ColourBounds(shown, greenish).isEmpty());

    const QString file = printToPdf(QStringLiteral("cad.pdf"));
    EXPECT_TRUE(messages.empty());
    const QImage page = pdfprobe::RenderPage(file, kRenderDpi);
    ASSERT_FALSE(page.isNull());
    // A hundred units to the inch at the takeoff's factor 96, printed at 1/16 inch (factor 192):
    // the 800-unit line is four inches long, the 50-unit gap a quarter inch.
    expectLinesInStep(probe::ColourBounds(page, reddish), probe::ColourBounds(page, bluish), 4.0 * kRenderDpi,
                      0.25 * kRenderDpi, 3);
    // The hidden layer stays hidden on paper too.
    EXPECT_TRUE(probe::ColourBounds(page, greenish).isEmpty());
    const QString text = pdfprobe::PageText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Job: Harbour Depot")));
    EXPECT_TRUE(text.contains(QStringLiteral("Print Scale: 1/16\"")));
}

// The preview opens a DXF at the largest standard scale at which the takeoff's extents fit the
// page's drawing area (letter paper inside the half-inch margins less the title block's inch:
// 7 1/2 x 9 inches), the extents measured across for a takeoff wider than the page's shape, down
// for a taller one: a hundred drawing units to the inch at the takeoff's factor 96, printed at
// factor F, are 96 / F inches on paper. A scale at which the takeoff only just fills the page is
// passed over for the next smaller one.
TEST_F(MultiDrawingPreviewTest, ADxfOpensAtTheLargestScaleItsTakeoffFits)
{
    struct Row
    {
        const char *name;
        TTabletAction kind;
        std::vector<FixturePoint> takeoff;
        const char *scale;
        // The printed extents; 0 where a line has no extent to measure.
        double inchesAcross, inchesDown;
    };
    const Row rows[] = {
        // 8 inches at 1/8", 7.5 at 1/10": 6 inches at 3/32".
        {"a line along the drawing", taContLine, {{daMove, 100, 150}, {daLine, 900, 150}}, "3/32\"", 6, 0},
        // 4 inches at 1/8": 8 inches at 1/4", 10 at 5/16" would pass the page's 9.
        {"a line up the drawing", taContLine, {{daMove, 500, 50}, {daLine, 500, 450}}, "1/4\"", 0, 8},
        // The drawing's extents, 10 x 5 inches at 1/8", just fill the width at 3/32": 5 x 2.5 inches
        // at 1/16".
        {"an area over the drawing's extents",
         taArea,
         {{daMove, 0, 0}, {daLine, 1000, 0}, {daLine, 1000, 500}, {daClose, 0, 0}},
         "1/16\"",
         5,
         2.5},
        // 2 x 5 inches at 1/8": 3 x 7.5 inches at 3/16", 4 x 10 at 1/4" would not fit down.
        {"a tall area",
         taArea,
         {{daMove, 400, 0}, {daLine, 600, 0}, {daLine, 600, 500}, {daClose, 400, 0}},
         "3/16\"",
         3,
         7.5},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        newCadPreview(row.kind, row.takeoff);
        show();
        ASSERT_TRUE(preview->TakesCADWay());
        EXPECT_EQ(preview->cmbScale->currentText(), QString::fromUtf8(row.scale));
        EXPECT_EQ(preview->PrintScale(), QString::fromUtf8(row.scale));

        // On screen the takeoff lies whole above the title block.
        const QImage shown = screen();
        const QRect onScreen = probe::ColourBounds(shown, bluish);
        ASSERT_FALSE(onScreen.isEmpty());
        EXPECT_GE(onScreen.left(), 0);
        EXPECT_LT(onScreen.bottom(), preview->TitleBlockRect().top());

        expectPrintedFitted(bluish, row.scale, row.inchesAcross, row.inchesDown);
        preview.reset();
        cad.reset();
    }
}

// A raster page opens the same way, measured in its own pixels: 200 to the inch at the takeoff's
// factor 96, so a line of 200 pixels printed at factor F is 96 / F inches long. A tall takeoff is
// fitted down the page as a wide one is across it.
TEST_F(MultiDrawingPreviewTest, ARasterPageOpensAtTheLargestScaleItsTakeoffFits)
{
    struct Row
    {
        const char *name;
        std::vector<FixturePoint> takeoff;
        const char *scale;
        double inchesAcross, inchesDown;
    };
    const Row rows[] = {
        // 7 inches at 1/8" fit the page's 7 1/2.
        {"a line across the sheet", {{daMove, 200, 1100}, {daLine, 1600, 1100}}, "1/8\"", 7, 0},
        // 9 inches at 1/8" just fill the page's 9: 6.75 inches at 3/32".
        {"a line down the sheet", {{daMove, 850, 200}, {daLine, 850, 2000}}, "3/32\"", 0, 6.75},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        newRasterPreview(row.takeoff);
        show();
        ASSERT_TRUE(preview->TakesRasterWay());
        EXPECT_EQ(preview->cmbScale->currentText(), QString::fromUtf8(row.scale));
        expectPrintedFitted(reddish, row.scale, row.inchesAcross, row.inchesDown);
        preview.reset();
        sheet.reset();
    }
}

// A turned page runs the drawing's X down the page: turned back upright, the page shows both
// lines in step as an upright print does.
TEST_F(MultiDrawingPreviewTest, ATurnedPageKeepsTheTakeoffOnTheDrawing)
{
    struct Row
    {
        const char *name;
        bool cadDrawing;
    };
    for (const Row &row : {Row{"raster page", false}, Row{"DXF", true}}) {
        SCOPED_TRACE(row.name);
        messages.clear();
        if (row.cadDrawing)
            newCadPreview();
        else
            newRasterPreview();
        show();
        chooseScale(row.cadDrawing ? QStringLiteral("1/16\"") : QStringLiteral("1/8\""));
        preview->sbBorder->setChecked(false);
        preview->sbRotCCW->click();
        ASSERT_TRUE(preview->Rotated());
        const QImage page = pdfprobe::RenderPage(printToPdf(QStringLiteral("turned.pdf")), kRenderDpi)
                                .transformed(QTransform().rotate(90));
        ASSERT_FALSE(page.isNull());
        EXPECT_TRUE(messages.empty());
        // The title block stays at the foot of the page: on the left once the drawing is upright.
        const QImage drawingArea = page.copy(2 * kRenderDpi, 0, page.width() - 2 * kRenderDpi, page.height());
        if (row.cadDrawing)
            expectLinesInStep(probe::ColourBounds(drawingArea, reddish), probe::ColourBounds(drawingArea, bluish),
                              4.0 * kRenderDpi, 0.25 * kRenderDpi, 3);
        else
            expectLinesInStep(probe::ColourBounds(drawingArea, dark), probe::ColourBounds(drawingArea, reddish),
                              6.0 * kRenderDpi, 0.5 * kRenderDpi, 3);
        preview.reset();
        sheet.reset();
        cad.reset();
    }
}

TEST_F(MultiDrawingPreviewTest, TheTurnedSharedBitmapIsGivenBackAsItWas)
{
    struct Row
    {
        const char *name;
        bool turnBackFirst;
        bool failedPrint;
        bool freedWithoutClosing;
    };
    const Row rows[] = {
        {"turned and closed", false, false, false},
        {"turned, turned back and closed", true, false, false},
        {"turned, a print failed, closed", false, true, false},
        {"turned, a print failed, freed by its owner without closing", false, true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        newRasterPreview();
        const QImage before = sharedBitmap().copy();
        const int xRes = sheet->image.BitmapXRes();
        show();
        chooseScale(QStringLiteral("1/8\""));
        const TZavRealPoint centre = preview->fCenterPoint;
        preview->sbRotCCW->click();
        ASSERT_EQ(preview->RasterRotation(), -9000);
        // The page is turned in the takeoff window's own bitmap, not in a copy.
        EXPECT_EQ(sharedBitmap().size(), before.size().transposed());
        if (row.turnBackFirst) {
            preview->sbRotCW->click();
            EXPECT_EQ(preview->fCenterPoint.X, centre.X);
            EXPECT_EQ(preview->fCenterPoint.Y, centre.Y);
            EXPECT_TRUE(probe::SameBytes(sharedBitmap(), before));
            preview->sbRotCCW->click();
        }
        if (row.failedPrint) {
            printToPdf(QStringLiteral("no such folder/turned.pdf"));
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].caption, QStringLiteral("Print Error"));
            EXPECT_FALSE(preview->Busy());
            // Still turned while the preview is open: the estimator may print again.
            EXPECT_EQ(preview->RasterRotation(), -9000);
        }
        if (row.freedWithoutClosing) {
            preview.reset();
        } else {
            preview->close();
            QApplication::processEvents();
            EXPECT_EQ(preview->RasterRotation(), 0);
            preview.reset();
        }
        EXPECT_TRUE(probe::SameBytes(sharedBitmap(), before));
        EXPECT_EQ(sheet->image.BitmapXRes(), xRes);
    }
}

TEST_F(MultiDrawingPreviewTest, APrintPressedWhilePrintingIsIgnored)
{
    newRasterPreview();
    show();
    chooseScale(QStringLiteral("1/8\""));
    int prints = 0;
    draw().OnPrintDrawing = [&prints](QPainter *, int, int, double, double, bool, double &, double &, QRect &,
                                      QObject *) { ++prints; };
    preview->btnBusy = true;
    printToPdf(QStringLiteral("ignored.pdf"));
    EXPECT_EQ(prints, 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ignored.pdf"))));
    preview->btnBusy = false;
    printToPdf(QStringLiteral("printed.pdf"));
    EXPECT_EQ(prints, 1);
}

TEST_F(MultiDrawingPreviewTest, TheFileKindAndViewerChooseTheWay)
{
    struct Row
    {
        const char *name;
        int viewerVersion;
        TZavViewerType viewerType;
        bool acrobat;
        TsvFileType kind;
        TsvFileType taken;
        bool cadWay;
        bool rasterWay;
    };
    const Row rows[] = {
        {"version 1 drawings are raster whatever the kind", 1, tv_CAD, true, svft_CAD, svft_LEAD, false, true},
        {"a PDF without the Acrobat option is raster", 3, tv_Default, false, svft_PDF, svft_LEAD, false, true},
        {"a PDF with it stays a PDF", 3, tv_Default, true, svft_PDF, svft_PDF, false, true},
        {"CAD", 3, tv_Default, false, svft_CAD, svft_CAD, true, false},
        {"either kind shown by the CAD viewer", 2, tv_CAD, false, svft_CAD2, svft_CAD2, true, false},
        {"either kind shown by the raster viewer", 3, tv_Raster, false, svft_CAD2, svft_CAD2, false, true},
        {"either kind, default viewer, version 2", 2, tv_Default, false, svft_CAD2, svft_CAD2, false, true},
        {"either kind, default viewer, version 3", 3, tv_Default, false, svft_CAD2, svft_CAD2, true, false},
        {"either kind, a vector viewer", 3, tv_Vector, false, svft_CAD2, svft_CAD2, false, false},
        {"unknown", 3, tv_Default, false, svft_Unknown, svft_Unknown, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        newPreview();
        draw().setDrawingFileInfo(QStringLiteral("/plans/A-101.dxf"), 0, 100, 100, 1000, 500);
        draw().setViewerVersion(row.viewerVersion);
        draw().setViewerType(row.viewerType);
        preview->setEnableAcrobat(row.acrobat);
        preview->SetFileType(row.kind);
        EXPECT_EQ(preview->FileType(), row.taken);
        EXPECT_EQ(preview->TakesCADWay(), row.cadWay);
        EXPECT_EQ(preview->TakesRasterWay(), row.rasterWay);
        EXPECT_EQ(preview->ActiveNav() != nullptr, row.cadWay);
        EXPECT_EQ(preview->pbCAD->RasterMode(), !row.cadWay);
        EXPECT_EQ(draw().IsCAD, row.cadWay);
        // Setting the same kind again changes nothing.
        preview->SetFileType(row.kind);
        EXPECT_EQ(preview->FileType(), row.taken);
    }
}

TEST_F(MultiDrawingPreviewTest, AWindowOfTheRasterPageIsMovedInsideItNeverCut)
{
    newRasterPreview();
    show();
    const int pageWidth = preview->PageWidth();
    // At the takeoff's own factor the page is its width in printer pixels at 200 of 600 dpi.
    const double w = std::trunc(200.0 / 600 * pageWidth);
    struct Row
    {
        const char *name;
        double factor;
        double centreX;
        double left;
        double right;
        bool fitsDown;
    };
    const Row rows[] = {
        {"inside", 96, 850, 850 - std::trunc(w / 2), 850 - std::trunc(w / 2) + w, true},
        {"past the left edge", 96, 100, 0, w, true},
        {"past the right edge", 96, 1650, 1700 - w, 1700, true},
        // Wider than the page at four times the factor: from 0, running past the right edge.
        {"wider than the drawing", 384, 850, 0, std::trunc(4 * w), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        cad::TFRect r;
        preview->CalcDrawingRectAt(r, row.factor, row.centreX, 1100);
        EXPECT_DOUBLE_EQ(r.left(), row.left);
        EXPECT_DOUBLE_EQ(r.right(), row.right);
        EXPECT_GE(r.top(), 0);
        if (row.fitsDown) {
            EXPECT_LE(r.bottom(), 2200);
        }
    }
    // A page without width keeps the drawing's proportion 1.
    preview->fPageWidth = 0;
    cad::TFRect r;
    preview->CalcDrawingRectAt(r, 96, 850, 1100);
    EXPECT_DOUBLE_EQ(preview->AspectRatio(), 1);
}

TEST_F(MultiDrawingPreviewTest, ATooSmallScaleIsWarnedOfUnlessSuppressed)
{
    for (bool suppressed : {false, true}) {
        SCOPED_TRACE(suppressed ? "suppressed" : "warned");
        messages.clear();
        newRasterPreview();
        show();
        preview->setSuppressScaleMessage(suppressed);
        cad::TFRect r;
        // Eighty times the takeoff's factor: the window is far more than five pages each way.
        preview->CalcDrawingRectAt(r, 96 * 80, 850, 1100);
        if (suppressed) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].caption, QStringLiteral("Invald Scale"));
            EXPECT_EQ(messages[0].message,
                      QStringLiteral("Selected scale is too small. Please select a larger scale."));
        }
        // The fit is applied anyway.
        EXPECT_DOUBLE_EQ(r.left(), 0);
    }
}

TEST_F(MultiDrawingPreviewTest, ThePrintedViewTakesTheShapeOfTheDrawingsWindow)
{
    struct Row
    {
        const char *name;
        cad::TFRect source;
        QRect view;
        QRect shaped;
    };
    const Row rows[] = {
        {"same shape", cad::MakeFRect(0, 0, 200, 100), MakeTRect(0, 0, 400, 200), MakeTRect(0, 0, 400, 200)},
        // Taller: 200 wide at height 200; left is half the difference, counted from 0.
        {"taller window", cad::MakeFRect(0, 0, 100, 100), MakeTRect(50, 0, 450, 200), MakeTRect(100, 0, 300, 200)},
        // Wider: 400 wide at height 100.
        {"wider window", cad::MakeFRect(0, 0, 400, 100), MakeTRect(0, 30, 400, 230), MakeTRect(0, 50, 400, 150)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        newPreview();
        preview->pbCAD->setRasterMode(true);
        preview->pbCAD->setDestRect(MakeTRect(0, 0, 400, 300));
        preview->pbCAD->setDrawingRect(cad::MakeFRect(0, 0, 1000, 1000));
        preview->pbCAD->setSourceRect(row.source);
        QRect view = row.view;
        double originX = 0, originY = 0;
        preview->PrintDrawingPart(nullptr, 400, 300, 1, 1, false, originX, originY, view);
        EXPECT_EQ(view, row.shaped);
        EXPECT_EQ(preview->pbCAD->DestRect(), row.shaped);
        EXPECT_EQ(draw().SourceRect, row.source);
    }
}

TEST_F(MultiDrawingPreviewTest, OnlyCellsOfSeveralDrawingsMakeAMultiDrawingPrint)
{
    struct Row
    {
        const char *name;
        std::vector<int> cellsPerDrawing;
        bool multi;
    };
    const Row rows[] = {
        {"one drawing with cells", {2}, false},
        {"one with cells, two without", {0, 3, 0}, false},
        {"two with cells", {1, 0, 1}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        newPreview();
        int cell = 0;
        for (size_t d = 0; d < row.cellsPerDrawing.size(); ++d) {
            draw().setDrawingFileInfo(QStringLiteral("/plans/A-10%1.tif").arg(d), 1, 200, 200, 1700, 2200);
            for (int c = 0; c < row.cellsPerDrawing[d]; ++c)
                AddTakeoffCell(draw(), QStringLiteral("Sheet1!$A$%1").arg(++cell), taCount, rtl::clRed,
                               {{daPoint, 10.0 * c, 10}});
        }
        EXPECT_EQ(preview->MultiDrawingPrint(), row.multi);
    }
}

TEST_F(MultiDrawingPreviewTest, AltWithHelpShowsTheSizeInformation)
{
    newRasterPreview();
    show();
    QTest::mouseClick(preview->sbHelp, Qt::LeftButton, Qt::AltModifier);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Size Information"));
    const QStringList lines = messages[0].message.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines[0], QStringLiteral("Screen.Height: 1080"));
    EXPECT_EQ(lines[1], QStringLiteral("Max Height: 1026"));
    EXPECT_EQ(lines[2], QStringLiteral("Screen PPI: 96"));
    EXPECT_EQ(lines[6], QStringLiteral("PPIX: 600"));
    EXPECT_EQ(lines[9], QStringLiteral("PageSizeX : 5100"));
    EXPECT_EQ(lines[10], QStringLiteral("PageSizeY: 6600"));
    EXPECT_TRUE(lines[13].isEmpty());
}

} // namespace
