#pragma once
#include "platform/rtl/Color.h"
#include "platform/rtl/Font.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <memory>
#include <span>

namespace paint {

class DirectBatch;

// How a pen combines with what is already there. The two XOR modes flip pixels, so the same
// piece drawn twice leaves every pixel as it was: pmXor with a white pen inverts, pmNotXor shows
// the pen's colour over white.
enum class TPenMode { pmCopy, pmNotXor, pmXor };

enum TPenStyle : int { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };

struct TPen
{
    rtl::TColor Color = rtl::clBlack;
    int Width = 1;
    int Style = psSolid;
    TPenMode Mode = TPenMode::pmCopy;
};

enum class TBrushStyle { bsSolid, bsClear };

struct TBrush
{
    rtl::TColor Color = rtl::clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
};

// A drawing surface as the takeoff code sees it: a painter plus the pen, brush and font state
// that drawing code sets and restores, and the line and fill operations that work in that state.
// The painter is either borrowed or the canvas's own on an image, begun when first needed.
// Without a painter every drawing call is a no-op, so the takeoff engine runs headless.
class TCanvas
{
public:
    TCanvas();
    explicit TCanvas(QPainter *painter);
    // Paints on the image with a painter of its own; the image must outlive the canvas.
    explicit TCanvas(QImage *image);
    ~TCanvas();
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    // The painter, once anything gathered has been painted, so that what is drawn with it lands
    // over what was asked for before.
    QPainter *painter();
    void setPainter(QPainter *painter);
    void setImage(QImage *image);
    // Ends the canvas's own painter, so that its image can be read, resized or shown; the next
    // drawing call begins a new one.
    void release();

    // Between these (pairs nest), the direct drawing of graphics passes on this canvas is
    // gathered and painted together, in bands of rows on several threads when there is enough
    // of it (see DirectBatch): for frames of many takeoffs. Whatever reaches the painter in the
    // meantime paints what was gathered first, so the picture is the one drawing in turn makes;
    // the end paints the rest.
    void beginGathering();
    void endGathering();
    // The gathered drawing while gathering, else none.
    DirectBatch *gathering() { return m_gatherDepth > 0 ? m_gathered.get() : nullptr; }
    // Paints what was gathered so far.
    void paintGathered();
    // The painter as it is, for a pass that gathers its direct drawing or only measures.
    QPainter *painterKeepingGathered();

    TPen Pen;
    TBrush Brush;
    rtl::TFont Font;
    QPoint PenPos;
    // Graphics made on this canvas smooth their edges. Off by default, as on the platform, so
    // that takeoffs stay crisp and pieces drawn in an XOR mode flip whole pixels.
    bool Antialiased = false;

    // The resolution the font is sized for, as a font's own pixels per inch: a page painted at a
    // printer's resolution through a scaled painter keeps its text sizes. 0 takes the device's.
    int FontPixelsPerInch = 0;
    // FontPixelsPerInch when set, else the logical pixels per inch of the device painted on; 96
    // without one.
    int PixelsPerInch();
    // The canvas font at the device's resolution: its point size sets its height in pixels.
    QFont DeviceFont();

    void MoveTo(int x, int y);
    // A line in the pen from the pen position to (x, y), the end pixel left out so that joined
    // lines touch each pixel once; the pen position moves to (x, y).
    void LineTo(int x, int y);
    void Polyline(std::span<const QPoint> points);
    // Cubic curves: the first point, then three points (two controls and an end) per curve.
    void PolyBezier(std::span<const QPoint> points);
    // The rectangle's inside in the brush; its right and bottom edges are outside it.
    void FillRect(const QRect &rect);
    int TextWidth(const QString &text);
    int TextHeight(const QString &text);

private:
    // The painter with the pen (or brush) state applied, or none.
    QPainter *preparePen();
    void applyMode(QPainter &painter) const;

    QPainter *m_painter = nullptr;
    QImage *m_image = nullptr;
    std::unique_ptr<QPainter> m_own;
    std::unique_ptr<DirectBatch> m_gathered;
    int m_gatherDepth = 0;
};

// Gathers a canvas's direct drawing for as long as it lives (see TCanvas::beginGathering).
class GatheringScope
{
public:
    // No canvas, or `gather` false: nothing is gathered.
    GatheringScope(TCanvas *canvas, bool gather);
    ~GatheringScope();
    GatheringScope(const GatheringScope &) = delete;
    GatheringScope &operator=(const GatheringScope &) = delete;

private:
    TCanvas *m_canvas = nullptr;
};

// Draws a line from `from` up to, but not including, the end pixel at `to`, in the painter's pen,
// as the platform draws lines whichever way they run, so that joined lines touch each pixel once
// and symmetric figures come out symmetric. Qt's own thin lines leave out the end with the larger
// coordinate instead; smoothed, dashed and wide lines are left to Qt.
void DrawLineLeavingOutEnd(QPainter &painter, const QPointF &from, const QPointF &to);

// The composition mode that draws in a pen mode.
QPainter::CompositionMode CompositionModeOf(TPenMode mode);

} // namespace paint
