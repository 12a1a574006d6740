// Invariants: the preview lays the paper out at screen scale from the printer it is given, its
// margins never inside the printer's unprintable edge; it opens at the largest standard scale at
// which what is printed fits the page, a scale chosen from the list is applied once and the wheel
// steps it; its settings are read and written under the keys (and spellings) it always had, the
// margins readable in either decimal mark; an unusable print font becomes Arial after a message;
// it prints and exports through the report kit and reports a failed print instead of taking it
// for done, and without a printer offers a PDF file instead; with nothing to print it says so and
// closes by itself; its takeoff is painted over
// the drawing at the preview's scale.
#include "PrintPreviewFixtures.h"

#include "common/PdfProbes.h"
#include "display/dlg_AdvMargins.h"

#include "platform/ini/IniFile.h"
#include "platform/report/SystemPrinter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace {

const QString kEighth = QStringLiteral("1/8\" = 1'-0\"");

// A 10 ft line at 1/8 inch to the foot on the 200-dpi drawing is 250 pixels long.
std::vector<FixturePoint> tenFeetAlongTheDrawingsLine()
{
    return {{daMove, 400, 1000}, {daLine, 650, 1000}};
}

// Each row gives the page size left by the default half-inch margins or by a wider unprintable
// edge. Letter at 600 dpi is 5100 x 6600 pixels: margins of 300 leave 4500 x 6000, while an edge
// of 0.75 inch, 450 pixels, leaves 4200 x 5700.
TEST_F(PrintPreviewTest, ThePaperIsLaidOutFromThePrinterAtScreenScale)
{
    struct Row
    {
        const char *name;
        report::PrinterMetrics printer;
        bool landscape;
        QSize page; // the printable page in printer pixels, in the sheet's orientation
        // A height of 0 means that the row does not check it.
        int formHeight;
        bool fullWidthTitleBlock;
        QString paper;
    };
    const Row rows[] = {
        {"letter portrait at 600 dpi", report::UniformPrinterMetrics(QSizeF(8.5, 11), 600, 0.25), false,
         QSize(4500, 6000), 1026, true, "Paper: 8.5 X 11.0 (Portrait)"},
        {"an unprintable edge wider than the margin", report::UniformPrinterMetrics(QSizeF(8.5, 11), 600, 0.75), false,
         QSize(4200, 5700), 1026, true, "Paper: 8.5 X 11.0 (Portrait)"},
        {"letter landscape", report::UniformPrinterMetrics(QSizeF(8.5, 11), 600, 0.25), true, QSize(6000, 4500), 0,
         false, "Paper: 8.5 X 11.0 (Landscape)"},
        {"tabloid portrait, black and white", report::UniformPrinterMetrics(QSizeF(11, 17), 300, 0.25, 2), false,
         QSize(3000, 4800), 1026, false, "Paper: 11.0 X 17.0 (Portrait)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        usePrinter(row.printer);
        newPreview();
        addCell("Sheet1!$A$1", taContLine, rtl::clRed, tenFeetAlongTheDrawingsLine());
        show();
        // The sheet is turned after the preview is shown, so this row covers laying out an open
        // preview again, not just opening one.
        if (row.landscape)
            preview->sbPort_LandClick();
        QApplication::processEvents();
        EXPECT_EQ(preview->PPIX(), row.printer.dpiX);
        EXPECT_EQ(QSize(preview->PageWidth(), preview->PageHeight()), row.page);
        if (row.formHeight) {
            EXPECT_EQ(preview->height(), row.formHeight);
        }
        // The page keeps the paper's proportion; the white bands are the margins or the edge.
        const QSize paper = preview->pnlPage->size();
        // The metrics describe the upright paper, so a landscape sheet swaps width and height.
        const double wide = row.landscape ? row.printer.physicalHeight : row.printer.physicalWidth;
        const double high = row.landscape ? row.printer.physicalWidth : row.printer.physicalHeight;
        // The panel has whole pixels, so its proportion can only come close to the paper's.
        EXPECT_NEAR(double(paper.width()) / paper.height(), wide / high, 0.005);
        // Half an inch is the default margin, and the wider of it and the printer's edge wins: 450
        // against 300 in the second row. The horizontal offset serves the landscape row too, as
        // its printer has the same edge on all sides.
        const int edge = std::max(row.printer.offsetX, row.printer.dpiX / 2);
        // ScrnToPrnt is the number of printer pixels to one screen pixel, so dividing by it gives
        // the band's width on screen.
        EXPECT_EQ(preview->pnlMarginLeft->width(), qRound(edge / preview->ScrnToPrnt()));
        const QRect area = preview->pnlPrintableArea->geometry();
        const QRect block = preview->TitleBlockRect();
        // QRect's bottom and right are the last pixels inside it, hence height - 1 and width - 1
        // for a block that ends flush with the area.
        EXPECT_EQ(block.bottom(), area.height() - 1);
        EXPECT_EQ(block.right(), area.width() - 1);
        EXPECT_EQ(block.left() == 0, row.fullWidthTitleBlock);
        // The style legend's area ends on the pixel row directly above the title block, with
        // neither a gap nor an overlap.
        EXPECT_EQ(preview->StyleRect().bottom(), block.top() - 1);
        EXPECT_EQ(preview->StatusPanel1->text(), row.paper);
    }
}

// The scale chosen is the first whose factor lies strictly above the fitting one: 40 gives 48, but
// 48 itself gives 64. Past the end of the table the fitting factor is kept as it is and nothing in
// the list is selected.
TEST_F(PrintPreviewTest, ThePreviewOpensAtTheLargestStandardScaleAtWhichTheTakeoffFits)
{
    struct Row
    {
        const char *name;
        double fit;
        bool twoScales;
        QString scale;
        double factor;
        QString listed; // the list's selection
    };
    const Row rows[] = {
        {"a fitting factor of 40 opens at a quarter inch", 40, false, "1/4\"", 48, "1/4\""},
        {"a factor of exactly 48 needs the next scale", 48, false, "3/16\"", 64, "3/16\""},
        {"beyond the table it prints unscaled", 7000, false, "Unscaled", 7000, ""},
        {"cells of several scales print as Multiple", 40, true, "Multiple", 48, "1/4\""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        newPreview();
        // The fit has to be forced before the preview is shown, because the opening scale is
        // chosen from it.
        preview->ForcedFit = row.fit;
        addCell("Sheet1!$A$1", taContLine, rtl::clRed, tenFeetAlongTheDrawingsLine());
        // The second cell is at factor 48 and the first at 96, which is enough to make the scale
        // Multiple. The sheet still opens at the factor that fits.
        if (row.twoScales)
            addCell("Sheet1!$A$2", taContLine, rtl::clRed, {{daMove, 0, 0}, {daLine, 10, 10}}, 0, 1, 48);
        show();
        EXPECT_EQ(preview->PrintScale(), row.scale);
        EXPECT_DOUBLE_EQ(preview->PrintFactor(), row.factor);
        EXPECT_EQ(preview->cmbScale->currentText(), row.listed);
        // The measurements button is available only when the cells share one scale.
        EXPECT_EQ(preview->sbMeasurements->isEnabled(), !row.twoScales);
        // The centre of the takeoff is the centre of what is shown.
        EXPECT_NEAR((preview->Shown.left() + preview->Shown.right()) / 2, preview->CenterPoint().X, 1e-9);
    }
}

TEST_F(PrintPreviewTest, AChosenScaleZoomsTheSheetOnceAndTheWheelStepsThroughTheList)
{
    newPreview();
    addCell("Sheet1!$A$1", taContLine, rtl::clRed, tenFeetAlongTheDrawingsLine());
    show();
    // The line and its pixel are 251 drawing pixels: 16.06 inches of page at factor 1; the
    // first factor of the table above that is 11/16 inch's.
    ASSERT_EQ(preview->PrintScale(), "11/16\"");
    // Kept to compare with the width after zooming: the area shown is proportional to the print
    // factor.
    const double widthAtOpening = preview->Shown.right() - preview->Shown.left();

    preview->cmbScale->setCurrentText(QStringLiteral("1/4\""));
    preview->cmbScaleClick();
    EXPECT_EQ(preview->PrintScale(), "1/4\"");
    EXPECT_DOUBLE_EQ(preview->PrintFactor(), 48);
    // 17.45 is the factor of 11/16 inch, 12 / 0.6875 = 17.4545, to two decimals. The 750 drawing
    // pixels shown at 48 scale back to 750 * 17.45 / 48 = 272.66; the unrounded factor would miss
    // the tolerance.
    EXPECT_NEAR((preview->Shown.right() - preview->Shown.left()) * 17.45 / 48, widthAtOpening, 1e-6)
        << "the width shown grows with the factor";
    // The counter starts at 0 with the preview, so this also shows that opening it reported no
    // cell change.
    EXPECT_EQ(preview->CellChanges, 1);
    // 8 is the fixture's factor of 96 divided by 12; zooming to 48 would make it 4 if it followed
    // the print factor.
    EXPECT_DOUBLE_EQ(preview->draw()->AdjFactor(), 8) << "the takeoff's own factor stays as the owner set it";

    const int refreshes = preview->Refreshes;
    preview->cmbScaleClick();
    EXPECT_EQ(preview->Refreshes, refreshes) << "choosing the chosen scale again does nothing";

    // A widget gets keyboard focus only in the active window, so the window is activated first and
    // the focus checked before the wheel is turned.
    preview->activateWindow();
    preview->cmbScale->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(preview->cmbScale->hasFocus());
    const int index = preview->cmbScale->currentIndex();
    // An angle of -120 is one notch of the wheel towards the user, and it lowers the index by one.
    QWheelEvent down(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(preview->cmbScale, &down);
    EXPECT_EQ(preview->cmbScale->currentIndex(), index - 1);
    // Comparing with the list's text shows that the step applied the scale and did not merely move
    // the selection.
    EXPECT_EQ(preview->PrintScale(), preview->cmbScale->currentText());
}

TEST_F(PrintPreviewTest, SettingsAreReadAndWrittenUnderTheirOwnKeys)
{
    {
        // The block closes this file object before the preview reads the settings, and updateFile
        // puts the values on disk.
        ini::IniFile file(settingsFile());
        const QString s = QStringLiteral("Print Preview");
        file.writeString(s, "Draw Borders", "0");
        file.writeString(s, "Portrait Orientation", "0");
        file.writeString(s, "Style Legend Location", "3");
        file.writeString(s, "Decimal Places", "3");
        // The misspelt key is the one the preview reads and writes. Correcting it on one side only
        // would lose the stored value.
        file.writeString(s, "Thousands Seperator", "2");
        file.writeString(s, "Top Margin", "0,25");
        file.writeString(s, "Left Margin", "1.00");
        file.writeString(s, "Right Margin", "not a number");
        file.writeString(s, "Show Drawing", "0");
        ASSERT_TRUE(file.updateFile());
    }
    newPreview();
    EXPECT_FALSE(preview->sbBorder->isChecked());
    EXPECT_FALSE(preview->Portrait());
    EXPECT_TRUE(preview->sbPort_Land->isChecked());
    EXPECT_EQ(preview->draw()->StyleLegendLocation, 3);
    EXPECT_EQ(preview->draw()->NumDecimals, 3);
    EXPECT_EQ(preview->draw()->DecimalSeparator(), 2);
    EXPECT_DOUBLE_EQ(preview->MarginT(), 0.25) << "a comma decimal mark reads too";
    EXPECT_DOUBLE_EQ(preview->MarginL(), 1);
    EXPECT_DOUBLE_EQ(preview->MarginR(), 0) << "not a number reads as 0";
    EXPECT_DOUBLE_EQ(preview->MarginB(), preview->MarginR()) << "the bottom margin is the right one";
    EXPECT_FALSE(preview->sbDrawing->isChecked());
    EXPECT_TRUE(preview->sbTakeoff->isChecked()) << "shown unless stored otherwise";

    addCell("Sheet1!$A$1", taContLine, rtl::clRed, tenFeetAlongTheDrawingsLine());
    show();
    preview->sbBorder->setChecked(true);
    preview->sbTakeoff->setChecked(false);
    // Closing is what stores the changed buttons, so the file is opened afresh afterwards to read
    // what reached the disk.
    preview->close();
    ini::IniFile file(settingsFile());
    const QString s = QStringLiteral("Print Preview");
    const QStringList keys = file.readSection(s);
    for (const char *key : {"Draw Borders", "Portrait Orientation", "Print Font", "Style Legend Location",
                            "Decimal Places", "Thousands Seperator", "Top Margin", "Left Margin", "Right Margin",
                            "Show Drawing", "Show Takeoff", "Top", "Left", "Width", "Height"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(keys.contains(QString::fromLatin1(key)));
    }
    EXPECT_TRUE(keys.contains(QStringLiteral("Style Legend")));
    // The value read as 0,25 is written back with a point and two decimals, and the unreadable
    // right margin comes back as the 0 it was taken for.
    EXPECT_EQ(file.readString(s, "Top Margin", ""), "0.25");
    EXPECT_EQ(file.readString(s, "Right Margin", ""), "0.00");
    EXPECT_TRUE(file.readBool(s, "Draw Borders", false));
    EXPECT_FALSE(file.readBool(s, "Show Takeoff", true));
    // The font is stored as one comma-separated value, with its name in the fourth field.
    EXPECT_EQ(file.readString(s, "Print Font", "").section(',', 3, 3), "Arial");
}

TEST_F(PrintPreviewTest, TheMarginsDialogOffersThePrintersLimitsAndCancelRestoresTheStoredMargins)
{
    // An edge of 0.3 inch at 600 dpi is 180 pixels, the limit expected on the sides checked below.
    // It is narrower than the default margins, so the page starts at 4500 pixels wide.
    usePrinter(report::UniformPrinterMetrics(QSizeF(8.5, 11), 600, 0.3));
    newPreview();
    addCell("Sheet1!$A$1", taContLine, rtl::clRed, tenFeetAlongTheDrawingsLine());
    show();
    const int pageWidth = preview->PageWidth();
    preview->RunMarginsDialog = [](TdlgAdvMargins &dialog) {
        EXPECT_EQ(dialog.fPPIX, 600);
        EXPECT_EQ(dialog.fOffset_L, 180);
        EXPECT_EQ(dialog.fOffset_R, 180) << "the right edge is what the printable width leaves";
        EXPECT_EQ(dialog.fOffSet_B, 180);
        dialog.setMargin_L(1);
        dialog.setMargin_R(1);
        return static_cast<int>(rtl::mrOk);
    };
    preview->sbMarginsClick();
    EXPECT_DOUBLE_EQ(preview->MarginL(), 1);
    EXPECT_DOUBLE_EQ(preview->MarginB(), 1);
    // Going from half an inch to a full inch takes 300 pixels from each side: 5100 - 1200 = 3900,
    // against 4500 before.
    EXPECT_EQ(preview->PageWidth(), pageWidth - 600) << "the layout follows the new margins";
    EXPECT_EQ(ini::IniFile(settingsFile()).readString("Print Preview", "Left Margin", ""), "1.00");

    preview->RunMarginsDialog = [](TdlgAdvMargins &dialog) {
        dialog.setMargin_L(0.25);
        return static_cast<int>(rtl::mrCancel);
    };
    {
        ini::IniFile file(settingsFile());
        // The file is changed behind the preview's back to a value that is neither the 1 it holds
        // nor the 0.25 the dialog sets. Only reading the file again can give 0.5.
        file.writeString("Print Preview", "Left Margin", "0.50");
        ASSERT_TRUE(file.updateFile());
    }
    preview->sbMarginsClick();
    EXPECT_DOUBLE_EQ(preview->MarginL(), 0.5) << "Cancel reads the margins the settings file holds";
}

// Three different margins chosen in the margins dialog as a user clicks them: each reaches its own
// side of the laid-out page and of the exported sheet, and the next preview reads each back from
// its own key.
TEST_F(PrintPreviewTest, EachMarginChosenInTheDialogReachesItsOwnSide)
{
    // Letter at 600 dpi with a tenth of an inch the printer cannot reach: every choice is offered.
    usePrinter(report::UniformPrinterMetrics(QSizeF(8.5, 11), 600, 0.1));
    newPreview();
    addCell("Sheet1!$A$1", taContLine, rtl::clRed, tenFeetAlongTheDrawingsLine());
    show();
    preview->RunMarginsDialog = [](TdlgAdvMargins &dialog) {
        // exec blocks until the dialog closes, so the clicks are queued beforehand and run in the
        // dialog's own event loop.
        QTimer::singleShot(0, &dialog, [&dialog] {
            QTest::mouseClick(dialog.rbLeft_4, Qt::LeftButton); // 1 inch
            QTest::mouseClick(dialog.rbTop_1, Qt::LeftButton); // a quarter
            QTest::mouseClick(dialog.rbOther_2, Qt::LeftButton); // a half, right and bottom
            dialog.btnOK->click();
        });
        return dialog.exec();
    };
    preview->sbMarginsClick();
    EXPECT_DOUBLE_EQ(preview->MarginL(), 1);
    EXPECT_DOUBLE_EQ(preview->MarginT(), 0.25);
    EXPECT_DOUBLE_EQ(preview->MarginR(), 0.5);
    EXPECT_DOUBLE_EQ(preview->MarginB(), 0.5);
    // 5100 pixels less 600 at the left and 300 at the right leave 4200. Down the page, 6600 less
    // 150 and 300 leave 6150. Three different values make a swapped side show up.
    EXPECT_EQ(preview->PageWidth(), 5100 - 600 - 300);
    EXPECT_EQ(preview->PageHeight(), 6600 - 150 - 300);

    const QString file = dir.filePath(QStringLiteral("margins.pdf"));
    preview->RunSaveDialog = [&](QWidget *) { return file; };
    preview->sbPDFClick();
    ASSERT_TRUE(QFileInfo::exists(file));
    // The title block closes the printable page: its last line sits just above the bottom margin.
    const QRectF scale = pdfprobe::TextBox(file, QStringLiteral("Print Scale:"));
    // PDF pages are measured in points, 72 to the inch: 792 is the sheet's height and 36 the
    // bottom margin. The text must end above that margin, by less than 24 points.
    EXPECT_LT(scale.bottom(), 792 - 36);
    EXPECT_GT(scale.bottom(), 792 - 36 - 24);
    EXPECT_GT(scale.left(), 72) << "inside the left margin";

    // The old preview is destroyed before its successor is built, so the margins can reach the new
    // one only through the settings file.
    preview.reset();
    newPreview();
    EXPECT_DOUBLE_EQ(preview->MarginL(), 1);
    EXPECT_DOUBLE_EQ(preview->MarginT(), 0.25);
    EXPECT_DOUBLE_EQ(preview->MarginR(), 0.5);
}

TEST_F(PrintPreviewTest, AnUnusablePrintFontBecomesArialAfterAMessage)
{
    newPreview();
    rtl::TFont unusual = preview->PrintFont();
    unusual.Color = rtl::RGB(12, 34, 56);
    preview->setPrintFont(unusual);
    // It starts as a colour the dialog should not be offered, so the check for black also shows
    // that the dialog was run.
    rtl::TColor colourOffered = rtl::clNone;
    preview->RunFontDialog = [&](rtl::TFont &font, QWidget *) {
        colourOffered = font.Color;
        font.Name = QStringLiteral("No Such Typeface 7");
        // Returning true accepts the dialog's font, so the unknown name reaches the preview's own
        // check.
        return true;
    };
    preview->sbFontClick();
    EXPECT_EQ(colourOffered, rtl::clBlack) << "a colour the dialog does not offer starts as black";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Invalid Font");
    EXPECT_EQ(messages[0].message,
              "The selected font (No Such Typeface 7) is not supported. Please select a different font.");
    EXPECT_EQ(preview->PrintFont().Name, "Arial");
}

TEST_F(PrintPreviewTest, GuardedActionsAreRefusedWhileAnotherRuns)
{
    newPreview();
    addCell("Sheet1!$A$1", taContLine, rtl::clRed, tenFeetAlongTheDrawingsLine());
    show();
    int fontDialogs = 0;
    preview->RunFontDialog = [&](rtl::TFont &, QWidget *) {
        ++fontDialogs;
        return false;
    };
    bool closedWhileBusy = false;
    preview->RunPrinterSetup = [&](QWidget *) {
        EXPECT_TRUE(preview->Busy());
        preview->sbFontClick();
        preview->sbRotCCWClick();
        closedWhileBusy = !preview->isVisible();
        return false;
    };
    preview->sbPrintSetupClick();
    EXPECT_EQ(fontDialogs, 0);
    EXPECT_FALSE(preview->Turned);
    EXPECT_FALSE(closedWhileBusy);
    EXPECT_FALSE(preview->Busy()) << "the busy flag is cleared after the action";
    // The click refused a moment ago now works, which shows that it was the busy flag that stopped
    // it.
    preview->sbRotCCWClick();
    EXPECT_TRUE(preview->Turned);
    EXPECT_TRUE(preview->Rotated());
}

TEST_F(PrintPreviewTest, PrintAndExportGoThroughTheReportKitAndAFailedPrintIsReported)
{
    newPreview();
    addCell("Sheet1!$A$1", taContLine, rtl::clRed, tenFeetAlongTheDrawingsLine());
    show();
    const QString file = dir.filePath(QStringLiteral("sheet.pdf"));
    preview->RunSaveDialog = [&](QWidget *) { return file; };
    preview->setCompressPDF(false);
    preview->sbPDFClick();
    EXPECT_TRUE(messages.empty());
    ASSERT_TRUE(QFileInfo::exists(file));
    // Letter paper is 8.5 * 72 = 612 points wide.
    EXPECT_NEAR(pdfprobe::PageSize(file).width(), 612, 0.5);
    EXPECT_TRUE(pdfprobe::PageText(file).contains(QStringLiteral("Print Scale: 11/16\"")));
    EXPECT_FALSE(pdfprobe::HasFlateStreamsOtherThanImages(file)) << "uncompressed as the options ask";

    preview->RunSaveDialog = [](QWidget *) { return QString(); };
    // The earlier export is removed first, or its file would still be there and hide whether the
    // second click wrote one.
    QFile::remove(file);
    preview->sbPDFClick();
    EXPECT_FALSE(QFileInfo::exists(file)) << "no file chosen, nothing written";

    ASSERT_TRUE(report::InstalledPrinters().isEmpty()) << "the tests run without a print server";
    // Calling the print directly skips the offer of a PDF file that the Print button makes, so the
    // lack of a printer comes back as false and an error message.
    EXPECT_FALSE(preview->PrintDrawList(0, 0, QString(), false));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Print Error");
    EXPECT_EQ(messages[0].message, "No printer is installed.");
    EXPECT_EQ(messages[0].type, rtl::TMsgDlgType::mtError);
}

// A machine without a print queue still prints: Print offers a PDF file instead of a dead end,
// and writes one only when the user agrees.
TEST_F(PrintPreviewTest, WithoutAPrinterPrintOffersAPdfFile)
{
    newPreview();
    addCell("Sheet1!$A$1", taContLine, rtl::clRed, tenFeetAlongTheDrawingsLine());
    show();
    ASSERT_TRUE(report::InstalledPrinters().isEmpty()) << "the tests run without a print server";
    const QString file = dir.filePath(QStringLiteral("printed.pdf"));
    int saveDialogs = 0;
    preview->RunSaveDialog = [&](QWidget *) {
        ++saveDialogs;
        return file;
    };
    // No comes first, while the file does not exist yet, so its absence afterwards shows that
    // refusing writes nothing.
    for (const int answer : {int(rtl::mrNo), int(rtl::mrYes)}) {
        SCOPED_TRACE(answer == rtl::mrYes ? "Yes" : "No");
        // Emptied on each pass, so that one message is counted per click.
        messages.clear();
        TZavAdvMessageDlg::SetMessageScript([&](const TMessageRequest &request) {
            messages.push_back(request);
            return answer;
        });
        preview->sbPrint->click();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, "Print");
        EXPECT_EQ(messages[0].message, "No printer is installed. Print to a PDF file instead?");
        EXPECT_EQ(QFileInfo::exists(file), answer == rtl::mrYes);
    }
    // A single save dialog over both answers means that No did not open one.
    EXPECT_EQ(saveDialogs, 1);
    EXPECT_TRUE(pdfprobe::PageText(file).contains(QStringLiteral("Print Scale:")));
}

TEST_F(PrintPreviewTest, WithNothingToPrintThePreviewSaysSoAndClosesByItself)
{
    // No cell is added, which is what leaves the preview with nothing to print.
    newPreview();
    preview->setModal(false);
    show();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Print Error");
    EXPECT_EQ(messages[0].message, "Nothing to print.");
    EXPECT_TRUE(preview->NothingToPrint());
    QElapsedTimer clock;
    clock.start();
    // The preview is still to close after its message, so events are processed until it does. The
    // five-second limit turns a preview that stays open into a failure instead of a hang.
    while (preview->isVisible() && clock.elapsed() < 5000)
        QApplication::processEvents();
    EXPECT_FALSE(preview->isVisible());
}

TEST_F(PrintPreviewTest, ThePrintFactorSetsTheTakeoffsAdjustmentFactorByUnits)
{
    struct Row
    {
        const char *name;
        int units;
        double factor, adjusted;
    };
    // The imperial rows divide the factor by 12: 48 gives 4 and 240 gives 20. A factor of 0 is
    // first taken as 1, hence 1/12. The metric row is not divided by 12, as 100 gives 1.
    const Row rows[] = {{"metric 1:100", kUnitsMetric, 100, 1},
                        {"architectural 1/4 inch", kUnitsArchitectural, 48, 4},
                        {"engineering 1 inch = 20 ft", 3, 240, 20},
                        {"no factor counts as 1, never as 0", kUnitsArchitectural, 0, 1.0 / 12}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        newPreview();
        preview->setPrintUnits(row.units);
        preview->SetPrintFactor(row.factor);
        preview->SetPrintFactorY(row.factor);
        EXPECT_DOUBLE_EQ(preview->draw()->AdjFactor(), row.adjusted);
        EXPECT_DOUBLE_EQ(preview->PrintFactor(), row.factor == 0 ? 1 : row.factor);
    }
}

TEST_F(PrintPreviewTest, TheTakeoffIsPaintedOverTheDrawingAtThePreviewsScale)
{
    newPreview();
    addCell("Sheet1!$A$1", taContLine, rtl::clRed, tenFeetAlongTheDrawingsLine(), 0, 1);
    show();
    // The same ratio as the fixture's painting, worked out separately: printer pixels per drawing
    // pixel, then divided down to screen pixels.
    const double scale = 96.0 * 600 / (preview->PrintFactor() * 200) / preview->ScrnToPrnt();
    auto onScreen = [&](double x, double y) {
        return QPoint(qRound((x - preview->Shown.left()) * scale), qRound((y - preview->Shown.top()) * scale));
    };
    // The sheet opens at the scale that fits the takeoff: the drawing's line shows a little beyond
    // the takeoff's end (650); the measurement's label sits at the middle (525).
    ASSERT_LT(preview->Shown.right(), 670);
    // x = 450 lies on the takeoff but clear of the label at its middle. The blank point is 50
    // drawing pixels above the line, where neither layer should leave ink.
    const QPoint takeoffMiddle = onScreen(450, 1000);
    const QPoint drawingOnly = onScreen(658, 1000);
    const QPoint blank = onScreen(450, 950);
    struct Row
    {
        const char *name;
        bool drawing, takeoff;
        bool redAtTakeoff, inkBeyond;
    };
    const Row rows[] = {{"both", true, true, true, true},
                        {"takeoff only", false, true, true, false},
                        {"drawing only", true, false, false, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        preview->sbDrawing->setChecked(row.drawing);
        preview->sbTakeoff->setChecked(row.takeoff);
        const QImage area = preview->paintedArea();
        bool red = false;
        // Rounding may put the line a pixel or two off the computed row, so the rows around it are
        // searched too.
        for (int dy = -2; dy <= 2; ++dy) {
            const QColor c = area.pixelColor(takeoffMiddle.x(), takeoffMiddle.y() + dy);
            // With both layers on, the takeoff lies on the drawing's black line, so finding red
            // there shows that it was painted last. The limits leave room for a slightly blended
            // colour.
            red = red || (c.red() > 200 && c.green() < 80 && c.blue() < 80);
        }
        EXPECT_EQ(red, row.redAtTakeoff);
        EXPECT_EQ(pdfprobe::Inked(area, drawingOnly.x(), drawingOnly.y(), 1), row.inkBeyond);
        EXPECT_FALSE(pdfprobe::Inked(area, blank.x(), blank.y(), 2));
    }
}

} // namespace
