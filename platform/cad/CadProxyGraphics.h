#pragma once
#include "platform/cad/CadPoint.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// The graphics a custom object leaves in a drawing for readers that do not know it (a proxy
// entity's records), and how a proxy is split into entities of its own.
namespace cad {

// One drawing record of a proxy's graphics: straight lines (a polyline's or polygon's record,
// each segment one line), a circle, a circular arc, a text, or a shape this kit makes no entity of
// (meshes, shells, rays, compressed polylines). Attribute records (colour, layer, matrices) are
// no shapes and are passed over.
struct ProxySubEntity
{
    enum class Kind : uint8_t { Lines, Circle, Arc, Text, Other };
    Kind kind = Kind::Other;
    std::vector<TFPoint> points; // lines: the vertices, a polygon's first again at its end
    TFPoint centre; // circles, arcs; a text's insertion point
    double radius = 0;
    double startDeg = 0, endDeg = 0; // arcs, counter-clockwise
    double height = 0, rotationDeg = 0, widthFactor = 1, obliqueDeg = 0; // texts
    QString text;

    // The lines of a lines record, one for every other sub-entity.
    size_t count() const { return kind == Kind::Lines ? (points.size() > 1 ? points.size() - 1 : 0) : 1; }
};

// Decodes the records; damaged or cut records end the decoding with what was read so far.
// Coordinates beyond the kit's range read as 0. More than maxPoints vertices in all is refused
// with a CadLoadError.
std::vector<ProxySubEntity> DecodeProxyGraphics(const QByteArray &data, size_t maxPoints);

// A proxy of more sub-entities than this is replaced by its pieces; a smaller one stays whole.
constexpr size_t ProxyExplodeMinimum = 11;

struct ProxyPiece
{
    enum class Kind : uint8_t { Polyline, Circle, Arc, Text };
    Kind kind = Kind::Polyline;
    std::vector<TFPoint> points; // polylines
    ProxySubEntity shape; // circles, arcs, texts
};

struct ProxyExplosion
{
    std::vector<ProxyPiece> pieces; // entities to add, in the order of the graphics
    bool keepProxy = true; // the proxy stays (with its own graphics) beside the pieces
};

// Splits a proxy: lines that meet end to start become one polyline, a line that starts elsewhere
// begins a new one; circles, arcs and texts (unless empty) become entities of their own. After
// the last sub-entity the proxy is gone. A shape of no entity ends the split at once: the pieces
// made so far stay and so does the proxy. A proxy of too few sub-entities is left whole.
ProxyExplosion ExplodeProxy(const std::vector<ProxySubEntity> &subEntities);

// What a proxy left whole draws: each lines record as a polyline, circles and arcs flattened.
std::vector<std::vector<TFPoint>> ProxyOutlines(const std::vector<ProxySubEntity> &subEntities);

} // namespace cad
