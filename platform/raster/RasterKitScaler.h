#pragma once
// Paints any part of a large picture at any zoom quickly: reductions are taken from a cached
// chain of half-size copies (each pixel the mean of four), so painting a screenful reads about a
// screenful of pixels whatever the zoom. The chain is rebuilt when the picture changes.
#include <QImage>
#include <QRectF>
#include <vector>

class QPainter;

namespace rasterkit {

class RasterKitScaler
{
public:
    // Paints the source rectangle (picture pixels, may reach outside the picture) of image into
    // the target rectangle; what lies outside the picture is not painted.
    void paint(QPainter &painter, const QRectF &target, const QImage &image, const QRectF &source);
    // Builds the reductions a paint at this scale (target / source) would use.
    void prepare(const QImage &image, double scale);
    void clear();
    int levelCount() const { return int(m_levels.size()); }
    // Whether every pixel paint() gives depends only on its place relative to the target: a frame
    // painted before the target moved by whole pixels may then keep its pixels, moved alike, and
    // have only the rest painted.
    bool paintsMovedAlike(const QRectF &target, const QImage &image, const QRectF &source);
    // The device pixels within visible to which paint(), on an unclipped painter of a 32-bit
    // picture that it does not move or scale, gives opaque pixels of the picture; empty when
    // paint() leaves the painting to the painter.
    QRect covers(const QRectF &target, const QImage &image, const QRectF &source, const QRectF &visible);

private:
    // How a paint at a scale goes, decided over the whole target and source.
    struct Way
    {
        double sx = 1, sy = 1;
        int index = 0; // the reduction used
        double f = 1, fy = 1; // picture pixels per pixel of that reduction
        QRectF ls; // the source in the reduction's pixels
        bool reduced = false; // smaller than the reduction: resampled here
        bool copied = false; // within a pixel of its own size: copied without resampling
    };
    Way way(const QRectF &target, const QImage &image, const QRectF &source);
    const QImage &level(const QImage &image, int index);
    // Paints the part visible of the target that lands on the device; sx, sy: the target's scale.
    void paintVisible(QPainter &painter, const QRectF &target, const QRectF &source, const QRectF &visible,
                      const QImage &image, double sx, double sy);
    void sync(const QImage &image);
    bool reducesOwnWay(const QImage &level) const;

    // The part of a level to paint, as 32-bit pixels in the kept buffer.
    QImage convertPart(const QImage &level, const QRect &part);
    // Paints the visible part of a reduction of the level's part ls into target, resampled
    // straight into the kept buffer; false for a format or transform it leaves to the painter.
    bool paintReduced(QPainter &painter, const QRectF &target, const QRectF &ls, const QRectF &visible,
                      const QImage &level);
    // The kept buffer grown to at least size, or once for a size beyond a few screens; null
    // when no memory is to be had.
    QImage *buffer(const QSize &size, QImage &once);

    QImage m_buffer;
    qint64 m_key = 0;
    QSize m_size;
    std::vector<QImage> m_levels; // m_levels[i] is 1 / 2^(i+1) of the picture
};

// One half-size reduction: Grayscale8 stays Grayscale8, everything else becomes RGB32.
QImage halfSize(const QImage &image);

} // namespace rasterkit
