#pragma once
#include "model/GeometryKernel.h"
#include "model/TakeoffConstants.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>

// Stateless helpers shared by the takeoff drawing code and several windows: distances, the
// standard drawing scales and their lookup, the arc through three digitized points and the
// hexadecimal packing of layer flags.

// The standard scales of a units code: 1 architectural, 2 metric, any other engineering. Each
// table has 27 rows; the metric and engineering tables end in rows with an empty name and
// factor 0. A factor is real length per drawing length (a quarter inch to the foot is 48).
const TScaleInfoArray &StandardScales(int units);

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
