#pragma once
// A reduced or enlarged paint's pixels worked out in the processor's wide registers, where it
// has them. A reduction's samples:
// each result row is two picture rows mixed across (a picture row mixed once serves every result
// row that reads it) and then mixed down. Every channel is rounded as the one-pixel-at-a-time
// sample rounds it, so the pixels are the same to the bit.
#include <QImage>
#include <memory>
#include <vector>

namespace rasterkit {

// Where a result pixel of a row or column takes its colour: the two neighbouring picture pixels
// and the weight (0..256) of the second. The second is the next pixel but at the picture's last
// one, where the weight is nought.
struct ScalerTap
{
    int a, b, w;
};

class WideReduction
{
public:
    // Prepared once per paint for the result columns cols of a paint from level; null where this
    // processor or the level's format is left to the narrow way.
    static std::unique_ptr<WideReduction> make(const QImage &level, const std::vector<ScalerTap> &cols);
    virtual ~WideReduction() = default;
    // Result rows r0 to r1 of the paint, each an opaque 32-bit row at bits + r * bytesPerLine.
    virtual void rows(const std::vector<ScalerTap> &rows, size_t r0, size_t r1, uchar *bits,
                      qsizetype bytesPerLine) const = 0;
};

// An enlargement's rows, each result pixel the picture pixel under its centre, fetched eight at a
// time.
class WideEnlargement
{
public:
    // Prepared once per paint for the picture columns cols (one per result pixel) of level; null
    // where this processor or the level's format is left to the narrow way.
    static std::unique_ptr<WideEnlargement> make(const QImage &level, const std::vector<int> &cols);
    virtual ~WideEnlargement() = default;
    // One result row from the picture row line, as opaque 32-bit pixels.
    virtual void row(QRgb *d, const uchar *line) const = 0;
};

} // namespace rasterkit
