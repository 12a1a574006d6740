/*
 * Makes the print preview when it is first needed and runs a print started from the takeoff
 * window. PrintFromTakeoff prepares and sets up the preview, collects the window's cells one by
 * one, and prints only when the title dialog answers 1.
 */
#include "model/ZavAdvDrawlistOS.h"
#include "workspace/interface/ZavAdvDigitizer_InterfaceOSM.h"
#include "workspace/takeoff/fAdvOSTakeoff_Base.h"

void TZavAdvDigitizer_InterfaceOSM::PrintInitiate()
{
    if (!window())
        return;
    TfrmAdvOSTakeoff_Base &form = window()->Form();
    // The base class copies the form's settings into the preview, so they must be restored before
    // it runs.
    if (!form.HaveRestored())
        form.RestoreSettings();
    if (!PrintPreview() && PreviewFactory)
        setPreview(PreviewFactory(*window()));
    TZavAdvDigitizer_InterfaceOSM_Base::PrintInitiate();
}

bool TZavAdvDigitizer_InterfaceOSM::PrintTitleDialog()
{
    int result = 0;
    if (OnExecuteTitleDialog)
        OnExecuteTitleDialog(result, this);
    return result == 1;
}

void TZavAdvDigitizer_InterfaceOSM::PrintFromTakeoff()
{
    PrintInitiate();
    PrintSetup();
    // Puts the report titles back after Digitize_Print has read them, so titles changed in the
    // dialog last for this print only.
    struct KeptTitles
    {
        TZavAdvDigitizer_InterfaceOSM &owner;
        const QString title1 = owner.ReportTitle1, title2 = owner.ReportTitle2, title3 = owner.ReportTitle3;
        ~KeptTitles()
        {
            owner.ReportTitle1 = title1;
            owner.ReportTitle2 = title2;
            owner.ReportTitle3 = title3;
        }
    } keptTitles{*this};
    for (;;) {
        QString text, appendCell;
        window()->GetNextPrintCell(text, appendCell);
        if (text.isEmpty())
            break;
        PrintAppend(text, appendCell);
    }
    if (PrintTitleDialog())
        Digitize_Print({});
}
