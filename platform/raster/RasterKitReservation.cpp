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
constexpr size_t Threads = 4;
constexpr qsizetype SmallPage = 4096;

// Starts `work` as a loop of a few parts on the kept threads beside the caller, each part running
// until no piece of the buffer of `bytes` is left: as many parts as kept threads (at least two,
// as a loop of one part would wait for finish()), at most Threads. The caller goes on with the
// work the buffer is for, and finish() takes whatever piece no thread has reached. Nothing on a
// single processor: there the pages are best had as the buffer is written.
template <typename Work> std::unique_ptr<rtl::KeptLoop> startPieceLoop(qsizetype bytes, const Work &work)
{
    if (rtl::ParallelWorkers() < 2)
        return nullptr;
    const size_t pieces = size_t((bytes + Piece - 1) / Piece);
    const size_t parts = std::min({Threads, pieces, std::max<size_t>(rtl::ParallelWorkers() - 1, 2)});
    return std::make_unique<rtl::KeptLoop>(parts, [work](size_t) { work(); });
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
    m_loop = startPieceLoop(bytes, touch);
}

PictureReservation::~PictureReservation() = default;

QImage PictureReservation::take()
{
    if (m_loop)
        m_loop->finish();
    m_loop.reset();
    return std::exchange(m_image, QImage());
}

PagesAhead::PagesAhead(uchar *data, qsizetype bytes)
{
#ifdef MADV_POPULATE_WRITE
    if (!data || bytes < ReservedFrom)
        return;
    auto populate = [this, data, bytes] {
        for (;;) {
            const qsizetype from = m_next.fetch_add(Piece);
            if (from >= bytes || m_stop.load(std::memory_order_relaxed))
                return;
            if (madvise(data + from, size_t(std::min(Piece, bytes - from)), MADV_POPULATE_WRITE) != 0)
                return;
        }
    };
    m_loop = startPieceLoop(bytes, populate);
#else
    (void)data;
    (void)bytes;
#endif
}

PagesAhead::~PagesAhead()
{
    // Parts no thread has started yet end at once in finish().
    m_stop.store(true);
    m_loop.reset();
}

} // namespace rasterkit
