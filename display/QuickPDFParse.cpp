/*
 * Multiplies PDF matrices, edits entity records and collects path points, without drawing. The
 * collector and the entities keep paths in the same form: a flat list of points, each tagged as a
 * move, a line end or one of three curve points. A subpath starts at a move, and both closing and
 * joining paths rely on that tag.
 */
#include "display/QuickPDFParse.h"

#include <cmath>

// Points are row vectors, so the order matters. scale(2, 2) * translate(10, 0) takes x = 3 to 16,
// while translate(10, 0) * scale(2, 2) takes it to 26.
TPDFMatrix TPDFMatrix::operator*(const TPDFMatrix &m) const
{
    return TPDFMatrix{a * m.a + b * m.c, a * m.b + b * m.d,       c * m.a + d * m.c,
                      c * m.b + d * m.d, e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f};
}

// The number passed is ignored. The path, line width, entity type and selected point are not reset
// here.
void TZavPDFEntity::Create(int)
{
    FEntityNumber = -1;
    FLayer = -1;
    FText.clear();
    FTextFont.clear();
    FTextMode = 0;
    FTextScaling = 100.0;
    FTextSize = 0.1;
    FTextRotation = 0;
    FFillMode = 0;
    FFillColor = 0;
    FStrokeColor = 0;
    FFillColorSpace.clear();
    FStrokeColorSpace.clear();
}

void TZavPDFEntity::AddPoint(double PntX, double PntY, TZavEntityPointType PtType)
{
    fPath.push_back(TZavEntityPoint{TZavRealPoint{PntX, PntY}, PtType});
}

// Create would reset the stroke colour and both colour-space names, so they are saved around it;
// the fill colour does go back to 0.
void TZavPDFEntity::Clear()
{
    rtl::TColor stroke = FStrokeColor;
    QString fillSpace = FFillColorSpace, strokeSpace = FStrokeColorSpace;
    fPath.clear();
    Create(0);
    FStrokeColor = stroke;
    FFillColorSpace = fillSpace;
    FStrokeColorSpace = strokeSpace;
}

// Joins at the ends that lie closer, without reversing either path. With (0,0)-(10,0) here and
// (11,0)-(20,0) new, the gaps are 1 and 20, so the new path is appended; on a tie it goes in
// front. Moves in the part added behind become lines, which keeps the join connected.
void TZavPDFEntity::AddPath(const TZavObjPointArray &newPath)
{
    if (fPath.empty() || newPath.empty())
        return;
    auto dist = [](const TZavRealPoint &p, const TZavRealPoint &q) { return std::hypot(p.X - q.X, p.Y - q.Y); };
    if (dist(fPath.back().Point, newPath.front().Point) < dist(fPath.front().Point, newPath.back().Point)) {
        for (TZavEntityPoint p : newPath) {
            if (p.PointType == ept_Move)
                p.PointType = ept_Line;
            fPath.push_back(p);
        }
    } else {
        TZavObjPointArray joined = newPath;
        for (TZavEntityPoint p : fPath) {
            if (p.PointType == ept_Move)
                p.PointType = ept_Line;
            joined.push_back(p);
        }
        fPath = std::move(joined);
    }
}

void TZavPDFEntity::CopyEntity(const TZavPDFEntity &Value)
{
    *this = Value;
}

void TPDFParsePicasso::MoveTo(double NewX, double NewY)
{
    FPath.push_back(TZavEntityPoint{TZavRealPoint{NewX, NewY}, ept_Move});
}

void TPDFParsePicasso::AddLineToPath(double EndX, double EndY)
{
    FPath.push_back(TZavEntityPoint{TZavRealPoint{EndX, EndY}, ept_Line});
}

void TPDFParsePicasso::AddBezierToPath(double CtAX, double CtAY, double CtBX, double CtBY, double EndX, double EndY)
{
    FPath.push_back(TZavEntityPoint{TZavRealPoint{CtAX, CtAY}, ept_Curve2});
    FPath.push_back(TZavEntityPoint{TZavRealPoint{CtBX, CtBY}, ept_Curve3});
    FPath.push_back(TZavEntityPoint{TZavRealPoint{EndX, EndY}, ept_Curve4});
}

// Closes the last subpath only, found by searching back for its move; without one the first point
// serves. No line is added when the ends already match exactly.
void TPDFParsePicasso::ClosePath()
{
    if (FPath.empty())
        return;
    size_t start = 0;
    for (size_t i = FPath.size(); i-- > 0;)
        if (FPath[i].PointType == ept_Move) {
            start = i;
            break;
        }
    TZavRealPoint first = FPath[start].Point;
    const TZavRealPoint &last = FPath.back().Point;
    if (last.X != first.X || last.Y != first.Y)
        FPath.push_back(TZavEntityPoint{first, ept_Line});
}

void TPDFParsePicasso::SetClippingPath(TPDFFillMode FillMode)
{
    FFillMode = FillMode;
    FIsClippingPath = true;
    FNeedClipRegion = true;
}
