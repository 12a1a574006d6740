/*
 * Writes the drawings the tests open and sets up the takeoff window that opens them. Each drawing
 * is made from a Figure of the header, painted into an image or written as PDF or DXF text, so
 * tests can work out expected points from the same rectangles. The window shares one settings file
 * with its open dialog and gets its scale distance from a scripted prompt. A drawing must be
 * opened before a click, because the click's position and its target widget both come from the
 * selected viewer.
 */
#include "MultiWindowFixture.h"

#include "common/CadFixtures.h"
#include "common/PdfFixtures.h"
#include "common/RasterFixtures.h"
#include "display/ViewPaintBox.h"
#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavCAD.h"
#include "model/GeometryKernel.h"
#include "model/ZavCellList.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {
// The pen is 2 pixels wide, so a line covers more than the bare coordinate of the figure. The
// painter ends with this function, before the callers save the image.
void drawFigure(QImage &image, const Figure &f)
{
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 2));
    p.drawRect(f.outer);
    p.drawRect(f.hole);
}

// pageHeight must equal the height of the page's MediaBox, or the figure shifts vertically. The
// outer PDF figure, 100 to 300 from the top of a 400 point page, gives y0 = 300 and y1 = 100, and
// so the path "100 300 m 500 300 l 500 100 l 100 100 l h S".
QByteArray rectPath(const QRectF &r, double pageHeight)
{
    // PDF space runs upwards; the figures are given from the top.
    const double x0 = r.left(), x1 = r.right(), y0 = pageHeight - r.top(), y1 = pageHeight - r.bottom();
    return QByteArray::number(x0) + " " + QByteArray::number(y0) + " m " + QByteArray::number(x1) + " " +
        QByteArray::number(y0) + " l " + QByteArray::number(x1) + " " + QByteArray::number(y1) + " l " +
        QByteArray::number(x0) + " " + QByteArray::number(y1) + " l h S";
}

// Four separate LINE entities make the rectangle, so each corner is an end point of two lines.
// Unlike in the PDF, y is written unchanged.
QByteArray dxfRect(const QRectF &r)
{
    const std::array<QPointF, 4> c = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    QByteArray out;
    for (size_t i = 0; i < c.size(); ++i) {
        // The remainder leads the fourth line from the last corner back to the first.
        const QPointF a = c[i], b = c[(i + 1) % c.size()];
        out += "0\nLINE\n8\nRED\n10\n" + QByteArray::number(a.x()) + "\n20\n" + QByteArray::number(a.y()) + "\n11\n" +
            QByteArray::number(b.x()) + "\n21\n" + QByteArray::number(b.y()) + "\n";
    }
    return out;
}
} // namespace

QString DrawingFiles::png()
{
    QImage image(1200, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    drawFigure(image, pngFigure());
    // 3937 dots per metre times 0.0254 is 99.9998, which is 100 dpi.
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    const QString file = path(QStringLiteral("plan.png"));
    image.save(file);
    return file;
}

// The pages differ in size and only the second carries the figure, so a test can tell from the
// width, 600 or 900, which page was loaded.
QString DrawingFiles::twoPageTiff()
{
    QImage first(600, 400, QImage::Format_Grayscale8);
    first.fill(255);
    QImage second(900, 700, QImage::Format_Grayscale8);
    second.fill(255);
    drawFigure(second, tiffFigure());
    const QString file = path(QStringLiteral("sheets.tif"));
    rasterfixtures::writeTiff(
        file, {{rasterfixtures::TiffPage::Grey8, first, 1, 150}, {rasterfixtures::TiffPage::Grey8, second, 1, 100}});
    return file;
}

QString DrawingFiles::layeredPdf()
{
    const Figure f = pdfFigure();
    const QByteArray content = "0 g 0 G 1 w\n/OC /oc1 BDC " + rectPath(f.outer, 400) + " EMC\n/OC /oc2 BDC " +
        rectPath(f.hole, 400) + " EMC\n";
    // The references such as "5 0 R" count the objects by their place in this list, starting at 1.
    // Inserting or moving one means renumbering them all.
    const QByteArray pdf = pdffixtures::MakePdf({
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R] "
        "/D << /Order [5 0 R 6 0 R] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 400] /Contents 4 0 R "
        "/Resources << /Properties << /oc1 5 0 R /oc2 6 0 R >> >> >>",
        pdffixtures::Stream(content),
        "<< /Type /OCG /Name (Walls) >>",
        "<< /Type /OCG /Name (Openings) >>",
    });
    const QString file = path(QStringLiteral("layers.pdf"));
    rasterfixtures::writeBytes(file, pdf);
    return file;
}

QString DrawingFiles::dxf()
{
    const Figure f = dxfFigure();
    const QString file = path(QStringLiteral("plan.dxf"));
    rasterfixtures::writeBytes(file, cadfixtures::Dxf(dxfRect(f.outer) + dxfRect(f.hole)));
    return file;
}

// The dialog is made first because the window is handed a plain pointer to it.
MultiWindow::MultiWindow()
{
    SetGeometryTolerance(0.00001);
    openDialog = std::make_unique<TdlgShellOpenAdv>();
    openDialog->setINIFile(settings.file());
    window = std::make_unique<TfrmAdvOSTakeoffMulti>();
    draw = window->ZavDrawListOS1;
    window->setINIFile(settings.file());
    window->setINISection(QStringLiteral("Main"));
    window->setOpenDialog(openDialog.get());
    window->ViewerWaitMs = 2000;
    window->resize(1400, 900);
    // knownDistance is read when the prompt is answered, so a test may change it after
    // construction.
    window->Takeoff().Prompts.ScaleDistance = [this](const PromptSetup &, const ScaleDistanceRequest &) {
        return std::optional<ScaleDistanceAnswer>(ScaleDistanceAnswer{true, knownDistance});
    };
}

// The window goes first, while the dialog it was given still exists.
MultiWindow::~MultiWindow()
{
    window.reset();
    openDialog.reset();
}

// A failed load returns before any cell is touched. The cell is made current before its scale is
// set, since the scale goes to the current cell list. A quarter inch to the foot is 12 / 0.25 =
// 48, so the 12 inch wide PNG stands for 48 feet.
bool MultiWindow::open(const QString &file, int page)
{
    if (!window->LoadDrawingFile(file, page, false))
        return false;
    draw->setSRC(QStringLiteral("Sheet1!$A$1"));
    draw->CurrentCellList()->setScaleInfo(kUnitsArchitectural, QStringLiteral("1/4\""), 48);
    draw->ApplySettings();
    return true;
}

// The result holds only for the present zoom and scroll position; ask again after either changes.
QPoint MultiWindow::screenOf(double x, double y) const
{
    return window->SelectedViewer()->PointDrawingToScreen({x, y});
}

// The CAD viewer takes the mouse on its image's navigator, the other viewer on its paint box.
QWidget *MultiWindow::clickTarget() const
{
    if (window->SelectedViewer() == window->DXFViewer)
        return window->DXFViewer->ZavImage()->Navigator();
    return window->LEADViewer->PaintBox();
}

void MultiWindow::click(double x, double y)
{
    QTest::mouseClick(clickTarget(), Qt::LeftButton, {}, screenOf(x, y));
}
