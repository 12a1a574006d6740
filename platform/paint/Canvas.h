#pragma once
#include "platform/rtl/Color.h"
#include "platform/rtl/Font.h"

#include <QPainter>

namespace paint {

enum class TPenMode { pmCopy, pmNotXor, pmXor };

struct TPen
{
    rtl::TColor Color = rtl::clBlack;
    int Width = 1;
    int Style = 0; // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 clear
    TPenMode Mode = TPenMode::pmCopy;
};

enum class TBrushStyle { bsSolid, bsClear };

struct TBrush
{
    rtl::TColor Color = rtl::clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
};

// A drawing surface as the takeoff code sees it: a painter plus the pen, brush and font state
// that drawing code sets and restores. Without a painter every drawing call is a no-op, so the
// takeoff engine runs headless.
class TCanvas
{
public:
    explicit TCanvas(QPainter *painter = nullptr) : m_painter(painter) { }
    QPainter *painter() const { return m_painter; }
    void setPainter(QPainter *painter) { m_painter = painter; }

    TPen Pen;
    TBrush Brush;
    rtl::TFont Font;
    QPoint PenPos;

private:
    QPainter *m_painter = nullptr;
};

} // namespace paint
