#include "platform/raster/RasterKitReservation.h"

#include "platform/raster/RasterKitImage.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <sys/mman.h>
#include <utility>

namespace rasterkit {

namespace {

// Below this a picture is taken when needed: the wait for threads would cost more than its pages.
constexpr qsizetype ReservedFrom = qsizetype(8) << 20;
// Each thread takes this much at a time: one huge page where the system gives them.
constexpr qsizetype Piece = qsizetype(2) << 20;
// A few threads: more only queue behind one another in the kernel on a busy machine.
constexpr int Threads = 4;
constexpr qsizetype SmallPage = 4096;

// Starts the threads that take a buffer of `bytes` a piece at a time, each running `work` until
// no piece is left. Fewer threads start, or none, when the system will not start more: then the
// buffer's pages are had as it is written.
template <typename Work> void startPieceThreads(std::vector<std::thread> &threads, qsizetype bytes, const Work &work)
{
    const int count = int(std::min<qsizetype>(Threads, (bytes + Piece - 1) / Piece));
    try {
        // Room for every thread first, so that only starting one can fail once one runs.
        threads.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            threads.emplace_back(work);
    } catch (const std::exception &) { }
}

} // namespace

PictureReservation::PictureReservation(int width, int height, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (!sizeAllowed(width, height, depth))
        return;
    const qsizetype bytesPerLine = qsizetype((int64_t(width) * depth + 31) / 32 * 4);
    if (bytesPerLine * height < ReservedFrom)
        return;
    m_image = newImage(width, height, format);
    if (m_image.isNull())
        return;
    // Taken once here: bits() would copy a shared picture, which the threads must not cause.
    uchar *const bits = m_image.bits();
    const qsizetype bytes = m_image.sizeInBytes();
    auto next = std::make_shared<std::atomic<qsizetype>>(0);
    auto touch = [bits, bytes, next] {
        for (;;) {
            const qsizetype from = next->fetch_add(Piece);
            if (from >= bytes)
                return;
            // One write to every small page makes the system hand it out (a huge page is had at
            // its first write). The written byte is zero, as the fresh page's every byte is.
            volatile uchar *const p = bits;
            for (qsizetype at = from; at < std::min(bytes, from + Piece); at += SmallPage)
                p[at] = 0;
        }
    };
    startPieceThreads(m_threads, bytes, touch);
}

PictureReservation::~PictureReservation()
{
    join();
}

void PictureReservation::join()
{
    for (std::thread &t : m_threads)
        t.join();
    m_threads.clear();
}

QImage PictureReservation::take()
{
    join();
    return std::exchange(m_image, QImage());
}

PagesAhead::PagesAhead(uchar *data, qsizetype bytes) : m_stop(std::make_shared<std::atomic<bool>>(false))
{
#ifdef MADV_POPULATE_WRITE
    if (!data || bytes < ReservedFrom)
        return;
    auto next = std::make_shared<std::atomic<qsizetype>>(0);
    auto populate = [data, bytes, next, stop = m_stop] {
        for (;;) {
            const qsizetype from = next->fetch_add(Piece);
            if (from >= bytes || stop->load(std::memory_order_relaxed))
                return;
            if (madvise(data + from, size_t(std::min(Piece, bytes - from)), MADV_POPULATE_WRITE) != 0)
                return;
        }
    };
    startPieceThreads(m_threads, bytes, populate);
#else
    (void)data;
    (void)bytes;
#endif
}

PagesAhead::~PagesAhead()
{
    m_stop->store(true);
    for (std::thread &t : m_threads)
        t.join();
}

} // namespace rasterkit
