// The interface contract, row by row as hosts were promised it: 95 entries in this order, each
// with its name, dispatch identifier, kind and parameters (type, in or in/out, the result last);
// get and put of one property share an identifier; identifiers between them are not answered;
// the dual interface's virtual table holds IDispatch's seven slots and then the entries in this
// order; every entry reaches the operation of its name with its arguments; the identifiers are
// the product's fixed ones.
#include "DispatchTestSupport.h"

#include <QStringList>
#include <cstring>
#include <set>

using namespace com;
using namespace dispatchtest;

namespace {

struct ContractRow
{
    int number;
    DISPID id;
    const char *name;
    const char *kind;
    const char *params; // "in long iUnits, inout double Area"; "-" for none
    const char *result; // "-" for none
};

const ContractRow kContract[] = {
    {1, 203, "digitize_Area", "method", "inout double Area", "long"},
    {2, 204, "digitize_ContLen", "method", "inout double Length", "long"},
    {3, 205, "digitize_Count", "method", "inout double Count", "long"},
    {4, 206, "digitize_OpenDwgFile", "method", "-", "VARIANT_BOOL"},
    {5, 207, "digitize_BrowseDwgFile", "method", "-", "VARIANT_BOOL"},
    {6, 210, "digitize_OpenRefFile", "method", "-", "VARIANT_BOOL"},
    {7, 211, "digitize_BrowseRefFile", "method", "-", "VARIANT_BOOL"},
    {8, 212, "digitize_Print", "method", "-", "long"},
    {9, 213, "digitize_Scale", "method", "-", "long"},
    {10, 214, "digitize_SecLen", "method", "inout double Length", "long"},
    {11, 215, "digitize_Setup", "method", "-", "long"},
    {12, 216, "digitize_Test", "method", "-", "VARIANT_BOOL"},
    {13, 217, "digitize_ChangeScale", "method",
     "in long iUnits, in BSTR sScale, in BSTR sScaleY, in double fFactor, in double fFactorY", "double"},
    {14, 226, "Append", "method", "in BSTR SRC, in BSTR DwgData", "-"},
    {15, 227, "Clear", "method", "-", "-"},
    {16, 228, "CopyImage", "method", "in long ImageIndex", "-"},
    {17, 231, "Load", "method", "in BSTR DwgData", "-"},
    {18, 240, "Print_Append", "method", "in BSTR DwgData", "-"},
    {19, 241, "Print_Initiate", "method", "-", "-"},
    {20, 242, "Print_Setup", "method", "-", "-"},
    {21, 246, "digitize_ChangeStyle", "method", "inout long Style", "-"},
    {22, 252, "IsSameDrawingType", "method", "inout long OldType", "VARIANT_BOOL"},
    {23, 254, "IsScribvaneCell", "method",
     "in BSTR DwgData, inout long DrawingNo, inout BSTR CellScale, inout BSTR FactorString, inout BSTR CellType, "
     "inout VARIANT_BOOL NewCell",
     "VARIANT_BOOL"},
    {24, 255, "UpdateCheck", "method", "-", "-"},
    {25, 257, "ReplaceDrawing", "method", "-", "VARIANT_BOOL"},
    {26, 258, "digitize_SelectDrawing", "method", "inout long Drawing", "VARIANT_BOOL"},
    {27, 262, "digitize_HelpAbout", "method", "-", "-"},
    {28, 263, "digitize_setVersion", "method", "in BSTR Version, in VARIANT_BOOL Use_XLAM", "-"},
    {29, 264, "AppFile", "get", "-", "BSTR"},
    {30, 264, "AppFile", "put", "in BSTR value", "-"},
    {31, 265, "HelpFile", "get", "-", "BSTR"},
    {32, 265, "HelpFile", "put", "in BSTR value", "-"},
    {33, 266, "InstallPath", "get", "-", "BSTR"},
    {34, 266, "InstallPath", "put", "in BSTR value", "-"},
    {35, 291, "CellType", "get", "-", "BSTR"},
    {36, 290, "CellScale", "get", "-", "BSTR"},
    {37, 220, "LineColor", "get", "-", "OLE_COLOR"},
    {38, 219, "Factor", "get", "-", "double"},
    {39, 209, "DrawingData", "get", "-", "BSTR"},
    {40, 209, "DrawingData", "put", "in BSTR value", "-"},
    {41, 201, "SRC", "get", "-", "BSTR"},
    {42, 201, "SRC", "put", "in BSTR value", "-"},
    {43, 202, "digitize_ManageDrawings", "method", "in VARIANT_BOOL NewCell", "VARIANT_BOOL"},
    {44, 218, "VisibleDrawingIndex", "get", "-", "long"},
    {45, 218, "VisibleDrawingIndex", "put", "in long value", "-"},
    {46, 223, "PathData", "get", "-", "BSTR"},
    {47, 223, "PathData", "put", "in BSTR value", "-"},
    {48, 224, "DrawingInfo", "get", "in long DrawingNo", "BSTR"},
    {49, 224, "DrawingInfo", "put", "in long DrawingNo, in BSTR value", "-"},
    {50, 225, "DrawingCount", "get", "-", "long"},
    {51, 230, "ManagerDrawingInfo", "get", "in long DrawingNo", "BSTR"},
    {52, 230, "ManagerDrawingInfo", "put", "in long DrawingNo, in BSTR value", "-"},
    {53, 232, "ManagerDrawingCount", "get", "-", "long"},
    {54, 233, "Manager_Initiate", "method", "-", "-"},
    {55, 234, "Manager_Terminate", "method", "-", "-"},
    {56, 235, "ManagerPathData", "get", "-", "BSTR"},
    {57, 235, "ManagerPathData", "put", "in BSTR value", "-"},
    {58, 236, "ApplyDefaults", "method", "-", "-"},
    {59, 237, "DefaultData", "get", "-", "BSTR"},
    {60, 237, "DefaultData", "put", "in BSTR value", "-"},
    {61, 238, "VisibleDescription", "get", "in long Index", "BSTR"},
    {62, 239, "VisibleDrawingName", "get", "in long Index", "BSTR"},
    {63, 243, "VisibleFullDrawingName", "get", "in long Index", "BSTR"},
    {64, 245, "CellStyle", "get", "-", "long"},
    {65, 247, "NewCell", "get", "-", "VARIANT_BOOL"},
    {66, 221, "ShowHints", "get", "-", "VARIANT_BOOL"},
    {67, 221, "ShowHints", "put", "in VARIANT_BOOL value", "-"},
    {68, 222, "DefaultHeader", "get", "-", "BSTR"},
    {69, 222, "DefaultHeader", "put", "in BSTR value", "-"},
    {70, 208, "Hidden", "get", "in long DrawingNo", "VARIANT_BOOL"},
    {71, 248, "FastMode", "get", "-", "VARIANT_BOOL"},
    {72, 249, "VisibleDrawingCount", "get", "-", "long"},
    {73, 250, "UpdateRequired", "get", "-", "VARIANT_BOOL"},
    {74, 251, "AbsoluteDrawingIndex", "get", "-", "long"},
    {75, 253, "DrawingListItemChange", "get", "-", "VARIANT_BOOL"},
    {76, 256, "NewProject", "method", "-", "-"},
    {77, 259, "Units", "get", "-", "long"},
    {78, 260, "ClearCells", "method", "-", "-"},
    {79, 261, "AbsoluteFullDrawingName", "get", "in long Index", "BSTR"},
    {80, 267, "Factory", "get", "-", "double"},
    {81, 268, "Scale", "get", "-", "BSTR"},
    {82, 269, "ScaleY", "get", "-", "BSTR"},
    {83, 270, "CellsLoaded", "method", "-", "-"},
    {84, 271, "FactorString", "get", "-", "BSTR"},
    {85, 272, "LastTakeoffInfo", "get", "-", "BSTR"},
    {86, 272, "LastTakeoffInfo", "put", "in BSTR value", "-"},
    {87, 244, "ExcelVersion", "get", "-", "long"},
    {88, 244, "ExcelVersion", "put", "in long value", "-"},
    {89, 273, "AutomaticConversion", "get", "-", "VARIANT_BOOL"},
    {90, 274, "IsSameScaleType", "get", "inout long OldType", "VARIANT_BOOL"},
    {91, 275, "WebShell", "put", "in long value", "-"},
    {92, 276, "XRefSearchPaths", "get", "in long DrawingNo", "BSTR"},
    {93, 276, "XRefSearchPaths", "put", "in long DrawingNo, in BSTR value", "-"},
    {94, 277, "ResetTabletAction", "method", "-", "-"},
    {95, 278, "AddSelectedCell", "method", "in BSTR SRC", "-"},
};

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
    return QString();
}

QString kindName(DispatchKind kind)
{
    return kind == DispatchKind::Method ? QStringLiteral("method")
        : kind == DispatchKind::Get     ? QStringLiteral("get")
                                        : QStringLiteral("put");
}

// The operation an entry forwards to, by the interface's naming rule.
QString operationOf(const ContractRow &row)
{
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
    struct Raw
    {
        uintptr_t ptr;
        ptrdiff_t adj;
    } raw;
    static_assert(sizeof(M) == sizeof(Raw));
    std::memcpy(&raw, &member, sizeof raw);
    return static_cast<int>((raw.ptr - 1) / sizeof(void *));
}

} // namespace

TEST(DispatchContract, TheTableIsThe95EntriesInInterfaceOrder)
{
    const auto members = ScribvaneDispatchTable().Members();
    ASSERT_EQ(members.size(), std::size(kContract));
    for (std::size_t i = 0; i < members.size(); ++i) {
        const ContractRow &row = kContract[i];
        const DispatchMember &m = members[i];
        SCOPED_TRACE(QStringLiteral("#%1 %2").arg(row.number).arg(QLatin1String(row.name)).toStdString());
        EXPECT_EQ(QLatin1String(m.Name), QLatin1String(row.name));
        EXPECT_EQ(m.Id, row.id);
        EXPECT_EQ(kindName(m.Kind), QLatin1String(row.kind));
        QStringList params;
        QString result = QStringLiteral("-");
        for (int p = 0; p < m.Count; ++p) {
            const ParamInfo info = m.Param(p);
            if (info.Direction == ParamDirection::RetVal) {
                result = typeName(info.Type);
                continue;
            }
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
    std::map<DISPID, QSet<QString>> names;
    std::map<DISPID, int> counts;
    for (const DispatchMember &m : ScribvaneDispatchTable().Members()) {
        names[m.Id].insert(QLatin1String(m.Name));
        ++counts[m.Id];
    }
    for (const auto &[id, set] : names) {
        SCOPED_TRACE(id);
        EXPECT_EQ(set.size(), 1);
        EXPECT_LE(counts[id], 2);
    }
}

TEST(DispatchContract, TheVirtualTableListsTheEntriesAfterIDispatch)
{
    using I = IIScribvane_IF;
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
    ASSERT_EQ(std::size(positions), 95u);
    EXPECT_EQ(slotOf(&com::IDispatch::QueryInterface), 0);
    EXPECT_EQ(slotOf(&com::IDispatch::Invoke), 6);
    for (int i = 0; i < 95; ++i) {
        SCOPED_TRACE(kContract[i].name);
        EXPECT_EQ(positions[i], 7 + i);
    }
}

TEST(DispatchContract, TheIdentifiersAreTheProductsOwn)
{
    EXPECT_EQ(GuidToString(CLSID_IScribvane_IF), QStringLiteral("{C891BD72-02F6-4BA3-8E4D-B7C7C149ECD2}"));
    EXPECT_EQ(GuidToString(IID_IIScribvane_IF), QStringLiteral("{0B0E51BF-E4E6-4B29-ADE7-F75594F199C7}"));
    EXPECT_EQ(GuidToString(DIID_IIScribvane_IFEvents), QStringLiteral("{53C18057-4058-4357-814B-89742AB0FFB7}"));
    EXPECT_EQ(GuidToString(LIBID_ScribvaneXL), QStringLiteral("{EACC0113-4656-4A2B-9912-8AF69940E1C3}"));
    EXPECT_STREQ(kScribvaneProgId, "ScribvaneXL.IScribvane_IF");
}

class DispatchContractCalls : public ControlTest
{ };

TEST_F(DispatchContractCalls, EveryEntryReachesItsOperationWithItsArguments)
{
    ComPtr<IDispatch> control;
    Make(control, IID_IDispatch);
    std::set<DISPID> used;
    for (const ContractRow &row : kContract) {
        SCOPED_TRACE(row.name);
        const DispatchMember *m = nullptr;
        for (const DispatchMember &candidate : ScribvaneDispatchTable().Members())
            if (candidate.Id == row.id && kindName(candidate.Kind) == QLatin1String(row.kind))
                m = &candidate;
        ASSERT_NE(m, nullptr);
        used.insert(row.id);

        // One argument per parameter; by-reference ones passed as references of their own type.
        std::vector<VARIANT> args;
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
        Form().Calls.clear();
        Call call;
        Invoke(call, control.Get(), row.id, flags, args);
        EXPECT_EQ(call.hr, S_OK);
        ASSERT_EQ(Form().Calls.size(), 1);
        const QString reached = Form().Calls.front();
        EXPECT_EQ(reached, operationOf(row) + u'(' + expected.join(u',') + u')');
        if (m->HasResult)
            EXPECT_EQ(call.result.vt, VarTypeOf(m->Param(m->Count - 1).Type));
        else
            EXPECT_EQ(call.result.vt, VT_EMPTY);
        for (VARIANT &v : args)
            VariantClear(&v);
        for (BSTR s : strings)
            SysFreeString(s);
    }

    // Identifiers the interface does not use answer nothing, whatever the call's kind.
    for (DISPID id = 195; id <= 300; ++id) {
        if (used.count(id))
            continue;
        SCOPED_TRACE(id);
        for (WORD flags : {DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT}) {
            Call call;
            Invoke(call, control.Get(), id, flags,
                   flags == DISPATCH_PROPERTYPUT ? std::vector{Long(1)} : std::vector<VARIANT>{});
            EXPECT_EQ(call.hr, DISP_E_MEMBERNOTFOUND);
        }
    }
    EXPECT_EQ(used.size(), 79u);
}
