#pragma once
#include "platform/cad/CadRenderer.h"

#include <QPointF>

namespace cad {

enum class CadSnapMode : uint8_t {
    None,
    Insertion,
    EndPoint,
    Center,
    Node,
    Middle,
    Perpendicular,
    Nearest,
    Intersection,
    Parallel,
    Quadrant
};

constexpr uint32_t SnapBit(CadSnapMode m)
{
    return 1u << unsigned(m);
}
constexpr uint32_t SnapAll = SnapBit(CadSnapMode::Insertion) | SnapBit(CadSnapMode::EndPoint) |
    SnapBit(CadSnapMode::Center) | SnapBit(CadSnapMode::Node) | SnapBit(CadSnapMode::Middle) |
    SnapBit(CadSnapMode::Perpendicular) | SnapBit(CadSnapMode::Nearest) | SnapBit(CadSnapMode::Intersection) |
    SnapBit(CadSnapMode::Parallel) | SnapBit(CadSnapMode::Quadrant);

struct CadSnapResult
{
    bool Found = false;
    TFPoint Point; // drawing coordinates
    CadSnapMode Mode = CadSnapMode::None;
    const CadEntity *Entity = nullptr; // the entity snapped to, possibly inside a block
    const CadContainer *Container = nullptr;
    TFMatrix Matrix; // the entity's transform into the drawing
    double Distance = 0; // device pixels from the cursor
};

// Object snap: finds the characteristic point of the entities near a cursor, within a device
// distance, for the modes in a mask. Perpendicular and parallel need a reference point (the
// last point placed).
//
// A cursor within the aperture (device pixels) of a drawn line or curve is on that entity, and
// the click means it: the answer is then a point that marks something (an end, a quadrant, an
// intersection, ...) where one lies on that entity within the aperture, else the nearest point on
// the entity itself, exact on circles and arcs. Points that mark other entities farther off never
// pull such a click away from what it is on. An aperture of 0 leaves every click to the reach.
class CadSnapper
{
public:
    static CadSnapResult snap(const CadDrawing &drawing, int layout, const CadViewTransform &view,
                              const QPointF &cursor, double pixelDistance, uint32_t mask,
                              const TFPoint *reference = nullptr, double aperture = 0);
    // The point nearest the cursor on the drawn line or curve it is on (within the aperture),
    // whatever marks lie near; nothing when it is on none.
    static CadSnapResult curvePoint(const CadDrawing &drawing, int layout, const CadViewTransform &view,
                                    const QPointF &cursor, double aperture);
};

} // namespace cad
