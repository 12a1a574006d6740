#pragma once
#include <QStringView>

// One stored point line, "action,x,y": the fields are read in place (every calculation reads
// every point), "." as the decimal mark whatever the locale. Fields after the third are ignored;
// a missing, unreadable or non-finite field reads as 0.
struct TPointLineValues
{
    int action = 0;
    double x = 0;
    double y = 0;
};

TPointLineValues ReadPointLine(QStringView line);
// The same values read field by field through the general number readers, which every form the
// one-pass reading of ReadPointLine does not take goes through.
TPointLineValues ReadPointLineFields(QStringView line);
