/*
 * Keeps the takeoff points of the current cell, together with the scale, units and style they are
 * measured and drawn with. ChangeSRC looks a cell up by its key or creates it; AddPoint then
 * stores each point as a text line in the current point list, lets messages run and draws. Scale
 * settings come from the drawing list where it holds a value, with the engine's own fields as the
 * fallback, so their setters write to both. With no current point list, readers answer with
 * defaults, while AddPoint throws. The owner learns of changes through the On... events.
 */
#include "model/ZavCustomDrawList.h"
#include "model/TextHelpers.h"
#include "model/ZavCellList.h"
#include "model/ZavDrawingList.h"
#include "model/ZavPointList.h"
#include "model/zavannotate.h"

#include "platform/rtl/MessagePump.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"

#include <cmath>
#include <numbers>

TZavCustomDrawList::TZavCustomDrawList(QObject *owner) : QObject(owner)
{
    fAnnotation = new TAnnotation(this);
    fAnnotation->CellAnnotation = true;
    // The callback captures this engine, so it must not be called once the engine is gone.
    // DrawingToScreen is virtual: a derived engine's conversion is the one used when the
    // annotation asks for a position.
    fAnnotation->OffsetScalePointEvent = [this](double x, double y, QPoint &p, QObject *) {
        p = DrawingToScreen(x, y);
    };
    setDecimalSeparator(0);
    fScaleSkew = 0;
    // The slopes for a skew of 0 are worked out here because setScaleSkew(0) would return early,
    // the skew already being 0. The second is a huge finite number, since pi / 2 cannot be held
    // exactly in a double.
    fSlopeX = std::tan(0.0);
    fSlopeY = std::tan(std::numbers::pi / 2);
}

TZavCustomDrawList::~TZavCustomDrawList()
{
    // Each layer empties what it added in its own destructor; this empties the engine's share.
    TZavCustomDrawList::Empty();
}

void TZavCustomDrawList::setOnMessageEvent(TZavMessageDialogEvent handler)
{
    OnMessageEvent = handler;
    // The handler goes to the drawing list that exists now; one created later has to be given it
    // separately.
    if (fDrawingList)
        fDrawingList->OnMessageEvent = handler;
}

void TZavCustomDrawList::raiseMessage(const QString &caption, const QString &text, rtl::TMsgDlgType type)
{
    // Without a handler the message is dropped, and FMessageResult keeps the answer to the
    // previous one.
    if (!OnMessageEvent)
        return;
    // Reset first, so a handler that sets no answer does not leave the previous one to be read
    // through MessageResult().
    FMessageResult = 0;
    OnMessageEvent(caption, text, type, rtl::TMsgDlgButtons{rtl::mbOK}, 0, rtl::mbRetry, FMessageResult, this);
}

void TZavCustomDrawList::setEdit()
{
    raise(OnSetEdit);
}

TZavCustomCellList *TZavCustomDrawList::CurrentCellList() const
{
    return fDrawingList ? fDrawingList->celllist() : nullptr;
}

TZavPointList *TZavCustomDrawList::CurrentList() const
{
    // Null when there is no drawing list, no cell list, or no cell at the current index. Callers
    // must test for it, because all three are ordinary states before a cell is chosen.
    TZavCustomCellList *cells = CurrentCellList();
    if (!cells || cells->CellIndex() < 0 || cells->CellIndex() >= cells->Count())
        return nullptr;
    return cells->pointlist();
}

int TZavCustomDrawList::lineCount() const
{
    // While a calculation holds the decoded lines, the count, actions and points come from that
    // copy and not from the list. Editing the list during that time would leave them out of step
    // with it.
    if (fDecodedValid)
        return static_cast<int>(fDecoded.size());
    const TZavPointList *list = CurrentList();
    return list ? list->count() : 0;
}

QString TZavCustomDrawList::lineAt(int i) const
{
    const TZavPointList *list = CurrentList();
    // An index out of range gives an empty string, so callers may ask for a line before or after
    // the figure without testing first.
    return (list && i >= 0 && i < list->count()) ? (*list)[i] : QString();
}

TDrawAction TZavCustomDrawList::actionAt(int i) const
{
    if (fDecodedValid)
        return (i >= 0 && i < static_cast<int>(fDecoded.size())) ? fDecoded[i].action : daNone;
    return TZavPointList::LineAction(lineAt(i));
}

TZavRealPoint TZavCustomDrawList::pointAt(int i) const
{
    if (fDecodedValid)
        return (i >= 0 && i < static_cast<int>(fDecoded.size())) ? fDecoded[i].point : TZavRealPoint{};
    int action;
    TZavRealPoint p;
    ParsePointLine(lineAt(i), action, p);
    return p;
}

bool TZavCustomDrawList::isAnnotationCode(int action) const
{
    // The range test relies on the codes from daAnnotateStart to daHighlightEnd being contiguous
    // in the enumeration. The font code is tested by itself, so a new annotation code placed
    // outside the range must be added here.
    return (action >= daAnnotateStart && action <= daHighlightEnd) || action == daAnnotateFont;
}

// Scale and units.

QString TZavCustomDrawList::Scale() const
{
    if (!fDrawingList)
        return fScale;
    // An empty text from the drawing list means it has no scale of its own, and the engine's scale
    // stands in.
    const QString s = fDrawingList->Scale();
    return s.isEmpty() ? fScale : s;
}

void TZavCustomDrawList::setScale(const QString &value)
{
    // The comparison is with the scale in force, which may be the drawing list's. Setting that
    // same value again raises no edit event and leaves fScale as it was.
    if (value == Scale())
        return;
    if (fDrawingList)
        fDrawingList->setScale(value);
    fScale = value;
    setEdit();
}

QString TZavCustomDrawList::YScale() const
{
    if (!fDrawingList)
        return fScaleY;
    const QString s = fDrawingList->ScaleY();
    return s.isEmpty() ? fScaleY : s;
}

void TZavCustomDrawList::setYScale(const QString &value)
{
    if (value == YScale())
        return;
    if (fDrawingList)
        fDrawingList->setScaleY(value);
    fScaleY = value;
    setEdit();
}

double TZavCustomDrawList::Factor() const
{
    if (!fDrawingList)
        return fFactor;
    // Zero stands for "not set": a drawing list factor of 0 with an fFactor of 48 gives 48.
    const double f = fDrawingList->Factor();
    return f == 0 ? fFactor : f;
}

void TZavCustomDrawList::setFactor(double value)
{
    if (value == Factor())
        return;
    if (fDrawingList)
        fDrawingList->setFactor(value);
    fFactor = value;
    setEdit();
}

double TZavCustomDrawList::FactorY() const
{
    if (!fDrawingList)
        return fFactorY;
    const double f = fDrawingList->FactorY();
    return f == 0 ? fFactorY : f;
}

void TZavCustomDrawList::setFactorY(double value)
{
    if (value == FactorY())
        return;
    if (fDrawingList)
        fDrawingList->setFactorY(value);
    fFactorY = value;
    setEdit();
}

double TZavCustomDrawList::ScaleSkew() const
{
    if (!fDrawingList)
        return fScaleSkew;
    const double s = fDrawingList->ScaleSkew();
    return s == 0 ? fScaleSkew : s;
}

void TZavCustomDrawList::setScaleSkew(double value)
{
    if (value == ScaleSkew())
        return;
    if (fDrawingList)
        fDrawingList->setScaleSkew(value);
    fScaleSkew = value;
    setEdit();
    // The skew is an angle in radians and the slopes belong to two perpendicular directions, so
    // their product is about -1. A skew of 0.1 gives 0.1003 and -9.967.
    fSlopeX = std::tan(value);
    fSlopeY = std::tan(value + std::numbers::pi / 2);
}

int TZavCustomDrawList::Units() const
{
    if (fDrawingList) {
        const int u = fDrawingList->Units();
        // Only 1 to 3 are taken from the drawing list; any other value, such as 0, falls back to
        // fUnits, which is returned without a range check.
        if (u >= 1 && u <= 3)
            return u;
    }
    return fUnits;
}

void TZavCustomDrawList::setUnits(int value)
{
    if (value == Units())
        return;
    if (fDrawingList)
        fDrawingList->setUnits(value);
    fUnits = value;
    setEdit();
}

bool TZavCustomDrawList::DualScale() const
{
    return fDrawingList ? fDrawingList->DualScale() : fDualScale;
}

void TZavCustomDrawList::setDualScale(bool value)
{
    fDualScale = value;
    if (fDrawingList)
        fDrawingList->setDualScale(value);
}

void TZavCustomDrawList::setAdjFactor(double value)
{
    fAdjFactor = value;
    // With a single scale the Y factor follows X, and setAdjFactorY is ignored. Dual scale must
    // therefore be switched on before the Y factor is set: setAdjFactor(2) then setAdjFactorY(3)
    // gives 2 and 3 with dual scale, but 2 and 2 without it.
    if (!fDualScale)
        fAdjFactorY = value;
}

void TZavCustomDrawList::setAdjFactorY(double value)
{
    if (fDualScale)
        fAdjFactorY = value;
}

// Style of the current cell.

int TZavCustomDrawList::Rounding() const
{
    const TZavCustomCellList *cells = CurrentCellList();
    return cells ? cells->Rounding() : 0;
}

void TZavCustomDrawList::setRounding(int value)
{
    TZavCustomCellList *cells = CurrentCellList();
    // The style belongs to the cell list, so without one the value is dropped, and the edit event
    // is raised only for a real change. The other cell style setters keep the same rule.
    if (cells && cells->Rounding() != value) {
        cells->setRounding(value);
        setEdit();
    }
}

rtl::TColor TZavCustomDrawList::LineColor() const
{
    return fDrawingList ? fDrawingList->LineColor() : fLineColor;
}

void TZavCustomDrawList::setLineColor(rtl::TColor value)
{
    // Kept even when a drawing list takes the colour, since LineColor() falls back to it when
    // there is none. Unlike the cell styles, the edit event is raised even for an unchanged
    // colour.
    fLineColor = value;
    if (fDrawingList)
        fDrawingList->setLineColor(value);
    setEdit();
}

TQyxPointStyle TZavCustomDrawList::PointStyle() const
{
    const TZavCustomCellList *cells = CurrentCellList();
    return cells ? cells->PointStyle() : qyxpsCross;
}

void TZavCustomDrawList::setPointStyle(TQyxPointStyle value)
{
    TZavCustomCellList *cells = CurrentCellList();
    if (cells && static_cast<uint8_t>(cells->PointStyle()) != static_cast<uint8_t>(value)) {
        cells->setPointStyle(value);
        setEdit();
    }
}

int TZavCustomDrawList::LineStyle() const
{
    const TZavCustomCellList *cells = CurrentCellList();
    return cells ? cells->LineStyle() : 0;
}

void TZavCustomDrawList::setLineStyle(int value)
{
    TZavCustomCellList *cells = CurrentCellList();
    if (cells && static_cast<uint8_t>(cells->LineStyle()) != static_cast<uint8_t>(value)) {
        cells->setLineStyle(value);
        setEdit();
    }
}

int TZavCustomDrawList::LineWidth() const
{
    const TZavCustomCellList *cells = CurrentCellList();
    return cells ? cells->LineWidth() : 0;
}

void TZavCustomDrawList::setLineWidth(int value)
{
    TZavCustomCellList *cells = CurrentCellList();
    if (cells && cells->LineWidth() != value) {
        cells->setLineWidth(value);
        setEdit();
    }
}

int TZavCustomDrawList::FillStyle() const
{
    const TZavCustomCellList *cells = CurrentCellList();
    return cells ? cells->FillStyle() : 0;
}

void TZavCustomDrawList::setFillStyle(int value)
{
    TZavCustomCellList *cells = CurrentCellList();
    if (cells && cells->FillStyle() != value) {
        cells->setFillStyle(value);
        setEdit();
    }
}

TTabletAction TZavCustomDrawList::TabletAction() const
{
    const TZavCustomCellList *cells = CurrentCellList();
    // A negative index means no cell is current, so the list's own action must not be reported as
    // a cell's.
    if (!cells || cells->CellIndex() < 0)
        return taNone;
    return cells->TabletAction();
}

void TZavCustomDrawList::setTabletAction(TTabletAction value)
{
    TZavCustomCellList *cells = CurrentCellList();
    if (cells && cells->CellIndex() >= 0 && cells->TabletAction() != value)
        cells->setTabletAction(value);
}

void TZavCustomDrawList::setDecimalSeparator(int value)
{
    FDecimalSeparator = value;
    switch (value) {
    case 0:
        // The locale is read once, at this call; a later change of locale shows only after the
        // separator is set again.
        fDecimalMark = rtl::LocaleDecimalMark();
        break;
    case 1:
        fDecimalMark = u'.';
        break;
    case 2:
        fDecimalMark = u',';
        break;
    default:
        // Any other number is stored in FDecimalSeparator, but the mark in use stays as it was.
        break;
    }
}

void TZavCustomDrawList::setSheetDescription(const QString &value)
{
    if (value == fSheetDescription)
        return;
    fSheetDescription = value;
    setEdit();
}

void TZavCustomDrawList::setShowPoints(bool value)
{
    // An unchanged value returns before the redraw and the status event, so callers cannot use
    // this setter to force a repaint.
    if (value == fShowPoints)
        return;
    fShowPoints = value;
    ShowPointAction = taNone;
    Draw();
    raise(OnStatusChange);
}

void TZavCustomDrawList::setEditObject(bool value)
{
    if (value == fEditObject)
        return;
    fEditObject = value;
    ShowPointAction = taNone;
}

void TZavCustomDrawList::setCopyObject(bool value)
{
    if (value == fCopyObject)
        return;
    fCopyObject = value;
    // Ending a copy drops its cursor, so the next copy does not start from old outline points.
    if (!value)
        fCopyCursor = TCopyCursor{};
}

void TZavCustomDrawList::setLinkedControl(const TZavLinkedControl &value)
{
    fLinkedControl = value;
    // Read by AddPoint after it has let messages run: a control linked in that interval gets a
    // full drawing instead of only the newest piece.
    Redraw = true;
}

// The current cell.

void TZavCustomDrawList::ParseCellRef(const QString &sCellRef, QString &sSheet, QString &sRowCol)
{
    // Splits at the last "!", moving one part to the sheet on each pass. "Job!Floor 1!$B$2" gives
    // "Job!" and then "Job!Floor 1!" as the sheet, leaving "$B$2"; the final "!" is chopped and
    // the "$" signs removed, for "Job!Floor 1" and "B2". Without a "!" the sheet stays empty. "$"
    // signs in the sheet's name are kept.
    sRowCol = sCellRef;
    sSheet.clear();
    bool found = false;
    qsizetype bang;
    while ((bang = sRowCol.indexOf(u'!')) >= 0) {
        sSheet += sRowCol.left(bang + 1);
        // At most 255 characters are kept after each "!", so a longer remainder is cut.
        sRowCol = sRowCol.mid(bang + 1, 255);
        found = true;
    }
    if (found)
        sSheet.chop(1);
    sRowCol.remove(u'$');
}

QString TZavCustomDrawList::CellKey(const QString &sCellRef)
{
    QString sheet, rowCol;
    ParseCellRef(sCellRef, sheet, rowCol);
    if (sheet.isEmpty())
        return rowCol;
    // A cell's line ends its name at the first "=": a sheet's own "=" is kept as a character no
    // sheet name holds, so the name stays whole and reads back as the same key.
    sheet.replace(u'=', QChar(0x1D));
    return sheet + u'!' + rowCol;
}

QString TZavCustomDrawList::CellRowCol(const QString &sCellRef)
{
    QString sheet, rowCol;
    ParseCellRef(sCellRef, sheet, rowCol);
    return rowCol;
}

void TZavCustomDrawList::setSRC(const QString &value)
{
    // "**" passes even when it is already the source, so giving it again runs the cell change
    // again.
    if (value == fSRC && value != QLatin1String("**"))
        return;
    fSRC = value;
    // An empty value only clears the source; the cell that was current stays so, and no cell event
    // is raised.
    if (!value.isEmpty())
        ChangeSRC(value);
    fDrawScale = 1.0;
}

void TZavCustomDrawList::ChangeSRC(const QString &newSRC)
{
    if (newSRC.isEmpty())
        return;
    fSRC = newSRC;
    const QString key = CellKey(newSRC);
    TZavCustomCellList *cells = CurrentCellList();
    if (!cells)
        return;
    // The lookup uses the key, not the reference as written, so "$B$2" and "B2" find the same
    // cell.
    if (cells->FindCellInfo(key) < 0) {
        cells->newCellInfo(key);
        if (Version > 0) {
            // A new cell starts with the engine's scale and factor, which are those of the last
            // cell that had a scale. A scale thus carries over from cell to cell until one is
            // changed.
            cells->setScale(fScale);
            cells->setFactor(fFactor);
        }
        // Raised for new cells only, and before the scale is read back below, so a scale the
        // handler gives the cell is the one taken over.
        raise(OnGetStyle);
    }
    if (!cells->Scale().isEmpty() && Version > 0) {
        // Assigned directly, not through setScale: moving to another cell must neither count as an
        // edit nor overwrite the drawing list's scale.
        fScale = cells->Scale();
        fFactor = cells->Factor();
    }
    if (TZavPointList *points = CurrentList(); points && points->count() > 0)
        points->setIndex(0);
    raise(OnChangeCell);
}

void TZavCustomDrawList::SetPenStyle(paint::TCanvas *Canvas, bool NotXor, int Style, int Width, rtl::TColor Color)
{
    if (!Canvas)
        return;
    Canvas->Pen.Color = Color;
    Canvas->Pen.Style = Style;
    Canvas->Pen.Width = Width;
    Canvas->Pen.Mode = NotXor ? paint::TPenMode::pmNotXor : paint::TPenMode::pmCopy;
}

TZavRealPoint TZavCustomDrawList::LastPoint() const
{
    TZavPointList *list = CurrentList();
    if (!list || list->count() == 0)
        return TZavRealPoint{0, 0};
    // Reading a point goes through the list's index, which is moved and then put back so that the
    // caller's position is unchanged. An empty list answers (0, 0), which looks the same as a real
    // point at the origin.
    const int keep = list->Index();
    list->setIndex(list->count() - 1);
    const TZavRealPoint p = list->RealPoint();
    list->setIndex(keep);
    return p;
}

int TZavCustomDrawList::PointCount() const
{
    const TZavPointList *list = CurrentList();
    return list ? list->PointCount : 0;
}

TDrawAction TZavCustomDrawList::SelectedPointType() const
{
    if (SelectedPoint >= 0 && SelectedPoint < lineCount())
        return actionAt(SelectedPoint);
    return daNone;
}

TZavRealPoint TZavCustomDrawList::SelectedPointXY() const
{
    TZavPointList *list = CurrentList();
    if (!list || SelectedPoint < 0 || SelectedPoint >= list->count())
        return TZavRealPoint{0, 0};
    const int keep = list->Index();
    list->setIndex(SelectedPoint);
    const TZavRealPoint p = list->RealPoint();
    list->setIndex(keep);
    return p;
}

void TZavCustomDrawList::ChangeSelectedPointXY(const TZavRealPoint &value)
{
    TZavPointList *list = CurrentList();
    if (!list || SelectedPoint < 0 || SelectedPoint >= list->count())
        return;
    // The index is borrowed and restored as in the readers. This method neither redraws nor raises
    // an event itself, so the caller must do so.
    const int keep = list->Index();
    list->setIndex(SelectedPoint);
    list->setRealPoint(value);
    list->setIndex(keep);
}

TDrawAction TZavCustomDrawList::GetAction(int iLine) const
{
    return actionAt(iLine);
}

QString TZavCustomDrawList::GetAnnotateLine(int iLine, bool &bReturn) const
{
    bReturn = false;
    // The last line has no successor and gives an empty text: of 5 lines, only 0 to 3 can answer.
    if (iLine + 1 >= lineCount() || iLine < 0)
        return {};
    bReturn = actionAt(iLine + 1) == daAnnotateLine;
    // A stored line begins with code, x and y, so an annotation's text starts after the third
    // comma and may hold commas itself.
    return TextAfterThirdComma(lineAt(iLine));
}

// The road of every digitized point: store it, let pending messages run, then draw only the
// new piece unless a redraw was asked for meanwhile.
void TZavCustomDrawList::AddPoint(double x, double y, TDrawAction theAction)
{
    // Cleared before anything else, so that only a request made while messages run below leads to
    // a full drawing.
    Redraw = false;
    TZavPointList *list = CurrentList();
    if (!list)
        throw eCellRefException(QStringLiteral("Sheet List entry does not exist"));
    list->add(QString::number(static_cast<int>(theAction)) + u',' + list->CoordToStr(x) + u',' + list->CoordToStr(y));
    list->setIndex(list->count() - 1);
    if (theAction != daCircle3) {
        ExtendExtentX(rtl::RoundToInt(x));
        ExtendExtentY(rtl::RoundToInt(y));
    }
    // Set before messages run, so that a handler called from the pump already sees the new point
    // as the last one.
    LastDrawAction = theAction;
    rtl::ProcessMessages();
    // The new line is already in the list, so the full drawing includes it and the piece must not
    // be drawn a second time.
    if (Redraw) {
        Draw();
    } else {
        const TZavRealPoint p{x, y};
        const bool areaCell = TabletAction() == taArea;
        switch (theAction) {
        case daMove:
        case daNegMove:
        case daCircle1:
        case daRect1:
        case daHighlightStart:
            MoveToPoint(p);
            break;
        case daPoint:
            DrawCountPoint(p);
            break;
        case daLine:
            // In an area cell the sides are drawn in the normal way even when Negative is set; the
            // white of a deduction applies to single segments of other cells only.
            DrawSegmentTo(p, !areaCell && Negative);
            break;
        case daClose:
            // Closing an area draws the whole cell, since the outline is now complete; in other
            // cells the close is just one more segment.
            if (areaCell)
                DrawCell();
            else
                DrawSegmentTo(p, Negative);
            break;
        case daArc2:
        case daCircle2:
        case daRect2:
            // Two points do not yet fix an arc, circle or rectangle, so the second is only
            // remembered and nothing is drawn until the third.
            RememberSecondPoint(p);
            break;
        case daArc3:
            // Takes the index of the line just stored, not the point.
            DrawArcTo(list->count() - 1, !areaCell && Negative);
            break;
        case daCircle3:
        case daRect3:
            Draw();
            break;
        case daAnnotateEnd:
        // The earlier lines of an annotation paint nothing as they are added; the cell is drawn
        // once the end line completes it.
        case daHighlightEnd:
            DrawCell();
            break;
        case daHighlightLine:
            DrawSegmentTo(p, false);
            break;
        default:
            break;
        }
    }
    raise(OnChangeLastPoint);
    setEdit();
}

void TZavCustomDrawList::DeleteLast()
{
    TZavPointList *list = CurrentList();
    if (!list || list->count() == 0)
        return;
    // An annotation is a run of lines that belong together, and removing only its last would leave
    // it without an end.
    if (isAnnotationCode(actionAt(list->count() - 1))) {
        raiseMessage(QStringLiteral("Annotation"),
                     QStringLiteral("You can not delete an annotation or highlight using delete last point. Select "
                                    "the annotation or highlight and use Delete Object."));
        return;
    }
    // The index is let go before the removal, so it cannot point past the end of the shortened
    // list.
    list->setIndex(-1);
    list->removeAt(list->count() - 1);
    LastDrawAction = list->count() == 0 ? daNone : actionAt(list->count() - 1);
    raise(OnChangeLastPoint);
    Draw();
}

void TZavCustomDrawList::DeleteAll()
{
    if (TZavPointList *list = CurrentList())
        list->Clear();
    // The results are kept apart from the points, so they and their texts must be cleared too, or
    // the old quantities would still be shown for an empty cell.
    fArea = fCount = fLength = fSubTotal = 0;
    fAreaString.clear();
    fCountString.clear();
    fLengthString.clear();
    fSubTotalString.clear();
    fHasSegment = false;
    raise(OnChangeLastPoint);
    Draw();
}

void TZavCustomDrawList::DeletePoint(double x, double y)
{
    // The hit test is what sets SelectedPoint; the deletion below works on that and not on the
    // coordinates.
    TestPoint(x, y);
    if (SelectedPoint >= 0)
        DeleteSelectedPoint();
    const int count = lineCount();
    // Replaces the action DeleteSelectedPoint may have set with that of the real last line. After
    // a hit, OnChangeLastPoint is raised twice, once there and once here.
    LastDrawAction = count == 0 ? daNone : actionAt(count - 1);
    SelectedPoint = -1;
    setShowPoints(false);
    raise(OnChangeLastPoint);
}

void TZavCustomDrawList::DeleteSelectedPoint()
{
    TZavPointList *list = CurrentList();
    if (list && SelectedPoint >= 0 && SelectedPoint < list->count()) {
        list->DeletePoint(SelectedPoint);
        if (list->count() > 0) {
            const TTabletAction kind = TabletAction();
            // In continuous length and area cells the figure counts as closed after a deletion,
            // whatever the code of the last line is.
            LastDrawAction = (kind == taContLine || kind == taArea) ? daClose : actionAt(list->count() - 1);
        } else {
            LastDrawAction = daNone;
        }
        SelectedPoint = -1;
    }
    raise(OnChangeLastPoint);
}

void TZavCustomDrawList::DeleteAnnotation(int startPoint)
{
    TZavPointList *list = CurrentList();
    if (!list || startPoint < 0)
        return;
    list->setIndex(-1);
    while (startPoint < list->count()) {
        const TDrawAction a = actionAt(startPoint);
        if (a != daAnnotateStart && a != daAnnotateLine && a != daAnnotateEnd && a != daAnnotateFont)
            break;
        list->removeAt(startPoint);
        if (a == daAnnotateEnd)
            break;
    }
}

void TZavCustomDrawList::Clear()
{
    // Resets the cell reference and the job texts only; the drawing list and its points stay.
    fDrawScale = 1.0;
    fSheet.clear();
    fCellRef.clear();
    fSRC.clear();
    Job.clear();
    Location.clear();
    Measurement.clear();
}

void TZavCustomDrawList::Load(const QString &buffer)
{
    Empty();
    // The lines are handed over as views into the buffer, so ParseDrawing must copy whatever it
    // keeps beyond this call.
    if (!buffer.isEmpty())
        ParseDrawing(rtl::StringList::splitLines(buffer), QString());
    // Cleared again after parsing, so that no cell read from the text remains as the source and
    // the next setSRC is not taken for a repeat.
    fSheet.clear();
    fSRC.clear();
    fIndex = 0;
}

void TZavCustomDrawList::Empty()
{
    // An override must call this version for the engine's share. The job texts are left alone,
    // unlike in Clear().
    fDrawScale = 1.0;
    fSheet.clear();
    fCellRef.clear();
    fSRC.clear();
    CreationVersion = 0;
}

void TZavCustomDrawList::ClearCellLists()
{
    if (fDrawingList)
        fDrawingList->ClearCellLists();
    // Has an effect only if a current cell remains after the clearing; otherwise the setter
    // ignores it.
    setTabletAction(taNone);
}

void TZavCustomDrawList::ParseSheetInfo(int index)
{
    fIndex = index;
}
