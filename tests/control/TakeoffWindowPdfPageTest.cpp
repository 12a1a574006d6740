// The PDF page the takeoff window shows, opened as the control opens a drawing: the sheet is
// rendered in bands on every core, and the picture shown is, pixel for pixel, the page rendered
// whole by the renderer at the window's half resolution and stretched to full size, antialiased
// slanted edges and all.
#include "common/PdfFixtures.h"
#include "control/RealTakeoffWindow.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavPDFLibrary.h"
#include "platform/pdf/PdfKitDocument.h"

#include <QFile>

using realwindow::RealTakeoffWindow;

TEST(TakeoffWindowPdfPage, TheSheetShownWasRenderedInBandsAndIsThePageRenderedWhole)
{
    RealTakeoffWindow real;
    real.startUp();
    {
        QFile f(real.plan("slanted.pdf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdffixtures::SlantedSheet());
    }
    ASSERT_TRUE(real.open("slanted.pdf"));
    for (const TMessageRequest &m : real.said)
        ADD_FAILURE() << "message: " << m.message.toStdString();

    TZavVectorImage *image = real.window().LEADViewer->VectorImage();
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->QuickPDF() && image->QuickPDF()->Document());
    EXPECT_GT(image->QuickPDF()->Document()->lastRenderBands(), 1);
    const QImage shown = image->DrawingBitmap();
    ASSERT_GT(image->DPI(), 72);
    ASSERT_EQ(shown.size(), QSize(36 * image->DPI(), 24 * image->DPI()));

    int code = 0;
    auto doc = pdfkit::PdfKitDocument::fromFile(real.plan("slanted.pdf"), QByteArray(), code);
    ASSERT_TRUE(doc) << code;
    const QImage expected = pdffixtures::WholePageAsShown(*doc, image->DPI(), shown.size());
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(pdffixtures::DifferingRows(shown, expected), 0) << "rows differing from the page rendered whole";
    EXPECT_LT(pdffixtures::Darkness(shown, shown.width() / 2, shown.height() / 2, 60), 250);
}
