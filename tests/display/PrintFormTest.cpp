// Invariants: the print form sets its page up from the printer it is given: margins never reach
// into the printer's unprintable top and left edges, a right or bottom margin of 0 takes the left
// or top one, a landscape sheet's margins turn with it onto the upright paper, and the picture
// covers the printable page exactly at the printer's resolution, whatever the paper. A print with
// no printer to go to fails; it is never reported as done.
#include "display/fPrintQR_A_Port.h"

#include "platform/report/SystemPrinter.h"

#include <gtest/gtest.h>

namespace {

class PrintFormTest : public ::testing::Test
{
protected:
    void TearDown() override { report::SetPrinterMetrics(nullptr); }
    void usePrinter(const report::PrinterMetrics &m)
    {
        report::SetPrinterMetrics(std::make_shared<report::FixedPrinterMetrics>(m));
    }
};

TEST_F(PrintFormTest, MarginsFollowThePrinterAndTheOrientation)
{
    struct Row
    {
        const char *name;
        report::PrinterMetrics printer;
        bool landscape;
        double left, right, top, bottom; // the sheet's margins asked for
        QMarginsF page; // the page's margins that result: left, top, right, bottom
    };
    const auto letter600 = report::UniformPrinterMetrics(QSizeF(8.5, 11), 600, 0.25);
    auto offsets = letter600;
    offsets.offsetX = 180; // 0.3 inch at the left
    offsets.offsetY = 60; // 0.1 inch at the top
    const Row rows[] = {
        {"a left margin inside the unprintable edge", letter600, false, 0.1, 0.5, 0.5, 0.5, {0.25, 0.5, 0.5, 0.5}},
        {"right and bottom of 0 take left and top", letter600, false, 0.75, 0, 1, 0, {0.75, 1, 0.75, 1}},
        {"landscape turns the margins", letter600, true, 0.25, 1, 0.5, 0.5, {0.5, 1, 0.5, 0.25}},
        {"landscape: the top meets the left edge", offsets, true, 0.25, 1, 0.2, 0.5, {0.3, 1, 0.5, 0.25}},
        {"portrait: each edge its own", offsets, false, 0.2, 1, 0, 0.5, {0.3, 0.1, 1, 0.5}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        usePrinter(row.printer);
        TfrmPrintQR_A_Port form;
        form.setLandscape(row.landscape);
        form.setMargins(row.left, row.right, row.top, row.bottom);
        form.QuickRep1BeforePrint();
        EXPECT_NEAR(form.PageMarginLeft(), row.page.left(), 1e-9);
        EXPECT_NEAR(form.PageMarginTop(), row.page.top(), 1e-9);
        EXPECT_NEAR(form.PageMarginRight(), row.page.right(), 1e-9);
        EXPECT_NEAR(form.PageMarginBottom(), row.page.bottom(), 1e-9);
    }
}

TEST_F(PrintFormTest, ThePictureCoversThePrintablePageAtThePrintersResolution)
{
    struct Row
    {
        const char *name;
        report::PrinterMetrics printer;
        QRect image;
        int ppi;
    };
    const Row rows[] = {
        {"letter at 600 dpi", report::UniformPrinterMetrics(QSizeF(8.5, 11), 600, 0.25), QRect(300, 300, 4500, 6000),
         600},
        {"E size at 300 dpi", report::UniformPrinterMetrics(QSizeF(34, 44), 300, 0), QRect(150, 150, 9900, 12900), 300},
        {"A4 at 1200 dpi", report::UniformPrinterMetrics(QSizeF(8.27, 11.69), 1200, 0.1), QRect(600, 600, 8724, 12828),
         1200},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        usePrinter(row.printer);
        TfrmPrintQR_A_Port form;
        form.setMargins(0.5, 0.5, 0.5, 0.5);
        form.QuickRep1BeforePrint();
        EXPECT_EQ(form.ImageRect(), row.image);
        EXPECT_EQ(form.QRepPPI(), row.ppi);
        EXPECT_NEAR(form.PageWidth() * row.ppi, row.printer.physicalWidth, 1e-6);
        EXPECT_NEAR(form.PageLength() * row.ppi, row.printer.physicalHeight, 1e-6);
    }
}

TEST_F(PrintFormTest, TheReportPrintsInThePrintersColours)
{
    for (const int colours : {2, -1}) {
        SCOPED_TRACE(colours);
        usePrinter(report::UniformPrinterMetrics(QSizeF(8.5, 11), 300, 0.25, colours));
        TfrmPrintQR_A_Port form;
        form.QuickRep1BeforePrint();
        EXPECT_EQ(form.NumColors(), colours);
    }
}

TEST_F(PrintFormTest, APrintWithNoPrinterInstalledFails)
{
    ASSERT_TRUE(report::InstalledPrinters().isEmpty()) << "the tests run without a print server";
    usePrinter(report::UniformPrinterMetrics(QSizeF(8.5, 11), 300, 0.25));
    TfrmPrintQR_A_Port form;
    bool painted = false;
    form.setOnPrintQRep([&](TQRImage &, int, QObject *) { painted = true; });
    EXPECT_THROW(form.Print(), report::ReportError);
    EXPECT_FALSE(painted);
}

} // namespace
