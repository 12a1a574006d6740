#include "model/DrawingHelpers.h"
#include "model/ZavAdvDrawlistOS.h"
#include "model/ZavCellList.h"

#include "platform/rtl/Rounding.h"

#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace {

// A frame of this many cells or more gathers its direct drawing and paints it together, in bands
// of rows on several threads when there is enough of it; fewer cells paint as they are drawn.
constexpr int kGatheredCells = 32;

// Keeps a canvas's pen and brush across a selection drawing.
class PenBrushKeeper
{
public:
    explicit PenBrushKeeper(paint::TCanvas &canvas) : m_canvas(canvas), m_pen(canvas.Pen), m_brush(canvas.Brush) { }
    ~PenBrushKeeper()
    {
        m_canvas.Pen = m_pen;
        m_canvas.Brush = m_brush;
    }
    PenBrushKeeper(const PenBrushKeeper &) = delete;
    PenBrushKeeper &operator=(const PenBrushKeeper &) = delete;

private:
    paint::TCanvas &m_canvas;
    paint::TPen m_pen;
    paint::TBrush m_brush;
};

} // namespace

// Everything shown for the current drawing: with an object in the editor only that object;
// otherwise the other cells asked for (all, or the selected ones of this drawing) and the
// current cell last, on top.
void TZavAdvDrawListOS::Draw()
{
    Redraw = false;
    if (fEditObject) {
        DrawEditObject();
        return;
    }
    TZavCustomCellList *cells = CurrentCellList();
    if (!cells)
        return;
    const int current = cells->CellIndex();
    const paint::GatheringScope gathering(
        fDrawCanvas, !fShowPoints && (AllCells || SelectedCells) && cells->Count() >= kGatheredCells);
    if (!fShowPoints && current >= 0) {
        const int currentDrawing = cells->DrawingIndex();
        for (int i = 0; i < cells->Count(); ++i) {
            if (i == current)
                continue;
            bool draw = AllCells;
            if (!draw && SelectedCells) {
                cells->setCellIndex(i);
                draw = CellSelection.indexOf(cells->CellRef()) >= 0 && cells->DrawingIndex() == currentDrawing;
            }
            if (draw) {
                cells->setCellIndex(i);
                DrawCell();
            }
        }
        cells->setCellIndex(current);
    }
    if (current >= 0)
        DrawCell();
}

// Lines grow with the zoom, so a takeoff stays as visible as the drawing under it.
void TZavAdvDrawListOS::DrawCell()
{
    std::optional<int> width;
    const double zoom = Zoom();
    if (zoom > 0) {
        const int w = drawLineWidth();
        width = std::max(w, rtl::RoundToInt(w * zoom / 100));
    }
    DrawStyleScope scope(*this, std::nullopt, width);
    TZavAdvCustomDrawListVB::DrawCell();
}

void TZavAdvDrawListOS::resetCanvas()
{
    if (!fDrawCanvas)
        return;
    fDrawCanvas->Pen = paint::TPen{rtl::clBlack, 1, paint::psSolid, paint::TPenMode::pmCopy};
    fDrawCanvas->Brush = paint::TBrush{rtl::clBlack, paint::TBrushStyle::bsClear};
}

void TZavAdvDrawListOS::DrawCircle3(const QPoint &p1, const QPoint &p2, const QPoint &p3, paint::TCanvas *canvas,
                                    int width, int lineStyle, rtl::TColor color, int fillStyle, bool fill,
                                    bool negative, QPoint &centre, int &radius)
{
    TZavAdvCustomDrawListVB::DrawCircle3(p1, p2, p3, canvas, width, lineStyle, color, fillStyle, fill, negative, centre,
                                         radius);
    resetCanvas();
}

void TZavAdvDrawListOS::DrawPolygon(std::span<const QPoint> points, rtl::TColor color, paint::TCanvas *canvas,
                                    int width, int fillStyle, int lineStyle, bool fill, bool negative)
{
    TZavAdvCustomDrawListVB::DrawPolygon(points, color, canvas, width, fillStyle, lineStyle, fill, negative);
    resetCanvas();
}

// The viewer draws its own cross-hair; the draw list adds the outline of an object being copied
// and the box of a comment being placed, both in XOR around the cursor.
void TZavAdvDrawListOS::DrawCursor()
{
    if (fCursorX == -1 || fCursorY == -1 || !fDrawCanvas)
        return;
    paint::TCanvas &canvas = *fDrawCanvas;
    const QPoint cursor(fCursorX, fCursorY);
    const bool copyOutline = fCopyObject && fCopyCursor.Allocated;
    if (copyOutline) {
        const paint::TPen keep = canvas.Pen;
        canvas.Pen = paint::TPen{rtl::clWhite, 1, paint::psSolid, paint::TPenMode::pmXor};
        std::vector<QPoint> outline;
        outline.reserve(fCopyCursor.Cursor.size());
        for (const QPoint &p : fCopyCursor.Cursor)
            outline.push_back(cursor + p);
        canvas.Polyline(outline);
        canvas.Pen = keep;
    } else if (!DrawAnnotateCursor || fShowPoints) {
        return;
    }
    const QRect &r = AnnotateCursor;
    const int left = cursor.x() + r.left(), top = cursor.y() + r.top();
    const int right = left + r.width(), bottom = top + r.height();
    canvas.Pen.Style = paint::psSolid;
    canvas.Pen.Color = SelectionColor;
    canvas.Pen.Mode = paint::TPenMode::pmXor;
    canvas.MoveTo(left, top);
    canvas.LineTo(right, top);
    canvas.LineTo(right, bottom);
    canvas.LineTo(left, bottom);
    canvas.LineTo(left, top);
    canvas.MoveTo(cursor.x(), cursor.y());
    canvas.Pen.Mode = paint::TPenMode::pmCopy;
}

void TZavAdvDrawListOS::DrawSelectedLine(const QPoint &p0, const QPoint &p1, int penWidth)
{
    if (!fDrawCanvas)
        return;
    PenBrushKeeper keep(*fDrawCanvas);
    SetPenStyle(fDrawCanvas, true, paint::psSolid, penWidth, SelectionColor);
    fDrawCanvas->MoveTo(p0.x(), p0.y());
    fDrawCanvas->LineTo(p1.x(), p1.y());
}

void TZavAdvDrawListOS::DrawSelectedArc(const QPoint &p0, const QPoint &p1, const QPoint &p2)
{
    if (!fDrawCanvas)
        return;
    PenBrushKeeper keep(*fDrawCanvas);
    SetPenStyle(fDrawCanvas, true, paint::psSolid, 3, SelectionColor);
    int n = 0;
    double startAngle = 0, endAngle = 0, sweep = 0;
    RCircle circle;
    ArcThroughPoints(n, startAngle, endAngle, sweep, RXYCoord{double(p0.x()), double(p0.y())},
                     RXYCoord{double(p1.x()), double(p1.y())}, RXYCoord{double(p2.x()), double(p2.y())}, circle);
    // The arc is one polyline, so each pixel is flipped once and a second drawing restores it.
    std::vector<QPoint> points{p0};
    if (circle.R == -1) {
        points.push_back(p1);
    } else {
        constexpr double kTurn = 2 * std::numbers::pi;
        for (int k = 1; k <= n - 2; ++k) {
            const double angle = std::fmod(std::fmod(startAngle + k * sweep / (n - 1), kTurn) + kTurn, kTurn);
            points.push_back(QPoint(rtl::RoundToInt(circle.CX + circle.R * std::cos(angle)),
                                    rtl::RoundToInt(circle.CY + circle.R * std::sin(angle))));
        }
    }
    points.push_back(p2);
    fDrawCanvas->Polyline(points);
    fDrawCanvas->PenPos = p2;
}

void TZavAdvDrawListOS::DrawSelectedCurve(std::span<const QPoint> points)
{
    if (!fDrawCanvas)
        return;
    PenBrushKeeper keep(*fDrawCanvas);
    SetPenStyle(fDrawCanvas, true, paint::psSolid, 3, SelectionColor);
    fDrawCanvas->PolyBezier(points);
}

void TZavAdvDrawListOS::DrawSelectedPoint(const QPoint &) { }
