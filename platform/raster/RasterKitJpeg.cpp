// JPEG files decoded by libjpeg-turbo straight into the picture the kit keeps: 8-bit grey for a
// one-channel file, 24-bit colour for a three-channel one. Qt's reader decodes into RGB32 first,
// which for a sheet-sized scan means another full picture and all its fresh pages. The pixels
// are those Qt's reader gives (the same library with the same settings); a file this decoder
// leaves (four channels, a turn stated in its EXIF block, a stream the library refuses) goes to
// Qt's reader as before.
#include "platform/raster/RasterKitBackends.h"

#include <QtEndian>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <mutex>
#include <thread>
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
        m_counts = std::make_shared<ColourCounts>(ColourCells, 0);
        for (int i = 0; i < m_helpers; ++i)
            m_threads.emplace_back([this] { run(); });
    }

    // Rows 0..rows-1 are decoded.
    void rowsDone(int rows)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (rows / BandRows == m_ready / BandRows && rows < m_height) {
            m_ready = rows;
            return;
        }
        m_ready = rows;
        m_wake.notify_all();
    }

    // Waits for the helpers; the counts when every row was counted, else null.
    std::shared_ptr<const ColourCounts> finish()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stopping = true;
            m_wake.notify_all();
        }
        for (auto &t : m_threads)
            t.join();
        m_threads.clear();
        if (!m_counts || m_counted != m_height)
            return {};
        return m_counts;
    }

private:
    void run()
    {
        ColourCounts local(ColourCells, 0);
        const int h = m_height;
        int counted = 0;
        for (;;) {
            int y0 = 0;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_wake.wait(lock,
                            [&] { return m_stopping || m_next >= h || std::min(h, m_next + BandRows) <= m_ready; });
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
        std::lock_guard<std::mutex> lock(m_lock);
        ColourCounts &all = *m_counts;
        for (int k = 0; k < ColourCells; ++k)
            all[size_t(k)] = uint32_t(std::min<uint64_t>(uint64_t(all[size_t(k)]) + local[size_t(k)], UINT32_MAX));
        m_counted += counted;
    }

    const int m_helpers;
    const uchar *m_bits = nullptr;
    qsizetype m_bytesPerLine = 0;
    int m_width = 0;
    int m_height = 0;
    std::shared_ptr<ColourCounts> m_counts;
    std::vector<std::thread> m_threads;
    std::mutex m_lock;
    std::condition_variable m_wake;
    int m_ready = 0;
    int m_next = 0;
    int m_counted = 0;
    bool m_stopping = false;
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

// Decodes into out, handing the rows of a colour picture to counter as they are done; false
// leaves the file to Qt's reader (out then holds nothing useful, but stays until the counter has
// finished). Kept apart from objects with destructors: the library leaves it by a long jump.
bool decode(jpeg_decompress_struct &info, ErrorManager &errors, const QByteArray &bytes, QImage &out,
            BandCounter &counter)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()), (unsigned long)bytes.size());
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    QImage::Format format;
    if (info.num_components == 1) {
        info.out_color_space = JCS_GRAYSCALE;
        format = QImage::Format_Grayscale8;
    } else if (info.num_components == 3) {
        info.out_color_space = JCS_RGB;
        format = QImage::Format_RGB888;
    } else {
        return false;
    }
    if (exifOrientation(&info) != Exif::Upright)
        return false;
    jpeg_start_decompress(&info);
    if (int(info.output_width) != int(info.image_width) || int(info.output_height) != int(info.image_height))
        return false;
    out = newImage(int(info.output_width), int(info.output_height), format);
    if (out.isNull())
        return false;
    if (info.density_unit == 1) {
        out.setDotsPerMeterX(int(100. * info.X_density / 2.54));
        out.setDotsPerMeterY(int(100. * info.Y_density / 2.54));
    } else if (info.density_unit == 2) {
        out.setDotsPerMeterX(int(100. * info.X_density));
        out.setDotsPerMeterY(int(100. * info.Y_density));
    }
    uchar *bits = out.bits();
    const qsizetype bytesPerLine = out.bytesPerLine();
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

} // namespace

bool loadJpegDirect(const RasterSource &source, QImage &picture, std::shared_ptr<const ColourCounts> &counts)
{
    QByteArray bytes;
    if (!source.readAll(bytes))
        return false;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = leaveOnError;
    errors.manager.output_message = ignoreMessage;
    QImage out;
    // Two helpers keep up with the decoder; on a single core the reduction counts by itself.
    BandCounter counter(int(std::min(2u, std::max(std::thread::hardware_concurrency(), 1u) - 1)));
    const bool decoded = decode(info, errors, bytes, out, counter);
    jpeg_destroy_decompress(&info);
    std::shared_ptr<const ColourCounts> counted = counter.finish();
    if (!decoded)
        return false;
    picture = out;
    counts = std::move(counted);
    return true;
}

} // namespace rasterkit
