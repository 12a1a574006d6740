// Invariants under test: a file held in memory reads through the same readers as the file on
// disk: the same information (the name aside, which a buffer does not have), the same picture
// for every page, and the same result code when it is damaged. The caller's bytes are never
// written to, also by the CALS reader, which builds a TIFF header over its copy.
#include "common/RasterFixtures.h"
#include "platform/raster/RasterKitFile.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

using namespace rasterkit;

namespace {

// Loads the same bytes once through a path and once through a buffer, and compares the two results
// with each other instead of with fixed expected values. Small builders write a fixture to disk
// and return its path, and bytesOf reads it back, so both routes start from identical content. The
// first test does this with good files and compares information, pixels and resolution. The second
// does it with damaged input and compares result codes. A file that cannot be opened becomes an
// empty array here, which the first test rejects before it compares anything.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString saved(const QString &name, const QImage &image, const char *format)
{
    const QString path = rasterfixtures::path(name);
    image.save(path, format);
    return path;
}

QString written(const QString &name, const QByteArray &bytes)
{
    const QString path = rasterfixtures::path(name);
    rasterfixtures::writeBytes(path, bytes);
    return path;
}

QString tiff(const QString &name, const std::vector<rasterfixtures::PageSetup> &pages)
{
    const QString path = rasterfixtures::path(name);
    rasterfixtures::writeTiff(path, pages);
    return path;
}

// The pages share one size and differ in the last argument of bilevelPage, so a wrong page choice
// has to show in the pixels or in pageNumber, not in the dimensions.
QString threePageG4()
{
    using rasterfixtures::TiffPage;
    return tiff("three.tif",
                {{TiffPage::G4, rasterfixtures::bilevelPage(120, 80, 1)},
                 {TiffPage::G4, rasterfixtures::bilevelPage(120, 80, 2)},
                 {TiffPage::G4, rasterfixtures::bilevelPage(120, 80, 3)}});
}

QString cals()
{
    const QString path = rasterfixtures::path("memory.cal");
    RasterKitImage mono;
    mono.setImage(rasterfixtures::bilevelPage(96, 64, 2));
    mono.xResolution = mono.yResolution = 200;
    saveFile(path, mono, FormatCals, 1, 0, 0);
    return path;
}

// The name is the one field meant to differ: a path fills it, a buffer leaves its first character
// null. The remaining checks take the file's values as the reference.
void expectSameInformation(const FileInfo &fromFile, const FileInfo &fromMemory)
{
    EXPECT_EQ(fromMemory.name[0], u'\0');
    EXPECT_NE(fromFile.name[0], u'\0');
    EXPECT_EQ(fromMemory.format, fromFile.format);
    EXPECT_EQ(fromMemory.width, fromFile.width);
    EXPECT_EQ(fromMemory.height, fromFile.height);
    EXPECT_EQ(fromMemory.bitsPerPixel, fromFile.bitsPerPixel);
    EXPECT_EQ(fromMemory.bytesPerLine, fromFile.bytesPerLine);
    EXPECT_EQ(fromMemory.xResolution, fromFile.xResolution);
    EXPECT_EQ(fromMemory.yResolution, fromFile.yResolution);
    EXPECT_EQ(fromMemory.pageNumber, fromFile.pageNumber);
    EXPECT_EQ(fromMemory.totalPageNumber, fromFile.totalPageNumber);
    EXPECT_EQ(fromMemory.viewPerspective, fromFile.viewPerspective);
    EXPECT_EQ(fromMemory.compression, fromFile.compression);
}

} // namespace

TEST(RasterKitMemory, EveryReaderGivesFromMemoryWhatItGivesFromTheFile)
{
    using rasterfixtures::TiffPage;
    struct Row
    {
        const char *name;
        QString path;
        int page;
    };
    const Row rows[] = {
        {"G4 TIFF, page 2 of 3", threePageG4(), 2},
        {"grey TIFF stored bottom-up", tiff("grey.tif", {{TiffPage::Grey8, rasterfixtures::greyRamp(40, 30), 4}}), 1},
        {"JPEG-in-TIFF through the RGBA reader",
         tiff("jpeg.tif", {{TiffPage::RgbJpeg, rasterfixtures::fewColours(64, 48)}}), 1},
        {"PNG", saved("few.png", rasterfixtures::fewColours(50, 40), "png"), 1},
        {"JPEG", saved("photo.jpg", rasterfixtures::fewColours(48, 32), "jpeg"), 1},
        {"BMP", saved("few.bmp", rasterfixtures::fewColours(33, 21), "bmp"), 1},
        {"CALS", cals(), 1},
        {"WMF", written("box.wmf", rasterfixtures::smallWmf()), 1},
        {"EPS", written("box.eps", rasterfixtures::smallEps()), 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray bytes = bytesOf(row.path);
        // Built from pointer and size to force a deep copy. A plain QByteArray copy would share
        // its storage with bytes, so a reader writing through the const pointer would change both
        // and the last check of the loop would still pass.
        const QByteArray untouched(bytes.constData(), bytes.size());
        ASSERT_FALSE(bytes.isEmpty());
        LoadOptions options;
        // Pages count from 1, so the G4 row asks for the middle page, which a reader stuck on the
        // first or last page would miss.
        options.pageNumber = row.page;
        FileInfo fromFile, fromMemory;
        ASSERT_EQ(fileInfo(row.path, fromFile, true, &options), Success);
        ASSERT_EQ(fileInfoMemory(bytes, fromMemory, true, &options), Success);
        expectSameInformation(fromFile, fromMemory);

        RasterKitImage fileImage, memoryImage;
        FileInfo fileLoaded, memoryLoaded;
        ASSERT_EQ(loadBitmap(row.path, fileImage, 0, options, &fileLoaded), Success);
        ASSERT_EQ(loadBitmapMemory(bytes, memoryImage, 0, options, &memoryLoaded), Success);
        expectSameInformation(fileLoaded, memoryLoaded);
        EXPECT_EQ(memoryImage.image(), fileImage.image());
        // QImage equality does not cover the kit's own resolution and perspective fields, so they
        // are compared separately.
        EXPECT_EQ(memoryImage.xResolution, fileImage.xResolution);
        EXPECT_EQ(memoryImage.viewPerspective, fileImage.viewPerspective);
        EXPECT_EQ(bytes, untouched);
    }
}

TEST(RasterKitMemory, DamagedBytesGiveTheCodesTheFileGives)
{
    const QByteArray g4 = bytesOf(threePageG4());
    struct Row
    {
        const char *name;
        QByteArray bytes;
    };
    // A TIFF header takes 8 bytes, so left(6) cuts into the offset of the first directory, while
    // left(40) keeps the header and 32 bytes after it. The PNG row has its 8 signature bytes
    // followed by filler where the first chunk belongs. 2^31 is 2147483648, one more than a signed
    // 32-bit int holds.
    const Row rows[] = {
        {"nothing", {}},
        {"words", "just some words"},
        {"TIFF header cut short", g4.left(6)},
        {"TIFF rows cut short", g4.left(40)},
        {"PNG signature only", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(20, 'x')},
        {"TIFF claiming 2^31 x 2^31", rasterfixtures::tiffHeaderClaiming(0x80000000u, 0x80000000u)},
        {"CALS claiming 2^31 x 2^31", rasterfixtures::calsHeaderClaiming("2147483648,2147483648")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = written(QStringLiteral("damaged.bin"), row.bytes);
        FileInfo fileInformation, memoryInformation;
        // Just the equality of the codes is asked for, since information may be readable from a
        // header whose picture is not. Loading below is stricter and has to fail.
        EXPECT_EQ(fileInfoMemory(row.bytes, memoryInformation, true, nullptr),
                  fileInfo(path, fileInformation, true, nullptr));
        RasterKitImage fromFile, fromMemory;
        const int code = loadBitmap(path, fromFile, 0, LoadOptions{}, nullptr);
        EXPECT_NE(code, Success);
        EXPECT_EQ(loadBitmapMemory(row.bytes, fromMemory, 0, LoadOptions{}, nullptr), code);
        EXPECT_FALSE(fromMemory.allocated());
    }
}
