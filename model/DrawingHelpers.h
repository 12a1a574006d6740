#pragma once
#include "model/GeometryKernel.h"
#include "model/TakeoffConstants.h"

#include "platform/paint/Graphics.h"
#include "platform/paint/ImageList.h"

#include <QBrush>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>

// Stateless helpers shared by the takeoff drawing code and several windows: distances, the
// standard drawing scales and their lookup, the markers, labels, pens and brushes takeoffs are
// drawn with, the arc through three digitized points, the hexadecimal packing of layer flags and
// the rescaling of an image list for the screen's pixel density.

// The standard scales of a units code: 1 architectural, 2 metric, any other engineering. Each
// table has 27 rows; the metric and engineering tables end in rows with an empty name and
// factor 0. A factor is real length per drawing length (a quarter inch to the foot is 48).
const TScaleInfoArray &StandardScales(int units);

// The factor a paper drawing (a PDF or a scan) takes for a scale named Name in the units: the
// standard table's, or for a ratio "1:N" not in it N (metric) or 12 N (engineering). None for
// another name, which means nothing on paper (a CAD drawing unit) or is the user's own.
std::optional<double> PaperScaleFactor(int units, const QString &name);

// True when p lies within a control's bounds (its position and size in its parent), edges
// included; p is then made relative to the control's top-left corner. Otherwise p is unchanged.
bool PointInControl(const QRect &controlBounds, QPoint &p);

double RealPointDistance(const TZavRealPoint &a, const TZavRealPoint &b);
double ScreenPointDistance(const QPoint &a, const QPoint &b);

// The standard scale nearest Factor among the rows within 10 % of it, the earlier row on a tie.
// Without one, Name is "Nonstandard" and Index -1.
void FindStandardScale(int units, QString &name, int &index, double factor);
// The same, answering the row index.
int FindStandardScale(int units, double factor, QString &name);

// The arc from PStart through PMid to PEnd: its start and end angles about the circle's centre,
// the signed sweep that passes through PMid (negative: clockwise) and 145 segments per full
// turn, at least 3. Collinear points set circle.R to -1 and leave the other outputs alone.
void ArcThroughPoints(int &segments, double &startAngle, double &endAngle, double &sweep, const RXYCoord &pStart,
                      const RXYCoord &pMid, const RXYCoord &pEnd, RCircle &circle);

// Eight characters "0"/"1", most significant bit first.
QString ByteToBitText(uint8_t b);
// One "0"/"1" per layer, packed eight to a byte as two upper-case hexadecimal digits, the
// first flag in the most significant bit; the last byte is padded with "0".
QString EncodeLayerFlags(const QString &flags);
// The reverse; a pair that is not hexadecimal reads as 255 (eight "1"s); a last single digit
// counts as a pair.
QString DecodeLayerFlags(const QString &hex);

// Count markers around P with half sizes HalfW and HalfH, each line drawn with the pen. The cross
// and X lines run one pixel further on their far side, because a line leaves out its end pixel.
void DrawCrossGlyph(const QPoint &p, int halfW, int halfH, const QPen &pen, paint::Graphics &graphics);
void DrawXGlyph(const QPoint &p, int halfW, int halfH, const QPen &pen, paint::Graphics &graphics);
void DrawBoxGlyph(const QPoint &p, int halfW, int halfH, const QPen &pen, paint::Graphics &graphics);
void DrawCircleGlyph(const QPoint &p, int halfW, int halfH, const QPen &pen, paint::Graphics &graphics);
void DrawTriangleGlyph(const QPoint &p, int halfW, int halfH, const QPen &pen, paint::Graphics &graphics);
void DrawDiamondGlyph(const QPoint &p, int halfW, int halfH, const QPen &pen, paint::Graphics &graphics);

// A label standing on P: the text in bold at the font's point size taken as pixels, on a white
// box, optionally with a cross on P as tall as the box. An empty text draws nothing.
void DrawPointText(const QPoint &p, bool withCross, rtl::TColor colour, const rtl::TFont &font, const QString &text,
                   paint::Graphics &graphics);

// The opaque colour of a stored colour.
QColor ColorToARGB(rtl::TColor colour);
// A pen of the colour and width with the dash pattern of a line style: 1 dash, 2 dot,
// 3 dash-dot, 4 dash-dot-dot, anything else solid.
QPen CreateStylePen(rtl::TColor colour, int width, int lineStyle);
// The same in opaque white when White is set: negative pieces are drawn white.
QPen CreateStylePenWhite(rtl::TColor colour, int width, int lineStyle, bool white);
// The hatch of a fill style code in the colour (white when White is set) on a transparent
// background.
QBrush CreateHatchBrush(rtl::TColor colour, int fillStyle, bool white = false);
QBrush CreateFillBrush(rtl::TColor colour, bool white = false);
// What an area of a fill style code is filled with: 0 solid, 1 nothing (Qt::NoBrush), any
// other code its hatch. Every figure, sample and picker cell is filled through this.
QBrush FillStyleBrush(rtl::TColor colour, int fillStyle, bool white = false);
// The platform hatch style of a fill style code: 0 and 1 give 0, 2 to 9 give code - 2, 255
// gives 8, any other code gives code - 1.
int HatchStyleOfFillStyle(int fillStyle);
QPointF MakePointF(int x, int y);

// Rebuilds the list's images for ToDpi (-1: the screen's): a list that would grow gets the
// larger size, each image centred on an olive field (ratios up to 1.2) or stretched, olive
// transparent; a list that would shrink stays as it is. ShowInfo first shows the sizes.
void ScaleImageListForDpi(paint::ImageList &list, int fromDpi, int toDpi, bool showInfo);
