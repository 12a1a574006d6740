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

#include <algorithm>
#include <cmath>
#include <limits>

namespace cad {

inline TFPoint operator+(const TFPoint &a, const TFPoint &b)
{
    return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}
inline TFPoint operator-(const TFPoint &a, const TFPoint &b)
{
    return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
inline TFPoint operator*(const TFPoint &a, double k)
{
    return {a.X * k, a.Y * k, a.Z * k};
}
inline double Dot(const TFPoint &a, const TFPoint &b)
{
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}
inline TFPoint Cross(const TFPoint &a, const TFPoint &b)
{
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
inline double Length(const TFPoint &a)
{
    return std::sqrt(Dot(a, a));
}
inline double Distance2D(const TFPoint &a, const TFPoint &b)
{
    return std::hypot(a.X - b.X, a.Y - b.Y);
}
inline bool IsFinite(const TFPoint &p)
{
    return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z);
}

// The point a transform maps p to.
inline TFPoint Transform(const TFMatrix &m, const TFPoint &p)
{
    return {m.EX.X * p.X + m.EY.X * p.Y + m.EZ.X * p.Z + m.E0.X, m.EX.Y * p.X + m.EY.Y * p.Y + m.EZ.Y * p.Z + m.E0.Y,
            m.EX.Z * p.X + m.EY.Z * p.Y + m.EZ.Z * p.Z + m.E0.Z};
}

// A direction transformed without the translation.
inline TFPoint TransformVector(const TFMatrix &m, const TFPoint &v)
{
    return {m.EX.X * v.X + m.EY.X * v.Y + m.EZ.X * v.Z, m.EX.Y * v.X + m.EY.Y * v.Y + m.EZ.Y * v.Z,
            m.EX.Z * v.X + m.EY.Z * v.Y + m.EZ.Z * v.Z};
}

// outer * inner: first inner, then outer.
inline TFMatrix Multiply(const TFMatrix &outer, const TFMatrix &inner)
{
    TFMatrix r;
    r.EX = TransformVector(outer, inner.EX);
    r.EY = TransformVector(outer, inner.EY);
    r.EZ = TransformVector(outer, inner.EZ);
    r.E0 = Transform(outer, inner.E0);
    return r;
}

inline TFMatrix TranslationMatrix(const TFPoint &d)
{
    TFMatrix m;
    m.E0 = d;
    return m;
}

inline TFMatrix ScaleRotateMatrix(double sx, double sy, double sz, double angleRad)
{
    const double c = std::cos(angleRad), s = std::sin(angleRad);
    TFMatrix m;
    m.EX = {c * sx, s * sx, 0};
    m.EY = {-s * sy, c * sy, 0};
    m.EZ = {0, 0, sz};
    return m;
}

// The inverse of the 2D part (X and Y) of a transform; false when it is singular.
inline bool Invert2D(const TFMatrix &m, TFMatrix &inv)
{
    const double det = m.EX.X * m.EY.Y - m.EY.X * m.EX.Y;
    if (!(std::fabs(det) > 1e-300) || !std::isfinite(det))
        return false;
    inv = TFMatrix{};
    inv.EX = {m.EY.Y / det, -m.EX.Y / det, 0};
    inv.EY = {-m.EY.X / det, m.EX.X / det, 0};
    inv.E0 = {-(inv.EX.X * m.E0.X + inv.EY.X * m.E0.Y), -(inv.EX.Y * m.E0.X + inv.EY.Y * m.E0.Y), 0};
    return true;
}

// The 2D scale a transform applies to lengths (geometric mean of the axes).
inline double LinearScale(const TFMatrix &m)
{
    return std::sqrt(std::fabs(m.EX.X * m.EY.Y - m.EY.X * m.EX.Y));
}

// An axis-aligned box in drawing coordinates that starts empty; unlike TFRect it keeps
// min/max so that growing it is one comparison per axis.
struct TFBox
{
    double MinX = std::numeric_limits<double>::infinity();
    double MinY = std::numeric_limits<double>::infinity();
    double MaxX = -std::numeric_limits<double>::infinity();
    double MaxY = -std::numeric_limits<double>::infinity();

    bool isEmpty() const { return !(MinX <= MaxX && MinY <= MaxY); }
    void add(double x, double y)
    {
        MinX = std::min(MinX, x);
        MinY = std::min(MinY, y);
        MaxX = std::max(MaxX, x);
        MaxY = std::max(MaxY, y);
    }
    void add(const TFPoint &p) { add(p.X, p.Y); }
    void add(const TFBox &b)
    {
        if (!b.isEmpty()) {
            add(b.MinX, b.MinY);
            add(b.MaxX, b.MaxY);
        }
    }
    bool intersects(const TFBox &b) const
    {
        return !isEmpty() && !b.isEmpty() && MinX <= b.MaxX && b.MinX <= MaxX && MinY <= b.MaxY && b.MinY <= MaxY;
    }
    bool contains(const TFBox &b) const
    {
        return !isEmpty() && MinX <= b.MinX && MinY <= b.MinY && b.MaxX <= MaxX && b.MaxY <= MaxY;
    }
    double width() const { return isEmpty() ? 0 : MaxX - MinX; }
    double height() const { return isEmpty() ? 0 : MaxY - MinY; }
    TFRect toRect() const { return isEmpty() ? TFRect{} : MakeFRect(MinX, MaxY, MaxX, MinY); }
    static TFBox fromRect(const TFRect &r)
    {
        TFBox b;
        b.add(r.TopLeft);
        b.add(r.BottomRight);
        return b;
    }
    // The box of this box's four corners under a transform.
    TFBox transformed(const TFMatrix &m) const
    {
        TFBox r;
        if (isEmpty())
            return r;
        r.add(Transform(m, {MinX, MinY, 0}));
        r.add(Transform(m, {MaxX, MinY, 0}));
        r.add(Transform(m, {MinX, MaxY, 0}));
        r.add(Transform(m, {MaxX, MaxY, 0}));
        return r;
    }
};

} // namespace cad
