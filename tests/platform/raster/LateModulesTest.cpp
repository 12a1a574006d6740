// Invariants under test: GraphicsMagick and the PDF libraries, with the many libraries they bring,
// are loaded by the first file that needs them (a metafile drawn, a CALS file written, a PDF
// opened), each alone, in a process that started and opened a G4 TIFF, a PNG and a JPEG without
// them; what the modules draw and write is the kit's as before (a metafile's size and resolution,
// a CALS file read back pixel for pixel, a PDF page's count, box and rendered ink).
#include "common/ChildTestRun.h"
#include "common/PdfFixtures.h"
#include "common/RasterFixtures.h"
#include "platform/pdf/PdfKitDocument.h"
#include "platform/raster/RasterKitFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rasterkit;

namespace {

constexpr char StepVariable[] = "SCRIBVANE_LATE_MODULE_STEP";

// The libraries loaded now, of those the modules bring.
QStringList lateLibrariesLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    const QByteArray text = maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    QStringList loaded;
    for (const char *name : {"libGraphicsMagick", "libpoppler", "libqpdf"})
        if (text.contains(name))
            loaded << QString::fromLatin1(name);
    return loaded;
}

// Opens the files every process meets: none of them needs GraphicsMagick.
void openOrdinaryFiles()
{
    const QString tiff = rasterfixtures::path(QStringLiteral("magick-module-g4.tif"));
    ASSERT_TRUE(
        rasterfixtures::writeTiff(tiff, {{rasterfixtures::TiffPage::G4, rasterfixtures::bilevelPage(64, 32, 2)}}));
    const QImage colour = rasterfixtures::manyColours(48, 24);
    for (const auto &[name, bytes] :
         {std::pair{"G4 TIFF", QByteArray()}, std::pair{"PNG", rasterfixtures::encoded(colour, "PNG")},
          std::pair{"JPEG", rasterfixtures::encoded(colour, "JPEG")}}) {
        SCOPED_TRACE(name);
        RasterKitImage image;
        const int code = bytes.isEmpty() ? loadBitmap(tiff, image, 0, LoadOptions{}, nullptr)
                                         : loadBitmapMemory(bytes, image, 0, LoadOptions{}, nullptr);
        ASSERT_EQ(code, Success);
    }
}

} // namespace

TEST(LateModules, EachIsLoadedOnlyByTheFirstFileThatNeedsIt)
{
    for (const char *step : {"wmf", "cals", "pdf"}) {
        SCOPED_TRACE(step);
        QProcess child;
        QProcessEnvironment environment = testsupport::ChildTestEnvironment();
        environment.insert(QString::fromLatin1(StepVariable), QString::fromLatin1(step));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=LateModules.DISABLED_InAFreshProcess"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child.waitForFinished(60'000)) << "the child process did not end";
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.constData();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
    }
}

TEST(LateModules, DISABLED_InAFreshProcess)
{
    const QByteArray step = qgetenv(StepVariable);
    if (step.isEmpty())
        GTEST_SKIP() << "started only by the test that watches a fresh process";
    EXPECT_EQ(lateLibrariesLoaded(), QStringList()) << "loaded at start-up";
    openOrdinaryFiles();
    EXPECT_EQ(lateLibrariesLoaded(), QStringList()) << "loaded by a G4 TIFF, a PNG or a JPEG";

    if (step == "wmf") {
        // The frame is 200 x 100 units at 96 units per inch, drawn at the kit's 300 dpi.
        RasterKitImage image;
        FileInfo info;
        ASSERT_EQ(loadBitmapMemory(rasterfixtures::smallWmf(), image, 0, LoadOptions{}, &info), Success);
        EXPECT_EQ(image.width(), 625);
        EXPECT_EQ(image.height(), 313);
        EXPECT_EQ(info.xResolution, 300);
        // The drawing's blue rectangle is in the picture.
        const QImage picture = image.image().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(qBlue(picture.pixel(312, 156)), 255);
        EXPECT_LT(qRed(picture.pixel(312, 156)), 64);
    } else if (step == "pdf") {
        // A 200 x 100 point page with a black square of 50 points at its left bottom corner.
        int error = -1;
        const std::unique_ptr<pdfkit::PdfKitDocument> doc =
            pdfkit::PdfKitDocument::fromData(pdffixtures::OnePage("0 0 0 rg 0 0 50 50 re f"), QByteArray(), error);
        ASSERT_TRUE(doc) << "error " << error;
        EXPECT_EQ(doc->pageCount(), 1);
        const pdfkit::PdfKitPageGeometry box = pdfkit::PdfKitDocument::pageGeometry(doc->page(1), pdfkit::pkbCropBox);
        EXPECT_EQ(box.width(), 200);
        EXPECT_EQ(box.height(), 100);
        QString renderError;
        const QImage page = doc->render(1, 72, {}, renderError);
        ASSERT_EQ(page.size(), QSize(200, 100)) << renderError.toStdString();
        EXPECT_EQ(page.pixelColor(25, 75), QColor(Qt::black));
        EXPECT_EQ(page.pixelColor(150, 25), QColor(Qt::white));
        EXPECT_EQ(lateLibrariesLoaded(), QStringList({QStringLiteral("libpoppler"), QStringLiteral("libqpdf")}));
        return;
    } else {
        const QImage page = rasterfixtures::bilevelPage(96, 64, 3);
        RasterKitImage image;
        image.setImage(page);
        image.xResolution = image.yResolution = 200;
        QTemporaryDir folder;
        const QString cals = folder.filePath(QStringLiteral("sheet.cal"));
        ASSERT_EQ(saveFile(cals, image, FormatCals, 1, 0, 0), Success);
        RasterKitImage back;
        FileInfo info;
        ASSERT_EQ(loadBitmap(cals, back, 0, LoadOptions{}, &info), Success);
        EXPECT_EQ(info.format, FormatCals);
        EXPECT_EQ(info.xResolution, 200);
        const QImage original = page.convertToFormat(QImage::Format_Grayscale8);
        EXPECT_EQ(back.image().convertToFormat(QImage::Format_Grayscale8), original);
    }
    EXPECT_EQ(lateLibrariesLoaded(), QStringList(QStringLiteral("libGraphicsMagick")));
}
