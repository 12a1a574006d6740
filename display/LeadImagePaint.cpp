// Painting the drawing bitmap on screen, the picture itself on a printer, and conversions
// between the picture and bitmaps.
#include "display/LeadImage.h"

#include "platform/rtl/Color.h"
#include "platform/rtl/Rounding.h"

#include <QPaintEvent>
#include <QPainter>

using namespace rasterkit;

// The clip is limited to the damaged region, but the layout is worked out from the whole widget. A
// partial repaint therefore lands at the same scale as the rest.
void TZavLEADImage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    PaintTo(painter, rect());
}

// Fits the whole picture into clientRect at its own proportions, anchored at the top left;
// PaintCanvas fills what is left over. A 2000 by 1000 picture in a 500 by 500 area has ratios 2
// for height and 4 for width, so the width stays 500 and the height becomes 500 * 1000 / 2000 =
// 250.
void TZavLEADImage::PaintTo(QPainter &painter, const QRect &clientRect)
{
    const int w = BitmapWidth(), h = BitmapHeight();
    QRect source(0, 0, w, h);
    QRect dest = clientRect;
    // Guards the divisions below; with an empty picture or area the destination stays the full
    // client rectangle.
    if (w > 0 && h > 0 && clientRect.width() > 0 && clientRect.height() > 0) {
        if (double(h) / clientRect.height() > double(w) / clientRect.width())
            dest.setWidth(int(rtl::Trunc(double(clientRect.height()) * w / h)));
        else
            dest.setHeight(int(rtl::Trunc(double(clientRect.width()) * h / w)));
    }
    PaintCanvas(painter, source, dest, clientRect);
}

// The scaled picture is drawn first and the fill colour then covers the parts of the client area
// it should not occupy: first those outside the destination, then those showing source area beyond
// the picture's edges.
bool TZavLEADImage::PaintCanvas(QPainter &ACanvas, const QRect &ASrcRect, const QRect &ADestRect,
                                const QRect &AClientRect)
{
    // Rectangles are Qt's: right and bottom are the last pixels inside.
    fScaler.paint(ACanvas, QRectF(ADestRect), FDrawingBitmap, QRectF(ASrcRect));
    const QColor fill = rtl::ToQColor(fColor);
    const QRect &c = AClientRect;
    const QRect &d = ADestRect;
    // Takes inclusive edges, so a strip one pixel wide has left equal to right, and one whose
    // right edge is before its left is skipped. That lets the callers below pass rounded widths of
    // zero.
    auto strip = [&](int left, int top, int right, int bottom) {
        if (right >= left && bottom >= top)
            ACanvas.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), fill);
    };
    if (c.left() < d.left())
        strip(c.left(), c.top(), d.left() - 1, c.bottom());
    if (d.right() < c.right())
        strip(d.right() + 1, c.top(), c.right(), c.bottom());
    if (c.top() < d.top())
        strip(c.left(), c.top(), c.right(), d.top() - 1);
    if (d.bottom() < c.bottom())
        strip(c.left(), d.bottom() + 1, c.right(), c.bottom());
    // Parts of the source rectangle beyond the picture.
    const double sw = ASrcRect.width(), sh = ASrcRect.height();
    const int cw = c.width(), ch = c.height();
    const int bw = FDrawingBitmap.width(), bh = FDrawingBitmap.height();
    // These are one past the last pixel, unlike QRect::right() and bottom(), so they compare
    // directly with the bitmap's width and height.
    const int sRight = ASrcRect.left() + ASrcRect.width(), sBottom = ASrcRect.top() + ASrcRect.height();
    // The share of the source left of column 0 becomes the same share of the client width. With a
    // source from -100, 400 wide, and a client 200 wide, 200 * 100 / 400 = 50 columns are filled,
    // ending at c.left() + 49.
    if (sw > 0 && ASrcRect.left() < 0)
        strip(c.left(), c.top(), c.left() + int(rtl::Round(cw * -ASrcRect.left() / sw)) - 1, c.bottom());
    if (sh > 0 && ASrcRect.top() < 0)
        strip(c.left(), c.top(), c.right(), c.top() + int(rtl::Round(ch * -ASrcRect.top() / sh)) - 1);
    // The same share is counted back from the right edge. A source from 800, 400 wide, on a bitmap
    // 1000 wide overshoots by 200, which is half, so the right half of the client is filled.
    if (sw > 0 && bw < sRight)
        strip(c.left() + cw - int(rtl::Round((sRight - bw) / sw * cw)), c.top(), c.right(), c.bottom());
    if (sh > 0 && bh < sBottom)
        strip(c.left(), c.top() + ch - int(rtl::Round((sBottom - bh) / sh * ch)), c.right(), c.bottom());
    return true;
}

bool TZavLEADImage::PaintMovesAlike(const QRect &ASrcRect, const QRect &ADestRect)
{
    return fScaler.paintsMovedAlike(QRectF(ADestRect), FDrawingBitmap, QRectF(ASrcRect));
}

QRect TZavLEADImage::PaintCovers(const QRect &ASrcRect, const QRect &ADestRect, const QRect &AClientRect)
{
    return fScaler.covers(QRectF(ADestRect), FDrawingBitmap, QRectF(ASrcRect), QRectF(AClientRect));
}

bool TZavLEADImage::PaintDC(QPainter &hDevContext, const QRect &ASrcRect, const QRect &ADestRect,
                            const QRect &AClipRect)
{
    (void)AClipRect;
    if (!BitmapAllocated(&fhBitmap))
        return fLastError == Success;
    rasterkit::setDisplayMode(-1, fDisplayMode);
    const QImage &img = fhBitmap.image();
    // Source area outside the picture is cut off here, and its place in the destination is left
    // unpainted. Having nothing to draw counts as success.
    const QRect part = ASrcRect & img.rect();
    if (part.isEmpty() || ADestRect.isEmpty()) {
        fLastError = Success;
        return true;
    }
    // Only the part printed is converted for the painter.
    QImage crop = img.copy(part).convertToFormat(QImage::Format_RGB32);
    if (crop.isNull()) {
        fLastError = NoMemory;
        return false;
    }
    // The scale comes from the whole source rectangle, not the cut part, so the part lands where
    // it would have been without cutting. A source from -100, 200 wide, going to a destination
    // from 0, 400 wide, has scale 2: picture column 0 is drawn at 200.
    const double kx = double(ADestRect.width()) / ASrcRect.width();
    const double ky = double(ADestRect.height()) / ASrcRect.height();
    QRectF target(ADestRect.left() + (part.left() - ASrcRect.left()) * kx,
                  ADestRect.top() + (part.top() - ASrcRect.top()) * ky, part.width() * kx, part.height() * ky);
    // Save and restore keep the smoothing hint from affecting what the caller draws next.
    hDevContext.save();
    hDevContext.setRenderHint(QPainter::SmoothPixmapTransform, fAntiAliasing);
    hDevContext.drawImage(target, crop);
    hDevContext.restore();
    fLastError = Success;
    return true;
}

// ABitmap is written only on success. Without a picture the result is false and fLastError keeps
// its value.
bool TZavLEADImage::LEADToBitmap(QImage &ABitmap)
{
    if (!BitmapAllocated(&fhBitmap))
        return false;
    rasterkit::setDisplayMode(-1, fDisplayMode);
    // The copy shares the picture's pixels until either is changed, so a sheet is not held
    // twice after loading.
    QImage copy = fhBitmap.image();
    // One-bit pictures are widened to 8-bit indexed and so get pixels of their own; the other
    // depths keep their format and the sharing.
    if (copy.depth() == 1)
        copy = copy.convertToFormat(QImage::Format_Indexed8);
    if (copy.isNull()) {
        fLastError = NoMemory;
        return false;
    }
    ABitmap = copy;
    fLastError = Success;
    return true;
}

// PaintCanvas draws FDrawingBitmap, so a change to fhBitmap has to pass through here to be drawn.
// When the conversion fails, the previous drawing bitmap stays.
void TZavLEADImage::UpdateDrawingBitmap()
{
    LEADToBitmap(FDrawingBitmap);
}

// The caller owns the returned image. Null means failure, with NoBitmap in fLastError when there
// is no picture, a case LEADToBitmap would not record itself.
std::unique_ptr<QImage> TZavLEADImage::GetBitmap()
{
    fLastError = Success;
    if (!BitmapAllocated(&fhBitmap)) {
        fLastError = NoBitmap;
        return nullptr;
    }
    auto result = std::make_unique<QImage>();
    if (!LEADToBitmap(*result))
        return nullptr;
    return result;
}

bool TZavLEADImage::SetDDB(const QImage &theDDB)
{
    if (theDDB.isNull()) {
        fLastError = InvalidParameter;
        return false;
    }
    // The four formats listed are taken as they are; everything else becomes 24-bit RGB, which
    // drops any alpha channel.
    QImage img = theDDB;
    switch (img.format()) {
    case QImage::Format_Mono:
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
    case QImage::Format_RGB888:
        break;
    default:
        img = img.convertToFormat(QImage::Format_RGB888);
        break;
    }
    if (img.isNull()) {
        fLastError = NoMemory;
        return false;
    }
    // The old picture is released only after the conversion has succeeded, so the failures above
    // leave it in place.
    fhBitmap.free();
    fhBitmap.setImage(img);
    fLastError = Success;
    return true;
}

bool TZavLEADImage::QueryNewPalette()
{
    // Screens here are true colour: there is no palette to realise.
    return false;
}

// update() only queues a paint event; the painting happens later, from the event loop.
bool TZavLEADImage::ForceRepaint()
{
    update();
    return true;
}
