#pragma once
#include "platform/com/ComInterfaces.h"

#include <QString>
#include <array>
#include <cstddef>
#include <span>
#include <utility>

// A dispatch interface described by one table of members. Each row names a member of a dual
// interface, its dispatch identifier and kind, and the names of its parameters; the parameter
// types come from the member's own signature, so the table cannot drift from the interface.
// The table answers GetIDsOfNames and Invoke, and describes the interface to its tests.
namespace com {

enum class DispatchKind : WORD { Method = DISPATCH_METHOD, Get = DISPATCH_PROPERTYGET, Put = DISPATCH_PROPERTYPUT };
// The automation types a member passes: LONG, double, VARIANT_BOOL, BSTR and OLE_COLOR.
enum class ParamType { Long, Double, Bool, String, Color };
enum class ParamDirection { In, InOut, RetVal };

struct ParamShape
{
    ParamType Type;
    bool ByRef;
};

struct ParamInfo
{
    QString Name; // empty for the result
    ParamType Type;
    ParamDirection Direction;
};

VARTYPE VarTypeOf(ParamType type);

inline constexpr int kMaxDispatchParams = 16;

// The converted arguments of one call, as the member's C++ parameters take them.
class DispatchArgs
{
public:
    DispatchArgs();
    ~DispatchArgs();
    DispatchArgs(const DispatchArgs &) = delete;
    DispatchArgs &operator=(const DispatchArgs &) = delete;

    VARIANT &Value(int index) { return m_values[index]; }
    void *&Ref(int index) { return m_refs[index]; }

private:
    std::array<VARIANT, kMaxDispatchParams> m_values;
    std::array<void *, kMaxDispatchParams> m_refs{};
};

using DispatchThunk = HRESULT (*)(void *target, DispatchArgs &args);

struct DispatchMember
{
    const char *Name;
    DISPID Id;
    DispatchKind Kind;
    const char *ParamNames; // comma-separated, without the result
    const ParamShape *Shapes;
    int Count; // parameters including the result
    bool HasResult; // the last parameter is the out-and-retval result
    DispatchThunk Thunk;

    ParamInfo Param(int index) const;
    // Parameters the caller passes (all but the result).
    int InputCount() const { return HasResult ? Count - 1 : Count; }
};

namespace detail {

template <typename T> struct ParamTraits;
template <> struct ParamTraits<LONG>
{
    static constexpr ParamShape Shape{ParamType::Long, false};
};
template <> struct ParamTraits<double>
{
    static constexpr ParamShape Shape{ParamType::Double, false};
};
template <> struct ParamTraits<VARIANT_BOOL>
{
    static constexpr ParamShape Shape{ParamType::Bool, false};
};
template <> struct ParamTraits<BSTR>
{
    static constexpr ParamShape Shape{ParamType::String, false};
};
template <> struct ParamTraits<OLE_COLOR>
{
    static constexpr ParamShape Shape{ParamType::Color, false};
};
template <typename T> struct ParamTraits<T *>
{
    static constexpr ParamShape Shape{ParamTraits<T>::Shape.Type, true};
};

template <typename T> T ArgumentAt(DispatchArgs &args, int index)
{
    // A BSTR is itself a pointer: a string passed by value, not a reference.
    if constexpr (std::is_same_v<T, BSTR>) {
        return args.Value(index).bstrVal;
    } else if constexpr (std::is_pointer_v<T>) {
        return static_cast<T>(args.Ref(index));
    } else if constexpr (std::is_same_v<T, LONG>) {
        return args.Value(index).lVal;
    } else if constexpr (std::is_same_v<T, double>) {
        return args.Value(index).dblVal;
    } else if constexpr (std::is_same_v<T, VARIANT_BOOL>) {
        return args.Value(index).boolVal;
    } else {
        static_assert(std::is_same_v<T, OLE_COLOR>);
        return args.Value(index).ulVal;
    }
}

template <auto Fn> struct MemberTraits;
template <typename I, typename... Ts, HRESULT (I::*Fn)(Ts...)> struct MemberTraits<Fn>
{
    static constexpr std::array<ParamShape, sizeof...(Ts)> Shapes{ParamTraits<Ts>::Shape...};

    static HRESULT Thunk(void *target, DispatchArgs &args)
    {
        return call(static_cast<I *>(target), args, std::index_sequence_for<Ts...>{});
    }

private:
    template <std::size_t... N> static HRESULT call(I *object, DispatchArgs &args, std::index_sequence<N...>)
    {
        return (object->*Fn)(ArgumentAt<Ts>(args, static_cast<int>(N))...);
    }
};

constexpr int CountNames(const char *names)
{
    if (!names || !*names)
        return 0;
    int count = 1;
    for (const char *c = names; *c; ++c)
        if (*c == ',')
            ++count;
    return count;
}

inline void InvalidDispatchRow() { }

} // namespace detail

// One row of a table. The member's signature gives the parameter types; `paramNames` names the
// parameters the caller passes. One parameter more in the signature than names makes the last
// one the result, which must be a pointer; a get has a result; a put has none and takes its value
// last. A row that breaks these rules does not compile.
template <auto Fn>
consteval DispatchMember DispatchRow(const char *name, DISPID id, DispatchKind kind, const char *paramNames)
{
    using Traits = detail::MemberTraits<Fn>;
    constexpr int count = static_cast<int>(Traits::Shapes.size());
    const int named = detail::CountNames(paramNames);
    const bool hasResult = named + 1 == count;
    if (count > kMaxDispatchParams || (!hasResult && named != count))
        detail::InvalidDispatchRow();
    if (hasResult && !Traits::Shapes[count - 1].ByRef)
        detail::InvalidDispatchRow();
    if (kind == DispatchKind::Get && !hasResult)
        detail::InvalidDispatchRow();
    if (kind == DispatchKind::Put && (hasResult || named == 0 || Traits::Shapes[count - 1].ByRef))
        detail::InvalidDispatchRow();
    return DispatchMember{name, id, kind, paramNames, Traits::Shapes.data(), count, hasResult, &Traits::Thunk};
}

class DispatchTable
{
public:
    explicit constexpr DispatchTable(std::span<const DispatchMember> members) : m_members(members) { }

    std::span<const DispatchMember> Members() const { return m_members; }
    // The member a call with these flags reaches: a write for DISPATCH_PROPERTYPUT, else the
    // method when DISPATCH_METHOD is set, else the read when DISPATCH_PROPERTYGET is set.
    const DispatchMember *Find(DISPID id, WORD flags) const;

    // Member names match without regard to case; further names are parameter names of that
    // member and answer their position.
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR *names, UINT count, DISPID *ids) const;
    // Converts the arguments to the member's types (by-value arguments converted, references
    // of the exact type passed through, references to variants converted and written back),
    // calls the member on `target` and hands back the result. A failing member gives
    // DISP_E_EXCEPTION with the thread's error information in `exception` and its result in
    // `exception->scode`. Argument errors name the failing argument in `argumentError`.
    HRESULT Invoke(void *target, DISPID id, REFIID riid, WORD flags, DISPPARAMS *params, VARIANT *result,
                   EXCEPINFO *exception, UINT *argumentError) const;

private:
    std::span<const DispatchMember> m_members;
};

} // namespace com
