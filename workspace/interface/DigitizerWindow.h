#pragma once
// What the takeoff interface component reaches of its takeoff window beyond the public face of the
// window's first two layers: the drawing the window shows, the multi-drawing operations and the
// window flags those layers do not publish. The component owns one through this class, so a test
// can stand a window of its own (derived from the on-screen layer) in place of the real one. Every
// operation is the window's own: a window that leaves one out does not build.
#include "dialogs/ZavAdvControls.h"
#include "model/FileKinds.h"
#include "model/TakeoffConstants.h"
#include "workspace/takeoff/fAdvOSTakeoff_Base.h"

#include <QString>
#include <functional>

class TZavAdvStyleSet;
class TZavCustomViewer;
class TdlgShellOpenAdv;

class DigitizerWindow
{
public:
    virtual ~DigitizerWindow() = default;

    // The window itself, owned by this object.
    virtual TfrmAdvOSTakeoff_Base &Form() = 0;

    // Runs a scale measurement with the caption: the window's answer once it has closed.
    virtual int MeasureScale(const QString &caption) = 0;

    // The drawing shown.
    virtual bool DrawingLoaded() const = 0;
    virtual bool LoadDrawingFile(const QString &sFileName, int iPage, bool bPreview) = 0;
    virtual QString FileName() const = 0;
    virtual int PageNo() const = 0;
    virtual void doRestoretoFullSize() = 0;
    virtual TZavCustomViewer *SelectedViewer() const = 0;
    virtual TsvFileType File_Type() const = 0;

    // Several drawings per workbook.
    virtual int DrawingIndex() const = 0;
    virtual void setDrawingIndex(int value) = 0;
    virtual QString DrawingScale() const = 0;
    // The loaded drawing's format supplies its own scale.
    virtual bool UseAutoScale() const = 0;
    virtual void InitDrawingData() = 0;
    virtual int SelectDrawing(int drawing) = 0;
    virtual void PurgeCache() = 0;
    virtual int BrowseDrawingFile(QString &sFileName, int &iPage, bool SingleDrawing, bool DrawingManager) = 0;
    virtual bool DoReplaceDrawing() = 0;
    virtual bool IsSameDrawingType(int &OldType) = 0;
    virtual bool SaveDialog(QString &sFileName) = 0;
    virtual int VisibleToAbsolute(int iDrawing) const = 0;
    virtual int AbsoluteToVisible(int iDrawing) const = 0;
    // The next cell to print: its takeoff text and the text it is appended under; an empty text
    // when none is left.
    virtual void GetNextPrintCell(QString &text, QString &appendCell) = 0;
    // The window's "Print..." asks its owner to print the cells it hands out.
    virtual void setOnPrintFromTakeoff(std::function<void()> handler) = 0;
    // The drawing of the file and page in the drawing list; -1 when it is not there.
    virtual int IsAlreadyOpened(const QString &fileName, int page) = 0;
    virtual void DrawingInfo() = 0;
    virtual int DwgFileUpdateType() const = 0;
    virtual void setDwgFileUpdateType(int value) = 0;
    virtual void setSuppressLoadMessages(bool value) = 0;

    // Window settings of the multi-drawing layer.
    virtual bool EnableAcrobat() const = 0;
    virtual bool UseAcrobat() const = 0;
    virtual void setUseAcrobat(bool value) = 0;
    virtual bool UseVector() const = 0;
    virtual void setUseVector(bool value) = 0;
    virtual bool CADScaling() const = 0;
    virtual int DPI() const = 0;
    virtual bool EnableScrollBars() const = 0;
    virtual bool HideEmptyLayers() const = 0;
    virtual void setHideEmptyLayers(bool value) = 0;
    virtual TdlgShellOpenAdv *OpenDialog() const = 0;
    virtual void setOpenDialog(TdlgShellOpenAdv *value) = 0;
    // The layer list, automatic scrolling, the rubber band's width and tracing, which setup shows
    // and hands back.
    virtual bool ShowLayerPanel() const = 0;
    virtual void setShowLayerPanel(bool value) = 0;
    virtual bool EnableAutoScroll() const = 0;
    virtual void setEnableAutoScroll(bool value) = 0;
    virtual int RubberbandWidth() const = 0;
    virtual void setRubberbandWidth(int value) = 0;
    virtual bool EnableTrace() const = 0;
    virtual void setEnableTrace(bool value) = 0;
    virtual int TraceResolution() const = 0;
    virtual void setTraceResolution(int value) = 0;

    // Window flags the component hands over and reads back.
    virtual TZavAdvStyleSet *StyleSetControl() const = 0;
    virtual bool UseStyles() const = 0;
    virtual void setUseStyles(bool value) = 0;
    virtual QString HelpFile() const = 0;
    virtual void setHelpFile(const QString &value) = 0;
    virtual TTMSStyle Theme() const = 0;
    virtual void setTheme(TTMSStyle value) = 0;
    virtual QString StyleFile() const = 0;
    virtual void setStyleFile(const QString &value) = 0;
    virtual QString InternalStyleFile() const = 0;
    virtual void setInternalStyleFile(const QString &value) = 0;
    virtual bool ShowHint() const = 0;
    virtual void setShowHint(bool value) = 0;
    virtual bool FastMode() const = 0;
    virtual void setFastMode(bool value) = 0;
    virtual bool OnlyShowTitleNew() const = 0;
    virtual void setOnlyShowTitleNew(bool value) = 0;
};
