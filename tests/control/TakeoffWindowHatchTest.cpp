// One style, one look: an area measured in the takeoff window as the control builds it, with a
// style whose fill is the horizontal hatch, shows that hatch in its rows wherever the style is
// seen: the area on the drawing, the style legend's sample, the Style tool bar's sample and the
// printed page. A diagonal anywhere is another fill (the window's last fill pattern) in the
// style's place.
#include "RealTakeoffWindow.h"
#include "common/PdfProbes.h"
#include "dialogs/AdvStyleLegend.h"
#include "dialogs/ZavAdvStyleSet.h"
#include "dialogs/ZavStyleExample.h"
#include "display/fAdvPrntPrvwOSM.h"
#include "display/zavAdvTitle.h"

#include <QFileDialog>
#include <QTest>

using realwindow::RealTakeoffWindow;

namespace {

// The office's style: red, so its pixels stand apart from the black plan; fill code 2, the
// horizontal hatch.
constexpr char kRedHorizontalStyles[] = "[Default]=0\r\n  Default=255,0,0,1,2,1\r\n";

bool reddish(QRgb c)
{
    return qRed(c) > 150 && qRed(c) - qGreen(c) > 60 && qRed(c) - qBlue(c) > 60;
}

// How the red pixels in the rectangle continue: along a row (their right neighbour red too) or
// along a diagonal (the neighbour up or down to the right red, the right one not).
struct Strokes
{
    int rows = 0;
    int diagonals = 0;
    bool horizontal() const { return rows >= 6 && rows > 4 * diagonals; }
};

Strokes strokesIn(const QImage &image, const QRect &rect)
{
    Strokes s;
    const auto red = [&](int x, int y) { return image.rect().contains(x, y) && reddish(image.pixel(x, y)); };
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x < rect.right(); ++x) {
            if (!red(x, y))
                continue;
            if (red(x + 1, y))
                ++s.rows;
            else if (red(x + 1, y - 1) || red(x + 1, y + 1))
                ++s.diagonals;
        }
    return s;
}

std::string described(const Strokes &s)
{
    return "rows " + std::to_string(s.rows) + ", diagonals " + std::to_string(s.diagonals);
}

// The inside of a sample's filled square, its outline left out.
QRect sampleFill(TZavStyleExample &sample)
{
    return sample.InnerSquare(sample.rect()).adjusted(2, 2, -2, -2);
}

// The longest run of red pixels along a row of the image.
QLine longestRedRow(const QImage &image)
{
    QLine best;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0, run = 0; x <= image.width(); ++x) {
            if (x < image.width() && reddish(image.pixel(x, y))) {
                ++run;
                continue;
            }
            if (run > best.dx())
                best = QLine(x - run, y, x - 1, y);
            run = 0;
        }
    return best;
}

} // namespace

TEST(TakeoffWindowHatch, TheStylesFillIsTheSameHatchInTheWindowTheLegendTheSampleAndOnPaper)
{
    RealTakeoffWindow real;
    real.startUp();
    // The office's style-sets file, read by the next session's control.
    const QString shared = real.window().ZavStyleSet1->StyleFile;
    ASSERT_FALSE(shared.isEmpty());
    {
        QFile file(shared);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(kRedHorizontalStyles);
    }
    real.restart();
    real.startUp();
    ASSERT_TRUE(real.open("plan.pdf"));

    const QString printed = real.plans.filePath(QStringLiteral("hatch.pdf"));
    Strokes window, legend, sample;
    bool legendShown = false, sampleShown = false, pdfMade = false;
    realwindow::Takeoff1To100(real, realwindow::Kind::Area, [&](TfrmAdvOSTakeoffMulti &w) {
        realwindow::DrawTriangle(w);
        QCoreApplication::processEvents();
        TZavCustomViewer *viewer = w.SelectedViewer();
        // Inside the triangle (100,100) (400,100) (400,300), clear of its sides at the window's
        // zoom (the drawing whole in the window, about 0.12 pixels a unit).
        const QPoint inside = viewer->PointDrawingToScreen({340, 150});
        window = strokesIn(viewer->PointerSurface()->grab().toImage(), QRect(inside - QPoint(4, 4), QSize(9, 9)));

        if (!w.ShowStyleLegend())
            w.mnuStylesStyleLegend->trigger();
        QCoreApplication::processEvents();
        TdlgAdvStyleLegend *form = w.StyleLegend->Legend();
        legendShown = form && form->RowSample(0);
        if (legendShown)
            legend = strokesIn(form->RowSample(0)->grab().toImage(), sampleFill(*form->RowSample(0)));

        sampleShown = w.ZavStyleExample1->isVisible();
        sample = strokesIn(w.ZavStyleExample1->grab().toImage(), sampleFill(*w.ZavStyleExample1));
    });
    // The measured area printed from the window of the cell's next takeoff.
    realwindow::Takeoff1To100(real, realwindow::Kind::Area, [&](TfrmAdvOSTakeoffMulti &w) {
        real.whenDialogShows<TfrmAdvTitle>([](TfrmAdvTitle &title) { title.btnOK->click(); },
                                           testsupport::WindowWait::MayNotShow);
        real.whenDialogShows<TfrmAdvPrintPrvwOSM>([&](TfrmAdvPrintPrvwOSM &preview) {
            real.whenDialogShows<QFileDialog>([&](QFileDialog &save) { testsupport::AnswerFileDialog(save, printed); });
            preview.sbPDF->click();
            pdfMade = QFile::exists(printed);
            preview.sbClose->click();
        });
        w.actFilePrintExecute();
    });

    EXPECT_TRUE(window.horizontal()) << "the area in the window: " << described(window);
    ASSERT_TRUE(legendShown) << "the style legend shows the area's style";
    EXPECT_TRUE(legend.horizontal()) << "the style legend: " << described(legend);
    EXPECT_TRUE(sampleShown) << "the Style tool bar shows the style's sample";
    EXPECT_TRUE(sample.horizontal()) << "the Style tool bar's sample: " << described(sample);

    ASSERT_TRUE(pdfMade) << "nothing was printed";
    const QImage page = pdfprobe::RenderPage(printed, 300);
    ASSERT_FALSE(page.isNull());
    // The triangle's top side is the longest red row on the page; its right end the corner at
    // (400,100).
    const QLine top = longestRedRow(page);
    const int length = top.dx();
    ASSERT_GT(length, 30) << "the area is printed in its style's colour";
    // The same place inside the triangle as in the window: (340,150).
    const QPoint inside(top.x2() - length / 5, top.y1() + length / 6);
    const int half = std::max(4, length / 20);
    const Strokes paper = strokesIn(page, QRect(inside - QPoint(half, half), QSize(2 * half + 1, 2 * half + 1)));
    EXPECT_TRUE(paper.horizontal()) << "the printed area: " << described(paper);
}
