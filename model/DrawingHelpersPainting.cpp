/*
 * Paints count markers and point labels, makes pens and brushes from stored colours and style
 * codes, and enlarges image lists for a denser screen. The glyphs draw straight through the
 * caller's Graphics with the caller's pen. Pens of either kind end in CreateStylePenWhite; an
 * area's fill starts at FillStyleBrush, which picks the plain brush, no brush or a hatch whose
 * pattern number comes from HatchStyleOfFillStyle. The white flag replaces the stored colour on
 * each of these paths. Nothing is kept between calls except constant colours and dash lists, so
 * the calls may come in any order.
 */
#include "model/DrawingHelpers.h"

#include "platform/paint/HatchPatterns.h"
#include "platform/rtl/MessageService.h"
#include "platform/shell/ScreenMetrics.h"

#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const QColor kOpaqueWhite(255, 255, 255);
// The ground between hatch lines: alpha 0 lets what was painted before show through.
const QColor kTransparentWhite(255, 255, 255, 0);

// The platform's integer multiply-divide: rounded half away from zero, saturating.
int mulDiv(int value, int numerator, int denominator)
{
    // Multiplied as double so that the product cannot overflow an int, then clamped so that the
    // cast stays in range. 18 * 120 / 96 is 22.5 and gives 23. The denominator must not be 0.
    const double exact = static_cast<double>(value) * numerator / denominator;
    return static_cast<int>(std::clamp(std::round(exact), double(INT_MIN), double(INT_MAX)));
}

} // namespace

// The glyphs reckon in floating point: a point far off the drawing sits at the end of the integer
// range, and its marker's ends lie beyond it, still off the picture.
void DrawCrossGlyph(const QPoint &p, int halfW, int halfH, const QPen &pen, paint::Graphics &graphics)
{
    const double x = p.x(), y = p.y(), a = halfW, b = halfH;
    // With x 10 and a half width of 3 the line runs from 7 to 14 and so covers pixels 7 to 13,
    // three on each side of P.
    graphics.DrawLine(pen, QPointF(x - a, y), QPointF(x + a + 1, y));
    graphics.DrawLine(pen, QPointF(x, y - b), QPointF(x, y + b + 1));
}

void DrawXGlyph(const QPoint &p, int halfW, int halfH, const QPen &pen, paint::Graphics &graphics)
{
    const double x = p.x(), y = p.y(), a = halfW, b = halfH;
    graphics.DrawLine(pen, QPointF(x - a, y - b), QPointF(x + a + 1, y + b + 1));
    // This stroke runs down to the left, so its extra pixel is subtracted from x but still added
    // to y.
    graphics.DrawLine(pen, QPointF(x + a, y - b), QPointF(x - a - 1, y + b + 1));
}

void DrawBoxGlyph(const QPoint &p, int halfW, int halfH, const QPen &pen, paint::Graphics &graphics)
{
    // Twice the half size, starting one half size before P, keeps the box centred: P at 10 with
    // half size 3 spans 7 to 13.
    graphics.DrawRectangle(pen, QRectF(double(p.x()) - halfW, double(p.y()) - halfH, 2.0 * halfW, 2.0 * halfH));
}

void DrawCircleGlyph(const QPoint &p, int halfW, int halfH, const QPen &pen, paint::Graphics &graphics)
{
    graphics.DrawEllipse(pen, QRectF(double(p.x()) - halfW, double(p.y()) - halfH, 2.0 * halfW, 2.0 * halfH));
}

void DrawTriangleGlyph(const QPoint &p, int halfW, int halfH, const QPen &pen, paint::Graphics &graphics)
{
    const double x = p.x(), y = p.y(), a = halfW, b = halfH;
    // Each line starts where the previous one ended, so the end pixel a line leaves out is drawn
    // by the next and the outline closes without the extra pixel of the cross. P (10, 10) with
    // half sizes 3 gives the corners (10, 7), (13, 13) and (7, 13).
    graphics.DrawLine(pen, QPointF(x, y - b), QPointF(x + a, y + b));
    graphics.DrawLine(pen, QPointF(x + a, y + b), QPointF(x - a, y + b));
    graphics.DrawLine(pen, QPointF(x - a, y + b), QPointF(x, y - b));
}

void DrawDiamondGlyph(const QPoint &p, int halfW, int halfH, const QPen &pen, paint::Graphics &graphics)
{
    const double x = p.x(), y = p.y(), a = halfW, b = halfH;
    // Chained end to start like the triangle, from the bottom point over the right, top and left
    // ones; reversing a single line would leave a corner pixel open.
    graphics.DrawLine(pen, QPointF(x, y + b), QPointF(x + a, y));
    graphics.DrawLine(pen, QPointF(x + a, y), QPointF(x, y - b));
    graphics.DrawLine(pen, QPointF(x, y - b), QPointF(x - a, y));
    graphics.DrawLine(pen, QPointF(x - a, y), QPointF(x, y + b));
}

void DrawPointText(const QPoint &p, bool withCross, rtl::TColor colour, const rtl::TFont &font, const QString &text,
                   paint::Graphics &graphics)
{
    if (text.isEmpty())
        return;
    // The sign of the size is dropped, and bold replaces whatever style the font itself carries.
    const QFont gdiFont = paint::GraphicsFont(font.Name, std::abs(font.size()), rtl::fsBold);
    QRectF box = graphics.MeasureString(text, gdiFont, QPointF(p));
    // The box is measured from P and then moved up by its own height, so its bottom edge meets P:
    // y 100 and height 14 give 86 to 100. The fill has to come before the text, which it would
    // otherwise cover.
    box.translate(0, -box.height());
    graphics.FillRectangle(QBrush(kOpaqueWhite), box);
    graphics.DrawString(text, gdiFont, box.topLeft(), QBrush(ColorToARGB(colour)));
    if (withCross) {
        const QPen pen = paint::GraphicsPen(ColorToARGB(colour), 1);
        // Half the height each way makes the cross as tall as the box while centring it on P, so
        // its upper arm lies over the white and must be drawn after it.
        const double half = box.height() / 2;
        graphics.DrawLine(pen, QPointF(p.x() - half, p.y()), QPointF(p.x() + half, p.y()));
        graphics.DrawLine(pen, QPointF(p.x(), p.y() - half), QPointF(p.x(), p.y() + half));
    }
}

QColor ColorToARGB(rtl::TColor colour)
{
    return rtl::ToQColor(colour);
}

QPen CreateStylePen(rtl::TColor colour, int width, int lineStyle)
{
    return CreateStylePenWhite(colour, width, lineStyle, false);
}

QPen CreateStylePenWhite(rtl::TColor colour, int width, int lineStyle, bool white)
{
    // Shared lists: pens are made for every piece of a redraw.
    static const QList<qreal> kDash{6, 2, 6, 2};
    static const QList<qreal> kDot{2, 2, 2, 2};
    static const QList<qreal> kDashDot{6, 2, 2, 2};
    static const QList<qreal> kDashDotDot{6, 2, 2, 2, 2, 2};
    // An empty dash list stands for a solid line.
    static const QList<qreal> kSolid;
    // All five operands are static lists of one type, so the reference binds to one of them and no
    // list is copied.
    const QList<qreal> &dashes = lineStyle == 1 ? kDash
        : lineStyle == 2                        ? kDot
        : lineStyle == 3                        ? kDashDot
        : lineStyle == 4                        ? kDashDotDot
                                                : kSolid;
    return paint::GraphicsPen(white ? kOpaqueWhite : ColorToARGB(colour), width, dashes);
}

int HatchStyleOfFillStyle(int fillStyle)
{
    if (fillStyle == 0 || fillStyle == 1)
        return 0;
    // Codes 2 to 9 give 0 to 7 and code 10 gives 9 by the last line, which leaves 8 to code 255
    // alone.
    if (fillStyle >= 2 && fillStyle <= 9)
        return fillStyle - 2;
    if (fillStyle == 255)
        return 8;
    return fillStyle - 1;
}

QBrush CreateHatchBrush(rtl::TColor colour, int fillStyle, bool white)
{
    return paint::HatchBrush(HatchStyleOfFillStyle(fillStyle), white ? kOpaqueWhite : ColorToARGB(colour),
                             kTransparentWhite);
}

QBrush CreateFillBrush(rtl::TColor colour, bool white)
{
    return QBrush(white ? kOpaqueWhite : ColorToARGB(colour));
}

QBrush FillStyleBrush(rtl::TColor colour, int fillStyle, bool white)
{
    // Codes 0 and 1 are settled here, so from this function only other codes reach the hatch
    // mapping. For code 1 the white flag has no effect.
    switch (fillStyle) {
    case 0:
        return CreateFillBrush(colour, white);
    case 1:
        return QBrush(Qt::NoBrush);
    default:
        return CreateHatchBrush(colour, fillStyle, white);
    }
}

QPointF MakePointF(int x, int y)
{
    return QPointF(x, y);
}

void ScaleImageListForDpi(paint::ImageList &list, int fromDpi, int toDpi, bool showInfo)
{
    // Resolved first, because the message shows the real density and the check below turns away
    // negative values.
    if (toDpi == -1)
        toDpi = shell::ScreenMetrics().pixelsPerInch();
    // Shows the size before any change, height first, even when the list is then left as it is.
    if (showInfo)
        rtl::ShowMessageBox(QStringLiteral("Information"),
                            QStringLiteral("Input ImageSize: %1 X %2\nInputDPI: %3\nOutputDPI: %4")
                                .arg(list.height())
                                .arg(list.width())
                                .arg(fromDpi)
                                .arg(toDpi),
                            rtl::TMsgDlgType::mtInformation, rtl::TMsgDlgButtons{rtl::mbOK});
    // Also keeps a zero divisor out of mulDiv and out of the ratio below.
    if (fromDpi == toDpi || fromDpi <= 0 || toDpi <= 0)
        return;
    const int width = list.width();
    const int height = list.height();
    const int newWidth = mulDiv(width, toDpi, fromDpi);
    const int newHeight = mulDiv(height, toDpi, fromDpi);
    // The height alone decides. A height of 16 from 96 to 98 rounds back to 16 and the list stays;
    // from 96 to 120 it becomes 20.
    if (newHeight <= height)
        return;
    // Copied out before the size and colour depth change, since the list is refilled from these
    // copies, in the same order.
    std::vector<QImage> images;
    for (int i = 0; i < list.count(); ++i)
        images.push_back(list.image(i));
    list.setSize(newWidth, newHeight);
    list.setColorDepth(8);
    const QColor olive = rtl::ToQColor(rtl::clOlive);
    // 96 to 115 is about 1.198 and is centred, which keeps the pixels sharp; 96 to 120 is 1.25 and
    // is stretched.
    const bool centre = static_cast<double>(toDpi) / fromDpi <= 1.2;
    for (const QImage &image : images) {
        QImage field(newWidth, newHeight, QImage::Format_ARGB32);
        field.fill(olive);
        {
            // The inner block ends the painter before the finished field is handed to the list.
            QPainter painter(&field);
            if (centre)
                painter.drawImage(QPoint((newWidth - width) / 2, (newHeight - height) / 2), image);
            else
                painter.drawImage(QRect(0, 0, newWidth - 1, newHeight - 1), image);
        }
        // Olive is passed as the mask colour, so the border around a centred image turns
        // transparent.
        list.add(field, olive);
    }
}
