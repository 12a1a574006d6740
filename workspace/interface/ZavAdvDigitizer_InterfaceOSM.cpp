/*
 * Completes the component for workbooks with several drawings: it makes the window, hooks up
 * printing from it, runs setup and answers the host's questions about cells, files and drawings.
 * The window, preview and setup dialog come from replaceable functions, with the defaults defined
 * first. Cell questions go to the draw list, questions by drawing number mostly to the drawing
 * list, and file and view actions to the window. Each has a fallback for a missing window, so the
 * component can be used without one, and the destructor frees the preview before the window.
 */
#include "workspace/interface/ZavAdvDigitizer_InterfaceOSM.h"

#include "model/ZavAdvDrawlistOS.h"
#include "workspace/interface/DigitizerSetupOwner.h"
#include "workspace/interface/MultiDrawingDigitizerWindow.h"
#include "workspace/interface/MultiDrawingPrintPreview.h"
#include "workspace/takeoff/fAdvOSTakeoff_Base.h"

#include <QAction>

TakeoffWindowFactory TZavAdvDigitizer_InterfaceOSM::DefaultWindowFactory()
{
    return []() -> std::unique_ptr<DigitizerWindow> { return std::make_unique<MultiDrawingDigitizerWindow>(); };
}

// The window argument is part of the factory's signature, but the default preview is built without
// it.
PrintPreviewFactory TZavAdvDigitizer_InterfaceOSM::DefaultPreviewFactory()
{
    return [](DigitizerWindow &) -> std::unique_ptr<DigitizerPrintPreview> {
        return std::make_unique<MultiDrawingPrintPreview>();
    };
}

SetupDialogRunner TZavAdvDigitizer_InterfaceOSM::DefaultSetupDialog()
{
    return [](TZavAdvDigitizer_InterfaceOSM &component) {
        // The owner lives on the stack for the length of the run, so the dialog must not keep a
        // reference to it after RunSetup returns. The dialog's answer is passed on unchanged.
        DigitizerSetupOwner owner(component);
        return RunSetup(owner);
    };
}

TZavAdvDigitizer_InterfaceOSM::TZavAdvDigitizer_InterfaceOSM(QObject *owner, const TakeoffWindowFactory &windowFactory)
    : TZavAdvDigitizer_InterfaceOSM_Base(owner)
{
    setObjectName(QStringLiteral("ZavDigitizer_InterfaceOSM"));
    // An empty factory leaves the component without a window, and the methods below then use their
    // fallbacks.
    if (windowFactory)
        setWindow(windowFactory());
    // "Print..." in the window prints the cells it hands out through this component.
    if (window())
        window()->setOnPrintFromTakeoff([this] { PrintFromTakeoff(); });
}

// The preview paints the window's own bitmap, so it goes first.
TZavAdvDigitizer_InterfaceOSM::~TZavAdvDigitizer_InterfaceOSM()
{
    freePreview();
    // Freed here and not left to the base destructor, so the window and the print handler it
    // holds, which captures this object, go while this class is still whole.
    freeWindow();
}

// Any answer other than the dialog's own is 3. A missing window gives it silently, while an
// exception is first reported through OnMessageEvent.
int TZavAdvDigitizer_InterfaceOSM::Digitize_Setup()
{
    if (!window())
        return 3;
    try {
        // Settings are read again before the dialog opens, so it starts from the stored values.
        // The call stands inside the try block, so a failure in reading them is reported as well.
        window()->Form().RestoreSettings();
        // The exception never leaves this method: it is caught below and shown like any other
        // setup error, which keeps one path for all of them.
        if (!SetupDialog)
            throw eInvalidCall(QStringLiteral("The setup dialog is not available."));
        return SetupDialog(*this);
    } catch (const rtl::Exception &e) {
        message(QStringLiteral("Setup"), e.message(), rtl::TMsgDlgType::mtError, {rtl::mbOK});
    } catch (const std::exception &e) {
        message(QStringLiteral("Setup"), QString::fromUtf8(e.what()), rtl::TMsgDlgType::mtError, {rtl::mbOK});
    }
    return 3;
}

// The number is kept in the draw list, so 0 is also the answer when there is no window and a value
// set then is lost.
int TZavAdvDigitizer_InterfaceOSM::CreationVersion() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->CreationVersion : 0;
}

void TZavAdvDigitizer_InterfaceOSM::setCreationVersion(int value)
{
    if (auto *draw = DrawList())
        draw->CreationVersion = value;
}

bool TZavAdvDigitizer_InterfaceOSM::EnableScrollbars() const
{
    return window() && window()->EnableScrollBars();
}

TsvFileType TZavAdvDigitizer_InterfaceOSM::FileType() const
{
    // An unknown type is also what callers see when there is no window.
    return window() ? window()->File_Type() : svft_Unknown;
}

bool TZavAdvDigitizer_InterfaceOSM::HideEmptyLayers() const
{
    return window() && window()->HideEmptyLayers();
}

void TZavAdvDigitizer_InterfaceOSM::setHideEmptyLayers(bool value)
{
    if (window())
        window()->setHideEmptyLayers(value);
}

TdlgShellOpenAdv *TZavAdvDigitizer_InterfaceOSM::OpenDialog() const
{
    return window() ? window()->OpenDialog() : nullptr;
}

void TZavAdvDigitizer_InterfaceOSM::setOpenDialog(TdlgShellOpenAdv *value)
{
    if (window())
        window()->setOpenDialog(value);
}

int TZavAdvDigitizer_InterfaceOSM::PathCount() const
{
    const TZavDrawingListOS *drawings = DrawingList();
    return drawings ? drawings->PathCount() : 0;
}

bool TZavAdvDigitizer_InterfaceOSM::UseAcrobat()
{
    if (!window())
        return false;
    // The settings are read again on each call, so the answer follows a change made in the stored
    // settings since the window was created. This makes the query more costly than the plain
    // getters around it, and it can change other settings held by the form.
    window()->Form().RestoreSettings();
    return window()->UseAcrobat();
}

bool TZavAdvDigitizer_InterfaceOSM::UseVector() const
{
    return window() && window()->UseVector();
}

QString TZavAdvDigitizer_InterfaceOSM::getDrawingInfo(int DrawingNo)
{
    const TZavDrawingListOS *drawings = DrawingList();
    return drawings ? drawings->getDrawingInfo(DrawingNo) : QString();
}

void TZavAdvDigitizer_InterfaceOSM::setDrawingInfo(int DrawingNo, const QString &Value)
{
    if (auto *drawings = DrawingList())
        drawings->setDrawingInfo(DrawingNo, Value);
}

// Without a draw list none of the reference arguments is written, so callers should give them
// sensible values before the call. The same holds for get_ScaleInfo and getFileInfo.
void TZavAdvDigitizer_InterfaceOSM::get_CellInfo(const QString &SRC, QString &Scale, QString &DwgFileName,
                                                 QString &CellType, rtl::TColor &LineColor, bool &NewCell,
                                                 int &Drawing_Index)
{
    if (auto *draw = DrawList())
        draw->get_CellInfo(SRC, Scale, DwgFileName, CellType, LineColor, NewCell, Drawing_Index);
}

void TZavAdvDigitizer_InterfaceOSM::get_ScaleInfo(const QString &SRC, QString &Scale, int &Units, double &Factor,
                                                  bool &NewCell)
{
    if (auto *draw = DrawList())
        draw->get_ScaleInfo(SRC, Scale, Units, Factor, NewCell);
}

bool TZavAdvDigitizer_InterfaceOSM::IsNewCell(const QString &SRC)
{
    auto *draw = DrawList();
    // False means either a known cell or no draw list at all, so it does not prove that the cell
    // has a takeoff.
    return draw && draw->IsNewCell(SRC);
}

int TZavAdvDigitizer_InterfaceOSM::BrowseDrawingFile(QString &sFileName, int &iPage, bool SingleDrawing,
                                                     bool DrawingManager)
{
    // Without a window the answer is 0 and both the file name and the page keep the values passed
    // in.
    return window() ? window()->BrowseDrawingFile(sFileName, iPage, SingleDrawing, DrawingManager) : 0;
}

bool TZavAdvDigitizer_InterfaceOSM::ReplaceDrawing()
{
    return window() && window()->DoReplaceDrawing();
}

QString TZavAdvDigitizer_InterfaceOSM::getFileNameExt(const QString &SRC)
{
    auto *draw = DrawList();
    return draw ? draw->ExtFileName(SRC) : QString();
}

QString TZavAdvDigitizer_InterfaceOSM::getFullDrawingName(const QString &SRC)
{
    auto *draw = DrawList();
    return draw ? draw->getFullDrawingName(SRC) : QString();
}

void TZavAdvDigitizer_InterfaceOSM::getFileInfo(const QString &SRC, QString &PrintFileName, int &Page, int &Rotation)
{
    if (auto *draw = DrawList())
        draw->getFileInfo(SRC, PrintFileName, Page, Rotation);
}

QString TZavAdvDigitizer_InterfaceOSM::getDrawing_Page(int iDwg)
{
    const auto *draw = DrawList();
    return draw ? draw->getDrawing_Page(iDwg) : QString();
}

int TZavAdvDigitizer_InterfaceOSM::IsAlreadyOpened(const QString &sFileName, int iPage)
{
    // The fallback is -1 and not 0, which keeps a missing window apart from an answer of 0.
    return window() ? window()->IsAlreadyOpened(sFileName, iPage) : -1;
}

bool TZavAdvDigitizer_InterfaceOSM::IsSameDrawingType(int &OldType)
{
    return window() && window()->IsSameDrawingType(OldType);
}

void TZavAdvDigitizer_InterfaceOSM::Digitize_DrawingInfo()
{
    if (window())
        window()->DrawingInfo();
}

bool TZavAdvDigitizer_InterfaceOSM::getDrawingListItemChange() const
{
    // Any update type above 0 counts as a change; Clear sets it back to 0.
    return window() && window()->DwgFileUpdateType() > 0;
}

void TZavAdvDigitizer_InterfaceOSM::SetFileNamePaged(const QString &sFileName, int iPage)
{
    // The host's text for no drawing, "(None)", is treated like an empty name, so the draw list
    // keeps its present file. The comparison is exact: "(none)" would be taken as a file name.
    if (sFileName.isEmpty() || sFileName == QStringLiteral("(None)") || !DrawList())
        return;
    DrawList()->setFileInfo(sFileName, iPage, true);
}

void TZavAdvDigitizer_InterfaceOSM::LoadPathInfo(const QString &DrawingInfo)
{
    if (auto *drawings = DrawingList())
        drawings->LoadPathInfo(DrawingInfo);
}

void TZavAdvDigitizer_InterfaceOSM::AddSelectedCell(const QString &sRowCol)
{
    if (auto *draw = DrawList())
        draw->AddSelectedCell(sRowCol);
}

int TZavAdvDigitizer_InterfaceOSM::digitize_SelectDrawing(int Drawing)
{
    return window() ? window()->SelectDrawing(Drawing) : 0;
}

// Finds the action by its object name, not by its menu text, with case mattering. The first match
// decides; 0 is the answer for an unknown name or a missing window.
TShortCut TZavAdvDigitizer_InterfaceOSM::GetShortCut(const QString &AName) const
{
    if (!window())
        return 0;
    for (const QAction *action : window()->Form().Actions())
        if (action->objectName() == AName)
            return ShortCutFromKeySequence(action->shortcut());
    return 0;
}

void TZavAdvDigitizer_InterfaceOSM::PurgeCache()
{
    if (window())
        window()->PurgeCache();
}

bool TZavAdvDigitizer_InterfaceOSM::SaveDialog(QString &sFileName)
{
    return window() && window()->SaveDialog(sFileName);
}

// Without a window there is no mapping to apply, so the number comes back unchanged: 3 gives 3.
// AbsoluteToVisible does the same in the other direction.
int TZavAdvDigitizer_InterfaceOSM::VisibleToAbsolute(int iDrawing) const
{
    return window() ? window()->VisibleToAbsolute(iDrawing) : iDrawing;
}

int TZavAdvDigitizer_InterfaceOSM::AbsoluteToVisible(int iDrawing) const
{
    return window() ? window()->AbsoluteToVisible(iDrawing) : iDrawing;
}

// Takes a cell's source text and asks the draw list, whereas getDrawingDescription takes a drawing
// number and asks the drawing list.
QString TZavAdvDigitizer_InterfaceOSM::getDescription(const QString &newSRC)
{
    auto *draw = DrawList();
    return draw ? draw->ExtDescription(newSRC) : QString();
}

QString TZavAdvDigitizer_InterfaceOSM::getDrawingDescription(int iDwg) const
{
    const TZavDrawingListOS *drawings = DrawingList();
    return drawings ? drawings->getDescription(iDwg) : QString();
}

QString TZavAdvDigitizer_InterfaceOSM::getXRefSearchPaths(int ADrawingNo) const
{
    const TZavDrawingListOS *drawings = DrawingList();
    return drawings ? drawings->getXRefSearchPaths(ADrawingNo) : QString();
}

void TZavAdvDigitizer_InterfaceOSM::setXRefSearchPaths(int ADrawingNo, const QString &Value)
{
    if (auto *drawings = DrawingList())
        drawings->setXRefSearchPaths(ADrawingNo, Value);
}

// Starts no measurement: each call throws eInvalidCall, with or without a window. Digitize_Scale_N
// is the entry that measures, and it hands back the units, scale name, factor and skew through its
// arguments.
int TZavAdvDigitizer_InterfaceOSM::Digitize_Scale()
{
    throw eInvalidCall(QStringLiteral("Entry Digitize_Scale has been replaced by Digitize_Scale_N"));
}
