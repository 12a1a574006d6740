/*
 * Carries out the raster kit's work on pictures held in memory: allocating them within the size
 * caps, changing depth, turning, resizing, sharpening and counting colours. An operation builds
 * its result in a separate QImage and puts it into the caller's picture only after the last step
 * that can fail, so an error or a cancel leaves the old picture in place. Row work is cut into
 * bands that run through parallelBands, which also carries progress to the status callback. Colour
 * reduction counts pixels in 32768 cells, derives a palette from the counts and maps each pixel
 * through its cell. The callback, the display mode and the PDF options are shared by the whole
 * process.
 */
#include "platform/raster/RasterKitImage.h"

#include "platform/rtl/ParallelFor.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <cstdlib>
#include <sys/mman.h>

namespace rasterkit {

namespace {

// While this is null, operations run without reporting and cannot be cancelled.
StatusCallback g_callback = nullptr;
void *g_userData = nullptr;
int g_displayMode = 0;
PdfOptions g_pdfOptions;
// Goes up with each accepted setPdfOptions, so two readings tell whether options were written in
// between, even when the values are the same.
int g_pdfWrites = 0;

// Reports progress; returns Success to go on, anything else to stop.
int report(int percent)
{
    // Without a callback there is nobody to cancel, so the work goes on.
    if (!g_callback)
        return Success;
    return g_callback(std::clamp(percent, 0, 100), g_userData);
}

// Used to size the histogram bands in reduceTo8; it does not limit how many threads parallelBands
// runs on.
int workerCount()
{
    return int(std::clamp<size_t>(rtl::ParallelWorkers(), 1, 8));
}

// Runs body(band) for bands 0..count-1 on the kept threads beside the calling thread. The calling
// thread takes part and is the only one that reports progress (when asked to), so the status
// callback runs on the caller's thread; once its bands are done it sleeps until the others end.
// Returns Success, or the callback's answer when it stopped the work. Helper steps inside an
// operation do not report, so a cancel can never leave a half-made picture.
template <typename Body> int parallelBands(int count, Body body, bool reports = false)
{
    if (count <= 0)
        return Success;
    int result = Success;
    int lastPercent = -1;
    // Left empty when no report is wanted, so quiet helper steps cannot be stopped halfway.
    std::function<bool(size_t)> progress;
    if (reports && g_callback)
        progress = [&](size_t done) {
            // The product is taken in 64 bits, and 3 of 8 bands give 37. An unchanged percentage
            // is not reported again, so a thousand bands make about a hundred calls.
            const int percent = int(int64_t(done) * 100 / count);
            if (percent == lastPercent)
                return true;
            lastPercent = percent;
            result = report(percent);
            // Answering false stops the work; the callback's code stays in result and is returned
            // to the operation.
            return result == Success;
        };
    // The body runs on several threads at once, so each band may write only its own part of the
    // output or must take a lock.
    rtl::ParallelBands(
        size_t(count), [&](size_t band) { body(int(band)); }, progress);
    return result;
}

// Runs body(y0, y1) for the rows 0..rows-1 cut into bands of bandRows rows [y0, y1), through
// parallelBands (same threads, progress and stop).
template <typename Body> int parallelRowBands(int rows, int bandRows, Body body, bool reports = false)
{
    // The band count is rounded up: 130 rows in bands of 64 make three bands, the last holding 2
    // rows. No rows make no bands, which counts as Success.
    return parallelBands((rows + bandRows - 1) / bandRows,
                         [&](int band) {
                             const int y0 = band * bandRows;
                             body(y0, std::min(rows, y0 + bandRows));
                         },
                         reports);
}

// Runs body(y) for every row 0..rows-1, bandRows rows to a band, through parallelBands.
template <typename Body> int parallelRows(int rows, int bandRows, Body body, bool reports = false)
{
    return parallelRowBands(
        rows, bandRows,
        [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                body(y);
        },
        reports);
}

// Transposes an 8 x 8 byte block held as eight little-endian words (byte k of r[i] is row i,
// column k) by swapping ever smaller off-diagonal blocks.
inline void transpose8x8(uint64_t r[8])
{
    // Swaps the upper right 4 x 4 block with the lower left one; the next two loops do the same
    // with 2 x 2 blocks and single bytes.
    for (int i = 0; i < 4; ++i) {
        const uint64_t a = r[i], b = r[i + 4];
        r[i] = (a & 0x00000000FFFFFFFFull) | (b << 32);
        r[i + 4] = (a >> 32) | (b & 0xFFFFFFFF00000000ull);
    }
    // Rows are paired two apart within each half: 0 with 2, 1 with 3, 4 with 6 and 5 with 7.
    for (int i : {0, 1, 4, 5}) {
        const uint64_t a = r[i], b = r[i + 2];
        r[i] = (a & 0x0000FFFF0000FFFFull) | ((b & 0x0000FFFF0000FFFFull) << 16);
        r[i + 2] = ((a >> 16) & 0x0000FFFF0000FFFFull) | (b & 0xFFFF0000FFFF0000ull);
    }
    // After this step, byte 1 of the first word, for example, has become byte 0 of the second.
    for (int i : {0, 2, 4, 6}) {
        const uint64_t a = r[i], b = r[i + 1];
        r[i] = (a & 0x00FF00FF00FF00FFull) | ((b & 0x00FF00FF00FF00FFull) << 8);
        r[i + 1] = ((a >> 8) & 0x00FF00FF00FF00FFull) | (b & 0xFF00FF00FF00FF00ull);
    }
}

// Quarter turn (1 or 3) of an 8-bit image: 8 x 8 blocks moved as words inside 64 x 64 tiles.
int turnBytes(const QImage &src, QImage &dst, int quarterTurns)
{
    const int sw = src.width(), sh = src.height();
    const int dw = dst.width(), dh = dst.height();
    const uchar *sbits = src.constBits();
    // bits() may detach the picture, so the pointer is taken here, before the bands start on other
    // threads.
    uchar *dbits = dst.bits();
    const qsizetype sbpl = src.bytesPerLine(), dbpl = dst.bytesPerLine();
    // A multiple of 8, so leftovers that do not fill an 8 x 8 block occur only in the last tile of
    // a row or column.
    constexpr int Tile = 64;
    // Gives the source byte for one destination place. For one turn, which is clockwise, the
    // destination's top left pixel is the source's bottom left one. It serves the edges the block
    // code cannot cover.
    auto pixel = [&](int x, int y) -> uchar {
        return quarterTurns == 1 ? sbits[(sh - 1 - x) * sbpl + y] : sbits[qsizetype(x) * sbpl + (sw - 1 - y)];
    };
    return parallelRowBands(
        dh, Tile,
        [&](int y0, int y1) {
            // A last band of 20 rows has 16 rows moved in blocks and 4 moved pixel by pixel.
            const int yFull = y0 + (y1 - y0) / 8 * 8;
            for (int x0 = 0; x0 < dw; x0 += Tile) {
                const int x1 = std::min(dw, x0 + Tile);
                const int xFull = x0 + (x1 - x0) / 8 * 8;
                for (int y = y0; y < yFull; y += 8) {
                    for (int x = x0; x < xFull; x += 8) {
                        uint64_t r[8];
                        if (quarterTurns == 1) {
                            // r[i] = source row sh-1-x-i, columns y..y+7
                            for (int i = 0; i < 8; ++i)
                                std::memcpy(&r[i], sbits + (sh - 1 - x - i) * sbpl + y, 8);
                            // The source rows were read from the bottom upwards, so after
                            // transposing, word j already is destination row y + j from left to
                            // right.
                            transpose8x8(r);
                            for (int j = 0; j < 8; ++j)
                                std::memcpy(dbits + (y + j) * dbpl + x, &r[j], 8);
                        } else {
                            // r[i] = source row x+i, columns sw-8-y .. sw-1-y
                            for (int i = 0; i < 8; ++i)
                                std::memcpy(&r[i], sbits + qsizetype(x + i) * sbpl + (sw - 8 - y), 8);
                            // The words hold columns in rising order, but three turns need them
                            // falling: destination row y comes from the last column read, so the
                            // words are written out in reverse.
                            transpose8x8(r);
                            for (int j = 0; j < 8; ++j)
                                std::memcpy(dbits + (y + j) * dbpl + x, &r[7 - j], 8);
                        }
                    }
                    // The columns right of the last whole block, for the eight rows just done.
                    for (int j = 0; j < 8; ++j)
                        for (int x = xFull; x < x1; ++x)
                            dbits[(y + j) * dbpl + x] = pixel(x, y + j);
                }
                // The rows below the last whole block, over the full width of the tile.
                for (int y = yFull; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        dbits[y * dbpl + x] = pixel(x, y);
            }
        },
        true);
}

// A plain group of bytes without alignment needs, so that turnTyped can copy a 24-bit pixel with
// one assignment, as it copies the integer types.
template <int Bytes> struct Pixel
{
    uint8_t v[Bytes];
};

// Blocked quarter turn. Source and destination rows are visited in tiles small enough that
// both tiles stay in the first-level cache, which is what makes a 150 MB sheet turn quickly.
template <typename P> int turnTyped(const QImage &src, QImage &dst, int quarterTurns)
{
    const int sw = src.width(), sh = src.height();
    const int dw = dst.width(), dh = dst.height();
    const uchar *sbits = src.constBits();
    uchar *dbits = dst.bits();
    const qsizetype sbpl = src.bytesPerLine(), dbpl = dst.bytesPerLine();
    constexpr int Tile = 64;
    // A half turn keeps the row length, so each destination row is one source row, counted from
    // the bottom and read backwards. No tiles are needed because both sides run along rows.
    if (quarterTurns == 2) {
        return parallelRows(
            dh, Tile,
            [&](int y) {
                const P *s = reinterpret_cast<const P *>(sbits + (sh - 1 - y) * sbpl);
                P *d = reinterpret_cast<P *>(dbits + y * dbpl);
                for (int x = 0; x < dw; ++x)
                    d[x] = s[sw - 1 - x];
            },
            true);
    }
    return parallelRowBands(
        dh, Tile,
        [&](int y0, int y1) {
            for (int x0 = 0; x0 < dw; x0 += Tile) {
                int x1 = std::min(dw, x0 + Tile);
                for (int y = y0; y < y1; ++y) {
                    P *d = reinterpret_cast<P *>(dbits + y * dbpl);
                    // One destination row is one source column, so the source pointer moves by
                    // whole rows: upwards from the bottom for one turn, downwards from the top for
                    // three.
                    if (quarterTurns == 1) {
                        // dst(x, y) = src(y, sh - 1 - x)
                        const uchar *col = sbits + qsizetype(y) * sizeof(P);
                        for (int x = x0; x < x1; ++x)
                            d[x] = *reinterpret_cast<const P *>(col + (sh - 1 - x) * sbpl);
                    } else {
                        // dst(x, y) = src(sw - 1 - y, x)
                        const uchar *col = sbits + qsizetype(sw - 1 - y) * sizeof(P);
                        for (int x = x0; x < x1; ++x)
                            d[x] = *reinterpret_cast<const P *>(col + x * sbpl);
                    }
                }
            }
        },
        true);
}

// 1-bit to 8-bit index expansion through a byte table: each source byte gives 8 bytes. Written
// into `into` when that is a picture of the result's size and format.
QImage monoToIndexed(const QImage &mono, QImage::Format target, const QList<QRgb> &grayOfIndex, QImage into = {})
{
    // A picture passed in is reused only when its size and format both fit; the default empty one
    // never does, so a new picture is made.
    QImage out = into.size() == mono.size() && into.format() == target ? std::move(into)
                                                                       : newImage(mono.width(), mono.height(), target);
    if (out.isNull())
        return out;
    // The byte written for a 0 bit and for a 1 bit. For an indexed result these are the indexes
    // themselves and the colour table goes along; for a grey result they are the grey levels of
    // the two table colours.
    uint8_t value[2] = {0, 1};
    if (target == QImage::Format_Grayscale8) {
        value[0] = uint8_t(qGray(grayOfIndex.value(0)));
        value[1] = uint8_t(qGray(grayOfIndex.value(1)));
    } else {
        out.setColorTable(mono.colorTable());
    }
    uint64_t table[256];
    for (int b = 0; b < 256; ++b) {
        uint64_t word = 0;
        // The leftmost pixel is the top bit of the source byte and goes into the lowest byte of
        // the word, which a little-endian machine stores first. With values 0 and 1, the byte 0xA0
        // becomes 1, 0, 1, 0, 0, 0, 0, 0.
        for (int bit = 0; bit < 8; ++bit) {
            uint8_t v = value[(b >> (7 - bit)) & 1];
            word |= uint64_t(v) << (8 * bit);
        }
        table[b] = word;
    }
    const int w = mono.width();
    // A row of 19 pixels has 2 full bytes and 3 bits left over.
    const int fullBytes = w / 8, rest = w % 8;
    const int h = mono.height();
    const int Band = 64;
    const uchar *sbits = mono.constBits();
    uchar *dbits = out.bits();
    const qsizetype sbpl = mono.bytesPerLine(), dbpl = out.bytesPerLine();
    parallelRows(h, Band, [&](int y) {
        const uchar *s = sbits + y * sbpl;
        uchar *d = dbits + y * dbpl;
        for (int i = 0; i < fullBytes; ++i)
            std::memcpy(d + i * 8, &table[s[i]], 8);
        // The last pixels are written singly, since copying a whole word here could run past the
        // end of the row.
        for (int bit = 0; bit < rest; ++bit)
            d[fullBytes * 8 + bit] = value[(s[fullBytes] >> (7 - bit)) & 1];
    });
    return out;
}

// Packs an 8-bit image whose indexes are 0 or 1 into 1-bit rows with the given colour table.
QImage packToMono(const QImage &indexes, const QList<QRgb> &table)
{
    QImage out = newImage(indexes.width(), indexes.height(), QImage::Format_Mono);
    if (out.isNull())
        return out;
    out.setColorTable(table);
    out.setDotsPerMeterX(indexes.dotsPerMeterX());
    out.setDotsPerMeterY(indexes.dotsPerMeterY());
    const int w = indexes.width(), h = indexes.height();
    const int Band = 64;
    uchar *const outBits = out.bits(); // taken once: bits() detaches, which threads must not do
    const qsizetype outBpl = out.bytesPerLine();
    parallelRows(h, Band, [&](int y) {
        const uchar *s = indexes.constScanLine(y);
        uchar *d = (outBits + qsizetype(y) * outBpl);
        // The row is cleared first because new pixel memory is not, and because the loop below
        // only sets bits. This covers the padding too.
        std::memset(d, 0, size_t(out.bytesPerLine()));
        // Pixel 10, for example, is bit mask 0x20 of byte 1.
        for (int x = 0; x < w; ++x)
            if (s[x] & 1)
                d[x >> 3] |= uchar(0x80 >> (x & 7));
    });
    return out;
}

// The depth as the kit's functions state it, not the storage size: a format that is not listed
// counts as 32 even when its pixels take 16 or 64 bits. Row arithmetic must use QImage::depth()
// instead.
int bitsOf(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_Invalid:
        return 0;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return 1;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Alpha8:
        return 8;
    case QImage::Format_Grayscale16:
        return 16;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        return 24;
    default:
        return 32;
    }
}

// Median cut over a 15-bit colour histogram; no dithering, each pixel takes the nearest entry.
QList<QRgb> medianCutPalette(const std::vector<uint32_t> &hist, int colours)
{
    // A block of histogram cells with inclusive bounds from 0 to 31 for red, green and blue, and
    // the number of pixels that fall in it.
    struct Box
    {
        int lo[3], hi[3];
        uint64_t count;
    };
    auto channel = [](int key, int c) { return (key >> (10 - 5 * c)) & 31; };
    // Pulls the bounds in to the cells that are in use and counts the pixels anew. For a box
    // without pixels the count is 0 and the bounds mean nothing, so callers look at the count
    // first.
    auto shrink = [&](Box &b) {
        int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
        uint64_t n = 0;
        for (int r = b.lo[0]; r <= b.hi[0]; ++r)
            for (int g = b.lo[1]; g <= b.hi[1]; ++g)
                for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
                    uint32_t c = hist[(r << 10) | (g << 5) | bl];
                    if (!c)
                        continue;
                    n += c;
                    int v[3] = {r, g, bl};
                    for (int k = 0; k < 3; ++k) {
                        lo[k] = std::min(lo[k], v[k]);
                        hi[k] = std::max(hi[k], v[k]);
                    }
                }
        std::copy(lo, lo + 3, b.lo);
        std::copy(hi, hi + 3, b.hi);
        b.count = n;
    };
    (void)channel;
    std::vector<Box> boxes;
    Box all{{0, 0, 0}, {31, 31, 31}, 0};
    shrink(all);
    // A histogram without pixels still gives one entry, so the palette is never empty.
    if (all.count == 0)
        return {qRgb(0, 0, 0)};
    boxes.push_back(all);
    while (int(boxes.size()) < colours) {
        // The box with the longest side is split next, however many pixels it holds. Starting from
        // a span of 0 leaves out boxes of a single cell, which cannot be divided.
        int best = -1, bestSpan = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            const Box &b = boxes[i];
            int span = std::max({b.hi[0] - b.lo[0], b.hi[1] - b.lo[1], b.hi[2] - b.lo[2]});
            if (span > bestSpan) {
                bestSpan = span;
                best = i;
            }
        }
        // Each box is down to one cell, so the palette ends up with fewer entries than were
        // allowed.
        if (best < 0)
            break;
        Box b = boxes[best];
        // The longest side is cut; on a tie red goes before green and green before blue.
        int axis = 0;
        for (int k = 1; k < 3; ++k)
            if (b.hi[k] - b.lo[k] > b.hi[axis] - b.lo[axis])
                axis = k;
        std::vector<uint64_t> slice(32, 0);
        for (int r = b.lo[0]; r <= b.hi[0]; ++r)
            for (int g = b.lo[1]; g <= b.hi[1]; ++g)
                for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
                    int v[3] = {r, g, bl};
                    slice[v[axis]] += hist[(r << 10) | (g << 5) | bl];
                }
        // The cut comes after the slice where half the pixels are reached, but never after the
        // last slice. Slices of 5, 1, 1 and 9 pixels have a half of 8, which the first three do
        // not reach, so the cut falls between the third and the fourth.
        uint64_t half = b.count / 2, acc = 0;
        int cut = b.lo[axis];
        for (int v = b.lo[axis]; v < b.hi[axis]; ++v) {
            acc += slice[v];
            cut = v;
            if (acc >= half)
                break;
        }
        Box a = b, c = b;
        a.hi[axis] = cut;
        c.lo[axis] = cut + 1;
        // The parent was already pulled in, so its first and last slices hold pixels and both
        // halves get some. The number of boxes therefore grows with each round.
        shrink(a);
        shrink(c);
        boxes[best] = a;
        if (c.count)
            boxes.push_back(c);
        if (!a.count)
            boxes.erase(boxes.begin() + best);
    }
    QList<QRgb> palette;
    for (const Box &b : boxes) {
        // An entry is the mean of its box weighted by pixel count. A cell stands for its centre, 8
        // times its index plus 4, so each channel of an entry lies between 4 and 252.
        double sum[3] = {0, 0, 0};
        double n = 0;
        for (int r = b.lo[0]; r <= b.hi[0]; ++r)
            for (int g = b.lo[1]; g <= b.hi[1]; ++g)
                for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
                    double c = hist[(r << 10) | (g << 5) | bl];
                    sum[0] += c * (r * 8 + 4);
                    sum[1] += c * (g * 8 + 4);
                    sum[2] += c * (bl * 8 + 4);
                    n += c;
                }
        if (n > 0)
            palette.append(qRgb(int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)));
    }
    return palette;
}

// counts, when given, are those of the 24-bit source as countColours gives them.
QImage reduceTo8(const QImage &source, const ColourCounts *counts = nullptr)
{
    // A 24-bit picture (a decoded JPEG or colour TIFF) is read a row at a time: a sheet-sized
    // RGB32 copy would cost more than the reduction.
    const bool packed = source.format() == QImage::Format_RGB888;
    // Both forms hold the same colours; the code below picks its way of reading them by this
    // choice.
    const QImage rgb = packed ? source : toRgb32(source);
    if (rgb.isNull())
        return {};
    const int w = rgb.width(), h = rgb.height();
    // Row y as RGB32, through line (w entries) when the picture is 24-bit.
    auto row = [&](int y, std::vector<QRgb> &line) {
        // The pointer returned leads either into the picture or into the caller's buffer, so it
        // holds only until the next call with the same buffer.
        if (!packed)
            return reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        line.resize(size_t(w));
        const uchar *p = rgb.constScanLine(y);
        for (int x = 0; x < w; ++x, p += 3)
            line[size_t(x)] = qRgb(p[0], p[1], p[2]);
        return static_cast<const QRgb *>(line.data());
    };
    QImage out = newImage(w, h, QImage::Format_Indexed8);
    if (out.isNull())
        return {};
    // Exact palette when the picture has 256 colours or fewer.
    std::unordered_map<QRgb, int> exact;
    // This pass gives up at the 257th distinct colour, so a photograph usually costs it only a few
    // rows.
    bool fits = true;
    std::vector<QRgb> line;
    for (int y = 0; y < h && fits; ++y) {
        const QRgb *s = row(y, line);
        // The complement differs from the first pixel in its colour bits, so that pixel is always
        // looked up. After it, runs of one colour skip the hash table.
        QRgb last = ~s[0];
        for (int x = 0; x < w; ++x) {
            // The top byte of an RGB32 pixel carries no meaning and is forced to opaque, or equal
            // colours could count as different.
            QRgb c = s[x] | 0xff000000u;
            if (c == last)
                continue;
            last = c;
            if (exact.find(c) == exact.end()) {
                if (exact.size() >= 256) {
                    fits = false;
                    break;
                }
                // The index is the number of colours found before this one, so the table follows
                // the order in which colours first appear.
                exact.emplace(c, int(exact.size()));
            }
        }
    }
    // Bands of rows go to the kit's threads; each band keeps its own row buffer.
    constexpr int BandRows = 64;
    if (fits) {
        QList<QRgb> table(int(exact.size()));
        for (auto &[c, i] : exact)
            table[i] = c;
        out.setColorTable(table);
        // The map is only read from here on, so the bands can search it at the same time without a
        // lock.
        parallelRowBands(h, BandRows, [&](int y0, int y1) {
            std::vector<QRgb> band;
            for (int y = y0; y < y1; ++y) {
                const QRgb *s = row(y, band);
                uchar *d = out.scanLine(y);
                QRgb last = 0;
                int lastIndex = -1;
                for (int x = 0; x < w; ++x) {
                    QRgb c = s[x] | 0xff000000u;
                    if (c != last || lastIndex < 0) {
                        last = c;
                        lastIndex = exact.find(c)->second;
                    }
                    d[x] = uchar(lastIndex);
                }
            }
        });
        return out;
    }
    // A cell number is the top five bits of each channel: 200, 100, 50 give 25, 12 and 6, which is
    // cell 25990. packedKey and countColours must number the cells in the same way, since the
    // counts and the lookup table are shared between them.
    auto key = [](QRgb c) { return ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3); };
    auto packedKey = [](const uchar *p) { return ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3); };
    // Counts per band, added into the whole; a count stops at the largest value a slot holds. A
    // few bands per thread: each band's counts are cleared and added in whole.
    std::vector<uint32_t> hist(32768, 0);
    std::mutex histLock;
    // Counts handed over with the picture replace the counting pass. They describe 24-bit pixels,
    // so they are used only for a picture in that form.
    if (counts && packed)
        hist = *counts;
    // Aims at about four bands per worker, though not below 64 rows: 6400 rows and 8 workers give
    // bands of 200 rows.
    const int histRows = std::max(BandRows, (h + workerCount() * 4 - 1) / (workerCount() * 4));
    if (!(counts && packed))
        parallelRowBands(h, histRows, [&](int y0, int y1) {
            std::vector<uint32_t> local(32768, 0);
            std::vector<QRgb> band;
            for (int y = y0; y < y1; ++y) {
                if (packed) {
                    countColours(rgb.constScanLine(y), w, local.data());
                    continue;
                }
                const QRgb *s = row(y, band);
                for (int x = 0; x < w; ++x)
                    ++local[key(s[x])];
            }
            // Counting runs without a lock on the band's own table; only the short addition into
            // the common one is guarded.
            std::lock_guard<std::mutex> lock(histLock);
            // The sum is formed in 64 bits and capped, so a very common colour cannot wrap round
            // to a small count.
            for (size_t k = 0; k < hist.size(); ++k)
                hist[k] = uint32_t(std::min<uint64_t>(uint64_t(hist[k]) + local[k], UINT32_MAX));
        });
    const CellPalette reduction = paletteOfCells(hist);
    const std::vector<uint8_t> &lut = reduction.entryOfCell;
    const QList<QRgb> &palette = reduction.palette;
    out.setColorTable(palette);
    parallelRowBands(h, BandRows, [&](int y0, int y1) {
        std::vector<QRgb> band;
        for (int y = y0; y < y1; ++y) {
            uchar *d = out.scanLine(y);
            // A 24-bit row is mapped straight from its bytes, which avoids widening it to RGB32 a
            // second time.
            if (packed) {
                const uchar *p = rgb.constScanLine(y);
                for (int x = 0; x < w; ++x, p += 3)
                    d[x] = lut[packedKey(p)];
                continue;
            }
            const QRgb *s = row(y, band);
            for (int x = 0; x < w; ++x)
                d[x] = lut[key(s[x])];
        }
    });
    return out;
}

// Brings a picture produced in RGB32 back to the format it had before an operation.
QImage backToFormat(const QImage &rgb, QImage::Format format)
{
    // An indexed picture gets a freshly made palette, not its old one, and a one-bit picture comes
    // back most significant bit first whichever way it was stored. A format that is not listed
    // stays RGB32.
    switch (format) {
    case QImage::Format_Grayscale8:
        return rgb.convertToFormat(QImage::Format_Grayscale8);
    case QImage::Format_Indexed8:
        return reduceTo8(rgb);
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return rgb.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::AvoidDither);
    case QImage::Format_RGB888:
        return rgb.convertToFormat(QImage::Format_RGB888);
    default:
        return rgb;
    }
}

} // namespace

// A picture already in RGB32 is returned as it is, sharing its pixels. Transparency is resolved
// against white, because RGB32 has nowhere to keep it.
QImage toRgb32(const QImage &image)
{
    if (image.format() == QImage::Format_RGB32)
        return image;
    if (image.hasAlphaChannel()) {
        QImage out(image.size(), QImage::Format_RGB32);
        if (out.isNull())
            return out;
        // The new picture's memory is not set, so the white must be laid before anything
        // transparent is painted on it.
        out.fill(Qt::white);
        QPainter p(&out);
        p.drawImage(0, 0, image);
        return out;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

// Gives a null picture when the size passes the caps or memory runs out, so callers must test for
// it. The pixels are not cleared: whoever asks for the picture has to write every row.
QImage newImage(int width, int height, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (!sizeAllowed(width, height, depth))
        return {};
    // Rows are padded to 32 bits as QImage lays them out: 19 pixels of 24 bits take 57 bytes and
    // get 60.
    const qsizetype bpl = qsizetype((int64_t(width) * depth + 31) / 32 * 4);
    const size_t bytes = size_t(bpl) * size_t(height);
    constexpr size_t Huge = size_t(2) << 20;
    // Below 8 MiB Qt's own allocation is used; larger pictures get memory aligned to 2 MiB, so
    // that the system can back it with huge pages.
    if (bytes < 4 * Huge)
        return QImage(width, height, format);
    void *data = nullptr;
    const size_t rounded = (bytes + Huge - 1) / Huge * Huge;
    if (posix_memalign(&data, Huge, rounded) != 0 || !data)
        return {};
#ifdef MADV_HUGEPAGE
    // This is only a hint, so its result is not looked at: when the system declines, the memory
    // works with ordinary pages.
    madvise(data, rounded, MADV_HUGEPAGE);
#endif
    return imageOverBuffer(data, width, height, bpl, format);
}

// Takes ownership of the buffer, which must come from the malloc family because it is released
// with std::free when the last picture sharing it goes.
QImage imageOverBuffer(void *pixels, int width, int height, qsizetype bytesPerLine, QImage::Format format)
{
    QImage img(
        static_cast<uchar *>(pixels), width, height, bytesPerLine, format, [](void *p) { std::free(p); }, pixels);
    // A refused buffer never became part of a picture, so its cleanup function will not run and
    // the buffer is freed here.
    if (img.isNull())
        std::free(pixels);
    return img;
}

// The caps on side, pixel count and bytes are tested by dividing the limit by the height rather
// than multiplying the sides, so the test itself cannot overflow. The zero and negative cases must
// go first because of that division.
bool sizeAllowed(int64_t width, int64_t height, int bitsPerPixel)
{
    if (width <= 0 || height <= 0 || bitsPerPixel <= 0 || bitsPerPixel > 64)
        return false;
    if (width > MaxSide || height > MaxSide)
        return false;
    if (width > MaxPixels / height)
        return false;
    // The byte cap counts padded rows, the same length newImage allocates.
    int64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    return rowBytes <= MaxImageBytes / height;
}

// Puts the object back to its empty state, counts included, so that the next picture does not
// inherit a resolution or a perspective.
void RasterKitImage::free()
{
    m_image = QImage();
    m_counts.reset();
    xResolution = yResolution = 0;
    viewPerspective = TopLeft;
}

int RasterKitImage::bitsPerPixel() const
{
    return bitsOf(m_image);
}

// The picture's key changes with every write to its pixels (and a new picture has another), so
// counts kept under it describe exactly the pixels it holds.
void RasterKitImage::setColourCounts(std::shared_ptr<const ColourCounts> counts)
{
    // Call this after the picture has been set, because the key is taken from the image held at
    // this moment.
    m_counts = std::move(counts);
    m_countsKey = m_image.cacheKey();
}

const ColourCounts *RasterKitImage::colourCounts() const
{
    // Counts that no longer match are ignored rather than reported: the caller gets null and
    // counts the pixels itself. The pointer is good only while this object keeps its counts.
    if (!m_counts || m_image.isNull() || m_image.cacheKey() != m_countsKey ||
        m_image.format() != QImage::Format_RGB888 || int(m_counts->size()) != ColourCells)
        return nullptr;
    return m_counts.get();
}

// Adds one row of three-byte pixels in red, green, blue order to the counts. It does not clear
// them, so the caller provides 32768 slots that start at zero and may call it row after row.
void countColours(const uchar *row, int width, uint32_t *counts)
{
    for (int x = 0; x < width; ++x, row += 3)
        ++counts[((row[0] >> 3) << 10) | ((row[1] >> 3) << 5) | (row[2] >> 3)];
}

CellPalette paletteOfCells(const ColourCounts &counts)
{
    CellPalette reduction;
    // At most 256 entries come back, so an entry number always fits the byte stored for each cell.
    reduction.palette = medianCutPalette(counts, 256);
    const QList<QRgb> &palette = reduction.palette;
    // Only the cells some pixel falls in are ever looked up.
    std::vector<uint8_t> &lut = reduction.entryOfCell;
    lut.assign(ColourCells, 0);
    // Each band fills its own range of the table, so no lock is needed.
    parallelRowBands(ColourCells, 1024, [&](int k0, int k1) {
        for (int k = k0; k < k1; ++k) {
            if (counts[size_t(k)] == 0)
                continue;
            // The centre of the cell stands for its pixels: cell 25990 gives 204, 100, 52.
            int r = ((k >> 10) & 31) * 8 + 4, g = ((k >> 5) & 31) * 8 + 4, b = (k & 31) * 8 + 4;
            int best = 0, bestD = INT32_MAX;
            for (int i = 0; i < palette.size(); ++i) {
                int dr = qRed(palette[i]) - r, dg = qGreen(palette[i]) - g, db = qBlue(palette[i]) - b;
                // Closeness is the squared distance over the three channels, and on a tie the
                // earlier entry stays.
                int d = dr * dr + dg * dg + db * db;
                if (d < bestD) {
                    bestD = d;
                    best = i;
                }
            }
            lut[size_t(k)] = uint8_t(best);
        }
    });
    return reduction;
}

// Passes bands to the shared threads for code outside this unit. It neither reports progress nor
// can be cancelled, so the body has to record its own failures.
void runBands(int count, const std::function<void(int band)> &body)
{
    parallelBands(count, [&](int band) { body(band); });
}

// The pointer is handed back to the callback untouched and must stay valid for as long as the
// callback is set.
void setStatusCallback(StatusCallback callback, void *userData)
{
    g_callback = callback;
    g_userData = userData;
}
StatusCallback statusCallback()
{
    return g_callback;
}
void *statusUserData()
{
    return g_userData;
}

// Changes only the bits named in the mask and returns the mode as it was: mode 6 with mask 3 and
// flags 1 becomes 5, and 6 is returned.
int setDisplayMode(int mask, int flags)
{
    int old = g_displayMode;
    g_displayMode = (g_displayMode & ~mask) | (flags & mask);
    return old;
}
int displayMode()
{
    return g_displayMode;
}

// The caller fills in structSize beforehand; a structure of another size is refused and left
// unchanged.
int getPdfOptions(PdfOptions &options)
{
    if (options.structSize != sizeof(PdfOptions))
        return InvalidParameter;
    options = g_pdfOptions;
    return Success;
}

int setPdfOptions(const PdfOptions &options)
{
    if (options.structSize != sizeof(PdfOptions))
        return InvalidParameter;
    g_pdfOptions = options;
    // Only accepted writes are counted; a refused structure leaves both the options and the count
    // alone.
    ++g_pdfWrites;
    return Success;
}

int pdfOptionsWrites()
{
    return g_pdfWrites;
}

int copyBitmap(RasterKitImage &dest, const RasterKitImage &source)
{
    if (!source.allocated())
        return NoBitmap;
    // Pictures share their pixels until one of them is changed.
    dest = source;
    return Success;
}

// Turns clockwise in steps of 90 degrees and returns a new picture, or a null one with the reason
// in code when that is given.
QImage turnQuarter(const QImage &source, int quarterTurns, int *code)
{
    // Brings the number of turns into 0 to 3, negative ones included: -1 becomes 3.
    quarterTurns = ((quarterTurns % 4) + 4) % 4;
    int result = Success;
    QImage out;
    if (quarterTurns == 0) {
        out = source;
    } else if (source.depth() == 1) {
        // Bits are spread to one byte each (the bit value as index), turned, and packed again.
        QImage msb = source.format() == QImage::Format_Mono ? source : source.convertToFormat(QImage::Format_Mono);
        QImage wide = monoToIndexed(msb, QImage::Format_Indexed8, msb.colorTable());
        // The widened picture has a depth of 8, so this call takes the byte path below and does
        // not come back here.
        QImage turned = wide.isNull() ? QImage() : turnQuarter(wide, quarterTurns, &result);
        if (!turned.isNull())
            out = packToMono(turned, msb.colorTable());
        else if (result == Success)
            result = NoMemory;
    } else {
        // A quarter turn swaps width and height, and with them the horizontal and vertical
        // resolution set below.
        QSize size = quarterTurns == 2 ? source.size() : source.size().transposed();
        out = newImage(size.width(), size.height(), source.format());
        if (!out.isNull()) {
            out.setColorTable(source.colorTable());
            out.setDotsPerMeterX(quarterTurns == 2 ? source.dotsPerMeterX() : source.dotsPerMeterY());
            out.setDotsPerMeterY(quarterTurns == 2 ? source.dotsPerMeterY() : source.dotsPerMeterX());
            // The mover is chosen by storage depth, so formats that share a pixel size share one
            // routine and the channel order does not matter.
            switch (source.depth()) {
            case 8:
                result = quarterTurns == 2 ? turnTyped<uint8_t>(source, out, 2) : turnBytes(source, out, quarterTurns);
                break;
            case 16:
                result = turnTyped<uint16_t>(source, out, quarterTurns);
                break;
            case 24:
                result = turnTyped<Pixel<3>>(source, out, quarterTurns);
                break;
            case 32:
                result = turnTyped<uint32_t>(source, out, quarterTurns);
                break;
            case 64:
                result = turnTyped<uint64_t>(source, out, quarterTurns);
                break;
            default:
                result = FeatureNotSupported;
                break;
            }
        } else {
            result = NoMemory;
        }
    }
    // After a cancel or an error the picture may be only partly filled, so it is dropped.
    if (result != Success)
        out = QImage();
    if (code)
        *code = result;
    return out;
}

namespace {

// Turns stored rows of the given perspective into top-left order.
int toTopLeft(QImage &img, int from)
{
    int code = Success;
    QImage out;
    switch (from) {
    case TopLeft:
        return Success;
    case TopRight:
        out = img.mirrored(true, false);
        break;
    case BottomRight:
        out = turnQuarter(img, 2, &code);
        break;
    case BottomLeft:
        out = img.mirrored(false, true);
        break;
    // A clockwise turn followed by a left-to-right mirror swaps rows and columns: pixel (x, y) of
    // the result is pixel (y, x) of the stored picture.
    case LeftTop:
        out = turnQuarter(img, 1, &code);
        if (code == Success)
            out = out.mirrored(true, false);
        break;
    case RightTop:
        out = turnQuarter(img, 1, &code);
        break;
    // Three turns and a mirror flip the picture about its other diagonal.
    case RightBottom:
        out = turnQuarter(img, 3, &code);
        if (code == Success)
            out = out.mirrored(true, false);
        break;
    case LeftBottom:
        out = turnQuarter(img, 3, &code);
        break;
    default:
        return InvalidParameter;
    }
    if (code != Success)
        return code;
    // Mirroring gives no code of its own, so a failed allocation there shows only as a null
    // picture.
    if (out.isNull())
        return NoMemory;
    img = out;
    return Success;
}

// Stores top-left rows in the given perspective (the inverse of toTopLeft).
int fromTopLeft(QImage &img, int to)
{
    // RightTop is undone by one clockwise turn, so storing it takes three, which is what toTopLeft
    // does for LeftBottom, and the other way round.
    switch (to) {
    case RightTop:
        return toTopLeft(img, LeftBottom);
    case LeftBottom:
        return toTopLeft(img, RightTop);
    default:
        return toTopLeft(img, to); // the other six are their own inverses
    }
}

} // namespace

// Goes by way of top-left order, so eight conversions in and eight out cover every pair of
// perspectives. The work is done on a local picture and the object changes only when both steps
// have succeeded.
int changeViewPerspective(RasterKitImage &image, int perspective)
{
    if (!image.allocated())
        return NoBitmap;
    if (perspective < TopLeft || perspective > LeftBottom || image.viewPerspective < TopLeft ||
        image.viewPerspective > LeftBottom)
        return InvalidParameter;
    if (perspective == image.viewPerspective)
        return Success;
    QImage img = image.image();
    int code = toTopLeft(img, image.viewPerspective);
    if (code == Success)
        code = fromTopLeft(img, perspective);
    if (code != Success)
        return code;
    // From LeftTop on, stored rows are columns of the picture. The two resolutions change places
    // only when exactly one of the two perspectives is of that kind.
    const bool swapped = (image.viewPerspective >= LeftTop) != (perspective >= LeftTop);
    if (swapped)
        std::swap(image.xResolution, image.yResolution);
    image.image() = img;
    image.viewPerspective = perspective;
    return Success;
}

// An indexed picture is judged by its colour table alone, so one coloured entry makes it not grey
// even if no pixel uses it.
int isGrayScale(const RasterKitImage &image)
{
    const QImage &img = image.image();
    if (img.isNull())
        return GrayNo;
    switch (img.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return GrayOrderedNormal;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8: {
        const QList<QRgb> table = img.colorTable();
        if (table.isEmpty())
            return GrayNo;
        for (QRgb c : table)
            if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))
                return GrayNo;
        // The order must be strict: black then white is normal, white then black inverse, and two
        // equal neighbours make the table unordered. A table with one entry counts as normal.
        bool up = true, down = true;
        for (int i = 1; i < table.size(); ++i) {
            up = up && qRed(table[i]) > qRed(table[i - 1]);
            down = down && qRed(table[i]) < qRed(table[i - 1]);
        }
        return up ? GrayOrderedNormal : down ? GrayOrderedInverse : GrayNotOrdered;
    }
    default:
        return GrayNo;
    }
}

// Brings the picture to 8-bit grey levels. The buffer passed as into can be reused only for
// one-bit sources; the other paths allocate their own.
int grayScale(RasterKitImage &image, int bits, QImage into)
{
    if (!image.allocated())
        return NoBitmap;
    if (bits != 8)
        return BitsPerPixelError;
    QImage &img = image.image();
    QImage out;
    switch (img.format()) {
    case QImage::Format_Grayscale8:
        return Success;
    case QImage::Format_Mono:
        out = monoToIndexed(img, QImage::Format_Grayscale8, img.colorTable(), std::move(into));
        break;
    case QImage::Format_MonoLSB: {
        QImage msb = img.convertToFormat(QImage::Format_Mono);
        out = monoToIndexed(msb, QImage::Format_Grayscale8, msb.colorTable(), std::move(into));
        break;
    }
    case QImage::Format_Indexed8: {
        // An index beyond the end of the colour table comes out as 0, black.
        uint8_t lut[256] = {};
        const QList<QRgb> table = img.colorTable();
        for (int i = 0; i < table.size() && i < 256; ++i)
            lut[i] = uint8_t(qGray(table[i]));
        out = newImage(img.width(), img.height(), QImage::Format_Grayscale8);
        if (out.isNull())
            return NoMemory;
        for (int y = 0; y < img.height(); ++y) {
            const uchar *s = img.constScanLine(y);
            uchar *d = out.scanLine(y);
            for (int x = 0; x < img.width(); ++x)
                d[x] = lut[s[x]];
        }
        break;
    }
    default:
        // Going through RGB32 first puts transparent pixels on white before their grey level is
        // taken.
        out = toRgb32(img).convertToFormat(QImage::Format_Grayscale8);
        break;
    }
    if (out.isNull())
        return NoMemory;
    out.setDotsPerMeterX(img.dotsPerMeterX());
    out.setDotsPerMeterY(img.dotsPerMeterY());
    img = out;
    return Success;
}

int colorRes(RasterKitImage &image, int bits, int flags)
{
    if (!image.allocated())
        return NoBitmap;
    (void)flags; // only the optimised palette without dithering is offered
    QImage &img = image.image();
    // A picture already at the wanted depth stays as it is. One-bit pictures with the least
    // significant bit first go on, so that asking for 1 bit also brings them to the usual bit
    // order.
    if (bits == image.bitsPerPixel() && img.format() != QImage::Format_MonoLSB)
        return Success;
    QImage out;
    switch (bits) {
    case 1:
        out = img.format() == QImage::Format_MonoLSB
            ? img.convertToFormat(QImage::Format_Mono)
            : toRgb32(img).convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::AvoidDither);
        break;
    case 8:
        // One-bit pixels become the indexes 0 and 1 with their own colour table, so no palette has
        // to be computed.
        if (img.depth() == 1) {
            QImage msb = img.convertToFormat(QImage::Format_Mono);
            out = monoToIndexed(msb, QImage::Format_Indexed8, msb.colorTable());
        } else if (img.format() == QImage::Format_Grayscale8) {
            out = img;
        } else {
            // Counts kept from decoding save the counting pass, provided the pixels have not
            // changed since.
            out = reduceTo8(img, image.colourCounts());
        }
        break;
    case 24:
        out = toRgb32(img).convertToFormat(QImage::Format_RGB888);
        break;
    case 32:
        out = toRgb32(img);
        break;
    default:
        return BitsPerPixelError;
    }
    if (out.isNull())
        return NoMemory;
    out.setDotsPerMeterX(img.dotsPerMeterX());
    out.setDotsPerMeterY(img.dotsPerMeterY());
    img = out;
    return Success;
}

// Counts the distinct colours that pixels really use, by one of three ways depending on how the
// picture stores them.
int colorCount(const RasterKitImage &image, int &count)
{
    count = 0;
    if (!image.allocated())
        return NoBitmap;
    const QImage &img = image.image();
    if (img.depth() <= 8 && img.format() != QImage::Format_Grayscale8 && img.format() != QImage::Format_Alpha8) {
        QImage idx = img.depth() == 1 ? img.convertToFormat(QImage::Format_Indexed8) : img;
        std::vector<bool> used(256, false);
        for (int y = 0; y < idx.height(); ++y) {
            const uchar *s = idx.constScanLine(y);
            for (int x = 0; x < idx.width(); ++x)
                used[s[x]] = true;
        }
        // Used indexes are turned into colours before counting, since two table entries may hold
        // the same colour and must count once.
        std::vector<QRgb> colours;
        for (int i = 0; i < 256; ++i)
            if (used[i])
                colours.push_back(idx.color(i));
        std::sort(colours.begin(), colours.end());
        count = int(std::unique(colours.begin(), colours.end()) - colours.begin());
        return Success;
    }
    if (img.format() == QImage::Format_Grayscale8) {
        std::vector<bool> used(256, false);
        for (int y = 0; y < img.height(); ++y) {
            const uchar *s = img.constScanLine(y);
            for (int x = 0; x < img.width(); ++x)
                used[s[x]] = true;
        }
        count = int(std::count(used.begin(), used.end(), true));
        return Success;
    }
    QImage rgb = toRgb32(img);
    // One bit for each of the 16777216 possible colours, 2 MiB in all, whatever the picture's
    // size. Colour 65, for example, is bit 1 of word 1.
    std::vector<uint64_t> seen((1u << 24) / 64, 0);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            uint32_t c = s[x] & 0xffffffu;
            uint64_t bit = uint64_t(1) << (c & 63);
            if (!(seen[c >> 6] & bit)) {
                seen[c >> 6] |= bit;
                ++count;
            }
        }
    }
    return Success;
}

// The angle is in hundredths of a degree, clockwise. Without resize the picture keeps its size and
// the turned corners are cut off.
int rotate(RasterKitImage &image, int angle, bool resize, uint32_t fillRgb)
{
    if (!image.allocated())
        return NoBitmap;
    // The remainder keeps the sign in C++, so a negative angle is lifted into range: -4500 becomes
    // 31500.
    angle %= 36000;
    if (angle < 0)
        angle += 36000;
    if (angle == 0)
        return Success;
    QImage &img = image.image();
    // Exact quarter turns move pixels without blending. When the size has to stay, that works only
    // for a half turn or a square picture; the others go through the painter.
    if (angle % 9000 == 0 && (resize || angle == 18000 || img.width() == img.height())) {
        int code = Success;
        QImage out = turnQuarter(img, angle / 9000, &code);
        if (code != Success)
            return code;
        if (out.isNull())
            return NoMemory;
        img = out;
        if (angle != 18000)
            std::swap(image.xResolution, image.yResolution);
        return Success;
    }
    // The painter cannot report while it works, so this path gives the callback only a start and
    // an end at which to cancel.
    int answer = report(0);
    if (answer != Success)
        return answer;
    const QImage::Format original = img.format();
    QImage rgb = toRgb32(img);
    if (rgb.isNull())
        return NoMemory;
    QTransform turn;
    turn.rotate(angle / 100.0);
    QSize size = img.size();
    if (resize) {
        QRectF bounds = turn.mapRect(QRectF(0, 0, img.width(), img.height()));
        // The small amount taken off keeps rounding noise from adding an empty column: a width of
        // 100.0000000001 stays 100 instead of becoming 101.
        size = QSize(int(std::ceil(bounds.width() - 1e-6)), int(std::ceil(bounds.height() - 1e-6)));
        if (!sizeAllowed(size.width(), size.height(), 32))
            return NoMemory;
    }
    QImage out(size, QImage::Format_RGB32);
    if (out.isNull())
        return NoMemory;
    out.fill(QColor(qRed(fillRgb), qGreen(fillRgb), qBlue(fillRgb)));
    {
        // The inner block ends the painter before its picture is read below.
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The origin moves to the middle of the new picture and the old one is drawn centred on
        // it, so the turn is about the centre.
        p.translate(size.width() / 2.0, size.height() / 2.0);
        p.rotate(angle / 100.0);
        p.drawImage(QPointF(-img.width() / 2.0, -img.height() / 2.0), rgb);
    }
    QImage back = backToFormat(out, original);
    if (back.isNull())
        return NoMemory;
    back.setDotsPerMeterX(img.dotsPerMeterX());
    back.setDotsPerMeterY(img.dotsPerMeterY());
    // The last report may still cancel: the picture is replaced only after it.
    answer = report(100);
    if (answer != Success)
        return answer;
    img = back;
    return Success;
}

int resize(RasterKitImage &image, int width, int height, bool resample)
{
    if (!image.allocated())
        return NoBitmap;
    if (width <= 0 || height <= 0)
        return InvalidParameter;
    QImage &img = image.image();
    // Smooth scaling works in up to 32 bits per pixel, so the new size is checked at that depth
    // even when the result goes back to fewer bits.
    if (!sizeAllowed(width, height, std::max(img.depth(), resample ? 32 : 1)))
        return NoMemory;
    QImage out;
    // One-bit pictures are never smoothed, even when asked, and take the nearest-pixel path below.
    if (resample && img.depth() > 1) {
        int answer = report(0);
        if (answer != Success)
            return answer;
        const QImage::Format original = img.format();
        // Palette indexes cannot be averaged, so indexed pictures are scaled as colours and
        // reduced again afterwards; grey levels can be scaled directly.
        QImage source = img.format() == QImage::Format_Grayscale8 ? img : toRgb32(img);
        out = source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (out.isNull())
            return NoMemory;
        out = backToFormat(out, original);
    } else {
        QImage source = img.format() == QImage::Format_MonoLSB ? img.convertToFormat(QImage::Format_Mono) : img;
        out = newImage(width, height, source.format());
        if (out.isNull())
            return NoMemory;
        out.setColorTable(source.colorTable());
        const int bpp = source.depth();
        // The source column for each new column is worked out once for all rows: going from 10 to
        // 4 pixels takes columns 0, 2, 5 and 7.
        std::vector<int> xs(width);
        for (int x = 0; x < width; ++x)
            xs[x] = int(int64_t(x) * source.width() / width);
        const int Band = 64;
        uchar *const outBits = out.bits(); // taken once: bits() detaches, which threads must not do
        const qsizetype outBpl = out.bytesPerLine();
        int code = parallelRows(
            height, Band,
            [&](int y) {
                const uchar *s = source.constScanLine(int(int64_t(y) * source.height() / height));
                uchar *d = (outBits + qsizetype(y) * outBpl);
                switch (bpp) {
                case 1:
                    // Only the 1 bits are written below, so the row has to start at zero.
                    std::memset(d, 0, out.bytesPerLine());
                    for (int x = 0; x < width; ++x)
                        if ((s[xs[x] >> 3] >> (7 - (xs[x] & 7))) & 1)
                            d[x >> 3] |= uchar(0x80 >> (x & 7));
                    break;
                case 8:
                    for (int x = 0; x < width; ++x)
                        d[x] = s[xs[x]];
                    break;
                case 24:
                    for (int x = 0; x < width; ++x)
                        std::memcpy(d + 3 * x, s + 3 * xs[x], 3);
                    break;
                default: {
                    const int bytes = bpp / 8;
                    for (int x = 0; x < width; ++x)
                        std::memcpy(d + bytes * x, s + bytes * xs[x], bytes);
                }
                }
            },
            true);
        // A cancel leaves here, before the picture is replaced.
        if (code != Success)
            return code;
    }
    out.setDotsPerMeterX(img.dotsPerMeterX());
    out.setDotsPerMeterY(img.dotsPerMeterY());
    img = out;
    return Success;
}

// Positive values strengthen the difference between a pixel and its surroundings, negative ones
// soften it, and 0 leaves the picture alone.
int sharpen(RasterKitImage &image, int change)
{
    if (!image.allocated())
        return NoBitmap;
    if (change < -1000 || change > 1000)
        return InvalidParameter;
    if (change == 0)
        return Success;
    QImage &img = image.image();
    const QImage::Format original = img.format();
    QImage src = original == QImage::Format_Grayscale8 ? img : toRgb32(img);
    if (src.isNull())
        return NoMemory;
    QImage out = newImage(src.width(), src.height(), src.format());
    if (out.isNull())
        return NoMemory;
    const int w = src.width(), h = src.height();
    // Grey pictures have one byte per pixel; the others are worked on as RGB32 with four, of which
    // three carry colour.
    const int channels = src.format() == QImage::Format_Grayscale8 ? 1 : 4;
    // Unsharp mask against the 3 x 3 mean: full strength (1000) doubles the difference.
    const int amount = change * 2; // in thousandths
    const int Band = 32;
    uchar *const outBits = out.bits(); // taken once: bits() detaches, which threads must not do
    const qsizetype outBpl = out.bytesPerLine();
    int code = parallelRows(
        h, Band,
        [&](int y) {
            // At the top and bottom the edge row stands in for the missing neighbour, as the edge
            // columns do below, so the mean is always taken over nine values.
            const uchar *rows[3] = {src.constScanLine(std::max(0, y - 1)), src.constScanLine(y),
                                    src.constScanLine(std::min(h - 1, y + 1))};
            uchar *d = (outBits + qsizetype(y) * outBpl);
            for (int x = 0; x < w; ++x) {
                int xl = std::max(0, x - 1), xr = std::min(w - 1, x + 1);
                for (int c = 0; c < channels; ++c) {
                    // The fourth byte is not colour, so it is set to opaque and not filtered.
                    if (channels == 4 && c == 3) {
                        d[x * 4 + 3] = 255;
                        continue;
                    }
                    int sum = 0;
                    for (const uchar *r : rows)
                        sum += r[xl * channels + c] + r[x * channels + c] + r[xr * channels + c];
                    int centre = rows[1][x * channels + c];
                    // The centre times 9 less the sum is nine times its distance from the mean.
                    // With centre 100, neighbours 80 and change 500, the sum is 740, and 160 x
                    // 1000 / 9000 adds 17, giving 117.
                    int v = centre + (centre * 9 - sum) * amount / 9000;
                    // The result can pass either end of the range and would wrap if it were stored
                    // unclamped.
                    d[x * channels + c] = uchar(std::clamp(v, 0, 255));
                }
            }
        },
        true);
    if (code != Success)
        return code;
    QImage back = original == QImage::Format_Grayscale8 ? out : backToFormat(out, original);
    if (back.isNull())
        return NoMemory;
    back.setDotsPerMeterX(img.dotsPerMeterX());
    back.setDotsPerMeterY(img.dotsPerMeterY());
    img = back;
    return Success;
}

} // namespace rasterkit
