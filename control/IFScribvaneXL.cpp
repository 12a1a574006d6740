/*
 * Carries a host's COM calls to the form that does the work, and brings answers and errors back.
 * Create builds the object around a form from the installed maker, and no call reaches that form
 * until InitializeControl has set FDelphiControl. From then on an interface method checks its own
 * in/out pointers and goes through result() or call(), which test the thread and lend the form to
 * a small lambda; failure() turns whatever is thrown into an HRESULT. Scripted callers enter
 * through Invoke and the dispatch table. Events go the other way, to the one sink held in FEvents.
 */
#include "control/IFScribvaneXL.h"
#include "control/ScriptedViewerInputQueue.h"

#include "control/SVXLWhatsNewHook.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComErrorInfo.h"
#include "platform/com/ComTypeInfo.h"

#include <QCoreApplication>
#include <QThread>
#include <mutex>

using namespace com;

namespace {

// Guards g_maker, since SetScribvaneOperationsMaker may replace it on one thread while Create
// copies it on another.
std::mutex g_makerMutex;
ScribvaneOperationsMaker g_maker;

// Takes every non-zero value as true, so both the -1 that COM callers send and the plain 1 of a C
// caller count.
bool toBool(VARIANT_BOOL value)
{
    return value != 0;
}

// Reads the caller's string into a QString. The BSTR stays the caller's: nothing in this file
// frees an input string.
QString text(BSTR value)
{
    return FromBstr(value);
}

// The assign overloads let result() store an answer by the type of the out pointer alone. A new
// kind of out value needs its own overload here before result() can be used with it.
void assign(LONG *out, int value)
{
    *out = value;
}
void assign(double *out, double value)
{
    *out = value;
}
// Writes VARIANT_TRUE, which is -1, and not 1: Basic's Not works on the bits, so Not -1 is 0
// (false), while Not 1 would be -2 and still count as true.
void assign(VARIANT_BOOL *out, bool value)
{
    *out = value ? VARIANT_TRUE : VARIANT_FALSE;
}
void assign(OLE_COLOR *out, rtl::TColor value)
{
    *out = static_cast<OLE_COLOR>(value);
}
// Hands over a new string that the caller must free. It overwrites the pointer without looking at
// it, so it suits pure out values; a string that comes in as well goes through replace(), or the
// old one would leak.
void assign(BSTR *out, const QString &value)
{
    *out = ToBstr(value);
}

// Replaces an in/out string with the operation's answer; the new string is made before the old
// one is let go, so a failure leaves the caller's string as it was.
void replace(BSTR *inOut, const QString &value)
{
    BSTR fresh = ToBstr(value);
    // A null pointer is allowed here, so a caller may pass in a string that was never set.
    SysFreeString(*inOut);
    *inOut = fresh;
}

// The application's thread, or the creating thread when there is no application object.
QThread *ownerThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app ? app->thread() : QThread::currentThread();
}

} // namespace

// Only later calls of Create see the new maker; controls already made keep their forms. With an
// empty maker installed, Create answers CLASS_E_CLASSNOTAVAILABLE.
void SetScribvaneOperationsMaker(ScribvaneOperationsMaker maker)
{
    std::lock_guard lock(g_makerMutex);
    g_maker = std::move(maker);
}

// Makes one control and returns the interface asked for. The two refusals come back as HRESULTs
// with a description, but an exception from the maker or from InitializeControl leaves this
// function as an exception, so the caller has to be ready for it.
HRESULT TIScribvane_IF::Create(const IID &riid, void **object)
{
    ScribvaneOperationsMaker maker;
    {
        // The maker is copied under the lock and run after it is let go. Making a form can take
        // long and run other code, and a call to SetScribvaneOperationsMaker from inside it would
        // deadlock on a mutex still held.
        std::lock_guard lock(g_makerMutex);
        maker = g_maker;
    }
    ErrorRecord record;
    // Errors at this stage are reported against the class factory, as there is no control yet;
    // wrongThread() and failure() use the control's own interface instead.
    record.Guid = IID_IClassFactory;
    record.Source = QString::fromLatin1(kScribvaneProgId);
    // Without an application object ownerThread() is the calling thread, so this test passes and
    // the constructor makes that same thread the owner.
    if (QThread::currentThread() != ownerThread()) {
        record.Description = QStringLiteral("The control can only be created on the thread that runs the application");
        return ReportError(RPC_E_WRONG_THREAD, record);
    }
    if (!maker) {
        record.Description = QStringLiteral("The control's form is not available");
        return ReportError(CLASS_E_CLASSNOTAVAILABLE, record);
    }
    auto *control = new TIScribvane_IF(maker());
    try {
        control->InitializeControl();
    } catch (...) {
        // Drops the reference the new object was born with, which destroys the half-made control
        // and its form before the exception goes on.
        control->Release();
        throw;
    }
    // QueryInterface adds the caller's reference and Release drops the one from creation: the
    // count goes 1, 2, 1. For an interface the control does not have it goes 1, 0, so the object
    // is gone by the time the error is returned.
    const HRESULT hr = control->QueryInterface(riid, object);
    control->Release();
    return hr;
}

// Takes ownership of the form and fixes the owner thread for the object's whole life. The
// connection point calls back into EventSinkChanged, so FEvents follows the sink the host connects
// or disconnects.
TIScribvane_IF::TIScribvane_IF(std::unique_ptr<ScribvaneOperations> form)
    : m_form(std::move(form)), m_thread(ownerThread()),
      m_eventsPoint(*this, DIID_IIScribvane_IFEvents, [this](IUnknown *sink) { EventSinkChanged(sink); })
{ }

TIScribvane_IF::~TIScribvane_IF()
{
    if (FEvents)
        FEvents->Release();
}

// The second step of creation, run once by Create. A maker that returned no form is caught here;
// otherwise FDelphiControl is set, which is what opens the form to call(). The hook is queued
// last, so it is not queued for a control that failed.
void TIScribvane_IF::InitializeControl()
{
    if (!m_form)
        throw rtl::Exception(QStringLiteral("The control was made without its form"));
    FDelphiControl = m_form.get();
    QueueWhatsNewHook();
}

// Turns the sink that was connected into the events interface, or clears it when the sink is null.
// A sink that does not answer to the interface also leaves FEvents null: the earlier sink is not
// kept.
void TIScribvane_IF::EventSinkChanged(IUnknown *sink)
{
    IIScribvane_IFEvents *events = nullptr;
    if (sink && FAILED(sink->QueryInterface(DIID_IIScribvane_IFEvents, reinterpret_cast<void **>(&events))))
        events = nullptr;
    // The new reference is already held when the old one is released. If the host connects the
    // same object again, its count therefore never falls to zero in between.
    if (FEvents)
        FEvents->Release();
    FEvents = events;
}

// IUnknown, IDispatch and the control's interface share one pointer, because COM clients compare
// IUnknown pointers to learn whether two interfaces belong to the same object. The casts matter:
// each base has its own address inside the object, and storing a bare this through the void
// pointer would hand out the wrong method table.
HRESULT TIScribvane_IF::QueryInterface(const IID &riid, void **object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IIScribvane_IF) {
        *object = static_cast<IIScribvane_IF *>(this);
    } else if (riid == IID_ISupportErrorInfo) {
        *object = static_cast<ISupportErrorInfo *>(this);
    } else if (riid == IID_IConnectionPointContainer) {
        *object = static_cast<IConnectionPointContainer *>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The reference belongs to the caller and is taken only on success; the refusals above return
    // without one.
    AddRef();
    return S_OK;
}

ULONG TIScribvane_IF::AddRef()
{
    return ++m_refs;
}

ULONG TIScribvane_IF::Release()
{
    // The answer comes from this local copy and not from m_refs: once the count is lowered,
    // another holder may release the last reference and destroy the object. When the last release
    // comes from a foreign thread, the deletion waits for the application's event loop, so the
    // object outlives this call for a while although no one may use it any more.
    const ULONG left = --m_refs;
    if (left != 0)
        return left;
    // The form is a window: it is destroyed on the thread that made it.
    if (QThread::currentThread() != m_thread && QCoreApplication::instance())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this] { delete this; }, Qt::QueuedConnection);
    else
        delete this;
    return 0;
}

HRESULT TIScribvane_IF::GetTypeInfoCount(UINT *count)
{
    if (!count)
        return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT TIScribvane_IF::GetTypeInfo(UINT index, LCID, ITypeInfo **info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    // There is a single description, as GetTypeInfoCount says, so 0 is the one index accepted.
    if (index != 0)
        return DISP_E_BADINDEX;
    DispatchInterfaceInfo description;
    description.Iid = IID_IIScribvane_IF;
    description.Name = QStringLiteral("IIScribvane_IF");
    description.HelpString = QString::fromLatin1(kScribvaneInterfaceHelp);
    // The type information is built from the same table that GetIDsOfNames and Invoke use, so the
    // names, ids and calls a client sees agree with each other.
    description.Table = &ScribvaneDispatchTable();
    return CreateDispatchTypeInfo(description, info);
}

HRESULT TIScribvane_IF::GetIDsOfNames(const IID &riid, LPOLESTR *names, UINT count, LCID, DISPID *ids)
{
    return ScribvaneDispatchTable().GetIDsOfNames(riid, names, count, ids);
}

HRESULT TIScribvane_IF::Invoke(DISPID member, const IID &riid, LCID, WORD flags, DISPPARAMS *params, VARIANT *result,
                               EXCEPINFO *exception, UINT *argumentError)
{
    // The table calls back through the interface pointer, so a scripted call meets the same
    // pointer and thread checks as a direct one.
    const HRESULT hr = ScribvaneDispatchTable().Invoke(static_cast<IIScribvane_IF *>(this), member, riid, flags, params,
                                                       result, exception, argumentError);
    // Scripted input is meant for the windows of the methods the host calls; what one method's
    // windows left is not the next one's.
    const DispatchMember *called = ScribvaneDispatchTable().Find(member, flags);
    // Reading or writing a property leaves the scripted input queued, so a script may set
    // properties between queuing input and calling the method it is for. A method ends the input
    // even when it failed, as hr is not looked at. Direct calls on the interface do not pass here.
    if (called && called->Kind == DispatchKind::Method)
        ScriptedViewerInputQueue::Instance().MethodReturned();
    return hr;
}

// Tells a client whether error information is worth asking for after a failure; it is promised for
// the control's own interface alone.
HRESULT TIScribvane_IF::InterfaceSupportsErrorInfo(const IID &riid)
{
    return riid == IID_IIScribvane_IF ? S_OK : S_FALSE;
}

// Finds the one connection point, that of the events interface. The out pointer is cleared before
// the thread test, so each refusal after the null test leaves null behind.
HRESULT TIScribvane_IF::FindConnectionPoint(const IID &riid, IConnectionPoint **point)
{
    if (!point)
        return E_POINTER;
    *point = nullptr;
    if (!onOwnerThread())
        return wrongThread();
    if (!(riid == m_eventsPoint.Iid()))
        return CONNECT_E_NOCONNECTION;
    // The reference counted here is the caller's, to be released when it is done with the point.
    m_eventsPoint.AddRef();
    *point = &m_eventsPoint;
    return S_OK;
}

bool TIScribvane_IF::onOwnerThread() const
{
    return QThread::currentThread() == m_thread;
}

// The answer to a call from a foreign thread. It touches no member, so it can be built on whatever
// thread made the call.
HRESULT TIScribvane_IF::wrongThread()
{
    ErrorRecord record;
    record.Guid = IID_IIScribvane_IF;
    record.Source = QString::fromLatin1(kScribvaneProgId);
    record.Description = QStringLiteral("The control can only be called from the thread that runs the application");
    return ReportError(RPC_E_WRONG_THREAD, record);
}

// Sorts a caught exception by throwing it again and seeing which handler takes it. Handlers are
// tried in order, so the more exact type must stay above any base it has, or its code and help
// context would be lost.
HRESULT TIScribvane_IF::failure(const std::exception_ptr &error)
{
    ErrorRecord record;
    record.Guid = IID_IIScribvane_IF;
    record.Source = QString::fromLatin1(kScribvaneProgId);
    HRESULT code = E_UNEXPECTED;
    try {
        std::rethrow_exception(error);
    } catch (const OleError &e) {
        record.Description = e.message();
        record.HelpContext = e.HelpContext();
        // A failing HRESULT is negative. An OleError that carries 0 or 1 would read as success to
        // the host, so it is reported as E_UNEXPECTED with its message kept; one with E_FAIL keeps
        // its own code.
        if (e.Code() < 0)
            code = e.Code();
    } catch (const rtl::Exception &e) {
        record.Description = e.message();
    } catch (const std::exception &e) {
        record.Description = QString::fromUtf8(e.what());
    } catch (...) {
        record.Description = QStringLiteral("Unknown exception");
    }
    return ReportError(code, record);
}

// Throws while InitializeControl has not run. It is called inside call()'s try block, so the host
// gets an error code.
ScribvaneOperations &TIScribvane_IF::form()
{
    if (!FDelphiControl)
        throw rtl::Exception(QStringLiteral("The control has not been initialised"));
    return *FDelphiControl;
}

// The gate to the form: it refuses foreign threads before the form is touched and lets no
// exception out, since a C++ exception must not cross into a COM caller. Reach the form through
// here or through result() in any new method.
template <typename Body> HRESULT TIScribvane_IF::call(Body &&body)
{
    if (!onOwnerThread())
        return wrongThread();
    try {
        body(form());
        return S_OK;
    } catch (...) {
        return failure(std::current_exception());
    }
}

// Does call() for methods with an answer. The out value is set to zero or null first, so a host
// that ignores the error reads 0, false or an empty string and not leftover memory. Storing the
// answer happens inside the guarded body as well, so a string that cannot be made is also reported
// as an error.
template <typename Out, typename Body> HRESULT TIScribvane_IF::result(Out *value, Body &&body)
{
    if (!value)
        return E_POINTER;
    *value = Out{};
    return call([&](ScribvaneOperations &f) { assign(value, body(f)); });
}

// The pattern for in/out values: the form works on a local copy, which is written back only after
// it returns. If a caller passes 12.5 and the form throws, Area is still 12.5 and Value is 0.
HRESULT TIScribvane_IF::digitize_Area(double *Area, LONG *Value)
{
    if (!Area)
        return E_POINTER;
    return result(Value, [&](ScribvaneOperations &f) {
        double area = *Area;
        const int answer = f.digitize_Area(area);
        *Area = area;
        return answer;
    });
}

HRESULT TIScribvane_IF::digitize_ContLen(double *Length, LONG *Value)
{
    if (!Length)
        return E_POINTER;
    return result(Value, [&](ScribvaneOperations &f) {
        double length = *Length;
        const int answer = f.digitize_ContLen(length);
        *Length = length;
        return answer;
    });
}

HRESULT TIScribvane_IF::digitize_Count(double *Count, LONG *Value)
{
    if (!Count)
        return E_POINTER;
    return result(Value, [&](ScribvaneOperations &f) {
        double count = *Count;
        const int answer = f.digitize_Count(count);
        *Count = count;
        return answer;
    });
}

HRESULT TIScribvane_IF::digitize_OpenDwgFile(VARIANT_BOOL *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.digitize_OpenDwgFile(); });
}

HRESULT TIScribvane_IF::digitize_BrowseDwgFile(VARIANT_BOOL *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.digitize_BrowseDwgFile(); });
}

HRESULT TIScribvane_IF::digitize_OpenRefFile(VARIANT_BOOL *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.digitize_OpenRefFile(); });
}

HRESULT TIScribvane_IF::digitize_BrowseRefFile(VARIANT_BOOL *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.digitize_BrowseRefFile(); });
}

HRESULT TIScribvane_IF::digitize_Print(LONG *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.digitize_Print(); });
}

HRESULT TIScribvane_IF::digitize_Scale(LONG *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.digitize_Scale(); });
}

HRESULT TIScribvane_IF::digitize_SecLen(double *Length, LONG *Value)
{
    if (!Length)
        return E_POINTER;
    return result(Value, [&](ScribvaneOperations &f) {
        double length = *Length;
        const int answer = f.digitize_SecLen(length);
        *Length = length;
        return answer;
    });
}

HRESULT TIScribvane_IF::digitize_Setup(LONG *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.digitize_Setup(); });
}

HRESULT TIScribvane_IF::digitize_Test(VARIANT_BOOL *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.digitize_Test(); });
}

// Units, scales and factors are inputs only; the one thing that comes back is the double the form
// returns.
HRESULT TIScribvane_IF::digitize_ChangeScale(LONG iUnits, BSTR sScale, BSTR sScaleY, double fFactor, double fFactorY,
                                             double *Value)
{
    return result(Value, [&](ScribvaneOperations &f) {
        return f.digitize_ChangeScale(iUnits, text(sScale), text(sScaleY), fFactor, fFactorY);
    });
}

HRESULT TIScribvane_IF::Append(BSTR SRC, BSTR DwgData)
{
    return call([&](ScribvaneOperations &f) { f.Append(text(SRC), text(DwgData)); });
}

HRESULT TIScribvane_IF::Clear()
{
    return call([](ScribvaneOperations &f) { f.Clear(); });
}

HRESULT TIScribvane_IF::CopyImage(LONG ImageIndex)
{
    return call([&](ScribvaneOperations &f) { f.CopyImage(ImageIndex); });
}

HRESULT TIScribvane_IF::Load(BSTR DwgData)
{
    return call([&](ScribvaneOperations &f) { f.Load(text(DwgData)); });
}

HRESULT TIScribvane_IF::Print_Append(BSTR DwgData)
{
    return call([&](ScribvaneOperations &f) { f.Print_Append(text(DwgData)); });
}

HRESULT TIScribvane_IF::Print_Initiate()
{
    return call([](ScribvaneOperations &f) { f.Print_Initiate(); });
}

HRESULT TIScribvane_IF::Print_Setup()
{
    return call([](ScribvaneOperations &f) { f.Print_Setup(); });
}

// Style is both input and answer, so this uses call() and has no separate out value. The local int
// is there because the form takes an int reference, and the host's LONG stays as it was if the
// form throws.
HRESULT TIScribvane_IF::digitize_ChangeStyle(LONG *Style)
{
    if (!Style)
        return E_POINTER;
    return call([&](ScribvaneOperations &f) {
        int style = *Style;
        f.digitize_ChangeStyle(style);
        *Style = style;
    });
}

HRESULT TIScribvane_IF::IsSameDrawingType(LONG *OldType, VARIANT_BOOL *Value)
{
    if (!OldType)
        return E_POINTER;
    return result(Value, [&](ScribvaneOperations &f) {
        int oldType = *OldType;
        const bool answer = f.IsSameDrawingType(oldType);
        *OldType = oldType;
        return answer;
    });
}

// Five values go in and come back changed, beside the yes or no in Value. None of the five may be
// null, but the strings they point to may be.
HRESULT TIScribvane_IF::IsScribvaneCell(BSTR DwgData, LONG *DrawingNo, BSTR *CellScale, BSTR *FactorString,
                                        BSTR *CellType, VARIANT_BOOL *NewCell, VARIANT_BOOL *Value)
{
    if (!DrawingNo || !CellScale || !FactorString || !CellType || !NewCell)
        return E_POINTER;
    return result(Value, [&](ScribvaneOperations &f) {
        int drawingNo = *DrawingNo;
        QString cellScale = text(*CellScale), factorString = text(*FactorString), cellType = text(*CellType);
        bool newCell = toBool(*NewCell);
        const bool answer = f.IsScribvaneCell(text(DwgData), drawingNo, cellScale, factorString, cellType, newCell);
        // Nothing is written back until the form has returned. The strings go first, as making
        // them can fail; the number and the flag cannot. Each string is swapped on its own, so a
        // failure at the third leaves the first two already replaced.
        replace(CellScale, cellScale);
        replace(FactorString, factorString);
        replace(CellType, cellType);
        *DrawingNo = drawingNo;
        assign(NewCell, newCell);
        return answer;
    });
}

HRESULT TIScribvane_IF::UpdateCheck()
{
    return call([](ScribvaneOperations &f) { f.UpdateCheck(); });
}

HRESULT TIScribvane_IF::ReplaceDrawing(VARIANT_BOOL *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.ReplaceDrawing(); });
}

// Drawing goes in as a number and comes back as the form left it, even when the answer in Value is
// false.
HRESULT TIScribvane_IF::digitize_SelectDrawing(LONG *Drawing, VARIANT_BOOL *Value)
{
    if (!Drawing)
        return E_POINTER;
    return result(Value, [&](ScribvaneOperations &f) {
        int drawing = *Drawing;
        const bool answer = f.digitize_SelectDrawing(drawing);
        *Drawing = drawing;
        return answer;
    });
}

HRESULT TIScribvane_IF::digitize_HelpAbout()
{
    return call([](ScribvaneOperations &f) { f.digitize_HelpAbout(); });
}

HRESULT TIScribvane_IF::digitize_setVersion(BSTR Version, VARIANT_BOOL Use_XLAM)
{
    return call([&](ScribvaneOperations &f) { f.digitize_setVersion(text(Version), toBool(Use_XLAM)); });
}

// The string properties from here on follow one scheme: reading gives the host a new string to
// free, and writing copies the host's string and leaves it alone.
HRESULT TIScribvane_IF::get_AppFile(BSTR *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.AppFile(); });
}

HRESULT TIScribvane_IF::put_AppFile(BSTR Value)
{
    return call([&](ScribvaneOperations &f) { f.setAppFile(text(Value)); });
}

HRESULT TIScribvane_IF::get_HelpFile(BSTR *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.HelpFile(); });
}

HRESULT TIScribvane_IF::put_HelpFile(BSTR Value)
{
    return call([&](ScribvaneOperations &f) { f.setHelpFile(text(Value)); });
}

HRESULT TIScribvane_IF::get_InstallPath(BSTR *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.InstallPath(); });
}

HRESULT TIScribvane_IF::put_InstallPath(BSTR Value)
{
    return call([&](ScribvaneOperations &f) { f.setInstallPath(text(Value)); });
}

HRESULT TIScribvane_IF::get_CellType(BSTR *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.CellType(); });
}

HRESULT TIScribvane_IF::get_CellScale(BSTR *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.CellScale(); });
}

HRESULT TIScribvane_IF::get_LineColor(OLE_COLOR *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.LineColor(); });
}

HRESULT TIScribvane_IF::get_Factor(double *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.Factor(); });
}

HRESULT TIScribvane_IF::get_DrawingData(BSTR *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.DrawingData(); });
}

HRESULT TIScribvane_IF::put_DrawingData(BSTR Value)
{
    return call([&](ScribvaneOperations &f) { f.setDrawingData(text(Value)); });
}

HRESULT TIScribvane_IF::get_SRC(BSTR *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.SRC(); });
}

HRESULT TIScribvane_IF::put_SRC(BSTR Value)
{
    return call([&](ScribvaneOperations &f) { f.setSRC(text(Value)); });
}

// NewCell is passed by value, so unlike the flag of IsScribvaneCell it brings nothing back.
HRESULT TIScribvane_IF::digitize_ManageDrawings(VARIANT_BOOL NewCell, VARIANT_BOOL *Value)
{
    return result(Value, [&](ScribvaneOperations &f) { return f.digitize_ManageDrawings(toBool(NewCell)); });
}

HRESULT TIScribvane_IF::get_VisibleDrawingIndex(LONG *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.VisibleDrawingIndex(); });
}

HRESULT TIScribvane_IF::put_VisibleDrawingIndex(LONG Value)
{
    return call([&](ScribvaneOperations &f) { f.setVisibleDrawingIndex(Value); });
}

HRESULT TIScribvane_IF::get_PathData(BSTR *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.PathData(); });
}

HRESULT TIScribvane_IF::put_PathData(BSTR Value)
{
    return call([&](ScribvaneOperations &f) { f.setPathData(text(Value)); });
}

// A property with an index. DrawingNo is passed on as given, so what counts as a valid number is
// settled by the form, and an exception it throws for a bad one becomes the error code.
HRESULT TIScribvane_IF::get_DrawingInfo(LONG DrawingNo, BSTR *Value)
{
    return result(Value, [&](ScribvaneOperations &f) { return f.DrawingInfo(DrawingNo); });
}

HRESULT TIScribvane_IF::put_DrawingInfo(LONG DrawingNo, BSTR Value)
{
    return call([&](ScribvaneOperations &f) { f.setDrawingInfo(DrawingNo, text(Value)); });
}

HRESULT TIScribvane_IF::get_DrawingCount(LONG *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.DrawingCount(); });
}

// The manager's drawings are reached through operations of their own, apart from those behind
// DrawingInfo and DrawingCount, so a number from one count should not be taken for an index into
// the other.
HRESULT TIScribvane_IF::get_ManagerDrawingInfo(LONG DrawingNo, BSTR *Value)
{
    return result(Value, [&](ScribvaneOperations &f) { return f.ManagerDrawingInfo(DrawingNo); });
}

HRESULT TIScribvane_IF::put_ManagerDrawingInfo(LONG DrawingNo, BSTR Value)
{
    return call([&](ScribvaneOperations &f) { f.setManagerDrawingInfo(DrawingNo, text(Value)); });
}

HRESULT TIScribvane_IF::get_ManagerDrawingCount(LONG *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.ManagerDrawingCount(); });
}

HRESULT TIScribvane_IF::Manager_Initiate()
{
    return call([](ScribvaneOperations &f) { f.Manager_Initiate(); });
}

HRESULT TIScribvane_IF::Manager_Terminate()
{
    return call([](ScribvaneOperations &f) { f.Manager_Terminate(); });
}

HRESULT TIScribvane_IF::get_ManagerPathData(BSTR *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.ManagerPathData(); });
}

HRESULT TIScribvane_IF::put_ManagerPathData(BSTR Value)
{
    return call([&](ScribvaneOperations &f) { f.setManagerPathData(text(Value)); });
}

HRESULT TIScribvane_IF::ApplyDefaults()
{
    return call([](ScribvaneOperations &f) { f.ApplyDefaults(); });
}

HRESULT TIScribvane_IF::get_DefaultData(BSTR *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.DefaultData(); });
}

HRESULT TIScribvane_IF::put_DefaultData(BSTR Value)
{
    return call([&](ScribvaneOperations &f) { f.setDefaultData(text(Value)); });
}

HRESULT TIScribvane_IF::get_VisibleDescription(LONG Index, BSTR *Value)
{
    return result(Value, [&](ScribvaneOperations &f) { return f.VisibleDescription(Index); });
}

HRESULT TIScribvane_IF::get_VisibleDrawingName(LONG Index, BSTR *Value)
{
    return result(Value, [&](ScribvaneOperations &f) { return f.VisibleDrawingName(Index); });
}

HRESULT TIScribvane_IF::get_VisibleFullDrawingName(LONG Index, BSTR *Value)
{
    return result(Value, [&](ScribvaneOperations &f) { return f.VisibleFullDrawingName(Index); });
}

HRESULT TIScribvane_IF::get_CellStyle(LONG *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.CellStyle(); });
}

HRESULT TIScribvane_IF::get_NewCell(VARIANT_BOOL *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.NewCell(); });
}

HRESULT TIScribvane_IF::get_ShowHints(VARIANT_BOOL *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.ShowHints(); });
}

HRESULT TIScribvane_IF::put_ShowHints(VARIANT_BOOL Value)
{
    return call([&](ScribvaneOperations &f) { f.setShowHints(toBool(Value)); });
}

HRESULT TIScribvane_IF::get_DefaultHeader(BSTR *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.DefaultHeader(); });
}

HRESULT TIScribvane_IF::put_DefaultHeader(BSTR Value)
{
    return call([&](ScribvaneOperations &f) { f.setDefaultHeader(text(Value)); });
}

HRESULT TIScribvane_IF::get_Hidden(LONG DrawingNo, VARIANT_BOOL *Value)
{
    return result(Value, [&](ScribvaneOperations &f) { return f.Hidden(DrawingNo); });
}

HRESULT TIScribvane_IF::get_FastMode(VARIANT_BOOL *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.FastMode(); });
}

HRESULT TIScribvane_IF::get_VisibleDrawingCount(LONG *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.VisibleDrawingCount(); });
}

HRESULT TIScribvane_IF::get_UpdateRequired(VARIANT_BOOL *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.UpdateRequired(); });
}

HRESULT TIScribvane_IF::get_AbsoluteDrawingIndex(LONG *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.AbsoluteDrawingIndex(); });
}

HRESULT TIScribvane_IF::get_DrawingListItemChange(VARIANT_BOOL *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.DrawingListItemChange(); });
}

HRESULT TIScribvane_IF::NewProject()
{
    return call([](ScribvaneOperations &f) { f.NewProject(); });
}

HRESULT TIScribvane_IF::get_Units(LONG *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.Units(); });
}

HRESULT TIScribvane_IF::ClearCells()
{
    return call([](ScribvaneOperations &f) { f.ClearCells(); });
}

HRESULT TIScribvane_IF::get_AbsoluteFullDrawingName(LONG Index, BSTR *Value)
{
    return result(Value, [&](ScribvaneOperations &f) { return f.AbsoluteFullDrawingName(Index); });
}

// The interface's name for this value is Factory; the form's operation behind it is FactorY.
HRESULT TIScribvane_IF::get_Factory(double *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.FactorY(); });
}

HRESULT TIScribvane_IF::get_Scale(BSTR *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.Scale(); });
}

HRESULT TIScribvane_IF::get_ScaleY(BSTR *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.ScaleY(); });
}

HRESULT TIScribvane_IF::CellsLoaded()
{
    return call([](ScribvaneOperations &f) { f.CellsLoaded(); });
}

HRESULT TIScribvane_IF::get_FactorString(BSTR *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.FactorString(); });
}

HRESULT TIScribvane_IF::get_LastTakeoffInfo(BSTR *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.LastTakeoffInfo(); });
}

HRESULT TIScribvane_IF::put_LastTakeoffInfo(BSTR Value)
{
    return call([&](ScribvaneOperations &f) { f.setLastTakeoffInfo(text(Value)); });
}

HRESULT TIScribvane_IF::get_ExcelVersion(LONG *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.ExcelVersion(); });
}

HRESULT TIScribvane_IF::put_ExcelVersion(LONG Value)
{
    return call([&](ScribvaneOperations &f) { f.setExcelVersion(Value); });
}

HRESULT TIScribvane_IF::get_AutomaticConversion(VARIANT_BOOL *Value)
{
    return result(Value, [](ScribvaneOperations &f) { return f.AutomaticConversion(); });
}

// Called as a property read, yet it can change its argument: OldType is written back once the form
// has answered.
HRESULT TIScribvane_IF::get_IsSameScaleType(LONG *OldType, VARIANT_BOOL *Value)
{
    if (!OldType)
        return E_POINTER;
    return result(Value, [&](ScribvaneOperations &f) {
        int oldType = *OldType;
        const bool answer = f.IsSameScaleType(oldType);
        *OldType = oldType;
        return answer;
    });
}

// A property in form only: writing it runs the form's ShellToWeb with the number, and each write
// runs it again.
HRESULT TIScribvane_IF::put_WebShell(LONG Value)
{
    return call([&](ScribvaneOperations &f) { f.ShellToWeb(Value); });
}

HRESULT TIScribvane_IF::get_XRefSearchPaths(LONG DrawingNo, BSTR *Value)
{
    return result(Value, [&](ScribvaneOperations &f) { return f.XRefSearchPaths(DrawingNo); });
}

HRESULT TIScribvane_IF::put_XRefSearchPaths(LONG DrawingNo, BSTR Value)
{
    return call([&](ScribvaneOperations &f) { f.setXRefSearchPaths(DrawingNo, text(Value)); });
}

HRESULT TIScribvane_IF::ResetTabletAction()
{
    return call([](ScribvaneOperations &f) { f.ResetTabletAction(); });
}

HRESULT TIScribvane_IF::AddSelectedCell(BSTR SRC)
{
    return call([&](ScribvaneOperations &f) { f.AddSelectedCell(text(SRC)); });
}
