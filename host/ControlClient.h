#pragma once
#include "platform/com/ComInterfaces.h"
#include "platform/rtl/RtlException.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// The host's line to the control: made from the ProgID through the registry as a host creates
// any control, and called late-bound, by name (GetIDsOfNames) and Invoke, never through a class
// of the control library. What passes are the automation types of the interface.
using HostValue = std::variant<std::monostate, int, double, bool, QString>;

struct HostArgument
{
    HostValue Value;
    // Passed by reference: after the call Value holds what the control wrote back.
    bool ByRef = false;
};

// A failed activation or call: the result code and the control's own description when it gave one.
class ControlError : public rtl::Exception
{
public:
    ControlError(const QString &message, com::HRESULT code) : rtl::Exception(message), m_code(code) { }
    com::HRESULT Code() const { return m_code; }

private:
    com::HRESULT m_code;
};

QString HostValueText(const HostValue &value);

class ControlClient
{
public:
    // Registry -> class -> library -> class factory -> control, answering IDispatch.
    static std::unique_ptr<ControlClient> Activate(const QString &progId);
    explicit ControlClient(com::IDispatch *control); // takes over the reference
    ~ControlClient();
    ControlClient(const ControlClient &) = delete;
    ControlClient &operator=(const ControlClient &) = delete;

    // One entry, by its name: kind is DISPATCH_METHOD, DISPATCH_PROPERTYGET or
    // DISPATCH_PROPERTYPUT (the put's value is the last argument). Arguments in their natural
    // order. Throws ControlError naming the entry.
    HostValue Call(const QString &entry, com::WORD kind, std::vector<HostArgument> &arguments);

    HostValue Method(const QString &entry, std::vector<HostArgument> arguments = {});
    HostValue Get(const QString &property, std::optional<int> index = std::nullopt);
    void Put(const QString &property, const HostValue &value, std::optional<int> index = std::nullopt);
    QString GetText(const QString &property, std::optional<int> index = std::nullopt);
    int GetLong(const QString &property);
    bool GetBool(const QString &property);

    // The full path of the library the control came from (empty when the registry has none).
    QString LibraryPath() const { return m_libraryPath; }

private:
    com::DISPID idOf(const QString &entry);

    com::IDispatch *m_control;
    QHash<QString, com::DISPID> m_ids;
    QString m_libraryPath;
};
