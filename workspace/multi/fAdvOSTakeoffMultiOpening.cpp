/*
 * Brings drawings into the takeoff window and writes the shown one back to disk. OpenFiles and
 * OpenPages add a folder's files or a file's pages to the project list, either as bare entries or,
 * with preview on, by loading each inside the progress window and storing its measured values.
 * OpenDrawing shows one drawing; when its file is gone, the user can locate it, accept a blank
 * sheet or give up. Saving writes a PNG first and only then moves the project's entry to it. The
 * function in progress is switched off while a drawing loads, and the selected viewer's file and
 * page decide what counts as current.
 */
#include "workspace/multi/fAdvOSTakeoffMulti.h"

#include "dialogs/AdvBusyDialog.h"
#include "display/Drawing_Cache.h"
#include "display/VectorImage.h"
#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/dlg_ShellOpenAdv.h"
#include "model/TextHelpers.h"
#include "platform/raster/RasterKitImage.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/ModuleInfo.h"
#include "platform/shell/CursorGuard.h"
#include "platform/shell/ScreenMetrics.h"
#include "workspace/prompts/dlg_AdvNoFile.h"
#include "workspace/prompts/dlg_AdvUpdateDrawing.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>

namespace {
// The files of a folder whose names end in the extension, in the order the folder lists them.
QStringList matchingFiles(const QString &folder, const QString &extension)
{
    QStringList out;
    const QDir dir(rtl::ToLocalPath(folder));
    // Hidden and system files are taken too. The comparison ignores case, so the extension ".tif"
    // also finds "A1.TIF".
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (info.fileName().endsWith(extension, Qt::CaseInsensitive))
            out.append(info.fileName());
    return out;
}
} // namespace

// Fills each prompt with a function that runs a dialog and reduces its outcome to a plain value.
// OpenDrawing, locateDrawing and SaveDialog branch on those values and never see a dialog's result
// codes.
MultiOpeningPrompts MultiOpeningPrompts::Dialogs()
{
    MultiOpeningPrompts prompts;
    prompts.MissingFile = [](const PromptSetup &setup, const QString &fileName, int page) {
        TdlgAdvNoFile form(setup.owner);
        ApplyPromptSetup(form, setup);
        form.setFileName(fileName + QStringLiteral(", Page ") + QString::number(page));
        const int result = form.exec();
        if (result == rtl::mrOk)
            return MissingFileAnswer::Browse;
        if (result == rtl::mrIgnore)
            return MissingFileAnswer::Blank;
        // Every other result, such as the window being closed, counts as giving up.
        return MissingFileAnswer::Cancel;
    };
    prompts.UpdateLocation = [](const PromptSetup &setup, bool allDrawings) -> std::optional<int> {
        TdlgAdvUpdateDrawing form(setup.owner);
        ApplyPromptSetup(form, setup);
        form.setAllDrawings(allDrawings);
        // No value means the dialog was not confirmed. That keeps it apart from update type 0,
        // which is a real answer.
        if (form.exec() != rtl::mrOk)
            return std::nullopt;
        return form.updateType();
    };
    prompts.SaveFileName = [](QWidget *owner, const QString &proposed) {
        QFileDialog dialog(owner, QString(), proposed, QStringLiteral("Portable Network Graphics (*.png)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("png"));
        dialog.selectFile(proposed);
        // An empty name is the sign for "not chosen"; SaveDialog stops on it before it writes
        // anything.
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    };
    prompts.RunOpenDialog = [](TdlgShellOpenAdv &dialog) {
        BrowseAnswer answer;
        // The answer is filled in whatever Execute returned, so ok has to be tested before the
        // other fields are taken as a choice.
        answer.ok = dialog.Execute();
        answer.fileName = dialog.FileName();
        answer.page = dialog.Page();
        answer.allFiles = dialog.LoadAllFiles();
        answer.allPages = dialog.LoadAllPages();
        answer.pageCount = dialog.PageCount();
        return answer;
    };
    return prompts;
}

QString TfrmAdvOSTakeoffMulti::DefaultBlankSheetFolder()
{
    // The address of a function in this module makes the lookup return the module that holds this
    // code, which need not be the host program. A module in /opt/app gives /opt/app/data.
    const QString library = rtl::ModuleFileName(reinterpret_cast<const void *>(&TfrmAdvOSTakeoffMulti::BlankSheetName));
    return QFileInfo(library).absolutePath() + QStringLiteral("/data");
}

QString TfrmAdvOSTakeoffMulti::BlankSheetName(int sizeX, int sizeY, int dpiX, int dpiY)
{
    // Without a resolution there is no size in inches and the division below would be by zero, so
    // the sheet used for the largest sizes is returned.
    if (dpiX == 0 || dpiY == 0)
        return QStringLiteral("blank_f.tif");
    // The division is done in floating point. With whole numbers 3500 / 200 would be 17 and pass
    // the first width limit, while the true 17.5 belongs to the next sheet.
    const double w = double(sizeX) / dpiX;
    const double h = double(sizeY) / dpiY;
    if (w > h) {
        if (w <= 17)
            return QStringLiteral("blank_b.tif");
        if (w <= 22)
            return QStringLiteral("blank_c.tif");
        if (w <= 34)
            return QStringLiteral("blank_d.tif");
        if (w <= 44)
            return QStringLiteral("blank_e.tif");
        return QStringLiteral("blank_f.tif");
    }
    if (h <= 11)
        return QStringLiteral("blank_b.tif");
    if (h <= 17)
        return QStringLiteral("blank_c.tif");
    if (h <= 22)
        return QStringLiteral("blank_d.tif");
    if (h <= 34)
        return QStringLiteral("blank_e.tif");
    return QStringLiteral("blank_f.tif");
}

bool TfrmAdvOSTakeoffMulti::alreadyOpen(const QString &fileName, int page) const
{
    // Open in the window as a drawing of the project. The open dialog's preview fills the image
    // the viewer shows and names it after the file previewed, so the name the viewer reports does
    // not tell on its own: the drawing the viewer was loaded for must be that file too.
    if (!fSelectedViewer || !fSelectedViewer->DrawingLoaded() || fSelectedViewer->FullFileName() != fileName ||
        fSelectedViewer->PageNo() != page)
        return false;
    const TZavDrawingListOS *list = DrawingList();
    // The viewer's index is checked against the list before it is used, since it can be negative
    // or lie past the end of a list that has become shorter.
    const int shown = fSelectedViewer->DrawingIndex();
    return list && shown >= 0 && shown < list->Count() && list->getDrawingAndPath(shown) == fileName &&
        list->getPage(shown) == page;
}

// Tells whether the picture in the selected viewer is the project's current drawing, by file and
// page. keepViewerTurn, CanSaveDrawing and DrawingLoaded rely on it so that a previewed file is
// not mistaken for a project drawing.
bool TfrmAdvOSTakeoffMulti::showsCurrentDrawing() const
{
    if (!fSelectedViewer || ZavDrawListOS1->FileName().isEmpty() || !fSelectedViewer->DrawingLoaded())
        return false;
    // A blank sheet stands in for the current drawing; a file previewed while several are added
    // stands in for none.
    if (ZavDrawListOS1->UsingBlank_or_NameChanged && !fMultiOpen)
        return true;
    const TZavDrawingListOS *list = DrawingList();
    return fSelectedViewer->FullFileName() == list->getDrawingAndPath(list->DrawingIndex()) &&
        fSelectedViewer->PageNo() == ZavDrawListOS1->Page();
}

// Stores the viewer's rotation with the current drawing. The check comes first because the turn of
// a previewed file would otherwise be recorded for a drawing it does not belong to.
void TfrmAdvOSTakeoffMulti::keepViewerTurn()
{
    if (showsCurrentDrawing())
        ZavDrawListOS1->setRotation(fSelectedViewer->Rotation());
}

// Sets up the progress window for OpenFiles and OpenPages, which then assign OnExecute and call
// Execute. Settings of an earlier run are overwritten here, so it has to come before Execute.
void TfrmAdvOSTakeoffMulti::prepareMultiLoad(const QString &caption, int progressMax, bool drawingManager)
{
    // The progress window speaks in the window's font and opens the window's help.
    BusyDialog1->SetFont(font());
    BusyDialog1->HelpFile = HelpFile;
    // The tag carries the choice into the loading callbacks and StoreLoadedImageInfo: with 0, and
    // preview switched on, each loaded drawing is shown for the user to accept.
    BusyDialog1->Tag = drawingManager ? 1 : 0;
    BusyDialog1->Caption = caption;
    BusyDialog1->setProgressMax(progressMax);
    BusyDialog1->setCancelVisible(true);
    BusyDialog1->setProgressVisible(true);
    BusyDialog1->setProgress(0);
    BusyDialog1->FormStyle = fsNormal;
    BusyDialog1->setUseTimer(true);
}

// Adds the files of one folder, page 1 of each, and leaves out those the project already holds.
// For the drawing manager, or with preview off, it only makes list entries; otherwise every file
// is loaded and must be accepted. A folder without matching files changes nothing in the project
// list.
void TfrmAdvOSTakeoffMulti::OpenFiles(const QString &StartDir, const QString &FileExt, bool DrawingManager)
{
    // File names are appended directly to this folder further down, so it must end in a delimiter.
    fMultiLoadStartDir = rtl::IncludeTrailingPathDelimiter(StartDir);
    fMultiLoadFileExt = FileExt;
    const QStringList files = matchingFiles(fMultiLoadStartDir, FileExt);
    if (files.isEmpty())
        return;
    fFileType = FileTypeOfName(files.last());
    TZavDrawingListOS *list = DrawingList();
    const TZavViewerType newKind = fOpenDialog ? NewDrawingViewerType(FileTypeOfName(fOpenDialog->LoadedDrawing()))
                                               : NewDrawingViewerType(fFileType);
    if (DrawingManager || !Settings.multiPreview) {
        const int path = list->AddPath(fMultiLoadStartDir);
        for (const QString &file : files) {
            const QString full = fMultiLoadStartDir + file;
            if (alreadyOpen(full, 1) || list->IndexOf(file, 1, path) >= 0)
                continue;
            list->AddDrawing(full, 1, 4, 4);
            list->setZoom(-1);
            list->setViewerType(newKind);
            // The file has not been read yet, so the entry is marked as still to be opened for the
            // first time. StoreLoadedImageInfo clears the mark for drawings whose values come from
            // a loaded image.
            list->setFirstOpen(true);
        }
        return;
    }
    fMultiOpen = true;
    // The flag must hold for the whole of Execute, because showsCurrentDrawing uses it to tell a
    // preview from a blank sheet. The guard clears it on any way out.
    const auto reset = qScopeGuard([this] { fMultiOpen = false; });
    // Each file takes two progress steps, one for loading and one for adding it. Five files give a
    // maximum of 10; file 3 starts at 4, reaches 5 once loaded and 6 when it is done.
    prepareMultiLoad(QStringLiteral("Loading Multiple ") + FileExt + QStringLiteral(" Files."), 2 * int(files.size()),
                     DrawingManager);
    // The list of names is captured by value because the progress window keeps this callback after
    // the local variable is gone. Folder and dialogs are reached through the window.
    BusyDialog1->OnExecute = [this, files](QObject *) {
        // Closes the progress window on every way out, the returns after a cancel included.
        const auto close = qScopeGuard([this] { BusyDialog1->CloseDialog(); });
        TZavDrawingListOS *list = DrawingList();
        list->AddPath(fMultiLoadStartDir);
        int n = 0;
        for (const QString &file : files) {
            ++n;
            const QString full = fMultiLoadStartDir + file;
            BusyDialog1->FocusOnDialog();
            // The maximum is twice the number of files, so half of it is the total to show: 10 / 2
            // gives "of 5".
            BusyDialog1->setStatusMessage(QStringLiteral("Loading ") + file + QStringLiteral(".\nFile ") +
                                          QString::number(n) + QStringLiteral(" of ") +
                                          QString::number(BusyDialog1->ProgressMax() / 2) + QStringLiteral("."));
            // Stays false for a file the project already holds, so such a file only moves the
            // progress on.
            bool accepted = false;
            // A file the project holds already is neither loaded again nor previewed.
            if (!alreadyOpen(full, 1) && list->IndexOf(file, 1, list->FindPath(fMultiLoadStartDir, -1)) < 0) {
                fOpenDialog->setAcrobatMultiplier(-1);
                const bool loaded = LoadDrawingFile(full, 1, true);
                if (Settings.multiPreview && BusyDialog1->Tag == 0 && loaded) {
                    DoRestoreToFullSize();
                    // Only a result of 1 accepts the previewed drawing; with any other the file is
                    // left out and the loop goes on to the next.
                    accepted = StartFunction(QStringLiteral("(Open Drawing)"), taNone) == 1;
                } else {
                    accepted = loaded;
                }
            }
            BusyDialog1->setProgress(BusyDialog1->Progress() + 1);
            // A cancel at this point drops the file just loaded, while files added in earlier
            // rounds stay in the project.
            if (BusyDialog1->Cancelled())
                return;
            if (accepted) {
                // The name is asked from the dialog again, so the entry names the file the dialog
                // reports as loaded and not simply the one requested.
                const QString loaded = fOpenDialog->LoadedDrawing();
                if (!alreadyOpen(loaded, 1) ||
                    list->IndexOf(rtl::ExtractFileName(loaded), 1, list->AddPath(rtl::ExtractFilePath(loaded))) < 0) {
                    const int path = list->AddPath(rtl::ExtractFilePath(loaded));
                    // The values loaded go to the drawing added for the file, never to another.
                    if (list->IndexOf(rtl::ExtractFileName(loaded), 1, path) < 0) {
                        list->AddDrawing(loaded, 1, 4, 4);
                        StoreLoadedImageInfo();
                    }
                }
                fOpenDialog->ReleaseBuffers(FileTypeOfName(full));
            }
            // Set as an absolute value, so the bar stands at the same place after a file whether
            // it was added, refused or skipped.
            BusyDialog1->setProgress(2 * n);
            if (BusyDialog1->Cancelled())
                return;
        }
    };
    BusyDialog1->Execute();
}

// Does for the pages 1 to PageCount of one file what OpenFiles does for a folder, with the same
// split between bare list entries and loading with preview. Pages already in the project are
// passed over, so running it again on the same file adds only what is missing.
void TfrmAdvOSTakeoffMulti::OpenPages(const QString &newFileName, int PageCount, bool DrawingManager)
{
    fMultiLoadFileName = newFileName;
    fMultiLoadPageCount = PageCount;
    fFileType = FileTypeOfName(newFileName);
    TZavDrawingListOS *list = DrawingList();
    if (DrawingManager || !Settings.multiPreview) {
        const TZavViewerType newKind =
            NewDrawingViewerType(fOpenDialog ? FileTypeOfName(fOpenDialog->LoadedDrawing()) : fFileType);
        const int path = list->AddPath(rtl::ExtractFilePath(newFileName));
        for (int page = 1; page <= PageCount; ++page) {
            if (alreadyOpen(newFileName, page) || list->IndexOf(rtl::ExtractFileName(newFileName), page, path) >= 0)
                continue;
            list->AddDrawing(newFileName, page, 4, 4);
            list->setZoom(-1);
            // These pages have not been loaded, so there is no measured resolution to store; -1 is
            // put where StoreLoadedImageInfo would write the image's own value.
            list->setDpiX(-1);
            list->setDpiY(-1);
            list->setViewerType(newKind);
            list->setFirstOpen(true);
        }
        return;
    }
    fMultiOpen = true;
    // Lives until Execute has returned, so the flag covers all the previews.
    const auto reset = qScopeGuard([this] { fMultiOpen = false; });
    prepareMultiLoad(QStringLiteral("Loading Multiple Pages from ") + newFileName, 2 * PageCount, DrawingManager);
    BusyDialog1->OnExecute = [this](QObject *) {
        const TTabletAction mode = ZavDrawListOS1->TabletAction();
        // The current function is switched off while pages are loaded and previewed. The guard
        // below puts it back, and does so before it closes the progress window, also when the user
        // cancels.
        ZavDrawListOS1->setTabletAction(taNone);
        const auto restore = qScopeGuard([this, mode] {
            ZavDrawListOS1->setTabletAction(mode);
            BusyDialog1->CloseDialog();
        });
        TZavDrawingListOS *list = DrawingList();
        const int path = list->AddPath(rtl::ExtractFilePath(fMultiLoadFileName));
        for (int page = 1; page <= fMultiLoadPageCount; ++page) {
            BusyDialog1->FocusOnDialog();
            BusyDialog1->setStatusMessage(QStringLiteral("Loading page ") + QString::number(page) +
                                          QStringLiteral(" of ") + QString::number(fMultiLoadPageCount) +
                                          QStringLiteral("."));
            if (BusyDialog1->Cancelled())
                return;
            if (!alreadyOpen(fMultiLoadFileName, page) &&
                list->IndexOf(rtl::ExtractFileName(fMultiLoadFileName), page, path) < 0) {
                fOpenDialog->setAcrobatMultiplier(-1);
                // The preview can itself change the list. The page is added below only if the
                // count is still the same: with 7 entries before and 8 after, the page is taken as
                // added and is not entered twice.
                const int before = list->Count();
                const bool loaded = LoadDrawingFile(fMultiLoadFileName, page, true);
                // Asked again straight after the load, so that a cancel pressed while a page was
                // loading does not bring up its preview.
                if (BusyDialog1->Cancelled())
                    return;
                bool accepted = loaded;
                if (Settings.multiPreview && BusyDialog1->Tag == 0 && loaded) {
                    DoRestoreToFullSize();
                    accepted = StartFunction(QStringLiteral("(Open Drawing)"), taNone) == 1;
                }
                // Page 3 of 10 stands at 5 of 20 here and at 6 when it is finished.
                BusyDialog1->setProgress(2 * page - 1);
                if (BusyDialog1->Cancelled())
                    return;
                if (accepted && list->Count() == before) {
                    list->AddDrawing(fMultiLoadFileName, page, 4, 4);
                    StoreLoadedImageInfo();
                }
            }
            BusyDialog1->setProgress(2 * page);
        }
        // All pages come from one file, so its buffers are released once after the last page,
        // where OpenFiles releases them after each accepted file.
        fOpenDialog->ReleaseBuffers(fFileType);
    };
    BusyDialog1->Execute();
}

// Copies resolution, size, rotation and viewer kind of the loaded image into the project list. The
// setters take no index and act on the list's current entry, so it has to be called straight after
// AddDrawing, before anything selects another drawing.
void TfrmAdvOSTakeoffMulti::StoreLoadedImageInfo()
{
    if (!fOpenDialog)
        return;
    TZavDrawingListOS *list = DrawingList();
    TZavVectorImage *image = fOpenDialog->LeadImage();
    list->setAcrobat_Multiplier(fOpenDialog->AcrobatMultiplier());
    list->setDpiX(image->BitmapXRes());
    list->setDpiY(image->BitmapYRes());
    list->setSizeX(image->BitmapWidth());
    list->setSizeY(image->BitmapHeight());
    // Only a previewed drawing has been in the viewer, where the user may have turned it. Without
    // a preview the viewer's rotation belongs to some other picture, so 0 is stored.
    const bool previewed = Settings.multiPreview && BusyDialog1->Tag == 0;
    list->setRotation(previewed && fSelectedViewer ? fSelectedViewer->Rotation() : 0);
    list->setZoom(-1);
    list->setViewerType(NewDrawingViewerType(FileTypeOfName(fOpenDialog->LoadedDrawing())));
    list->setFirstOpen(false);
}

// Hands the viewer's resolution to the takeoff list in the unit the project measures in: axis unit
// 1 counts dots per inch, 2 dots per centimetre. A 254 dpi drawing in a metric project gives 254 /
// 2.54 = 100. Both axes share the unit, and the result is 1 in every case.
int TfrmAdvOSTakeoffMulti::OpenTabletContext()
{
    TZavCustomViewer *v = fSelectedViewer;
    const int screen = shell::ScreenMetrics().pixelsPerInch();
    // With no viewer, or a drawing without resolution, the screen's resolution is used, so the
    // list does not receive a zero.
    if (!v || v->DpiX() == 0 || v->DpiY() == 0) {
        ZavDrawListOS1->XAxis()->axUnits = 1;
        ZavDrawListOS1->setXRes(screen);
        ZavDrawListOS1->setYRes(screen);
    } else if (ZavDrawListOS1->Units() == kUnitsMetric) {
        ZavDrawListOS1->XAxis()->axUnits = 2;
        ZavDrawListOS1->setXRes(v->DpiX() / 2.54);
        ZavDrawListOS1->setYRes(v->DpiY() / 2.54);
    } else {
        ZavDrawListOS1->XAxis()->axUnits = 1;
        ZavDrawListOS1->setXRes(v->DpiX());
        ZavDrawListOS1->setYRes(v->DpiY());
    }
    ZavDrawListOS1->YAxis()->axUnits = ZavDrawListOS1->XAxis()->axUnits;
    Takeoff().State.tabletOpen = true;
    return 1;
}

// Caches a picture only if it is not CAD and the raster viewer really holds it. Viewer kind and
// index are read from the list's current entry, so the caller must have made this drawing current
// first, as OpenDrawing does.
void TfrmAdvOSTakeoffMulti::CacheCurrentDrawing(const QString &FileName, int Page)
{
    if (ZavDrawListOS1->ViewerType() != tv_CAD && ShowsOwnPicture(LEADViewer))
        DrawingCache->CacheDrawing(FileName, ZavDrawListOS1->ViewerType(), ZavDrawListOS1->DrawingIndex(), Page);
}

// Saves the picture under a chosen name and makes that PNG the drawing's file. The name passed in
// is the proposal; it is replaced by the chosen one only after the write succeeded, and a false
// result leaves it as it was.
bool TfrmAdvOSTakeoffMulti::SaveDialog(QString &sFileName)
{
    if (!fOpenDialog)
        return false;
    const shell::CursorGuard busy;
    TZavDrawingListOS *list = DrawingList();
    // The old name and page are kept because ReplaceDrawingFileInfo needs them further down to
    // find the entry, when the viewer already carries new values.
    const QString oldName = ZavDrawListOS1->FileName();
    const int oldPage = LEADViewer->PageNo();
    QString proposed = sFileName;
    // The PNG holds a single page, so the page number goes into the proposed name to keep the
    // pages of one file from proposing the same name.
    if (fOpenDialog->MultiplePage())
        proposed = MakePageFileName(sFileName, oldPage);
    const double stored = list->Acrobat_Multiplier();
    if (stored == 1 || stored == -1) {
        double m = -1;
        fOpenDialog->ResizeTIF(m, true);
        list->setAcrobat_Multiplier(m);
    }
    // The extension is changed last so that the proposal fits the format written: "plan.tif"
    // becomes "plan.png".
    proposed = rtl::ChangeFileExt(proposed, QStringLiteral(".png"));
    const QString chosen = OpeningPrompts.SaveFileName(this, proposed);
    if (chosen.isEmpty())
        return false;
    TZavVectorImage *image = fOpenDialog->LeadImage();
    // The raster kit writes beside the target and renames over it: a failed write leaves the old
    // file whole, and the user is told why.
    if (!image->Save(chosen, rasterkit::FormatPng, image->BitmapBits(), 0, 1)) {
        message(QStringLiteral("Save Drawing"),
                QStringLiteral("The drawing \"%1\" could not be saved: %2").arg(chosen, image->ErrorMsg()),
                rtl::TMsgDlgType::mtError, {rtl::mbOK});
        return false;
    }
    sFileName = chosen;
    // Kept in locals because ConvertToRaster works on the dialog that owns this image, and the
    // values are needed again after it.
    const int xres = image->BitmapXRes();
    const int yres = image->BitmapYRes();
    LEADViewer->setDpiX(xres);
    LEADViewer->setDpiY(yres);
    fOpenDialog->ConvertToRaster(chosen, 1);
    fOpenDialog->setAcrobatMultiplier(1.0);
    list->setAcrobat_Multiplier(1);
    list->setRotation(0);
    LEADViewer->setRotation(0);
    fWorkingDir = rtl::ExtractFilePath(chosen);
    // The entry moves from its old page to page 1 of the new file: page 4 of a PDF becomes page 1
    // of a PNG shown as raster.
    ZavDrawListOS1->ReplaceDrawingFileInfo(oldName, chosen, oldPage, 1, tv_Raster);
    ShowDrawingName(chosen, 1, tv_Raster);
    // The saved image's own resolution goes with it, so quantities taken on it stay right.
    ZavDrawListOS1->setDrawingFileInfo(chosen, 1, xres, yres, LEADViewer->SizeX(), LEADViewer->SizeY());
    ZavDrawListOS1->setRotation(0);
    LEADViewer->setFullFileName(chosen);
    LEADViewer->setPageNo(1);
    // From now on actFileSaveExecute writes over this file without asking for a name.
    fHaveSaved = true;
    fPaletteModified = false;
    actFileSave->setEnabled(true);
    return true;
}

// The first save asks for a name through SaveDrawingChanges; later ones write over the file saved
// then. After a failed write the rotation and the modified mark stay, so the change still counts
// as unsaved.
void TfrmAdvOSTakeoffMulti::actFileSaveExecute()
{
    if (!fOpenDialog)
        return;
    if (!fHaveSaved) {
        SaveDrawingChanges();
        return;
    }
    const shell::CursorGuard busy;
    TZavVectorImage *image = fOpenDialog->LeadImage();
    const QString name = fOpenDialog->LoadedDrawing();
    // The file was written as PNG by "Save As..."; it is written over the same way, and a failed
    // write leaves it whole.
    if (!image->Save(name, rasterkit::FormatPng, image->BitmapBits(), 75, 1)) {
        message(QStringLiteral("Save Drawing"),
                QStringLiteral("The drawing \"%1\" could not be saved: %2").arg(name, image->ErrorMsg()),
                rtl::TMsgDlgType::mtError, {rtl::mbOK});
        return;
    }
    fOpenDialog->ConvertToRaster(name, 1);
    // The picture on disk is now turned as shown: turning it again when it is next opened would
    // show it wrong.
    LEADViewer->setRotation(0);
    ZavDrawListOS1->setRotation(0);
    if (TZavDrawingListOS *list = DrawingList())
        list->setRotation(0);
    fPaletteModified = false;
}

// Runs SaveDialog with the loaded drawing's name as the proposal. False covers a missing open
// dialog, a cancelled prompt and a failed write alike.
bool TfrmAdvOSTakeoffMulti::SaveDrawingChanges()
{
    if (!fOpenDialog)
        return false;
    QString name = fOpenDialog->LoadedDrawing();
    return SaveDialog(name);
}

bool TfrmAdvOSTakeoffMulti::CanSaveDrawing()
{
    // Saving makes the picture the file of the drawing shown: a picture that is no drawing of the
    // project (a file previewed while several are added) would take another drawing's place.
    if (TabletAction() != taNone || !fOpenDialog || fSelectedViewer != LEADViewer || !showsCurrentDrawing())
        return false;
    // The drawing's own file must exist and be writable, so a read-only drawing cannot be saved.
    const QFileInfo info(rtl::ToLocalPath(fOpenDialog->LoadedDrawing()));
    return info.exists() && info.isWritable();
}

// A yes also refreshes the drawing name on display, which is why this const method casts its
// constness away. Callers should expect that side effect from what looks like a plain question.
bool TfrmAdvOSTakeoffMulti::DrawingLoaded() const
{
    const bool shown = showsCurrentDrawing();
    if (shown)
        const_cast<TfrmAdvOSTakeoffMulti *>(this)->ShowDrawingName(
            fSelectedViewer->FullFileName(), fSelectedViewer->PageNo(), DrawingList()->ViewerType());
    return shown;
}

// Shows the page asked for, in the CAD or the raster viewer by file type. A drawing already on
// show is kept, the outgoing one is cached, and a missing file leads to the prompt. False means
// that the requested drawing was not shown.
bool TfrmAdvOSTakeoffMulti::OpenDrawing(const QString &FileName, int Page)
{
    if (!HaveRestored())
        RestoreSettings();
    // -1 means that no location was updated in this call; locateDrawing replaces it with the
    // update type it applied.
    fDwgFileUpdateType = -1;
    QString name = FileName;
    int page = Page;
    TZavCustomViewer *meant = (FileTypeOfName(name) == svft_CAD || FileTypeOfName(name) == svft_CAD2)
        ? static_cast<TZavCustomViewer *>(DXFViewer)
        : static_cast<TZavCustomViewer *>(LEADViewer);
    if (meant == fSelectedViewer) {
        TZavCustomViewer *v = fSelectedViewer;
        // Shown already only when it is also the drawing asked for: a host request for another
        // file must not be answered by the drawing the list still has current.
        if (v->DrawingLoaded() && ShowsOwnPicture(v) && v->DrawingIndex() == ZavDrawListOS1->DrawingIndex() &&
            v->FullFileName() == ZavDrawListOS1->FileName() && v->PageNo() == ZavDrawListOS1->Page() &&
            v->FullFileName() == name && v->PageNo() == page) {
            if (v == LEADViewer && FileTypeOfName(name) == svft_PDF) {
                if (TZavVectorImage *image = LEADViewer->VectorImage())
                    image->QuickPDFToBitmap(false, true);
                FillPDFLayerPanel(false);
            }
            return true;
        }
        if (v->DrawingLoaded() && v->DrawingIndex() >= 0 && v->DrawingIndex() != ZavDrawListOS1->DrawingIndex()) {
            // CacheCurrentDrawing reads the list's current entry, so the list is pointed at the
            // outgoing drawing for a moment. With the viewer on drawing 2 and the list on 5, the
            // index goes to 2, the picture is cached, and the index returns to 5. Name and page
            // are compared first, in case that index now stands for another drawing.
            const int current = ZavDrawListOS1->DrawingIndex();
            ZavDrawListOS1->setDrawingIndex(v->DrawingIndex());
            if (v->FullFileName() == ZavDrawListOS1->FileName() && v->PageNo() == ZavDrawListOS1->Page())
                CacheCurrentDrawing(v->FullFileName(), v->PageNo());
            ZavDrawListOS1->setDrawingIndex(current);
        }
    }
    const TTabletAction mode = ZavDrawListOS1->TabletAction();
    ZavDrawListOS1->setTabletAction(taNone);
    if (!QFileInfo::exists(rtl::ToLocalPath(name))) {
        // The function is put back before the prompt, so giving up leaves it as it was. Only a
        // located file switches it off again, for the load that follows.
        ZavDrawListOS1->setTabletAction(mode);
        switch (OpeningPrompts.MissingFile(promptSetup(), name, page)) {
        case MissingFileAnswer::Browse:
            // On success name and page hold the file that was found, and the code after the switch
            // loads that one.
            if (!locateDrawing(FileName, name, page))
                return false;
            if (fOpenDialog)
                fOpenDialog->setLoadedPage(-1);
            ZavDrawListOS1->setTabletAction(taNone);
            break;
        case MissingFileAnswer::Blank:
            return showBlank(name, page, mode);
        case MissingFileAnswer::Cancel:
            return false;
        }
    }
    if (mode != taNone)
        ZavDrawListOS1->setFileInfo(name, page, false);
    if (!LoadDrawing(name, page))
        return false;
    ZavDrawListOS1->setTabletAction(mode);
    return true;
}

// Lets the user point to a missing drawing and updates the project's paths to match. The old name
// must be a separate string from the one passed in for the result: browsing overwrites the latter,
// and the two are compared afterwards.
bool TfrmAdvOSTakeoffMulti::locateDrawing(const QString &missing, QString &name, int &page)
{
    if (fOpenDialog)
        fOpenDialog->setWindowTitle(QStringLiteral("Locate Drawing: ") + rtl::ExtractFileName(missing) +
                                    QStringLiteral(", Page ") + QString::number(page));
    const int missingPage = page;
    if (BrowseDrawingFile(name, page, true, false) == 0)
        return false;
    TZavDrawingListOS *list = DrawingList();
    // Case is ignored, so "a1.TIF" in another folder is still the missing "A1.tif" if the page
    // agrees. Another name or page is a different drawing, which is updated with type 0 without
    // asking.
    if (rtl::ExtractFileName(name).toLower() != rtl::ExtractFileName(missing).toLower() || page != missingPage) {
        fDwgFileUpdateType = 0;
        list->UpdateDrawingPaths(name, page, 0);
        ZavDrawListOS1->UsingBlank_or_NameChanged = true;
        return true;
    }
    // The same file was found elsewhere, so the user decides how far the new location applies.
    // Without an answer the project's paths stay unchanged.
    const std::optional<int> type = OpeningPrompts.UpdateLocation(promptSetup(), list->PathCount() == 1);
    if (!type)
        return false;
    fDwgFileUpdateType = *type;
    list->UpdateDrawingPaths(name, page, *type);
    ZavDrawListOS1->UsingBlank_or_NameChanged = true;
    return true;
}

bool TfrmAdvOSTakeoffMulti::showBlank(const QString &name, int page, TTabletAction mode)
{
    const int dpiX = ZavDrawListOS1->DpiX();
    const int dpiY = ZavDrawListOS1->DpiY();
    const double factor = ZavDrawListOS1->Factor();
    const QString scale = ZavDrawListOS1->Scale();
    const QString sheet = rtl::IncludeTrailingPathDelimiter(BlankSheetFolder) +
        BlankSheetName(ZavDrawListOS1->SizeX(), ZavDrawListOS1->SizeY(), dpiX, dpiY);
    // Set before the load, because showsCurrentDrawing accepts the sheet as the current drawing
    // only through this flag.
    ZavDrawListOS1->UsingBlank_or_NameChanged = true;
    if (!LoadBlank(name, sheet, page))
        return false;
    ZavDrawListOS1->setDpiX(dpiX);
    ZavDrawListOS1->setDpiY(dpiY);
    ZavDrawListOS1->setFactor(factor);
    ZavDrawListOS1->setScale(scale);
    // The viewer needs the drawing's resolution as well, since OpenTabletContext takes it from
    // there.
    LEADViewer->setDpiX(dpiX);
    LEADViewer->setDpiY(dpiY);
    ZavDrawListOS1->setTabletAction(mode);
    return true;
}

// Follows a change of the current drawing: waits for the load, applies the drawing's display
// options and then sets the tablet resolution. An empty file name means there is nothing to wait
// for.
void TfrmAdvOSTakeoffMulti::ZavDrawListOS1ChangeCell()
{
    if (!ZavDrawListOS1->FileName().isEmpty() && !waitForDrawing())
        message(QStringLiteral("Open Drawing"),
                QStringLiteral("The drawing did not finish loading in time. Please try opening it again."),
                rtl::TMsgDlgType::mtError, {rtl::mbOK});
    // The wait may have run out with another drawing still on show, so the options are applied
    // only if the viewer holds the current file and page.
    if (fSelectedViewer == DXFViewer && DXFViewer->FullFileName() == ZavDrawListOS1->FileName() &&
        DXFViewer->PageNo() == ZavDrawListOS1->Page()) {
        DXFViewer->setDisplayColor(ZavDrawListOS1->ShowColors());
        DXFViewer->setDisplayWeighted(ZavDrawListOS1->ShowThickLines());
        DXFViewer->setDisplayWhiteBackground(ZavDrawListOS1->WhiteBackground());
        SelectCADLayout(fOpenDialog ? fOpenDialog->LoadedPageCAD() : 1);
    }
    // Comes last because it reads the resolution of the drawing now in the viewer; it also runs
    // when the wait timed out.
    OpenTabletContext();
}
