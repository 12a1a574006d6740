#pragma once
#include "platform/cad/CadDrawing.h"

#include <QByteArray>
#include <QStringList>

namespace cad {

// Turns the vector paths of one PDF page into entities of a drawing's block: stroked paths
// become lines and polylines, filled ones solid hatches, curves flattened finely enough that
// their ends and corners stay exact, and its words text entities. Coordinates are the page's in
// inches from its bottom-left corner, so a sheet keeps its printed size. Images and shadings are
// not turned into entities; what was left out is named in the log once. A page whose content
// cannot be read throws CadLoadError.
class PdfPageVectors
{
public:
    // Paths a page may paint, so that a small file of repeated operators cannot make millions.
    static constexpr size_t MaxEntities = 5'000'000;
    static constexpr int MaxSaveDepth = 64;
    // The load log's line for a page's images, which are not turned into entities.
    static QString imagesNotShown() { return QStringLiteral("The sheets' images are not shown."); }

    // Reads page pageNumber (from 1) of the PDF document in pdf into block of d. The budget is the
    // number of entities the page may add; it is lowered by what was added.
    static void read(const QByteArray &pdf, int pageNumber, CadDrawing &d, int block, size_t &budget, QStringList &log);
};

} // namespace cad
