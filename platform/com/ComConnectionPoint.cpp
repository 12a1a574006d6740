/*
 * Implements a connection point that holds at most one event sink. Advise takes the sink and
 * reports it through m_changed; Unadvise reports null and lets it go. Reference counts are passed
 * on to the container, so a reference to this object keeps the container alive.
 */
#include "platform/com/ComConnectionPoint.h"

namespace com {

SingleSinkConnectionPoint::SingleSinkConnectionPoint(IConnectionPointContainer &container, const IID &iid,
                                                     SinkChanged changed)
    : m_container(container), m_iid(iid), m_changed(std::move(changed))
{ }

// The container is going: the sink is let go without telling it.
SingleSinkConnectionPoint::~SingleSinkConnectionPoint()
{
    if (m_sink)
        m_sink->Release();
}

HRESULT SingleSinkConnectionPoint::QueryInterface(REFIID riid, void **object)
{
    if (!object)
        return E_POINTER;
    if (!(riid == IID_IUnknown || riid == IID_IConnectionPoint)) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IConnectionPoint *>(this);
    AddRef();
    return S_OK;
}

ULONG SingleSinkConnectionPoint::AddRef()
{
    return m_container.AddRef();
}

ULONG SingleSinkConnectionPoint::Release()
{
    return m_container.Release();
}

HRESULT SingleSinkConnectionPoint::GetConnectionInterface(IID *iid)
{
    if (!iid)
        return E_POINTER;
    *iid = m_iid;
    return S_OK;
}

HRESULT SingleSinkConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer **container)
{
    if (!container)
        return E_POINTER;
    m_container.AddRef();
    *container = &m_container;
    return S_OK;
}

HRESULT SingleSinkConnectionPoint::Advise(IUnknown *sink, DWORD *cookie)
{
    if (!cookie)
        return E_POINTER;
    *cookie = 0;
    if (!sink)
        return E_POINTER;
    if (m_sink)
        return CONNECT_E_ADVISELIMIT;
    IUnknown *events = nullptr;
    // Only tests that the sink offers the event interface; that reference is given back and the
    // IUnknown passed in is kept, so m_changed receives the IUnknown.
    if (FAILED(sink->QueryInterface(m_iid, reinterpret_cast<void **>(&events))) || !events)
        return CONNECT_E_CANNOTCONNECT;
    events->Release();
    sink->AddRef();
    m_sink = sink;
    *cookie = kCookie;
    if (m_changed)
        m_changed(m_sink);
    return S_OK;
}

HRESULT SingleSinkConnectionPoint::Unadvise(DWORD cookie)
{
    if (!m_sink || cookie != kCookie)
        return CONNECT_E_NOCONNECTION;
    // The slot is emptied before m_changed runs, so the callback finds no sink connected, and the
    // release comes last, so the sink's reference is held until the callback is done.
    IUnknown *sink = m_sink;
    m_sink = nullptr;
    if (m_changed)
        m_changed(nullptr);
    sink->Release();
    return S_OK;
}

} // namespace com
