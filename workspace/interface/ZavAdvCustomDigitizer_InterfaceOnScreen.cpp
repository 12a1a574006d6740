/*
 * Lets the host work with a drawing shown in the takeoff window, by forwarding to the window, its
 * form's settings and the draw list. None of these values is stored in the component: without a
 * window a setter's value is lost and a getter answers a fixed default. The overrides add
 * on-screen duties to the layers below, such as showing the factor, resetting the file update
 * state and giving the preview the drawing list. Opening a drawing loads it first and then, unless
 * accepting is switched off, runs a takeoff whose answer decides the result.
 */
#include "workspace/interface/ZavAdvCustomDigitizer_InterfaceOnScreen.h"

#include "model/ZavAdvDrawlistOS.h"
#include "workspace/takeoff/fAdvOSTakeoff_Base.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>

TZavAdvCustomDigitizer_InterfaceOnScreen::TZavAdvCustomDigitizer_InterfaceOnScreen(QObject *owner)
    : TZavAdvCustomDigitizerInterfaceVB(owner)
{ }

// Does the base method's work itself instead of calling it, with the label added. setScale reaches
// this override through the virtual call, so picking a standard scale refreshes the label too.
void TZavAdvCustomDigitizer_InterfaceOnScreen::SetFactor(double Value)
{
    if (!window() || !DrawList())
        return;
    DrawList()->setFactor(Value);
    // Formatted for the default locale with two decimals, so 48 shows as 48.00 with a decimal
    // point or 48,00 with a comma. The draw list receives the unrounded value.
    window()->Form().lblFactor->setText(QLocale().toString(Value, 'f', 2));
    setWindowAdjFactor(Value / adjustedDivisor());
}

void TZavAdvCustomDigitizer_InterfaceOnScreen::SetSRC(const QString &Value)
{
    // Suppression is lifted before the base call, so that messages are already allowed while the
    // new source cell is being set.
    if (window())
        window()->setSuppressLoadMessages(false);
    TZavAdvCustomDigitizerInterfaceVB::SetSRC(Value);
}

TZavAdvStyleSet *TZavAdvCustomDigitizer_InterfaceOnScreen::GetStyleSetControl()
{
    return window() ? window()->StyleSetControl() : nullptr;
}

void TZavAdvCustomDigitizer_InterfaceOnScreen::Append(const QString &buffer, const QString &AppendCell)
{
    if (auto *draw = DrawList())
        draw->Append(buffer, AppendCell);
}

void TZavAdvCustomDigitizer_InterfaceOnScreen::LoadW(const QString &buffer)
{
    if (auto *draw = DrawList())
        draw->LoadW(buffer);
}

QString TZavAdvCustomDigitizer_InterfaceOnScreen::compressDrawing()
{
    auto *draw = DrawList();
    return draw ? draw->compressDrawing() : QString();
}

void TZavAdvCustomDigitizer_InterfaceOnScreen::Clear()
{
    TZavAdvCustomDigitizerInterfaceVB::Clear();
    // Puts the update type back to 0, which makes getDrawingListItemChange answer false until the
    // type rises above 0 again.
    if (window())
        window()->setDwgFileUpdateType(0);
}

void TZavAdvCustomDigitizer_InterfaceOnScreen::PrintSetup()
{
    // The base call comes first for two reasons: it throws when there is no preview, which is why
    // the pointer below is used without a test, and it empties the preview, which must not happen
    // after the drawing data is copied in.
    TZavAdvCustomDigitizerInterfaceVB::PrintSetup();
    TZavAdvDrawListOS *draw = DrawList();
    if (!draw)
        return;
    DigitizerPrintPreview *preview = PrintPreview();
    preview->setDrawListUnits(draw->Units());
    // Copying needs a list on both sides; a preview that has no drawing list of its own is left
    // without the data.
    if (TZavDrawingListOS *target = preview->DrawingList(); target && DrawingList())
        DrawingList()->CopyDrawingInfo(*target);
    preview->setStyleControl(draw->StyleControl());
}

bool TZavAdvCustomDigitizer_InterfaceOnScreen::GetCADScaling()
{
    return window() && window()->CADScaling();
}

bool TZavAdvCustomDigitizer_InterfaceOnScreen::Digitize_OpenDrawingFile(const QString &sFileName, int iPage,
                                                                        bool ARotateDeskew)
{
    // Restores the cursor on each way out, exceptions included, since the destructor runs whenever
    // the method is left. Override cursors form a stack in Qt, so one restore call would remove
    // just the top one; the loop goes on until none is left, including any set before this call.
    struct DefaultCursor
    {
        ~DefaultCursor()
        {
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
        }
    } resetCursor;
    // A missing window and a failed load give the same answer, false.
    if (!window() || !window()->LoadDrawingFile(sFileName, iPage, true))
        return false;
    window()->doRestoretoFullSize();
    TfrmAdvOSTakeoff_Base &form = window()->Form();
    // With accepting switched off the method ends here, so the rotate and deskew takeoff is not
    // started even when ARotateDeskew is true.
    if (form.Settings.suppressAcceptDrawing)
        return true;
    // Started on the form directly, so the component's own virtual StartFunction is not involved.
    const int result = ARotateDeskew
        ? form.StartFunction(Caption + QStringLiteral(" (Rotate/Deskew Drawing)"), taRotateDeskew)
        : form.StartFunction(Caption + QStringLiteral(" (Open Drawing)"), taNone);
    // Only 1 counts as accepted; 2 (not done) and 3 (failed) both become false, though the drawing
    // has been loaded by then.
    return result == 1;
}

bool TZavAdvCustomDigitizer_InterfaceOnScreen::AlwaysSaveChanges() const
{
    return window() && window()->Form().Settings.alwaysSaveChanges;
}

void TZavAdvCustomDigitizer_InterfaceOnScreen::setAlwaysSaveChanges(bool value)
{
    if (window())
        window()->Form().Settings.alwaysSaveChanges = value;
}

QString TZavAdvCustomDigitizer_InterfaceOnScreen::DefaultDrawingFilePath() const
{
    return window() ? window()->Form().DefaultDrawingFilePath() : QString();
}

void TZavAdvCustomDigitizer_InterfaceOnScreen::setDefaultDrawingFilePath(const QString &value)
{
    if (window())
        window()->Form().setDefaultDrawingFilePath(value);
}

QString TZavAdvCustomDigitizer_InterfaceOnScreen::DrawingFilePath() const
{
    return window() ? window()->Form().Settings.drawingFilePath : QString();
}

void TZavAdvCustomDigitizer_InterfaceOnScreen::setDrawingFilePath(const QString &value)
{
    if (window())
        window()->Form().Settings.drawingFilePath = value;
}

int TZavAdvCustomDigitizer_InterfaceOnScreen::DPI() const
{
    // Callers get 200 instead of 0 when there is no window, so the answer can still be used as a
    // divisor in that case.
    return window() ? window()->DPI() : 200;
}

bool TZavAdvCustomDigitizer_InterfaceOnScreen::DrawingLoaded() const
{
    return window() && window()->DrawingLoaded();
}

QString TZavAdvCustomDigitizer_InterfaceOnScreen::FileName() const
{
    return window() ? window()->FileName() : QString();
}

int TZavAdvCustomDigitizer_InterfaceOnScreen::Page() const
{
    // Page 0 stands for no window.
    return window() ? window()->PageNo() : 0;
}

double TZavAdvCustomDigitizer_InterfaceOnScreen::OrgX() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->OrgX() : 0;
}

void TZavAdvCustomDigitizer_InterfaceOnScreen::setOrgX(double value)
{
    if (auto *draw = DrawList())
        draw->setOrgX(value);
}

double TZavAdvCustomDigitizer_InterfaceOnScreen::OrgY() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->OrgY() : 0;
}

void TZavAdvCustomDigitizer_InterfaceOnScreen::setOrgY(double value)
{
    if (auto *draw = DrawList())
        draw->setOrgY(value);
}

int TZavAdvCustomDigitizer_InterfaceOnScreen::Rotation() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->Rotation() : 0;
}

void TZavAdvCustomDigitizer_InterfaceOnScreen::setRotation(int value)
{
    if (auto *draw = DrawList())
        draw->setRotation(value);
}

bool TZavAdvCustomDigitizer_InterfaceOnScreen::ScalePrompt() const
{
    return window() && window()->Form().Settings.scalePrompt;
}

bool TZavAdvCustomDigitizer_InterfaceOnScreen::ShowClosePrompt() const
{
    return window() && window()->Form().Settings.showClosePrompt;
}

void TZavAdvCustomDigitizer_InterfaceOnScreen::setShowClosePrompt(bool value)
{
    if (window())
        window()->Form().Settings.showClosePrompt = value;
}

int TZavAdvCustomDigitizer_InterfaceOnScreen::SnapAngle() const
{
    // Read from the state of the form's takeoff, unlike the prompts above, which come from the
    // form's settings.
    return window() ? window()->Form().Takeoff().State.snapAngle : 0;
}

int TZavAdvCustomDigitizer_InterfaceOnScreen::SnapGrid() const
{
    return window() ? window()->Form().Takeoff().State.snapGrid : 0;
}

double TZavAdvCustomDigitizer_InterfaceOnScreen::Zoom() const
{
    // Zoom is 0 without a draw list, so test for it before dividing by the answer.
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->Zoom() : 0;
}

void TZavAdvCustomDigitizer_InterfaceOnScreen::setZoom(double value)
{
    if (auto *draw = DrawList())
        draw->setZoom(value);
}

QPoint TZavAdvCustomDigitizer_InterfaceOnScreen::ZoomOrigin() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->ZoomOrigin() : QPoint();
}

void TZavAdvCustomDigitizer_InterfaceOnScreen::setZoomOrigin(const QPoint &value)
{
    if (auto *draw = DrawList())
        draw->setZoomOrigin(value);
}
