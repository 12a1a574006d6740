/*
 * Makes small raster and metafile inputs for tests: pictures drawn from formulas, TIFF files
 * written page by page through libtiff, and CALS, WMF, EPS and TIFF bytes put together by hand.
 * The formulas give the same pixels on each run, so a reader's result can be compared with them.
 * The two functions that claim a size write a header for it with only a few bytes of data behind,
 * so a reader meets the claim without a large file.
 */
#include "common/RasterFixtures.h"

#include <tiffio.h>

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <algorithm>
#include <memory>

namespace rasterfixtures {

QString dir()
{
    // One folder serves the whole process: it is made at the first call and outlives the single
    // test.
    static QTemporaryDir folder;
    // Set SCRIBVANE_KEEP_FIXTURES to look at the files after a failing run.
    folder.setAutoRemove(!qEnvironmentVariableIsSet("SCRIBVANE_KEEP_FIXTURES"));
    return folder.path();
}

QString path(const QString &name)
{
    return dir() + QLatin1Char('/') + name;
}

bool writeBytes(const QString &p, const QByteArray &bytes)
{
    QFile f(p);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage bilevelPage(int width, int height, int mark)
{
    QImage img(width, height, QImage::Format_Mono);
    // Index 0 is white and 1 black, which matches the bits of a MINISWHITE page, so writeTiff can
    // hand the rows over unchanged.
    img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    img.fill(0);
    // The bar is 10 pixels long per unit of mark, so pages can be told apart: mark 2 fills x = 4
    // to 23 in rows 2 to 5. It is cut at the picture's edge.
    for (int y = 2; y <= 5 && y < height; ++y)
        for (int x = 4; x < 4 + 10 * mark && x < width; ++x)
            img.setPixel(x, y, 1);
    img.setPixel(0, height - 1, 1);
    return img;
}

QImage greyRamp(int width, int height)
{
    QImage img(width, height, QImage::Format_Grayscale8);
    // Values wrap at 256: at x = 40, y = 0 the sum 280 is stored as 24.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.scanLine(y)[x] = uchar((x * 7 + y * 13) & 255);
    return img;
}

QImage fewColours(int width, int height)
{
    const QRgb colours[5] = {qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 255), qRgb(30, 30, 30)};
    QImage img(width, height, QImage::Format_RGB888);
    // The colours change every 8 pixels both ways: at (16, 8) the index is 2 + 1 = 3, which is
    // blue.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, colours[(x / 8 + y / 8) % 5]);
    return img;
}

QImage manyColours(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x + y) * 127 / (width + height)));
    // A flat patch over the gradient gives one known colour to look for; the picture must be at
    // least 16 x 16 to hold it.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            img.setPixel(x, y, qRgb(250, 10, 10));
    return img;
}

// Answering 1 tells libtiff that the message is dealt with, so its global handlers print nothing.
static int quiet(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

// Writes one TIFF directory for each entry, in order. The tags come first, then the pixels, then
// TIFFWriteDirectory, which closes the page and lets the next one start with fresh tags. For the
// G3, G4, Grey8 and Palette8 kinds the rows go out as they lie in memory, so the picture must
// already have that bit depth.
bool writeTiff(const QString &p, const std::vector<PageSetup> &pages)
{
    TIFFOpenOptions *opts = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(opts, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, quiet, nullptr);
    TIFF *t = TIFFOpenExt(QFile::encodeName(p).constData(), "w", opts);
    TIFFOpenOptionsFree(opts);
    if (!t)
        return false;
    bool ok = true;
    for (const PageSetup &page : pages) {
        const QImage &img = page.image;
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(img.width()));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(img.height()));
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ORIENTATION, uint16_t(page.orientation));
        TIFFSetField(t, TIFFTAG_XRESOLUTION, float(page.dpi));
        TIFFSetField(t, TIFFTAG_YRESOLUTION, float(page.dpi));
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        QImage rows = img;
        switch (page.kind) {
        case TiffPage::G4:
        case TiffPage::G3:
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
            TIFFSetField(t, TIFFTAG_COMPRESSION,
                         page.kind == TiffPage::G4 ? COMPRESSION_CCITTFAX4 : COMPRESSION_CCITTFAX3);
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(img.height()));
            break;
        case TiffPage::Grey8:
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(8));
            break;
        case TiffPage::Grey16: {
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(img.height()));
            std::vector<uint16_t> line(size_t(img.width()));
            for (int y = 0; y < img.height() && ok; ++y) {
                // Multiplying by 257 spreads 8 bits over 16 exactly: 0 stays 0 and 255 becomes
                // 65535.
                for (int x = 0; x < img.width(); ++x)
                    line[size_t(x)] = uint16_t(qGray(img.pixel(x, y)) * 257);
                if (TIFFWriteScanline(t, line.data(), uint32_t(y), 0) < 0)
                    ok = false;
            }
            TIFFWriteDirectory(t);
            // This kind has written its own rows, so it must pass over the shared scanline loop
            // below.
            continue;
        }
        case TiffPage::Palette8: {
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
            // For 8-bit samples the tag takes three tables of 256 entries, however few the picture
            // uses; the rest stay black.
            std::vector<uint16_t> r(256, 0), g(256, 0), b(256, 0);
            for (int i = 0; i < img.colorCount(); ++i) {
                r[i] = uint16_t(qRed(img.color(i)) * 257);
                g[i] = uint16_t(qGreen(img.color(i)) * 257);
                b[i] = uint16_t(qBlue(img.color(i)) * 257);
            }
            TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(8));
            break;
        }
        case TiffPage::RgbLzw:
        case TiffPage::RgbDeflate:
            rows = img.convertToFormat(QImage::Format_RGB888);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(t, TIFFTAG_COMPRESSION,
                         page.kind == TiffPage::RgbLzw ? COMPRESSION_LZW : COMPRESSION_ADOBE_DEFLATE);
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(8));
            break;
        case TiffPage::RgbJpeg:
            rows = img.convertToFormat(QImage::Format_RGB888);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
            // A tag of the JPEG codec, known only once the compression is set. It lets the rows be
            // passed as RGB while the file stores YCbCr.
            TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
            TIFFSetField(t, TIFFTAG_JPEGQUALITY, 95);
            // libtiff halves the chroma in both directions by default, so JPEG strips must be a
            // multiple of 16 rows high.
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(16));
            break;
        case TiffPage::RgbTiled16: {
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
            TIFFSetField(t, TIFFTAG_TILEWIDTH, uint32_t(16));
            TIFFSetField(t, TIFFTAG_TILELENGTH, uint32_t(16));
            std::vector<uint16_t> tile(16 * 16 * 3);
            for (int ty = 0; ty < img.height(); ty += 16)
                for (int tx = 0; tx < img.width(); tx += 16) {
                    // Tiles at the right and bottom edges are written whole; clearing removes the
                    // previous tile's samples from the part beyond the picture. At width 20 the
                    // second tile holds only 4 columns of it.
                    std::fill(tile.begin(), tile.end(), 0);
                    for (int y = 0; y < 16 && ty + y < img.height(); ++y)
                        for (int x = 0; x < 16 && tx + x < img.width(); ++x) {
                            QRgb c = img.pixel(tx + x, ty + y);
                            tile[(y * 16 + x) * 3 + 0] = uint16_t(qRed(c) * 257);
                            tile[(y * 16 + x) * 3 + 1] = uint16_t(qGreen(c) * 257);
                            tile[(y * 16 + x) * 3 + 2] = uint16_t(qBlue(c) * 257);
                        }
                    if (TIFFWriteTile(t, tile.data(), uint32_t(tx), uint32_t(ty), 0, 0) < 0)
                        ok = false;
                }
            TIFFWriteDirectory(t);
            continue;
        }
        }
        for (int y = 0; y < rows.height() && ok; ++y)
            if (TIFFWriteScanline(t, rows.scanLine(y), uint32_t(y), 0) < 0)
                ok = false;
        if (!TIFFWriteDirectory(t))
            ok = false;
    }
    TIFFClose(t);
    return ok;
}

namespace {

// Collects little-endian numbers whatever the host's byte order: u32 of 0x12345678 appends 78 56
// 34 12.
struct Writer
{
    QByteArray bytes;
    void u16(int v)
    {
        bytes.append(char(v & 0xff));
        bytes.append(char((v >> 8) & 0xff));
    }
    void u32(uint32_t v)
    {
        u16(int(v & 0xffff));
        u16(int(v >> 16));
    }
};

} // namespace

QByteArray tiffHeaderClaiming(uint32_t width, uint32_t height, uint16_t compression)
{
    // Rows per strip of 2^30 keeps the strip count small (libtiff's count would overflow with
    // one strip of 2^31 rows).
    const uint32_t rowsPerStrip = std::min<uint32_t>(height, 1u << 30);
    // Rounds up, in 64 bits so that the sum cannot wrap: a height of 2^31 gives 2 strips, 1000
    // gives 1. The height must be at least 1, as it becomes the divisor.
    const uint32_t strips = uint32_t((uint64_t(height) + rowsPerStrip - 1) / rowsPerStrip);
    Writer w;
    w.bytes.append("II*\0", 4);
    w.u32(8);
    const int entries = 9;
    // Header, entry count, nine entries of 12 bytes and the next directory's offset make 8 + 2 +
    // 108 + 4 = 122. A single strip's data starts there; two strips first need 16 bytes of offsets
    // and counts, so theirs starts at 138.
    const uint32_t arrays = 8 + 2 + entries * 12 + 4;
    const uint32_t data = arrays + (strips > 1 ? 8 * strips : 0);
    w.u16(entries);
    // Entries must be added in ascending order of tag. A 16-bit value may be written as 32 bits,
    // since in this byte order its low half comes first.
    auto entry = [&](int tag, int type, uint32_t count, uint32_t value) {
        w.u16(tag);
        w.u16(type);
        w.u32(count);
        w.u32(value);
    };
    entry(256, 4, 1, width);
    entry(257, 4, 1, height);
    entry(258, 3, 1, 1);
    entry(259, 3, 1, compression);
    entry(262, 3, 1, 0);
    entry(273, 4, strips, strips > 1 ? arrays : data);
    entry(277, 3, 1, 1);
    entry(278, 4, 1, rowsPerStrip);
    entry(279, 4, strips, strips > 1 ? arrays + 4 * strips : 16);
    w.u32(0);
    if (strips > 1) {
        // The strips share the same 16 bytes of data, so the file stays small whatever height it
        // claims.
        for (uint32_t i = 0; i < strips; ++i)
            w.u32(data);
        for (uint32_t i = 0; i < strips; ++i)
            w.u32(16);
    }
    w.bytes.append(QByteArray(16, '\0'));
    return w.bytes;
}

QByteArray calsHeaderClaiming(const QByteArray &rpelcnt)
{
    QByteArray head;
    auto record = [&](const QByteArray &text) {
        QByteArray r = text;
        r.resize(128, ' ');
        head += r;
    };
    record("srcdocid: NONE");
    record("dstdocid: NONE");
    record("txtfilid: NONE");
    record("figid: NONE");
    record("srcgph: NONE");
    record("doccls: NONE");
    record("rtype: 1");
    record("rorient: 000,270");
    record("rpelcnt: " + rpelcnt);
    record("rdensty: 0200");
    record("notes: NONE");
    // The 11 records of 128 bytes above fill 1408 of the header's 2048 bytes, and 5 blank ones
    // fill the rest.
    while (head.size() < 2048)
        record("");
    head += QByteArray(32, '\0');
    return head;
}

QByteArray smallWmf()
{
    Writer body;
    auto record = [&](int function, std::initializer_list<int> params) {
        // Sizes count 16-bit words: 2 for the size itself, 1 for the function, then the
        // parameters, so the rectangle takes 3 + 4 = 7.
        body.u32(uint32_t(3 + params.size()));
        body.u16(function);
        for (int p : params)
            body.u16(p);
    };
    record(0x020B, {0, 0}); // window origin y, x
    record(0x020C, {100, 200}); // window extent y, x
    record(0x02FC, {0, 0x0000, 0x00FF, 0}); // solid brush, COLORREF 0x00FF0000 (blue)
    record(0x012D, {0}); // select the brush
    record(0x041B, {80, 180, 20, 20}); // rectangle bottom, right, top, left
    record(0x0000, {});
    Writer w;
    Writer head;
    head.u32(0x9AC6CDD7u);
    head.u16(0);
    head.u16(0);
    head.u16(0);
    head.u16(200);
    head.u16(100);
    head.u16(96);
    head.u32(0);
    uint16_t sum = 0;
    // The checksum is the exclusive or of the ten words before it, so it must be appended last.
    for (int i = 0; i < 20; i += 2)
        sum ^= uint16_t(uchar(head.bytes[i]) | (uchar(head.bytes[i + 1]) << 8));
    head.u16(sum);
    w.bytes = head.bytes;
    // The 9 words of the standard header and 31 of records give 40; the 22 bytes placed in front
    // do not count. The 7 written below is the size of the longest record and must follow the
    // records when they change.
    const uint32_t words = 9 + uint32_t(body.bytes.size() / 2);
    w.u16(1);
    w.u16(9);
    w.u16(0x0300);
    w.u32(words);
    w.u16(1);
    w.u32(7);
    w.u16(0);
    w.bytes += body.bytes;
    return w.bytes;
}

QByteArray smallEps()
{
    // The red rectangle leaves 10 points free on each side of the box: it ends at 10 + 80 = 90 of
    // 100 and 10 + 30 = 40 of 50.
    return QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n"
                      "%%BoundingBox: 0 0 100 50\n"
                      "%%EndComments\n"
                      "1 0 0 setrgbcolor\n"
                      "10 10 80 30 rectfill\n"
                      "showpage\n"
                      "%%EOF\n");
}

} // namespace rasterfixtures
