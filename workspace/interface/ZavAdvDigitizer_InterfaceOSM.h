#pragma once
// The takeoff interface component the control creates, once: it makes the multi-drawing takeoff
// window at once and keeps it for its whole life, measures the scale on the drawing, runs setup,
// makes the print preview and answers the control's remaining drawing queries. The window, the
// preview and the setup dialog come from factories, so a test can stand its own in their place.
#include "dialogs/ShortcutCodes.h"
#include "workspace/interface/ZavAdvDigitizer_InterfaceOSM_Base.h"

class TZavAdvDigitizer_InterfaceOSM;

// Makes the takeoff window the component keeps; none when it cannot be made.
using TakeoffWindowFactory = std::function<std::unique_ptr<DigitizerWindow>()>;
// Makes the print preview of a print job for the component's window.
using PrintPreviewFactory = std::function<std::unique_ptr<DigitizerPrintPreview>(DigitizerWindow &window)>;
// Runs the setup dialog for the component, filled from it and applied to it: 1 OK, 2 Cancel.
using SetupDialogRunner = std::function<int(TZavAdvDigitizer_InterfaceOSM &component)>;

class TZavAdvDigitizer_InterfaceOSM : public TZavAdvDigitizer_InterfaceOSM_Base
{
    Q_OBJECT
public:
    explicit TZavAdvDigitizer_InterfaceOSM(QObject *owner = nullptr,
                                           const TakeoffWindowFactory &windowFactory = DefaultWindowFactory());
    ~TZavAdvDigitizer_InterfaceOSM() override;

    // The multi-drawing takeoff window and its print preview.
    static TakeoffWindowFactory DefaultWindowFactory();
    static PrintPreviewFactory DefaultPreviewFactory();
    PrintPreviewFactory PreviewFactory = DefaultPreviewFactory();
    // The setup dialog over this component and its window.
    static SetupDialogRunner DefaultSetupDialog();
    SetupDialogRunner SetupDialog = DefaultSetupDialog();

    // The window port, for the setup dialog and the control's drawing manager.
    DigitizerWindow *Window() const { return window(); }

    // The hint setting of the form that owns this component; measuring a scale shows hints as that
    // form does (this component's own ShowHint when no owner answers).
    std::function<bool()> OwnerShowHint;

    // Setup option: blue takeoff cursors.
    bool TakeoffCursorColorBlue = false;
    int CreationVersion() const;
    void setCreationVersion(int value);
    bool EnableScrollbars() const;
    TsvFileType FileType() const;
    bool HideEmptyLayers() const;
    void setHideEmptyLayers(bool value);
    TdlgShellOpenAdv *OpenDialog() const;
    void setOpenDialog(TdlgShellOpenAdv *value);
    int PathCount() const;
    // Reads the window's settings first.
    bool UseAcrobat();
    bool UseVector() const;

    void PrintInitiate() override;
    QString getDrawingInfo(int DrawingNo) override;
    void setDrawingInfo(int DrawingNo, const QString &Value) override;
    int Digitize_Scale_N(int &iUnits, QString &sScale, double &nFactor, double &nSkew) override;
    // Runs the setup dialog; a failure inside it is said through the message event and answers 3.
    int Digitize_Setup() override;

    void get_CellInfo(const QString &SRC, QString &Scale, QString &DwgFileName, QString &CellType,
                      rtl::TColor &LineColor, bool &NewCell, int &Drawing_Index);
    void get_ScaleInfo(const QString &SRC, QString &Scale, int &Units, double &Factor, bool &NewCell);
    bool IsNewCell(const QString &SRC);
    int BrowseDrawingFile(QString &sFileName, int &iPage, bool SingleDrawing, bool DrawingManager);
    bool ReplaceDrawing();
    QString getFileNameExt(const QString &SRC);
    QString getFullDrawingName(const QString &SRC);
    void getFileInfo(const QString &SRC, QString &PrintFileName, int &Page, int &Rotation);
    QString getDrawing_Page(int iDwg);
    int IsAlreadyOpened(const QString &sFileName, int iPage);
    bool IsSameDrawingType(int &OldType);
    void Digitize_DrawingInfo();
    bool getDrawingListItemChange() const;
    // Makes the file and page current, unless the name is empty or "(None)".
    void SetFileNamePaged(const QString &sFileName, int iPage);
    void LoadPathInfo(const QString &DrawingInfo);
    // Asks the owner for the report-title dialog; true when it answered 1.
    bool PrintTitleDialog();
    void AddSelectedCell(const QString &sRowCol);
    int digitize_SelectDrawing(int Drawing);
    // The shortcut of the window's action of that name; 0 when none has it.
    TShortCut GetShortCut(const QString &AName) const;
    // The window's Print action: every cell the window names to print, the title dialog, the print.
    void PrintFromTakeoff();
    void PurgeCache();
    bool SaveDialog(QString &sFileName);
    int VisibleToAbsolute(int iDrawing) const;
    int AbsoluteToVisible(int iDrawing) const;
    QString getDescription(const QString &newSRC);
    QString getDrawingDescription(int iDwg) const;
    QString getXRefSearchPaths(int ADrawingNo) const;
    void setXRefSearchPaths(int ADrawingNo, const QString &Value);
    // Replaced by Digitize_Scale_N; always raises eInvalidCall.
    int Digitize_Scale();
};
