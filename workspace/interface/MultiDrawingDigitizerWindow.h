/*
 * Declares the DigitizerWindow that owns a multi-drawing takeoff form and answers the interface
 * from it. A component can hold it by its base class, while code that knows the concrete type gets
 * at the rest of the form through Multi(). The form is just forward-declared, which keeps its
 * header out of the files that include this one and leaves construction and destruction to the
 * .cpp.
 */
#pragma once
// The multi-drawing takeoff window as the takeoff interface component reaches it.
#include "workspace/interface/DigitizerWindow.h"

#include <memory>

// Enough for the unique_ptr and the reference below. Code that calls members on the result of
// Multi() has to include the form's header itself.
class TfrmAdvOSTakeoffMulti;

// The unique_ptr member rules out copying, so two objects cannot share a form. The override marks
// turn a signature changed in DigitizerWindow into a build error here.
class MultiDrawingDigitizerWindow : public DigitizerWindow
{
public:
    MultiDrawingDigitizerWindow();
    // Virtual through the base, so deleting the object by a DigitizerWindow pointer also frees the
    // form.
    ~MultiDrawingDigitizerWindow() override;

    // The same object that Form() returns, but with its full type, for operations DigitizerWindow
    // does not declare.
    TfrmAdvOSTakeoffMulti &Multi() { return *m_form; }

    TfrmAdvOSTakeoff_Base &Form() override;
    // The window prepares the measurement and leaves showing itself to its caller.
    int MeasureScale(const QString &caption) override;
    bool DrawingLoaded() const override;
    bool LoadDrawingFile(const QString &sFileName, int iPage, bool bPreview) override;
    QString FileName() const override;
    int PageNo() const override;
    void doRestoretoFullSize() override;
    TZavCustomViewer *SelectedViewer() const override;
    TsvFileType File_Type() const override;
    int DrawingIndex() const override;
    void setDrawingIndex(int value) override;
    QString DrawingScale() const override;
    int SelectDrawing(int drawing) override;
    void PurgeCache() override;
    int BrowseDrawingFile(QString &sFileName, int &iPage, bool SingleDrawing, bool DrawingManager) override;
    bool DoReplaceDrawing() override;
    bool IsSameDrawingType(int &OldType) override;
    bool SaveDialog(QString &sFileName) override;
    int DwgFileUpdateType() const override;
    bool EnableAcrobat() const override;
    bool UseAcrobat() const override;
    void setUseAcrobat(bool value) override;
    bool UseVector() const override;
    void setUseVector(bool value) override;
    bool CADScaling() const override;
    int DPI() const override;
    bool HideEmptyLayers() const override;
    void setHideEmptyLayers(bool value) override;
    TdlgShellOpenAdv *OpenDialog() const override;
    void setOpenDialog(TdlgShellOpenAdv *value) override;
    bool ShowLayerPanel() const override;
    void setShowLayerPanel(bool value) override;
    bool EnableAutoScroll() const override;
    void setEnableAutoScroll(bool value) override;
    int RubberbandWidth() const override;
    void setRubberbandWidth(int value) override;
    bool EnableTrace() const override;
    void setEnableTrace(bool value) override;
    int TraceResolution() const override;
    void setTraceResolution(int value) override;
    bool UseStyles() const override;
    void setUseStyles(bool value) override;
    bool UseAutoScale() const override;
    void InitDrawingData() override;
    int VisibleToAbsolute(int iDrawing) const override;
    int AbsoluteToVisible(int iDrawing) const override;
    void GetNextPrintCell(QString &text, QString &appendCell) override;
    void setOnPrintFromTakeoff(std::function<void()> handler) override;
    int IsAlreadyOpened(const QString &fileName, int page) override;
    void DrawingInfo() override;
    void setDwgFileUpdateType(int value) override;
    void setSuppressLoadMessages(bool value) override;
    bool EnableScrollBars() const override;
    TZavAdvStyleSet *StyleSetControl() const override;
    QString HelpFile() const override;
    void setHelpFile(const QString &value) override;
    TTMSStyle Theme() const override;
    void setTheme(TTMSStyle value) override;
    QString StyleFile() const override;
    void setStyleFile(const QString &value) override;
    QString InternalStyleFile() const override;
    void setInternalStyleFile(const QString &value) override;
    bool ShowHint() const override;
    void setShowHint(bool value) override;
    bool FastMode() const override;
    void setFastMode(bool value) override;
    bool OnlyShowTitleNew() const override;
    void setOnlyShowTitleNew(bool value) override;

private:
    // Filled by the constructor and not reset or replaced afterwards, which the methods rely on
    // when they dereference it. A unique_ptr does not pass constness on, so const methods can
    // still call non-const members of the form.
    std::unique_ptr<TfrmAdvOSTakeoffMulti> m_form;
};
