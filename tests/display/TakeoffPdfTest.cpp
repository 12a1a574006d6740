// Invariants: a takeoff printed to a PDF file through the preview and the print form reads back
// as the estimator expects: the title block's texts are real text, the takeoff lies where the
// drawing scale puts it (10 ft at 1/8 inch to the foot is 1.25 inches on paper), a black-and-white
// printer gets black strokes, a landscape sheet is turned onto the upright paper, the legend rows
// stand at the corner asked for and in their styles' colours, and the 1-bit drawing stays 1-bit.
#include "PrintPreviewFixtures.h"

#include "common/PaintProbes.h"
#include "common/PdfProbes.h"

#include <QDate>
#include <QLocale>
#include <map>

namespace {

constexpr int kRenderDpi = 144;

class TwoStyles : public StyleSource
{
public:
    void setStyleIndex(int index) override
    {
        if (index >= 0)
            m_index = index <= 1 ? index : 0;
    }
    int StyleIndex() const override { return m_index; }
    TZavStyleInfo CurrentStyle() const override
    {
        TZavStyleInfo s;
        FindStyle(m_index, s);
        return s;
    }
    bool FindStyle(int index, TZavStyleInfo &info) const override
    {
        if (index < 0 || index > 1)
            return false;
        info = TZavStyleInfo{};
        info.StyleIndex = index;
        info.LineColor = index == 0 ? rtl::RGB(220, 0, 0) : rtl::RGB(0, 0, 220);
        info.LineWidth = 2;
        info.FillStyle = 0;
        return true;
    }
    QString StyleName() const override { return m_index == 0 ? QStringLiteral("  Walls") : QStringLiteral("  Slab"); }
    int MaxIndex() const override { return 1; }
    QString GetPointText(int) const override { return QString(); }

private:
    int m_index = 0;
};

bool reddish(const QColor &c)
{
    return c.isValid() && c.red() > 150 && c.green() < 100 && c.blue() < 100;
}

class TakeoffPdfTest : public PrintPreviewTest
{
protected:
    // A 10 ft line clear of the drawing's own line, printed at 1/8 inch to the foot.
    QString printTenFeet(bool landscape = false)
    {
        newPreview();
        preview->setJob(QStringLiteral("Riverside School"));
        preview->setReportTitle1(QStringLiteral("Job:"));
        preview->setLocation(QStringLiteral("Level 2"));
        preview->setReportTitle2(QStringLiteral("Location:"));
        preview->setAppProgram(QStringLiteral("Scribvane XL"));
        addCell("Sheet1!$A$1", taContLine, rtl::clRed, {{daMove, 400, 1100}, {daLine, 650, 1100}}, 0, 2);
        show();
        // The orientation as asked, whatever an earlier preview left in the settings.
        if (preview->Portrait() == landscape)
            preview->sbPort_LandClick();
        preview->cmbScale->setCurrentText(QStringLiteral("1/8\""));
        preview->cmbScaleClick();
        preview->sbMeasurements->setChecked(false);
        const QString file = dir.filePath(QStringLiteral("takeoff.pdf"));
        preview->RunSaveDialog = [file](QWidget *) { return file; };
        preview->sbPDFClick();
        EXPECT_TRUE(messages.empty());
        return file;
    }
};

TEST_F(TakeoffPdfTest, TheTitleBlockIsRealTextOnThePage)
{
    const QString file = printTenFeet();
    const QString text = pdfprobe::PageText(file);
    for (const QString &expected :
         {QStringLiteral("Print Scale: 1/8\""), QStringLiteral("Job: Riverside School"),
          QStringLiteral("Location: Level 2"), QStringLiteral("Scribvane XL"),
          QStringLiteral("Date: ") + QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat)}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(text.contains(expected));
    }
    // In the bottom inch of the printable page: letter paper, half-inch margins.
    const QRectF scale = pdfprobe::TextBox(file, QStringLiteral("Print Scale:"));
    EXPECT_GT(scale.top(), 792 - 36 - 72);
    EXPECT_LT(scale.bottom(), 792 - 36);
}

TEST_F(TakeoffPdfTest, TheTakeoffLiesWhereTheDrawingScalePutsIt)
{
    struct Row
    {
        const char *name;
        bool landscape;
        int colours;
    };
    const Row rows[] = {{"portrait, colour", false, -1},
                        {"landscape turns onto the upright paper", true, -1},
                        {"a black-and-white printer prints black", false, 2}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        usePrinter(report::UniformPrinterMetrics(QSizeF(8.5, 11), 600, 0.25, row.colours));
        const QString file = printTenFeet(row.landscape);
        EXPECT_NEAR(pdfprobe::PageSize(file).width(), 612, 0.5) << "the paper stays upright";
        const QImage page = pdfprobe::RenderPage(file, kRenderDpi);
        ASSERT_FALSE(page.isNull());
        const QRect red = probe::ColourBounds(page, reddish);
        const QRect black = probe::ColourBounds(page, [](const QColor &c) { return qGray(c.rgb()) < 160; });
        const QRect line = row.colours == 2 ? black : red;
        if (row.colours == 2) {
            EXPECT_TRUE(red.isEmpty()) << "nothing in colour";
        }
        // Its length, from the first pixel's centre to the last one's, within half a point.
        const int length = row.landscape ? line.height() - 1 : line.width() - 1;
        const int thickness = row.landscape ? line.width() : line.height();
        if (row.colours != 2) {
            EXPECT_NEAR(length / double(kRenderDpi), 1.25, 0.5 / 72);
            EXPECT_LE(thickness, 4) << (row.landscape ? "a vertical line" : "a horizontal line");
        } else {
            // The drawing's own line is black too: the takeoff's row holds a run 1.25 inches long.
            const int y = qRound((36 + (1100 - preview->Shown.top()) * 3 / 600.0 * 72) * kRenderDpi / 72.0);
            // Inside the border that frames the printable page.
            int first = -1, last = -1;
            for (int x = 40 * kRenderDpi / 72; x < 570 * kRenderDpi / 72; ++x)
                for (int dy = -2; dy <= 2; ++dy)
                    if (qGray(page.pixel(x, y + dy)) < 220) {
                        first = first < 0 ? x : first;
                        last = x;
                    }
            EXPECT_NEAR((last - first) / double(kRenderDpi), 1.25, 0.5 / 72);
        }
    }
}

TEST_F(TakeoffPdfTest, TheDrawingStaysOneBitAndTheTakeoffStaysVector)
{
    const QString file = printTenFeet();
    const auto images = pdfprobe::PageImages(file);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].bitsPerComponent, 1);
    const QImage page = pdfprobe::RenderPage(file, kRenderDpi);
    // The drawing's line at row 1000 prints at its place: 1/8 inch scale is 3 printer pixels
    // per drawing pixel at 600 dpi.
    const double y = 36 + (1000 - preview->Shown.top()) * 3 / 600.0 * 72;
    const double x = 36 + (1000 - preview->Shown.left()) * 3 / 600.0 * 72;
    EXPECT_TRUE(pdfprobe::Inked(page, qRound(x * kRenderDpi / 72), qRound(y * kRenderDpi / 72), 2));
}

TEST_F(TakeoffPdfTest, LegendRowsStandAtTheirCornerInTheirStyles)
{
    struct Row
    {
        const char *name;
        int location;
        bool left, low;
    };
    const Row rows[] = {{"upper left", 0, true, false},
                        {"lower left", 1, true, true},
                        {"upper right", 2, false, false},
                        {"lower right", 3, false, true}};
    TwoStyles styles;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        newPreview();
        preview->setStyleControl(&styles);
        addCell("Sheet1!$A$1", taContLine, rtl::clRed, {{daMove, 400, 1100}, {daLine, 650, 1100}}, 0, 2);
        addCell("Sheet1!$A$2", taArea, rtl::clBlue,
                {{daMove, 400, 1200}, {daLine, 500, 1200}, {daLine, 500, 1300}, {daClose, 400, 1200}}, 1, 2);
        show();
        preview->draw()->StyleLegendLocation = row.location;
        preview->sbStyles->setChecked(true);
        const QString file = dir.filePath(QStringLiteral("legend.pdf"));
        preview->RunSaveDialog = [file](QWidget *) { return file; };
        preview->sbPDFClick();
        ASSERT_TRUE(messages.empty());
        const QRectF walls = pdfprobe::TextBox(file, QStringLiteral("Walls"));
        const QRectF slab = pdfprobe::TextBox(file, QStringLiteral("Slab"));
        ASSERT_FALSE(walls.isNull());
        ASSERT_FALSE(slab.isNull());
        EXPECT_EQ(walls.center().x() < 306, row.left);
        EXPECT_EQ(walls.center().y() > 396, row.low);
        // The first row is nearest the corner: rows at the bottom grow upward.
        EXPECT_EQ(walls.center().y() > slab.center().y(), row.low);
        // Each name is written in its style's colour.
        const QImage page = pdfprobe::RenderPage(file, kRenderDpi);
        const QColor wallsInk =
            pdfprobe::InkColor(page, qRound(walls.center().x() * 2), qRound(walls.center().y() * 2), 4);
        const QColor slabInk =
            pdfprobe::InkColor(page, qRound(slab.center().x() * 2), qRound(slab.center().y() * 2), 4);
        EXPECT_TRUE(wallsInk.red() > wallsInk.blue()) << "Walls is red";
        EXPECT_TRUE(slabInk.blue() > slabInk.red()) << "Slab is blue";
        preview.reset();
    }
}

} // namespace
