/*
 * Prints the window's current drawing through the preview that PrintInitiate configured. Titles,
 * cell, units and file type go to the preview first, then the drawing is loaded and the preview
 * shown modally, and finally the options chosen there are saved with the form. The preview serves
 * one call only, so each print needs PrintInitiate again.
 */
#include "display/ZavAdvVectorViewer.h"
#include "model/ZavAdvDrawlistOS.h"
#include "workspace/interface/ZavAdvDigitizer_InterfaceOSM_Base.h"
#include "workspace/takeoff/fAdvOSTakeoff_Base.h"

namespace {
// Whether the preview paints the window's own raster or PDF bitmap rather than opening the file
// again: raster and PDF drawings always, CAD files never, and converted CAD drawings by the
// viewer they were shown in.
bool reusesWindowImage(TsvFileType fileType, TZavViewerType viewerType, int viewerVersion)
{
    switch (fileType) {
    case svft_LEAD:
    case svft_PDF:
        return true;
    case svft_CAD2:
        if (viewerType == tv_Raster)
            return true;
        // With the default viewer the version decides: 2 reuses the window's image, 3 opens the
        // file again.
        if (viewerType == tv_Default)
            return viewerVersion <= 2;
        return false;
    default:
        return false;
    }
}
} // namespace

int TZavAdvDigitizer_InterfaceOSM_Base::Digitize_Print(const QStringList &)
{
    DigitizerPrintPreview *preview = PrintPreview();
    if (!preview || !window()) {
        message(QStringLiteral("Internal Error"), QStringLiteral("Preview form not created."),
                rtl::TMsgDlgType::mtError, {rtl::mbOK});
        return 3;
    }
    // Declared after the null check, so every return from here on frees the preview. The local
    // pointer must not be used once this guard has run.
    struct FreePreview
    {
        TZavAdvDigitizer_InterfaceOSM_Base &owner;
        ~FreePreview() { owner.freePreview(); }
    } freeOnEveryPath{*this};

    TfrmAdvOSTakeoff_Base &form = window()->Form();
    TZavAdvDrawListOS *draw = DrawList();
    preview->setProjectTitles(draw->Location, draw->Job, draw->Measurement, draw->AppProgram);
    preview->setReportTitles(ReportTitle1, ReportTitle2, ReportTitle3);
    TZavCustomViewer *selected = window()->SelectedViewer();
    preview->setSelectedViewer(selected);

    draw->ChangeSRC(draw->SRC());
    preview->setDrawListCell(draw->SRC(), draw->XRes(), draw->YRes());
    preview->setPrintUnits(draw->Units());
    preview->setStyle(window()->Theme());

    const QString fileName = window()->FileName();
    const int page = window()->PageNo();
    const int rotation = draw->Rotation();
    const TsvFileType fileType = FileTypeOfName(fileName);
    preview->setFileType(fileType);
    // The cast gives null when no viewer is selected or it is of another class, so the preview can
    // receive a null viewer here.
    if (reusesWindowImage(fileType, preview->ViewerType(), preview->ViewerVersion()))
        preview->setLEADViewer(dynamic_cast<TZavAdvVectorViewer *>(selected));

    // A failed load returns before the preview is shown, so the form's print settings stay as they
    // were.
    if (!preview->LoadDrawingFile(fileName, page, rotation)) {
        message(QStringLiteral("Print"),
                QStringLiteral("Unable to load drawing file - ") + fileName + QStringLiteral("."),
                rtl::TMsgDlgType::mtError, {rtl::mbOK});
        return 3;
    }
    if (selected)
        preview->setDrawingRect(selected->DrawingRectangle());
    preview->ShowModal();
    // Read back while the preview still exists, since it is freed on return. This happens however
    // the user closed it, because the result of ShowModal is not looked at.
    form.Settings.compressPdf = preview->CompressPDF();
    form.Settings.printStyle2nd = preview->PrintStyle_2nd();
    form.Settings.printMetaFiles = false;
    form.SavePrintSettings();
    return 1;
}
