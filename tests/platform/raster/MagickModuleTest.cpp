// Invariants under test: GraphicsMagick, and the forty-odd libraries it brings, are loaded by the
// first file that needs them (a metafile drawn, a CALS file written), in a process that started
// and opened a G4 TIFF, a PNG and a JPEG without them; what the module draws and writes is the
// kit's picture as before (its size, its resolution, a CALS file read back pixel for pixel).
#include "common/RasterFixtures.h"
#include "platform/raster/RasterKitFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rasterkit;

namespace {

constexpr char StepVariable[] = "SCRIBVANE_MAGICK_STEP";

bool graphicsMagickLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libGraphicsMagick");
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

TEST(MagickModule, GraphicsMagickIsLoadedOnlyByTheFirstFileThatNeedsIt)
{
    for (const char *step : {"wmf", "cals"}) {
        SCOPED_TRACE(step);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(StepVariable), QString::fromLatin1(step));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=MagickModule.DISABLED_InAFreshProcess"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child.waitForFinished(60'000)) << "the child process did not end";
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.constData();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
    }
}

TEST(MagickModule, DISABLED_InAFreshProcess)
{
    const QByteArray step = qgetenv(StepVariable);
    if (step.isEmpty())
        GTEST_SKIP() << "started only by the test that watches a fresh process";
    EXPECT_FALSE(graphicsMagickLoaded()) << "loaded at start-up";
    openOrdinaryFiles();
    EXPECT_FALSE(graphicsMagickLoaded()) << "loaded by a G4 TIFF, a PNG or a JPEG";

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
    EXPECT_TRUE(graphicsMagickLoaded());
}
