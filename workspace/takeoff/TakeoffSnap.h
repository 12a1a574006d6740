#pragma once
#include "model/TakeoffConstants.h"

#include <QStringList>

// Snapping a pointer point relative to the last point taken (the rubber band's origin R).

// The angle step of an item of the angle box ("None", "30 deg", "45 deg", "90 deg") in
// hundredths of a degree; 0 for "None" or an unknown item.
int SnapAngleStep(int item);
// The point projected onto the nearest direction from R that is a multiple of the step; the
// nearest multiple is found on whole hundredths of a degree, halves away from zero.
TZavRealPoint SnapToAngle(const TZavRealPoint &r, double x, double y, int step);
// The grid step in drawing pixels of an item of the grid box (1 to 4); 0 for "None". English
// units: one-eighth, one-quarter, one-half and one inch of XRes pixels per inch; metric units:
// 0.25, 0.5, 1 and 2 centimetres of XRes pixels per centimetre.
double SnapGridStep(int item, int units, double xRes);
// The point on the grid of the step laid from R.
TZavRealPoint SnapToGrid(const TZavRealPoint &r, double x, double y, double step);
// The grid box's items for units.
QStringList SnapGridNames(int units);
