/*
 * Answers drawing queries by passing them on to the takeoff window, its drawing list or the print
 * preview, with a fixed answer when that object is missing. It also keeps takeoffs from starting
 * while no drawing is loaded, and hands the form's print settings to the preview.
 */
#include "workspace/interface/ZavAdvDigitizer_InterfaceOSM_Base.h"

#include "model/ZavAdvDrawlistOS.h"
#include "workspace/takeoff/fAdvOSTakeoff_Base.h"

TZavAdvDigitizer_InterfaceOSM_Base::TZavAdvDigitizer_InterfaceOSM_Base(QObject *owner)
    : TZavAdvCustomDigitizer_InterfaceOnScreen(owner)
{ }

int TZavAdvDigitizer_InterfaceOSM_Base::DrawingIndex() const
{
    return window() ? window()->DrawingIndex() : -1;
}

void TZavAdvDigitizer_InterfaceOSM_Base::setDrawingIndex(int value)
{
    if (window())
        window()->setDrawingIndex(value);
}

int TZavAdvDigitizer_InterfaceOSM_Base::PathCount() const
{
    const TZavDrawingListOS *drawings = DrawingList();
    // -1 means there is no drawing list, which a caller can tell apart from a list with 0 paths.
    return drawings ? drawings->PathCount() : -1;
}

QString TZavAdvDigitizer_InterfaceOSM_Base::PathData() const
{
    const TZavDrawingListOS *drawings = DrawingList();
    return drawings ? drawings->PathData() : QString();
}

void TZavAdvDigitizer_InterfaceOSM_Base::setPathData(const QString &value)
{
    if (auto *drawings = DrawingList())
        drawings->setPathData(value);
}

QString TZavAdvDigitizer_InterfaceOSM_Base::DrawingScale() const
{
    return window() ? window()->DrawingScale() : QString();
}

bool TZavAdvDigitizer_InterfaceOSM_Base::UseAutoScale() const
{
    return window() && window()->UseAutoScale();
}

bool TZavAdvDigitizer_InterfaceOSM_Base::GetMultiDrawingPrint()
{
    return PrintPreview() && PrintPreview()->MultiDrawingPrint();
}

int TZavAdvDigitizer_InterfaceOSM_Base::Digitize_Count(double &nCount)
{
    // Without a window the inherited method runs and gives its own answer; testing the window
    // first also means DrawingLoaded is not asked then. With a window but no drawing the answer is
    // 2 and nCount stays untouched. The three methods below follow the same pattern.
    return !window() || DrawingLoaded() ? TZavAdvCustomDigitizer_InterfaceOnScreen::Digitize_Count(nCount) : 2;
}

int TZavAdvDigitizer_InterfaceOSM_Base::Digitize_SecLength(double &nLength)
{
    return !window() || DrawingLoaded() ? TZavAdvCustomDigitizer_InterfaceOnScreen::Digitize_SecLength(nLength) : 2;
}

int TZavAdvDigitizer_InterfaceOSM_Base::Digitize_ContLength(double &nLength)
{
    return !window() || DrawingLoaded() ? TZavAdvCustomDigitizer_InterfaceOnScreen::Digitize_ContLength(nLength) : 2;
}

int TZavAdvDigitizer_InterfaceOSM_Base::Digitize_Area(double &nArea)
{
    return !window() || DrawingLoaded() ? TZavAdvCustomDigitizer_InterfaceOnScreen::Digitize_Area(nArea) : 2;
}

void TZavAdvDigitizer_InterfaceOSM_Base::InitDrawingData()
{
    if (window())
        window()->InitDrawingData();
}

void TZavAdvDigitizer_InterfaceOSM_Base::LoadDrawingInfo(const QString &DrawingInfo, int Ver)
{
    TZavDrawingListOS *drawings = DrawingList();
    if (!drawings)
        return;
    // Version 3 and later use the newer reader; 2 and lower, including 0, use the older one.
    if (Ver > 2)
        drawings->LoadDrawingInfo_V3(DrawingInfo);
    else
        drawings->LoadDrawingInfo(DrawingInfo);
}

void TZavAdvDigitizer_InterfaceOSM_Base::PrintInitiate()
{
    DigitizerPrintPreview *preview = PrintPreview();
    // This method does not make a preview, so an override has to set one before calling it;
    // otherwise nothing is configured.
    if (!preview || !window())
        return;
    TfrmAdvOSTakeoff_Base &form = window()->Form();
    preview->setEnableAcrobat(window()->EnableAcrobat());
    // The last argument is UseRegistry reversed: it is true when the form keeps its settings
    // outside the registry.
    preview->setSettings(INIFile(), QStringLiteral("Print Preview"), !form.UseRegistry());
    preview->setHelpFile(HelpFile());
    preview->setPrintMetaFiles(false);
    preview->setPrintStyle_2nd(form.Settings.printStyle2nd);
    preview->setCompressPDF(form.Settings.compressPdf);
    preview->setShowHint(window()->ShowHint());
    // Called last, so that the preview has all the settings above when it initializes.
    preview->Initialize();
}
