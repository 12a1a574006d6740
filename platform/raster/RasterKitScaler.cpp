#include "platform/raster/RasterKitScaler.h"

#include "platform/raster/RasterKitImage.h"
#include "platform/raster/RasterKitScalerWide.h"
#include "platform/rtl/ParallelFor.h"
#include "platform/rtl/Rounding.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rasterkit {

namespace {

template <typename Body> void parallelRows(int rows, Body body)
{
    const size_t n = size_t(std::max(rows, 0));
    rtl::ParallelForKept(n, rtl::ParallelParts(n, 256, 8),
                         [&](size_t, size_t begin, size_t end) { body(int(begin), int(end)); });
}

// A new w x h picture of the format whose rows are filled by fill(y, rowBits) on a few threads;
// a null picture when it cannot be had.
template <typename Fill> QImage fillRows(int w, int h, QImage::Format format, Fill fill)
{
    QImage out = newImage(w, h, format);
    if (out.isNull())
        return out;
    uchar *const outBits = out.bits(); // taken once: bits() detaches, which threads must not do
    const qsizetype outBpl = out.bytesPerLine();
    parallelRows(h, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            fill(y, outBits + qsizetype(y) * outBpl);
    });
    return out;
}

// Rows of a frame go to threads kept from frame to frame (starting new ones would cost more
// than the rows) in bands of 16 rows: on a busy machine a thread that is not given a processor
// holds up only a thin band, and the calling thread takes what no thread has started.
size_t frameBands(size_t rows)
{
    return std::clamp<size_t>(rows / 16, 1, 128);
}

} // namespace

QImage halfSize(const QImage &image)
{
    const int w = std::max(1, image.width() / 2), h = std::max(1, image.height() / 2);
    if (image.width() < 2 || image.height() < 2)
        return image.scaled(w, h);
    if (image.format() == QImage::Format_Grayscale8) {
        return fillRows(w, h, QImage::Format_Grayscale8, [&](int y, uchar *d) {
            const uchar *a = image.constScanLine(2 * y), *b = image.constScanLine(2 * y + 1);
            for (int x = 0; x < w; ++x)
                d[x] = uchar((a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1] + 2) >> 2);
        });
    }
    QImage src = image;
    QList<QRgb> table;
    if (src.format() == QImage::Format_Indexed8) {
        table = src.colorTable();
        table.resize(256, qRgb(0, 0, 0));
    } else if (src.format() != QImage::Format_RGB32 && src.format() != QImage::Format_ARGB32) {
        src = src.convertToFormat(QImage::Format_RGB32);
    }
    const bool indexed = !table.isEmpty();
    const QRgb *const tab = table.constData();
    return fillRows(w, h, QImage::Format_RGB32, [&](int y, uchar *row) {
        QRgb *d = reinterpret_cast<QRgb *>(row);
        const uchar *a = src.constScanLine(2 * y), *b = src.constScanLine(2 * y + 1);
        for (int x = 0; x < w; ++x) {
            QRgb p[4];
            if (indexed) {
                p[0] = tab[a[2 * x]];
                p[1] = tab[a[2 * x + 1]];
                p[2] = tab[b[2 * x]];
                p[3] = tab[b[2 * x + 1]];
            } else {
                const QRgb *ra = reinterpret_cast<const QRgb *>(a), *rb = reinterpret_cast<const QRgb *>(b);
                p[0] = ra[2 * x];
                p[1] = ra[2 * x + 1];
                p[2] = rb[2 * x];
                p[3] = rb[2 * x + 1];
            }
            int r = 2, g = 2, bl = 2;
            for (QRgb c : p) {
                r += qRed(c);
                g += qGreen(c);
                bl += qBlue(c);
            }
            d[x] = qRgb(r >> 2, g >> 2, bl >> 2);
        }
    });
}

QImage *RasterKitScaler::buffer(const QSize &size, QImage &once)
{
    // A part larger than a few screens (a print) gets a buffer of its own, so the kept one stays
    // the size of a screen.
    constexpr qint64 KeptPixels = qint64(4) * 3840 * 2160;
    QImage &b = qint64(size.width()) * size.height() > KeptPixels ? once : m_buffer;
    if (b.width() < size.width() || b.height() < size.height()) {
        b = newImage(std::max(b.width(), size.width()), std::max(b.height(), size.height()), QImage::Format_RGB32);
        if (b.isNull())
            return nullptr;
    }
    return &b;
}

QImage RasterKitScaler::convertPart(const QImage &lv, const QRect &part)
{
    QImage once;
    QImage *kept = buffer(part.size(), once);
    if (!kept)
        return QImage();
    QImage &buffer = *kept;
    QList<QRgb> table;
    const QImage::Format format = lv.format();
    const QImage *src = &lv;
    QImage converted;
    switch (format) {
    case QImage::Format_Grayscale8:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB888:
        break;
    case QImage::Format_Indexed8:
        table = lv.colorTable();
        table.resize(256, qRgb(0, 0, 0));
        break;
    default:
        converted = lv.copy(part).convertToFormat(QImage::Format_RGB32);
        if (converted.isNull())
            return QImage();
        src = &converted;
        break;
    }
    const int x0 = src == &lv ? part.x() : 0, y0 = src == &lv ? part.y() : 0;
    const int w = part.width();
    uchar *const bits = buffer.bits();
    const qsizetype bpl = buffer.bytesPerLine();
    const QRgb *const tab = table.constData();
    rtl::ParallelForKept(size_t(part.height()), frameBands(size_t(part.height())), [&](size_t, size_t r0, size_t r1) {
        for (int r = int(r0); r < int(r1); ++r) {
            QRgb *d = reinterpret_cast<QRgb *>(bits + qsizetype(r) * bpl);
            const uchar *line = src->constScanLine(y0 + r);
            switch (src->format()) {
            case QImage::Format_Grayscale8:
                for (int x = 0; x < w; ++x) {
                    const uchar g = line[x0 + x];
                    d[x] = qRgb(g, g, g);
                }
                break;
            case QImage::Format_Indexed8:
                for (int x = 0; x < w; ++x)
                    d[x] = tab[line[x0 + x]];
                break;
            case QImage::Format_RGB888:
                for (int x = 0; x < w; ++x) {
                    const uchar *p = line + 3 * (x0 + x);
                    d[x] = qRgb(p[0], p[1], p[2]);
                }
                break;
            default:
                std::memcpy(d, reinterpret_cast<const QRgb *>(line) + x0, size_t(w) * sizeof(QRgb));
                break;
            }
        }
    });
    const QImage::Format out =
        format == QImage::Format_ARGB32_Premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (&buffer == &once) {
        once.reinterpretAsFormat(out);
        return once;
    }
    // A view of the buffer's corner: painted at once, before the buffer is used again.
    return QImage(buffer.constBits(), w, part.height(), bpl, out);
}

void RasterKitScaler::clear()
{
    m_levels.clear();
    m_key = 0;
    m_size = QSize();
}

void RasterKitScaler::sync(const QImage &image)
{
    if (image.cacheKey() != m_key || image.size() != m_size) {
        m_levels.clear();
        m_key = image.cacheKey();
        m_size = image.size();
    }
}

const QImage &RasterKitScaler::level(const QImage &image, int index)
{
    if (index <= 0)
        return image;
    while (int(m_levels.size()) < index) {
        const QImage &from = m_levels.empty() ? image : m_levels.back();
        QImage next = halfSize(from);
        if (next.isNull())
            return from;
        m_levels.push_back(next);
    }
    return m_levels[size_t(index - 1)];
}

static int levelFor(const QImage &image, double scale)
{
    int index = 0;
    int w = image.width(), h = image.height();
    // Each level is used while it is still at least as detailed as the target.
    while (scale > 0 && scale * double(1 << (index + 1)) <= 1.001 && w >= 4 && h >= 4 && index < 16) {
        ++index;
        w /= 2;
        h /= 2;
    }
    return index;
}

void RasterKitScaler::prepare(const QImage &image, double scale)
{
    sync(image);
    level(image, levelFor(image, scale));
}

void RasterKitScaler::paint(QPainter &painter, const QRectF &target, const QImage &image, const QRectF &source)
{
    if (image.isNull() || source.width() <= 0 || source.height() <= 0 || target.isEmpty())
        return;
    sync(image);
    const double sx = target.width() / source.width(), sy = target.height() / source.height();
    // Only what lands on the device (and inside the clip) is painted: a zoomed-in view's target
    // reaches far past the screen, and converting all of it would cost the whole picture. An
    // engine that records the painting (a print preview) has no bounds of its own: it gets the
    // whole target.
    const bool records = painter.paintEngine() && painter.paintEngine()->type() != QPaintEngine::Raster;
    QRectF visible = target;
    if (!records && painter.device() && painter.transform().isInvertible()) {
        const QRectF device(0, 0, painter.device()->width(), painter.device()->height());
        visible &= painter.transform().inverted().mapRect(device);
    }
    if (painter.hasClipping())
        visible &= painter.clipBoundingRect();
    if (visible.isEmpty())
        return;
    paintVisible(painter, target, source, visible, image, sx, sy);
}

namespace {

using Tap = ScalerTap;

// Result pixels are counted from the whole part of the target's edge (edge): a target moved by
// whole pixels gives each of its pixels the same taps to the bit, however the frame is cut into
// parts. start is the source's edge in the picture, scale result pixels per picture pixel.
std::vector<Tap> taps(int first, int count, double edge, double start, double scale, int size)
{
    const double whole = std::floor(edge), fraction = edge - whole;
    std::vector<Tap> t(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        // Pixel centres map to pixel centres.
        const double fromEdge = double(first + i) - whole - fraction + 0.5;
        const double u = std::clamp(start + fromEdge / scale - 0.5, 0.0, double(size - 1));
        const int a = std::min(int(u), size - 1);
        t[size_t(i)] = Tap{a, std::min(a + 1, size - 1), int((u - a) * 256 + 0.5)};
    }
    return t;
}

// The picture pixel under the centre of each of count result pixels from first, counted as the
// taps are: an enlargement shows the picture's pixels as they are.
std::vector<int> nearest(int first, int count, double edge, double start, double scale, int size)
{
    const double whole = std::floor(edge), fraction = edge - whole;
    std::vector<int> n(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const double fromEdge = double(first + i) - whole - fraction + 0.5;
        n[size_t(i)] = std::clamp(int(std::floor(start + fromEdge / scale)), 0, size - 1);
    }
    return n;
}

// The first result pixel whose centre lies at or after offset from the target's edge, counted
// from the edge's whole part as the taps are.
int firstCentreFrom(double edge, double offset)
{
    const double whole = std::floor(edge);
    return int(whole) + int(std::ceil(edge - whole + offset - 0.5));
}

// The visible result pixels whose centres fall on a picture of the size given, shown through ls
// into target; counted from the target's edges as the taps are.
QRect centresOnPicture(const QRectF &target, const QRectF &ls, const QRectF &visible, QSize picture)
{
    const double kx = target.width() / ls.width(), ky = target.height() / ls.height();
    const int x0 = std::max(int(std::ceil(visible.left() - 0.5)), firstCentreFrom(target.x(), -ls.x() * kx));
    const int x1 =
        std::min(int(std::ceil(visible.right() - 0.5)), firstCentreFrom(target.x(), (picture.width() - ls.x()) * kx));
    const int y0 = std::max(int(std::ceil(visible.top() - 0.5)), firstCentreFrom(target.y(), -ls.y() * ky));
    const int y1 =
        std::min(int(std::ceil(visible.bottom() - 0.5)), firstCentreFrom(target.y(), (picture.height() - ls.y()) * ky));
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

// Where result rows may go straight into the painter's picture, skipping a buffer and its copy:
// when painting them there would copy opaque pixels as they are (a 32-bit picture, moved by whole
// pixels, unscaled, painted opaque, clipped at most to one rectangle that holds them all). The
// first row's first pixel and the picture's bytes per line; null otherwise.
uchar *straightInto(QPainter &painter, const QRect &on, qsizetype &bytesPerLine)
{
    QPaintDevice *const device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    QImage &picture = *static_cast<QImage *>(device);
    const QImage::Format format = picture.format();
    const QPainter::CompositionMode mode = painter.compositionMode();
    const QTransform t = painter.deviceTransform();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source) ||
        painter.opacity() != 1.0 || t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) ||
        t.dy() != std::floor(t.dy()) || !picture.isDetached())
        return nullptr;
    const QRect at = on.translated(int(t.dx()), int(t.dy()));
    if (!picture.rect().contains(at))
        return nullptr;
    if (painter.hasClipping()) {
        const QRegion clip = painter.clipRegion();
        if (clip.rectCount() != 1 || !clip.boundingRect().contains(on))
            return nullptr;
    }
    bytesPerLine = picture.bytesPerLine();
    return picture.bits() + qsizetype(at.y()) * bytesPerLine + qsizetype(at.x()) * 4;
}

// An 8-bit indexed picture's colours, all 256 of them; empty for other pictures.
QList<QRgb> fullTable(const QImage &picture)
{
    QList<QRgb> table;
    if (picture.format() == QImage::Format_Indexed8) {
        table = picture.colorTable();
        table.resize(256, qRgb(0, 0, 0));
    }
    return table;
}

// p and q mixed with q's weight w out of 256, rounded, two 8-bit channels at a time.
inline uint mix(uint p, uint q, uint w)
{
    const uint rb = (((p & 0xff00ffu) * (256 - w) + (q & 0xff00ffu) * w + 0x800080u) >> 8) & 0xff00ffu;
    const uint ag = ((((p >> 8) & 0xff00ffu) * (256 - w) + ((q >> 8) & 0xff00ffu) * w + 0x800080u) & 0xff00ff00u);
    return ag | rb;
}

// One bilinear sample of four 32-bit pixels, weights wx, wy out of 256.
inline uint sample(uint p00, uint p01, uint p10, uint p11, const Tap &tx, const Tap &ty)
{
    return mix(mix(p00, p01, uint(tx.w)), mix(p10, p11, uint(tx.w)), uint(ty.w));
}

// The same for a single 8-bit channel, with the same rounding.
inline uint sample8(uint p00, uint p01, uint p10, uint p11, const Tap &tx, const Tap &ty)
{
    const uint wx = uint(tx.w), wy = uint(ty.w);
    const uint top = (p00 * (256 - wx) + p01 * wx + 128) >> 8, bottom = (p10 * (256 - wx) + p11 * wx + 128) >> 8;
    return (top * (256 - wy) + bottom * wy + 128) >> 8;
}

inline uint rgb(const uchar *p)
{
    return 0xff000000u | (uint(p[0]) << 16) | (uint(p[1]) << 8) | p[2];
}

#if defined(__SSE2__)
// The same bilinear samples two result pixels at a time, their four channels side by side in
// 16-bit lanes: every channel is worked out as mix() works it, so the result is the same to the
// bit.
struct Weights
{
    __m128i keep, take; // 256 - w and w: the first pixel's in the low four lanes, the second's above
    Weights(int first, int second)
        : keep(_mm_set_epi16(short(256 - second), short(256 - second), short(256 - second), short(256 - second),
                             short(256 - first), short(256 - first), short(256 - first), short(256 - first))),
          take(_mm_set_epi16(short(second), short(second), short(second), short(second), short(first), short(first),
                             short(first), short(first)))
    { }
};

inline __m128i mixLanes(__m128i p, __m128i q, const Weights &k)
{
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(p, k.keep), _mm_mullo_epi16(q, k.take));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(0x80)), 8);
}

// Two 32-bit pixels as 16-bit lanes, the first in the low four.
inline __m128i lanes(uint first, uint second)
{
    return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(first)), _mm_cvtsi32_si128(int(second))),
                             _mm_setzero_si128());
}

// Result pixels i and i + 1 of a row (the second only when i + 1 < w), each as sample() makes
// it from the pixels px(line, column) gives; put(i, pixel) takes each.
template <typename Pixel, typename Put>
inline void sampleRow(int w, const Tap *cols, const Weights *pairs, const Weights &wy, const uchar *la, const uchar *lb,
                      Pixel px, Put put)
{
    for (int i = 0; i < w; i += 2) {
        const Tap &t0 = cols[i];
        const Tap &t1 = i + 1 < w ? cols[i + 1] : t0;
        const Weights &wx = pairs[i / 2];
        const __m128i top = mixLanes(lanes(px(la, t0.a), px(la, t1.a)), lanes(px(la, t0.b), px(la, t1.b)), wx);
        const __m128i bottom = mixLanes(lanes(px(lb, t0.a), px(lb, t1.a)), lanes(px(lb, t0.b), px(lb, t1.b)), wx);
        const __m128i v = mixLanes(top, bottom, wy);
        const __m128i packed = _mm_packus_epi16(v, v);
        put(i, uint(_mm_cvtsi128_si32(packed)));
        if (i + 1 < w)
            put(i + 1, uint(_mm_cvtsi128_si32(_mm_srli_si128(packed, 4))));
    }
}

// A 24-bit pixel's bytes in memory order in the low three bytes; the fourth is whatever follows
// when the row has room for it.
inline uint rawRgb(const uchar *row, int x, int wholeWords)
{
    const uchar *p = row + 3 * x;
    uint v;
    if (x < wholeWords) {
        std::memcpy(&v, p, 4);
        return v;
    }
    return uint(p[0]) | (uint(p[1]) << 8) | (uint(p[2]) << 16);
}
#endif

} // namespace

bool RasterKitScaler::reducesOwnWay(const QImage &lv) const
{
    const QImage::Format format = lv.format();
    return format == QImage::Format_Grayscale8 || format == QImage::Format_Indexed8 ||
        format == QImage::Format_RGB888 || format == QImage::Format_RGB32;
}

bool RasterKitScaler::paintReduced(QPainter &painter, const QRectF &target, const QRectF &ls, const QRectF &visible,
                                   const QImage &lv)
{
    const QImage::Format format = lv.format();
    if (!reducesOwnWay(lv))
        return false;
    if (painter.transform().type() > QTransform::TxTranslate)
        return false;
    const double kx = target.width() / ls.width(), ky = target.height() / ls.height();
    const QRect on = centresOnPicture(target, ls, visible, lv.size());
    if (on.isEmpty())
        return true;
    const int x0 = on.left(), x1 = on.right() + 1, y0 = on.top(), y1 = on.bottom() + 1;
    QImage once;
    qsizetype bpl = 0;
    uchar *const straight = straightInto(painter, on, bpl);
    QImage *out = straight ? nullptr : buffer(on.size(), once);
    if (!straight && !out)
        return true;
    const std::vector<Tap> cols = taps(x0, x1 - x0, target.x(), ls.x(), kx, lv.width());
    const std::vector<Tap> rows = taps(y0, y1 - y0, target.y(), ls.y(), ky, lv.height());
    const QList<QRgb> table = fullTable(lv);
    const QRgb *const tab = table.constData();
    uchar *const bits = straight ? straight : out->bits();
    if (!straight)
        bpl = out->bytesPerLine();
    const int w = x1 - x0;
#if defined(__SSE2__)
    std::vector<Weights> pairWeights;
    pairWeights.reserve(cols.size() / 2 + 1);
    for (size_t i = 0; i < cols.size(); i += 2)
        pairWeights.emplace_back(cols[i].w, i + 1 < cols.size() ? cols[i + 1].w : cols[i].w);
    // Pixels whose four bytes from their first lie inside their row.
    const int wholeWords = int((lv.bytesPerLine() - 4) / 3 + 1);
#endif
    const std::unique_ptr<WideReduction> wide = WideReduction::make(lv, cols);
    const auto band = [&](size_t, size_t r0, size_t r1) {
        if (wide) {
            wide->rows(rows, r0, r1, bits, bpl);
            return;
        }
        for (size_t r = r0; r < r1; ++r) {
            const Tap &ty = rows[r];
            QRgb *d = reinterpret_cast<QRgb *>(bits + qsizetype(r) * bpl);
            const uchar *la = lv.constScanLine(ty.a), *lb = lv.constScanLine(ty.b);
#if defined(__SSE2__)
            if (format != QImage::Format_Grayscale8) {
                const Weights wy(ty.w, ty.w);
                const Tap *tx = cols.data();
                const Weights *wx = pairWeights.data();
                const auto opaque = [d](int i, uint v) { d[i] = 0xff000000u | v; };
                if (format == QImage::Format_RGB888) {
                    // The channels come in memory order (red first) and go out as QRgb.
                    sampleRow(
                        w, tx, wx, wy, la, lb, [&](const uchar *line, int x) { return rawRgb(line, x, wholeWords); },
                        [d](int i, uint v) { d[i] = 0xff000000u | (__builtin_bswap32(v) >> 8); });
                } else if (format == QImage::Format_Indexed8) {
                    sampleRow(
                        w, tx, wx, wy, la, lb, [tab](const uchar *line, int x) { return uint(tab[line[x]]); }, opaque);
                } else {
                    sampleRow(
                        w, tx, wx, wy, la, lb,
                        [](const uchar *line, int x) { return uint(reinterpret_cast<const QRgb *>(line)[x]); }, opaque);
                }
                continue;
            }
#endif
            switch (format) {
            case QImage::Format_Grayscale8:
                for (int i = 0; i < w; ++i) {
                    const Tap &tx = cols[size_t(i)];
                    const uint g = sample8(la[tx.a], la[tx.b], lb[tx.a], lb[tx.b], tx, ty);
                    d[i] = 0xff000000u | (g << 16) | (g << 8) | g;
                }
                break;
            case QImage::Format_RGB888:
                for (int i = 0; i < w; ++i) {
                    const Tap &tx = cols[size_t(i)];
                    d[i] =
                        sample(rgb(la + 3 * tx.a), rgb(la + 3 * tx.b), rgb(lb + 3 * tx.a), rgb(lb + 3 * tx.b), tx, ty);
                }
                break;
            case QImage::Format_Indexed8:
                for (int i = 0; i < w; ++i) {
                    const Tap &tx = cols[size_t(i)];
                    d[i] = 0xff000000u | sample(tab[la[tx.a]], tab[la[tx.b]], tab[lb[tx.a]], tab[lb[tx.b]], tx, ty);
                }
                break;
            default: {
                const QRgb *ra = reinterpret_cast<const QRgb *>(la), *rb = reinterpret_cast<const QRgb *>(lb);
                for (int i = 0; i < w; ++i) {
                    const Tap &tx = cols[size_t(i)];
                    d[i] = 0xff000000u | sample(ra[tx.a], ra[tx.b], rb[tx.a], rb[tx.b], tx, ty);
                }
                break;
            }
            }
        }
    };
    rtl::ParallelForKept(rows.size(), frameBands(rows.size()), band);
    if (straight)
        return true;
    const QImage view = out == &once ? once : QImage(out->constBits(), w, y1 - y0, bpl, QImage::Format_RGB32);
    painter.drawImage(QPoint(x0, y0), view);
    return true;
}

RasterKitScaler::Way RasterKitScaler::way(const QRectF &target, const QImage &image, const QRectF &source)
{
    Way w;
    w.sx = target.width() / source.width();
    w.sy = target.height() / source.height();
    w.index = levelFor(image, std::max(w.sx, w.sy));
    const QImage &lv = level(image, w.index);
    w.f = double(image.width()) / lv.width();
    w.fy = double(image.height()) / lv.height();
    w.ls = QRectF(source.x() / w.f, source.y() / w.fy, source.width() / w.f, source.height() / w.fy);
    // Decided over the whole target, so that every part of a frame is painted the same way.
    w.reduced = target.width() < w.ls.width() - 1 || target.height() < w.ls.height() - 1;
    w.copied = std::abs(target.width() - w.ls.width()) < 1 && std::abs(target.height() - w.ls.height()) < 1;
    return w;
}

bool RasterKitScaler::paintsMovedAlike(const QRectF &target, const QImage &image, const QRectF &source)
{
    if (image.isNull() || source.width() <= 0 || source.height() <= 0 || target.isEmpty())
        return true;
    sync(image);
    // Reductions and enlargements alike are sampled here from pixel places counted from the
    // target's edges; what is left to the painter is not.
    return reducesOwnWay(level(image, way(target, image, source).index));
}

namespace {

bool enlargesOwnWay(const QImage &lv)
{
    const QImage::Format format = lv.format();
    return format == QImage::Format_Grayscale8 || format == QImage::Format_Indexed8 ||
        format == QImage::Format_RGB888 || format == QImage::Format_RGB32;
}

// Paints the visible part of an enlargement of the level's part ls into target, each pixel the
// picture pixel under its centre, through a buffer that getBuffer gives; false for a format or
// transform it leaves to the painter.
template <typename GetBuffer>
bool paintEnlarged(QPainter &painter, const QRectF &target, const QRectF &ls, const QRectF &visible, const QImage &lv,
                   GetBuffer getBuffer)
{
    const QImage::Format format = lv.format();
    if (!enlargesOwnWay(lv) || painter.transform().type() > QTransform::TxTranslate)
        return false;
    const double kx = target.width() / ls.width(), ky = target.height() / ls.height();
    const QRect on = centresOnPicture(target, ls, visible, lv.size());
    if (on.isEmpty())
        return true;
    QImage once;
    qsizetype bpl = 0;
    uchar *const straight = straightInto(painter, on, bpl);
    QImage *out = straight ? nullptr : getBuffer(on.size(), once);
    if (!straight && !out)
        return true;
    const std::vector<int> cols = nearest(on.left(), on.width(), target.x(), ls.x(), kx, lv.width());
    const std::vector<int> rows = nearest(on.top(), on.height(), target.y(), ls.y(), ky, lv.height());
    const QList<QRgb> table = fullTable(lv);
    const QRgb *const tab = table.constData();
    uchar *const bits = straight ? straight : out->bits();
    if (!straight)
        bpl = out->bytesPerLine();
    const int w = on.width();
    const int *const col = cols.data();
    const std::unique_ptr<WideEnlargement> wide = WideEnlargement::make(lv, cols);
    rtl::ParallelForKept(rows.size(), frameBands(rows.size()), [&](size_t, size_t r0, size_t r1) {
        for (size_t r = r0; r < r1; ++r) {
            QRgb *d = reinterpret_cast<QRgb *>(bits + qsizetype(r) * bpl);
            // A row the one above took from the same picture row is the same row.
            if (r > r0 && rows[r] == rows[r - 1]) {
                std::memcpy(d, bits + qsizetype(r - 1) * bpl, size_t(w) * sizeof(QRgb));
                continue;
            }
            const uchar *line = lv.constScanLine(rows[r]);
            if (wide) {
                wide->row(d, line);
                continue;
            }
            switch (format) {
            case QImage::Format_Grayscale8:
                for (int i = 0; i < w; ++i) {
                    const uint g = line[col[i]];
                    d[i] = 0xff000000u | (g << 16) | (g << 8) | g;
                }
                break;
            case QImage::Format_RGB888:
                for (int i = 0; i < w; ++i)
                    d[i] = rgb(line + 3 * col[i]);
                break;
            case QImage::Format_Indexed8:
                for (int i = 0; i < w; ++i)
                    d[i] = 0xff000000u | tab[line[col[i]]];
                break;
            default: {
                const QRgb *p = reinterpret_cast<const QRgb *>(line);
                for (int i = 0; i < w; ++i)
                    d[i] = 0xff000000u | p[col[i]];
                break;
            }
            }
        }
    });
    if (straight)
        return true;
    const QImage view = out == &once ? once : QImage(out->constBits(), w, on.height(), bpl, QImage::Format_RGB32);
    painter.drawImage(on.topLeft(), view);
    return true;
}

} // namespace

QRect RasterKitScaler::covers(const QRectF &target, const QImage &image, const QRectF &source, const QRectF &visible)
{
    if (image.isNull() || source.width() <= 0 || source.height() <= 0 || target.isEmpty())
        return QRect();
    sync(image);
    const QRectF shown = target & visible;
    if (shown.isEmpty())
        return QRect();
    const Way w = way(target, image, source);
    const QImage &lv = level(image, w.index);
    const QRectF ls(source.x() / w.f + (shown.x() - target.x()) / w.sx / w.f,
                    source.y() / w.fy + (shown.y() - target.y()) / w.sy / w.fy, shown.width() / w.sx / w.f,
                    shown.height() / w.sy / w.fy);
    // As paintVisible goes: nothing painted, or painted its own way.
    if ((ls.toAlignedRect() & lv.rect()).isEmpty() || !(w.reduced ? reducesOwnWay(lv) : enlargesOwnWay(lv)))
        return QRect();
    return centresOnPicture(target, w.ls, shown, lv.size());
}

void RasterKitScaler::paintVisible(QPainter &painter, const QRectF &target, const QRectF &source, const QRectF &visible,
                                   const QImage &image, double sx, double sy)
{
    const Way w = way(target, image, source);
    const QImage &lv = level(image, w.index);
    const double f = w.f, fy = w.fy;
    const QRectF ls(source.x() / f + (visible.x() - target.x()) / sx / f,
                    source.y() / fy + (visible.y() - target.y()) / sy / fy, visible.width() / sx / f,
                    visible.height() / sy / fy);
    QRect part = ls.toAlignedRect() & lv.rect();
    if (part.isEmpty())
        return;
    if (w.reduced && paintReduced(painter, target, w.ls, visible, lv))
        return;
    // At its own size or larger each pixel is the picture pixel under its centre, which is a plain
    // copy at exactly its own size.
    if (!w.reduced && paintEnlarged(painter, target, w.ls, visible, lv, [this](const QSize &size, QImage &once) {
            return buffer(size, once);
        }))
        return;
    // Only the part on screen is converted for painting, into a buffer kept from frame to frame:
    // a new screenful of memory each frame would cost more than the conversion.
    const QImage crop = convertPart(lv, part);
    if (crop.isNull())
        return;
    const double kx = target.width() / w.ls.width(), ky = target.height() / w.ls.height();
    QRectF dest(target.x() + (part.x() - w.ls.x()) * kx, target.y() + (part.y() - w.ls.y()) * ky, part.width() * kx,
                part.height() * ky);
    painter.save();
    if (w.copied) {
        // Within a pixel of its own size over the whole part: a copy, without resampling.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QPoint(rtl::RoundToInt(dest.x()), rtl::RoundToInt(dest.y())), crop);
    } else {
        // Reductions are smoothed; an enlargement shows the picture's pixels as they are, as a
        // zoomed-in scan should look, for a fraction of the cost.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, kx < 1 || ky < 1);
        painter.drawImage(dest, crop);
    }
    painter.restore();
}

} // namespace rasterkit
