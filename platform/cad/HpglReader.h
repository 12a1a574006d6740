#pragma once
#include "platform/cad/CadDrawing.h"

#include <QByteArray>
#include <memory>

namespace cad {

// Reads HPGL/2 plot files (with the PCL wrapper many drivers add) into a CadDrawing: pen moves
// become polylines in millimetres on one layer per pen ("PEN n"), with the pen's colour and
// width; circles, arcs, curves, rectangles, wedges, polygons (edged, filled or hatched), labels
// and symbols become their entities, clipped to the input window. Each page after the first is
// a layout of its own. Commands it does not draw are named in the load log.
class HpglReader
{
public:
    static constexpr size_t MaxEntities = 10'000'000;
    static constexpr size_t MaxPoints = 50'000'000;
    static constexpr qint64 MaxFileSize = qint64(1) * 1024 * 1024 * 1024;
    static constexpr double PlotterUnit = 0.025; // millimetres

    static bool looksLikeHpgl(const QByteArray &head);
    static std::unique_ptr<CadDrawing> readFile(const QString &fileName);
    static std::unique_ptr<CadDrawing> readData(const QByteArray &data, const QString &fileName = {});
};

} // namespace cad
