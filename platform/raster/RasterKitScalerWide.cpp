#include "platform/raster/RasterKitScalerWide.h"

#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define RASTERKIT_WIDE_REGISTERS 1
#endif

namespace rasterkit {

#if defined(RASTERKIT_WIDE_REGISTERS)

namespace {

// Functions built for processors with 256-bit integer registers; called only once the processor
// is known to have them.
#define WIDE __attribute__((target("avx2")))

// One channel of p and q mixed with q's weight w out of 256, rounded as the narrow sample rounds
// it. Every lane below works out the same sum, which never passes 16 bits: 255 * 256 + 128.
inline unsigned mixChannel(unsigned p, unsigned q, unsigned w)
{
    return (p * (256 - w) + q * w + 128) >> 8;
}

// Result rows r0 to r1 from picture rows mixed across into rows of rowLength lanes; a picture
// row mixed for one result row is kept while the next reads it again.
template <typename Across, typename Down>
void resultRows(const std::vector<ScalerTap> &rows, size_t r0, size_t r1, uchar *bits, qsizetype bpl, size_t rowLength,
                Across across, Down down)
{
    thread_local std::vector<uint16_t> held;
    // Room past each row for the widest store.
    const size_t stride = rowLength + 64;
    if (held.size() < 2 * stride)
        held.resize(2 * stride);
    uint16_t *const slot[2] = {held.data(), held.data() + stride};
    int heldRow[2] = {-1, -1};
    const auto acrossOf = [&](int y, int keepRow) -> const uint16_t * {
        for (int k = 0; k < 2; ++k)
            if (heldRow[k] == y)
                return slot[k];
        const int k = heldRow[0] == keepRow ? 1 : 0;
        across(slot[k], y);
        heldRow[k] = y;
        return slot[k];
    };
    for (size_t r = r0; r < r1; ++r) {
        const ScalerTap &ty = rows[r];
        const uint16_t *top = acrossOf(ty.a, ty.w != 0 ? ty.b : -1);
        // A bottom row of no weight leaves the top one as it is.
        const uint16_t *bottom = ty.w != 0 ? acrossOf(ty.b, ty.a) : top;
        down(reinterpret_cast<uint32_t *>(bits + qsizetype(r) * bpl), top, bottom, ty.w);
    }
}

// 32-bit, 24-bit and palette pictures: rows mixed across hold four 16-bit lanes per result pixel, blue,
// green, red and a fourth, as QRgb keeps its bytes; the fourth is dropped for an opaque alpha.
class WideColour final : public WideReduction
{
public:
    WideColour(const QImage &level, const std::vector<ScalerTap> &cols) : m_level(level), m_cols(cols)
    {
        m_threeBytes = level.format() == QImage::Format_RGB888;
        if (level.format() == QImage::Format_Indexed8) {
            m_table = level.colorTable();
            m_table.resize(256, qRgb(0, 0, 0));
        }
        const int bytes = m_threeBytes ? 3 : m_table.isEmpty() ? 4 : 1;
        const size_t w = cols.size();
        m_offsets.resize(w);
        for (size_t i = 0; i < w; ++i)
            m_offsets[i] = cols[i].a * bytes;
        // Groups of four result pixels whose two picture pixels each load as 8 bytes inside
        // their row; past a tap's last pixel lies either its next one or, at the picture's last
        // pixel, whatever follows, under a weight of nought. A palette picture's pixels are
        // looked up one by one, each group of them.
        size_t groups = 0;
        while (4 * groups + 4 <= w && (!m_table.isEmpty() || m_offsets[4 * groups + 3] + 8 <= level.bytesPerLine()))
            ++groups;
        m_groups = int(groups);
        m_keep.resize(groups * 16);
        for (size_t j = 0; j < groups * 16; ++j)
            m_keep[j] = int16_t(256 - cols[j / 4].w);
    }

    void rows(const std::vector<ScalerTap> &rows, size_t r0, size_t r1, uchar *bits,
              qsizetype bytesPerLine) const override
    {
        const int w = int(m_cols.size());
        resultRows(
            rows, r0, r1, bits, bytesPerLine, size_t(w) * 4,
            [this](uint16_t *h, int y) { across(h, m_level.constScanLine(y)); },
            [w](uint32_t *d, const uint16_t *top, const uint16_t *bottom, int wy) { down(d, top, bottom, w, wy); });
    }

private:
    WIDE void across(uint16_t *h, const uchar *line) const
    {
        // Each 128-bit half holds two result pixels' 8 bytes: the first picture pixel and the
        // next. These pick out either pixel of each, its channels in QRgb's order, as lanes.
        const char z = char(0x80);
        const __m256i firsts = m_threeBytes ? _mm256_setr_epi8(2, z, 1, z, 0, z, z, z, 10, z, 9, z, 8, z, z, z, 2, z, 1,
                                                               z, 0, z, z, z, 10, z, 9, z, 8, z, z, z)
                                            : _mm256_setr_epi8(0, z, 1, z, 2, z, 3, z, 8, z, 9, z, 10, z, 11, z, 0, z,
                                                               1, z, 2, z, 3, z, 8, z, 9, z, 10, z, 11, z);
        const __m256i seconds = m_threeBytes ? _mm256_setr_epi8(5, z, 4, z, 3, z, z, z, 13, z, 12, z, 11, z, z, z, 5, z,
                                                                4, z, 3, z, z, z, 13, z, 12, z, 11, z, z, z)
                                             : _mm256_setr_epi8(4, z, 5, z, 6, z, 7, z, 12, z, 13, z, 14, z, 15, z, 4,
                                                                z, 5, z, 6, z, 7, z, 12, z, 13, z, 14, z, 15, z);
        const __m256i whole = _mm256_set1_epi16(256), half = _mm256_set1_epi16(128);
        const int *off = m_offsets.data();
        // The picture row below is most likely the next one mixed: it is asked for from memory
        // while this one is worked out, a cache line at a time.
        const uchar *below = line + m_level.bytesPerLine();
        const int16_t *keeps = m_keep.data();
        const int groups = m_groups;
        const QRgb *tab = m_table.isEmpty() ? nullptr : m_table.constData();
        const ScalerTap *tap = m_cols.data();
        for (int g = 0; g < groups; ++g, off += 4, tap += 4) {
            if ((g & 1) == 0)
                _mm_prefetch(reinterpret_cast<const char *>(below + off[0]), _MM_HINT_T0);
            __m128i x0, x1, x2, x3;
            if (tab) {
                const auto looked = [&](const ScalerTap &t) {
                    return _mm_cvtsi64_si128(qint64(quint64(tab[line[t.a]]) | (quint64(tab[line[t.b]]) << 32)));
                };
                x0 = looked(tap[0]);
                x1 = looked(tap[1]);
                x2 = looked(tap[2]);
                x3 = looked(tap[3]);
            } else {
                x0 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(line + off[0]));
                x1 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(line + off[1]));
                x2 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(line + off[2]));
                x3 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(line + off[3]));
            }
            const __m256i u = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(x0, x1)),
                                                      _mm_unpacklo_epi64(x2, x3), 1);
            const __m256i keep = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(keeps + 16 * g));
            const __m256i sum =
                _mm256_add_epi16(_mm256_mullo_epi16(_mm256_shuffle_epi8(u, firsts), keep),
                                 _mm256_mullo_epi16(_mm256_shuffle_epi8(u, seconds), _mm256_sub_epi16(whole, keep)));
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(h + 16 * g),
                                _mm256_srli_epi16(_mm256_add_epi16(sum, half), 8));
        }
        for (size_t i = size_t(m_groups) * 4; i < m_cols.size(); ++i) {
            const ScalerTap &t = m_cols[i];
            const unsigned p = pixel(line, t.a), q = pixel(line, t.b);
            for (int c = 0; c < 4; ++c)
                h[4 * i + size_t(c)] =
                    uint16_t(mixChannel((p >> (8 * c)) & 0xffu, (q >> (8 * c)) & 0xffu, unsigned(t.w)));
        }
    }

    unsigned pixel(const uchar *line, int x) const
    {
        if (!m_table.isEmpty())
            return m_table[line[x]];
        if (m_threeBytes) {
            const uchar *p = line + 3 * x;
            return (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
        }
        return reinterpret_cast<const QRgb *>(line)[x];
    }

    WIDE static void down(uint32_t *d, const uint16_t *top, const uint16_t *bottom, int w, int wy)
    {
        const __m256i keep = _mm256_set1_epi16(int16_t(256 - wy)), take = _mm256_set1_epi16(int16_t(wy));
        const __m256i half = _mm256_set1_epi16(128), opaque = _mm256_set1_epi32(int(0xff000000u));
        int i = 0;
        for (; i + 8 <= w; i += 8) {
            const uint16_t *t = top + 4 * i, *b = bottom + 4 * i;
            const __m256i first = mixDown(t, b, keep, take, half), second = mixDown(t + 16, b + 16, keep, take, half);
            // The pack keeps 128-bit halves apart: pixels 0-1, 4-5, 2-3, 6-7, put back in order.
            const __m256i packed =
                _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), _MM_SHUFFLE(3, 1, 2, 0));
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + i), _mm256_or_si256(packed, opaque));
        }
        for (; i < w; ++i) {
            uint32_t v = 0xff000000u;
            for (int c = 0; c < 3; ++c)
                v |= mixChannel(top[4 * i + c], bottom[4 * i + c], unsigned(wy)) << (8 * c);
            d[i] = v;
        }
    }

    WIDE static __m256i mixDown(const uint16_t *t, const uint16_t *b, __m256i keep, __m256i take, __m256i half)
    {
        const __m256i sum =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(t)), keep),
                             _mm256_mullo_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(b)), take));
        return _mm256_srli_epi16(_mm256_add_epi16(sum, half), 8);
    }

    const QImage &m_level;
    const std::vector<ScalerTap> &m_cols;
    bool m_threeBytes = false;
    QList<QRgb> m_table; // a palette picture's colours, all 256
    std::vector<int> m_offsets;
    std::vector<int16_t> m_keep; // 256 - w, once per lane of the groups' pixels
    int m_groups = 0;
};

// Grey pictures: rows mixed across hold one 16-bit lane per result pixel.
class WideGrey final : public WideReduction
{
public:
    WideGrey(const QImage &level, const std::vector<ScalerTap> &cols) : m_level(level), m_cols(cols)
    {
        const size_t w = cols.size();
        m_weights.resize(w);
        for (size_t i = 0; i < w; ++i) {
            // 256 - w for the first pixel in the low half, w for the second in the high one.
            m_weights[i] = int32_t(uint32_t(256 - cols[i].w) | (uint32_t(cols[i].w) << 16));
        }
        // Eight result pixels at a time whose picture pixels all lie in 16 bytes of their row,
        // as they do while the picture is shown at more than half its size: those 16 bytes are
        // loaded at once and each pixel's pair picked out of them. Sixteen result pixels a step.
        for (size_t g = 0; 8 * g + 8 <= w; ++g) {
            const int first = cols[8 * g].a;
            if (first + 16 > level.bytesPerLine() || cols[8 * g + 7].b - first > 15)
                break;
            m_starts.push_back(first);
            for (size_t j = 0; j < 8; ++j) {
                m_picks.push_back(char(cols[8 * g + j].a - first));
                m_picks.push_back(char(cols[8 * g + j].b - first));
            }
        }
        m_wholeSixteens = int(m_starts.size() / 2);
    }

    void rows(const std::vector<ScalerTap> &rows, size_t r0, size_t r1, uchar *bits,
              qsizetype bytesPerLine) const override
    {
        const int w = int(m_cols.size());
        resultRows(
            rows, r0, r1, bits, bytesPerLine, size_t(w),
            [this](uint16_t *h, int y) { across(h, m_level.constScanLine(y)); },
            [w](uint32_t *d, const uint16_t *top, const uint16_t *bottom, int wy) { down(d, top, bottom, w, wy); });
    }

private:
    WIDE void across(uint16_t *h, const uchar *line) const
    {
        const __m256i half = _mm256_set1_epi32(128);
        // The picture row below is most likely the next one mixed, as above.
        const uchar *below = line + m_level.bytesPerLine();
        int i = 0;
        for (int s = 0; s < m_wholeSixteens; ++s, i += 16) {
            _mm_prefetch(reinterpret_cast<const char *>(below + m_starts[size_t(2 * s)]), _MM_HINT_T0);
            __m256i mixed[2];
            for (int k = 0; k < 2; ++k) {
                const size_t g = size_t(2 * s + k);
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + m_starts[g]));
                const __m128i picks = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_picks.data() + 16 * g));
                // Each pixel's two picture pixels side by side as 16-bit lanes, weighed and added.
                const __m256i pairs = _mm256_cvtepu8_epi16(_mm_shuffle_epi8(bytes, picks));
                const __m256i weights =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i *>(m_weights.data() + i + 8 * k));
                mixed[k] = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(pairs, weights), half), 8);
            }
            // The pack keeps 128-bit halves apart: pixels 0-3, 8-11, 4-7, 12-15, put back in order.
            _mm256_storeu_si256(
                reinterpret_cast<__m256i *>(h + i),
                _mm256_permute4x64_epi64(_mm256_packus_epi32(mixed[0], mixed[1]), _MM_SHUFFLE(3, 1, 2, 0)));
        }
        for (size_t j = size_t(i); j < m_cols.size(); ++j) {
            const ScalerTap &t = m_cols[j];
            h[j] = uint16_t(mixChannel(line[t.a], line[t.b], unsigned(t.w)));
        }
    }

    WIDE static void down(uint32_t *d, const uint16_t *top, const uint16_t *bottom, int w, int wy)
    {
        const __m256i keep = _mm256_set1_epi16(int16_t(256 - wy)), take = _mm256_set1_epi16(int16_t(wy));
        const __m256i half = _mm256_set1_epi16(128), opaque = _mm256_set1_epi32(int(0xff000000u));
        int i = 0;
        for (; i + 16 <= w; i += 16) {
            const __m256i sum = _mm256_add_epi16(
                _mm256_mullo_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(top + i)), keep),
                _mm256_mullo_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(bottom + i)), take));
            const __m256i grey = _mm256_srli_epi16(_mm256_add_epi16(sum, half), 8);
            for (int k = 0; k < 2; ++k) {
                const __m256i g =
                    _mm256_cvtepu16_epi32(k == 0 ? _mm256_castsi256_si128(grey) : _mm256_extracti128_si256(grey, 1));
                const __m256i rgb = _mm256_or_si256(_mm256_or_si256(g, _mm256_slli_epi32(g, 8)),
                                                    _mm256_or_si256(_mm256_slli_epi32(g, 16), opaque));
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + i + 8 * k), rgb);
            }
        }
        for (; i < w; ++i)
            d[i] = 0xff000000u | (mixChannel(top[i], bottom[i], unsigned(wy)) * 0x010101u);
    }

    const QImage &m_level;
    const std::vector<ScalerTap> &m_cols;
    std::vector<int32_t> m_weights;
    std::vector<int> m_starts; // per eight result pixels: the first byte of their 16
    std::vector<char> m_picks; // per result pixel: its two picture pixels among those 16 bytes
    int m_wholeSixteens = 0;
};

// Enlargements: each result pixel the 4 bytes at its picture pixel fetched at once, eight pixels
// a time, and turned into an opaque QRgb.
class WideNearest final : public WideEnlargement
{
public:
    WideNearest(const QImage &level, const std::vector<int> &cols)
        : m_cols(cols), m_format(level.format()), m_bytesPerLine(level.bytesPerLine())
    {
        const int bytes = m_format == QImage::Format_RGB32 ? 4 : m_format == QImage::Format_RGB888 ? 3 : 1;
        m_offsets.resize(cols.size());
        size_t loadable = 0;
        for (size_t i = 0; i < cols.size(); ++i) {
            m_offsets[i] = cols[i] * bytes;
            // Columns rise, so those whose 4 bytes lie inside the row come first.
            if (m_offsets[i] + 4 <= level.bytesPerLine() && loadable == i)
                ++loadable;
        }
        m_wholeEights = int(loadable / 8);
        if (m_format == QImage::Format_Indexed8) {
            m_table = level.colorTable();
            m_table.resize(256, qRgb(0, 0, 0));
        }
    }

    void row(QRgb *d, const uchar *line) const override
    {
        wideRow(d, line);
        for (size_t i = size_t(m_wholeEights) * 8; i < m_cols.size(); ++i)
            d[i] = narrow(line, m_cols[i]);
    }

private:
    WIDE void wideRow(QRgb *d, const uchar *line) const
    {
        const int *base = reinterpret_cast<const int *>(line);
        const __m256i opaque = _mm256_set1_epi32(int(0xff000000u)), low = _mm256_set1_epi32(0xff);
        const char z = char(0x80);
        // Red, green and blue in memory order turned to QRgb's blue, green, red.
        const __m256i turn = _mm256_setr_epi8(2, 1, 0, z, 6, 5, 4, z, 10, 9, 8, z, 14, 13, 12, z, 2, 1, 0, z, 6, 5, 4,
                                              z, 10, 9, 8, z, 14, 13, 12, z);
        const int *tab = reinterpret_cast<const int *>(m_table.constData());
        // The picture row below is most likely the next one fetched, as in a reduction.
        const uchar *below = line + m_bytesPerLine;
        for (int e = 0; e < m_wholeEights; ++e) {
            _mm_prefetch(reinterpret_cast<const char *>(below + m_offsets[size_t(8 * e)]), _MM_HINT_T0);
            const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(m_offsets.data() + 8 * e));
            const __m256i v = _mm256_i32gather_epi32(base, at, 1);
            __m256i px;
            switch (m_format) {
            case QImage::Format_RGB888:
                px = _mm256_shuffle_epi8(v, turn);
                break;
            case QImage::Format_Grayscale8: {
                const __m256i g = _mm256_and_si256(v, low);
                px = _mm256_or_si256(_mm256_or_si256(g, _mm256_slli_epi32(g, 8)), _mm256_slli_epi32(g, 16));
                break;
            }
            case QImage::Format_Indexed8:
                px = _mm256_i32gather_epi32(tab, _mm256_and_si256(v, low), 4);
                break;
            default:
                px = v;
                break;
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + 8 * e), _mm256_or_si256(px, opaque));
        }
    }

    QRgb narrow(const uchar *line, int x) const
    {
        switch (m_format) {
        case QImage::Format_RGB888: {
            const uchar *p = line + 3 * x;
            return 0xff000000u | (uint(p[0]) << 16) | (uint(p[1]) << 8) | p[2];
        }
        case QImage::Format_Grayscale8:
            return 0xff000000u | (uint(line[x]) * 0x010101u);
        case QImage::Format_Indexed8:
            return 0xff000000u | m_table[line[x]];
        default:
            return 0xff000000u | reinterpret_cast<const QRgb *>(line)[x];
        }
    }

    const std::vector<int> &m_cols;
    QImage::Format m_format;
    qsizetype m_bytesPerLine;
    std::vector<int> m_offsets;
    QList<QRgb> m_table;
    int m_wholeEights = 0;
};

bool hasWideRegisters()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

} // namespace

std::unique_ptr<WideReduction> WideReduction::make(const QImage &level, const std::vector<ScalerTap> &cols)
{
    if (!hasWideRegisters() || cols.empty())
        return nullptr;
    switch (level.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_RGB888:
    case QImage::Format_Indexed8:
        return std::make_unique<WideColour>(level, cols);
    case QImage::Format_Grayscale8:
        return std::make_unique<WideGrey>(level, cols);
    default:
        return nullptr;
    }
}

std::unique_ptr<WideEnlargement> WideEnlargement::make(const QImage &level, const std::vector<int> &cols)
{
    if (!hasWideRegisters() || cols.empty())
        return nullptr;
    switch (level.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_RGB888:
    case QImage::Format_Grayscale8:
    case QImage::Format_Indexed8:
        return std::make_unique<WideNearest>(level, cols);
    default:
        return nullptr;
    }
}

#else

std::unique_ptr<WideReduction> WideReduction::make(const QImage &, const std::vector<ScalerTap> &)
{
    return nullptr;
}

std::unique_ptr<WideEnlargement> WideEnlargement::make(const QImage &, const std::vector<int> &)
{
    return nullptr;
}

#endif

} // namespace rasterkit
