#pragma once
// What the takeoff interface component reaches of its takeoff window beyond the public face of the
// window's first two layers: the drawing the window shows, the multi-drawing operations and the
// window flags those layers do not publish. The component owns one through this class, so a test
// can stand a window of its own (derived from the on-screen layer) in place of the real one.
#include "dialogs/ZavAdvControls.h"
#include "model/FileKinds.h"
#include "model/TakeoffConstants.h"
#include "workspace/takeoff/fAdvOSTakeoff_Base.h"

#include <QString>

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
    virtual int MeasureScale(const QString &caption) { return Form().StartFunction(caption, taScale); }

    // The drawing shown.
    virtual bool DrawingLoaded() const = 0;
    virtual bool LoadDrawingFile(const QString &sFileName, int iPage, bool bPreview) = 0;
    virtual QString FileName() const = 0;
    virtual int PageNo() const = 0;
    virtual void doRestoretoFullSize() { }
    virtual TZavCustomViewer *SelectedViewer() const { return nullptr; }
    virtual TsvFileType File_Type() const { return FileTypeOfName(FileName()); }

    // Several drawings per workbook.
    virtual int DrawingIndex() const { return -1; }
    virtual void setDrawingIndex(int) { }
    virtual QString DrawingScale() const { return {}; }
    virtual bool UseAutoScale() const { return false; }
    virtual void InitDrawingData() { }
    virtual int SelectDrawing(int) { return 0; }
    virtual void PurgeCache() { }
    virtual int BrowseDrawingFile(QString &, int &, bool, bool) { return 0; }
    virtual bool DoReplaceDrawing() { return false; }
    virtual bool IsSameDrawingType(int &) { return false; }
    virtual bool SaveDialog(QString &) { return false; }
    virtual int VisibleToAbsolute(int iDrawing) const { return iDrawing; }
    virtual int AbsoluteToVisible(int iDrawing) const { return iDrawing; }
    // The next cell to print: its takeoff text and the text it is appended under; an empty text
    // when none is left.
    virtual void GetNextPrintCell(QString &text, QString &appendCell)
    {
        text.clear();
        appendCell.clear();
    }
    virtual int IsAlreadyOpened(const QString &, int) { return -1; }
    virtual void DrawingInfo() { }
    virtual int DwgFileUpdateType() const { return 0; }
    virtual void setDwgFileUpdateType(int) { }
    virtual void setSuppressLoadMessages(bool) { }

    // Window settings of the multi-drawing layer.
    virtual bool EnableAcrobat() const { return false; }
    virtual bool UseAcrobat() const { return false; }
    virtual void setUseAcrobat(bool) { }
    virtual bool UseVector() const { return true; }
    virtual void setUseVector(bool) { }
    virtual bool CADScaling() const { return false; }
    virtual int DPI() const { return 200; }
    virtual bool EnableScrollBars() const { return true; }
    virtual bool HideEmptyLayers() const { return false; }
    virtual void setHideEmptyLayers(bool) { }
    virtual TdlgShellOpenAdv *OpenDialog() const { return nullptr; }
    virtual void setOpenDialog(TdlgShellOpenAdv *) { }

    // Window flags the component hands over and reads back; kept here until the window holds
    // them itself.
    virtual TZavAdvStyleSet *StyleSetControl() const { return nullptr; }
    virtual bool UseStyles() const { return m_useStyles; }
    virtual void setUseStyles(bool value) { m_useStyles = value; }
    virtual QString HelpFile() const { return m_helpFile; }
    virtual void setHelpFile(const QString &value) { m_helpFile = value; }
    virtual TTMSStyle Theme() const { return m_theme; }
    virtual void setTheme(TTMSStyle value) { m_theme = value; }
    virtual QString StyleFile() const { return m_styleFile; }
    virtual void setStyleFile(const QString &value) { m_styleFile = value; }
    virtual QString InternalStyleFile() const { return m_internalStyleFile; }
    virtual void setInternalStyleFile(const QString &value) { m_internalStyleFile = value; }
    bool ShowHint = false;
    bool FastMode = false;
    bool OnlyShowTitleNew = false;

private:
    bool m_useStyles = false;
    QString m_helpFile, m_styleFile, m_internalStyleFile;
    TTMSStyle m_theme = tsWindows10;
};
