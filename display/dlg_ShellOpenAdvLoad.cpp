// The open dialog's load routes: raster files through the page image, PDF files as vector
// documents through the PDF document object (Acrobat's route answers as on a system without it),
// CAD files through the CAD panel with their external references, and the raster resize.
#include "display/dlg_ShellOpenAdv.h"

#include "display/LEAD_Error.h"
#include "display/VectorImage.h"
#include "display/ZavCAD.h"
#include "display/dlg_Resolve.h"
#include "platform/cad/CadRenderer.h"
#include "platform/pdf/PdfKitDocument.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/MessagePump.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/UserFile.h"
#include "platform/shell/CursorGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// Largest width or height, in pixels, that the automatic factor in ResizeTarget aims for;
// ResizeTIF uses the same limit to decide whether a picture needs shrinking at all.
constexpr int kMaxSide = 50000;

bool isDwg(const QString &AFileName)
{
    return rtl::ExtractFileExt(AFileName).compare(QLatin1String(".dwg"), Qt::CaseInsensitive) == 0;
}

// A stored path made usable here: either separator, and a relative path (".\xref\a.dxf") taken
// from the drawing's folder. No length limit applies.
QString localPath(const QString &APath, const QString &ADrawingFolder)
{
    const QString local = rtl::ToLocalPath(APath);
    // An empty path comes back empty instead of being joined to the folder, where it would turn
    // into the drawing folder itself. For a relative one, "./xref/a.dxf" under "/jobs/a" is
    // cleaned to "/jobs/a/xref/a.dxf".
    if (local.isEmpty() || QDir::isAbsolutePath(local))
        return QDir::cleanPath(local);
    return QDir::cleanPath(QDir(ADrawingFolder).filePath(local));
}

// The library's code says that a file that is there could not be opened; the system says why (a
// folder, a device, a pipe, no access), after the code's text. A missing file is told by the code.
QString fileReason(int pdfCode, const QString &FileName)
{
    const QString local = rtl::ToLocalPath(FileName);
    // Only the two codes about finding or opening a file are looked into; for any other code, or
    // when nothing exists under the name, the code's own text stands alone.
    if ((pdfCode != pdfkit::pkeFileNotFound && pdfCode != pdfkit::pkeCannotOpen) || !QFileInfo::exists(local))
        return QString();
    QString why = rtl::NotARegularFileReason(local);
    if (why.isEmpty()) {
        QFile probe(local);
        if (!probe.open(QIODevice::ReadOnly))
            why = probe.errorString();
    }
    // The separator is part of the result, so a caller can append it to the code's text
    // unconditionally: an empty result adds nothing.
    return why.isEmpty() ? QString() : QStringLiteral(": ") + why;
}

} // namespace

// Puts the dialog back to a state in which no route believes it holds a file or page, so the next
// load of any kind does its full work. The search folders gathered for CAD references are dropped
// too.
void TdlgShellOpenAdv::Initialize()
{
    fLoadedFileLEAD.clear();
    fLoadedFileAcrobat.clear();
    fLoadedFileVector.clear();
    fLoadedFileCAD.clear();
    // -1 stands for "no page selected"; the Select methods compare against these values to decide
    // whether they can return early.
    fLoadedPageLEAD = fLoadedPageAcrobat = fLoadedPageVector = fLoadedPageCAD = -1;
    fDecodedPageLEAD = -1;
    timPageChange->stop();
    fIgnorePageChange = false;
    fLastOpen = fo_None;
    // The raster and PDF routes share LEADImage1, and this field says whose picture is in it.
    // Their early returns test it along with the file or page, since a matching name alone does
    // not prove that the picture is still there.
    fLEADBufferContents = fo_None;
    fSelItemPath.clear();
    fInitialPath.clear();
    fLoadAllPages = fLoadAllFiles = false;
    fXRefSearchPath.clear();
    if (!fQuickPDF)
        fQuickPDF = std::make_unique<TZavPDFLibrary>();
    // Pages are rendered by the PDF kit; no renderer library is bound on this system.
    fQuickPDF->SelectRenderer(4);
    // The image gets a plain pointer while the dialog keeps ownership through fQuickPDF, so the
    // library object must not be replaced without setting the pointer again.
    LEADImage1->setQuickPDF(fQuickPDF.get());
}

int TdlgShellOpenAdv::Message(const QString &ACaption, const QString &AMessage, rtl::TMsgDlgType AType)
{
    return DoMessageEvent(ACaption, AMessage, AType, {rtl::mbOK}, 0, rtl::mbOK);
}

// With ACode 0 both number and text come from the image's last error, so it must be called before
// another image operation can change that. A nonzero ACode is shown negated, but its text is
// looked up with the value as passed.
void TdlgShellOpenAdv::ShowLoadError(const QString &FileName, int ACode)
{
    const int code = ACode != 0 ? -ACode : LEADImage1->LastError();
    const QString text = ACode != 0 ? LEADErrorText(ACode) : LEADImage1->ErrorMsg();
    const shell::CursorGuard arrow(Qt::ArrowCursor);
    Message(QStringLiteral("Error Opening Drawing"),
            QStringLiteral("Error ") + QString::number(code) + QStringLiteral(" occurred ") +
                QStringLiteral("opening the drawing file ") + QLatin1Char('\n') + FileName + QStringLiteral("\n\n") +
                text,
            rtl::TMsgDlgType::mtError);
}

// ------------------------------------------------------------------ raster

bool TdlgShellOpenAdv::LoadLead(const QString &NewFileName, int NewPage)
{
    // Cleared first and set again by OpenRasterFile or SelectRasterPage when they really read
    // something, so after the call it tells whether the picture was reloaded or just reused.
    FReloaded = false;
    if (!OpenRasterFile(NewFileName) || !SelectRasterPage(NewPage))
        return false;
    LEADImage1->QueryNewPalette();
    fLastOpen = fLEADBufferContents = fo_LEAD;
    return true;
}

bool TdlgShellOpenAdv::OpenRasterFile(const QString &FileName)
{
    if (FileName == fLoadedFileLEAD && fLEADBufferContents == fo_LEAD) {
        fLastOpen = fo_LEAD;
        return true;
    }
    FReloaded = true;
    // The old name is forgotten before the new file is tried; after a failure a later request for
    // either file therefore misses the early return and reads from disk.
    fLoadedFileLEAD.clear();
    fDecodedPageLEAD = -1;
    if (!LEADImage1->GetFileInfo(FileName, 0)) {
        ShowLoadError(FileName);
        return false;
    }
    // The size is checked from the header before anything is decoded: a crafted header must not
    // make the picture take all memory. Pictures are held at 8 bits per pixel at least.
    if (!rasterkit::sizeAllowed(LEADImage1->InfoWidth(), LEADImage1->InfoHeight(),
                                std::max(8, LEADImage1->InfoBits()))) {
        ShowLoadError(FileName, rasterkit::InvalidImageDimensions);
        return false;
    }
    // Also judged from the header, so a refused drawing costs no decoding.
    if (LEADImage1->InfoXRes() != LEADImage1->InfoYRes()) {
        LEADImage1->DoMessage(QStringLiteral("Error Opening Drawing"),
                              QStringLiteral("This drawing has a horizontal resolution of ") +
                                  QString::number(LEADImage1->InfoXRes()) +
                                  QStringLiteral(" dpi and a vertical resolution of ") +
                                  QString::number(LEADImage1->InfoYRes()) + QStringLiteral(" dpi. ") + fAppName +
                                  QStringLiteral(" does  not support drawings with different horizontal and ") +
                                  QStringLiteral("vertical resolutions."),
                              rtl::TMsgDlgType::mtError, {rtl::mbOK}, 0, rtl::mbOK);
        return false;
    }
    const int totalPages = LEADImage1->InfoTotalPages();
    // Each page is loaded at its own depth (a colour page of a bilevel set stays colour until the
    // reduction to 8 bits per pixel).
    if (!LEADImage1->Load(FileName, 0, 1, totalPages)) {
        ShowLoadError(FileName);
        return false;
    }
    fLoadedFileLEAD = FileName;
    fLoadedPageLEAD = -1;
    // Page 1 is decoded but not yet selected: fLoadedPageLEAD stays -1 so that SelectRasterPage
    // still runs its conversion and display steps, while this value lets it skip a second read of
    // page 1.
    fDecodedPageLEAD = 1;
    fAcrobatMultiplier = -1;
    fLEADBufferContents = fLastOpen = fo_LEAD;
    return true;
}

// Makes one page of the open file the displayed picture: decode if needed, reduce to 8 bits,
// refresh the drawing bitmap and resolution, then record the page. It relies on OpenRasterFile
// having set fLoadedFileLEAD and the file information.
bool TdlgShellOpenAdv::SelectRasterPage(int Page)
{
    if (Page == fLoadedPageLEAD && fLEADBufferContents == fo_LEAD) {
        LEADImage1->show();
        LEADImage1->ForceRepaint();
        return true;
    }
    FReloaded = true;
    // The new page starts at full size, so the factor remembered from the previous page must not
    // make ResizeTIF think this one has been resized already.
    fResizeMult = 1.0;
    const int totalPages = LEADImage1->InfoTotalPages();
    // Opening the file decoded page 1 already; any other page is read now.
    if (Page != fDecodedPageLEAD || fLEADBufferContents != fo_LEAD) {
        LEADImage1->FreeBitmap();
        if (!LEADImage1->Load(fLoadedFileLEAD, 0, Page, totalPages)) {
            fDecodedPageLEAD = -1;
            ShowLoadError(fLoadedFileLEAD);
            return false;
        }
    }
    // The decoded page is used up here, because the steps below convert it. Leaving the number in
    // place would let a later call take the converted or resized bitmap for a fresh decode.
    fDecodedPageLEAD = -1;
    LEADImage1->QueryNewPalette();
    LEADImage1->setDisplayMode(1096);
    if (!LEADImage1->ChangeTo8Bit()) {
        ShowLoadError(fLoadedFileLEAD);
        return false;
    }
    const int xRes = LEADImage1->BitmapXRes(), yRes = LEADImage1->BitmapYRes();
    LEADImage1->UpdateDrawingBitmap();
    LEADImage1->UpdateDPI(xRes, yRes);
    LEADImage1->show();
    LEADImage1->UpdateFileInfo(fLoadedFileLEAD, Page, totalPages);
    LEADImage1->ForceRepaint();
    // Recorded only after every step has succeeded, since a matching page number is what lets the
    // next call skip all of them.
    fLoadedPageLEAD = Page;
    fLEADBufferContents = fo_LEAD;
    return true;
}

// Declares the picture now in the image to be a raster page, under the given file name and page. A
// following LoadLead for the same name and page then reuses it instead of reading the file as a
// raster.
void TdlgShellOpenAdv::ConvertToRaster(const QString &AFileName, int APAge)
{
    // The route that supplied the picture forgets its file and page, so opening it there again
    // does a real load. This must come before fLastOpen is overwritten below.
    switch (fLastOpen) {
    case fo_Acrobat:
        fLoadedFileAcrobat.clear();
        fLoadedPageAcrobat = -1;
        break;
    case fo_CAD:
        fLoadedFileCAD.clear();
        fLoadedPageCAD = -1;
        break;
    case fo_Vector:
        fLoadedFileVector.clear();
        fLoadedPageVector = -1;
        break;
    default:
        break;
    }
    fLoadedFileLEAD = AFileName;
    fLoadedPageLEAD = APAge;
    fDecodedPageLEAD = -1;
    fLastOpen = fLEADBufferContents = fo_LEAD;
    fAcrobatMultiplier = 1.0;
}

// Works out the pixel size for a resize. A multiplier of -1 asks for an automatic factor; any
// other value is applied as given, without checking it against kMaxSide.
TResizeTarget TdlgShellOpenAdv::ResizeTarget(int AWidth, int AHeight, double AMultiplier)
{
    TResizeTarget t;
    t.Factor = AMultiplier;
    if (AMultiplier == -1) {
        bool found = false;
        // The largest step at which both sides fit wins: 60000 x 40000 fails at 0.9 (54000 wide)
        // and is taken at 0.8, giving 48000 x 32000. A picture that already fits would still get
        // 0.9 here, which is why ResizeTIF answers that case before calling.
        for (double f : {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3})
            if (rtl::RoundToInt(AWidth * f) <= kMaxSide && rtl::RoundToInt(AHeight * f) <= kMaxSide) {
                t.Factor = f;
                found = true;
                break;
            }
        // For sides too long even at 0.3 the factor is halved from 1 until both fit: 200000 x 1000
        // goes through 100000 to 50000, so the factor is 0.25 and the target 50000 x 250.
        if (!found) {
            t.Factor = 1;
            int w = AWidth, h = AHeight;
            while (w > kMaxSide || h > kMaxSide) {
                t.Factor /= 2;
                w /= 2;
                h /= 2;
            }
        }
    }
    t.Width = rtl::RoundToInt(AWidth * t.Factor);
    t.Height = rtl::RoundToInt(AHeight * t.Factor);
    return t;
}

void TdlgShellOpenAdv::resizeBitmap(const TResizeTarget &ATarget, bool AProgress)
{
    if (LEADImage1->BitmapWidth() == ATarget.Width && LEADImage1->BitmapHeight() == ATarget.Height)
        return;
    // Read before the resize, because the new resolution is computed from the old one.
    const int xRes = LEADImage1->BitmapXRes(), yRes = LEADImage1->BitmapYRes();
    LEADImage1->setEnableProgressEvent(AProgress);
    // Size reports through this handler while it works, and setting cancel asks it to stop. The
    // handler captures the dialog, so it is taken off again after the resize and later image
    // operations do not drive the busy dialog.
    LEADImage1->OnProgress = [this, AProgress](int percent, bool &cancel, QObject *) {
        if (!AProgress)
            return;
        BusyDialog1->setProgress(percent);
        // The resize runs inside this call, so pending events have to be handled here for the busy
        // dialog to repaint and for a click on its cancel button to be noticed by the test below.
        rtl::ProcessMessages();
        if (FShowResizeCancel && BusyDialog1->Cancelled()) {
            // The method returns nothing, so this flag is how a cancelled resize is made known;
            // ResizeTIF clears it before each run.
            FResizeCancelled = true;
            cancel = true;
        }
    };
    const bool done = LEADImage1->Size(ATarget.Width, ATarget.Height, true);
    LEADImage1->setEnableProgressEvent(false);
    LEADImage1->OnProgress = nullptr;
    // Resolution shrinks with the pixels so that the drawing keeps its physical size: 60000 pixels
    // at 400 dpi and 48000 at 320 dpi are both 150 inches. If Size did not finish, the old
    // resolution still fits the bitmap and is kept.
    if (done) {
        LEADImage1->setBitmapXRes(rtl::RoundToInt(xRes * ATarget.Factor));
        LEADImage1->setBitmapYRes(rtl::RoundToInt(yRes * ATarget.Factor));
    }
}

void TdlgShellOpenAdv::ResizeTIF(double &Multiplier, bool ShowBusy)
{
    // 1 means no resize is wanted, and a factor equal to the remembered one has been applied to
    // this page already; applying it again would shrink the shrunken bitmap once more.
    if (Multiplier == 1 || Multiplier == fResizeMult)
        return;
    const int w = LEADImage1->BitmapWidth(), h = LEADImage1->BitmapHeight();
    // With the automatic factor a picture with both sides under the limit stays as it is, and the
    // caller's multiplier becomes 1 to say so.
    if (Multiplier == -1 && w < kMaxSide && h < kMaxSide) {
        Multiplier = 1;
        return;
    }
    fResizeMult = Multiplier;
    const TResizeTarget target = ResizeTarget(w, h, Multiplier);
    FResizeCancelled = false;
    if (ShowBusy) {
        BusyDialog1->Caption = QStringLiteral("Resizing Image");
        // The resize is done from inside Execute, so the dialog's settings below must be made
        // before that call. The target is captured by value.
        BusyDialog1->OnExecute = [this, target](QObject *) {
            BusyDialog1->setStatusMessage(QStringLiteral("Resizing image from ") +
                                          QString::number(LEADImage1->InfoWidth()) + QStringLiteral(" X ") +
                                          QString::number(LEADImage1->InfoHeight()) + QLatin1Char('\n') +
                                          QStringLiteral(" to ") + QString::number(target.Width) +
                                          QStringLiteral(" X ") + QString::number(target.Height) + QLatin1Char('.'));
            rtl::ProcessMessages();
            try {
                resizeBitmap(target, true);
            } catch (...) {
                // The dialog has to be closed on this path as well, or it would stay up after a
                // failed resize; the exception then goes on to the caller.
                BusyDialog1->CloseDialog();
                throw;
            }
            BusyDialog1->CloseDialog();
        };
        BusyDialog1->setProgressMax(100);
        BusyDialog1->setCancelVisible(FShowResizeCancel);
        BusyDialog1->setProgressVisible(true);
        BusyDialog1->setProgress(0);
        BusyDialog1->setStatusMessage(QString());
        BusyDialog1->Execute();
    } else {
        resizeBitmap(target, false);
    }
    Multiplier = fResizeMult;
}

// ------------------------------------------------------------------ Acrobat

bool TdlgShellOpenAdv::LoadPDF(const QString &NewFileName, int NewPage)
{
    FReloaded = false;
    if (!OpenAcrobatFile(NewFileName) || !SelectAcrobatPage(NewPage))
        return false;
    fLastOpen = fLEADBufferContents = fo_Acrobat;
    return true;
}

// Succeeds only when the file is already recorded as open and its picture is still in the image.
// Any other request drops the previous record, tells the user and returns false, so LoadPDF stops
// before selecting a page.
bool TdlgShellOpenAdv::OpenAcrobatFile(const QString &FileName)
{
    if (FileName == fLoadedFileAcrobat && fLEADBufferContents == fo_Acrobat) {
        LEADImage1->show();
        LEADImage1->ForceRepaint();
        return true;
    }
    FReloaded = true;
    if (!fLoadedFileAcrobat.isEmpty())
        ReleaseBuffers(svft_PDF);
    fLoadedFileAcrobat.clear();
    // There is no Acrobat automation server on this system: its document never opens.
    Message(QStringLiteral("File Open Error"), QStringLiteral("Error opening document ") + FileName + QLatin1Char('.'),
            rtl::TMsgDlgType::mtError);
    return false;
}

bool TdlgShellOpenAdv::SelectAcrobatPage(int Page)
{
    // Page -1 matches the cleared state too, so the file name is checked to keep "nothing open"
    // from counting as success.
    if (Page == fLoadedPageAcrobat && fLEADBufferContents == fo_Acrobat)
        return !fLoadedFileAcrobat.isEmpty();
    FReloaded = true;
    // Without an open Acrobat document there is no page to acquire.
    return false;
}

// Forgets the Acrobat file and page only; other file types are ignored and the picture in the
// image is left alone.
void TdlgShellOpenAdv::ReleaseBuffers(TsvFileType FileType)
{
    if (FileType == svft_PDF && !fLoadedFileAcrobat.isEmpty()) {
        fLoadedFileAcrobat.clear();
        fLoadedPageAcrobat = -1;
    }
}

// Offers to switch to vector opening after a number of calls and returns true only if the user
// accepts, after OnChangeToVector has run. Without a handler the countdown does not move.
bool TdlgShellOpenAdv::CheckChangeToVector()
{
    if (FAcrobatNagShown || !OnChangeToVector)
        return false;
    // With a count of 3, two calls return false (2, then 1) and the third reaches 0 and asks.
    --FAcrobatNagCount;
    if (FAcrobatNagCount > 0)
        return false;
    const int answer = ZavMessageDlg->ZavMessageDlg(
        QStringLiteral("Open Drawing"),
        QStringLiteral("You have selected a PDF to be opened with Adobe Acrobat. Opening drawings with Acrobat does "
                       "not provide vector capablities. Brennaveld recommends opening all PDF's with vector "
                       "capabilities.") +
            QLatin1Char('\n') + QStringLiteral("Press Yes to open PDF's with vector capabilities.") +
            QLatin1Char('\n') + QStringLiteral("Press No to continue to use Acrobat to open PDF's."),
        rtl::TMsgDlgType::mtConfirmation, {rtl::mbYes, rtl::mbNo}, 0, rtl::mbYes);
    const bool yes = answer == rtl::mrYes;
    if (yes)
        OnChangeToVector(this);
    // FAcrobatNagShown keeps the question from coming back. Should that flag be cleared, a count
    // of 1 makes the very next call ask again.
    FAcrobatNagCount = 1;
    FAcrobatNagShown = true;
    return yes;
}

// ------------------------------------------------------------------ vector PDF

int TdlgShellOpenAdv::LoadVector(const QString &NewFileName, int NewPage, int DPI, bool AFromMainForm)
{
    LEADImage1->setUsingPDFLibrary(true);
    fDefaultPDFOpen = fo_Vector;
    FReloaded = false;
    if (!OpenVectorFile(NewFileName, DPI))
        return -1;
    if (NewPage == -1) {
        fLoadedPageVector = -1;
        return -1;
    }
    if (!SelectVectorPage(NewPage, DPI, AFromMainForm))
        return -1;
    fLastOpen = fo_Vector;
    // For the main form SelectVectorPage skips the rendering, so it is done here. The vector form
    // is tried first because IsVector can only be judged afterwards.
    if (AFromMainForm) {
        LEADImage1->QuickPDFToBitmap(false, true);
        // A page without vector data is shown as its picture.
        if (!LEADImage1->IsVector())
            LEADImage1->QuickPDFToBitmap(true, true);
        LEADImage1->show();
    }
    return 1;
}

bool TdlgShellOpenAdv::OpenVectorFile(const QString &FileName, int DPI)
{
    // A document the image still holds is made current again before the early return, since
    // another one may have been selected meanwhile. The index, negative if not held, is also
    // passed on to the load.
    const int held = LEADImage1->IsPDFLoaded(FileName);
    if (held >= 0)
        LEADImage1->SelectDocument(held);
    // A DPI of -1 accepts whatever resolution the picture has; any other value must match it, or
    // the file is gone through again.
    if (FileName == fLoadedFileVector && fLEADBufferContents == fo_Vector &&
        (DPI == -1 || DPI == LEADImage1->BitmapXRes()))
        return true;
    LEADImage1->setDisplayMode(1096);
    if (!LEADImage1->LoadPDFFile(FileName, 1, held)) {
        const int code = fQuickPDF->LastErrorCode();
        // Without its PDF module the kit reads no PDF at all: the estimator is told which module
        // and what is wrong with it, not that this drawing could not be opened.
        const QString moduleProblem =
            code == pdfkit::pkeCannotOpen ? pdfkit::PdfKitDocument::moduleProblem() : QString();
        if (!moduleProblem.isEmpty())
            Message(QStringLiteral("PDF Error"),
                    QStringLiteral("No PDF drawing can be opened: %1. The drawing \"%2\" itself was not read.")
                        .arg(moduleProblem, QFileInfo(FileName).fileName()),
                    rtl::TMsgDlgType::mtError);
        else if (code >= 101 && code <= 998)
            Message(QStringLiteral("PDF Error"), PDFErrorText(code) + fileReason(code, FileName),
                    rtl::TMsgDlgType::mtError);
        else
            ShowLoadError(FileName);
        return false;
    }
    // Opening chooses no page: the image and fLoadedPageVector both go to -1, so SelectVectorPage
    // must follow before there is a page to show.
    LEADImage1->setPage(-1);
    fLoadedFileVector = FileName;
    fLoadedPageVector = -1;
    fAcrobatMultiplier = -1;
    fLEADBufferContents = fLastOpen = fo_Vector;
    return true;
}

bool TdlgShellOpenAdv::SelectVectorPage(int Page, int DPI, bool AFromMainForm)
{
    // When fVectorPreviewOnly is set, even the same page is done again; a completed pass clears
    // the flag below.
    if (Page == fLoadedPageVector && fLEADBufferContents == fo_Vector && !fVectorPreviewOnly)
        return true;
    // Resolution and page are set before the rendering below, which works from them.
    LEADImage1->UpdateDPI(DPI, DPI);
    FReloaded = true;
    LEADImage1->setPage(Page);
    if (!AFromMainForm && !LEADImage1->QuickPDFToBitmap(true, false)) {
        Message(QStringLiteral("PDF Library"), LEADImage1->ErrorMsg(), rtl::TMsgDlgType::mtError);
        return false;
    }
    LEADImage1->update();
    fLoadedPageVector = Page;
    fLEADBufferContents = fo_Vector;
    fVectorPreviewOnly = false;
    LEADImage1->UpdateFileInfo(fLoadedFileVector, Page, LEADImage1->InfoTotalPages());
    LEADImage1->ForceRepaint();
    return true;
}

// ------------------------------------------------------------------ CAD

bool TdlgShellOpenAdv::LoadCAD(const QString &NewFileName, int NewPage, bool AReload)
{
    // Both flags are set anew for each load, so an "ignore all" answer given for one drawing does
    // not silence the questions for the next. A reload starts with them on and asks nothing about
    // missing references.
    fXRefIgnoreAll = AReload;
    fSHXIgnoreAll = AReload;
    FReloaded = false;
    if (!OpenCADFile(NewFileName) || !SelectCADPage(NewPage))
        return false;
    fLastOpen = fo_CAD;
    return true;
}

// While OpenCADFile is at work fLoadedFileCAD is empty, so the folder comes from the file name
// edit; afterwards it comes from the loaded drawing.
QString TdlgShellOpenAdv::drawingFolder() const
{
    const QString name = fLoadedFileCAD.isEmpty() ? FilenameEd->text() : fLoadedFileCAD;
    return QFileInfo(rtl::ToLocalPath(name)).absolutePath();
}

bool TdlgShellOpenAdv::OpenCADFile(const QString &FileName)
{
    // The name alone is enough here, unlike in the raster and PDF routes, because CAD drawings
    // live in their own panel and not in the shared image.
    if (FileName == fLoadedFileCAD)
        return true;
    const shell::CursorGuard busy;
    FReloaded = true;
    fLoadedFileCAD.clear();
    // Must happen before loading: reference lookups during the load reach drawingFolder, which
    // reads this text while no CAD file is recorded.
    FilenameEd->setText(FileName);
    // The old picture is removed first so that the test after the load can take a present picture
    // as proof of success.
    fCADPanel->setPicture(nullptr);
    // The folders are given to the picture as this system finds them.
    QStringList folders;
    const QString base = QFileInfo(FileName).absolutePath();
    for (const QString &folder : fXRefSearchPath)
        if (!folder.trimmed().isEmpty())
            folders << localPath(folder.trimmed(), base);
    try {
        if (isDwg(FileName)) {
            // The panel is lent the address of a local list, so the pointer is reset after the
            // load and in the handler below; it must not outlive this call.
            fCADPanel->XRefSearchPath = &folders;
            fCADPanel->LoadFromFile(FileName, false);
            fCADPanel->XRefSearchPath = nullptr;
            ResolveImageDefinitions();
        } else {
            fCADPanel->XRefSearchPath = nullptr;
            fCADPanel->LoadFromFile(FileName, true);
        }
    } catch (const cad::CadLoadError &error) {
        fCADPanel->XRefSearchPath = nullptr;
        fCADPanel->setPicture(nullptr);
        // A drawing that cannot be read (damaged, a pipe or device under its name) is said, not
        // only answered as not loaded.
        const shell::CursorGuard arrow(Qt::ArrowCursor);
        Message(QStringLiteral("Error Opening Drawing"), error.message(), rtl::TMsgDlgType::mtError);
    }
    if (!fCADPanel->Picture())
        return false;
    fLoadedFileCAD = FileName;
    fLoadedPageCAD = -1;
    fLastOpen = fo_CAD;
    return true;
}

bool TdlgShellOpenAdv::SelectCADPage(int Index)
{
    if (Index == fLoadedPageCAD)
        return true;
    const shell::CursorGuard busy;
    try {
        // The CAD kit splits a drawing's large proxies into entities of their own as it reads the
        // file, for every layout, so a drawing page needs no preparation; a sheet set's pages are
        // its layouts.
        if (FileTypeOfName(fLoadedFileCAD) == svft_CAD2) {
            // Layout indexes run from 0 to the number of layouts less one. The sign is tested
            // before the cast, which would turn a negative index into a huge one.
            const auto &picture = fCADPanel->Picture();
            if (!picture || Index < 0 || size_t(Index) >= picture->Layouts.size())
                return false;
            fCADPanel->Navigator()->setLayout(Index);
        }
        fLoadedPageCAD = Index;
        FReloaded = true;
        return true;
    } catch (...) {
        return false;
    }
}

// Finds the file for an external reference and returns true with its path in AResolved. False
// means the reference stays unresolved: questions are off, the type is not supported, or the user
// declined.
bool TdlgShellOpenAdv::XRefResolve(const QString &ARecorded, QString &AResolved)
{
    if (fXRefIgnoreAll)
        return false;
    const std::shared_ptr<cad::CadDrawing> &picture = fCADPanel->Navigator()->Picture();
    const QString folder = picture ? QFileInfo(picture->FileName).absolutePath() : drawingFolder();
    // A reference the CAD kit finds by itself (where it was recorded, beside the drawing or in a
    // search folder) is no missing reference.
    const QString name = rtl::ExtractFileName(ARecorded);
    // Tried in order, first hit wins. For "../ref/grid.dwg" and a drawing in /jobs/a that is
    // /jobs/ref/grid.dwg, then /jobs/a/grid.dwg, then grid.dwg in each search folder.
    QStringList candidates{localPath(ARecorded, folder), QDir(folder).filePath(name)};
    if (picture)
        for (const QString &f : picture->XRefSearchFolders)
            candidates << QDir(localPath(f, folder)).filePath(name);
    for (const QString &c : candidates)
        if (!name.isEmpty() && QFileInfo(c).isFile()) {
            AResolved = c;
            return true;
        }
    // Checked only after the search, so the message appears for a DGN reference that was not
    // found, in place of the question for its location.
    if (rtl::ExtractFileExt(ARecorded).compare(QLatin1String(".dgn"), Qt::CaseInsensitive) == 0) {
        Message(QStringLiteral("Unsupported Reference Type"),
                QStringLiteral("Scribvane XL does not support DGN files."), rtl::TMsgDlgType::mtInformation);
        return false;
    }
    QString chosen = ARecorded;
    if (!ResolveMissingReference(chosen))
        return false;
    AResolved = localPath(chosen, folder);
    // The chosen file's folder joins the search, so further references lying there are found
    // without asking again.
    if (picture)
        picture->XRefSearchFolders << QFileInfo(AResolved).absolutePath();
    return true;
}

// Asks the user for a missing file. On OK the name is replaced and true returned; otherwise
// AFileName is untouched.
bool TdlgShellOpenAdv::ResolveMissingReference(QString &AFileName)
{
    const shell::CursorGuard arrow(Qt::ArrowCursor);
    TdlgResolve prompt(this);
    prompt.setINIFile(INIFile());
    prompt.setUseINI(UseINI());
    prompt.setAppColor(AppColor());
    prompt.SetTheme(Theme());
    prompt.FBasePath = drawingFolder();
    prompt.FFileName = AFileName;
    prompt.FXRef = true;
    prompt.HelpFile = HelpFile;
    prompt.HelpContext = 7120;
    const int result = prompt.exec();
    raise();
    if (result == rtl::mrOk) {
        AFileName = prompt.FFileName;
        return true;
    }
    // Taken over whenever the prompt ends without OK; XRefResolve and ResolveImageDefinitions both
    // read it to stop asking.
    fXRefIgnoreAll = prompt.FIgnoreAll;
    return false;
}

// Repairs the paths of images the drawing refers to but the renderer could not supply, first from
// the search folders, then by asking. It runs inside OpenCADFile once the picture exists.
void TdlgShellOpenAdv::ResolveImageDefinitions()
{
    const std::shared_ptr<cad::CadDrawing> &picture = fCADPanel->Picture();
    if (!picture)
        return;
    const QString folder = drawingFolder();
    bool changed = false;
    for (size_t i = 0; i < picture->ImageDefs.size(); ++i) {
        if (cad::CadRenderer::imageOf(*picture, int(i)))
            continue;
        cad::CadImageDef &def = picture->ImageDefs[i];
        const QString name = rtl::ExtractFileName(def.FileName);
        QString found;
        // Only the bare file name is looked for, whatever folder was recorded. Relative search
        // folders count from the drawing's folder.
        for (const QString &searchFolder : fXRefSearchPath) {
            const QString candidate = localPath(rtl::IncludeTrailingPathDelimiter(searchFolder) + name, folder);
            if (QFileInfo(candidate).isFile()) {
                found = candidate;
                break;
            }
        }
        if (found.isEmpty()) {
            // Ends the whole loop, not just this image: the remaining definitions keep their
            // recorded names. Declining a single prompt below moves on to the next image instead.
            if (fXRefIgnoreAll)
                break;
            QString chosen = name;
            if (!ResolveMissingReference(chosen))
                continue;
            found = localPath(chosen, folder);
            // Later images in the same folder are then found without a prompt. The folder stays in
            // the dialog's list for following drawings until the list is replaced or Initialize
            // clears it.
            fXRefSearchPath << QFileInfo(found).absolutePath();
        }
        def.FileName = found;
        changed = true;
    }
    if (changed)
        fCADPanel->Invalidate();
}

// Takes one folder per line and replaces the whole list, including folders added by prompts. Runs
// of line breaks count as one, so "a\r\n\r\nb" gives two entries; lines holding only spaces remain
// and are dropped in OpenCADFile.
void TdlgShellOpenAdv::SetXRefSearchPath(const QString &Value)
{
    fXRefSearchPath = Value.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
}
