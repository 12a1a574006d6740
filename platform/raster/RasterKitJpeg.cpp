// JPEG files decoded by libjpeg-turbo straight into the picture the kit keeps: 8-bit grey for a
// one-channel file, 24-bit colour for a three-channel one. Qt's reader decodes into RGB32 first,
// which for a sheet-sized scan means another full picture and all its fresh pages. The pixels
// are those Qt's reader gives (the same library with the same settings); a file this decoder
// leaves (four channels, a turn stated in its EXIF block, a stream the library refuses) goes to
// Qt's reader as before. A colour file whose caller keeps it at 8 bits is decoded a strip at a
// time into the colour cells the reduction works on, written as a stream of about one byte a
// pixel (CellCodes: each row's cells listed once), and the stream is turned into palette entries
// in the same memory: no 24-bit picture is made, and the memory the decode takes is little more
// than the picture kept.
#include "platform/raster/RasterKitBackends.h"
#include "platform/raster/RasterKitReservation.h"
#include "platform/rtl/ParallelFor.h"

#include <QScopeGuard>
#include <QtEndian>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <mutex>
#include <new>
#include <optional>
#include <sys/mman.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rasterkit {

namespace {

struct ErrorManager
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void leaveOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

// Warnings (data cut short, a damaged segment) let the decode go on as Qt's reader does.
void ignoreMessage(j_common_ptr) { }

// The helpers (parts on the kept threads) that count a picture's colours beside the decoder, and
// what they counted.
struct CountingCrew
{
    std::unique_ptr<rtl::KeptLoop> helpers;
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    std::shared_ptr<ColourCounts> counts = std::make_shared<ColourCounts>(ColourCells, 0);
    int countedRows = 0;

    // Adds one helper's counts of `rows` rows to the whole (a count stops at the largest a slot holds).
    void add(const ColourCounts &local, int rows)
    {
        std::lock_guard<std::mutex> hold(lock);
        ColourCounts &all = *counts;
        for (int k = 0; k < ColourCells; ++k)
            all[size_t(k)] = uint32_t(std::min<uint64_t>(uint64_t(all[size_t(k)]) + local[size_t(k)], UINT32_MAX));
        countedRows += rows;
    }

    // Starts `parts` helpers running run(): at least two, as a loop of one part would only run
    // in finish().
    template <typename Run> void start(int parts, const Run &run)
    {
        helpers = std::make_unique<rtl::KeptLoop>(size_t(std::max(parts, 2)), [run](size_t) { run(); });
    }

    // Lets the helpers end once they have done the rows ready and waits for them (a helper no
    // kept thread started does its rows here); the counts when all `height` rows were counted,
    // else null (also when no picture was started).
    std::shared_ptr<const ColourCounts> finish(int height)
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
            wake.notify_all();
        }
        if (helpers) {
            try {
                helpers->finish();
            } catch (const std::exception &) {
                // A helper that had no memory for its counts counted nothing: the others did its rows.
            }
            helpers.reset();
        }
        if (height <= 0 || countedRows != height)
            return {};
        return counts;
    }
};

// Counts the colours of a 24-bit picture on helper threads while the decoder fills it, each band
// of rows soon after it is written, while it is still in the cache: the reduction to 8 bits then
// reads the picture once instead of twice.
class BandCounter
{
public:
    static constexpr int BandRows = 32;

    explicit BandCounter(int helpers) : m_helpers(helpers) { }
    ~BandCounter() { finish(); }
    BandCounter(const BandCounter &) = delete;
    BandCounter &operator=(const BandCounter &) = delete;

    // Starts counting the rows of the width x height RGB888 pixels at bits as rowsDone reports
    // them; the pixels stay until finish.
    void start(const uchar *bits, qsizetype bytesPerLine, int width, int height)
    {
        m_bits = bits;
        m_bytesPerLine = bytesPerLine;
        m_width = width;
        m_height = height;
        if (m_helpers > 0)
            m_crew.start(m_helpers, [this] { run(); });
    }

    // Rows 0..rows-1 are decoded.
    void rowsDone(int rows)
    {
        std::lock_guard<std::mutex> lock(m_crew.lock);
        if (rows / BandRows == m_ready / BandRows && rows < m_height) {
            m_ready = rows;
            return;
        }
        m_ready = rows;
        m_crew.wake.notify_all();
    }

    // Waits for the helpers; the counts when every row was counted, else null.
    std::shared_ptr<const ColourCounts> finish() { return m_crew.finish(m_height); }

private:
    void run()
    {
        ColourCounts local(ColourCells, 0);
        const int h = m_height;
        int counted = 0;
        for (;;) {
            int y0 = 0;
            {
                std::unique_lock<std::mutex> lock(m_crew.lock);
                m_crew.wake.wait(
                    lock, [&] { return m_crew.stopping || m_next >= h || std::min(h, m_next + BandRows) <= m_ready; });
                if (m_next >= h || std::min(h, m_next + BandRows) > m_ready)
                    break;
                y0 = m_next;
                m_next += BandRows;
            }
            const int y1 = std::min(h, y0 + BandRows);
            for (int y = y0; y < y1; ++y)
                countColours(m_bits + y * m_bytesPerLine, m_width, local.data());
            counted += y1 - y0;
        }
        m_crew.add(local, counted);
    }

    const int m_helpers;
    const uchar *m_bits = nullptr;
    qsizetype m_bytesPerLine = 0;
    int m_width = 0;
    int m_height = 0;
    CountingCrew m_crew;
    int m_ready = 0;
    int m_next = 0;
};

// A row of colour cells written as a stream. A scanned sheet's row holds a hundred or so
// different cells, so a row is written as the index of each pixel's cell in the row's own list of
// cells (a byte a pixel), then that list: the count of its cells (two bytes), the indices, the
// cells (two bytes each). A row of more than 256 different cells is written whole: Wide, then
// each pixel's cell in two bytes. Rows are padded to whole words.
namespace CellCodes {

constexpr int RowCells = 256;
constexpr uint16_t Wide = 0xFFFF;

// The bytes a row of width cells may take at most, rounded up to whole words.
inline qsizetype maxRowBytes(int width)
{
    return (2 + qsizetype(width) + std::max<qsizetype>(width, 2 * RowCells) + 3) / 4 * 4;
}

// Writes rows, counting their cells. One for each thread that codes rows.
class RowCoder
{
public:
    RowCoder() : m_stamp(ColourCells, 0) { }

    // Writes the row of width RGB pixels at out (room for maxRowBytes) and adds its cells to
    // count (ColourCells entries); returns the end of what was written, never shorter than the
    // row of entries it becomes (so that a stream's row y starts no earlier than row y of the
    // entries written over it).
    uchar *encode(const uchar *rgb, int width, uchar *out, uint32_t *count)
    {
        uchar *const pixels = out + 2;
        int n = 0;
        ++m_serial;
        for (int x = 0; x < width; ++x) {
            const uchar *p = rgb + 3 * x;
            const int cell = ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3);
            // A cell's stamp is the row it was last listed for and its index there.
            uint32_t stamp = m_stamp[size_t(cell)];
            if ((stamp >> 8) != m_serial) [[unlikely]] {
                if (n == RowCells)
                    return encodeWide(rgb, width, out, count);
                stamp = (m_serial << 8) | uint32_t(n);
                m_stamp[size_t(cell)] = stamp;
                m_cells[n++] = uint16_t(cell);
            }
            pixels[x] = uchar(stamp);
        }
        // Counted by index after the row, in four tables so that a run of one index does not
        // make each count wait for the one before it.
        uint32_t local[4][RowCells] = {};
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            ++local[0][pixels[x]];
            ++local[1][pixels[x + 1]];
            ++local[2][pixels[x + 2]];
            ++local[3][pixels[x + 3]];
        }
        for (; x < width; ++x)
            ++local[0][pixels[x]];
        for (int i = 0; i < n; ++i)
            count[m_cells[i]] += local[0][i] + local[1][i] + local[2][i] + local[3][i];
        const uint16_t cells = uint16_t(n);
        std::memcpy(out, &cells, 2);
        std::memcpy(pixels + width, m_cells, size_t(n) * 2);
        return padded(out, pixels + width + 2 * n);
    }

private:
    uchar *encodeWide(const uchar *rgb, int width, uchar *out, uint32_t *count)
    {
        std::memcpy(out, &Wide, 2);
        uchar *cells = out + 2;
        for (int x = 0; x < width; ++x, rgb += 3) {
            const uint16_t cell = uint16_t(((rgb[0] >> 3) << 10) | ((rgb[1] >> 3) << 5) | (rgb[2] >> 3));
            ++count[cell];
            std::memcpy(cells + 2 * x, &cell, 2);
        }
        return padded(out, cells + 2 * qsizetype(width));
    }

    static uchar *padded(const uchar *start, uchar *end)
    {
        while ((end - start) % 4)
            *end++ = 0;
        return end;
    }

    std::vector<uint32_t> m_stamp;
    uint32_t m_serial = 0; // rows a coder codes stay far below 2^24
    uint16_t m_cells[RowCells] = {};
};

// Turns a row's stream at in into width palette entries at out, entry = entryOfCell[cell]. out
// may lie over in, no later than it: a row's list of cells is read before any entry is written,
// and each pixel's bytes lie after its entry.
inline void decodeRow(const uchar *in, int width, uchar *out, const uint8_t *entryOfCell)
{
    uint16_t cells = 0;
    std::memcpy(&cells, in, 2);
    if (cells == Wide) {
        for (int x = 0; x < width; ++x) {
            uint16_t cell = 0;
            std::memcpy(&cell, in + 2 + 2 * x, 2);
            out[x] = entryOfCell[cell];
        }
        return;
    }
    uint8_t entries[RowCells];
    for (int i = 0; i < cells; ++i) {
        uint16_t cell = 0;
        std::memcpy(&cell, in + 2 + width + 2 * i, 2);
        entries[i] = entryOfCell[cell];
    }
    const uchar *pixels = in + 2;
    for (int x = 0; x < width; ++x)
        out[x] = entries[pixels[x]];
}

} // namespace CellCodes

// Turns decoded strips of RGB rows into the cell stream on helper threads while the decoder goes
// on with the next strips: the decoder writes each strip into a small ring of strip buffers, a
// helper codes and counts the strip's cells into the slot's own code buffer, and the decoder
// appends the codes to the stream in order when it takes the slot again. The decoder waits only
// when the ring is full; the 24-bit rows never take more memory than the ring.
class CellStrips
{
public:
    static constexpr int StripRows = 16;
    static constexpr int Ring = 8;

    explicit CellStrips(int helpers) : m_helpers(helpers) { }
    ~CellStrips() { finish(); }
    CellStrips(const CellStrips &) = delete;
    CellStrips &operator=(const CellStrips &) = delete;

    // Starts for a width x height picture whose stream goes to stream (room for
    // CellCodes::maxRowBytes(width) a row); rowStart receives where each row's codes begin.
    bool start(uchar *stream, int width, int height, std::vector<qsizetype> &rowStart)
    {
        m_stream = stream;
        m_rowStart = &rowStart;
        m_width = width;
        m_height = height;
        m_strips = (height + StripRows - 1) / StripRows;
        m_stripBytes = size_t(width) * 3 * StripRows;
        m_codeBytes = size_t(CellCodes::maxRowBytes(width)) * StripRows;
        const int slotCount = m_helpers > 0 ? Ring : 1;
        m_ring.reset(new (std::nothrow) uchar[m_stripBytes * size_t(slotCount)]);
        m_codes.reset(new (std::nothrow) uchar[m_codeBytes * size_t(slotCount)]);
        if (!m_ring || !m_codes)
            return false;
        rowStart.assign(size_t(height) + 1, 0);
        for (int slot = 0; slot < Ring; ++slot)
            m_slotStrip[slot] = slot - Ring;
        m_ownCounts.assign(ColourCells, 0);
        if (m_helpers > 0)
            m_crew.start(m_helpers, [this] { run(); });
        return true;
    }

    // The buffer strip `strip` is decoded into (StripRows rows of width RGB pixels), once the
    // strip that last used it has been coded and appended.
    uchar *stripBuffer(int strip)
    {
        if (m_helpers == 0)
            return m_ring.get();
        const int slot = strip % Ring;
        std::unique_lock<std::mutex> lock(m_crew.lock);
        for (;;) {
            m_crew.wake.wait(lock, [&] { return m_slotStrip[slot] == strip - Ring || m_next < m_ready; });
            if (m_slotStrip[slot] == strip - Ring)
                break;
            // A strip no helper has taken (the kept threads are busy elsewhere): coded here.
            const int taken = m_next++;
            lock.unlock();
            code(taken, m_ownCoder, m_ownCounts);
            m_ownRows += rowsOf(taken);
            lock.lock();
            m_slotStrip[taken % Ring] = taken;
        }
        lock.unlock();
        if (strip >= Ring)
            append(strip - Ring);
        return m_ring.get() + m_stripBytes * size_t(slot);
    }

    // Strip `strip` is decoded.
    void stripDone(int strip)
    {
        if (m_helpers == 0) {
            code(strip, m_ownCoder, m_ownCounts);
            m_ownRows += rowsOf(strip);
            append(strip);
            return;
        }
        std::lock_guard<std::mutex> lock(m_crew.lock);
        m_ready = strip + 1;
        m_crew.wake.notify_all();
    }

    // Waits for the helpers and appends what they coded last; the counts when every row was
    // coded and appended, else null.
    std::shared_ptr<const ColourCounts> finish()
    {
        if (m_ownRows > 0) {
            m_crew.add(m_ownCounts, m_ownRows);
            m_ownRows = 0;
        }
        std::shared_ptr<const ColourCounts> counts = m_crew.finish(m_height);
        // Strips coded but not appended yet: those the decoder did not take a slot after.
        while (counts && m_appended < m_strips && m_slotStrip[m_appended % Ring] == m_appended)
            append(m_appended);
        return counts && m_appended == m_strips ? counts : nullptr;
    }

private:
    int rowsOf(int strip) const { return std::min(StripRows, m_height - strip * StripRows); }
    int slotOf(int strip) const { return m_helpers > 0 ? strip % Ring : 0; }

    // Codes the strip's rows into its slot's code buffer, the length of each row kept.
    void code(int strip, CellCodes::RowCoder &coder, ColourCounts &counts)
    {
        const int slot = slotOf(strip);
        const uchar *rgb = m_ring.get() + m_stripBytes * size_t(slot);
        uchar *out = m_codes.get() + m_codeBytes * size_t(slot);
        const qsizetype rgbRowBytes = qsizetype(m_width) * 3;
        for (int i = 0; i < rowsOf(strip); ++i) {
            uchar *end = coder.encode(rgb + rgbRowBytes * i, m_width, out, counts.data());
            m_rowBytes[slot][i] = end - out;
            out = end;
        }
    }

    // Puts the strip's codes at the end of the stream; strips come in order.
    void append(int strip)
    {
        const int slot = slotOf(strip);
        const uchar *codes = m_codes.get() + m_codeBytes * size_t(slot);
        std::vector<qsizetype> &rowStart = *m_rowStart;
        qsizetype at = rowStart[size_t(strip) * StripRows];
        qsizetype length = 0;
        for (int i = 0; i < rowsOf(strip); ++i) {
            rowStart[size_t(strip) * StripRows + size_t(i)] = at + length;
            length += m_rowBytes[slot][i];
        }
        std::memcpy(m_stream + at, codes, size_t(length));
        rowStart[size_t(strip) * StripRows + size_t(rowsOf(strip))] = at + length;
        m_appended = strip + 1;
    }

    void run()
    {
        ColourCounts local(ColourCells, 0);
        CellCodes::RowCoder coder;
        int coded = 0;
        for (;;) {
            int strip = 0;
            {
                std::unique_lock<std::mutex> lock(m_crew.lock);
                m_crew.wake.wait(lock, [&] { return m_crew.stopping || m_next >= m_strips || m_next < m_ready; });
                if (m_next >= m_strips || m_next >= m_ready)
                    break;
                strip = m_next++;
            }
            code(strip, coder, local);
            coded += rowsOf(strip);
            std::lock_guard<std::mutex> lock(m_crew.lock);
            m_slotStrip[strip % Ring] = strip;
            m_crew.wake.notify_all();
        }
        m_crew.add(local, coded);
    }

    const int m_helpers;
    uchar *m_stream = nullptr;
    std::vector<qsizetype> *m_rowStart = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_strips = 0;
    size_t m_stripBytes = 0;
    size_t m_codeBytes = 0;
    std::unique_ptr<uchar[]> m_ring;
    std::unique_ptr<uchar[]> m_codes;
    qsizetype m_rowBytes[Ring][StripRows] = {};
    CountingCrew m_crew;
    int m_slotStrip[Ring] = {};
    int m_ready = 0;
    int m_next = 0;
    int m_appended = 0; // strips in the stream
    // What the decoder coded itself, and how.
    ColourCounts m_ownCounts;
    CellCodes::RowCoder m_ownCoder;
    int m_ownRows = 0;
};

// Turns the cell stream into palette entries within its own buffer: row y's codes start at
// rowStart[y], never before row y of the entries (rows bytesPerLine apart). Rows are turned in
// waves: once the rows before a are done, the rows whose entries end no later than where row a's
// codes begin write over nothing still to be read, and are turned on the kit's threads at once.
void cellsToEntries(uchar *pixels, int width, int height, qsizetype bytesPerLine,
                    const std::vector<qsizetype> &rowStart, const std::vector<uint8_t> &entryOfCell)
{
    auto turn = [&](int y) {
        CellCodes::decodeRow(pixels + rowStart[size_t(y)], width, pixels + bytesPerLine * y, entryOfCell.data());
    };
    // Fewer rows than this are turned here rather than shared out.
    constexpr int WaveRows = 64, BandRows = 16;
    int a = 0;
    while (a < height) {
        const int b = int(std::min<qsizetype>(height, rowStart[size_t(a)] / bytesPerLine));
        if (b - a < WaveRows) {
            turn(a++);
            continue;
        }
        const int first = a;
        runBands((b - a + BandRows - 1) / BandRows, [&](int band) {
            const int y0 = first + band * BandRows;
            for (int y = y0; y < std::min(b, y0 + BandRows); ++y)
                turn(y);
        });
        a = b;
    }
}

// The exact colours of a picture in the order they first appear, as the reduction to 8 bits keeps
// them when there are 256 or fewer; it stops looking once there are more.
class ExactColours
{
public:
    void addRows(const uchar *rgb, int width, int rows)
    {
        for (int i = 0; i < rows && m_fits; ++i) {
            const uchar *p = rgb + qsizetype(width) * 3 * i;
            QRgb last = ~qRgb(p[0], p[1], p[2]);
            for (int x = 0; x < width; ++x, p += 3) {
                const QRgb c = qRgb(p[0], p[1], p[2]);
                if (c == last)
                    continue;
                last = c;
                if (m_index.find(c) != m_index.end())
                    continue;
                if (m_index.size() >= 256) {
                    m_fits = false;
                    m_index.clear();
                    return;
                }
                m_index.emplace(c, int(m_index.size()));
            }
        }
    }
    bool fits() const { return m_fits; }
    const std::unordered_map<QRgb, int> &index() const { return m_index; }

private:
    std::unordered_map<QRgb, int> m_index;
    bool m_fits = true;
};

enum class Exif { Upright, Turned };

// Upright when the file has no EXIF block or its first directory states orientation 1 or none;
// anything else, including a block that cannot be read, is left to Qt's reader.
Exif exifOrientation(j_decompress_ptr info)
{
    for (jpeg_saved_marker_ptr m = info->marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 1 || m->data_length < 6 || memcmp(m->data, "Exif\0\0", 6) != 0)
            continue;
        const uchar *tiff = m->data + 6;
        const size_t size = m->data_length - 6;
        if (size < 8)
            return Exif::Turned;
        const bool big = tiff[0] == 'M' && tiff[1] == 'M';
        if (!big && !(tiff[0] == 'I' && tiff[1] == 'I'))
            return Exif::Turned;
        auto u16 = [&](size_t at) {
            return big ? qFromBigEndian<quint16>(tiff + at) : qFromLittleEndian<quint16>(tiff + at);
        };
        auto u32 = [&](size_t at) {
            return big ? qFromBigEndian<quint32>(tiff + at) : qFromLittleEndian<quint32>(tiff + at);
        };
        const size_t directory = u32(4);
        if (directory > size - 2)
            return Exif::Turned;
        const size_t entries = u16(directory);
        if (entries > (size - directory - 2) / 12)
            return Exif::Turned;
        for (size_t i = 0; i < entries; ++i) {
            const size_t entry = directory + 2 + i * 12;
            if (u16(entry) == 0x0112)
                return u16(entry + 2) == 3 && u16(entry + 8) == 1 ? Exif::Upright : Exif::Turned;
        }
        return Exif::Upright;
    }
    return Exif::Upright;
}

// Reads the header and starts the decoder, with the output format the file's channels give (null
// for a file left to Qt's reader). May leave through the error manager's long jump.
QImage::Format startDecode(jpeg_decompress_struct &info, const QByteArray &bytes)
{
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()), (unsigned long)bytes.size());
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return QImage::Format_Invalid;
    QImage::Format format;
    if (info.num_components == 1) {
        info.out_color_space = JCS_GRAYSCALE;
        format = QImage::Format_Grayscale8;
    } else if (info.num_components == 3) {
        info.out_color_space = JCS_RGB;
        format = QImage::Format_RGB888;
    } else {
        return QImage::Format_Invalid;
    }
    if (exifOrientation(&info) != Exif::Upright)
        return QImage::Format_Invalid;
    jpeg_start_decompress(&info);
    if (int(info.output_width) != int(info.image_width) || int(info.output_height) != int(info.image_height))
        return QImage::Format_Invalid;
    return format;
}

// The resolution the file states, kept in the picture.
void keepDensity(const jpeg_decompress_struct &info, QImage &out)
{
    if (info.density_unit == 1) {
        out.setDotsPerMeterX(int(100. * info.X_density / 2.54));
        out.setDotsPerMeterY(int(100. * info.Y_density / 2.54));
    } else if (info.density_unit == 2) {
        out.setDotsPerMeterX(int(100. * info.X_density));
        out.setDotsPerMeterY(int(100. * info.Y_density));
    }
}

// Decodes into out, handing the rows of a colour picture to counter as they are done, with out's
// pages had ahead; false leaves the file to Qt's reader (out then holds nothing useful, but
// stays until the counter and ahead have finished). Kept apart from objects with destructors: the library leaves it by
// a long jump.
bool decode(jpeg_decompress_struct &info, ErrorManager &errors, const QByteArray &bytes, QImage &out,
            BandCounter &counter, std::optional<PagesAhead> &ahead)
{
    if (setjmp(errors.jump))
        return false;
    const QImage::Format format = startDecode(info, bytes);
    if (format == QImage::Format_Invalid)
        return false;
    out = newImage(int(info.output_width), int(info.output_height), format);
    if (out.isNull())
        return false;
    keepDensity(info, out);
    uchar *bits = out.bits();
    const qsizetype bytesPerLine = out.bytesPerLine();
    ahead.emplace(bits, out.sizeInBytes());
    if (format == QImage::Format_RGB888)
        counter.start(bits, bytesPerLine, out.width(), out.height());
    JSAMPROW rows[16];
    while (info.output_scanline < info.output_height) {
        const int first = int(info.output_scanline);
        const int count = std::min<int>(16, int(info.output_height) - first);
        for (int i = 0; i < count; ++i)
            rows[i] = bits + (first + i) * bytesPerLine;
        if (jpeg_read_scanlines(&info, rows, JDIMENSION(count)) == 0)
            return false;
        counter.rowsDone(int(info.output_scanline));
    }
    jpeg_finish_decompress(&info);
    return true;
}

// The memory of a colour picture decoded as cells: the cell stream at first (up to two bytes a
// pixel, about one in a scan), of which the picture of palette entries keeps the first part.
struct CellBuffer
{
    ~CellBuffer() { std::free(data); }
    uchar *data = nullptr;
};

// Where decodeCells ended.
enum class CellsDecode { Decoded, NotColour, Failed };

// Decodes a colour file a strip at a time into the cell stream: buffer receives the stream (its
// first bytesPerLine * height bytes, which the picture of entries will take, are had ahead;
// bytesPerLine being that of the 8-bit picture), rowStart where each row's codes begin, strips
// codes and counts the cells, exact follows the exact colours. Kept apart from objects with
// destructors: the library leaves it by a long jump.
CellsDecode decodeCells(jpeg_decompress_struct &info, ErrorManager &errors, const QByteArray &bytes, CellBuffer &buffer,
                        std::vector<qsizetype> &rowStart, CellStrips &strips, ExactColours &exact,
                        std::optional<PagesAhead> &ahead)
{
    if (setjmp(errors.jump))
        return CellsDecode::Failed;
    const QImage::Format format = startDecode(info, bytes);
    if (format != QImage::Format_RGB888)
        return format == QImage::Format_Invalid ? CellsDecode::Failed : CellsDecode::NotColour;
    const int width = int(info.output_width), height = int(info.output_height);
    if (!sizeAllowed(width, height, 16))
        return CellsDecode::Failed;
    const qsizetype bytesPerLine = (qsizetype(width) + 3) / 4 * 4;
    // Room for the longest stream; only what the stream fills is ever touched.
    const size_t streamBytes = size_t(CellCodes::maxRowBytes(width)) * size_t(height);
    // Taken as the kit takes a sheet's picture: in huge pages when it is large.
    constexpr size_t Huge = size_t(2) << 20;
    if (streamBytes >= 4 * Huge) {
        const size_t rounded = (streamBytes + Huge - 1) / Huge * Huge;
        void *data = nullptr;
        if (posix_memalign(&data, Huge, rounded) != 0)
            return CellsDecode::Failed;
        buffer.data = static_cast<uchar *>(data);
#ifdef MADV_HUGEPAGE
        madvise(data, rounded, MADV_HUGEPAGE);
#endif
    } else {
        buffer.data = static_cast<uchar *>(std::malloc(streamBytes));
    }
    if (!buffer.data || !strips.start(buffer.data, width, height, rowStart))
        return CellsDecode::Failed;
    ahead.emplace(buffer.data, bytesPerLine * qsizetype(height));
    JSAMPROW rows[CellStrips::StripRows];
    for (int strip = 0; strip * CellStrips::StripRows < height; ++strip) {
        uchar *rgb = strips.stripBuffer(strip);
        const int count = std::min(CellStrips::StripRows, height - strip * CellStrips::StripRows);
        for (int i = 0; i < count; ++i)
            rows[i] = rgb + qsizetype(width) * 3 * i;
        for (int done = 0; done < count;) {
            const JDIMENSION read = jpeg_read_scanlines(&info, rows + done, JDIMENSION(count - done));
            if (read == 0)
                return CellsDecode::Failed;
            done += int(read);
        }
        exact.addRows(rgb, width, count);
        strips.stripDone(strip);
    }
    jpeg_finish_decompress(&info);
    return CellsDecode::Decoded;
}

int helperCount()
{
    // Two helpers keep up with the decoder; on a single core the decoder does the work itself.
    return int(std::min<size_t>(2, rtl::ParallelWorkers() - 1));
}

// The entries of an exact palette by cell; false when two of its colours share a cell, so that
// the cells cannot tell them apart.
bool exactEntries(const ExactColours &exact, QList<QRgb> &palette, std::vector<uint8_t> &entryOfCell)
{
    palette = QList<QRgb>(int(exact.index().size()));
    entryOfCell.assign(ColourCells, 0);
    std::vector<bool> taken(ColourCells, false);
    for (const auto &[colour, entry] : exact.index()) {
        const uchar rgb[3] = {uchar(qRed(colour)), uchar(qGreen(colour)), uchar(qBlue(colour))};
        const int cell = colourCell(rgb);
        if (taken[size_t(cell)])
            return false;
        taken[size_t(cell)] = true;
        entryOfCell[size_t(cell)] = uint8_t(entry);
        palette[entry] = colour;
    }
    return true;
}

enum class Reduced { Yes, NotColour, No };

// A colour file decoded straight to the 8 bits the viewer keeps; the pixels are those of the
// 24-bit decode reduced by colorRes. NotColour for a grey file, No when the file is left to the
// 24-bit decode (a stream the library refuses, an exact palette whose colours share a cell).
Reduced loadReduced(const QByteArray &bytes, QImage &picture)
{
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = leaveOnError;
    errors.manager.output_message = ignoreMessage;
    const auto destroy = qScopeGuard([&] { jpeg_destroy_decompress(&info); });
    CellBuffer buffer;
    std::vector<qsizetype> rowStart;
    ExactColours exact;
    std::optional<PagesAhead> ahead;
    CellStrips strips(helperCount());
    const CellsDecode decoded = decodeCells(info, errors, bytes, buffer, rowStart, strips, exact, ahead);
    std::shared_ptr<const ColourCounts> counts = strips.finish();
    ahead.reset();
    if (decoded != CellsDecode::Decoded)
        return decoded == CellsDecode::NotColour ? Reduced::NotColour : Reduced::No;
    if (!counts)
        return Reduced::No;
    QList<QRgb> palette;
    std::vector<uint8_t> entryOfCell;
    if (exact.fits()) {
        if (!exactEntries(exact, palette, entryOfCell))
            return Reduced::No;
    } else {
        CellPalette reduction = paletteOfCells(*counts);
        palette = std::move(reduction.palette);
        entryOfCell = std::move(reduction.entryOfCell);
    }
    const int width = int(info.output_width), height = int(info.output_height);
    const qsizetype bytesPerLine = (qsizetype(width) + 3) / 4 * 4;
    cellsToEntries(buffer.data, width, height, bytesPerLine, rowStart, entryOfCell);
    // The entries take the first part of the memory; the rest goes back to the system.
    if (void *kept = std::realloc(buffer.data, size_t(bytesPerLine) * size_t(height)))
        buffer.data = static_cast<uchar *>(kept);
    QImage out =
        imageOverBuffer(std::exchange(buffer.data, nullptr), width, height, bytesPerLine, QImage::Format_Indexed8);
    if (out.isNull())
        return Reduced::No;
    out.setColorTable(palette);
    keepDensity(info, out);
    picture = out;
    return Reduced::Yes;
}

} // namespace

bool loadJpegDirect(const RasterSource &source, QImage &picture, std::shared_ptr<const ColourCounts> &counts,
                    bool *reducedTo8)
{
    QByteArray bytes;
    if (!source.readAll(bytes))
        return false;
    if (reducedTo8) {
        *reducedTo8 = false;
        if (loadReduced(bytes, picture) == Reduced::Yes) {
            *reducedTo8 = true;
            counts.reset();
            return true;
        }
    }
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = leaveOnError;
    errors.manager.output_message = ignoreMessage;
    QImage out;
    std::optional<PagesAhead> ahead;
    BandCounter counter(helperCount());
    const bool decoded = decode(info, errors, bytes, out, counter, ahead);
    jpeg_destroy_decompress(&info);
    std::shared_ptr<const ColourCounts> counted = counter.finish();
    ahead.reset();
    if (!decoded)
        return false;
    picture = out;
    counts = std::move(counted);
    return true;
}

} // namespace rasterkit
