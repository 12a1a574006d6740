#pragma once
// A picture taken ahead of the work that fills it. The system hands out a sheet's memory in fresh
// pages that it clears first, which for a 150 MB picture costs about as much as decoding the sheet;
// a reservation has that done on a few of the kept threads while the caller goes on (decoding the
// page the picture will hold), and hands the picture over when the caller needs it.
#include "platform/rtl/ParallelFor.h"

#include <QImage>
#include <atomic>
#include <memory>

namespace rasterkit {

class PictureReservation
{
public:
    // Starts taking a width x height picture of the format. Nothing is reserved for a size past
    // the caps or below a sheet's size (small pictures cost little to take when needed).
    PictureReservation(int width, int height, QImage::Format format);
    ~PictureReservation();
    PictureReservation(const PictureReservation &) = delete;
    PictureReservation &operator=(const PictureReservation &) = delete;

    // Waits until the memory is had and hands the picture over: every pixel is still to be
    // written. Null when nothing was reserved, and on any later call.
    QImage take();

private:
    QImage m_image;
    std::unique_ptr<rtl::KeptLoop> m_loop;
};

// The pages of a large buffer had from the system on a few of the kept threads, from its start,
// while the caller is already writing into it from its start too: the system clears each fresh
// page before handing it out, and the caller then mostly finds its pages ready. The threads ask
// the system to hand the pages out without writing to them, so what the caller wrote stays. A
// system that cannot do that leaves the pages to be had as they are written.
class PagesAhead
{
public:
    // data starts on a page; nothing is done for a buffer below a sheet's size.
    PagesAhead(uchar *data, qsizetype bytes);
    ~PagesAhead();
    PagesAhead(const PagesAhead &) = delete;
    PagesAhead &operator=(const PagesAhead &) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::atomic<qsizetype> m_next{0};
    std::unique_ptr<rtl::KeptLoop> m_loop;
};

} // namespace rasterkit
