#pragma once
#include "platform/cad/CadDrawing.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QTransform>

class QPainter;

namespace cad {

// Maps drawing coordinates (y up) to device coordinates (y down): a quarter-turn rotation about
// Z, a uniform scale and an offset. Several views keep one each over the same drawing.
struct CadViewTransform
{
    double Scale = 1; // device units per drawing unit
    int QuarterTurns = 0; // counter-clockwise, 0..3
    double OffsetX = 0; // device position of the drawing origin
    double OffsetY = 0;

    // Rotation in hundredths of a degree (multiples of 9000, any sign) to quarter turns.
    static int quarterTurnsOf(int hundredthsOfDegree);

    QPointF toDevice(const TFPoint &p) const;
    TFPoint toDrawing(const QPointF &d) const;
    QTransform qtransform() const;
    // The drawing box seen through a device rectangle.
    TFBox drawingBox(const QRectF &device) const;
    QRectF deviceRect(const TFBox &drawing) const;

    // Shows the drawing rectangle inside the device rectangle, centred, keeping the aspect.
    static CadViewTransform fit(const TFBox &drawing, const QRectF &device, int quarterTurns);
};

struct CadRenderOptions
{
    int Layout = 0;
    QColor Background = Qt::white;
    QColor DefaultColor = Qt::black; // replaces colour 7 and colours too close to the background
    bool Monochrome = false;
    bool ShowLineWeights = true;
    double Dpi = 96; // device resolution, for line weights
    bool FillSolids = true;
    bool DrawViewports = true; // paper layouts show the model through their viewports
    // Pixel shortcuts for dense drawings: entities that cover less than a device pixel each way
    // become one dot in their colour instead of being stroked, and thin solid lines are set
    // straight into the pixels of an image painted without transform or clip of its own. Stroking
    // through the painter costs far more than the few pixels such pieces end up as.
    bool PixelShortcuts = false;
};

struct CadRenderStats
{
    size_t Candidates = 0; // top-level entities the spatial index returned
    size_t Drawn = 0; // entities drawn, nested ones included
};

// Draws a layout of a drawing with QPainter: only the entities the spatial index finds in the
// painter's visible area are visited.
class CadRenderer
{
public:
    static CadRenderStats draw(QPainter &painter, const CadDrawing &drawing, const CadViewTransform &view,
                               const QRectF &deviceArea, const CadRenderOptions &options = {});
    // The raster of an image definition when its file was found (as recorded, beside the
    // drawing, or by name in the drawing's folder); null otherwise. Loaded once per path.
    static const QImage *imageOf(const CadDrawing &d, int imageDef);
    // The colour an entity shows in, given its insert's colour for ByBlock.
    static QColor entityColor(const CadDrawing &d, const CadEntity &e, const QColor &byBlock,
                              const CadRenderOptions &options);
};

} // namespace cad
