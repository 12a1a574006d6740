#include "model/DrawingHelpers.h"
#include "model/ZavAdvDrawlistN.h"
#include "model/ZavDrawingList.h"

#include <cmath>

namespace {

// Steps are measured over this many of them, so a step of a fraction of a pixel shows although
// each position is a whole pixel.
constexpr int kProbeSteps = 100;

double screenDistance(const QPoint &a, const QPoint &b)
{
    return std::hypot(static_cast<double>(a.x()) - b.x(), static_cast<double>(a.y()) - b.y());
}

} // namespace

void TZavAdvDrawListN::Draw()
{
    if (!DrawingListOS())
        return;
    if (DrawGrid())
        drawGridLines();
    TZavAdvDrawListOS::Draw();
}

// A step that is not a positive finite number would never reach the end of the grid, and one
// below a pixel would paint the area solid with millions of lines: such a direction is left out.
void TZavAdvDrawListN::drawGridLines()
{
    const bool finiteArea = std::isfinite(GridStart.X) && std::isfinite(GridStart.Y) && std::isfinite(GridEnd.X) &&
        std::isfinite(GridEnd.Y);
    if (!fDrawCanvas || !finiteArea)
        return;
    const double metric = Units() == kUnitsMetric ? 2.54 : 1.0;
    const double stepX = GridSize() * DpiX() / fAdjFactor / metric;
    const double stepY = GridSize() * DpiY() / fAdjFactorY / metric;
    auto visibleStep = [&](double step, bool alongX) {
        if (!std::isfinite(step) || step <= 0)
            return false;
        const QPoint from = DrawingToScreen(GridStart.X, GridStart.Y);
        const QPoint to = alongX ? DrawingToScreen(GridStart.X + kProbeSteps * step, GridStart.Y)
                                 : DrawingToScreen(GridStart.X, GridStart.Y + kProbeSteps * step);
        return screenDistance(from, to) >= kProbeSteps;
    };
    paint::Graphics graphics(*fDrawCanvas);
    const QPen pen = CreateStylePen(GridColor, 1, 0);
    if (visibleStep(stepX, true)) {
        for (double k = 0, x = GridStart.X; x < GridEnd.X; x = GridStart.X + ++k * stepX)
            graphics.DrawLine(pen, DrawingToScreen(x, GridStart.Y), DrawingToScreen(x, GridEnd.Y));
    }
    if (visibleStep(stepY, false)) {
        for (double k = 0, y = GridStart.Y; y < GridEnd.Y; y = GridStart.Y + ++k * stepY)
            graphics.DrawLine(pen, DrawingToScreen(GridStart.X, y), DrawingToScreen(GridEnd.X, y));
    }
}
