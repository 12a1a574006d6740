// The open dialog's preview: the item selected in the file list is loaded through the same
// routes the owners call, so accepting it costs no second load; pages and layouts are chosen
// beside it.
#include "display/dlg_ShellOpenAdv.h"

#include "display/VectorImage.h"
#include "display/ZavCAD.h"
#include "display/ZavShellFileList.h"
#include "platform/rtl/FileNames.h"
#include "platform/shell/CursorGuard.h"

#include <QFileInfo>
#include <QLabel>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

namespace {

// Extensions that are programs or shortcuts, never previewed.
const QString kNoPreview = QStringLiteral(".LNK.URL.EXE.DLL");
// Every kind the file-type box offers and the loaders read: raster and PostScript pictures, PDF,
// DXF, DWG, DWF, DWFx, XPS and OpenXPS and the plot-file names of HPGL/2.
const QString kDrawingFiles = QStringLiteral(
    ".JPEG.JPG.PDF.EPS.PS.TIFF.TIF.CALS.CAL.PLN.DRW.PLT.DXF.DWG.DWF.DWFX.XPS.OXPS.CGM.HPG.HPGL.HPGL2.HGL.HG.HP.HP1."
    "PLO.GL2.PRN.SPL.BMP.WMF.PNG.CMP.");

// Whether an upper-cased extension is one of a list written as ".A.B.C.".
bool listed(const QString &ext, const QString &list)
{
    // The extension keeps its leading dot and gets a closing one, so only a whole entry matches:
    // ".HP" is searched as ".HP." and is not taken for ".HP1." or ".HPGL.". An empty extension is
    // refused first, because a lone "." occurs in either list.
    return !ext.isEmpty() && list.contains(ext + QLatin1Char('.'));
}

} // namespace

bool TdlgShellOpenAdv::IsDrawingFile(const QString &AFileName)
{
    return listed(rtl::ExtractFileExt(AFileName).toUpper(), kDrawingFiles);
}

// Only an equal sign makes a name invalid, and only when fLookForInvalid is set; otherwise any
// caption passes.
bool TdlgShellOpenAdv::nameIsValid(const QString &ACaption) const
{
    return !(fLookForInvalid && ACaption.contains(QLatin1Char('=')));
}

void TdlgShellOpenAdv::hidePreviewParts()
{
    LEADImage1->hide();
    fCADPanel->hide();
    lblLoadError->hide();
}

// The answer is cleared before the handler is asked, so without a handler the page counts as not
// open. The result goes back through the reference and also decides whether the notice shows.
void TdlgShellOpenAdv::askAlreadyOpened(const QString &AFile, int APage, bool &AAlreadyOpen)
{
    AAlreadyOpen = false;
    if (OnTestAlreadyOpened)
        OnTestAlreadyOpened(this, AFile, APage, AAlreadyOpen);
    agbAlreadyOpen->setVisible(AAlreadyOpen);
    lblAlreadyOpened->move((agbAlreadyOpen->width() - lblAlreadyOpened->width()) / 2, 4);
}

// Runs one selection through checks, loading and button states. A folder, a kind not listed, the
// path already previewed or a call made during a running preview leaves before any state of the
// preview is touched.
void TdlgShellOpenAdv::PreviewSelected()
{
    if (!fIsLookup)
        btnOK->setEnabled(true);
    if (fBusy || !JamShellList1->HasSelection() || JamShellList1->SelectedIsFolder())
        return;
    const QString path = JamShellList1->SelectedPath();
    const QString ext = rtl::ExtractFileExt(path).toUpper();
    // kNoPreview has no closing dot, which listed() needs to find the last entry, so it is added
    // here.
    if (listed(ext, kNoPreview + QLatin1Char('.')) || path == fSelItemPath || !IsDrawingFile(path))
        return;

    fBusy = true;
    // The destructor clears fBusy on every way out, including the returns for a missing file and
    // an invalid name. It stands after the early checks so that a nested call, turned away by
    // them, cannot clear the flag of the outer one.
    struct EndPreview
    {
        TdlgShellOpenAdv *dlg;
        ~EndPreview() { dlg->fBusy = false; }
    } endPreview{this};
    const shell::CursorGuard busy;

    agbAlreadyOpen->hide();
    // The document the previous preview opened goes when none of its pages was parsed.
    if (fLoadedDocVector >= 0 && LEADImage1->CanRemove(fLoadedDocVector)) {
        fQuickPDF->RemoveDocument(fLoadedDocVector);
        // The cached document, file and page are forgotten together. A page number left behind
        // could make SelectVectorPreviewPage take a page of the removed document for one still
        // held.
        fLoadedDocVector = -1;
        fLoadedFileVector.clear();
        fLoadedPageVector = -1;
    }
    const QString previous = fSelItemPath;
    fSelItemPath = path;
    fFileType = FileTypeOfName(path);
    hidePreviewParts();
    if (!QFileInfo::exists(path))
        return;

    const QString caption = JamShellList1->SelectedCaption();
    const bool valid = nameIsValid(caption);
    // In a lookup only the wanted file may be accepted, compared by name without folder or case;
    // outside a lookup this is true for each file.
    const bool lookupMatch = !fIsLookup || rtl::ExtractFileName(path).compare(fLookupFile, Qt::CaseInsensitive) == 0;
    btnOK->setEnabled(valid && lookupMatch);
    OpenFilesBtn->setEnabled(false);
    if (!valid) {
        btnOK->setEnabled(false);
        OpenPagesBtn->setEnabled(false);
        // The message is shown while fBusy is still set, so a selection change arriving meanwhile
        // starts no second preview.
        Message(QStringLiteral("Invalid Filename"),
                QStringLiteral("The selected filename (") + caption + QStringLiteral(") contains an equal sign (=). ") +
                    fAppName + QStringLiteral(" can not process filenames containing an ") +
                    QStringLiteral("equal sign. Please change the file name."),
                rtl::TMsgDlgType::mtError);
        return;
    }

    FilenameEd->setText(path);
    pnlPage->hide();
    const int page = path == previous ? sePage->value() : 1;
    switch (fFileType) {
    case svft_LEAD:
        PreviewRaster(path, page);
        break;
    case svft_CAD:
        // The page matters only for svft_CAD2, where it picks a layout entry; here PreviewCAD goes
        // to DefaultLayout() instead, so the 1 has no effect.
        PreviewCAD(path, 1);
        break;
    case svft_PDF:
        if (EnableAcrobat) {
            if (path != fLoadedFileAcrobat && !CheckChangeToVector()) {
                fAcrobatMultiplier = -1;
                PreviewAcrobat(path, 1);
            }
        }
        // Tested on its own and not as an alternative to EnableAcrobat, and only after
        // CheckChangeToVector() has run, so the value read is the one in force after that call.
        if (EnableVector)
            PreviewVector(path, page);
        break;
    case svft_CAD2:
        PreviewCAD(path, page);
        break;
    default:
        break;
    }

    bool alreadyOpen = false;
    askAlreadyOpened(path, sePage->value(), alreadyOpen);
    // The error label doubles as the load result: hidePreviewParts cleared it and the preview
    // routines show it on failure. isHidden() reads the label's own flag, so the test does not
    // depend on whether its parents are on screen.
    const bool ok = lblLoadError->isHidden() && !alreadyOpen && lookupMatch;
    btnOK->setEnabled(ok);
    OpenPagesBtn->setEnabled(ok && valid && !pnlPage->isHidden());
    OpenFilesBtn->setEnabled(ok && ext != QLatin1String(".DWG"));
}

// Puts the page box in page mode, undoing the layout mode PreviewCAD may have left. A page outside
// the document falls back to the first: with 5 pages, 7 and 0 both become 1.
void TdlgShellOpenAdv::setPageSpin(int ATotal, int APage)
{
    // Lowering the maximum can change the value by itself, so the flag covers both calls. The
    // maximum is at least 1, even for a total of 0.
    fIgnorePageChange = true;
    sePage->setMaximum(std::max(1, ATotal));
    sePage->setValue(APage > ATotal || APage < 1 ? 1 : APage);
    fIgnorePageChange = false;
    pnlPage->setVisible(ATotal > 1);
    sePage->show();
    lblPage->show();
    cmbLayouts->hide();
    lblLayout->hide();
    layoutButtonBar();
}

void TdlgShellOpenAdv::PreviewRaster(const QString &AFile, int APage)
{
    if (!LoadLead(AFile, APage)) {
        lblLoadError->show();
        return;
    }
    setPageSpin(LEADImage1->InfoTotalPages(), APage);
    fLastOpen = fo_LEAD;
}

void TdlgShellOpenAdv::PreviewAcrobat(const QString &AFile, int APage)
{
    if (!LoadPDF(AFile, APage)) {
        lblLoadError->show();
        return;
    }
    LEADImage1->QueryNewPalette();
    LEADImage1->UpdateDrawingBitmap();
    LEADImage1->raise();
    LEADImage1->show();
    LEADImage1->ForceRepaint();
    setPageSpin(LEADImage1->InfoTotalPages(), APage);
    fLastOpen = fo_Acrobat;
}

void TdlgShellOpenAdv::PreviewVector(const QString &AFile, int APage)
{
    fLoadedFileVector.clear();
    LEADImage1->setUsingPDFLibrary(true);
    // The page is tried only once the file has opened, since previewResolution measures it in the
    // document LEADImage1 then holds.
    if (!OpenVectorFile(AFile, -1) || !SelectVectorPreviewPage(APage)) {
        lblLoadError->show();
        return;
    }
    fLoadedDocVector = LEADImage1->PDFDocument();
    fLastOpen = fo_Vector;
    LEADImage1->show();
    setPageSpin(LEADImage1->InfoTotalPages(), APage);
}

// Finds the resolution at which the page just fits the panel, in device pixels. If the page
// measures 612 x 792 at 72 dpi and the panel 306 x 396, the ratio is 0.5 and the result 36.
// Returns -1 when the page cannot be selected or either size is empty.
int TdlgShellOpenAdv::previewResolution(int APage) const
{
    if (fQuickPDF->SelectDocument(LEADImage1->PDFDocument()) != 1 || fQuickPDF->SelectPage(APage) != 1)
        return -1;
    const double width = fQuickPDF->PageWidth(), height = fQuickPDF->PageHeight();
    const int rotation = fQuickPDF->PageRotation();
    const QSize atPoints = TZavVectorImage::RenderedSize(width, height, rotation, 72);
    const QSizeF panel = QSizeF(pnlPreview->contentsRect().size()) * pnlPreview->devicePixelRatioF();
    if (atPoints.isEmpty() || panel.isEmpty())
        return -1;
    const double fit = 72 * std::min(panel.width() / atPoints.width(), panel.height() / atPoints.height());
    const int automatic =
        TZavVectorImage::AutomaticResolution(width, height, rotation, LEADImage1->ScreenPixelsPerInch()).DPI;
    // Rounded up so the picture is not smaller than the fit, and capped at the automatic
    // resolution so a small page is not drawn finer than that.
    return std::clamp(int(std::ceil(fit)), 1, std::max(1, automatic));
}

bool TdlgShellOpenAdv::SelectVectorPreviewPage(int Page)
{
    // A page already held, at whatever size, is shown as it is.
    if (Page == fLoadedPageVector && fLEADBufferContents == fo_Vector)
        return true;
    // A sheet at its full resolution is hundreds of megabytes and seconds of drawing; the panel
    // shows a few hundred pixels of it.
    const int dpi = previewResolution(Page);
    if (!SelectVectorPage(Page, dpi, false))
        return false;
    // Set only after the page was selected; a resolution of -1 means no reduced size was worked
    // out, so the page does not count as preview only.
    fVectorPreviewOnly = dpi > 0;
    return true;
}

void TdlgShellOpenAdv::PreviewCAD(const QString &AFile, int APage)
{
    fXRefSearchPath.clear();
    // A lookup only needs the file's own picture: missing references are skipped without asking.
    fXRefIgnoreAll = fSHXIgnoreAll = fIsLookup;
    if (!OpenCADFile(AFile)) {
        lblLoadError->show();
        return;
    }
    const std::shared_ptr<cad::CadDrawing> &picture = fCADPanel->Picture();
    // Signals are held back so that showing the panel does not set off its listeners before a
    // layout is chosen.
    fCADPanel->blockSignals(true);
    fCADPanel->show();
    fCADPanel->blockSignals(false);
    if (fFileType == svft_CAD2) {
        cmbLayouts->clear();
        // Empty layouts are left out, so each entry carries its real index. If layout 1 of 0 to 2
        // is empty, the entries 0 and 1 hold 0 and 2, and page 2 leads to layout 2.
        for (size_t i = 0; i < picture->Layouts.size(); ++i)
            if (!picture->layoutContent(int(i)).Entities.empty())
                cmbLayouts->addItem(picture->Layouts[i].Name, int(i));
        const int entry = APage > cmbLayouts->count() || APage < 1 ? 0 : APage - 1;
        cmbLayouts->setCurrentIndex(entry);
        // Called directly because the first item added already becomes current, so
        // setCurrentIndex(0) changes nothing. With no entries LayoutChosen returns at once.
        LayoutChosen(entry);
        cmbLayouts->show();
        lblLayout->show();
        sePage->hide();
        lblPage->hide();
        pnlPage->setVisible(cmbLayouts->count() > 1);
    } else {
        const int layout = DefaultLayout();
        TZavCustomNav *nav = fCADPanel->Navigator();
        // If the navigator already stands on the wanted layout there is no change to make, so the
        // drawing is opened explicitly.
        if (nav->layout() != layout)
            nav->setLayout(layout);
        else
            fCADPanel->OpenDrawing();
        SelectCADPage(layout);
    }
    fLastOpen = fo_CAD;
    layoutButtonBar();
}

void TdlgShellOpenAdv::LayoutChosen(int AIndex)
{
    if (AIndex < 0 || AIndex >= cmbLayouts->count())
        return;
    SelectCADPage(cmbLayouts->itemData(AIndex).toInt());
}

void TdlgShellOpenAdv::PageTimerFired()
{
    timPageChange->stop();
    bool readable = false;
    // The text is read instead of the value because typing may be unfinished; empty or unreadable
    // text leaves the preview as it is. A number above the maximum becomes the last page.
    int page = sePage->text().toInt(&readable);
    if (!readable)
        return;
    page = std::min(page, sePage->maximum());
    if (page <= 0)
        return;
    fIgnorePageChange = true;
    sePage->setValue(page);
    fIgnorePageChange = false;
    const shell::CursorGuard busy;
    fAcrobatMultiplier = -1;
    if (fFileType == svft_LEAD)
        SelectRasterPage(page);
    else if (fFileType == svft_PDF)
        EnableAcrobat ? SelectAcrobatPage(page) : SelectVectorPreviewPage(page);
    bool alreadyOpen = false;
    askAlreadyOpened(fSelItemPath, page, alreadyOpen);
    btnOK->setEnabled(!alreadyOpen);
    OpenPagesBtn->setEnabled(!pnlPage->isHidden() && btnOK->isEnabled());
    OpenFilesBtn->setEnabled(btnOK->isEnabled());
}
