/*
 * Replays the page's path operators on Picasso and keeps the state they share. Points are mapped
 * through CanvasMat before they are drawn, and m_gs.XPos and YPos hold the last mapped point for
 * later segments. m_open tells whether a path has begun: moveTo sets it, and the stroking, filling
 * and ending operators clear it so that the next moveTo begins afresh.
 */
#include "display/QuickPDFParse.h"

void TPDFParser::moveTo(double x, double y)
{
    // Later moves in an open path skip BeginPath, so several subpaths gather in one path and are
    // painted together.
    if (!m_open) {
        Picasso->BeginPath();
        m_open = true;
    }
    TZavRealPoint p = CanvasMat.map(x, y);
    Picasso->MoveTo(p.X, p.Y);
    m_gs.XPos = p.X;
    m_gs.YPos = p.Y;
}

void TPDFParser::lineTo(double x, double y)
{
    TZavRealPoint p = CanvasMat.map(x, y);
    // A segment to the point itself would vanish for snapping; a tiny offset keeps it a segment.
    if (p.X == m_gs.XPos && p.Y == m_gs.YPos)
        Picasso->AddLineToPath(p.X - 0.01 * m_gs.LineWidth, p.Y - 0.01 * m_gs.LineWidth);
    else
        Picasso->AddLineToPath(p.X, p.Y);
    m_gs.XPos = p.X;
    m_gs.YPos = p.Y;
}

void TPDFParser::closeSubpath()
{
    Picasso->ClosePath();
}

void TPDFParser::opMoveTo(std::string_view)
{
    // Operands come off the stack last first, and the declarations run left to right, so y must be
    // named before x.
    double y = popNum(), x = popNum();
    moveTo(x, y);
}

void TPDFParser::opLineTo(std::string_view)
{
    double y = popNum(), x = popNum();
    lineTo(x, y);
}

void TPDFParser::opCurveTo(std::string_view op)
{
    // v takes the current point as its first control point, y its end point as its second.
    TZavRealPoint p1, p2, p3;
    if (op == "c") {
        double y3 = popNum(), x3 = popNum(), y2 = popNum(), x2 = popNum(), y1 = popNum(), x1 = popNum();
        p1 = CanvasMat.map(x1, y1);
        p2 = CanvasMat.map(x2, y2);
        p3 = CanvasMat.map(x3, y3);
    } else if (op == "v") {
        double y3 = popNum(), x3 = popNum(), y2 = popNum(), x2 = popNum();
        // The stored point is already mapped; sending it through CanvasMat again would transform
        // it twice.
        p1 = TZavRealPoint{m_gs.XPos, m_gs.YPos};
        p2 = CanvasMat.map(x2, y2);
        p3 = CanvasMat.map(x3, y3);
    } else {
        double y3 = popNum(), x3 = popNum(), y1 = popNum(), x1 = popNum();
        p1 = CanvasMat.map(x1, y1);
        p3 = CanvasMat.map(x3, y3);
        p2 = p3;
    }
    Picasso->AddBezierToPath(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y);
    m_gs.XPos = p3.X;
    m_gs.YPos = p3.Y;
}

void TPDFParser::opClosePath(std::string_view)
{
    closeSubpath();
}

void TPDFParser::opRectangle(std::string_view)
{
    // Operands 10 20 30 5 give the corners (10,20), (40,20), (40,25) and (10,25); closing the
    // subpath draws the fourth side.
    double hh = popNum(), ww = popNum(), y = popNum(), x = popNum();
    moveTo(x, y);
    lineTo(x + ww, y);
    lineTo(x + ww, y + hh);
    lineTo(x, y + hh);
    closeSubpath();
}

void TPDFParser::opEndPath(std::string_view)
{
    Picasso->NullPath();
    m_open = false;
}

void TPDFParser::opStroke(std::string_view)
{
    recordEntity(pde_PolyLine);
    m_open = false;
}

void TPDFParser::opCloseStroke(std::string_view)
{
    closeSubpath();
    recordEntity(pde_Polygon);
    m_open = false;
}

void TPDFParser::opFill(std::string_view op)
{
    // f, F and B fill by the nonzero rule, f* and B* by the even-odd rule.
    m_gs.FillMode = op.size() == 2 ? 2 : 1;
    recordEntity(pde_PolyLine);
    m_open = false;
}

void TPDFParser::opCloseFill(std::string_view op)
{
    m_gs.FillMode = op.size() == 2 ? 2 : 1;
    closeSubpath();
    recordEntity(pde_Polygon);
    m_open = false;
}

void TPDFParser::opClip(std::string_view op)
{
    // m_open stays as it is, because in PDF a painting or ending operator still follows the clip
    // on the same path.
    Picasso->SetClippingPath(op.size() == 2 ? 2 : 1);
}

void TPDFParser::opInlineImage(std::string_view)
{
    recordEntity(pde_Image);
    // The image's raw bytes must be passed over, or they would be read as operators.
    m_tokens.skipInlineImage();
}
