/*
 * Paints takeoff cells for the preview and the printer and adds sub-total labels, the style legend
 * and the title block. NewPreview and doPrintTakeoff share one pattern: make a cell current, paint
 * it, then measure it with a label callback that draws on top. Painting and measuring work on the
 * current cell, so the cell index has to be set before they run. PrintStyles also walks the cells
 * and moves the style set's selection, and puts both back at the end.
 */
#include "model/DrawingHelpers.h"
#include "model/PolygonHelpers.h"
#include "model/StyleLegendName.h"
#include "model/ZavAdvCustomDrawListVB.h"
#include "model/ZavCellList.h"
#include "model/ZavPointList.h"
#include "model/ZavStyleExample.h"
#include "model/zavannotate.h"

#include "platform/paint/Graphics.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/ScreenMetrics.h"

#include <QDate>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Text with its top-left corner at (x, y) in the canvas font and its colour.
void canvasText(paint::TCanvas &canvas, int x, int y, const QString &text)
{
    paint::Graphics graphics(canvas);
    graphics.DrawString(text, canvas.DeviceFont(), QPointF(x, y), QBrush(rtl::ToQColor(canvas.Font.Color)));
}

// The same, clipped to a rectangle.
void clippedText(paint::TCanvas &canvas, const QRect &clip, int x, int y, const QString &text)
{
    QPainter *painter = canvas.painter();
    if (!painter)
        return;
    painter->save();
    painter->setClipRect(clip, Qt::IntersectClip);
    canvasText(canvas, x, y, text);
    painter->restore();
}

// The legend's row of a takeoff kind, as the printed example's kind: 0 counts and the other
// kinds, 1 lengths, 2 areas.
int legendKindClass(TTabletAction kind)
{
    // The results match PrintSampleKind and also index the three flags per style in PrintStyles,
    // so they must stay within 0 to 2.
    switch (kind) {
    case taContLine:
    case taSecLine:
        return 1;
    case taArea:
        return 2;
    default:
        return 0;
    }
}

// Copies a variable's value on construction and writes it back on destruction, so an early return
// or an exception restores it too. It holds a reference, so the variable must outlive it; copying
// is deleted because a second object would write the value back again.
template <typename T> class RestoreOnExit
{
public:
    explicit RestoreOnExit(T &slot) : m_slot(slot), m_value(slot) { }
    ~RestoreOnExit() { m_slot = m_value; }
    RestoreOnExit(const RestoreOnExit &) = delete;
    RestoreOnExit &operator=(const RestoreOnExit &) = delete;

private:
    T &m_slot;
    T m_value;
};

} // namespace

void TZavAdvCustomDrawListVB::measureWithLabels(const TNotifyEvent &label)
{
    OnSubCalculation = label;
    // The guard empties the callback even when a calculation throws; left set, it would go on
    // drawing labels during later measurements.
    struct Unassign
    {
        TNotifyEvent &event;
        ~Unassign() { event = nullptr; }
    } unassign{OnSubCalculation};
    // Lengths and areas are measured here; a count cell falls to the default and gets no label.
    switch (TabletAction()) {
    case taContLine:
        CalcContLength();
        break;
    case taSecLine:
        CalcSecLength();
        break;
    case taArea:
        CalcArea(true);
        break;
    default:
        break;
    }
}

void TZavAdvCustomDrawListVB::DrawSubTotalLabel()
{
    if (!PrintMeasure || !fDrawCanvas)
        return;
    paint::TCanvas &canvas = *fDrawCanvas;
    const QString text = digSubTotalString();
    const QPoint p = DrawingToScreen(digAveCoord().X, digAveCoord().Y);
    // Four extra pixels leave a margin of two on each side: a 30 by 10 text centred on (100, 50)
    // gets a 34 by 14 box at (83, 43) and starts at (85, 45).
    const int w = canvas.TextWidth(text) + 4, h = canvas.TextHeight(text) + 4;
    const QRect box(p.x() - w / 2, p.y() - h / 2, w, h);
    const rtl::TColor keep = canvas.Font.Color;
    canvas.Brush = paint::TBrush{rtl::clWhite, paint::TBrushStyle::bsSolid};
    canvas.FillRect(box);
    canvas.Font.Color = LineColor();
    canvasText(canvas, box.x() + 2, box.y() + 2, text);
    canvas.Font.Color = keep;
}

void TZavAdvCustomDrawListVB::NewPreview(bool bRotate)
{
    TZavCustomCellList *cells = CurrentCellList();
    // The old value has to be captured before fRotate is overwritten; it comes back even when
    // there is no cell list.
    const RestoreOnExit<bool> rotation(fRotate);
    fRotate = bRotate;
    Redraw = false;
    if (!cells)
        return;
    for (int i = 0; i < cells->Count(); ++i) {
        cells->setCellIndex(i);
        paintPreviewCell();
        // Labels follow the cell's own painting so that their white boxes lie over its lines.
        // PrintMeasure is tested inside DrawSubTotalLabel.
        measureWithLabels([this](QObject *) { DrawSubTotalLabel(); });
    }
}

void TZavAdvCustomDrawListVB::doPrintTakeoff(double OriginX, double OriginY, int lPageHeight, int iViewLeft,
                                             int iViewTop, bool bRotate, double nPixelX, double nPixelY)
{
    TZavCustomCellList *cells = CurrentCellList();
    if (!cells)
        return;
    for (int i = 0; i < cells->Count(); ++i) {
        cells->setCellIndex(i);
        PrintCell(OriginX, OriginY, lPageHeight, iViewLeft, iViewTop, bRotate, nPixelX, nPixelY);
        // printSubTotalLabel does not look at PrintMeasure itself, so the test is made here, which
        // saves the measuring as well.
        if (PrintMeasure)
            measureWithLabels([this](QObject *) { printSubTotalLabel(); });
    }
}

void TZavAdvCustomDrawListVB::printSubTotalLabel()
{
    if (!fPrintCanvas)
        return;
    paint::TCanvas &canvas = *fPrintCanvas;
    const QString text = digSubTotalString();
    const QPoint p = PrinterPoint(static_cast<double>(rtl::Round(digAveCoord().X)),
                                  static_cast<double>(rtl::Round(digAveCoord().Y)));
    // These are half sizes, unlike in DrawSubTotalLabel: a 40 by 12 text gives 20 and 6, so the
    // box reaches 22 and 8 from the centre.
    const int w = canvas.TextWidth(text) / 2, h = canvas.TextHeight(text) / 2;
    const rtl::TColor keep = canvas.Font.Color;
    canvas.Brush = paint::TBrush{rtl::clWhite, paint::TBrushStyle::bsSolid};
    canvas.FillRect(QRect(QPoint(p.x() - w - 2, p.y() - h - 2), QPoint(p.x() + w + 2, p.y() + h + 2)));
    // On a black-and-white printer the label is black like the takeoff it belongs to.
    canvas.Font.Color = fPrintNumColors > 2 || fPrintNumColors == -1 ? LineColor() : rtl::clBlack;
    canvasText(canvas, p.x() - w, p.y() - h, text);
    canvas.Font.Color = keep;
}

int TZavAdvCustomDrawListVB::printMarkerHalf()
{
    // The fraction is dropped: width 1 with a unit length of 100 gives 200 / 32 = 6. Thicker lines
    // get larger markers.
    return (LineWidth() + 1) * fPointUnitLength / 32;
}

// The current cell on the print canvas in printer positions. Vertices gather in a buffer that
// is drawn as a filled polygon for an area and as a line otherwise; the cell's annotations are
// drawn last by the annotation component, converting through the printer positions too.
void TZavAdvCustomDrawListVB::PrintCell(double, double, int, int, int, bool, double, double)
{
    TZavCustomCellList *cells = CurrentCellList();
    TZavPointList *list = CurrentList();
    if (!fPrintCanvas || !cells || cells->CellIndex() < 0 || !list)
        return;
    paint::TCanvas *canvas = fPrintCanvas;
    // The annotation component's conversion and canvas are borrowed for this cell; the guard below
    // hands both back on every way out, so no printer conversion stays behind.
    const auto keepConversion = fAnnotation->OffsetScalePointEvent;
    paint::TCanvas *keepCanvas = fAnnotation->Canvas;
    struct AnnotationRestore
    {
        TAnnotation &annotation;
        TOffsetScalePointEvent conversion;
        paint::TCanvas *canvas;
        ~AnnotationRestore()
        {
            annotation.OffsetScalePointEvent = conversion;
            annotation.Canvas = canvas;
        }
    } restore{*fAnnotation, keepConversion, keepCanvas};
    fAnnotation->OffsetScalePointEvent = [this](double x, double y, QPoint &p, QObject *) { p = PrinterPoint(x, y); };
    fAnnotation->Canvas = canvas;

    // A colour count of 2 or less prints black, except -1, which is treated as a colour device.
    const rtl::TColor colour = fPrintNumColors > 2 || fPrintNumColors == -1 ? LineColor() : rtl::clBlack;
    const bool area = TabletAction() == taArea;
    const int width = LineWidth(), lineStyle = LineStyle(), fillStyle = FillStyle();
    const DecodedScope decoded(*this);
    std::vector<QPoint> buffer;
    bool negative = false;
    QPoint first, second;
    QStringList annotationLines;
    // Draws and empties the buffer with the sign held in negative at that moment, which is why a
    // new shape flushes before it changes the sign. An empty buffer draws nothing, so a repeated
    // call has no effect.
    auto flush = [&] {
        if (buffer.empty())
            return;
        if (area)
            DrawPolygon(buffer, colour, canvas, width, fillStyle, lineStyle, true, negative);
        else
            DrawPolyline(buffer, colour, negative, canvas, width, lineStyle);
        buffer.clear();
    };
    const int n = lineCount();
    for (int i = 0; i < n; ++i) {
        const TDrawAction a = actionAt(i);
        switch (a) {
        case daMove:
        case daNegMove:
            flush();
            buffer.push_back(PrinterPointOfLine(i));
            negative = a == daNegMove;
            break;
        case daPoint: {
            QString text;
            if (PointStyle() == qyxpsCustom && OnGetPointText)
                OnGetPointText(cells->Style(), text, this);
            const int half = printMarkerHalf();
            DrawMarker(PrinterPointOfLine(i), false, text, canvas, width, PointStyle(), colour, half, half);
            break;
        }
        case daLine:
            buffer.push_back(PrinterPointOfLine(i));
            break;
        case daClose:
            buffer.push_back(PrinterPointOfLine(i));
            flush();
            break;
        case daArc2:
        case daCircle2:
        case daRect2:
            // The middle point is held until the third one arrives, since neither arc, circle nor
            // rectangle can be built from two.
            second = PrinterPointOfLine(i);
            break;
        case daArc3: {
            const QPoint end = PrinterPointOfLine(i);
            if (i >= 2) {
                // As many vertices as the arc has in the drawing, placed on the arc through the
                // three printer positions.
                int count = 0;
                double startAngle = 0, endAngle = 0, sweep = 0;
                RCircle circle;
                const TZavRealPoint s = pointAt(i - 2), m = pointAt(i - 1), e = pointAt(i);
                ArcGeometry(count, startAngle, endAngle, sweep, circle, RXYCoord{s.X, s.Y}, RXYCoord{m.X, m.Y},
                            RXYCoord{e.X, e.Y});
                // The drawing coordinates above supplied the vertex count. The angles come from
                // the printer positions instead, so that they fit the rounding and axis directions
                // of the paper.
                const QPoint start = PrinterPointOfLine(i - 2);
                int segments = 0;
                double pStart = 0, pEnd = 0, pSweep = 0;
                RCircle printed;
                ArcThroughPoints(segments, pStart, pEnd, pSweep, RXYCoord{double(start.x()), double(start.y())},
                                 RXYCoord{double(second.x()), double(second.y())},
                                 RXYCoord{double(end.x()), double(end.y())}, printed);
                // When either circle has R -1, no vertices are put in between and the arc becomes
                // a straight line to its end.
                if (circle.R != -1 && printed.R != -1 && count > 2) {
                    const double step = pSweep / (count - 1);
                    // The arc's start came from the line before it and its end is added after the
                    // loop, so just the inner vertices are made: a count of 5 gives a step of a
                    // quarter sweep and k from 1 to 3.
                    for (int k = 1; k <= count - 2; ++k) {
                        const double angle = pStart + k * step;
                        buffer.push_back(QPoint(rtl::RoundToInt(printed.CX + printed.R * std::cos(angle)),
                                                rtl::RoundToInt(printed.CY + printed.R * std::sin(angle))));
                    }
                }
            }
            buffer.push_back(end);
            break;
        }
        case daCircle1:
        case daRect1:
        case daNegCircle1:
        case daNegRect1:
            flush();
            first = PrinterPointOfLine(i);
            negative = a == daNegCircle1 || a == daNegRect1;
            break;
        case daCircle3: {
            QPoint centre;
            int radius = 0;
            DrawCircle3(first, second, PrinterPointOfLine(i), canvas, width, lineStyle, colour, fillStyle, area,
                        negative, centre, radius);
            break;
        }
        case daRect3: {
            const QPoint third = PrinterPointOfLine(i);
            // The fourth corner completes the parallelogram, so a tilted rectangle works too:
            // (0,0), (10,0), (10,5) give (0,5). The first corner is repeated to close the outline
            // when it is drawn as a line.
            buffer = {first, second, third, first + third - second, first};
            flush();
            break;
        }
        default:
            // The range test relies on the enum order: daAnnotateStart to daHighlightEnd are 20 to
            // 25, while daAnnotateFont is 27, past daNegPoint, and needs its own test.
            if ((a >= daAnnotateStart && a <= daHighlightEnd) || a == daAnnotateFont)
                annotationLines.append((*list)[i]);
            break;
        }
    }
    // Draws an outline that ended without daClose, ahead of the annotations so that they lie on
    // top.
    flush();
    if (!annotationLines.isEmpty()) {
        fAnnotation->setText(annotationLines.join(QLatin1String("\r\n")));
        fAnnotation->CADCanvas = IsCAD;
        fAnnotation->LineColor = colour;
        fAnnotation->Draw();
    }
}

// The legend of the current drawing's styles: one row per style and kind class, a sample and
// the style's name. Rows start at the corner StyleLegendLocation names (0 top left, 1 bottom
// left, 2 top right, 3 bottom right); rows at the bottom grow upward.
void TZavAdvCustomDrawListVB::PrintStyles(paint::TCanvas &theCanvas, const QRect &theRect, bool FullPage)
{
    StyleSource *styles = StyleControl();
    TZavCustomCellList *cells = CurrentCellList();
    if (!styles || !cells)
        return;
    const int keepCell = cells->CellIndex();
    const int keepStyle = styles->StyleIndex();
    const rtl::TColor keepColour = theCanvas.Font.Color;
    const int left = theRect.x(), top = theRect.y(), right = theRect.x() + theRect.width(),
              bottom = theRect.y() + theRect.height();
    const bool rightSide = StyleLegendLocation > 1;
    const bool upward = StyleLegendLocation == 1 || StyleLegendLocation == 3;
    const int screenPpi = std::max(1, shell::ScreenMetrics().pixelsPerInch());
    // Row height is 1.5 times the font's pixel size at 96 pixels per inch and less on a denser
    // screen: size 12 gives 18 at 96 and 12 at 144.
    const int h = rtl::RoundToInt(std::abs(theCanvas.DeviceFont().pixelSize()) * 1.5 * 96 / screenPpi);
    const int sampleLeft = FullPage ? (theRect.width() - h) / 2 : rightSide ? right - h - 8 : left + 8;
    // A style number from the data outside the style set is taken as the nearest one it has.
    const int maxIndex = std::max(0, styles->MaxIndex());
    // maxIndex is at least 0, which keeps the bounds in order as std::clamp requires; with a
    // maxIndex of 12, style 40 becomes 12 and -1 becomes 0.
    auto clampedStyle = [&] { return std::clamp(cells->Style(), 0, maxIndex); };
    // The current cell's row: its style's values and name. A cell naming a set's own number (the
    // "[Default]" a takeoff names until a style is chosen) keeps its own look, so its row shows
    // that look under the set's name; a number nothing in the set has gets no row.
    auto legendRow = [&](int style, TZavStyleInfo &rowInfo, QString &name) {
        // FindStyle looks up by number, but StyleName speaks for the set's selected style, so the
        // selection must move before the name is read.
        const bool isStyle = styles->FindStyle(style, rowInfo);
        styles->setStyleIndex(style);
        const QString head = styles->StyleName().trimmed();
        if (isStyle) {
            name = styles->StyleName().mid(2);
            return true;
        }
        // The index is read back because a number the set lacks does not stay selected; one it did
        // accept must also have a name in square brackets.
        if (styles->StyleIndex() != style || !head.startsWith(u'[') || !head.endsWith(u']'))
            return false;
        name = StyleLegendName(head);
        // info is reused from row to row, so it is cleared to keep an earlier style's values out
        // of this one.
        rowInfo = TZavStyleInfo{};
        rowInfo.StyleIndex = style;
        rowInfo.LineColor = cells->LineColor();
        rowInfo.PointStyle = cells->PointStyle();
        rowInfo.LineStyle = cells->LineStyle();
        rowInfo.LineWidth = cells->LineWidth();
        rowInfo.FillStyle = cells->FillStyle();
        return true;
    };
    TZavStyleInfo info;
    QString name;
    int widest = 0;
    // A first pass over all cells finds the widest name, because the background of the very first
    // row already has to span it.
    for (int i = 0; i < cells->Count(); ++i) {
        cells->setCellIndex(i);
        if (legendRow(clampedStyle(), info, name))
            widest = std::max(widest, theCanvas.TextWidth(name));
    }
    int labelLeft = rightSide ? sampleLeft - widest - 7 : sampleLeft - 1;
    int labelRight = rightSide ? sampleLeft + h + 1 : sampleLeft + h + widest + 12;
    // Three flags per style, one for each kind class: style 4 with areas is 4 * 3 + 2 = 14, and
    // the highest index, maxIndex * 3 + 2, is the last element.
    std::vector<bool> shown(static_cast<size_t>(maxIndex + 1) * 3, false);
    TZavPrintStyleExample example;
    int row = 0;
    for (int i = 0; i < cells->Count(); ++i) {
        cells->setCellIndex(i);
        const int style = clampedStyle();
        const int kindClass = legendKindClass(cells->TabletAction());
        const size_t flag = static_cast<size_t>(style) * 3 + static_cast<size_t>(kindClass);
        // Skipped cells do not advance row, so they leave no gap in the legend.
        if (shown[flag] || !legendRow(style, info, name))
            continue;
        // With h 18 a row takes 22 pixels: tops are 22 and 44 on a full page, 978 and 956 growing
        // upward from a bottom of 1000, and 4 and 26 going down from a top of 0.
        const int rowTop = FullPage ? (h + 4) * (row + 1)
            : upward                ? bottom - (h + 4) * (row + 1)
                                    : top + 4 + (h + 4) * row;
        labelLeft -= 2;
        labelRight += 2;
        theCanvas.Font.Color = info.LineColor;
        example.assignStyle(info);
        example.TOType = kindClass;
        example.PaintExample(theCanvas, QRect(QPoint(sampleLeft, rowTop), QPoint(sampleLeft + h, rowTop + h)),
                             QRect(QPoint(labelLeft, rowTop - 2), QPoint(labelRight, rowTop + h + 2)));
        const int nameLeft = rightSide ? sampleLeft - theCanvas.TextWidth(name) - 5 : sampleLeft + h + 10;
        // At 96 pixels per inch h / 6 centres the text: size 12 in a height of 18 leaves 6, and
        // half of that is 3.
        canvasText(theCanvas, nameLeft, rowTop + h / 6, name);
        shown[flag] = true;
        ++row;
    }
    theCanvas.Font.Color = keepColour;
    styles->setStyleIndex(keepStyle);
    cells->setCellIndex(keepCell);
}

void TZavAdvCustomDrawListVB::PrintTitleBlock(paint::TCanvas &theCanvas, const QRect &DrawRect, int iSpace,
                                              const QString &sScale)
{
    const int left = DrawRect.x(), top = DrawRect.y(), right = DrawRect.x() + DrawRect.width(),
              bottom = DrawRect.y() + DrawRect.height();
    theCanvas.Brush = paint::TBrush{rtl::clWhite, paint::TBrushStyle::bsSolid};
    theCanvas.FillRect(DrawRect);
    // Whole division may leave a rest, which the last row takes: a height of 103 gives three rows
    // of 25 and a last one of 28.
    const int a = (bottom - top) / 4;
    // "Hp" has both a tall letter and a descender, so its height stands for a full line whatever
    // text the cell holds.
    const int y0 = (a - theCanvas.TextHeight(QStringLiteral("Hp"))) / 2;
    const int x1 = left + (right - left) / 4, x2 = right - (right - left) / 4;
    {
        // This Graphics ends with its block, before canvasText opens its own on the same canvas.
        paint::Graphics graphics(theCanvas);
        const QPen pen = paint::GraphicsPen(Qt::black, 1);
        for (int r = 0; r < 4; ++r) {
            const int rowTop = top + r * a, rowBottom = r == 3 ? bottom : top + (r + 1) * a;
            graphics.DrawRectangle(pen, QRectF(left, rowTop, right - left - 1, rowBottom - rowTop - 1));
        }
        graphics.DrawLine(pen, QPointF(x1, top + 3 * a), QPointF(x1, bottom));
        graphics.DrawLine(pen, QPointF(x2, top + 3 * a), QPointF(x2, bottom));
    }
    auto cellText = [&](int cellLeft, int cellTop, int cellRight, int cellBottom, int y, const QString &text) {
        // Long text is cut at the cell's padding instead of running into its neighbour: a cell
        // from 0 to 100 with iSpace 5 shows pixels 5 to 94.
        const QRect clip(QPoint(cellLeft + iSpace, cellTop + 1), QPoint(cellRight - iSpace - 1, cellBottom - 2));
        clippedText(theCanvas, clip, cellLeft + iSpace, cellTop + y, text);
    };
    cellText(left, top, right, top + a, y0, ReportTitle1 + QLatin1Char(' ') + Job);
    cellText(left, top + a, right, top + 2 * a, y0, ReportTitle2 + QLatin1Char(' ') + Location);
    cellText(left, top + 2 * a, right, top + 3 * a, y0, ReportTitle3 + QLatin1Char(' ') + Measurement);
    cellText(left, top + 3 * a, x1, bottom, y0, QStringLiteral("Print Scale: ") + sScale);
    const int keepSize = theCanvas.Font.size();
    theCanvas.Font.setSize(8);
    // The font size has just changed, so the centring offset is worked out again; the kept size
    // comes back before the date is written with y0.
    const int programY0 = (a - theCanvas.TextHeight(QStringLiteral("Hp"))) / 2;
    cellText(x1, top + 3 * a, x2, bottom, programY0, AppProgram);
    theCanvas.Font.setSize(keepSize);
    cellText(x2, top + 3 * a, right, bottom, y0,
             QStringLiteral("Date: ") + QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
}
