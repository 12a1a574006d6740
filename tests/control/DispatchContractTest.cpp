// The interface contract, row by row as hosts were promised it: 95 entries in this order, each
// with its name, dispatch identifier, kind and parameters (type, in or in/out, the result last);
// get and put of one property share an identifier; identifiers between them are not answered;
// the dual interface's virtual table holds IDispatch's seven slots and then the entries in this
// order; every entry reaches the operation of its name with its arguments; the identifiers are
// the product's fixed ones.
#include "common/DispatchContract.h"
#include "DispatchTestSupport.h"

#include <QStringList>
#include <cstring>
#include <set>

using namespace com;
using namespace dispatchtest;
using namespace dispatchcontract;

namespace {

// Spells a parameter type the way the contract rows do, so the table test can compare text with
// text. The words must match the spelling in kContract exactly.
QString typeName(ParamType type)
{
    switch (type) {
    case ParamType::Long:
        return QStringLiteral("long");
    case ParamType::Double:
        return QStringLiteral("double");
    case ParamType::Bool:
        return QStringLiteral("VARIANT_BOOL");
    case ParamType::String:
        return QStringLiteral("BSTR");
    case ParamType::Color:
        return QStringLiteral("OLE_COLOR");
    }
    // Reached only by a value outside the five cases above. The empty name then shows up as a
    // mismatch in the compared text.
    return QString();
}

// The result is compared with the kind column of a contract row, both in the table test and when
// the call test looks up an entry. Whatever is neither Method nor Get counts as a put.
QString kindName(DispatchKind kind)
{
    return kind == DispatchKind::Method ? QStringLiteral("method")
        : kind == DispatchKind::Get     ? QStringLiteral("get")
                                        : QStringLiteral("put");
}

// The operation an entry forwards to, by the interface's naming rule.
QString operationOf(const ContractRow &row)
{
    // The two renamed entries are tested before the general rule, so a put of WebShell is expected
    // as ShellToWeb and not as setWebShell. Otherwise a put gains the prefix "set" (put AppFile
    // gives setAppFile), while a get or a method keeps its own name.
    const QString name = QString::fromLatin1(row.name);
    if (name == QLatin1String("Factory"))
        return QStringLiteral("FactorY");
    if (name == QLatin1String("WebShell"))
        return QStringLiteral("ShellToWeb");
    return QLatin1String(row.kind) == QLatin1String("put") ? QStringLiteral("set") + name : name;
}

// Where a pointer to a virtual member lands in the virtual table (Itanium C++ ABI: the pointer
// holds one more than the slot's byte offset).
template <typename M> int slotOf(M member)
{
    // Mirrors the two words of a member function pointer: the encoded slot offset and the
    // adjustment of the object pointer. Only the first is used.
    struct Raw
    {
        uintptr_t ptr;
        ptrdiff_t adj;
    } raw;
    // The copy below reads exactly one Raw out of the member pointer, so the two sizes have to
    // agree.
    static_assert(sizeof(M) == sizeof(Raw));
    // Copying the bytes avoids reading the member pointer through an unrelated type, which the
    // language leaves undefined.
    std::memcpy(&raw, &member, sizeof raw);
    // With 8-byte pointers, slot 7 lies at byte offset 56 and is held as 57, and (57 - 1) / 8
    // gives 7 again. This holds only for virtual members; for others the word is a plain function
    // address.
    return static_cast<int>((raw.ptr - 1) / sizeof(void *));
}

} // namespace

TEST(DispatchContract, TheTableIsThe95EntriesInInterfaceOrder)
{
    const auto members = ScribvaneDispatchTable().Members();
    // Stops the test on a mismatch, because the loop indexes kContract by the position in the
    // dispatch table.
    ASSERT_EQ(members.size(), std::size(kContract));
    for (std::size_t i = 0; i < members.size(); ++i) {
        const ContractRow &row = kContract[i];
        const DispatchMember &m = members[i];
        SCOPED_TRACE(QStringLiteral("#%1 %2").arg(row.number).arg(QLatin1String(row.name)).toStdString());
        EXPECT_EQ(QLatin1String(m.Name), QLatin1String(row.name));
        EXPECT_EQ(m.Id, row.id);
        EXPECT_EQ(kindName(m.Kind), QLatin1String(row.kind));
        QStringList params;
        // A dash stands for "no result" here and for "no parameters" below, as in the contract
        // rows.
        QString result = QStringLiteral("-");
        for (int p = 0; p < m.Count; ++p) {
            const ParamInfo info = m.Param(p);
            // The result is declared as a parameter too, but the contract gives it a column of its
            // own, so it is kept out of the parameter list.
            if (info.Direction == ParamDirection::RetVal) {
                result = typeName(info.Type);
                continue;
            }
            // An in/out long called X becomes "inout long X". Parameter names are part of the
            // comparison, so renaming one fails the test.
            params << (info.Direction == ParamDirection::InOut ? QStringLiteral("inout ") : QStringLiteral("in ")) +
                    typeName(info.Type) + u' ' + info.Name;
        }
        EXPECT_EQ(params.isEmpty() ? QStringLiteral("-") : params.join(QStringLiteral(", ")),
                  QLatin1String(row.params));
        EXPECT_EQ(result, QLatin1String(row.result));
        EXPECT_GE(m.Id, 201);
        EXPECT_LE(m.Id, 291);
    }
}

TEST(DispatchContract, ThePropertiesGetAndPutShareOneIdentifierAndNothingElseDoes)
{
    // The set folds the get and the put of one property into a single name, while the count still
    // sees both entries.
    std::map<DISPID, QSet<QString>> names;
    std::map<DISPID, int> counts;
    for (const DispatchMember &m : ScribvaneDispatchTable().Members()) {
        names[m.Id].insert(QLatin1String(m.Name));
        ++counts[m.Id];
    }
    for (const auto &[id, set] : names) {
        SCOPED_TRACE(id);
        // Two differently named entries under one identifier would make this 2.
        EXPECT_EQ(set.size(), 1);
        // One entry, or a get and a put; a third entry under the same identifier fails even if it
        // has the same name.
        EXPECT_LE(counts[id], 2);
    }
}

TEST(DispatchContract, TheVirtualTableListsTheEntriesAfterIDispatch)
{
    using I = IIScribvane_IF;
    // Listed in contract order, so index i belongs to kContract[i]. Unlike the identifier, the
    // slot is not shared: get_AppFile at index 28 belongs in slot 35 and put_AppFile in slot 36.
    const int positions[] = {
        slotOf(&I::digitize_Area),
        slotOf(&I::digitize_ContLen),
        slotOf(&I::digitize_Count),
        slotOf(&I::digitize_OpenDwgFile),
        slotOf(&I::digitize_BrowseDwgFile),
        slotOf(&I::digitize_OpenRefFile),
        slotOf(&I::digitize_BrowseRefFile),
        slotOf(&I::digitize_Print),
        slotOf(&I::digitize_Scale),
        slotOf(&I::digitize_SecLen),
        slotOf(&I::digitize_Setup),
        slotOf(&I::digitize_Test),
        slotOf(&I::digitize_ChangeScale),
        slotOf(&I::Append),
        slotOf(&I::Clear),
        slotOf(&I::CopyImage),
        slotOf(&I::Load),
        slotOf(&I::Print_Append),
        slotOf(&I::Print_Initiate),
        slotOf(&I::Print_Setup),
        slotOf(&I::digitize_ChangeStyle),
        slotOf(&I::IsSameDrawingType),
        slotOf(&I::IsScribvaneCell),
        slotOf(&I::UpdateCheck),
        slotOf(&I::ReplaceDrawing),
        slotOf(&I::digitize_SelectDrawing),
        slotOf(&I::digitize_HelpAbout),
        slotOf(&I::digitize_setVersion),
        slotOf(&I::get_AppFile),
        slotOf(&I::put_AppFile),
        slotOf(&I::get_HelpFile),
        slotOf(&I::put_HelpFile),
        slotOf(&I::get_InstallPath),
        slotOf(&I::put_InstallPath),
        slotOf(&I::get_CellType),
        slotOf(&I::get_CellScale),
        slotOf(&I::get_LineColor),
        slotOf(&I::get_Factor),
        slotOf(&I::get_DrawingData),
        slotOf(&I::put_DrawingData),
        slotOf(&I::get_SRC),
        slotOf(&I::put_SRC),
        slotOf(&I::digitize_ManageDrawings),
        slotOf(&I::get_VisibleDrawingIndex),
        slotOf(&I::put_VisibleDrawingIndex),
        slotOf(&I::get_PathData),
        slotOf(&I::put_PathData),
        slotOf(&I::get_DrawingInfo),
        slotOf(&I::put_DrawingInfo),
        slotOf(&I::get_DrawingCount),
        slotOf(&I::get_ManagerDrawingInfo),
        slotOf(&I::put_ManagerDrawingInfo),
        slotOf(&I::get_ManagerDrawingCount),
        slotOf(&I::Manager_Initiate),
        slotOf(&I::Manager_Terminate),
        slotOf(&I::get_ManagerPathData),
        slotOf(&I::put_ManagerPathData),
        slotOf(&I::ApplyDefaults),
        slotOf(&I::get_DefaultData),
        slotOf(&I::put_DefaultData),
        slotOf(&I::get_VisibleDescription),
        slotOf(&I::get_VisibleDrawingName),
        slotOf(&I::get_VisibleFullDrawingName),
        slotOf(&I::get_CellStyle),
        slotOf(&I::get_NewCell),
        slotOf(&I::get_ShowHints),
        slotOf(&I::put_ShowHints),
        slotOf(&I::get_DefaultHeader),
        slotOf(&I::put_DefaultHeader),
        slotOf(&I::get_Hidden),
        slotOf(&I::get_FastMode),
        slotOf(&I::get_VisibleDrawingCount),
        slotOf(&I::get_UpdateRequired),
        slotOf(&I::get_AbsoluteDrawingIndex),
        slotOf(&I::get_DrawingListItemChange),
        slotOf(&I::NewProject),
        slotOf(&I::get_Units),
        slotOf(&I::ClearCells),
        slotOf(&I::get_AbsoluteFullDrawingName),
        slotOf(&I::get_Factory),
        slotOf(&I::get_Scale),
        slotOf(&I::get_ScaleY),
        slotOf(&I::CellsLoaded),
        slotOf(&I::get_FactorString),
        slotOf(&I::get_LastTakeoffInfo),
        slotOf(&I::put_LastTakeoffInfo),
        slotOf(&I::get_ExcelVersion),
        slotOf(&I::put_ExcelVersion),
        slotOf(&I::get_AutomaticConversion),
        slotOf(&I::get_IsSameScaleType),
        slotOf(&I::put_WebShell),
        slotOf(&I::get_XRefSearchPaths),
        slotOf(&I::put_XRefSearchPaths),
        slotOf(&I::ResetTabletAction),
        slotOf(&I::AddSelectedCell),
    };
    // Guards the fixed bound of 95 in the loop below.
    ASSERT_EQ(std::size(positions), 95u);
    // Pins both ends of the seven inherited slots, 0 to 6, from which the base of 7 below follows.
    // An extra virtual among them, a destructor for instance, would shift everything after it.
    EXPECT_EQ(slotOf(&com::IDispatch::QueryInterface), 0);
    EXPECT_EQ(slotOf(&com::IDispatch::Invoke), 6);
    for (int i = 0; i < 95; ++i) {
        SCOPED_TRACE(kContract[i].name);
        // The last entry, index 94, must land in slot 101. Early-bound callers have these numbers
        // compiled in, so inserting or moving a virtual member breaks them even when every name
        // still resolves.
        EXPECT_EQ(positions[i], 7 + i);
    }
}

// Hosts find the class, its interfaces and its type library by these values, so a changed digit
// cuts off existing callers.
TEST(DispatchContract, TheIdentifiersAreTheProductsOwn)
{
    EXPECT_EQ(GuidToString(CLSID_IScribvane_IF), QStringLiteral("{C891BD72-02F6-4BA3-8E4D-B7C7C149ECD2}"));
    EXPECT_EQ(GuidToString(IID_IIScribvane_IF), QStringLiteral("{0B0E51BF-E4E6-4B29-ADE7-F75594F199C7}"));
    EXPECT_EQ(GuidToString(DIID_IIScribvane_IFEvents), QStringLiteral("{53C18057-4058-4357-814B-89742AB0FFB7}"));
    EXPECT_EQ(GuidToString(LIBID_ScribvaneXL), QStringLiteral("{EACC0113-4656-4A2B-9912-8AF69940E1C3}"));
    EXPECT_STREQ(kScribvaneProgId, "ScribvaneXL.IScribvane_IF");
}

// A suite cannot mix TEST and TEST_F, so the call test needs a suite name apart from
// DispatchContract. It inherits the recording implementation that ControlTest installs.
class DispatchContractCalls : public ControlTest
{ };

TEST_F(DispatchContractCalls, EveryEntryReachesItsOperationWithItsArguments)
{
    ComPtr<IDispatch> control;
    Make(control, IID_IDispatch);
    // Collects each identifier once, however many entries share it; the sweep at the end skips
    // these.
    std::set<DISPID> used;
    for (const ContractRow &row : kContract) {
        SCOPED_TRACE(row.name);
        const DispatchMember *m = nullptr;
        // The identifier alone is ambiguous for a property with both get and put, so the kind
        // takes part in the match.
        for (const DispatchMember &candidate : ScribvaneDispatchTable().Members())
            if (candidate.Id == row.id && kindName(candidate.Kind) == QLatin1String(row.kind))
                m = &candidate;
        ASSERT_NE(m, nullptr);
        used.insert(row.id);

        // One argument per parameter; by-reference ones passed as references of their own type.
        std::vector<VARIANT> args;
        // These four vectors get their full size up front because by-reference arguments hold the
        // addresses of their elements; growing them later could move the elements. An entry may
        // therefore have at most 8 inputs.
        std::vector<LONG> longs(8);
        std::vector<double> doubles(8);
        std::vector<VARIANT_BOOL> bools(8);
        std::vector<BSTR> strings(8, nullptr);
        QStringList expected;
        for (int p = 0; p < m->InputCount(); ++p) {
            const ParamInfo info = m->Param(p);
            const bool ref = info.Direction == ParamDirection::InOut;
            switch (info.Type) {
            case ParamType::Long:
                // The value depends on the position (40, 41, 42 and so on), so two swapped long
                // arguments show up in the recorded call.
                longs[p] = 40 + p;
                args.push_back(ref ? Ref(VT_I4, &longs[p]) : Long(longs[p]));
                expected << QString::number(longs[p]);
                break;
            case ParamType::Double:
                doubles[p] = 1.5 + p;
                args.push_back(ref ? Ref(VT_R8, &doubles[p]) : Double(doubles[p]));
                expected << QString::number(doubles[p]);
                break;
            case ParamType::Bool:
                bools[p] = VARIANT_TRUE;
                args.push_back(ref ? Ref(VT_BOOL, &bools[p]) : Bool(bools[p]));
                expected << QStringLiteral("true");
                break;
            case ParamType::String:
                if (ref) {
                    // The string stays owned by the strings vector and the argument only refers to
                    // it; a string passed by value is owned by its argument instead.
                    strings[p] = ToBstr(QStringLiteral("text%1").arg(p));
                    args.push_back(Ref(VT_BSTR, &strings[p]));
                } else {
                    args.push_back(String(QStringLiteral("text%1").arg(p)));
                }
                expected << QStringLiteral("text%1").arg(p);
                break;
            case ParamType::Color:
                FAIL() << "no entry takes a colour";
            }
        }
        const WORD flags = m->Kind == DispatchKind::Method ? DISPATCH_METHOD
            : m->Kind == DispatchKind::Get                 ? DISPATCH_PROPERTYGET
                                                           : DISPATCH_PROPERTYPUT;
        // Drops what earlier calls recorded, so that the count below concerns this entry alone.
        Form().Calls.clear();
        Call call;
        Invoke(call, control.Get(), row.id, flags, args);
        EXPECT_EQ(call.hr, S_OK);
        // Exactly one operation may run per call, and front() below needs a recorded one.
        ASSERT_EQ(Form().Calls.size(), 1);
        const QString reached = Form().Calls.front();
        // For a put of AppFile with one string argument the recorded text must be
        // "setAppFile(text0)", which checks operation, argument order and converted values
        // together.
        EXPECT_EQ(reached, operationOf(row) + u'(' + expected.join(u',') + u')');
        // The result is the last parameter, so its declared type fixes the variant type returned.
        // Without a result the variant must stay empty, as the constructor of Call left it.
        if (m->HasResult)
            EXPECT_EQ(call.result.vt, VarTypeOf(m->Param(m->Count - 1).Type));
        else
            EXPECT_EQ(call.result.vt, VT_EMPTY);
        // Frees the strings passed by value. Clearing a by-reference argument leaves its target
        // alone, so the loop after this frees those strings exactly once; unused places are null,
        // which SysFreeString accepts.
        for (VARIANT &v : args)
            VariantClear(&v);
        for (BSTR s : strings)
            SysFreeString(s);
    }

    // Identifiers the interface does not use answer nothing, whatever the call's kind.
    for (DISPID id = 195; id <= 300; ++id) {
        // The sweep covers the gaps between the entries and some identifiers on either side of the
        // 201 to 291 range.
        if (used.count(id))
            continue;
        SCOPED_TRACE(id);
        for (WORD flags : {DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT}) {
            Call call;
            // A put carries a value, since Invoke names one argument as the property's new value;
            // the other two kinds go without arguments.
            Invoke(call, control.Get(), id, flags,
                   flags == DISPATCH_PROPERTYPUT ? std::vector{Long(1)} : std::vector<VARIANT>{});
            EXPECT_EQ(call.hr, DISP_E_MEMBERNOTFOUND);
        }
    }
    // 95 entries, of which 16 properties have both a get and a put under one identifier, leave 95
    // - 16 = 79 distinct ones.
    EXPECT_EQ(used.size(), 79u);
}
