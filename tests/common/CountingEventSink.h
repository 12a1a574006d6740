#pragma once
// A host's event sink for a control that raises nothing: it answers IUnknown, IDispatch and the
// one events interface it was made for (or, made without one, no events interface at all), and
// counts its references, so a test sees who holds it. It lives on the test's stack: the last
// release does not delete it.
#include "platform/com/ComInterfaces.h"

class CountingEventSink final : public com::IDispatch
{
public:
    explicit CountingEventSink(const com::IID &events, bool answersEvents = true)
        : m_events(events), m_answersEvents(answersEvents)
    { }

    com::ULONG Refs() const { return m_refs; }
    // How often the sink was asked for its events interface.
    int EventsAsked() const { return m_eventsAsked; }

    com::HRESULT QueryInterface(const com::IID &riid, void **object) override
    {
        if (!object)
            return com::E_POINTER;
        *object = nullptr;
        if (riid == m_events)
            ++m_eventsAsked;
        if (!(riid == com::IID_IUnknown || riid == com::IID_IDispatch || (m_answersEvents && riid == m_events)))
            return com::E_NOINTERFACE;
        *object = static_cast<com::IDispatch *>(this);
        AddRef();
        return com::S_OK;
    }
    com::ULONG AddRef() override { return ++m_refs; }
    com::ULONG Release() override { return --m_refs; }

    com::HRESULT GetTypeInfoCount(com::UINT *count) override
    {
        *count = 0;
        return com::S_OK;
    }
    com::HRESULT GetTypeInfo(com::UINT, com::LCID, com::ITypeInfo **info) override
    {
        *info = nullptr;
        return com::DISP_E_BADINDEX;
    }
    com::HRESULT GetIDsOfNames(const com::IID &, com::LPOLESTR *, com::UINT, com::LCID, com::DISPID *) override
    {
        return com::DISP_E_UNKNOWNNAME;
    }
    com::HRESULT Invoke(com::DISPID, const com::IID &, com::LCID, com::WORD, com::DISPPARAMS *, com::VARIANT *,
                        com::EXCEPINFO *, com::UINT *) override
    {
        return com::DISP_E_MEMBERNOTFOUND;
    }

private:
    com::IID m_events;
    bool m_answersEvents;
    com::ULONG m_refs = 1;
    int m_eventsAsked = 0;
};
