/*
 * Adapts the multi-drawing takeoff component to the interface the form knows, so the form can be
 * compiled without the component's header. The object has no state besides a reference to the
 * component, so what one call sets there is seen by the next.
 */
#pragma once
#include "control/TakeoffComponentAccess.h"

// A forward declaration is enough for the reference held here; the full class is needed only where
// the methods are defined.
class TZavAdvDigitizer_InterfaceOSM;

// The form's access to its multi-drawing takeoff component: each request goes to the component
// or, for what only the window knows, to the component's window.
class TakeoffComponentAccessOSM : public TakeoffComponentAccess
{
public:
    // The component is neither copied nor owned, so it has to outlive this object. Explicit keeps
    // a component from turning silently into an access object.
    explicit TakeoffComponentAccessOSM(TZavAdvDigitizer_InterfaceOSM &component) : m_component(component) { }

    bool Digitize_Test() override;
    bool DrawingLoaded() override;
    void PurgeCache() override;
    bool UseAcrobat() override;
    bool UseVector() override;
    bool EnableScrollbars() override;
    bool HideEmptyLayers() override;
    bool AlwaysSaveChanges() override;
    void setAlwaysSaveChanges(bool value) override;
    bool ShowClosePrompt() override;
    void setShowClosePrompt(bool value) override;
    rtl::TColor SelectionColor() override;
    TSelectColorDlg *SelectColorDlg() override;
    int GetShortCut(const QString &name) override;
    bool ScalePrompt() override;
    int BrowseDrawingFile(QString &file, int &page, bool singleDrawing, bool drawingManager) override;
    int IsAlreadyOpened(const QString &file, int page) override;
    void SetFileNamePaged(const QString &file, int page) override;
    void setDrawingFilePath(const QString &folder) override;
    bool Digitize_OpenDrawingFile(const QString &file, int page, bool rotateDeskew) override;
    int digitize_SelectDrawing(int drawing) override;
    bool ReplaceDrawing() override;
    int DwgFileUpdateType() override;
    int Digitize_Setup(TakeoffSetupValues &values) override;
    void setInternalStyleFile(const QString &file) override;
    void PrintInitiate(bool showHint) override;
    void PrintSetup() override;
    void PrintAppend(const QString &takeoffText, const QString &cellReference) override;
    bool MultiDrawingPrint() override;
    int Digitize_Print(const QStringList &reportTitles) override;
    void PrintTerminate() override;

private:
    // Fixed for the object's life: another component needs another access object.
    TZavAdvDigitizer_InterfaceOSM &m_component;
};
