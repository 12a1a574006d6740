// Invariants under test: quarter turns move every pixel exactly (checked against a reference
// mapping for every depth and odd sizes), other angles enlarge the picture and fill the corners;
// sizing, sharpening, grey scale and colour reduction keep the picture's kind as stated; saving
// in each format code and loading again gives the same pixels (lossless formats) or close ones
// (JPEG), and a depth the format cannot store is refused before anything is written; a
// progress handler that cancels stops the operation with -100, leaves the picture as
// it was and puts the earlier status callback back; painting fills what the picture does not
// cover with the control's colour.
#include "common/RasterFixtures.h"
#include "display/LeadImage.h"

#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <memory>

using namespace rasterkit;

namespace {

// Fills whole rows, padding included, so a turn that reads past the last pixel of a row picks up
// noise instead of zeros and shows as a wrong pixel. The fixed seed gives the same picture in each
// run.
QImage randomImage(int w, int h, QImage::Format format, quint32 seed)
{
    QImage img(w, h, format);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y) {
        uchar *line = img.scanLine(y);
        for (int i = 0; i < img.bytesPerLine(); ++i)
            line[i] = uchar(rng.generate());
    }
    // pixel() on an indexed picture answers with the colour from the table, so a table has to be
    // set before pictures can be compared. Here bit 0 is white and bit 1 is black.
    if (format == QImage::Format_Mono)
        img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    if (format == QImage::Format_Indexed8) {
        QList<QRgb> table;
        // Red equals the index, so the 256 colours all differ and two equal pixel() results mean
        // equal indices.
        for (int i = 0; i < 256; ++i)
            table.append(qRgb(i, 255 - i, (i * 7) & 255));
        img.setColorTable(table);
    }
    return img;
}

// Reference: where the pixel (x, y) of the source lands after q clockwise quarter turns.
QPoint turned(QPoint p, QSize s, int q)
{
    // Coordinates are zero based and s is the size before the turn. For a 40 x 20 source and one
    // turn, (0, 0) lands at (20 - 1 - 0, 0) = (19, 0), the top right corner of the 20 x 40 result.
    switch (q) {
    case 1:
        return {s.height() - 1 - p.y(), p.x()};
    case 2:
        return {s.width() - 1 - p.x(), s.height() - 1 - p.y()};
    case 3:
        return {p.y(), s.width() - 1 - p.x()};
    default:
        return p;
    }
}

// The two resolutions differ on purpose of the checks: 200 across and 100 down make a swap of the
// axes visible after a quarter turn.
void loadPicture(TZavLEADImage &img, const QImage &picture)
{
    RasterKitImage pic;
    pic.setImage(picture);
    pic.xResolution = 200;
    pic.yResolution = 100;
    img.setBitmapHdl(pic);
}

// Counts the calls that reach the callback installed before an operation. The progress test resets
// it before each operation and expects it to stay 0.
int g_foreignCalls = 0;
int foreignCallback(int, void *)
{
    ++g_foreignCalls;
    return Success;
}

} // namespace

// Compares turnQuarter with turned() pixel by pixel. The sizes matter most for one bit per pixel:
// 3 is less than a byte, 131 and 257 leave 3 bits and 1 bit in the last byte, and 64 fills its
// bytes exactly. Since width and height trade places, the odd counts occur on the target side as
// well.
TEST(RasterQuarterTurn, EveryPixelLandsWhereTheTurnPutsIt)
{
    const QImage::Format formats[] = {QImage::Format_Mono, QImage::Format_Grayscale8, QImage::Format_Indexed8,
                                      QImage::Format_RGB888, QImage::Format_RGB32};
    const QSize sizes[] = {{1, 1}, {3, 200}, {131, 67}, {64, 64}, {257, 5}};
    for (QImage::Format f : formats)
        for (QSize s : sizes) {
            QImage src = randomImage(s.width(), s.height(), f, quint32(s.width() * 31 + s.height()));
            for (int q = 1; q <= 3; ++q) {
                QImage out = turnQuarter(src, q);
                // Size and format are asserted before the pixels, because pixel() has no valid
                // answer for a position outside the picture.
                ASSERT_EQ(out.size(), q == 2 ? s : s.transposed());
                ASSERT_EQ(out.format(), f);
                for (int y = 0; y < s.height(); ++y)
                    for (int x = 0; x < s.width(); ++x) {
                        QPoint t = turned({x, y}, s, q);
                        ASSERT_EQ(out.pixel(t), src.pixel(x, y))
                            << f << " " << s.width() << "x" << s.height() << " q" << q << " at " << x << "," << y;
                    }
            }
        }
}

// Builds the stored form of one reference picture for each of the eight perspectives, then
// converts to TopLeft and back. Checking both directions against independently built pictures
// catches a pair of wrong conversions that would merely cancel each other out.
TEST(RasterViewPerspective, EveryPerspectiveTurnsToTopLeftAndBack)
{
    const QImage ref = randomImage(23, 11, QImage::Format_Grayscale8, 7);
    // Stored rows for each perspective: view(x, y) = stored(where(x, y)), stored sizes W x H.
    auto stored = [&](int p) {
        // Perspectives 5 to 8 exchange rows and columns, so the 23 x 11 reference is stored as 11
        // x 23.
        const int W = p >= 5 ? ref.height() : ref.width(), H = p >= 5 ? ref.width() : ref.height();
        QImage out(W, H, QImage::Format_Grayscale8);
        for (int y = 0; y < ref.height(); ++y)
            for (int x = 0; x < ref.width(); ++x) {
                QPoint at;
                // Maps a view position to its stored position. With p = 6 the stored size is 11 x
                // 23, so view (0, 0) is read from (0, 22), the bottom left, and view (22, 10) from
                // (10, 0), the top right.
                switch (p) {
                case 2:
                    at = {W - 1 - x, y};
                    break;
                case 3:
                    at = {W - 1 - x, H - 1 - y};
                    break;
                case 4:
                    at = {x, H - 1 - y};
                    break;
                case 5:
                    at = {y, x};
                    break;
                case 6:
                    at = {y, H - 1 - x};
                    break;
                case 7:
                    at = {W - 1 - y, H - 1 - x};
                    break;
                case 8:
                    at = {W - 1 - y, x};
                    break;
                default:
                    at = {x, y};
                    break;
                }
                // Direct byte access works because Format_Grayscale8 holds one byte per pixel.
                out.scanLine(at.y())[at.x()] = ref.constScanLine(y)[x];
            }
        return out;
    };
    for (int p = 1; p <= 8; ++p) {
        RasterKitImage img;
        img.setImage(stored(p));
        img.viewPerspective = p;
        ASSERT_EQ(changeViewPerspective(img, TopLeft), Success);
        EXPECT_EQ(img.image(), ref) << "perspective " << p;
        ASSERT_EQ(changeViewPerspective(img, p), Success);
        EXPECT_EQ(img.image(), stored(p)) << "back to " << p;
    }
}

TEST(LeadImageOperations, RotateByQuartersAndOtherAngles)
{
    TZavLEADImage img;
    const QImage src = randomImage(40, 20, QImage::Format_Grayscale8, 3);
    loadPicture(img, src);
    // Angles are in hundredths of a degree and positive is clockwise, so 9000 is one quarter turn
    // clockwise.
    ASSERT_TRUE(img.RotateBitmap(9000, rtl::clWhite));
    EXPECT_EQ(img.BitmapWidth(), 20);
    EXPECT_EQ(img.BitmapHeight(), 40);
    EXPECT_EQ(img.BitmapXRes(), 100); // resolutions follow the axes
    // Same mapping as turned() with q = 1: x = 20 - 1 - 0 = 19, y = 0.
    EXPECT_EQ(img.BitmapHdl().image().pixel(19, 0), src.pixel(0, 0));
    // The opposite quarter turn has to give back the identical picture, as quarter turns move
    // pixels without resampling.
    ASSERT_TRUE(img.RotateBitmap(-9000, rtl::clWhite));
    EXPECT_EQ(img.BitmapHdl().image(), src);

    ASSERT_TRUE(img.RotateBitmap(4500, rtl::clRed));
    const QImage &out = img.BitmapHdl().image();
    EXPECT_EQ(out.format(), QImage::Format_Grayscale8);
    EXPECT_NEAR(out.width(), 43, 1); // (40 + 20) / sqrt 2
    EXPECT_NEAR(out.height(), 43, 1);
    // The picture stays grey, so the red fill can only appear as its grey value. Qt's own
    // conversion supplies the expected value instead of a fixed number.
    QImage red(1, 1, QImage::Format_RGB32);
    red.fill(Qt::red);
    EXPECT_EQ(out.pixel(0, 0), red.convertToFormat(QImage::Format_Grayscale8).pixel(0, 0));

    // With a palette picture the result stays at 8 bits and the corner still has to be exact blue,
    // so the fill colour must be present in the result's colour table.
    TZavLEADImage colour;
    loadPicture(colour, rasterfixtures::fewColours(30, 30).convertToFormat(QImage::Format_Indexed8));
    ASSERT_TRUE(colour.RotateBitmap(3000, rtl::clBlue));
    EXPECT_EQ(colour.BitmapBits(), 8);
    EXPECT_EQ(colour.BitmapHdl().image().pixel(0, 0), qRgb(0, 0, 255));

    TZavLEADImage none;
    EXPECT_FALSE(none.RotateBitmap(9000, rtl::clWhite));
    EXPECT_EQ(none.ErrorMsg(), QStringLiteral("No Bitmap"));
}

TEST(LeadImageOperations, SizeSharpenGreyAndColourResolution)
{
    TZavLEADImage img;
    loadPicture(img, rasterfixtures::greyRamp(40, 30));
    // Width doubles and height halves, independently of each other. Target column 2 falls on
    // source column 2 / 2 = 1, which the pixel check below relies on.
    ASSERT_TRUE(img.Size(80, 15, false));
    EXPECT_EQ(img.BitmapWidth(), 80);
    EXPECT_EQ(img.BitmapHeight(), 15);
    EXPECT_EQ(img.BitmapHdl().image().pixel(2, 0), rasterfixtures::greyRamp(40, 30).pixel(1, 0));
    ASSERT_TRUE(img.Size(20, 20, true));
    EXPECT_EQ(img.BitmapHdl().image().format(), QImage::Format_Grayscale8);
    EXPECT_FALSE(img.Size(0, 10, false));
    EXPECT_EQ(img.LastError(), 13);
    // 2^20 x 2^20 is 2^40 pixels, more than a 32-bit count can hold. The request has to end in an
    // error, not in a wrapped, small allocation.
    EXPECT_FALSE(img.Size(1 << 20, 1 << 20, false));
    EXPECT_EQ(img.ErrorMsg(), QStringLiteral("No memory"));

    // Sharpening raises the contrast at an edge and keeps flat areas.
    QImage edge(20, 20, QImage::Format_Grayscale8);
    // The step from 100 to 150 lies between columns 9 and 10. Sharpening pushes column 9 below 100
    // and column 10 above 150, while column 3 is far enough away to stay at exactly 100.
    edge.fill(100);
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            edge.scanLine(y)[x] = 150;
    TZavLEADImage sharp;
    loadPicture(sharp, edge);
    ASSERT_TRUE(sharp.Sharpen(500));
    const QImage &s = sharp.BitmapHdl().image();
    EXPECT_LT(qGray(s.pixel(9, 10)), 100);
    EXPECT_GT(qGray(s.pixel(10, 10)), 150);
    EXPECT_EQ(qGray(s.pixel(3, 10)), 100);
    // 500 is accepted above and 2000 is refused, so the strength has an upper limit between them.
    EXPECT_FALSE(sharp.Sharpen(2000));

    TZavLEADImage colour;
    loadPicture(colour, rasterfixtures::fewColours(32, 32));
    EXPECT_EQ(colour.BitmapBits(), 24);
    EXPECT_EQ(colour.ColorCount(), 5);
    // Five colours fit into a table of 256 entries, so the reduction to 8 bits must not merge or
    // add any.
    ASSERT_TRUE(colour.ChangeTo8Bit());
    EXPECT_EQ(colour.BitmapBits(), 8);
    EXPECT_EQ(colour.ColorCount(), 5);
    ASSERT_TRUE(colour.ColorResBitmap(24));
    EXPECT_EQ(colour.BitmapBits(), 24);
    ASSERT_TRUE(colour.Grayscale(8));
    EXPECT_EQ(colour.BitmapHdl().image().format(), QImage::Format_Grayscale8);
    EXPECT_EQ(colour.IsGrayScaleBitmap(), GrayOrderedNormal);
    EXPECT_FALSE(colour.Grayscale(12));
    EXPECT_EQ(colour.ErrorMsg(), QStringLiteral("Bits per Pixel Error"));
    // Same depth: answered at once, the last error is left as it was.
    EXPECT_TRUE(colour.ColorResBitmap(8));
    // 27 still comes from the refused Grayscale(12). A call that cleared the error on success
    // would leave another value here.
    EXPECT_EQ(colour.LastError(), 27);
    ASSERT_TRUE(colour.ColorResBitmap(1));
    EXPECT_EQ(colour.BitmapBits(), 1);
}

// Each case saves an 8-bit picture in the requested format and depth, loads the file into a second
// object and compares both as RGB32, so a different storage format after loading does not count as
// a difference.
TEST(LeadImageOperations, SaveInEachFormatAndLoadAgain)
{
    struct Case
    {
        int format;
        int bits;
        const char *name;
        int tolerance;
    };
    // Depth 0 in the last entry must work too, and without loss. The 1-bit cases use a bilevel
    // page 70 pixels wide, so the last byte of a packed row is only partly used.
    const Case cases[] = {
        {FormatPng, 8, "a.png", 0},       {FormatPng, 24, "b.png", 0},        {FormatBmp, 8, "c.bmp", 0},
        {FormatBmp, 24, "d.bmp", 0},      {FormatTif, 8, "e.tif", 0},         {FormatTif, 24, "f.tif", 0},
        {FormatTifLzw, 8, "g.tif", 0},    {FormatTifDeflate, 24, "h.tif", 0}, {FormatTifG4, 1, "i.tif", 0},
        {FormatTifG3, 1, "j.tif", 0},     {FormatCals, 1, "k.cal", 0},        {FormatJpeg, 24, "l.jpg", 25},
        {FormatTifJpeg, 24, "m.tif", 25}, {FormatPng, 0, "n.png", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TZavLEADImage img;
        loadPicture(img, c.bits == 1 ? rasterfixtures::bilevelPage(70, 30, 3) : rasterfixtures::fewColours(64, 40));
        ASSERT_TRUE(img.ChangeTo8Bit());
        // Taken after ChangeTo8Bit, so that only saving and loading are measured and not the
        // reduction before them.
        const QImage before = img.BitmapHdl().image().convertToFormat(QImage::Format_RGB32);
        const QString file = rasterfixtures::path(QString::fromLatin1(c.name));
        ASSERT_TRUE(img.Save(file, c.format, c.bits, 0, 0)) << img.ErrorMsg().toStdString();
        // No file with this suffix may remain beside the target once Save has succeeded.
        EXPECT_FALSE(QFile::exists(file + QStringLiteral(".~tmp")));
        TZavLEADImage again;
        ASSERT_TRUE(again.LoadFile(file, 1)) << again.ErrorMsg().toStdString();
        // The TIFF variants share a file type, so this also shows that the compression is
        // recognised on loading.
        EXPECT_EQ(again.InfoFormat(), c.format);
        // PNG and BMP store pixels per metre: 200 per inch becomes 7874, which reads back as
        // 199.9996. The value has to be rounded, since cutting it off would give 199.
        EXPECT_EQ(again.BitmapXRes(), 200);
        const QImage after = again.BitmapHdl().image().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(after.size(), before.size());
        // Lossless formats: every pixel equal; JPEG: a small mean difference.
        int64_t total = 0;
        int worst = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x) {
                QRgb a = before.pixel(x, y), b = after.pixel(x, y);
                // The difference of a pixel is that of its worst channel, so an error in one
                // channel is not thinned out by the other two.
                int d = std::max(
                    {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                worst = std::max(worst, d);
                total += d;
            }
        if (c.tolerance == 0)
            EXPECT_EQ(worst, 0);
        else
            EXPECT_LE(total / (before.width() * before.height()), c.tolerance);
    }
    TZavLEADImage img;
    loadPicture(img, rasterfixtures::greyRamp(8, 8));
    EXPECT_FALSE(img.Save(rasterfixtures::path("x.cmp"), FormatCmp, 8, 0, 0));
    EXPECT_EQ(img.ErrorMsg(), QStringLiteral("CMP Filter missing"));
    // The exact code for a path that cannot be written is left open; it only has to be positive.
    EXPECT_FALSE(img.Save(rasterfixtures::path("nowhere/x.png"), FormatPng, 8, 0, 0));
    EXPECT_GT(img.LastError(), 0);
}

// Starts from a 24-bit picture and asks for depths outside what each format takes. All cases share
// one file name, so a file written by one case would also make the existence check of later cases
// fail.
TEST(LeadImageOperations, SaveRefusesADepthTheFormatCannotStore)
{
    struct Case
    {
        int format;
        int bits;
    };
    const Case cases[] = {
        {FormatPng, 4},   {FormatBmp, 16},   {FormatJpeg, 1},    {FormatJpeg, 32},   {FormatTif, 32}, {FormatTifLzw, 4},
        {FormatTifG4, 8}, {FormatTifG3, 24}, {FormatTifJpeg, 1}, {FormatTifJpeg, 4}, {FormatCals, 8},
    };
    const QString file = rasterfixtures::path(QStringLiteral("refused.out"));
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", " << c.bits << " bits");
        TZavLEADImage img;
        loadPicture(img, rasterfixtures::fewColours(16, 8));
        EXPECT_FALSE(img.Save(file, c.format, c.bits, 0, 0));
        EXPECT_EQ(img.LastError(), 27);
        EXPECT_FALSE(QFile::exists(file));
    }
}

TEST(LeadImageOperations, ProgressHandlerCancelsAndCallbackIsRestored)
{
    // Installed before the operations so that there is an earlier callback to put back. During an
    // operation the component's own callback takes its place, which is why the foreign one must
    // not be called.
    setStatusCallback(&foreignCallback, nullptr);
    TZavLEADImage img;
    const QImage src = randomImage(300, 200, QImage::Format_Grayscale8, 11);
    loadPicture(img, src);
    std::vector<int> seen;
    img.OnProgress = [&](int percent, bool &cancel, QObject *sender) {
        EXPECT_EQ(sender, &img);
        seen.push_back(percent);
        // Reports below 25 let the work go on, so the cancel arrives in the middle of the
        // operation and not only at its start. An operation that never reports 25 or more would
        // finish and fail the test.
        cancel = percent >= 25;
    };
    img.setEnableProgressEvent(true);
    struct Op
    {
        const char *name;
        std::function<bool()> run;
    };
    const Op ops[] = {
        {"rotate 90", [&] { return img.RotateBitmap(9000, rtl::clWhite); }},
        {"rotate 30", [&] { return img.RotateBitmap(3000, rtl::clWhite); }},
        {"size", [&] { return img.Size(250, 170, false); }},
        {"sharpen", [&] { return img.Sharpen(300); }},
    };
    // A cancelled operation leaves the picture unchanged, so each one starts from the same source
    // and their order does not matter.
    for (const Op &op : ops) {
        SCOPED_TRACE(op.name);
        seen.clear();
        g_foreignCalls = 0;
        EXPECT_FALSE(op.run());
        EXPECT_EQ(img.LastError(), 100);
        EXPECT_EQ(img.ErrorMsg(), QStringLiteral("User Abort"));
        EXPECT_FALSE(seen.empty());
        EXPECT_EQ(img.BitmapHdl().image(), src);
        EXPECT_EQ(statusCallback(), &foreignCallback);
        EXPECT_EQ(g_foreignCalls, 0);
    }
    // Without EnableProgressEvent the handler is not called.
    img.setEnableProgressEvent(false);
    seen.clear();
    // Removes the foreign callback, which is set outside the component and would otherwise stay
    // installed after this test.
    setStatusCallback(nullptr, nullptr);
    EXPECT_TRUE(img.RotateBitmap(9000, rtl::clWhite));
    EXPECT_TRUE(seen.empty());
}

TEST(LeadImageOperations, BackupAssignClipboardAndFileInformation)
{
    TZavLEADImage img;
    EXPECT_FALSE(img.CreateBackupBitmap());
    loadPicture(img, rasterfixtures::greyRamp(16, 8));
    ASSERT_TRUE(img.CreateBackupBitmap());
    // Changes the picture after the backup, so the restore has something to undo.
    ASSERT_TRUE(img.RotateBitmap(9000, rtl::clWhite));
    ASSERT_TRUE(img.RestoreFromBackupBitmap());
    EXPECT_EQ(img.BitmapHdl().image(), rasterfixtures::greyRamp(16, 8));
    img.ReleaseBackupBitmap();
    EXPECT_FALSE(img.RestoreFromBackupBitmap());

    img.UpdateFileInfo(QStringLiteral("/plans/sheet A.png"), 2, 5);
    EXPECT_EQ(img.FileName(), QStringLiteral("sheet A.png"));
    EXPECT_EQ(img.FullFileName(), QStringLiteral("/plans/sheet A.png"));
    // The width comes from the picture held now, 16 pixels, while the page numbers are the ones
    // passed in.
    EXPECT_EQ(img.InfoWidth(), 16);
    EXPECT_EQ(img.Page(), 2);
    EXPECT_EQ(img.InfoTotalPages(), 5);
    // A name of 600 characters is cut to the first 511 and not refused.
    img.setFileName(QString(600, QLatin1Char('x')));
    EXPECT_EQ(img.FileName().size(), 511);

    TZavLEADImage copy;
    img.setPaintDither(8);
    copy.Assign(&img);
    EXPECT_EQ(copy.BitmapHdl().image(), img.BitmapHdl().image());
    EXPECT_EQ(copy.FullFileName(), img.FullFileName());
    EXPECT_EQ(copy.DisplayMode(), img.DisplayMode());
    EXPECT_EQ(copy.PaintDither(), 8);
    EXPECT_TRUE(copy.DrawingBitmap().isNull()); // the drawing bitmap is not copied

    ASSERT_TRUE(img.Copy(0));
    EXPECT_TRUE(img.ClipboardReady());
    TZavLEADImage pasted;
    ASSERT_TRUE(pasted.CopyFromClipboard(nullptr));
    EXPECT_EQ(pasted.BitmapWidth(), 16);
    // Only the grey value is compared, because a picture may come back from the clipboard in
    // another pixel format.
    EXPECT_EQ(qGray(pasted.BitmapHdl().image().pixel(3, 2)), qGray(img.BitmapHdl().image().pixel(3, 2)));

    // The caller owns the returned bitmap, so it goes straight into a unique_ptr.
    std::unique_ptr<QImage> bitmap(img.GetBitmap());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->size(), QSize(16, 8));
    TZavLEADImage empty;
    EXPECT_EQ(empty.GetBitmap(), nullptr);
    EXPECT_EQ(empty.ErrorMsg(), QStringLiteral("No Bitmap"));
    // Without a picture the depth still reads as 8, while the resolution reads as 0.
    EXPECT_EQ(empty.BitmapBits(), 8);
    EXPECT_EQ(empty.BitmapXRes(), 0);
}

TEST(LeadImageOperations, PdfEngineSwitchWritesOnlyOnChange)
{
    TZavLEADImage img;
    const bool start = img.UsePDFEngine();
    // The counter and the options are shared beyond this object, so the test compares against the
    // count at its start and not against a fixed number.
    const int writes = pdfOptionsWrites();
    img.setUsePDFEngine(!start);
    // The same value a second time must not write again, so both calls together add one write.
    img.setUsePDFEngine(!start);
    EXPECT_EQ(pdfOptionsWrites(), writes + 1);
    EXPECT_EQ(img.UsePDFEngine(), !start);
    PdfOptions o;
    getPdfOptions(o);
    // Field 2 holds 2 while the engine is on and 1 while it is off. The switch was just set to the
    // opposite of start, so a start value of true gives 1 here.
    EXPECT_EQ(o.fields[2], start ? 1 : 2);
    // Puts the shared setting back for the tests that follow, which costs the second write.
    img.setUsePDFEngine(start);
    EXPECT_EQ(pdfOptionsWrites(), writes + 2);
}

TEST(LeadImageOperations, DisplayModeFlags)
{
    TZavLEADImage img;
    // 5192 is 4096 + 1024 + 64 + 8. Setting 1096, which is the same sum without 4096, reads back
    // as 5192, so the setter adds that bit itself.
    EXPECT_EQ(img.DisplayMode(), 5192);
    img.setDisplayMode(1096);
    EXPECT_EQ(img.DisplayMode(), 5192);
    img.setPaintDither(8);
    EXPECT_EQ(img.DisplayMode() & 8, 8);
    // Bit 8 is already part of the default, so clearing it is the step that shows the dither value
    // reaching the display mode.
    img.setPaintDither(0);
    EXPECT_EQ(img.DisplayMode() & 8, 0);
    // The library-wide mode has to follow the object's value after each of these changes, here
    // checked after the last one.
    EXPECT_EQ(displayMode(), img.DisplayMode());
}

// A 50 x 100 picture in a 200 x 100 control is limited by the height: min(200 / 50, 100 / 100) =
// 1. It is drawn 50 wide from the left edge, and columns 50 to 199 get the control's colour.
TEST(LeadImagePainting, PaintKeepsAspectAndFillsTheRestWithTheControlColour)
{
    TZavLEADImage img;
    img.resize(200, 100);
    img.setColor(rtl::clRed);
    QImage tall(50, 100, QImage::Format_Grayscale8);
    tall.fill(0);
    loadPicture(img, tall);
    img.UpdateDrawingBitmap();
    QImage shot(200, 100, QImage::Format_RGB32);
    // Green is neither in the picture nor the control's colour, so a pixel that was not painted is
    // noticed.
    shot.fill(Qt::green);
    // render() paints the widget into the image without showing it on screen.
    img.render(&shot);
    EXPECT_EQ(shot.pixel(10, 50), qRgb(0, 0, 0)); // picture, 50 wide
    EXPECT_EQ(shot.pixel(60, 50), qRgb(255, 0, 0)); // strip on the right
    EXPECT_EQ(shot.pixel(199, 99), qRgb(255, 0, 0));
}

TEST(LeadImagePainting, PaintCanvasFillsPartsOutsideThePicture)
{
    TZavLEADImage img;
    img.setColor(rtl::clBlue);
    QImage pic(100, 100, QImage::Format_Grayscale8);
    pic.fill(255);
    loadPicture(img, pic);
    img.UpdateDrawingBitmap();
    QImage canvas(200, 100, QImage::Format_RGB32);
    canvas.fill(Qt::green);
    {
        // The painter lives in its own block so that it has finished before the canvas pixels are
        // read.
        QPainter p(&canvas);
        // Source from x -50 to 149 (200 wide) on a 200-pixel client: the left quarter is
        // outside the picture, and so is the right quarter.
        img.PaintCanvas(p, QRect(-50, 0, 200, 100), QRect(0, 0, 200, 100), QRect(0, 0, 200, 100));
    }
    EXPECT_EQ(canvas.pixel(10, 50), qRgb(0, 0, 255));
    // Canvas column 49 is source column -1, the last one outside the picture, so an edge shifted
    // by one pixel to the left shows here.
    EXPECT_EQ(canvas.pixel(49, 50), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.pixel(100, 50), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(160, 50), qRgb(0, 0, 255));

    // Zoomed out far: the reduction chain paints the same grey as the picture's mean.
    QImage checker(400, 400, QImage::Format_Grayscale8);
    // Black and white alternate, so the mean is 127.5. At 400 to 50 each target pixel stands for 8
    // x 8 source pixels, half of them white. Picking single pixels in steps of 8 would always hit
    // the same colour and give 0 or 255, so only averaging gets within 3 of 128.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            checker.scanLine(y)[x] = ((x + y) & 1) ? 255 : 0;
    loadPicture(img, checker);
    img.UpdateDrawingBitmap();
    QImage small(50, 50, QImage::Format_RGB32);
    {
        QPainter p(&small);
        img.PaintCanvas(p, QRect(0, 0, 400, 400), QRect(0, 0, 50, 50), QRect(0, 0, 50, 50));
    }
    EXPECT_NEAR(qGray(small.pixel(25, 25)), 128, 3);
}

// Unlike the two tests before, nothing here calls UpdateDrawingBitmap: printing has to work from
// the loaded picture alone, and has to report false while there is none.
TEST(LeadImagePainting, PaintDCPrintsThePictureItself)
{
    TZavLEADImage img;
    QImage canvas(40, 40, QImage::Format_RGB32);
    canvas.fill(Qt::green);
    {
        QPainter p(&canvas);
        EXPECT_FALSE(img.PaintDC(p, QRect(0, 0, 10, 10), QRect(0, 0, 40, 40), QRect()));
    }
    loadPicture(img, rasterfixtures::fewColours(16, 16).convertToFormat(QImage::Format_Indexed8));
    {
        QPainter p(&canvas);
        EXPECT_TRUE(img.PaintDC(p, QRect(0, 0, 8, 8), QRect(0, 0, 40, 40), QRect()));
    }
    // 8 source pixels are stretched over 40, a factor of 5, so canvas (20, 20) shows source pixel
    // (4, 4).
    EXPECT_EQ(canvas.pixel(20, 20), qRgb(255, 255, 255));
}
