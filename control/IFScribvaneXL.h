#pragma once
#include "control/ScribvaneOperations.h"
#include "control/ScribvaneXL_TLB.h"
#include "platform/com/ComConnectionPoint.h"
#include "platform/com/ComDispatch.h"
#include "platform/com/ComModule.h"

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class QThread;

// Makes the object behind the interface (the control's form) for each new control.
using ScribvaneOperationsMaker = std::function<std::unique_ptr<ScribvaneOperations>()>;
// The class factory makes controls with this maker; without one it answers that the class is
// not available.
void SetScribvaneOperationsMaker(ScribvaneOperationsMaker maker);

// The interface's 95 entries in interface order: name, dispatch identifier, kind and
// parameters. GetIDsOfNames and Invoke answer from it.
const com::DispatchTable &ScribvaneDispatchTable();

// The COM-facing control object. Every entry forwards to the operation of the same name of the
// object behind the interface (FDelphiControl): strings and Booleans are converted on the way, a
// string result comes back as a new BSTR in the retval parameter (null until the call returns),
// a Boolean as -1 or 0. Whatever the operation raises becomes a failing result: E_UNEXPECTED, or
// the exception's own negative code, with the thread's error information set (description,
// help context, the ProgID as source, this interface). An entry reached from another thread than
// the one that runs the application answers RPC_E_WRONG_THREAD and touches nothing.
//
// A host reads the interface's members from its type information (built from the same table)
// and connects its event sink through the connection point of the events interface.
class TIScribvane_IF final : public IIScribvane_IF, public com::ISupportErrorInfo, public com::IConnectionPointContainer
{
public:
    // The class factory's creation: makes the control with its form, initialises it and answers
    // the requested interface.
    static HRESULT Create(const com::IID &riid, void **object);

    explicit TIScribvane_IF(std::unique_ptr<ScribvaneOperations> form);

    // Binds the form as the object behind the interface and queues the deferred start-up step
    // (the release notes) to this thread; it never runs before this returns to the host.
    void InitializeControl();
    // The host connected or replaced an event sink; it is kept, and nothing is raised through it.
    void EventSinkChanged(com::IUnknown *sink);

    HRESULT QueryInterface(const com::IID &riid, void **object) override;
    com::ULONG AddRef() override;
    com::ULONG Release() override;

    HRESULT GetTypeInfoCount(com::UINT *count) override;
    HRESULT GetTypeInfo(com::UINT index, com::LCID lcid, com::ITypeInfo **info) override;
    HRESULT GetIDsOfNames(const com::IID &riid, com::LPOLESTR *names, com::UINT count, com::LCID lcid,
                          com::DISPID *ids) override;
    HRESULT Invoke(com::DISPID member, const com::IID &riid, com::LCID lcid, com::WORD flags, com::DISPPARAMS *params,
                   com::VARIANT *result, com::EXCEPINFO *exception, com::UINT *argumentError) override;

    HRESULT InterfaceSupportsErrorInfo(const com::IID &riid) override;

    // The one connection point, for the events interface.
    HRESULT FindConnectionPoint(const com::IID &riid, com::IConnectionPoint **point) override;

    HRESULT digitize_Area(double *Area, LONG *Value) override;
    HRESULT digitize_ContLen(double *Length, LONG *Value) override;
    HRESULT digitize_Count(double *Count, LONG *Value) override;
    HRESULT digitize_OpenDwgFile(VARIANT_BOOL *Value) override;
    HRESULT digitize_BrowseDwgFile(VARIANT_BOOL *Value) override;
    HRESULT digitize_OpenRefFile(VARIANT_BOOL *Value) override;
    HRESULT digitize_BrowseRefFile(VARIANT_BOOL *Value) override;
    HRESULT digitize_Print(LONG *Value) override;
    HRESULT digitize_Scale(LONG *Value) override;
    HRESULT digitize_SecLen(double *Length, LONG *Value) override;
    HRESULT digitize_Setup(LONG *Value) override;
    HRESULT digitize_Test(VARIANT_BOOL *Value) override;
    HRESULT digitize_ChangeScale(LONG iUnits, BSTR sScale, BSTR sScaleY, double fFactor, double fFactorY,
                                 double *Value) override;
    HRESULT Append(BSTR SRC, BSTR DwgData) override;
    HRESULT Clear() override;
    HRESULT CopyImage(LONG ImageIndex) override;
    HRESULT Load(BSTR DwgData) override;
    HRESULT Print_Append(BSTR DwgData) override;
    HRESULT Print_Initiate() override;
    HRESULT Print_Setup() override;
    HRESULT digitize_ChangeStyle(LONG *Style) override;
    HRESULT IsSameDrawingType(LONG *OldType, VARIANT_BOOL *Value) override;
    HRESULT IsScribvaneCell(BSTR DwgData, LONG *DrawingNo, BSTR *CellScale, BSTR *FactorString, BSTR *CellType,
                            VARIANT_BOOL *NewCell, VARIANT_BOOL *Value) override;
    HRESULT UpdateCheck() override;
    HRESULT ReplaceDrawing(VARIANT_BOOL *Value) override;
    HRESULT digitize_SelectDrawing(LONG *Drawing, VARIANT_BOOL *Value) override;
    HRESULT digitize_HelpAbout() override;
    HRESULT digitize_setVersion(BSTR Version, VARIANT_BOOL Use_XLAM) override;
    HRESULT get_AppFile(BSTR *Value) override;
    HRESULT put_AppFile(BSTR Value) override;
    HRESULT get_HelpFile(BSTR *Value) override;
    HRESULT put_HelpFile(BSTR Value) override;
    HRESULT get_InstallPath(BSTR *Value) override;
    HRESULT put_InstallPath(BSTR Value) override;
    HRESULT get_CellType(BSTR *Value) override;
    HRESULT get_CellScale(BSTR *Value) override;
    HRESULT get_LineColor(OLE_COLOR *Value) override;
    HRESULT get_Factor(double *Value) override;
    HRESULT get_DrawingData(BSTR *Value) override;
    HRESULT put_DrawingData(BSTR Value) override;
    HRESULT get_SRC(BSTR *Value) override;
    HRESULT put_SRC(BSTR Value) override;
    HRESULT digitize_ManageDrawings(VARIANT_BOOL NewCell, VARIANT_BOOL *Value) override;
    HRESULT get_VisibleDrawingIndex(LONG *Value) override;
    HRESULT put_VisibleDrawingIndex(LONG Value) override;
    HRESULT get_PathData(BSTR *Value) override;
    HRESULT put_PathData(BSTR Value) override;
    HRESULT get_DrawingInfo(LONG DrawingNo, BSTR *Value) override;
    HRESULT put_DrawingInfo(LONG DrawingNo, BSTR Value) override;
    HRESULT get_DrawingCount(LONG *Value) override;
    HRESULT get_ManagerDrawingInfo(LONG DrawingNo, BSTR *Value) override;
    HRESULT put_ManagerDrawingInfo(LONG DrawingNo, BSTR Value) override;
    HRESULT get_ManagerDrawingCount(LONG *Value) override;
    HRESULT Manager_Initiate() override;
    HRESULT Manager_Terminate() override;
    HRESULT get_ManagerPathData(BSTR *Value) override;
    HRESULT put_ManagerPathData(BSTR Value) override;
    HRESULT ApplyDefaults() override;
    HRESULT get_DefaultData(BSTR *Value) override;
    HRESULT put_DefaultData(BSTR Value) override;
    HRESULT get_VisibleDescription(LONG Index, BSTR *Value) override;
    HRESULT get_VisibleDrawingName(LONG Index, BSTR *Value) override;
    HRESULT get_VisibleFullDrawingName(LONG Index, BSTR *Value) override;
    HRESULT get_CellStyle(LONG *Value) override;
    HRESULT get_NewCell(VARIANT_BOOL *Value) override;
    HRESULT get_ShowHints(VARIANT_BOOL *Value) override;
    HRESULT put_ShowHints(VARIANT_BOOL Value) override;
    HRESULT get_DefaultHeader(BSTR *Value) override;
    HRESULT put_DefaultHeader(BSTR Value) override;
    HRESULT get_Hidden(LONG DrawingNo, VARIANT_BOOL *Value) override;
    HRESULT get_FastMode(VARIANT_BOOL *Value) override;
    HRESULT get_VisibleDrawingCount(LONG *Value) override;
    HRESULT get_UpdateRequired(VARIANT_BOOL *Value) override;
    HRESULT get_AbsoluteDrawingIndex(LONG *Value) override;
    HRESULT get_DrawingListItemChange(VARIANT_BOOL *Value) override;
    HRESULT NewProject() override;
    HRESULT get_Units(LONG *Value) override;
    HRESULT ClearCells() override;
    HRESULT get_AbsoluteFullDrawingName(LONG Index, BSTR *Value) override;
    HRESULT get_Factory(double *Value) override;
    HRESULT get_Scale(BSTR *Value) override;
    HRESULT get_ScaleY(BSTR *Value) override;
    HRESULT CellsLoaded() override;
    HRESULT get_FactorString(BSTR *Value) override;
    HRESULT get_LastTakeoffInfo(BSTR *Value) override;
    HRESULT put_LastTakeoffInfo(BSTR Value) override;
    HRESULT get_ExcelVersion(LONG *Value) override;
    HRESULT put_ExcelVersion(LONG Value) override;
    HRESULT get_AutomaticConversion(VARIANT_BOOL *Value) override;
    HRESULT get_IsSameScaleType(LONG *OldType, VARIANT_BOOL *Value) override;
    HRESULT put_WebShell(LONG Value) override;
    HRESULT get_XRefSearchPaths(LONG DrawingNo, BSTR *Value) override;
    HRESULT put_XRefSearchPaths(LONG DrawingNo, BSTR Value) override;
    HRESULT ResetTabletAction() override;
    HRESULT AddSelectedCell(BSTR SRC) override;

private:
    ~TIScribvane_IF();

    bool onOwnerThread() const;
    HRESULT failure(const std::exception_ptr &error);
    HRESULT wrongThread();
    ScribvaneOperations &form();
    // Runs one entry's body on the form: the thread check, then everything it raises caught.
    template <typename Body> HRESULT call(Body &&body);
    // An entry with a result: the result is reset first, then set from the body's answer.
    template <typename Out, typename Body> HRESULT result(Out *value, Body &&body);

    std::atomic<com::ULONG> m_refs{1};
    com::ModuleLock m_lock;
    std::unique_ptr<ScribvaneOperations> m_form;
    QThread *m_thread;
    com::SingleSinkConnectionPoint m_eventsPoint;

public:
    // The object behind the interface, bound by InitializeControl.
    ScribvaneOperations *FDelphiControl = nullptr;
    // The connected event sink; nothing is ever raised through it.
    IIScribvane_IFEvents *FEvents = nullptr;
};
