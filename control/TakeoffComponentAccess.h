#pragma once
// What the control's form asks of the takeoff interface component beyond its draw list: the
// window's drawing operations, setup and printing. The form holds one through this interface so
// that it never depends on the component's classes; the component's owner supplies it.
#include "platform/rtl/Color.h"

#include <QString>
#include <QStringList>

class TSelectColorDlg;

// The options the setup dialog edits, handed to the component before it runs and read back
// after it was accepted.
struct TakeoffSetupValues
{
    int SetupTheme = 20;
    QString InstallPath;
    bool TakeoffCursorColorBlue = false;
    QString StyleFile;
    QString InternalStyleFile;
    bool UseStyles = true;
    bool EnableAutoUpdate = true;
    bool AutoConvert = true;
    bool FastMode = true;
    bool OnlyShowTitleNew = false;
    bool SuppressAutoscale = false;
    QString ReportTitle[3];
    int DefaultUnits = 1;
    int DefaultLengthRounding = 0;
    bool DefaultRoundUp = false;
    bool DualScaleDefault = false;
    bool UseDualScaleDefault = false;
    bool DefaultCADColor = true;
    bool DefaultCADBonW = true;
    bool DefaultCADThickLines = true;
};

class TakeoffComponentAccess
{
public:
    virtual ~TakeoffComponentAccess() = default;

    // True while the takeoff window exists.
    virtual bool Digitize_Test() = 0;
    // True while the window shows a drawing.
    virtual bool DrawingLoaded() = 0;
    // Empties the window's drawing cache.
    virtual void PurgeCache() = 0;

    // The window's options that the drawing manager shows and may change.
    virtual bool UseAcrobat() = 0;
    virtual bool UseVector() = 0;
    virtual bool EnableScrollbars() = 0;
    virtual bool HideEmptyLayers() = 0;
    virtual bool AlwaysSaveChanges() = 0;
    virtual void setAlwaysSaveChanges(bool value) = 0;
    virtual bool ShowClosePrompt() = 0;
    virtual void setShowClosePrompt(bool value) = 0;
    virtual rtl::TColor SelectionColor() = 0;
    // The colour dialog the window uses; none when it has none.
    virtual TSelectColorDlg *SelectColorDlg() = 0;
    // The shortcut of the window's action of that name; 0 when no action has the name.
    virtual int GetShortCut(const QString &name) = 0;
    // Whether a scale is asked for after a drawing was opened for a cell.
    virtual bool ScalePrompt() = 0;

    // Lets the user choose a drawing file and page: 0 cancelled, 1 one file and page chosen
    // (returned in file and page), 2 a whole folder added, 3 every page of a file added.
    virtual int BrowseDrawingFile(QString &file, int &page, bool singleDrawing, bool drawingManager) = 0;
    // The index of the drawing of that file and page; -1 when the project does not hold it.
    virtual int IsAlreadyOpened(const QString &file, int page) = 0;
    // Makes the drawing of that file and page current, adding it to the drawing list when the
    // list does not hold it; an empty name or "(None)" changes nothing.
    virtual void SetFileNamePaged(const QString &file, int page) = 0;
    // The folder the next browse starts in.
    virtual void setDrawingFilePath(const QString &folder) = 0;
    // Loads a drawing in the window and lets the user accept it (or rotate and deskew it);
    // true when the user accepted.
    virtual bool Digitize_OpenDrawingFile(const QString &file, int page, bool rotateDeskew) = 0;
    // Lets the user pick one of the project's drawings, starting at drawing; -1 when none.
    virtual int digitize_SelectDrawing(int drawing) = 0;
    // Lets the user pick another file for the current drawing; true when one was chosen.
    virtual bool ReplaceDrawing() = 0;
    // How the window last relocated drawing files: 0 none, above 0 one or more drawings moved.
    virtual int DwgFileUpdateType() = 0;

    // Runs the setup dialog on the values; 1 when it was accepted (values then hold the
    // choices), other answers as the dialog gave them.
    virtual int Digitize_Setup(TakeoffSetupValues &values) = 0;
    virtual void setInternalStyleFile(const QString &file) = 0;

    // The print job: the preview is made, prepared, given one cell after the other, printed
    // with the report titles, and freed.
    virtual void PrintInitiate(bool showHint) = 0;
    virtual void PrintSetup() = 0;
    virtual void PrintAppend(const QString &takeoffText, const QString &cellReference) = 0;
    virtual bool MultiDrawingPrint() = 0;
    virtual int Digitize_Print(const QStringList &reportTitles) = 0;
    virtual void PrintTerminate() = 0;
};
