#pragma once

// The CAD kit's point, rectangle and transform records, shared with the takeoff model.
namespace cad {

struct TFPoint
{
    double X = 0;
    double Y = 0;
    double Z = 0;
    bool operator==(const TFPoint &) const = default;
};

// A drawing rectangle: Top is the larger Y in drawing coordinates (y up).
struct TFRect
{
    TFPoint TopLeft;
    TFPoint BottomRight;
    double left() const { return TopLeft.X; }
    double top() const { return TopLeft.Y; }
    double right() const { return BottomRight.X; }
    double bottom() const { return BottomRight.Y; }
    bool operator==(const TFRect &) const = default;
};

inline TFRect MakeFRect(double left, double top, double right, double bottom)
{
    return TFRect{TFPoint{left, top, 0}, TFPoint{right, bottom, 0}};
}

// An affine transform in 3D: the images of the three unit axes and the origin.
struct TFMatrix
{
    TFPoint EX{1, 0, 0};
    TFPoint EY{0, 1, 0};
    TFPoint EZ{0, 0, 1};
    TFPoint E0{0, 0, 0};
    bool operator==(const TFMatrix &) const = default;
};

} // namespace cad
