// Invariants under test: loading any supported raster file gives an 8-bit picture (8-bit grey
// for grey and bilevel pages, an exact or optimised palette without dithering for colour),
// turned to the top-left view, with the file's total page count kept; file information is read
// without decoding; every failure leaves False, the kit's code as LastError (negated) and the
// fixed English text; sizes claimed by a header are checked before anything is allocated.
#include "common/RasterFixtures.h"
#include "display/LEAD_Error.h"
#include "display/LeadImage.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace rasterkit;

namespace {

// Paths of the fixture files that files() writes. The tests reach shared files through these
// members. Damaged or specially oriented files are written by the test that needs them, under
// other names.
struct Files
{
    QString g4x3, orient4, grey16, mixed, png24, pngGrey, pngMany, jpeg, bmp, cals, wmf, eps, tiled16, palette;
};

// Writes the whole set on the first call and hands back the same paths afterwards, so the tests
// can run in any order or alone. The files are shared, so a test that changed one would alter what
// the later tests read.
const Files &files()
{
    static Files f = [] {
        Files r;
        // Three pages of equal size that differ in their bar. The last argument of bilevelPage
        // sets its width, 2 giving 20 pixels and 3 giving 30, so one pixel beside the bar's end
        // tells which page was decoded.
        r.g4x3 = rasterfixtures::path("three.tif");
        rasterfixtures::writeTiff(r.g4x3,
                                  {{rasterfixtures::TiffPage::G4, rasterfixtures::bilevelPage(120, 80, 1)},
                                   {rasterfixtures::TiffPage::G4, rasterfixtures::bilevelPage(120, 80, 2)},
                                   {rasterfixtures::TiffPage::G4, rasterfixtures::bilevelPage(120, 80, 3)}});
        // The trailing 4 is the TIFF orientation tag, bottom-left: the first stored row is the
        // lowest row of the view.
        r.orient4 = rasterfixtures::path("orient4.tif");
        rasterfixtures::writeTiff(r.orient4, {{rasterfixtures::TiffPage::Grey8, rasterfixtures::greyRamp(40, 30), 4}});
        r.grey16 = rasterfixtures::path("grey16.tif");
        rasterfixtures::writeTiff(r.grey16, {{rasterfixtures::TiffPage::Grey16, rasterfixtures::greyRamp(40, 30)}});
        // The page order is fixed by MixedBilevelAndColourPagesNormalise, whose cases name pages
        // by number. Page 2 must stay losslessly compressed and hold few colours, because its
        // pixels are compared exactly there.
        r.mixed = rasterfixtures::path("mixed.tif");
        rasterfixtures::writeTiff(r.mixed,
                                  {{rasterfixtures::TiffPage::G4, rasterfixtures::bilevelPage(64, 48, 2)},
                                   {rasterfixtures::TiffPage::RgbLzw, rasterfixtures::fewColours(64, 48)},
                                   {rasterfixtures::TiffPage::RgbJpeg, rasterfixtures::fewColours(64, 48)},
                                   {rasterfixtures::TiffPage::G3, rasterfixtures::bilevelPage(64, 48, 1)},
                                   {rasterfixtures::TiffPage::RgbDeflate, rasterfixtures::manyColours(64, 48)}});
        r.tiled16 = rasterfixtures::path("tiled16.tif");
        rasterfixtures::writeTiff(r.tiled16,
                                  {{rasterfixtures::TiffPage::RgbTiled16, rasterfixtures::fewColours(40, 24), 1}});
        r.palette = rasterfixtures::path("palette.tif");
        // The picture is made indexed before it goes to the Palette8 writer, so the file holds
        // 8-bit palette entries and its information reports 8 bits although the page is coloured.
        QImage pal = rasterfixtures::fewColours(32, 16).convertToFormat(QImage::Format_Indexed8);
        rasterfixtures::writeTiff(r.palette, {{rasterfixtures::TiffPage::Palette8, pal}});
        r.png24 = rasterfixtures::path("few.png");
        rasterfixtures::fewColours(50, 40).save(r.png24, "png");
        r.pngGrey = rasterfixtures::path("grey.png");
        rasterfixtures::greyRamp(50, 40).save(r.pngGrey, "png");
        r.pngMany = rasterfixtures::path("many.png");
        rasterfixtures::manyColours(96, 64).save(r.pngMany, "png");
        r.jpeg = rasterfixtures::path("photo.jpg");
        rasterfixtures::fewColours(48, 32).save(r.jpeg, "jpeg", 95);
        r.bmp = rasterfixtures::path("few.bmp");
        rasterfixtures::fewColours(33, 21).save(r.bmp, "bmp");
        r.cals = rasterfixtures::path("sheet.cal");
        {
            // The CALS file comes from the kit's own writer, unlike the other fixtures, so a CALS
            // test that fails may point to saveFile as well as to the reader.
            RasterKitImage mono;
            mono.setImage(rasterfixtures::bilevelPage(96, 64, 2));
            mono.xResolution = mono.yResolution = 200;
            saveFile(r.cals, mono, FormatCals, 1, 0, 0);
        }
        r.wmf = rasterfixtures::path("box.wmf");
        rasterfixtures::writeBytes(r.wmf, rasterfixtures::smallWmf());
        r.eps = rasterfixtures::path("box.eps");
        rasterfixtures::writeBytes(r.eps, rasterfixtures::smallEps());
        return r;
    }();
    return f;
}

// Looks at the decoded picture, whether grey or indexed, since pixel() resolves the palette. The
// limit of 64 accepts any dark grey as black. The point must lie inside the picture.
bool isBlack(const TZavLEADImage &img, int x, int y)
{
    return qGray(img.BitmapHdl().image().pixel(x, y)) < 64;
}

} // namespace

TEST(LeadImageLoad, PageOfMultiPageG4KeepsTotalCountAndBecomesGrey8)
{
    TZavLEADImage img;
    // The two-step way of loading: read the information first, then pass its bit depth and page
    // total on to Load. LoadFile does both in one call.
    ASSERT_TRUE(img.GetFileInfo(files().g4x3, 1));
    EXPECT_EQ(img.InfoTotalPages(), 3);
    // The information describes the page as stored, 1 bit here, while BitmapBits further down
    // describes the loaded picture, which is 8.
    EXPECT_EQ(img.InfoBits(), 1);
    EXPECT_EQ(img.InfoFormat(), FormatTifG4);
    EXPECT_EQ(img.InfoXRes(), 300);

    ASSERT_TRUE(img.Load(files().g4x3, img.InfoBits(), 3, img.InfoTotalPages())) << img.ErrorMsg().toStdString();
    // Loading a single page must not reduce the total to 1 or replace it with the page number.
    // Page 3 of 3 cannot show the second mistake, but page 2 in the next test can.
    EXPECT_EQ(img.InfoTotalPages(), 3);
    EXPECT_EQ(img.Page(), 3);
    EXPECT_EQ(img.BitmapBits(), 8);
    EXPECT_EQ(img.BitmapHdl().image().format(), QImage::Format_Grayscale8);
    EXPECT_NE(img.IsGrayScaleBitmap(), GrayNo);
    EXPECT_EQ(img.BitmapWidth(), 120);
    EXPECT_EQ(img.BitmapXRes(), 300);
    // Page 3 has a bar 30 pixels wide: x 4..33 black, 34 white.
    EXPECT_TRUE(isBlack(img, 33, 3));
    EXPECT_FALSE(isBlack(img, 34, 3));
    // LastError is the kit's code with its sign turned. Success is code 1, so it reads -1 here,
    // while a failure such as -310 reads as positive 310.
    EXPECT_EQ(img.LastError(), -1);
}

TEST(LeadImageLoad, LoadFileReadsInformationThenThePage)
{
    TZavLEADImage img;
    ASSERT_TRUE(img.LoadFile(files().g4x3, 2));
    EXPECT_EQ(img.InfoTotalPages(), 3);
    EXPECT_EQ(img.Page(), 2);
    // Page 2 has a bar 20 pixels wide that starts at x 4, so 23 is its last black pixel and 24 the
    // first white one.
    EXPECT_TRUE(isBlack(img, 23, 3));
    EXPECT_FALSE(isBlack(img, 24, 3));
    // Only the name is kept, without the folder that files() put in front of it.
    EXPECT_EQ(img.FileName(), QStringLiteral("three.tif"));
}

TEST(LeadImageLoad, PageBeyondTheLastIsPageNotFound)
{
    TZavLEADImage img;
    EXPECT_FALSE(img.LoadFile(files().g4x3, 4));
    EXPECT_EQ(img.LastError(), 310);
    EXPECT_EQ(img.ErrorMsg(), QStringLiteral("Page not found"));
}

TEST(LeadImageLoad, BottomLeftTiffIsTurnedToTopLeft)
{
    TZavLEADImage img;
    ASSERT_TRUE(img.GetFileInfo(files().orient4, 1));
    ASSERT_TRUE(img.Load(files().orient4, img.InfoBits(), 1, 1));
    EXPECT_EQ(img.ViewPerspective(), TopLeft);
    const QImage ramp = rasterfixtures::greyRamp(40, 30);
    const QImage &got = img.BitmapHdl().image();
    // Going from bottom-left to top-left only mirrors the rows, so width and height stay. View row
    // 0 must equal ramp row 29, and the sampled rows and columns include both edges to catch a
    // shift by one.
    ASSERT_EQ(got.size(), ramp.size());
    // Stored row 0 is the bottom row of the view.
    for (int y : {0, 7, 29})
        for (int x : {0, 13, 39})
            EXPECT_EQ(qGray(got.pixel(x, y)), qGray(ramp.pixel(x, 29 - y))) << x << "," << y;
}

TEST(LeadImageLoad, OrientationIsHonouredByEveryTiffPath)
{
    // Orientation 6: stored row 0 is the right-hand column of the view, top to bottom.
    const QImage few = rasterfixtures::fewColours(40, 24);
    const QImage page = rasterfixtures::bilevelPage(40, 24, 2);
    struct Case
    {
        const char *name;
        rasterfixtures::TiffPage kind;
        QImage image;
    };
    // One file for each way of storing the pixels: 16-bit tiles, LZW and G4. Orientation has to be
    // applied after each of these decoders.
    const Case cases[] = {
        {"o6_tiled.tif", rasterfixtures::TiffPage::RgbTiled16, few},
        {"o6_lzw.tif", rasterfixtures::TiffPage::RgbLzw, few},
        {"o6_g4.tif", rasterfixtures::TiffPage::G4, page},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = rasterfixtures::path(QString::fromLatin1(c.name));
        ASSERT_TRUE(rasterfixtures::writeTiff(file, {{c.kind, c.image, 6}}));
        TZavLEADImage img;
        ASSERT_TRUE(img.LoadFile(file, 1)) << img.ErrorMsg().toStdString();
        const QImage &got = img.BitmapHdl().image();
        // A quarter turn swaps the sides, so the stored 40 x 24 page becomes 24 x 40.
        ASSERT_EQ(got.width(), 24);
        ASSERT_EQ(got.height(), 40);
        // View pixel (x, y) comes from stored pixel (y, 23 - x). View (0, 0) is therefore stored
        // (0, 23), the start of the last stored row, and the right-hand view column x = 23 would
        // read stored row 0.
        for (int y = 0; y < 40; y += 3)
            for (int x = 0; x < 24; x += 5)
                ASSERT_EQ(qGray(got.pixel(x, y)), qGray(c.image.pixel(y, 23 - x))) << x << "," << y;
    }
}

TEST(LeadImageLoad, MixedBilevelAndColourPagesNormalise)
{
    struct Case
    {
        int page;
        int infoBits;
        QImage::Format format;
        bool grey;
    };
    // Bilevel pages must become grey and 24-bit pages indexed, whatever their compression. The
    // pages alternate between the two kinds, so each result has to follow the page asked for and
    // not the first one in the file.
    const Case cases[] = {
        {1, 1, QImage::Format_Grayscale8, true}, {2, 24, QImage::Format_Indexed8, false},
        {3, 24, QImage::Format_Indexed8, false}, {4, 1, QImage::Format_Grayscale8, true},
        {5, 24, QImage::Format_Indexed8, false},
    };
    for (const Case &c : cases) {
        TZavLEADImage img;
        ASSERT_TRUE(img.LoadFile(files().mixed, c.page)) << c.page << " " << img.ErrorMsg().toStdString();
        EXPECT_EQ(img.InfoTotalPages(), 5);
        EXPECT_EQ(img.InfoBits(), c.infoBits) << c.page;
        EXPECT_EQ(img.BitmapBits(), 8) << c.page;
        EXPECT_EQ(img.BitmapHdl().image().format(), c.format) << c.page;
        EXPECT_EQ(img.IsGrayScaleBitmap() != GrayNo, c.grey) << c.page;
    }
    // The LZW page has five colours: they survive exactly.
    TZavLEADImage img;
    // The JPEG page holds the same drawing but is lossy, so only the LZW page can be compared
    // pixel for pixel.
    ASSERT_TRUE(img.LoadFile(files().mixed, 2));
    EXPECT_EQ(img.ColorCount(), 5);
    const QImage few = rasterfixtures::fewColours(64, 48);
    for (int y = 0; y < 48; y += 5)
        for (int x = 0; x < 64; x += 7)
            ASSERT_EQ(img.BitmapHdl().image().pixel(x, y), few.pixel(x, y));
}

TEST(LeadImageLoad, ColourReductionHasNoDithering)
{
    TZavLEADImage img;
    ASSERT_TRUE(img.LoadFile(files().pngMany, 1));
    ASSERT_EQ(img.BitmapHdl().image().format(), QImage::Format_Indexed8);
    EXPECT_LE(img.BitmapHdl().image().colorCount(), 256);
    // A flat area maps to one palette entry everywhere (dithering would scatter entries).
    const QImage &p = img.BitmapHdl().image();
    const int index = p.pixelIndex(0, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(p.pixelIndex(x, y), index);
    const QRgb c = p.color(index);
    // The palette is optimised for more colours than it can hold, so the flat area's entry may lie
    // slightly off its source colour. A tolerance of 8 allows for that.
    EXPECT_NEAR(qRed(c), 250, 8);
    EXPECT_NEAR(qGreen(c), 10, 8);
}

TEST(LeadImageLoad, EveryReaderGivesAn8BitPicture)
{
    struct Case
    {
        QString file;
        int format;
        int width, height;
        int infoBits;
        bool grey;
    };
    // infoBits is the depth in the file, for example 48 for three 16-bit channels, and every row
    // must still load as 8 bits. The EPS size follows from its 100 x 50 point box at 300 dpi: 100
    // * 300 / 72 = 416.7 gives 417, and 50 * 300 / 72 = 208.3 gives 208. A width of -1 means the
    // size is not fixed by the test.
    const Case cases[] = {
        {files().png24, FormatPng, 50, 40, 24, false},  {files().pngGrey, FormatPng, 50, 40, 8, true},
        {files().jpeg, FormatJpeg, 48, 32, 24, false},  {files().bmp, FormatBmp, 33, 21, 24, false},
        {files().cals, FormatCals, 96, 64, 1, true},    {files().tiled16, FormatTifDeflate, 40, 24, 48, false},
        {files().palette, FormatTif, 32, 16, 8, false}, {files().grey16, FormatTif, 40, 30, 16, true},
        {files().eps, FormatEps, 417, 208, 24, false},  {files().wmf, FormatWmf, -1, -1, 24, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        TZavLEADImage img;
        ASSERT_TRUE(img.GetFileInfo(c.file, 1)) << img.ErrorMsg().toStdString();
        EXPECT_EQ(img.InfoFormat(), c.format);
        EXPECT_EQ(img.InfoBits(), c.infoBits);
        EXPECT_EQ(img.InfoTotalPages(), 1);
        if (c.width > 0) {
            EXPECT_EQ(img.InfoWidth(), c.width);
            EXPECT_EQ(img.InfoHeight(), c.height);
        }
        ASSERT_TRUE(img.LoadFile(c.file, 1)) << img.ErrorMsg().toStdString();
        EXPECT_EQ(img.BitmapBits(), 8);
        EXPECT_EQ(img.IsGrayScaleBitmap() != GrayNo, c.grey);
        if (c.width > 0) {
            EXPECT_EQ(img.BitmapWidth(), c.width);
            EXPECT_EQ(img.BitmapHeight(), c.height);
        } else {
            EXPECT_GT(img.BitmapWidth(), 0);
        }
    }
}

TEST(LeadImageLoad, ReadersKeepTheDrawnContent)
{
    // CALS: the bar of bilevelPage(.., 2) spans x 4..23 on rows 2..5.
    TZavLEADImage cals;
    ASSERT_TRUE(cals.LoadFile(files().cals, 1));
    EXPECT_TRUE(isBlack(cals, 23, 3));
    EXPECT_FALSE(isBlack(cals, 24, 3));
    // The bottom-left corner lies on the last of the 64 rows, so this also shows that decoding
    // reached the end of the page.
    EXPECT_TRUE(isBlack(cals, 0, 63));
    // EPS at the default 300 dpi: red box from (10,10) to (90,40) in points, y up, so pixels
    // 42..375 across and rows 42..166 down.
    TZavLEADImage eps;
    ASSERT_TRUE(eps.LoadFile(files().eps, 1));
    // The point (208, 104) is the middle of the 417 x 208 picture and lies in the box. The point
    // (12, 12) is about 3 points from the corner, in the white margin. Green separates the two, as
    // white and red are both high in red.
    QRgb inside = eps.BitmapHdl().image().pixel(208, 104);
    QRgb outside = eps.BitmapHdl().image().pixel(12, 12);
    EXPECT_GT(qRed(inside), 200);
    EXPECT_LT(qGreen(inside), 60);
    EXPECT_GT(qGreen(outside), 200);
    // WMF: blue rectangle in the middle of a white frame.
    TZavLEADImage wmf;
    ASSERT_TRUE(wmf.LoadFile(files().wmf, 1));
    const QImage &w = wmf.BitmapHdl().image();
    QRgb centre = w.pixel(w.width() / 2, w.height() / 2);
    EXPECT_GT(qBlue(centre), 200);
    EXPECT_LT(qRed(centre), 60);
}

TEST(LeadImageLoad, FailuresGiveTheirCodeAndText)
{
    // Takes the bytes of a valid file, so the cut copies below differ from it only in length.
    QByteArray g4 = [] {
        QFile f(files().g4x3);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const QString truncatedData = rasterfixtures::path("truncated.tif");
    // Keep the header and the first directory but cut the compressed rows of page 1.
    rasterfixtures::writeBytes(truncatedData, g4.left(40));
    // A TIFF header is 8 bytes long, so 6 bytes end inside the offset of the first directory.
    const QString truncatedHeader = rasterfixtures::path("cut.tif");
    rasterfixtures::writeBytes(truncatedHeader, g4.left(6));
    const QString huge = rasterfixtures::path("huge.tif");
    rasterfixtures::writeBytes(huge, rasterfixtures::tiffHeaderClaiming(0x80000000u, 0x80000000u));
    // This width still fits a signed int, so a check for negative sizes would not catch it. The
    // claimed area is about 2^33 pixels, which is what has to be refused.
    const QString wide = rasterfixtures::path("wide.tif");
    rasterfixtures::writeBytes(wide, rasterfixtures::tiffHeaderClaiming(0x7fffffffu, 4));
    const QString calsHuge = rasterfixtures::path("huge.cal");
    rasterfixtures::writeBytes(calsHuge, rasterfixtures::calsHeaderClaiming("2147483648,2147483648"));
    const QString cmp = rasterfixtures::path("scan.cmp");
    // The length is passed because the data starts with a zero byte, at which a plain C string
    // would end.
    rasterfixtures::writeBytes(cmp, QByteArray("\x00\x01garbage", 9));
    const QString epsHuge = rasterfixtures::path("huge.eps");
    // Only the bounding box changes. 90000 points at 300 dpi come to 375000 pixels on each side,
    // too many to allocate although the file itself is tiny.
    rasterfixtures::writeBytes(epsHuge,
                               QByteArray(rasterfixtures::smallEps()).replace("0 0 100 50", "0 0 90000 90000"));
    const QString text = rasterfixtures::path("notes.txt");
    rasterfixtures::writeBytes(text, "just some words");
    const QString empty = rasterfixtures::path("empty.png");
    rasterfixtures::writeBytes(empty, {});
    const QString badPng = rasterfixtures::path("bad.png");
    // The signature is correct and the rubbish starts after it, so the failure has to come from
    // reading the chunks and not from recognising the format.
    rasterfixtures::writeBytes(badPng, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(20, 'x'));

    struct Case
    {
        QString file;
        int lastError;
        const char *text;
    };
    // The numbers are kit codes with the sign turned, so 1 stands for -1, no memory, and must not
    // be read as the success code.
    const Case cases[] = {
        {rasterfixtures::path("nowhere.tif"), 10, "File not found"},
        {huge, 1, "No memory"},
        {wide, 1, "No memory"},
        {calsHuge, 1, "No memory"},
        {epsHuge, 1, "No memory"},
        {cmp, 356, "CMP Filter missing"},
        {text, 9, "File Format Error"},
        {empty, 9, "File Format Error"},
        {truncatedHeader, 9, "File Format Error"},
        {badPng, 9, "File Format Error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        TZavLEADImage img;
        EXPECT_FALSE(img.LoadFile(c.file, 1));
        EXPECT_EQ(img.LastError(), c.lastError);
        EXPECT_EQ(img.ErrorMsg(), QString::fromLatin1(c.text));
        // A failed load must leave no picture behind, not even a partly filled one.
        EXPECT_FALSE(TZavLEADImage::BitmapAllocated(&img.BitmapHdl()));
    }
    // A header claiming 2^31 x 2^31 is readable as information; loading it is refused.
    TZavLEADImage info;
    ASSERT_TRUE(info.GetFileInfo(huge, 1));
    // The claimed 0x80000000 does not fit a signed int, so the information gives the largest int
    // instead of a negative width.
    EXPECT_EQ(uint32_t(info.InfoWidth()), 0x7fffffffu);
    // Cut compressed data: the load fails cleanly.
    TZavLEADImage cut;
    EXPECT_FALSE(cut.LoadFile(truncatedData, 1));
    // Only the sign is checked: a positive value means some failure, and which code the cut data
    // gives is left open.
    EXPECT_GT(cut.LastError(), 0);
}

TEST(LeadImageLoad, MessagesGoToTheOwnersHandler)
{
    TZavLEADImage img;
    // With no handler set, DoMessage answers 0.
    EXPECT_EQ(img.DoMessage("Open", "No memory", rtl::TMsgDlgType::mtError, {rtl::mbOK}, 0, rtl::mbOK), 0);
    QString seen;
    // The handler answers through the result reference, and DoMessage returns that value, 7 here.
    // The sender it receives is the image itself.
    img.OnMessageEvent = [&](const QString &, const QString &message, rtl::TMsgDlgType, rtl::TMsgDlgButtons, int,
                             rtl::TMsgDlgBtn, int &result, QObject *sender) {
        seen = message;
        EXPECT_EQ(sender, &img);
        result = 7;
    };
    EXPECT_EQ(img.DoMessage("Open", "File not found", rtl::TMsgDlgType::mtError, {rtl::mbOK}, 0, rtl::mbOK), 7);
    EXPECT_EQ(seen, QStringLiteral("File not found"));
}

TEST(LeadImageLoad, ErrorTableTexts)
{
    // The codes carry the kit's own sign, opposite to LastError: no memory is -1 here and 1 there.
    // Texts are compared letter by letter, spelling included. Neighbouring codes can differ, as
    // -1352 and -1353 do, distant ones such as -82 and -575 can share a text, and codes without an
    // entry, such as 12345, give "Unknown error".
    const std::pair<int, const char *> rows[] = {
        {1, "Success"},
        {0, "Failure"},
        {-1, "No memory"},
        {-3, "Meomory too low"},
        {-10, "File not found"},
        {-283, "Data queuedd"},
        {-1553, "GIF Filter missing"},
        {-356, "CMP Filter missing"},
        {-1300, "Doc Error"},
        {-1352, "Doc Error"},
        {-1353, "Invalid Filter Name"},
        {-82, "Twain Error"},
        {-575, "Twain Error"},
        {-450, "Net Error"},
        {-1381, "Barcode Error"},
        {-402, "Vector Error"},
        {-404, "Tag Missing"},
        {-330, "Capture Error"},
        {-334, "Unknown error"},
        {-912, "Invalid password"},
        {104, "Success (Dialog Export and Exit)"},
        {-1589, "DCF Filter missing"},
        {12345, "Unknown error"},
        {-100, "User Abort"},
        {-284, "Unknown error"},
    };
    for (auto [code, text] : rows)
        EXPECT_EQ(LEADErrorText(code), QString::fromLatin1(text)) << code;
}
