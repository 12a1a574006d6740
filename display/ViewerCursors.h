#pragma once
#include <QtGlobal>

class QWidget;

// A screen cursor number: Qt's shapes, or one of the cursors the control registers.
using TCursor = int;

constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
// The takeoff cursors the control registers: three cross-hairs, selection, the zoom and pan
// tools and the edit cursor.
constexpr TCursor crZavShadowCross = 1781;
constexpr TCursor crZavThinCross = 1782;
constexpr TCursor crZavCrossBox = 1783;
constexpr TCursor crZavSelect = 1784;
constexpr TCursor crZavZoomIn = 1785;
constexpr TCursor crZavZoomOut = 1786;
constexpr TCursor crZavHand = 1787;
constexpr TCursor crZavZoomRect = 1788;
constexpr TCursor crZavEdit = 1789;

// Shows a cursor number on a widget: the registered cursors as the nearest Qt shape, "no
// cursor" as a blank one, Qt's own shapes as they are; other numbers leave the widget's cursor.
void ApplyViewerCursor(QWidget *widget, TCursor cursor);
