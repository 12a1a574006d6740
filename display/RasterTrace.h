#pragma once
// Following a line of ink on a raster bitmap from one point to another, and finding ink near a
// point: a pixel is ink when its colour lies far enough from the background's in hue, saturation
// and value.
#include "model/TakeoffConstants.h"

#include <QImage>
#include <QPoint>
#include <vector>

struct THSV
{
    double Hue = 0;
    double Sat = 0;
    double Val = 0;
};

THSV ColorToHSV(rtl::TColor color);

// The answer when no ink is found near a point.
constexpr QPoint TraceNotFound{-2147483647, -2147483647};

class RasterTracer
{
public:
    RasterTracer(const QImage &bitmap, rtl::TColor background);

    bool IsInk(int x, int y) const;
    // The first ink pixel at p or on the square rings of radius 1 to radius around it.
    bool FindInk(const QPoint &p, int radius, QPoint &found) const;
    // Traces from the ink near start, heading towards dir, to the ink near end. moveDelta is the
    // step length and the nearness that counts as arriving. 0: the end was reached; 1: no ink at
    // the start; 2: none at the end; 3: the trace ran into itself or came to nothing; 4: too long.
    int Trace(const TZavRealPoint &start, const TZavRealPoint &dir, const TZavRealPoint &end, int moveDelta,
              std::vector<QPoint> &points) const;

private:
    const QImage &m_bitmap;
    THSV m_background;
};
