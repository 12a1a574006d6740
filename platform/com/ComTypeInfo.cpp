/*
 * Describes a dispatch interface to callers by translating its member table on request.
 * CreateDispatchTypeInfo copies the description into a reference-counted object, but the table
 * itself is only pointed to and must outlive that object. A caller reads the member count from
 * GetTypeAttr, walks GetFuncDesc by index and uses the identifiers found there for GetNames and
 * GetDocumentation. Attribute and member descriptions are heap blocks that must come back through
 * ReleaseTypeAttr and ReleaseFuncDesc; the texts are BSTRs the caller frees.
 */
#include "platform/com/ComTypeInfo.h"

#include "platform/com/ComBstr.h"
#include "platform/com/ComModule.h"

#include <QStringList>
#include <algorithm>
#include <atomic>
#include <new>
#include <type_traits>

namespace com {

namespace {

INVOKEKIND invokeKindOf(DispatchKind kind)
{
    switch (kind) {
    case DispatchKind::Method:
        return INVOKE_FUNC;
    case DispatchKind::Get:
        return INVOKE_PROPERTYGET;
    case DispatchKind::Put:
        return INVOKE_PROPERTYPUT;
    }
    // Reached only by a value outside the enumerators.
    return INVOKE_FUNC;
}

// One block for a member's description and its parameters, handed out and taken back whole.
struct FuncDescBlock
{
    // Must stay the first member: callers hold a pointer to it, and ReleaseFuncDesc casts that
    // pointer back to the whole block.
    FUNCDESC Desc;
    // Room for the inputs of one member, so InputCount may not exceed kMaxDispatchParams.
    ELEMDESC Params[kMaxDispatchParams];
};
// Standard layout guarantees that the block and its first member share one address, which the cast
// in ReleaseFuncDesc relies on.
static_assert(std::is_standard_layout_v<FuncDescBlock>);

// The length is passed along in 16-bit units, so the text is not cut at an embedded zero.
BSTR newText(const QString &text)
{
    return SysAllocStringLen(reinterpret_cast<LPCOLESTR>(text.utf16()), static_cast<UINT>(text.size()));
}

class DispatchTypeInfo final : public ITypeInfo
{
public:
    explicit DispatchTypeInfo(DispatchInterfaceInfo description) : m_description(std::move(description)) { }

    HRESULT QueryInterface(REFIID riid, void **object) override
    {
        if (!object)
            return E_POINTER;
        if (!(riid == IID_IUnknown || riid == IID_ITypeInfo)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<ITypeInfo *>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    // The values follow the field order of TYPEATTR; the 0 is the locale identifier. The member
    // count is narrowed to 16 bits.
    HRESULT GetTypeAttr(TYPEATTR **attr) override
    {
        if (!attr)
            return E_POINTER;
        *attr = new (std::nothrow)
            TYPEATTR{m_description.Iid,
                     0,
                     TKIND_DISPATCH,
                     static_cast<WORD>(members().size()),
                     static_cast<WORD>(TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE),
                     m_description.MajorVersion,
                     m_description.MinorVersion};
        return *attr ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT GetFuncDesc(UINT index, FUNCDESC **desc) override
    {
        if (!desc)
            return E_POINTER;
        *desc = nullptr;
        // Valid indexes run from 0 to the count less one; with 5 members, index 5 is refused.
        if (index >= members().size())
            return TYPE_E_ELEMENTNOTFOUND;
        const DispatchMember &member = members()[index];
        // The braces zero the whole block, so unused parameter slots hold no leftovers.
        auto *block = new (std::nothrow) FuncDescBlock{};
        if (!block)
            return E_OUTOFMEMORY;
        const int inputs = member.InputCount();
        for (int p = 0; p < inputs; ++p) {
            const ParamInfo param = member.Param(p);
            const bool inOut = param.Direction == ParamDirection::InOut;
            // A VT_I4 parameter (3) passed in and out becomes 0x4003 with flags 1 | 2 = 3; as a
            // plain input it stays 3 with flag 1.
            block->Params[p].vt = static_cast<VARTYPE>(VarTypeOf(param.Type) | (inOut ? VT_BYREF : 0));
            block->Params[p].wParamFlags = inOut ? PARAMFLAG_FIN | PARAMFLAG_FOUT : PARAMFLAG_FIN;
        }
        FUNCDESC &d = block->Desc;
        d.memid = member.Id;
        d.funckind = FUNC_DISPATCH;
        d.invkind = invokeKindOf(member.Kind);
        d.cParams = static_cast<SHORT>(inputs);
        d.lprgelemdescParam = inputs ? block->Params : nullptr;
        // The result is the last parameter in the table, hence Count - 1; it is reported here and
        // not among the inputs.
        d.elemdescFunc.vt = member.HasResult ? VarTypeOf(member.Param(member.Count - 1).Type) : VARTYPE(VT_VOID);
        d.elemdescFunc.wParamFlags = PARAMFLAG_NONE;
        *desc = &d;
        return S_OK;
    }

    // A property's read and write share one identifier; its names are those of the first of
    // them in the table, as the interface lists the read before the write.
    HRESULT GetNames(MEMBERID id, BSTR *names, UINT maxNames, UINT *count) override
    {
        if (!names || !count)
            return E_POINTER;
        *count = 0;
        const DispatchMember *member = find(id);
        if (!member)
            return TYPE_E_ELEMENTNOTFOUND;
        // The member's own name comes first, then its inputs in order. A caller with room for
        // fewer gets the leading ones: maxNames 1 yields just the member's name.
        QStringList all{QLatin1String(member->Name)};
        for (int p = 0; p < member->InputCount(); ++p)
            all << member->Param(p).Name;
        const UINT n = std::min<UINT>(maxNames, static_cast<UINT>(all.size()));
        for (UINT i = 0; i < n; ++i) {
            names[i] = newText(all[static_cast<int>(i)]);
            if (!names[i]) {
                // Takes back the strings already made, so that on failure the caller owns none and
                // the count stays 0. If the third allocation fails, names 0 and 1 are freed.
                for (UINT j = 0; j < i; ++j)
                    SysFreeString(names[j]);
                return E_OUTOFMEMORY;
            }
        }
        *count = n;
        return S_OK;
    }

    HRESULT GetIDsOfNames(LPOLESTR *names, UINT count, MEMBERID *ids) override
    {
        // IID_NULL fills the reserved interface argument of the dispatch call.
        return m_description.Table->GetIDsOfNames(IID_NULL, names, count, ids);
    }

    HRESULT GetDocumentation(MEMBERID id, BSTR *name, BSTR *docString, DWORD *helpContext, BSTR *helpFile) override
    {
        QString nameText, docText;
        // MEMBERID_NIL asks about the interface itself. A member has a name but no help text, so
        // its docString comes back null. An unknown identifier returns before an output is
        // written.
        if (id == MEMBERID_NIL) {
            nameText = m_description.Name;
            docText = m_description.HelpString;
        } else if (const DispatchMember *member = find(id)) {
            nameText = QLatin1String(member->Name);
        } else {
            return TYPE_E_ELEMENTNOTFOUND;
        }
        if (helpContext)
            *helpContext = 0;
        if (helpFile)
            *helpFile = nullptr;
        if (docString)
            *docString = docText.isEmpty() ? nullptr : newText(docText);
        if (name)
            *name = newText(nameText);
        return S_OK;
    }

    void ReleaseTypeAttr(TYPEATTR *attr) override { delete attr; }
    // The block must be deleted as the type it was allocated as, not as a FUNCDESC.
    void ReleaseFuncDesc(FUNCDESC *desc) override { delete reinterpret_cast<FuncDescBlock *>(desc); }

private:
    ~DispatchTypeInfo() = default;

    std::span<const DispatchMember> members() const { return m_description.Table->Members(); }
    const DispatchMember *find(MEMBERID id) const
    {
        for (const DispatchMember &member : members())
            if (member.Id == id)
                return &member;
        return nullptr;
    }

    std::atomic<ULONG> m_refs{1};
    // Declared before m_description and so destroyed after it: the library's count drops once the
    // description is gone.
    ModuleLock m_lock;
    DispatchInterfaceInfo m_description;
};

} // namespace

HRESULT CreateDispatchTypeInfo(const DispatchInterfaceInfo &description, ITypeInfo **info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    // Refused here because the object's methods dereference the table without checking it.
    if (!description.Table)
        return E_INVALIDARG;
    *info = new (std::nothrow) DispatchTypeInfo(description);
    return *info ? S_OK : E_OUTOFMEMORY;
}

} // namespace com
