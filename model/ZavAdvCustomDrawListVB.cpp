/*
 * Routes the draw list's scale, units and style properties to the workbook's drawing list, with
 * fallbacks when there is none, and lets a linked style set override line colour and fill.
 * Choosing a style moves the set's selection and passes its values through applyStyleValues into
 * the setters. Takeoff is also added or deleted under a host cell here, and the extents of all
 * drawings are gathered for the preview.
 */
#include "model/ZavAdvCustomDrawListVB.h"
#include "model/ZavCellList.h"
#include "model/ZavDrawingList.h"

#include "platform/rtl/Rounding.h"

#include <limits>

TZavAdvCustomDrawListVB::TZavAdvCustomDrawListVB(QObject *owner) : TZavCustomDrawList(owner) { }

QString TZavAdvCustomDrawListVB::Scale() const
{
    return fDrawingList ? fDrawingList->Scale() : QString();
}

void TZavAdvCustomDrawListVB::setScale(const QString &value)
{
    if (fDrawingList)
        fDrawingList->setScale(value);
}

double TZavAdvCustomDrawListVB::Factor() const
{
    return fDrawingList ? fDrawingList->Factor() : 0;
}

void TZavAdvCustomDrawListVB::setFactor(double value)
{
    if (fDrawingList)
        fDrawingList->setFactor(value);
}

int TZavAdvCustomDrawListVB::Units() const
{
    return fDrawingList ? fDrawingList->Units() : 1;
}

void TZavAdvCustomDrawListVB::setUnits(int value)
{
    if (fDrawingList)
        fDrawingList->setUnits(value);
}

bool TZavAdvCustomDrawListVB::OwnStyle(TZavStyleInfo &info) const
{
    // With UseStyles off or no style set linked the lookup fails, and callers fall back to the
    // drawing list's values.
    const StyleSource *styles = UseStyles ? StyleControl() : nullptr;
    return styles && styles->FindStyle(Style(), info);
}

rtl::TColor TZavAdvCustomDrawListVB::LineColor() const
{
    // The colour of the style the cell itself names: the style set's selection follows the user
    // and the last cell made current, not the cell being drawn or printed.
    if (TZavStyleInfo style; OwnStyle(style))
        return style.LineColor;
    return fDrawingList ? fDrawingList->LineColor() : fLineColor;
}

TQyxPointStyle TZavAdvCustomDrawListVB::PointStyle() const
{
    return fDrawingList ? fDrawingList->PointStyle() : qyxpsCross;
}

void TZavAdvCustomDrawListVB::setPointStyle(TQyxPointStyle value)
{
    if (fDrawingList)
        fDrawingList->setPointStyle(value);
    // The getter reads the drawing list, yet the base class gets the value as well, even when no
    // drawing list is present.
    TZavCustomDrawList::setPointStyle(value);
}

int TZavAdvCustomDrawListVB::LineStyle() const
{
    return fDrawingList ? fDrawingList->LineStyle() : 0;
}

void TZavAdvCustomDrawListVB::setLineStyle(int value)
{
    if (fDrawingList)
        fDrawingList->setLineStyle(value);
    TZavCustomDrawList::setLineStyle(value);
}

int TZavAdvCustomDrawListVB::LineWidth() const
{
    return fDrawingList ? fDrawingList->LineWidth() : 1;
}

void TZavAdvCustomDrawListVB::setLineWidth(int value)
{
    if (fDrawingList)
        fDrawingList->setLineWidth(value);
    TZavCustomDrawList::setLineWidth(value);
}

int TZavAdvCustomDrawListVB::FillStyle() const
{
    // The fill of the style the cell names, as its colour: the drawing list keeps the last fill
    // pattern used, which is not the style's own.
    if (TZavStyleInfo style; OwnStyle(style))
        return style.FillStyle;
    return fDrawingList ? fDrawingList->FillStyle() : 0;
}

void TZavAdvCustomDrawListVB::setFillStyle(int value)
{
    if (fDrawingList)
        fDrawingList->setFillStyle(value);
    TZavCustomDrawList::setFillStyle(value);
}

int TZavAdvCustomDrawListVB::Style() const
{
    return fDrawingList ? fDrawingList->Style() : 0;
}

void TZavAdvCustomDrawListVB::setStyle(int value)
{
    if (!fDrawingList)
        return;
    fDrawingList->setStyle(value);
    TZavCustomCellList *cells = CurrentCellList();
    // Choosing the style the cell already has does not call setEdit. Without a current cell the
    // style goes to the drawing list alone.
    if (cells && cells->CellIndex() >= 0 && cells->Style() != value) {
        cells->setStyle(value);
        setEdit();
    }
}

StyleSource *TZavAdvCustomDrawListVB::StyleControl() const
{
    // fStyleControlWatched tells two null cases apart: a style set that is no QObject cannot be
    // watched and its pointer is returned as it is, while a watched one whose QPointer has gone
    // null was destroyed and must not be touched.
    if (fStyleControlWatched && !fStyleControlObject)
        return nullptr;
    return fStyleControl;
}

void TZavAdvCustomDrawListVB::setStyleControl(StyleSource *value)
{
    fStyleControl = value;
    fStyleControlObject = dynamic_cast<QObject *>(value);
    fStyleControlWatched = fStyleControlObject != nullptr;
}

bool TZavAdvCustomDrawListVB::TakeStyleValues(int style)
{
    StyleSource *styles = StyleControl();
    if (!styles)
        return false;
    // The index is set first because CurrentStyle is read from the set's selection.
    styles->setStyleIndex(style);
    applyStyleValues(styles->CurrentStyle());
    return true;
}

bool TZavAdvCustomDrawListVB::TakeCellStyleValues(int style)
{
    StyleSource *styles = StyleControl();
    // A style the set does not have (a workbook made with another office's styles) leaves the
    // cell as it was taken rather than giving it the default style's look.
    TZavStyleInfo info;
    // The lookup comes before setStyleIndex so that a failure leaves the set's selection where it
    // was.
    if (!styles || !styles->FindStyle(style, info))
        return false;
    styles->setStyleIndex(style);
    applyStyleValues(info);
    return true;
}

void TZavAdvCustomDrawListVB::applyStyleValues(const TZavStyleInfo &info)
{
    // Going through the setters carries fill, line style, width and point style to the drawing
    // list too.
    setFillStyle(info.FillStyle);
    setLineColor(info.LineColor);
    setLineStyle(info.LineStyle);
    setLineWidth(info.LineWidth);
    setPointStyle(info.PointStyle);
}

QString TZavAdvCustomDrawListVB::DrawingData() const
{
    QString text;
    if (fDrawingList)
        for (int i = 0; i < fDrawingList->Count(); ++i)
            text += fDrawingList->Strings(i) + QLatin1String("\r\n");
    return text;
}

bool TZavAdvCustomDrawListVB::getHidden(int iDwg) const
{
    return fDrawingList && fDrawingList->getHidden(iDwg);
}

void TZavAdvCustomDrawListVB::Append(const QString &buffer, const QString &appendCell)
{
    // Text is parsed into the drawing under appendCell; an empty buffer means removal, and the
    // cell's entry is deleted if one is found.
    if (!buffer.isEmpty()) {
        ParseDrawing(rtl::StringList::splitLines(buffer), appendCell);
        return;
    }
    TZavCustomCellList *cells = CurrentCellList();
    if (!cells)
        return;
    const int index = cells->FindCellInfo(CellKey(appendCell));
    if (index >= 0)
        cells->Delete(index);
}

bool TZavAdvCustomDrawListVB::PreviewPrep()
{
    constexpr double kMax = std::numeric_limits<double>::max();
    // The limits start inverted, so a minimum still above its maximum after the loop means no
    // extent was found. -kMax is used since numeric_limits min() is the smallest positive double,
    // not the most negative one.
    double minX = kMax, minY = kMax, maxX = -kMax, maxY = -kMax;
    if (fDrawingList) {
        // The loop moves the drawing selection to measure each drawing in turn, so the index is
        // kept and put back afterwards.
        const int keep = fDrawingList->DrawingIndex();
        for (int i = 0; i < fDrawingList->Count(); ++i) {
            fDrawingList->SetDrawingNo(i);
            fDrawingList->MinMax(minX, maxX, minY, maxY);
        }
        fDrawingList->setDrawingIndex(keep);
    }
    // Equal limits pass, so a single point still counts as something to print.
    if (minX <= maxX && minY <= maxY) {
        if (OnPreview)
            OnPreview(minX, minY, maxX, maxY, this);
        return true;
    }
    raiseMessage(QStringLiteral("Print Error"), QStringLiteral("Nothing to print."), rtl::TMsgDlgType::mtError);
    // The preview window that owns this list has nothing to show: it closes once this call is over.
    if (parent() && parent()->metaObject()->indexOfSlot("close()") >= 0)
        QMetaObject::invokeMethod(parent(), "close", Qt::QueuedConnection);
    return false;
}

void TZavAdvCustomDrawListVB::Empty()
{
    fDrawScale = 1.0;
}

double TZavAdvCustomDrawListVB::SelectionRadius()
{
    // The radius shrinks as the scale grows: 0.5 gives 30, and 4 gives 3.75, rounded to 4. A zero
    // scale gives 0 instead of dividing by zero.
    return fDrawScale != 0 ? static_cast<double>(rtl::Round(15 / fDrawScale)) : 0;
}

TZavCustomCellList *TZavAdvCustomDrawListVB::CreateCellList()
{
    return new TZavCellList();
}
