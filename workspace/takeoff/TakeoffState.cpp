/*
 * Two plain lookups over the takeoff enumerations: one tells a figure still being drawn from other
 * point actions, the other turns a kind into lower-case wording, and a value without a case gives
 * false or "no".
 */
#include "workspace/takeoff/TakeoffState.h"

bool IsFigureInProgress(TDrawAction action)
{
    switch (action) {
    case daArc2:
    case daCircle1:
    case daCircle2:
    case daRect1:
    case daRect2:
    case daNegCircle1:
    case daNegRect1:
    case daArc0:
    case daCircle0:
    case daRect0:
        return true;
    default:
        return false;
    }
}

QString TakeoffKindName(TTabletAction kind)
{
    switch (kind) {
    case taScale:
        return QStringLiteral("scale");
    case taCount:
        return QStringLiteral("count");
    case taContLine:
        return QStringLiteral("continuous line");
    case taSecLine:
        return QStringLiteral("sectional line");
    case taArea:
        return QStringLiteral("area");
    case taPrint:
        return QStringLiteral("print");
    default:
        return QStringLiteral("no");
    }
}
