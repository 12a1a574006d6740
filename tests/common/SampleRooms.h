#pragma once
// The room drawn on each drawing of the sample project, for tests that measure it through the
// control: the cell that takes it, the drawing it is on, its corners in the drawing's own
// coordinates (PDF points, scan pixels, DXF millimetres) and its true area (square metres, square
// feet, square metres), within what clicks on the pixels of a window fitted to the drawing give.
#include <QPointF>
#include <vector>

namespace testsupport {

struct SampleRoom
{
    const char *name;
    const char *cell; // on the sheet "Takeoff"
    int drawing;
    std::vector<QPointF> corners;
    double area;
    double tolerance;
};

// A point of the plan, in millimetres on the sheet.
inline QPointF SamplePlanPoint(double xMm, double yMm)
{
    constexpr double pointsPerMm = 72.0 / 25.4;
    return {xMm * pointsPerMm, yMm * pointsPerMm};
}

inline const std::vector<SampleRoom> &SampleRooms()
{
    static const std::vector<SampleRoom> rooms{
        {"plan.pdf",
         "B4",
         0,
         {SamplePlanPoint(50, 50), SamplePlanPoint(150, 50), SamplePlanPoint(150, 110), SamplePlanPoint(50, 110)},
         60,
         0.01},
        {"scan.tif", "B7", 1, {{200, 200}, {1200, 200}, {1200, 800}, {200, 800}}, 240, 0.5},
        {"site.dxf", "B10", 2, {{0, 0}, {10000, 0}, {10000, 6000}, {0, 6000}}, 60, 0.5},
    };
    return rooms;
}

} // namespace testsupport
