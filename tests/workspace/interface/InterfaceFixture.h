/*
 * Test doubles that let the interface component be driven without a real window or a real print
 * preview. The harness gives tests a component and a plain pointer to the fake window, which owns
 * both the draw list and the takeoff form. A test sets public fields or callbacks first, calls the
 * component, and then reads back what was recorded: runs, counters, messages and log strings. The
 * window answers from its own fields, from fixed values, or by forwarding to its form, so the
 * form's state shows through both classes. The preview turns calls into text in a log owned by
 * someone else, which therefore has to outlive it.
 */
#pragma once
// The takeoff interface component over stand-ins of its own: a takeoff window derived from the
// on-screen layer whose modal run is a script (so a test sees the window's caption and keys while
// it "runs"), and a print preview that writes every call into a log.
#include "../WorkspaceTestSupport.h"
#include "model/ZavAdvDrawlistN.h"
#include "workspace/interface/ZavAdvDigitizer_InterfaceOSM.h"
#include "workspace/takeoff/fAdvOSTakeoff_Base.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// A draw list with one raster drawing at 100 pixels per inch, architectural, 1/4" (48), and the
// current cell Sheet1!$A$1.
std::unique_ptr<TZavAdvDrawListN> MakeInterfaceDrawList();

// The constructor takes the draw list by reference, so ownership stays with the caller and the
// list has to live at least as long as the form uses it.
class FakeTakeoffForm : public TfrmAdvOSTakeoff_Base
{
public:
    explicit FakeTakeoffForm(TZavAdvDrawListN &draw);

    // Returned unchanged by DrawingLoaded() here and, through forwarding, by the window. Setting
    // it false makes both report that no drawing is open, without touching a file.
    bool Loaded = true;
    bool LoadAnswer = true;
    // The name need not exist on disk, since FileName() just hands it back. The window also works
    // out its file type from this name, so changing the extension here is enough to present
    // another kind of drawing.
    QString File = QStringLiteral("/plans/A-101.tif");
    int Page = 1;
    std::vector<QString> Loads;

    // The final window shows itself after starting a scale measurement.
    int StartFunction(const QString &sCaption, TTabletAction tAction) override;

    void ScreenToDrawing(const QPoint &screenPoint, TZavRealPoint &p) override;
    bool DrawingLoaded() const override { return Loaded; }
    bool LoadDrawingFile(const QString &sFileName, int iPage, bool bPreview) override;
    QString FileName() const override { return File; }
    int PageNo() const override { return Page; }
    void InvalidateDrawing() override { }
};

// What the window saw while it ran.
struct WindowRun
{
    QString caption;
    // Starts as taNone, so a record whose mode was not filled in reads as a run without a tool.
    TTabletAction mode = taNone;
    QList<QKeySequence> deleteLastKeys, closeFigureKeys;
};

// Overrides fall into three groups: those that forward to the form, those backed by a public field
// below, and those with a constant answer. When adding one, use a field if a test needs to vary
// it, and forward if the form already holds the state, so that the two cannot disagree.
class FakeDigitizerWindow : public DigitizerWindow
{
public:
    FakeDigitizerWindow();
    ~FakeDigitizerWindow() override;

    TfrmAdvOSTakeoff_Base &Form() override { return *form; }
    bool DrawingLoaded() const override { return form->DrawingLoaded(); }
    // Passes all three arguments on unchanged and returns the form's answer, so a load asked of
    // the window and one asked of the form end in the same place.
    bool LoadDrawingFile(const QString &sFileName, int iPage, bool bPreview) override
    {
        return form->LoadDrawingFile(sFileName, iPage, bPreview);
    }
    QString FileName() const override { return form->FileName(); }
    int PageNo() const override { return form->PageNo(); }
    // Counts calls instead of changing a zoom, so a test can tell one restore from two.
    void doRestoretoFullSize() override { ++restoredToFullSize; }
    bool UseVector() const override { return useVector; }
    void setUseVector(bool value) override { useVector = value; }
    bool UseAcrobat() const override { return useAcrobat; }
    void setUseAcrobat(bool value) override { useAcrobat = value; }
    void GetNextPrintCell(QString &text, QString &appendCell) override;
    // The handler is stored, not run. A test plays the print command by calling printFromTakeoff
    // itself, and must do so after this setter, because calling an empty std::function throws
    // std::bad_function_call.
    void setOnPrintFromTakeoff(std::function<void()> handler) override { printFromTakeoff = std::move(handler); }
    // Scale measuring is an ordinary StartFunction call with the tool fixed to taScale, and the
    // number returned is whatever that run yields.
    int MeasureScale(const QString &caption) override { return form->StartFunction(caption, taScale); }
    TZavCustomViewer *SelectedViewer() const override { return form->SelectedViewer(); }
    // Worked out from the current name at each call and not kept, so it follows a change of the
    // form's File at once.
    TsvFileType File_Type() const override { return FileTypeOfName(FileName()); }
    int DrawingIndex() const override { return drawingIndex; }
    void setDrawingIndex(int value) override { drawingIndex = value; }
    QString DrawingScale() const override { return {}; }
    bool UseAutoScale() const override { return form->UseAutoScale(); }
    void InitDrawingData() override { form->InitDrawingData(); }
    int SelectDrawing(int) override { return 0; }
    void PurgeCache() override { }
    // Returns 0 and leaves both reference arguments as they were, so a caller still holds the name
    // and page it passed in.
    int BrowseDrawingFile(QString &, int &, bool, bool) override { return 0; }
    bool DoReplaceDrawing() override { return false; }
    bool IsSameDrawingType(int &) override { return false; }
    bool SaveDialog(QString &) override { return false; }
    // Both conversions are the identity: visible index 3 is absolute index 3. This amounts to a
    // drawing list with nothing hidden, so a test of hidden drawings needs other conversions than
    // these.
    int VisibleToAbsolute(int iDrawing) const override { return iDrawing; }
    int AbsoluteToVisible(int iDrawing) const override { return iDrawing; }
    int IsAlreadyOpened(const QString &fileName, int page) override { return form->IsAlreadyOpened(fileName, page); }
    void DrawingInfo() override { form->DrawingInfo(); }
    int DwgFileUpdateType() const override { return dwgFileUpdateType; }
    void setDwgFileUpdateType(int value) override { dwgFileUpdateType = value; }
    void setSuppressLoadMessages(bool value) override { form->setSuppressLoadMessages(value); }
    bool EnableAcrobat() const override { return false; }
    bool CADScaling() const override { return false; }
    // Differs from the 100 pixels per inch of the raster drawing in the draw list, so a length
    // computed from the wrong one of the two is off by a factor of two.
    int DPI() const override { return 200; }
    bool EnableScrollBars() const override { return form->EnableScrollBars(); }
    bool HideEmptyLayers() const override { return hideEmptyLayers; }
    void setHideEmptyLayers(bool value) override { hideEmptyLayers = value; }
    TdlgShellOpenAdv *OpenDialog() const override { return openDialog; }
    void setOpenDialog(TdlgShellOpenAdv *value) override { openDialog = value; }
    bool ShowLayerPanel() const override { return showLayerPanel; }
    void setShowLayerPanel(bool value) override { showLayerPanel = value; }
    bool EnableAutoScroll() const override { return enableAutoScroll; }
    void setEnableAutoScroll(bool value) override { enableAutoScroll = value; }
    int RubberbandWidth() const override { return rubberbandWidth; }
    void setRubberbandWidth(int value) override { rubberbandWidth = value; }
    bool EnableTrace() const override { return enableTrace; }
    void setEnableTrace(bool value) override { enableTrace = value; }
    int TraceResolution() const override { return traceResolution; }
    void setTraceResolution(int value) override { traceResolution = value; }
    TZavAdvStyleSet *StyleSetControl() const override { return form->ZavStyleSet1; }
    bool UseStyles() const override { return form->UseStyles(); }
    void setUseStyles(bool value) override { form->setUseStyles(value); }
    QString HelpFile() const override { return form->HelpFile; }
    void setHelpFile(const QString &value) override { form->HelpFile = value; }
    TTMSStyle Theme() const override { return form->Theme(); }
    void setTheme(TTMSStyle value) override { form->setTheme(value); }
    QString StyleFile() const override { return form->StyleFile(); }
    void setStyleFile(const QString &value) override { form->setStyleFile(value); }
    QString InternalStyleFile() const override { return form->InternalStyleFile(); }
    void setInternalStyleFile(const QString &value) override { form->setInternalStyleFile(value); }
    bool ShowHint() const override { return form->ShowHint(); }
    void setShowHint(bool value) override { form->setShowHint(value); }
    bool FastMode() const override { return form->FastMode(); }
    void setFastMode(bool value) override { form->setFastMode(value); }
    bool OnlyShowTitleNew() const override { return form->OnlyShowTitleNew(); }
    void setOnlyShowTitleNew(bool value) override { form->setOnlyShowTitleNew(value); }

    // Declared before the form on purpose of lifetime: members are destroyed in reverse order, so
    // the form, which was given this list by reference, goes first. Swapping the two declarations
    // would leave the form with a dead reference during destruction.
    std::unique_ptr<TZavAdvDrawListN> draw;
    std::unique_ptr<FakeTakeoffForm> form;
    // The window's answer while it runs; 2 (closed) unless a test says otherwise.
    std::function<int(FakeTakeoffForm &)> run = [](FakeTakeoffForm &) { return 2; };
    std::vector<WindowRun> runs;
    int restoredToFullSize = 0;
    bool useVector = true, useAcrobat = false, hideEmptyLayers = false;
    bool showLayerPanel = true, enableAutoScroll = true, enableTrace = true;
    int rubberbandWidth = 1, traceResolution = 1;
    // An index of -1 lies outside any list, so code that reads it before setDrawingIndex() sees no
    // valid drawing.
    int drawingIndex = -1, dwgFileUpdateType = 0;
    TdlgShellOpenAdv *openDialog = nullptr;
    std::function<void()> printFromTakeoff;
    // Cells the window names for printing: takeoff text and the cell it is appended under.
    std::deque<std::pair<QString, QString>> printCells;
};

class FakePrintPreview : public DigitizerPrintPreview
{
public:
    // Keeps a reference to the caller's log, so the entries survive the preview and can be read
    // after it is gone.
    explicit FakePrintPreview(std::vector<QString> &log) : m_log(log) { }
    // Destruction is an event in the log too. A test can check that the preview was released, and
    // that it happened after the calls it expects, by looking for "freed". The log must still
    // exist at this moment.
    ~FakePrintPreview() override { m_log.push_back(QStringLiteral("freed")); }

    bool loadAnswer = true;
    // These three fields are plain answers for MultiDrawingPrint(), ViewerType() and
    // ViewerVersion(). Set them before the component asks, since they steer the caller and leave
    // no trace in the log.
    bool multiDrawing = false;
    TZavViewerType viewerType = tv_Default;
    int viewerVersion = 2;

    // Setters with a value log the method name, one space and the value, so true gives
    // "setEnableAcrobat 1". Tests compare these strings, so renaming a label breaks them.
    void setEnableAcrobat(bool value) override { log("setEnableAcrobat", value); }
    void setSettings(const QString &iniFile, const QString &section, bool useIni) override;
    void setHelpFile(const QString &value) override { log("setHelpFile", value); }
    void setPrintMetaFiles(bool value) override { log("setPrintMetaFiles", value); }
    void setPrintStyle_2nd(bool value) override { log("setPrintStyle_2nd", value); }
    void setCompressPDF(bool value) override { log("setCompressPDF", value); }
    void setShowHint(bool value) override { log("setShowHint", value); }
    void Initialize() override { log("Initialize"); }
    void PrintClear() override { log("PrintClear"); }
    // The two axes are dropped. The log shows that the call happened and where in the sequence,
    // but not with which values.
    void setAxes(const TAXIS &, const TAXIS &) override { log("setAxes"); }
    void setPrintUnits(int value) override { log("setPrintUnits", value); }
    void setPrintDualScale(bool value) override { log("setPrintDualScale", value); }
    void setPrintScale(const QString &value) override { log("setPrintScale", value); }
    void setPrintScaleY(const QString &value) override { log("setPrintScaleY", value); }
    void SetPrintFactor(double value) override { log("SetPrintFactor", value); }
    void SetPrintFactorY(double value) override { log("SetPrintFactorY", value); }
    void setUseStyles(bool value) override { log("setUseStyles", value); }
    void setDrawListUnits(int value) override { log("setDrawListUnits", value); }
    TZavDrawingListOS *DrawingList() override;
    void setStyleControl(StyleSource *) override { log("setStyleControl"); }
    void PrintAppend(const QString &buffer, const QString &appendCell) override;
    bool MultiDrawingPrint() const override { return multiDrawing; }
    void setProjectTitles(const QString &location, const QString &job, const QString &measurement,
                          const QString &appProgram) override;
    void setReportTitles(const QString &title1, const QString &title2, const QString &title3) override;
    // Logs 1 for a viewer and 0 for null. The address itself would differ from run to run and
    // could not be compared.
    void setSelectedViewer(TZavCustomViewer *value) override { log("setSelectedViewer", value != nullptr); }
    void setDrawListCell(const QString &src, double xRes, double yRes) override;
    void setStyle(TTMSStyle value) override { log("setStyle", static_cast<int>(value)); }
    // Enumerations are logged as their integer value, so reordering the enumerators changes the
    // expected strings.
    void setFileType(TsvFileType value) override { log("setFileType", static_cast<int>(value)); }
    TZavViewerType ViewerType() const override { return viewerType; }
    int ViewerVersion() const override { return viewerVersion; }
    void setLEADViewer(TZavAdvVectorViewer *value) override { log("setLEADViewer", value != nullptr); }
    bool LoadDrawingFile(const QString &sFileName, int iPage, int iRotation) override;
    void setDrawingRect(const cad::TFRect &) override { log("setDrawingRect"); }
    int ShowModal() override;
    bool CompressPDF() const override { return true; }
    bool PrintStyle_2nd() const override { return true; }

    std::function<void()> onShow;

private:
    void log(const char *call) { m_log.push_back(QString::fromLatin1(call)); }
    // The bool, int and double overloads all end here, which keeps the "name value" format in one
    // place.
    void log(const char *call, const QString &value) { m_log.push_back(QString::fromLatin1(call) + ' ' + value); }
    // Wrap text in a QString before logging it. A bare string literal as the second argument would
    // select this overload, because pointer to bool is a standard conversion and beats the
    // conversion to QString, and the entry would end in 1.
    void log(const char *call, bool value) { log(call, QString::number(value ? 1 : 0)); }
    void log(const char *call, int value) { log(call, QString::number(value)); }
    // QString::number keeps six significant digits by default: 48.0 is logged as "48" and one
    // third as "0.333333". Expected strings have to be written in that form.
    void log(const char *call, double value) { log(call, QString::number(value)); }

    std::vector<QString> &m_log;
    std::unique_ptr<TZavDrawingListOS> m_drawings;
};

// The component with a fake window, its settings in a temporary file and every message recorded.
struct InterfaceHarness
{
    InterfaceHarness();
    ~InterfaceHarness();

    // Declared first, so the temporary settings exist before the component is made and are removed
    // after it has been destroyed.
    TempSettings settings;
    ScriptedMessages windowMessages;
    // Null until it is set. draw() and form() dereference it without a check, so they may be
    // called only while the window exists.
    FakeDigitizerWindow *window = nullptr;
    std::unique_ptr<TZavAdvDigitizer_InterfaceOSM> component;
    struct Said
    {
        QString caption, text;
        rtl::TMsgDlgType type;
    };
    std::vector<Said> said;
    std::vector<QString> previewLog;
    // What the next preview answers to loading, and whether one is made at all.
    bool previewLoads = true;
    bool makePreview = true;
    TZavAdvDrawListN &draw() { return *window->draw; }
    FakeTakeoffForm &form() { return *window->form; }
};
