#pragma once
#include "platform/cad/CadPoint.h"
#include "platform/rtl/Color.h"
#include "platform/rtl/MessageDialogTypes.h"
#include "platform/rtl/RtlException.h"

#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QObject;

// The vocabulary every takeoff unit shares. Ordinals are stored in the text formats and
// compared by number, so no value may move.

struct TZavRealPoint
{
    double X = 0;
    double Y = 0;
    bool operator==(const TZavRealPoint &) const = default;
};

enum TTabletAction : int {
    taNone,
    taScale,
    taCount,
    taContLine,
    taSecLine,
    taArea,
    taPrint,
    taDeskew,
    taAnnotate,
    taHighlight,
    taMovePoint,
    taRotateDeskew,
    taMarkup,
    taDisplay,
    taEditObject,
    taSelectLayer,
    taCopyObject,
    taMoveObject
};
constexpr int kTabletActionCount = 18;

enum TDrawAction : int {
    daNone,
    daMove,
    daPoint,
    daLine,
    daClose,
    daNegMove,
    daArc2,
    daArc3,
    daCircle1,
    daCircle2,
    daCircle3,
    daRect1,
    daRect2,
    daRect3,
    daNegCircle1,
    daNegRect1,
    daArc0,
    daCircle0,
    daRect0,
    daCloseArea,
    daAnnotateStart,
    daAnnotateLine,
    daAnnotateEnd,
    daHighlightStart,
    daHighlightLine,
    daHighlightEnd,
    daNegPoint,
    daAnnotateFont,
    daArrowStart,
    daArrowPoint,
    daArrowEnd,
    daCircleCtr,
    daCircleRad,
    daBez1,
    daBez2,
    daBez3,
    daBez4
};
constexpr int kDrawActionCount = 37;

enum TQyxPointStyle : int {
    qyxpsCross,
    qyxpsX,
    qyxpsBox,
    qyxpsCircle,
    qyxpsTriangle,
    qyxpsDiamond,
    qyxpsBoxCross,
    qyxpsBoxX,
    qyxpsCircleCross,
    qyxpsCircleX,
    qyxpsDiamondCross,
    qyxpsDiamondX,
    qyxpsCustom
};
constexpr int kPointStyleCount = 13;

enum TButtonAction : int {
    ba_NoAction,
    ba_Point,
    ba_Stop,
    ba_Close,
    ba_Backspace,
    ba_Suspend,
    ba_NegArea,
    ba_Arc,
    ba_Circle,
    ba_Rectangle,
    ba_Popup,
    ba_Annotate,
    ba_NoButton
};

enum TOSMouseAction : int { osm_None, osm_Draw, osm_ZoomIn, osm_ZoomOut, osm_ZoomSel, osm_Pan };

enum TZavZoomMode : int { zm_None, zm_In, zm_Out, zm_Selection, zm_Pan, zm_Zoom };

enum TZavEntityPointType : int { ept_Move, ept_Line, ept_Curve2, ept_Curve3, ept_Curve4, ept_Arc2, ept_Arc3, ept_Rect };

enum TAdvZavStyle : int {
    fsOffice2003Blue,
    fsOffice2003Olive,
    fsOffice2003Silver,
    fsOffice2003Classic,
    fsOffice2007Luna,
    fsOffice2007Obsidian,
    fsWindowsXP,
    fsWhidbey,
    fsCustom,
    fsOffice2007Silver,
    fsWindowsVista,
    fsWindows7,
    fsTerminal,
    fsOffice2010Blue,
    fsOffice2010Silver,
    fsOffice2010Black,
    fsWindows8,
    fsOffice2013White,
    fsOffice2013LightGray,
    fsOffice2013Gray,
    fswindows10,
    fsOffice2016White,
    fsOffice2016Gray,
    fsOffice2016Black,
    fsOffice2019White,
    fsOffice2019Gray,
    fsOffice2019Black
};
constexpr int kStyleCount = 27;

// Units codes of a scale, a cell or a drawing.
constexpr int kUnitsArchitectural = 1;
constexpr int kUnitsMetric = 2;
constexpr int kUnitsEngineering = 3;

struct TAXIS
{
    int32_t axMin = 0;
    int32_t axMax = 0;
    uint16_t axUnits = 0; // 1 inch, 2 centimetre
    int32_t axResolution = 0;
};
using pTAxis = TAXIS *;

// A standard scale's name holds at most 12 characters, a cell reference at most 9; both are
// plain strings here and cut only where a stored format demands it.
using TScaleString = QString;
constexpr int kScaleStringLength = 12;

struct TScaleInfo
{
    TScaleString Scale;
    double Factor = 0;
};
using TScaleInfoArray = std::array<TScaleInfo, 27>;
using pScaleInfoArray = const TScaleInfoArray *;

using TCellRef = QString;

struct TCopyCursor
{
    bool Allocated = false;
    int32_t Count = 0;
    std::vector<QPoint> Cursor;
};

struct TCopyAreaCursor
{
    bool Allocated = false;
    int32_t Count = 0;
    TZavRealPoint RealOrigin;
    std::vector<QPoint> Cursor;
    std::vector<double> Elevations;
    std::vector<TZavRealPoint> RealPoints;
    std::vector<int32_t> Flags;
};
using pCopyAreaCursor = TCopyAreaCursor *;

// A plain notification; the sender is passed last, as in every event of the system.
using TNotifyEvent = std::function<void(QObject *sender)>;

// Asks the owner to show a message; the handler fills in the modal result. Raisers call it only
// when assigned; with none, nothing is shown and the result is 0.
using TZavMessageDialogEvent = std::function<void(const QString &caption, const QString &message, rtl::TMsgDlgType type,
                                                  rtl::TMsgDlgButtons buttons, int helpContext,
                                                  rtl::TMsgDlgBtn defaultButton, int &result, QObject *sender)>;

RTL_DECLARE_EXCEPTION(eCellRefException, rtl::Exception)
RTL_DECLARE_EXCEPTION(eDrawListException, rtl::Exception)
RTL_DECLARE_EXCEPTION(eMyException, rtl::Exception)

inline TZavRealPoint RealPoint(double x, double y)
{
    return TZavRealPoint{x, y};
}
inline TZavRealPoint FPointToRealPoint(const cad::TFPoint &p)
{
    return TZavRealPoint{p.X, p.Y};
}

rtl::TColor GetStyleBorderColor(int style);
rtl::TColor GetStyleButtonColor(int style);
int UnitsFromRadioIndex(int radioIndex);
int RadioIndexFromUnits(int units);
