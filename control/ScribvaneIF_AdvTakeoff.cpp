// The takeoff entries of the control's form: a count, a length or an area measured for the
// host's current cell in the takeoff window, the scale dialogs and the scale and style changes.
#include "control/ScribvaneIF_Adv.h"

#include "model/ZavAdvDrawlistN.h"
#include "model/ZavCellList.h"
#include "model/ZavDrawingList.h"
#include "platform/rtl/RtlException.h"
#include "workspace/scale/zavAdvscale_cad.h"
#include "workspace/scale/zavAdvscale_v2.h"

namespace {

// The longest drawing data a host cell takes.
constexpr int kMaxDrawingData = 32760;
constexpr int kTakeoffHelpContext = 376;
constexpr int kScaleHelpContext = 121;

bool scaleAccepted(int result)
{
    return result == 1 || result == 4;
}

// A layer text holds one '1' or '0' per layer, stored in whole bytes: the '0's after its last
// layer only fill the byte. A layer past the text's end is shown and not frozen, so trailing '1's
// of a visibility text say nothing either.
QString layerKey(QString text, bool visibility)
{
    while (text.endsWith(u'0'))
        text.chop(1);
    while (visibility && text.endsWith(u'1'))
        text.chop(1);
    return text;
}

// True when two lines of one drawing differ only in what the takeoff window records of how it
// showed the drawing: its zoom and position, the viewer and the PDF multiplier it used, whether
// it was shown before, and what it fills in for a drawing that had not recorded it (the picture's
// resolution and size, the layout, the layer texts as the drawing's own layers are) or records in
// another spelling (the layer texts, the vertical scale as a copy of a single scale).
bool differsOnlyInView(const QString &before, const QString &after)
{
    const qsizetype keyBefore = before.indexOf(u'=');
    const qsizetype keyAfter = after.indexOf(u'=');
    if (keyBefore < 0 || keyAfter < 0 || before.left(keyBefore) != after.left(keyAfter))
        return false;
    TZavDrawingInfo was, now;
    ReadDrawingValues(before.mid(keyBefore + 1), was);
    ReadDrawingValues(after.mid(keyAfter + 1), now);
    now.Zoom = was.Zoom;
    now.ZoomOrigin = was.ZoomOrigin;
    now.ViewerVersion = was.ViewerVersion;
    now.ViewerType = was.ViewerType;
    now.Acrobat_Multiplier = was.Acrobat_Multiplier;
    now.FirstOpen = was.FirstOpen;
    if (was.DpiX == 0 && was.DpiY == 0 && was.SizeX == 0 && was.SizeY == 0) {
        now.DpiX = now.DpiY = now.SizeX = now.SizeY = 0;
    }
    if (was.LayoutIndex == -1)
        now.LayoutIndex = -1;
    if (was.LayersVisible.isEmpty() || layerKey(was.LayersVisible, true) == layerKey(now.LayersVisible, true))
        now.LayersVisible = was.LayersVisible;
    if (was.LayersFrozen.isEmpty() || layerKey(was.LayersFrozen, false) == layerKey(now.LayersFrozen, false))
        now.LayersFrozen = was.LayersFrozen;
    if (!was.DualScale && !now.DualScale && now.ScaleY == now.Scale && now.FactorY == now.Factor) {
        now.ScaleY = was.ScaleY;
        now.FactorY = was.FactorY;
    }
    return WriteDrawingValues(was, was.DrawingNumber) == WriteDrawingValues(now, was.DrawingNumber);
}

} // namespace

RTL_DECLARE_EXCEPTION(eDwgTooLargeException, rtl::Exception)

bool TScribvane_IF_Adv::CheckDrawingLoaded()
{
    if (fCurrentCell_Info.DrawingIndex >= 0)
        return true;
    if (ask(QStringLiteral("Load Drawing"), QStringLiteral("Please load a drawing before digitizing."),
            rtl::TMsgDlgType::mtConfirmation, {rtl::mbOK, rtl::mbCancel}) != rtl::mrOk)
        return false;
    return digitize_OpenDwgFile();
}

bool TScribvane_IF_Adv::CheckScaleSet()
{
    const int units = fCurrentCell_Info.Units;
    if (!fCurrentCell_Info.Scale.isEmpty() && units >= 1 && units <= 3 && fCurrentCell_Info.Factor != 0)
        return true;
    if (ask(QStringLiteral("Set Scale"), QStringLiteral("Please set scale before digitizing."),
            rtl::TMsgDlgType::mtConfirmation, {rtl::mbOK, rtl::mbCancel}) != rtl::mrOk)
        return false;
    return scaleAccepted(RunScaleDialog(false, fCurrentCell_Info.DualScale, false));
}

void TScribvane_IF_Adv::MakeCellCurrent()
{
    TZavAdvDigitizer_InterfaceOSM &component = IF_Takeoff();
    component.setDrawingIndex(fCurrentCell_Info.DrawingIndex);
    component.setSRC(fCurrentCell_Info.CellRef);
    component.ShowHint = fShowHints;
    if (TZavCustomCellList *cells = drawings().celllist())
        cells->setCellString(fCurrentCell_Info.MakeCellInfoString(4));
    fDrawList->ApplySettings();
}

void TScribvane_IF_Adv::StoreTakeoffResult(int Result, TTabletAction Kind)
{
    if (Result != 1)
        return;
    if (TZavCustomCellList *cells = drawings().celllist())
        fCurrentCell_Info.ExtractFromString(4, cells->CellString());
    fCurrentCell_Info.TabletAction = Kind;
    // Stored in the drawing's line, which names a cell as the host stores it.
    drawings().setLastTakeoffCell(TZavCustomDrawList::CellRowCol(fCurrentCell_Info.CellRef));
}

QString TScribvane_IF_Adv::HostDrawingInfo(int DrawingNo)
{
    TZavDrawingListOS &list = drawings();
    const auto kept = m_linesBeforeLooking.find(DrawingNo);
    if (kept != m_linesBeforeLooking.end() && DrawingNo >= 0 && DrawingNo < list.Count()) {
        if (differsOnlyInView(kept->second, list.Strings(DrawingNo)))
            return kept->second + QStringLiteral("\r\n") + list.getDrawingComments(DrawingNo);
        m_linesBeforeLooking.erase(kept);
    }
    return list.getDrawingInfo(DrawingNo);
}

int TScribvane_IF_Adv::measure(TTabletAction kind, double &quantity,
                               int (TZavAdvDigitizer_InterfaceOSM::*operation)(double &))
{
    int result = 2;
    try {
        if (CheckDrawingLoaded() && CheckScaleSet()) {
            // A takeoff not done hands the host the drawings as they came: how the window showed
            // them is no change to the workbook, while a drawing changed in the window (turned
            // and saved, given a scale, one of its recorded layers shown or hidden) is handed
            // back changed. The window keeps what it recorded, as it still shows the drawing so.
            std::map<int, QString> lines;
            for (int i = 0; i < drawings().Count(); ++i)
                lines[i] = HostDrawingInfo(i).section(QStringLiteral("\r\n"), 0, 0);
            // A takeoff not done leaves the cell as it was: the points taken before Cancel would
            // otherwise start the cell's next takeoff, which the host begins from what it stored.
            const bool cellKnown = drawings().FindDrawingNo(fCurrentCell_Info.CellRef) >= 0;
            MakeCellCurrent();
            const QString cellBefore = cellKnown ? fDrawList->compressDrawing() : QString();
            result = (IF_Takeoff().*operation)(quantity);
            if (result == 1) {
                m_linesBeforeLooking.clear();
            } else {
                m_linesBeforeLooking = std::move(lines);
                // The cell's text replaces the cell; none removes a cell the takeoff made.
                fDrawList->Append(cellBefore, fCurrentCell_Info.CellRef);
            }
        }
        StoreTakeoffResult(result, kind);
        // Checked whatever the takeoff answered: a cell the host could not store is a failure
        // even when nothing new was measured.
        if (DrawingData().size() > kMaxDrawingData)
            throw eDwgTooLargeException(
                QStringLiteral("Drawing data is larger than allowed. Try breaking the measurement into several parts"));
    } catch (const std::exception &error) {
        showFailure(error, kTakeoffHelpContext);
        result = 3;
    }
    return result;
}

int TScribvane_IF_Adv::digitize_Area(double &Area)
{
    return measure(taArea, Area, &TZavAdvDigitizer_InterfaceOSM::Digitize_Area);
}

int TScribvane_IF_Adv::digitize_ContLen(double &Length)
{
    return measure(taContLine, Length, &TZavAdvDigitizer_InterfaceOSM::Digitize_ContLength);
}

int TScribvane_IF_Adv::digitize_Count(double &Count)
{
    return measure(taCount, Count, &TZavAdvDigitizer_InterfaceOSM::Digitize_Count);
}

int TScribvane_IF_Adv::digitize_SecLen(double &Length)
{
    return measure(taSecLine, Length, &TZavAdvDigitizer_InterfaceOSM::Digitize_SecLength);
}

int TScribvane_IF_Adv::digitize_Scale()
{
    try {
        if (!CheckDrawingLoaded())
            return 3;
        const TTabletAction kind = fDrawList->TabletAction();
        fCurrentCell_Info.TabletAction = kind;
        MakeCellCurrent();
        fDrawList->setTabletAction(kind);
        const int result = RunScaleDialog(false, drawings().getDrawingDualScale(fCurrentCell_Info.DrawingIndex), false);
        drawings().PurgePhantoms();
        return result;
    } catch (const std::exception &error) {
        showFailure(error);
        return 3;
    }
}

int TScribvane_IF_Adv::RunScaleDialog(bool NoCellReference, bool DualScale, bool ForManager)
{
    TZavAdvDigitizer_InterfaceOSM &component = IF_Takeoff();
    const int managerDrawing = ForManager ? CommitManagerDrawings() : -1;
    if (!NoCellReference)
        component.setSRC(ForManager ? QStringLiteral("**") : fCurrentCell_Info.CellRef);
    if (component.UseAutoScale() && !component.SuppressAutoscale) {
        const int answer = ask(
            QStringLiteral("AutoScale"),
            QStringLiteral("This drawing format does not provide enough information to guarantee that the scales "
                           "shown on the drawing are correct.\n\nPlease use autoscaling to set the scale from a known "
                           "dimension."),
            rtl::TMsgDlgType::mtInformation, {rtl::mbOK, rtl::mbCancel}, 0, rtl::mbOK);
        if (answer != rtl::mrOk)
            return answer;
    }
    bool dual = DualScale;
    if (dual && !ForManager) {
        const int answer =
            ask(QStringLiteral("Multiple Scales"),
                QStringLiteral("This drawing is specified as using separate horizontal and vertical scales. Do you "
                               "want to set both scales?\nIf you only set one, it will be used for both the "
                               "horizontal and the vertical scales.\n\nPress Yes to set both scales, Press No to set "
                               "a single scale."),
                rtl::TMsgDlgType::mtConfirmation, {rtl::mbYes, rtl::mbNo, rtl::mbCancel});
        if (answer == rtl::mrCancel)
            return 2;
        dual = answer == rtl::mrYes;
    }
    if (ForManager)
        component.setDrawingIndex(managerDrawing);
    const TsvFileType kind = FileTypeOfName(component.FileName());

    // A drawing that has a scale starts the dialog on it, so Return keeps what the drawing is drawn
    // at: its own scale in the project's units, or, drawn in the other unit system, its factor (the
    // ratio of real to drawn length, the same in either system) under the project's nearest
    // scale. One without starts on the last scale chosen while the project's units stay.
    // The manager scales a drawing, not a cell: its "**" cell carries the project's defaults, so
    // the drawing's own scale is read from the drawing.
    const QString ownScale = ForManager ? drawings().Scale_Dwg() : component.Scale();
    const double ownFactor = ForManager ? drawings().Factor_Dwg() : component.Factor();
    const bool drawingScaled = !ownScale.isEmpty() && ownFactor != 0;
    int units = fProjectUnits;
    QString scale = drawingScaled || fLastUnits != fProjectUnits ? ownScale : fLastScale;
    double factor = drawingScaled || fLastUnits != fProjectUnits ? ownFactor : fLastFactor;
    double skew = scale.isEmpty() ? 0 : component.ScaleSkew();
    int result = ExecuteScaleDialog(kind, true, dual, units, scale, factor, skew, drawingScaled);
    if (!scaleAccepted(result))
        return result;
    fLastUnits = units;
    fLastScale = scale;
    fLastFactor = factor;
    QString scaleY = scale;
    double factorY = factor;
    if (dual) {
        // The vertical dialog has the last word on the units and the skew: what it accepts is
        // what the component and the cell take.
        units = component.Units();
        scaleY = component.ScaleY();
        factorY = component.FactorY();
        if (scale.isEmpty()) {
            scaleY = component.Scale();
            factorY = component.Factor();
        }
        result = ExecuteScaleDialog(kind, false, dual, units, scaleY, factorY, skew, drawingScaled);
        if (!scaleAccepted(result))
            return result;
    }
    component.setUnits(units);
    component.setScale(scale);
    component.setFactor(factor);
    component.setScaleSkew(skew);
    component.setDualScale(dual);
    component.setScaleY(scaleY);
    component.setFactorY(factorY);
    if (!ForManager) {
        fCurrentCell_Info.Units = units;
        fCurrentCell_Info.Scale = scale;
        fCurrentCell_Info.Factor = factor;
        fCurrentCell_Info.ScaleSkew = skew;
        fCurrentCell_Info.DualScale = dual;
        fCurrentCell_Info.ScaleY = scaleY;
        fCurrentCell_Info.FactorY = factorY;
    }
    drawings().setLastTakeoffCell(QStringLiteral("**"));
    return result;
}

int TScribvane_IF_Adv::ExecuteScaleDialog(TsvFileType kind, bool xScale, bool dual, int &units, QString &scale,
                                          double &factor, double &skew, bool drawingsOwn)
{
    const bool cad = kind == svft_CAD;
    TZavAdvScaleDlg_base &dialog =
        cad ? static_cast<TZavAdvScaleDlg_base &>(*ScaleDlg_CAD) : static_cast<TZavAdvScaleDlg_base &>(*ScaleDlg);
    // A scale chosen last for the other kind of drawing means nothing here: the dialog starts
    // empty. The drawing's own scale is kept.
    const TLastScaleType type = cad ? ls_CAD : ls_NotCAD;
    if (type != fLastScaleType && !drawingsOwn) {
        scale.clear();
        factor = 0;
    }
    fLastScaleType = type;
    if (cad)
        ScaleDlg_CAD->DPI = 100;
    dialog.HelpContext = kScaleHelpContext;
    dialog.ShowHints = fShowHints;
    dialog.SetUnits(units);
    dialog.SetScale(scale);
    dialog.SetFactor(factor);
    dialog.ScaleSkew = skew;
    dialog.DualScales = dual;
    dialog.XScale = xScale;
    dialog.FormStyler = IF_Takeoff().FormStyler();
    const int result = dialog.Execute_Int();
    if (scaleAccepted(result)) {
        units = dialog.Units();
        scale = dialog.Scale();
        factor = dialog.Factor();
        skew = dialog.ScaleSkew;
    }
    return result;
}

void TScribvane_IF_Adv::SetUpScaleDialogs()
{
    const auto messages = [this](const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                 rtl::TMsgDlgButtons buttons, int helpContext, rtl::TMsgDlgBtn defaultButton,
                                 int &result, QObject *) {
        TitleDlgMessageEvent(caption, text, type, buttons, helpContext, defaultButton, result);
    };
    struct Start
    {
        TZavAdvScaleDlg_base *Dialog;
        const char *Caption;
        const char *Scale;
        double Factor;
    };
    for (const Start &start :
         {Start{ScaleDlg.get(), "Scale", "1/8\"", 96}, Start{ScaleDlg_CAD.get(), "CAD Drawing Unit", "feet", 1}}) {
        TZavAdvScaleDlg_base &dialog = *start.Dialog;
        dialog.Caption = QString::fromUtf8(start.Caption);
        dialog.OnMessageEvent = messages;
        dialog.HelpContext = 5400;
        dialog.setUseRegistry(false);
        dialog.setINIFile(fSettingsFile);
        // Both dialogs keep their window placement in one section.
        dialog.setINISection(QStringLiteral("CAD Scale Dialog"));
        dialog.SetUnits(1);
        dialog.SetScale(QString::fromUtf8(start.Scale));
        dialog.SetFactor(start.Factor);
        dialog.DualScales = false;
        dialog.XScale = false;
        dialog.ShowHelpButton = false;
        dialog.SetFont(font());
    }
}

// Both requests come from the open dialog's form, which takes the measured scale back.
int TScribvane_IF_Adv::ScaleDlgDigitizeScale(QObject *Sender)
{
    auto *dialog = qobject_cast<TdlgAdvScale_base *>(Sender);
    if (!dialog)
        return 3;
    try {
        IF_Takeoff().setUnits(dialog->Units());
        int units = IF_Takeoff().Units();
        QString scale;
        double factor = 0, skew = 0;
        const int result = IF_Takeoff().Digitize_Scale_N(units, scale, factor, skew);
        if (result == 1) {
            dialog->SetUnits(units);
            dialog->SetScale(scale);
            dialog->SetFactor(factor);
            if (dialog->DualScales() && dialog->XScale())
                dialog->setScaleSkew(skew);
        }
        return result;
    } catch (const std::exception &error) {
        showFailure(error);
        return 3;
    }
}

void TScribvane_IF_Adv::ScaleDlgChangeUnits(QObject *, int newUnits)
{
    IF_Takeoff().setUnits(newUnits);
}

double TScribvane_IF_Adv::digitize_ChangeScale(int iUnits, const QString &sScale, const QString &sScaleY,
                                               double fFactor, double fFactorY)
{
    if (!CheckDrawingLoaded() || !CheckScaleSet())
        return 2.0;
    const TTabletAction kind = fCurrentCell_Info.TabletAction;
    MakeCellCurrent();
    fDrawList->setTabletAction(kind);
    TZavAdvDigitizer_InterfaceOSM &component = IF_Takeoff();
    component.setUnits(iUnits);
    component.setScale(sScale);
    component.setScaleY(sScaleY);
    component.setFactor(fFactor);
    component.setFactorY(fFactorY);
    return component.Digitize_ChangeScale();
}

void TScribvane_IF_Adv::digitize_ChangeStyle(int &Style)
{
    if (CheckDrawingLoaded() && CheckScaleSet())
        fCurrentCell_Info.Style = Style;
    IF_Takeoff().setSRC(fCurrentCell_Info.CellRef);
    drawings().setStyle(fCurrentCell_Info.Style);
}
