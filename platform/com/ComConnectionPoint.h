#pragma once
#include "platform/com/ComInterfaces.h"

#include <functional>

// The connection point of an object that takes one sink for one outgoing interface. It lives
// inside its container and counts its references there. Advise refuses a sink that does not
// answer the outgoing interface and a second sink while one is connected; the container hears of
// every change of the sink (null when it is let go).
namespace com {

class SingleSinkConnectionPoint final : public IConnectionPoint
{
public:
    using SinkChanged = std::function<void(IUnknown *sink)>;

    SingleSinkConnectionPoint(IConnectionPointContainer &container, const IID &iid, SinkChanged changed);
    ~SingleSinkConnectionPoint();
    SingleSinkConnectionPoint(const SingleSinkConnectionPoint &) = delete;
    SingleSinkConnectionPoint &operator=(const SingleSinkConnectionPoint &) = delete;

    const IID &Iid() const { return m_iid; }

    HRESULT QueryInterface(REFIID riid, void **object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetConnectionInterface(IID *iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer **container) override;
    HRESULT Advise(IUnknown *sink, DWORD *cookie) override;
    HRESULT Unadvise(DWORD cookie) override;

private:
    static constexpr DWORD kCookie = 1;

    IConnectionPointContainer &m_container;
    IID m_iid;
    SinkChanged m_changed;
    IUnknown *m_sink = nullptr;
};

} // namespace com
