/*
 * Prints takeoffs either step by step, with the host opening a run and appending cells to it, or
 * in one go for the current cell through digitize_Print. Each host call that prints or sets up
 * gets its component from takeoff() first. digitize_Print points the draw list at the current
 * cell, lends the project's captions to fDefaults.ReportTitle, asks for titles through
 * ExecuteTitleDialog, and puts titles and scale back on the way out.
 */
#include "control/ScribvaneIF_Adv.h"

#include "display/zavAdvTitle.h"
#include "model/ZavAdvDrawlistN.h"

#include <QScopeGuard>

void TScribvane_IF_Adv::Print_Initiate()
{
    TakeoffComponentAccess &component = takeoff("Printing");
    fDrawList->setSRC(fCurrentCell_Info.CellRef);
    component.PrintInitiate(fShowHints);
}

void TScribvane_IF_Adv::Print_Setup()
{
    TakeoffComponentAccess &component = takeoff("Print setup");
    fDrawList->setSRC(fCurrentCell_Info.CellRef);
    component.PrintSetup();
}

// IsScribvaneCell acts as the gate here; its out parameters are required by the call but not used
// afterwards. An exception is shown to the user and does not reach the host.
void TScribvane_IF_Adv::Print_Append(const QString &DwgData)
{
    TakeoffComponentAccess &component = takeoff("Printing");
    try {
        int drawingNo = 0;
        bool isNew = false;
        QString cellScale, factorString, cellType;
        if (IsScribvaneCell(DwgData, drawingNo, cellScale, factorString, cellType, isNew))
            component.PrintAppend(ExtractTakeoffText(DwgData), fCurrentCell_Info.CellRef);
    } catch (const std::exception &error) {
        showFailure(error);
    }
}

void TScribvane_IF_Adv::AddSelectedCell(const QString &SRC)
{
    fDrawList->AddSelectedCell(SRC);
}

int TScribvane_IF_Adv::digitize_Print()
{
    TakeoffComponentAccess &component = takeoff("Printing");
    // 2 stands for "nothing printed" and is returned for an unloaded drawing, several drawings or
    // a cancelled title dialog; 3 means an exception was shown. Otherwise the component's own
    // result is returned.
    int result = 2;
    makeCellCurrent();
    // A copy, so the setSRC after the title dialog still names the cell this print began with.
    const QString cell = fCurrentCell_Info.CellRef;
    fDrawList->setSRC(cell);
    if (!component.DrawingLoaded())
        return result;

    QString savedTitles[3];
    for (int i = 0; i < 3; ++i)
        savedTitles[i] = fDefaults.ReportTitle[i];
    fDefaults.ReportTitle[0] = fPrintCaption1;
    fDefaults.ReportTitle[1] = fPrintCaption2;
    fDefaults.ReportTitle[2] = fPrintCaption3;
    // The print job ends and the user's own report titles come back however printing went.
    const auto endJob = qScopeGuard([&] {
        // Titles go back before PrintTerminate, so a failure there cannot leave the project's
        // captions in the defaults.
        for (int i = 0; i < 3; ++i)
            fDefaults.ReportTitle[i] = savedTitles[i];
        // This runs from the guard's destructor, where an escaping exception would end the
        // program.
        try {
            component.PrintTerminate();
        } catch (...) { }
    });
    try {
        if (component.MultiDrawingPrint()) {
            message(QStringLiteral("Print Error"),
                    QStringLiteral("Scribvane XL is unable to print takeoffs from multiple drawings."),
                    rtl::TMsgDlgType::mtError);
            return result;
        }
        int title = 0;
        ExecuteTitleDialog(title);
        if (title != 1)
            return result;
        const QString scale = fDrawList->Scale();
        const double factor = fDrawList->Factor();
        const int units = fDrawList->Units();
        // Declared inside the try block, so the scale is restored before the catch block runs and
        // before endJob ends the print job.
        const auto restoreScale = qScopeGuard([&] {
            fDrawList->setScale(scale);
            fDrawList->setFactor(factor);
            fDrawList->setUnits(units);
        });
        fDrawList->setSRC(cell);
        result =
            component.Digitize_Print({fDefaults.ReportTitle[0], fDefaults.ReportTitle[1], fDefaults.ReportTitle[2]});
    } catch (const std::exception &error) {
        showFailure(error);
        result = 3;
    }
    return result;
}

// Result is 1 to go on printing and 2 when the user cancels. A dialog that is not needed counts as
// 1.
void TScribvane_IF_Adv::ExecuteTitleDialog(int &Result)
{
    Result = 1;
    if (!fShowPrintTitleDialog)
        return;
    const bool projectTitled =
        !fDrawList->Job.isEmpty() || !fDrawList->Location.isEmpty() || !fDrawList->Measurement.isEmpty();
    // With the "only new" choice on, one filled field among job, location and measurement is
    // enough to skip the dialog.
    if (fOnlyShowTitleNew && projectTitled)
        return;
    TAdvTitleDlg &dialog = titleDialog();
    dialog.ProjectCaption = fDefaults.ReportTitle[0];
    dialog.LocationCaption = fDefaults.ReportTitle[1];
    dialog.MeasurementCaption = fDefaults.ReportTitle[2];
    dialog.Project = fDrawList->Job;
    dialog.Location = fDrawList->Location;
    dialog.Measurement = fDrawList->Measurement;
    dialog.OnlyShowNew = fOnlyShowTitleNew;
    // Set before the dialog runs, so any answer but OK returns 2 and leaves the draw list's titles
    // and fOnlyShowTitleNew as they were.
    Result = 2;
    const int answer = Runs.TitleDialog ? Runs.TitleDialog(dialog) : dialog.Execute_Int();
    if (answer != rtl::mrOk)
        return;
    Result = 1;
    fDrawList->Job = dialog.Project;
    fDrawList->Location = dialog.Location;
    fDrawList->Measurement = dialog.Measurement;
    fOnlyShowTitleNew = dialog.OnlyShowNew;
}
