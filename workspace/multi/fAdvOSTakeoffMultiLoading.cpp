/*
 * Brings a drawing file into the takeoff window, either from the drawing cache or by reading it
 * through the open dialog into the picture viewer or the CAD viewer. LoadDrawing tries the cache
 * first; on a miss LoadDwg finds or adds the file's line in the drawing list, picks a loader by
 * viewer type or file type, and afterwards sets turn, layers and zoom. The loaders share the
 * dialog, its image and the current line of the list, so that line must be settled before one of
 * them runs. Flags such as fFirstTime, fLoadingBlank and fLoadingKnownDrawing steer them and are
 * lowered by scope guards on every way out. The rest restores cached drawings, runs the browse and
 * replace dialogs and builds the information text.
 */
#include "workspace/multi/fAdvOSTakeoffMulti.h"

#include "display/Drawing_Cache.h"
#include "display/VectorImage.h"
#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavRubberband.h"
#include "display/dlg_ShellOpenAdv.h"
#include "platform/cad/CadDrawing.h"
#include "platform/rtl/FileNames.h"
#include "platform/shell/CursorGuard.h"
#include "platform/shell/MemoryStatus.h"
#include "workspace/manager/DrawingPreviewRules.h"
#include "workspace/scale/ScaleFormModel.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QScopeGuard>
#include <algorithm>

namespace {
// The creation version of a draw list from 9.0.1.20 or older, whose drawings stored their view
// differently: major, minor, release and build in one byte each.
constexpr int kOldViewVersion = 150995220;
} // namespace

// Opens a file with fFirstTime raised, which LoadDwg and the loaders read: a file the list does
// not hold then counts as new, and a CAD file's frozen layers are taken from the file instead of
// from the list. The guard lowers the flag even when OpenDrawing throws, since a later load of a
// project drawing would otherwise overwrite its stored layers.
bool TfrmAdvOSTakeoffMulti::LoadDrawingFile(const QString &sFileName, int iPage, bool)
{
    fFirstTime = true;
    const auto reset = qScopeGuard([this] { fFirstTime = false; });
    return OpenDrawing(sFileName, iPage);
}

// Shows a file from the cache when it is kept there, otherwise reads it with LoadDwg. On the cache
// way the result is true without a further check; on the other way it is what LoadDwg reports.
bool TfrmAdvOSTakeoffMulti::LoadDrawing(const QString &sFileName, int iPage)
{
    const int cached = DrawingCache->IsInCache(sFileName, iPage);
    if (cached < 0) {
        // LoadDwg may change this copy: for a picture asked for with page -1, loadRaster puts the
        // page the user picks into it. The lookup below therefore uses page, while the shown name
        // keeps iPage.
        int page = iPage;
        const bool loaded = LoadDwg(sFileName, sFileName, iPage, page);
        if (loaded && fSelectedViewer == LEADViewer && LEADViewer->IsVector()) {
            // A file shown while several are added is no drawing of the project yet: the panel
            // shows its layers, but they are not noted in the line of the drawing current meanwhile.
            const bool ofCurrent = drawingOfFile(sFileName, page) == ZavDrawListOS1->DrawingIndex();
            // Read before the panel is filled, because filling it can change the current line's
            // layers; afterwards there would be nothing left to put back.
            const QString kept = ZavDrawListOS1->LayersVisible();
            FillPDFLayerPanel(false);
            if (!ofCurrent && ZavDrawListOS1->LayersVisible() != kept)
                ZavDrawListOS1->setLayersVisible(kept);
        } else if (loaded && fSelectedViewer == DXFViewer)
            FillCADLayerPanel();
        return loaded;
    }
    const shell::CursorGuard busy;
    fIgnoreViewChanges = true;
    const auto reset = qScopeGuard([this] { fIgnoreViewChanges = false; });
    // The copy is the file's; the drawing it shows is the one the list holds for the file now,
    // not the number it had when it was kept (a number a later project or a deleted drawing may
    // have given to another drawing). A file of no drawing (a preview) leaves the current one.
    const int drawing = drawingOfFile(sFileName, iPage);
    // The kept entry gets its number before it is taken out of the cache, since OnFinishLoad, set
    // in connectCache, makes the number it is handed the current drawing of the viewer and of the
    // list.
    DrawingCache->DrawingCache().Items(cached)->DrawingIndex = drawing >= 0 ? drawing : ZavDrawListOS1->DrawingIndex();
    DrawingCache->DeCacheDrawing(cached);
    // The cached picture now fills the image the open dialog loads into: the dialog no longer
    // holds the file it read last, so asking for that file again reads it anew.
    if (fOpenDialog) {
        fOpenDialog->setLoadedFileLEAD(QString());
        fOpenDialog->setLoadedFileVector(QString());
    }
    return true;
}

// Reads page 1 of the blank file but shows the name and page of the missing drawing. With
// fLoadingBlank raised, LoadDwg leaves the list's file information alone and adds no line when a
// drawing is current.
bool TfrmAdvOSTakeoffMulti::LoadBlank(const QString &sFileName, const QString &sBlankName, int iPage)
{
    // The sheet stands in for the current drawing: it is shown under that drawing's entry.
    int loadPage = 1;
    fLoadingBlank = true;
    const auto reset = qScopeGuard([this] { fLoadingBlank = false; });
    return LoadDwg(sFileName, sBlankName, iPage, loadPage);
}

// Loads one page and readies the viewer for it. sLoadName and iLoadPage say what is read,
// sDisplayName and iDisplayPage what the window shows; they differ for a blank sheet. iLoadPage is
// also an output, as loadRaster may replace -1 with the chosen page. Returns false without an open
// dialog, for an unknown file type, or when a loader fails or throws.
bool TfrmAdvOSTakeoffMulti::LoadDwg(const QString &sDisplayName, const QString &sLoadName, int iDisplayPage,
                                    int &iLoadPage)
{
    if (!fOpenDialog)
        return false;
    const shell::CursorGuard busy;
    fFileType = FileTypeOfName(sLoadName);
    if (!fLoadingBlank)
        ZavDrawListOS1->setFileInfo(sLoadName, iLoadPage, true);
    TZavDrawingListOS *list = DrawingList();
    // The list keeps its current drawing when it holds none of this file and page: that is no
    // current drawing for this load.
    const int current = list->DrawingIndex();
    // File and page must both match, and the name is compared with regard to case. Page 2 of a
    // file whose page 1 is current is thus not found.
    const bool found =
        current >= 0 && list->getDrawingAndPath(current) == sLoadName && list->getPage(current) == iLoadPage;
    // A blank sheet stands in for the current drawing, whose file is missing: it is read as the
    // picture it is and becomes no drawing of the project.
    const bool standIn = fLoadingBlank && current >= 0;
    const bool known = !standIn && (found || !fFirstTime);
    // Neither a stand-in sheet nor a file previewed while several are being added (no drawing of
    // the project until it is accepted) leaves what the loaders note of it in the line of the
    // drawing now current.
    const bool previewed = fMultiOpen && !found && !standIn;
    const QString keptLine = (standIn || previewed) && current >= 0 ? list->getDrawingInfo(current) : QString();
    // This guard is declared before the ones below, so it runs after them and after every write
    // the loaders and the end of this method make to the line. For an ordinary load keptLine is
    // empty and nothing is put back.
    const auto keep = qScopeGuard([&] {
        if (!keptLine.isEmpty() && list->getDrawingInfo(current) != keptLine)
            list->setDrawingInfo(current, keptLine);
    });
    // A drawing of the project is loaded at the resolution and size its line stores, which its
    // points were measured in, however it came to be opened.
    fLoadingKnownDrawing = known;
    const auto forget = qScopeGuard([this] { fLoadingKnownDrawing = false; });
    // The new line must exist before a loader runs, because the loaders write size, resolution and
    // viewer type into the current line. The index is then handed to ZavDrawListOS1, so that later
    // reads through it mean the same drawing.
    if (!found && !fMultiOpen && !standIn) {
        list->AddDrawing(sLoadName, iLoadPage, 4, 4);
        list->setAcrobat_Multiplier(fOpenDialog->AcrobatMultiplier());
        ZavDrawListOS1->setDrawingIndex(list->DrawingIndex());
    }
    fIgnoreViewChanges = true;
    const auto reset = qScopeGuard([this] { fIgnoreViewChanges = false; });
    bool ok = false;
    // An exception from a loader counts as a failed load. The code after the block still runs, so
    // the viewer's drawing index is set in that case too.
    try {
        if (known) {
            // A line without a viewer type gets one from the file type. A PDF becomes vector if
            // UseVector() says so, else Acrobat if that is in use, else raster. An unknown file
            // type stays tv_Default and ends in the error message of the next switch.
            if (list->ViewerType() == tv_Default) {
                switch (fFileType) {
                case svft_LEAD:
                    list->setViewerType(tv_Raster);
                    break;
                case svft_CAD:
                case svft_CAD2:
                    list->setViewerType(tv_CAD);
                    break;
                case svft_PDF:
                    list->setViewerType(UseVector() ? tv_Vector : fUseAcrobat ? tv_Acrobat : tv_RasterPDF);
                    break;
                default:
                    break;
                }
            }
            switch (list->ViewerType()) {
            case tv_Raster:
                if (fFileType == svft_PDF) {
                    // A PDF stored as a raster is now read as vector. Its zoom is set to -1, which
                    // further down means show at full size, so the zoom stored for the former
                    // picture is not used.
                    list->setZoom(-1);
                    ok = loadVectorPDF(sDisplayName, sLoadName, iDisplayPage, iLoadPage);
                } else {
                    ok = loadRaster(sDisplayName, sLoadName, iDisplayPage, iLoadPage, false);
                }
                break;
            case tv_Acrobat: {
                bool acrobat = false;
                if (fUseAcrobat) {
                    const QString text = QStringLiteral("The drawing you have selected (") + sLoadName +
                        QStringLiteral(") was previously opened with Adobe Acrobat. ") +
                        QStringLiteral("Opening drawings with Acrobat does not provide vector capablities. ") +
                        QStringLiteral("Brennaveld recommends opening all PDF's with vector capabilities. ") +
                        QStringLiteral("Press Yes to open PDF's with vector capabilities.") +
                        QStringLiteral("Press No to continue to use Acrobat to open PDF's.");
                    // Acrobat is kept only if the user answers No and the dialog has it enabled.
                    // If fUseAcrobat is already off, no question is asked and the drawing goes
                    // straight to the vector loader.
                    acrobat = MessageDlg->ZavMessageDlg(QStringLiteral("Open Drawing"), text,
                                                        rtl::TMsgDlgType::mtConfirmation, {rtl::mbYes, rtl::mbNo}, 0,
                                                        rtl::mbYes) == rtl::mrNo &&
                        fOpenDialog->AcrobatEnabled();
                }
                if (acrobat) {
                    ok = loadAcrobat(sDisplayName, sLoadName, iDisplayPage, iLoadPage);
                } else {
                    // The change outlasts this drawing: with these fields switched, the next
                    // drawing stored as Acrobat is read as vector without the question.
                    fUseVector = true;
                    fUseAcrobat = false;
                    fOpenDialog->EnableAcrobat = false;
                    list->setZoom(-1);
                    ok = loadVectorPDF(sDisplayName, sLoadName, iDisplayPage, iLoadPage);
                    if (ok) {
                        // Set here as well because loadVectorPDF leaves the line's viewer type
                        // alone while several files are being opened.
                        list->setViewerType(tv_Vector);
                        LEADViewer->RestoreToFullSize();
                    }
                }
                break;
            }
            case tv_CAD:
                ok = loadCAD(sDisplayName, sLoadName, iDisplayPage, iLoadPage, true);
                break;
            case tv_Vector:
                ok = loadVectorPDF(sDisplayName, sLoadName, iDisplayPage, iLoadPage);
                break;
            case tv_RasterPDF:
                list->setZoom(-1);
                ok = loadVectorPDF(sDisplayName, sLoadName, iDisplayPage, iLoadPage);
                break;
            case tv_RasterPDF_L:
                ok = loadRaster(sDisplayName, sLoadName, iDisplayPage, iLoadPage, true);
                break;
            default:
                message(QStringLiteral("Open Drawing"),
                        QStringLiteral("An error has occurred opening ") + sLoadName +
                            QStringLiteral(". Unexpected viewer type."),
                        rtl::TMsgDlgType::mtError, {rtl::mbOK});
                ok = false;
                break;
            }
        } else {
            // A file new to the project is read by its type alone. Rasters pass true for the PDF
            // engine, yet loadRaster still notes a file that is no PDF as tv_Raster.
            switch (fFileType) {
            case svft_LEAD:
                ok = loadRaster(sDisplayName, sLoadName, iDisplayPage, iLoadPage, true);
                break;
            case svft_CAD:
            case svft_CAD2:
                ok = loadCAD(sDisplayName, sLoadName, iDisplayPage, iLoadPage, false);
                break;
            case svft_PDF:
                if (UseVector())
                    ok = loadVectorPDF(sDisplayName, sLoadName, iDisplayPage, iLoadPage);
                else if (fUseAcrobat)
                    ok = loadAcrobat(sDisplayName, sLoadName, iDisplayPage, iLoadPage);
                else
                    ok = loadRaster(sDisplayName, sLoadName, iDisplayPage, iLoadPage, true);
                break;
            default:
                ok = false;
                break;
            }
        }
    } catch (const std::exception &) {
        ok = false;
    }
    if (ok && fSelectedViewer) {
        TZavCustomViewer *v = fSelectedViewer;
        list->setDpiX(v->DpiX());
        list->setDpiY(v->DpiY());
        list->setSizeX(v->SizeX());
        list->setSizeY(v->SizeY());
        if (v == DXFViewer) {
            // On a first opening the file decides which layers are frozen and the list records it;
            // later the list decides and the viewer follows. Swapping the two would lose the
            // user's choice at the next opening.
            if (fFirstTime)
                list->setLayersFrozen(DXFViewer->CreateFrozenLayerString());
            else
                DXFViewer->FreezeLayers(list->LayersFrozen());
        }
        // A drawing is shown at its own turn; a file previewed while several are added is no
        // drawing yet and is shown as it is, never at the turn of the drawing now current.
        const int turn = previewed ? 0 : list->Rotation();
        // A picture read anew is really turned. Otherwise the viewer is just told its turn, so a
        // picture the dialog did not read again is not turned a second time.
        if (turn != 0 && fOpenDialog->Reloaded())
            v->doRotate(turn, rtl::clWhite);
        else
            v->setRotation(turn);
        RubberbandOff();
        v->ChangeBuffer();
        // Lowered ahead of the guard, so the zoom steps below run with view changes no longer
        // ignored.
        fIgnoreViewChanges = false;
        const bool oldList = ZavDrawListOS1->CreationVersion <= kOldViewVersion && list->ViewerVersion() < 4;
        if (list->Zoom() == -1 || oldList) {
            DoRestoreToFullSize();
            list->setViewerVersion(4);
        } else {
            restoreStoredZoom();
        }
    }
    // Runs after a failed load too. A preview gets -1, so the viewer does not pass for showing the
    // drawing that happens to be current.
    if (fSelectedViewer)
        fSelectedViewer->setDrawingIndex(previewed ? -1 : list->DrawingIndex());
    if (ok)
        noteShownPicture();
    return ok;
}

// Remembers the serial number of the picture the viewer was given, for ShowsOwnPicture to compare
// with later. With the CAD viewer selected, or no image present, the former number stays.
void TfrmAdvOSTakeoffMulti::noteShownPicture()
{
    if (fSelectedViewer == LEADViewer && LEADViewer->LEADImage())
        fShownPicture = LEADViewer->LEADImage()->PictureSerial();
}

// The picture viewer shows the same image object the open dialog loads into, so a preview in the
// dialog can replace the picture under the viewer. A serial number other than the noted one tells
// of that; without an image the answer is false. The CAD viewer does not use that image, hence
// true.
bool TfrmAdvOSTakeoffMulti::ShowsOwnPicture(const TZavCustomViewer *Viewer) const
{
    if (Viewer != LEADViewer)
        return true;
    return LEADViewer->LEADImage() && LEADViewer->LEADImage()->PictureSerial() == fShownPicture;
}

int TfrmAdvOSTakeoffMulti::drawingOfFile(const QString &FileName, int Page) const
{
    const TZavDrawingListOS *list = DrawingList();
    const int current = list->DrawingIndex();
    auto is = [&](int i) { return list->getDrawingAndPath(i) == FileName && list->getPage(i) == Page; };
    if (current >= 0 && is(current))
        return current;
    for (int i = 0; i < list->Count(); ++i)
        if (is(i))
            return i;
    return -1;
}

// Puts the viewer back to the origin and zoom stored in the current line. The picture viewer is
// left as it is until Resized() holds, a mark the vector and raster loaders clear; its drawing
// rectangles are set up before the zoom is applied.
void TfrmAdvOSTakeoffMulti::restoreStoredZoom()
{
    TZavDrawingListOS *list = DrawingList();
    if (fSelectedViewer == DXFViewer) {
        DXFViewer->ZoomAt(list->ZoomOrigin().x(), list->ZoomOrigin().y(), list->Zoom());
    } else if (LEADViewer->Resized()) {
        LEADViewer->InitializeDrawingRects();
        LEADViewer->ZoomAtScreen(list->ZoomOrigin().x(), list->ZoomOrigin().y(), list->Zoom());
    }
}

// Caps the zoom by the bitmap's size, and at 400 in any case: a limit of 650 from PreviewMaxZoom
// becomes 400, one of 250 stays. The dialog's image must already hold the new page, or the limit
// is worked out from the old one.
void TfrmAdvOSTakeoffMulti::setMaxZoom()
{
    TZavVectorImage *image = fOpenDialog->LeadImage();
    image->setMaxZoom(std::min(400.0, PreviewMaxZoom(image->BitmapWidth(), image->BitmapHeight())));
}

void TfrmAdvOSTakeoffMulti::setGridFromViewer()
{
    if (fSelectedViewer == DXFViewer) {
        const QRect r = DXFViewer->PictureRect();
        const TZavRealPoint topLeft = DXFViewer->PointScreenToDrawing(r.topLeft());
        const TZavRealPoint bottomRight = DXFViewer->PointScreenToDrawing(r.bottomRight());
        // In drawing units Y grows upwards while on the screen it grows downwards, so the start
        // takes its Y from the bottom corner. Corners at (0, 50) top left and (80, 0) bottom right
        // give a grid from (0, 0) to (80, 50).
        ZavDrawListOS1->GridStart = {topLeft.X, bottomRight.Y};
        ZavDrawListOS1->GridEnd = {bottomRight.X, topLeft.Y};
    } else {
        ZavDrawListOS1->GridStart = {0, 0};
        ZavDrawListOS1->GridEnd = {double(ZavDrawListOS1->SizeX()), double(ZavDrawListOS1->SizeY())};
    }
}

// Reads a PDF page as vectors, draws it to a bitmap and hands that to the picture viewer. Both
// failure returns come before the viewer is touched, so it keeps its former state then.
bool TfrmAdvOSTakeoffMulti::loadVectorPDF(const QString &sDisplayName, const QString &sLoadName, int iDisplayPage,
                                          int &iLoadPage)
{
    TZavDrawingListOS *list = DrawingList();
    fOpenDialog->EnableVector = true;
    // -1 leaves the resolution to the dialog. A known drawing that has been opened before passes
    // its stored one: 150 is read at 150, while a stored 0 becomes -1.
    int dpi = -1;
    if (!fLoadingKnownDrawing || list->FirstOpen()) {
        fOpenDialog->setAcrobatMultiplier(-1);
    } else {
        list->setAcrobat_Multiplier(fOpenDialog->AcrobatMultiplier());
        dpi = list->DpiX() > 0 ? list->DpiX() : -1;
    }
    // BrowseDrawingFile switches parsing off in the same dialog, so it has to be switched on again
    // before the page is read.
    fOpenDialog->setDoNotParse(false);
    if (fOpenDialog->LoadVector(sLoadName, iLoadPage, dpi, true) == -1)
        return false;
    // The page is drawn now: its picture gives the drawing's size and resolution.
    TZavVectorImage *image = fOpenDialog->LeadImage();
    if (!image->QuickPDFToBitmap(true, true))
        return false;
    // While several files are opened, the current line may belong to another drawing, so the size
    // and resolution of this page are not entered here.
    if (!fMultiOpen) {
        list->setAcrobat_Multiplier(fOpenDialog->AcrobatMultiplier());
        list->setSizeX(image->BitmapWidth());
        list->setSizeY(image->BitmapHeight());
        list->setDpiX(fOpenDialog->DPI());
        list->setDpiY(fOpenDialog->DPI());
        list->setViewerType(tv_Vector);
        list->setFirstOpen(false);
    }
    // The resize timer is off while image, turn and viewer type are changed one by one, so it
    // cannot act on a half-set viewer. It is started again once the viewer is selected and the
    // name shown.
    LEADViewer->setEnableResizeTimer(false);
    LEADViewer->setLEADImage(image);
    LEADViewer->setRotation(0);
    LEADViewer->setDrawingLoaded(true);
    LEADViewer->setFullFileName(sLoadName);
    LEADViewer->setPageNo(iLoadPage);
    LEADViewer->setViewerType(tv_Vector);
    LEADViewer->setResized(false);
    setMaxZoom();
    ZavDrawListOS1->GridStart = {0, 0};
    ZavDrawListOS1->GridEnd = {double(list->SizeX()), double(list->SizeY())};
    SelectViewer(LEADViewer);
    setUseAutoScale(true);
    ShowDrawingName(sDisplayName, iDisplayPage, list->ViewerType());
    LEADViewer->setEnableResizeTimer(true);
    return true;
}

// Reads a picture, or a PDF page as a picture, scales it to the resolution the drawing's points
// were taken in, and gives it to the picture viewer. Page -1 means the page is not settled: the
// first is read to learn the page count, then the user is asked.
bool TfrmAdvOSTakeoffMulti::loadRaster(const QString &sDisplayName, const QString &sLoadName, int iDisplayPage,
                                       int &iLoadPage, bool usePDFEngine)
{
    TZavDrawingListOS *list = DrawingList();
    // Reads one page and scales it. It is called a second time after a page has been picked, so
    // the scaling has to be worked out in here from the page just read.
    auto load = [&](int page) {
        fOpenDialog->setUsePDFEngine(usePDFEngine);
        if (!fOpenDialog->LoadLead(sLoadName, page))
            return false;
        double m = -1;
        if (fLoadingKnownDrawing && !list->FirstOpen()) {
            m = list->Acrobat_Multiplier();
            // For a PDF the stored resolution is divided by the one just read, and multiplied by
            // the stored factor if that is above 0. With 300 stored and 150 read, a factor of 2
            // gives 300 / 150 * 2 = 4, and a factor of -1 gives 2.
            const int xres = fOpenDialog->LeadImage()->BitmapXRes();
            if (m > 0 && fFileType == svft_PDF && xres > 0)
                m = double(list->DpiX()) / xres * m;
            else if (m == -1 && fFileType == svft_PDF && xres > 0)
                m = double(list->DpiX()) / xres;
            else if (fFileType != svft_PDF) {
                // The points were taken in the stored resolution: a file put in the drawing's place
                // at another one is fitted to it, and the drawing keeps the factor that does so.
                const double fitted = RasterGridMultiplier(list->DpiX(), m, fOpenDialog->LeadImage()->InfoXRes());
                if (fitted != m)
                    list->setAcrobat_Multiplier(fitted);
                m = fitted;
            }
            // No usable factor, for instance a stored -1 with a PDF whose resolution reads 0: the
            // picture stays as it was read, and the load still counts as done.
            if (m <= 0)
                return true;
            fOpenDialog->ResizeTIF(m, true);
        } else {
            fOpenDialog->ResizeTIF(m, true);
            list->setAcrobat_Multiplier(m);
        }
        return true;
    };
    const int firstPage = iLoadPage == -1 ? 0 : iLoadPage;
    if (!load(firstPage))
        return false;
    // Confirms that the dialog really holds the page asked for. Page 0 may come back as page 1,
    // since both stand for the first page; any other difference is a failure.
    if (fOpenDialog->LoadedFileLEAD() != sLoadName ||
        (fOpenDialog->LoadedPageLEAD() != firstPage && !(firstPage == 0 && fOpenDialog->LoadedPageLEAD() == 1)))
        return false;
    const TZavViewerType kind = (fFileType == svft_PDF && usePDFEngine) ? tv_RasterPDF_L : tv_Raster;
    list->setViewerType(kind);
    LEADViewer->setViewerType(kind);
    SelectViewer(LEADViewer);
    // The page count is known only once a page has been read, hence the question comes after the
    // first load. Cancelling returns false, though by then the line's viewer type and the selected
    // viewer have already changed.
    if (iLoadPage == -1 && fOpenDialog->LeadImage()->InfoTotalPages() > 1) {
        PromptSetup setup = promptSetup();
        const std::optional<int> page =
            Prompts.SelectPage(setup, sLoadName, fOpenDialog->LeadImage()->InfoTotalPages());
        if (!page)
            return false;
        // Written through the reference, so the caller learns the chosen page; LoadDrawing looks
        // its line up by it.
        iLoadPage = *page;
        if (!load(iLoadPage))
            return false;
    }
    LEADViewer->setLEADImage(fOpenDialog->LeadImage());
    LEADViewer->setRotation(0);
    LEADViewer->setDrawingLoaded(true);
    LEADViewer->setFullFileName(sLoadName);
    // A file with a single page was never asked about, so -1 is still there and is noted as page
    // 1.
    LEADViewer->setPageNo(iLoadPage == -1 ? 1 : iLoadPage);
    LEADViewer->setResized(false);
    // Size and resolution are read from the viewer, so this has to follow setLEADImage, with the
    // picture already scaled; the grid below is built from these values.
    list->setSizeX(LEADViewer->SizeX());
    list->setSizeY(LEADViewer->SizeY());
    list->setDpiX(LEADViewer->DpiX());
    list->setDpiY(LEADViewer->DpiY());
    list->setFirstOpen(false);
    ZavDrawListOS1->GridStart = {0, 0};
    ZavDrawListOS1->GridEnd = {double(list->SizeX()), double(list->SizeY())};
    fHaveSaved = false;
    fPaletteModified = false;
    mnuViewAliasing->setChecked(LEADViewer->Anti_Aliasing());
    ShowDrawingName(sDisplayName, iDisplayPage, kind);
    setMaxZoom();
    UpdateTraceSpacing();
    setUseAutoScale(true);
    return true;
}

// Has the dialog render the PDF through LoadPDF and shows the result in the picture viewer. The
// line's viewer type is set before the load and therefore stays tv_Acrobat even when the load
// fails.
bool TfrmAdvOSTakeoffMulti::loadAcrobat(const QString &sDisplayName, const QString &sLoadName, int iDisplayPage,
                                        int &iLoadPage)
{
    TZavDrawingListOS *list = DrawingList();
    list->setViewerType(tv_Acrobat);
    // Outside a first opening the stored factor goes to the dialog before the load, so the page
    // comes out at the size it had. The factor the dialog holds afterwards is written back below.
    if (!fFirstTime)
        fOpenDialog->setAcrobatMultiplier(list->Acrobat_Multiplier());
    setUseAutoScale(true);
    LEADViewer->setViewerType(tv_Acrobat);
    SelectViewer(LEADViewer);
    fOpenDialog->EnableAcrobat = fOpenDialog->AcrobatEnabled() && fUseAcrobat;
    if (!fOpenDialog->LoadPDF(sLoadName, iLoadPage))
        return false;
    LEADViewer->setLEADImage(fOpenDialog->LeadImage());
    LEADViewer->setRotation(0);
    LEADViewer->setDrawingLoaded(true);
    list->setAcrobat_Multiplier(fOpenDialog->AcrobatMultiplier());
    list->setSizeX(LEADViewer->SizeX());
    list->setSizeY(LEADViewer->SizeY());
    list->setDpiX(fOpenDialog->DPI());
    list->setDpiY(fOpenDialog->DPI());
    list->setFirstOpen(false);
    LEADViewer->setFullFileName(sLoadName);
    LEADViewer->setPageNo(iLoadPage);
    ZavDrawListOS1->GridStart = {0, 0};
    ZavDrawListOS1->GridEnd = {double(list->SizeX()), double(list->SizeY())};
    ShowDrawingName(sDisplayName, iDisplayPage, tv_Acrobat);
    setMaxZoom();
    ZavDrawListOS1->ConvertPDF();
    return true;
}

// Loads a CAD file, plot or sheet set into the CAD viewer and refills the layout box and menu.
// reload is true for a drawing the list already knows, which makes its stored search paths for
// external references count. Exceptions from the file load onwards are turned into false.
bool TfrmAdvOSTakeoffMulti::loadCAD(const QString &sDisplayName, const QString &sLoadName, int iDisplayPage,
                                    int &iLoadPage, bool reload)
{
    TZavDrawingListOS *list = DrawingList();
    // Plotter files and DWF packages carry no drawing units of their own.
    setUseAutoScale(sLoadName.endsWith(QStringLiteral(".plt"), Qt::CaseInsensitive) || fFileType == svft_CAD2);
    list->setViewerType(tv_CAD);
    SelectViewer(DXFViewer);
    if (fFileType == svft_CAD2 && DXFViewer->FullFileName().compare(sLoadName, Qt::CaseInsensitive) == 0) {
        // Another sheet of the set already shown: the open dialog moves to that sheet too, or the
        // cell's change goes back to the dialog's old page and finds no drawing loaded.
        if (!fOpenDialog->LoadCAD(sLoadName, iLoadPage, reload))
            return false;
        SelectCADLayout(iLoadPage);
        return true;
    }
    fIgnoreSizeChange = true;
    const auto reset = qScopeGuard([this] { fIgnoreSizeChange = false; });
    try {
        // The stored paths must reach the dialog before the load, which needs them to find
        // referenced files; a new drawing starts with none. The path the dialog holds after the
        // load is stored with the drawing further down.
        fOpenDialog->SetXRefSearchPath(reload ? list->getXRefSearchPaths(list->DrawingIndex()) : QString());
        if (!fOpenDialog->LoadCAD(sLoadName, iLoadPage, reload))
            return false;
        // The viewer is given the graphic anew only if the dialog read it again or the viewer
        // holds another file or page; otherwise it keeps what it has.
        if (fOpenDialog->Reloaded() || DXFViewer->FullFileName() != sLoadName || DXFViewer->PageNo() != iLoadPage)
            DXFViewer->setFileNamePaged(sLoadName, iLoadPage, fOpenDialog->CADGraphic());
        DXFViewer->setRotation(0);
        // Both lists are emptied before refilling, which also drops the items' pointers into the
        // layouts of the graphic shown before.
        cmbLayouts->clear();
        mnuSelectLayout->clear();
        if (const auto graphic = fOpenDialog->CADGraphic()) {
            // Counts the entries of box and menu, not the layouts of the file. If layouts 0, 2 and
            // 3 are not empty, they get positions 0, 1 and 2, and position is what LayoutIndex
            // stores.
            int position = 0;
            for (int i : graphic->nonEmptyLayouts()) {
                const cad::CadLayout *layout = &graphic->Layouts[static_cast<size_t>(i)];
                // The item holds a bare pointer into graphic->Layouts, good only while that
                // graphic lives and its Layouts are not reallocated. SelectCADLayout reads it back
                // with the same type.
                cmbLayouts->addItem(layout->Name, QVariant::fromValue(static_cast<const void *>(layout)));
                QAction *item = mnuSelectLayout->addAction(layout->Name);
                item->setCheckable(true);
                item->setData(position);
                connect(item, &QAction::triggered, this, [this, position] {
                    cmbLayouts->setCurrentIndex(position);
                    // Qt sends activated for a choice made by the user, not for setCurrentIndex,
                    // so it is emitted by hand to make the menu act like the box.
                    emit cmbLayouts->activated(position);
                });
                ++position;
            }
        }
        // Must come before SelectCADLayout, which takes a hidden box as the sign of a sheet set
        // whose page number picks the layout.
        cmbLayouts->setVisible(fFileType != svft_CAD2);
        SelectCADLayout(iLoadPage);
        DXFViewer->setFullFileName(sLoadName);
        DXFViewer->setDrawingLoaded(true);
        list->setFirstOpen(false);
        ShowDrawingName(sDisplayName, iDisplayPage, tv_CAD);
        list->setXRefSearchPaths(list->DrawingIndex(), fOpenDialog->XRefSearchPath());
        // Done once the layout is chosen, as the grid is taken from the corners of the picture the
        // CAD viewer then shows.
        setGridFromViewer();
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

// Picks the layout to show and keeps box, menu, viewer and list on the same index. With the box
// hidden, Page 3 gives index 2; otherwise the stored index counts, or the dialog's default layout
// when that is -1. An index outside the box, such as a stored 5 among three layouts, falls back to
// 0.
void TfrmAdvOSTakeoffMulti::SelectCADLayout(int Page)
{
    TZavDrawingListOS *list = DrawingList();
    const int before = cmbLayouts->currentIndex();
    int index = 0;
    // isHidden() tells whether the box itself was hidden. isVisible() would also be false while
    // the window is not yet shown, and a plain CAD file would then be taken for a sheet set.
    if (cmbLayouts->isHidden())
        index = Page - 1;
    else if (list->LayoutIndex() == -1)
        index = fOpenDialog ? fOpenDialog->DefaultLayout() : 0;
    else
        index = list->LayoutIndex();
    if (index < 0 || index >= cmbLayouts->count())
        index = 0;
    cmbLayouts->setCurrentIndex(index);
    // An empty box yields an invalid value and so a null pointer: the viewer keeps its layout,
    // while index 0 is still stored.
    if (const auto *layout = static_cast<const cad::CadLayout *>(cmbLayouts->itemData(index).value<const void *>()))
        DXFViewer->ChangeLayout(layout);
    list->setLayoutIndex(index);
    for (QAction *item : mnuSelectLayout->actions())
        item->setChecked(item->data().toInt() == index);
    // Moving to another sheet of a set changes the picture without a new file, so the drawing's
    // turn is applied from 0 again. When the index does not change, nothing is turned here.
    if (index != before && cmbLayouts->isHidden()) {
        DXFViewer->setRotation(0);
        DXFViewer->doRotate(list->Rotation(), rtl::clWhite);
    }
}

// Gives the cache the steps it leaves to the window when a kept drawing comes back. The callbacks
// hold this window's pointer, so they must not be called once the window is gone.
void TfrmAdvOSTakeoffMulti::connectCache()
{
    DrawingCache->OnChangeViewer = [this](QObject *, TZavViewerType kind) {
        // The viewer is selected first because the line after it sets the type on fSelectedViewer,
        // which would otherwise still be the old one.
        SelectViewer(kind == tv_CAD ? static_cast<TZavCustomViewer *>(DXFViewer)
                                    : static_cast<TZavCustomViewer *>(LEADViewer));
        fSelectedViewer->setViewerType(kind);
    };
    DrawingCache->OnHandleCADToolbar = [this](QObject *, TZavViewerType) {
        atbCAD->show();
        atbVector->hide();
        FillCADLayerPanel();
    };
    DrawingCache->OnHandlePDFToolbar = [this](QObject *, TZavViewerType) {
        atbCAD->hide();
        atbVector->setVisible(LEADViewer->IsVector());
        FillPDFLayerPanel(false);
    };
    DrawingCache->OnFinishLoad = [this](QObject *, int index) {
        if (!fSelectedViewer)
            return;
        noteShownPicture();
        fSelectedViewer->setDrawingIndex(index);
        // Zoom, origin and viewer type below are read from the list's current drawing, so the
        // index has to be set before them; with the old index the restored picture would get
        // another drawing's view.
        ZavDrawListOS1->setDrawingIndex(index);
        setGridFromViewer();
        ShowDrawingName(fSelectedViewer->FullFileName(), fSelectedViewer->PageNo(), ZavDrawListOS1->ViewerType());
        if (ZavDrawListOS1->Zoom() == -1) {
            DoRestoreToFullSize();
        } else if (fSelectedViewer == LEADViewer) {
            // Unlike restoreStoredZoom, this does not ask Resized() first: the stored view is
            // applied at once.
            LEADViewer->InitializeDrawingRects();
            LEADViewer->ZoomAtScreen(ZavDrawListOS1->ZoomOrigin().x(), ZavDrawListOS1->ZoomOrigin().y(),
                                     ZavDrawListOS1->Zoom());
        } else {
            DXFViewer->ZoomAt(ZavDrawListOS1->ZoomOrigin().x(), ZavDrawListOS1->ZoomOrigin().y(),
                              ZavDrawListOS1->Zoom());
        }
        UpdateTraceSpacing();
    };
}

// Fits the drawing to the viewer. Before the window is shown it also sets FRestoreAfterShow, as
// the viewer may not have its final size yet; once shown, fRestoring is up for the length of the
// call.
void TfrmAdvOSTakeoffMulti::DoRestoreToFullSize()
{
    if (!fShown) {
        FRestoreAfterShow = true;
        if (fSelectedViewer)
            fSelectedViewer->RestoreToFullSize();
        return;
    }
    fRestoring = true;
    const auto reset = qScopeGuard([this] { fRestoring = false; });
    if (fSelectedViewer)
        fSelectedViewer->RestoreToFullSize();
}

// Makes the dialog read its last file again, by the way it was last opened. The remembered name is
// cleared first, or the dialog would take the file as already loaded; name and page are therefore
// copied before that. A dialog that last opened a CAD file gives false.
bool TfrmAdvOSTakeoffMulti::LEADViewerResetDrawing()
{
    if (!fOpenDialog)
        return false;
    switch (fOpenDialog->LastOpen()) {
    case fo_LEAD: {
        const QString file = fOpenDialog->LoadedFileLEAD();
        const int page = fOpenDialog->LoadedPageLEAD();
        fOpenDialog->setLoadedFileLEAD(QString());
        return fOpenDialog->LoadLead(file, page);
    }
    case fo_Acrobat: {
        const QString file = fOpenDialog->LoadedFilePDF();
        const int page = fOpenDialog->LoadedPagePDF();
        fOpenDialog->setLoadedFilePDF(QString());
        return fOpenDialog->LoadPDF(file, page);
    }
    case fo_Vector: {
        const QString file = fOpenDialog->LoadedFileVector();
        const int page = fOpenDialog->LoadedPageVector();
        fOpenDialog->setLoadedFileVector(QString());
        // The page is read again at the resolution the dialog has now, so the picture keeps its
        // size. Only a result of 1 counts as success.
        return fOpenDialog->LoadVector(file, page, fOpenDialog->DPI(), true) == 1;
    }
    default:
        return false;
    }
}

// Compares a run of drawings with the first one: start with OldType at -1 and call it for each.
// PDF, PDF, CAD gives true, true, false, with OldType staying at PDF.
bool TfrmAdvOSTakeoffMulti::IsSameDrawingType(int &OldType)
{
    const TsvFileType kind = FileTypeOfName(ZavDrawListOS1->FileName());
    if (OldType == -1) {
        OldType = kind;
        return true;
    }
    return kind == OldType;
}

// Chooses the viewer type for a file type and, unless it is CAD, also sets it on the picture
// viewer, so the call is more than a question. An unknown file type sets tv_Default there.
TZavViewerType TfrmAdvOSTakeoffMulti::NewDrawingViewerType(TsvFileType kind)
{
    TZavViewerType type = tv_Default;
    switch (kind) {
    case svft_LEAD:
        type = tv_Raster;
        break;
    case svft_CAD:
    case svft_CAD2:
        type = tv_CAD;
        break;
    case svft_PDF:
        if (fOpenDialog && fOpenDialog->AcrobatEnabled() && fOpenDialog->EnableAcrobat)
            type = tv_Acrobat;
        else if (LEADViewer->IsVector())
            type = tv_Vector;
        else
            type = tv_RasterPDF;
        break;
    default:
        break;
    }
    if (type != tv_CAD)
        LEADViewer->setViewerType(type);
    return type;
}

// Lets the user choose a drawing. Returns 0 when cancelled or failed, 1 for one drawing, 2 when a
// folder's files were opened and 3 when a file's pages were. sFileName and iPage are changed only
// for 1; for 2 and 3 the opening has already been done here.
int TfrmAdvOSTakeoffMulti::BrowseDrawingFile(QString &sFileName, int &iPage, bool SingleDrawing, bool DrawingManager)
{
    if (!fOpenDialog)
        return 0;
    if (!HaveRestored())
        RestoreSettings();
    // The shown drawing is cached before the dialog runs, because previews load into the image the
    // picture viewer is using.
    if (fSelectedViewer && fSelectedViewer->DrawingLoaded() && ZavDrawListOS1->DrawingIndex() >= 0)
        CacheCurrentDrawing(fSelectedViewer->FullFileName(), fSelectedViewer->PageNo());
    TdlgShellOpenAdv &d = *fOpenDialog;
    d.setDoNotParse(true);
    d.setSingleFileMode(SingleDrawing);
    // The start folder is that of the file passed in, else the last one a drawing was taken from,
    // else the default folder.
    if (!sFileName.isEmpty())
        d.setInitialPath(rtl::ExtractFileDir(sFileName));
    else if (!Settings.drawingFilePath.isEmpty())
        d.setInitialPath(Settings.drawingFilePath);
    else
        d.setInitialPath(fDefaultDrawingFilePath);
    d.EnableAcrobat = d.AcrobatEnabled() && fUseAcrobat;
    d.EnableVector = fUseVector;
    d.setPreviewEnabled(true);
    d.setCustomButtonPath(fDefaultDrawingFilePath);
    BrowseAnswer answer;
    try {
        answer = OpeningPrompts.RunOpenDialog(d);
    } catch (const std::exception &) {
        message(QStringLiteral("Load Drawing"),
                QStringLiteral("A file open error occurred in the BrowseDrawingFile method of Scribvane XL:") +
                    QStringLiteral("\n\nFile: ") + sFileName,
                rtl::TMsgDlgType::mtError, {rtl::mbOK});
        d.setWindowTitle(QStringLiteral("Open Drawing File"));
        return 0;
    }
    // The choice between vector and Acrobat is taken over even if the user then cancels. The two
    // settings are opposites after this: vector off means Acrobat on.
    fUseVector = d.EnableVector;
    fUseAcrobat = !fUseVector;
    d.setWindowTitle(QStringLiteral("Open Drawing File"));
    if (!answer.ok)
        return 0;
    Settings.drawingFilePath = rtl::ExtractFileDir(answer.fileName);
    fDefaultDrawingFilePath = d.CustomButtonPath();
    if (answer.allFiles) {
        OpenFiles(rtl::ExtractFileDir(answer.fileName), rtl::ExtractFileExt(answer.fileName), DrawingManager);
        return 2;
    }
    if (answer.allPages) {
        OpenPages(answer.fileName, answer.pageCount, DrawingManager);
        return 3;
    }
    sFileName = answer.fileName;
    iPage = answer.page;
    return 1;
}

// Lets the user put another file in place of the current drawing's. Returns false only if browsing
// gave 0; dismissing the later question about the location still returns true, with the paths
// unchanged.
bool TfrmAdvOSTakeoffMulti::DoReplaceDrawing()
{
    QString name = ZavDrawListOS1->FileName();
    int page = ZavDrawListOS1->Page();
    if (fOpenDialog)
        fOpenDialog->setWindowTitle(QStringLiteral("Open Drawing File"));
    const QString old = name;
    const int oldPage = page;
    if (BrowseDrawingFile(name, page, true, false) == 0)
        return false;
    TZavDrawingListOS *list = DrawingList();
    // Folder and case are left out of the comparison: a/Plan.pdf and b/plan.pdf at the same page
    // are one drawing that has moved, and the user is asked how to update the paths. Another name
    // or page is a different drawing and is updated without asking.
    if (rtl::ExtractFileName(name).toLower() != rtl::ExtractFileName(old).toLower() || page != oldPage) {
        fDwgFileUpdateType = 0;
        list->UpdateDrawingPaths(name, page, 0);
        return true;
    }
    const std::optional<int> type = OpeningPrompts.UpdateLocation(promptSetup(), list->PathCount() == 1);
    if (type) {
        fDwgFileUpdateType = *type;
        list->UpdateDrawingPaths(name, page, *type);
        ZavDrawListOS1->UsingBlank_or_NameChanged = true;
    }
    return true;
}

namespace {

// The memory figures under the drawing's information: the load, then each amount in whole
// megabytes in front of what it is.
QString memoryInfoText(const shell::MemoryStatus &m)
{
    // Divides by 1048576 and rounds to the nearest whole number, halves upwards: 1572864 bytes are
    // 1.5 and show as 2.
    const auto mb = [](std::uint64_t bytes) { return QString::number(std::llround(double(bytes) / 1048576.0)); };
    return QString::number(m.loadPercent) + QStringLiteral("% memory in use\n") + mb(m.totalPhysical) +
        QStringLiteral(" MB of physical memory\n") + mb(m.availablePhysical) +
        QStringLiteral(" MB of available physical memory\n") + mb(m.totalPageFile) +
        QStringLiteral(" MB that can be stored in the paging file\n") + mb(m.availablePageFile) +
        QStringLiteral(" MB available in the paging file\n") + mb(m.totalVirtual) +
        QStringLiteral(" MB virtual memory\n") + mb(m.availableVirtual) +
        QStringLiteral(" MB available virtual memory");
}

} // namespace

// Puts the viewer's own description first, then units, scales and factors from the list's current
// drawing. Units 2 and 3 have their own wording, and any other value reads as architectural. The
// memory figures are fetched at the time of the call, and only when asked for.
QString TfrmAdvOSTakeoffMulti::DrawingInfoText(bool withMemory) const
{
    if (!fSelectedViewer || !fSelectedViewer->DrawingLoaded())
        return QStringLiteral("No drawing loaded.");
    QString text = fSelectedViewer->DrawingInfo();
    const int units = ZavDrawListOS1->Units();
    text += QStringLiteral("\n") +
        (units == 2       ? QStringLiteral("Units: Metric")
             : units == 3 ? QStringLiteral("Units: English (Eng)")
                          : QStringLiteral("Units: English (Arch)"));
    text += QStringLiteral("\nX Scale: ") + ZavDrawListOS1->Scale();
    text += QStringLiteral("\nX Factor: ") + ShownFixed(ZavDrawListOS1->Factor(), 8, 2);
    text += QStringLiteral("\nAdj X Factor: ") + ShownFixed(ZavDrawListOS1->AdjFactor(), 8, 2);
    text += QStringLiteral("\nY Scale: ") + ZavDrawListOS1->YScale();
    text += QStringLiteral("\nY Factor: ") + ShownFixed(ZavDrawListOS1->FactorY(), 8, 2);
    text += QStringLiteral("\nAdj Y Factor: ") + ShownFixed(ZavDrawListOS1->AdjFactorY(), 8, 2);
    if (withMemory)
        text += QStringLiteral("\n") + memoryInfoText(shell::CurrentMemoryStatus());
    return text;
}
