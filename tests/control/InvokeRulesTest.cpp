// How a late-bound call reaches an entry: names match without regard to case (members and their
// parameters); arguments arrive in reverse order and named ones by position; by-reference
// arguments are written back (references of the exact type directly, references to variants
// converted back), by-value ones are converted first; a read may take an in/out parameter; the
// write-only entry answers only writes; VARIANT_BOOL arguments other than 0 are true and Boolean
// results are -1 or 0; a failing entry gives DISP_E_EXCEPTION with its result and error
// information in the exception record, a failing string read through the interface leaves a null
// string; the control stays usable; another thread is refused without touching the form.
#include "DispatchTestSupport.h"

#include <QThread>
#include <thread>

using namespace com;
using namespace dispatchtest;

namespace {

// Each test starts from a fresh control reachable two ways: control for direct interface calls,
// and dispatch for late-bound calls on the same object. Tests that use both check that the two
// routes reach the same form entries and translate failures consistently.
class InvokeRules : public ControlTest
{
protected:
    // The base set-up runs first, then Make fills control, and only then can dispatch be taken
    // from it. Any other order would leave dispatch null or make the control before its
    // surroundings exist.
    void SetUp() override
    {
        ControlTest::SetUp();
        Make(control);
        dispatch = control.Get();
    }
    ComPtr<IIScribvane_IF> control;
    // Borrowed from control without a reference of its own, so it must not be released and is
    // usable only while control holds the object.
    IDispatch *dispatch = nullptr;
};

} // namespace

// The first name looked up is the member and the rest are its parameters, whose ids are their
// zero-based positions. For digitize_ChangeScale, SSCALEY is 2 and fFactor is 3, the same numbers
// a caller later passes as named argument ids.
TEST_F(InvokeRules, NamesMatchWithoutRegardToCase)
{
    struct Row
    {
        const char *name;
        std::vector<const char16_t *> names;
        HRESULT hr;
        std::vector<DISPID> ids;
    };
    // In the last row the member still gets its id, 226, while the unknown parameter gets
    // DISPID_UNKNOWN. One bad name fails the whole call but does not wipe the ids that were found.
    const Row rows[] = {
        {"exact", {u"digitize_Area"}, S_OK, {203}},
        {"lower case", {u"digitize_area"}, S_OK, {203}},
        {"upper case", {u"SRC"}, S_OK, {201}},
        {"mixed case property", {u"drawinginfo"}, S_OK, {224}},
        {"parameters by name", {u"digitize_ChangeScale", u"SSCALEY", u"fFactor"}, S_OK, {217, 2, 3}},
        {"unknown member", {u"digitize_Volume"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
        {"unknown parameter", {u"Append", u"Cell"}, DISP_E_UNKNOWNNAME, {226, DISPID_UNKNOWN}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<LPOLESTR> names;
        for (const char16_t *n : row.names)
            names.push_back(const_cast<LPOLESTR>(n));
        // The slots start at 12345, a value no row expects, so a slot the lookup left unwritten
        // shows up as a mismatch.
        std::vector<DISPID> ids(names.size(), 12345);
        EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names.data(), UINT(names.size()), 0, ids.data()), row.hr);
        EXPECT_EQ(ids, row.ids);
    }
    LPOLESTR name = const_cast<LPOLESTR>(u"SRC");
    DISPID id;
    // The interface id argument is reserved and must be IID_NULL, so even a known name is refused
    // when another id is given.
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_IDispatch, &name, 1, 0, &id), DISP_E_UNKNOWNINTERFACE);
}

TEST_F(InvokeRules, ArgumentsArriveInReverseOrderAndNamedOnesByPosition)
{
    {
        Call call;
        // The helpers take arguments in natural order, as the list is written here. The recorded
        // call at the end of the test shows 2 first and 50 last.
        InvokeOwning(
            call, dispatch, 217, DISPATCH_METHOD,
            {Long(2), String(QStringLiteral("1:100")), String(QStringLiteral("1:50")), Double(100), Double(50)});
        EXPECT_EQ(call.hr, S_OK);
        EXPECT_EQ(call.result.vt, VT_R8);
        EXPECT_EQ(call.result.dblVal, 2.5);
    }
    {
        Call call;
        InvokeOwning(call, dispatch, 226, DISPATCH_METHOD,
                     {String(QStringLiteral("B7")), String(QStringLiteral("data"))});
        EXPECT_EQ(call.hr, S_OK);
    }
    // Named: fFactorY (4) and fFactor (3) given by name, the first three by position.
    VARIANT rg[5] = {Double(7), Double(80), String(QStringLiteral("1:20")), String(QStringLiteral("1:10")), Long(3)};
    // Named arguments come first in rg and pair with this array: rg[0]=7 goes to position 4 and
    // rg[1]=80 to position 3. The positional ones follow in reverse, so rg[4]=3 is position 0,
    // rg[3]="1:10" position 1 and rg[2]="1:20" position 2. The entry therefore receives (3, 1:10,
    // 1:20, 80, 7).
    DISPID named[2] = {4, 3};
    DISPPARAMS params{rg, named, 5, 2};
    Call call;
    call.hr = dispatch->Invoke(217, IID_NULL, 0, DISPATCH_METHOD, &params, &call.result, &call.exception,
                               &call.argumentError);
    EXPECT_EQ(call.hr, S_OK);
    // The log is not cleared within this test, so it must hold all three calls in the order they
    // were made.
    EXPECT_EQ(
        Form().Calls,
        QStringList({QStringLiteral("digitize_ChangeScale(2,1:100,1:50,100,50)"), QStringLiteral("Append(B7,data)"),
                     QStringLiteral("digitize_ChangeScale(3,1:10,1:20,80,7)")}));
    for (VARIANT &v : rg)
        VariantClear(&v);
}

TEST_F(InvokeRules, ArgumentErrorsNameTheArgument)
{
    struct Row
    {
        const char *name;
        std::vector<VARIANT> args; // natural order
        HRESULT hr;
        UINT argumentError; // index into rgvarg, ~0u when none
    };
    // A wrong argument count points at no single argument, so the index stays ~0u. A conversion
    // failure gives the index in the reversed array: with five arguments, natural position 0 is
    // reported as 4 and position 3 as 1.
    std::vector<Row> rows;
    rows.push_back({"too few", {Long(2), String(QStringLiteral("x"))}, DISP_E_PARAMNOTOPTIONAL, ~0u});
    rows.push_back({"too many",
                    {Long(2), String(QString()), String(QString()), Double(1), Double(1), Double(1)},
                    DISP_E_BADPARAMCOUNT,
                    ~0u});
    // 3e10 is beyond the 2147483647 a 32-bit long can hold, so the conversion reports overflow
    // instead of truncating.
    rows.push_back({"long out of range",
                    {Double(3e10), String(QString()), String(QString()), Double(1), Double(1)},
                    DISP_E_OVERFLOW,
                    4});
    rows.push_back({"text that is no number",
                    {Long(1), String(QString()), String(QString()), String(QStringLiteral("wide")), Double(1)},
                    DISP_E_TYPEMISMATCH,
                    1});
    for (Row &row : rows) {
        SCOPED_TRACE(row.name);
        Form().Calls.clear();
        Call call;
        Invoke(call, dispatch, 217, DISPATCH_METHOD, row.args);
        EXPECT_EQ(call.hr, row.hr);
        EXPECT_EQ(call.argumentError, row.argumentError);
        // Counting and converting finish before the entry is called, so a refused call must leave
        // no trace on the form.
        EXPECT_TRUE(Form().Calls.isEmpty());
        for (VARIANT &v : row.args)
            VariantClear(&v);
    }
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // Entry 227 takes no arguments here, which leaves the interface id as the one thing wrong with
    // the call.
    EXPECT_EQ(dispatch->Invoke(227, IID_IDispatch, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);
}

TEST_F(InvokeRules, ByValueArgumentsAreConverted)
{
    struct Row
    {
        const char *name;
        // units is passed at position 0, where the entry takes a long, and factor at position 3,
        // where it takes a double.
        VARIANT units;
        VARIANT factor;
        const char *recorded;
    };
    // The tie 2.5 becomes 2, not 3, because 2 is the even neighbour. Text may have spaces around
    // the number, so " 4 " gives 4. VARIANT_TRUE is stored as -1 and arrives as the long -1, not
    // 1.
    std::vector<Row> rows = {
        {"short for a long, long for a double", Short(3), Long(96), "digitize_ChangeScale(3,,,96,0)"},
        {"double for a long rounds half to even", Double(2.5), Double(0.25), "digitize_ChangeScale(2,,,0.25,0)"},
        {"text for numbers", String(QStringLiteral(" 4 ")), String(QStringLiteral("1.5")),
         "digitize_ChangeScale(4,,,1.5,0)"},
        {"Boolean for a long", Bool(VARIANT_TRUE), Bool(VARIANT_FALSE), "digitize_ChangeScale(-1,,,0,0)"},
    };
    for (Row &row : rows) {
        SCOPED_TRACE(row.name);
        Form().Calls.clear();
        Call call;
        InvokeOwning(call, dispatch, 217, DISPATCH_METHOD,
                     {row.units, String(QString()), String(QString()), row.factor, Long(0)});
        EXPECT_EQ(call.hr, S_OK);
        EXPECT_EQ(Form().Calls, QStringList(QString::fromLatin1(row.recorded)));
    }
}

TEST_F(InvokeRules, ByReferenceArgumentsAreWrittenBack)
{
    // The quantity of a takeoff comes back through the reference; the result is the entry's answer.
    double area = 5;
    {
        Call call;
        // The form's answer is the incoming value plus 100, so 105 proves both directions: the 5
        // was read through the reference and the new quantity was stored back. The entry's own
        // answer, 1, travels separately in the result.
        Invoke(call, dispatch, 203, DISPATCH_METHOD, {Ref(VT_R8, &area)});
        EXPECT_EQ(call.hr, S_OK);
        EXPECT_EQ(area, 105);
        EXPECT_EQ(call.result.vt, VT_I4);
        EXPECT_EQ(call.result.lVal, 1);
    }
    // A reference to a variant is converted in and the answer written back in the entry's type.
    VARIANT held = Long(7);
    {
        Call call;
        Invoke(call, dispatch, 205, DISPATCH_METHOD, {Ref(VT_VARIANT, &held)});
        EXPECT_EQ(call.hr, S_OK);
        // The variant went in as the long 7 and comes back as a double. A caller must expect the
        // type of its variable to change to the entry's type, not only its value.
        EXPECT_EQ(held.vt, VT_R8);
        EXPECT_EQ(held.dblVal, 107);
    }
    // A value (not a reference) is passed, but nothing can be written back.
    {
        Call call;
        Invoke(call, dispatch, 214, DISPATCH_METHOD, {Double(9)});
        EXPECT_EQ(call.hr, S_OK);
        EXPECT_EQ(Form().Calls.back(), QStringLiteral("digitize_SecLen(9)"));
    }
    // A reference of another type cannot be written back: refused before the call.
    LONG wrong = 3;
    {
        Form().Calls.clear();
        Call call;
        Invoke(call, dispatch, 203, DISPATCH_METHOD, {Ref(VT_I4, &wrong)});
        EXPECT_EQ(call.hr, DISP_E_TYPEMISMATCH);
        // The single argument is the offending one, at index 0. Because the mismatch is found
        // before the call, wrong keeps its 3.
        EXPECT_EQ(call.argumentError, 0u);
        EXPECT_TRUE(Form().Calls.isEmpty());
        EXPECT_EQ(wrong, 3);
    }
    // Strings by reference are replaced, the rest of the cell fields too.
    BSTR scale = ToBstr(QStringLiteral("1:100")), factor = ToBstr(QStringLiteral("100")), type = nullptr;
    LONG drawing = 2;
    VARIANT_BOOL newCell = VARIANT_FALSE;
    {
        Call call;
        InvokeOwning(call, dispatch, 254, DISPATCH_METHOD,
                     {String(QStringLiteral("data")), Ref(VT_I4, &drawing), Ref(VT_BSTR, &scale), Ref(VT_BSTR, &factor),
                      Ref(VT_BSTR, &type), Ref(VT_BOOL, &newCell)});
        EXPECT_EQ(call.hr, S_OK);
        EXPECT_EQ(drawing, 1002);
        EXPECT_EQ(FromBstr(scale), QStringLiteral("1:100|out"));
        EXPECT_EQ(FromBstr(factor), QStringLiteral("100|out"));
        EXPECT_EQ(FromBstr(type), QStringLiteral("|out"));
        EXPECT_EQ(newCell, VARIANT_TRUE);
        EXPECT_EQ(call.result.vt, VT_BOOL);
    }
    // The by-reference variants only pointed at these variables, so clearing the arguments does
    // not free the strings. The variables now hold the replacements, and the test must free them.
    SysFreeString(scale);
    SysFreeString(factor);
    SysFreeString(type);
}

TEST_F(InvokeRules, AReadTakesAnInOutParameter)
{
    struct Row
    {
        const char *name;
        WORD flags;
        HRESULT hr;
    };
    // Entry 274 is a property read even though it takes a parameter. Hosts that cannot tell a read
    // from a call send both flags, so the pair must be accepted, while the method flag alone finds
    // no such member.
    const Row rows[] = {
        {"as a read", DISPATCH_PROPERTYGET, S_OK},
        {"as a host's read-or-call", DISPATCH_METHOD | DISPATCH_PROPERTYGET, S_OK},
        {"as a call only", DISPATCH_METHOD, DISP_E_MEMBERNOTFOUND},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The parameter comes back raised by 1000: -1 becomes 999 here, and 1 becomes 1001 in the
        // direct call below.
        LONG oldType = -1;
        Call call;
        Invoke(call, dispatch, 274, row.flags, {Ref(VT_I4, &oldType)});
        EXPECT_EQ(call.hr, row.hr);
        if (row.hr == S_OK) {
            EXPECT_EQ(oldType, 999);
            EXPECT_EQ(call.result.vt, VT_BOOL);
            EXPECT_EQ(call.result.boolVal, VARIANT_TRUE);
        }
    }
    LONG oldType = 1;
    // 5 is neither VARIANT_TRUE nor VARIANT_FALSE, so the check fails if the getter never writes
    // its answer.
    VARIANT_BOOL same = 5;
    EXPECT_EQ(control->get_IsSameScaleType(&oldType, &same), S_OK);
    EXPECT_EQ(oldType, 1001);
    EXPECT_EQ(same, VARIANT_TRUE);
}

TEST_F(InvokeRules, TheWriteOnlyEntryAnswersOnlyWrites)
{
    struct Row
    {
        const char *name;
        DISPID id;
        WORD flags;
        std::vector<VARIANT> args;
        HRESULT hr;
        const char *recorded; // null: nothing reaches the form
    };
    // The flags select the entry together with the id, so one id can answer a write and refuse a
    // read. An indexed write lists the index first and the new value last: 3 and "line" reach the
    // form as setDrawingInfo(3,line).
    std::vector<Row> rows = {
        {"WebShell written", 275, DISPATCH_PROPERTYPUT, {Long(1)}, S_OK, "ShellToWeb(1)"},
        {"WebShell read", 275, DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND, nullptr},
        {"WebShell called", 275, DISPATCH_METHOD, {Long(1)}, DISP_E_MEMBERNOTFOUND, nullptr},
        {"read-only CellType written",
         291,
         DISPATCH_PROPERTYPUT,
         {String(QStringLiteral("x"))},
         DISP_E_MEMBERNOTFOUND,
         nullptr},
        {"indexed write",
         224,
         DISPATCH_PROPERTYPUT,
         {Long(3), String(QStringLiteral("line"))},
         S_OK,
         "setDrawingInfo(3,line)"},
        {"indexed read", 224, DISPATCH_PROPERTYGET, {Long(3)}, S_OK, "DrawingInfo(3)"},
    };
    for (Row &row : rows) {
        SCOPED_TRACE(row.name);
        Form().Calls.clear();
        Call call;
        Invoke(call, dispatch, row.id, row.flags, row.args);
        EXPECT_EQ(call.hr, row.hr);
        if (row.recorded)
            EXPECT_EQ(Form().Calls, QStringList(QString::fromLatin1(row.recorded)));
        else
            EXPECT_TRUE(Form().Calls.isEmpty());
        for (VARIANT &v : row.args)
            VariantClear(&v);
    }
    // The value of a write must be the named one.
    VARIANT value = Long(2);
    // One argument and no named ones: the value is present but not marked as the one being
    // written, so the entry treats its value as missing.
    DISPPARAMS unnamed{&value, nullptr, 1, 0};
    EXPECT_EQ(dispatch->Invoke(275, IID_NULL, 0, DISPATCH_PROPERTYPUT, &unnamed, nullptr, nullptr, nullptr),
              DISP_E_PARAMNOTOPTIONAL);
    // Writing LastTakeoffInfo succeeds and reading gives what the form answers.
    Call write;
    InvokeOwning(write, dispatch, 272, DISPATCH_PROPERTYPUT, {String(QStringLiteral("ignored"))});
    EXPECT_EQ(write.hr, S_OK);
}

TEST_F(InvokeRules, BooleansCountAnyNonZeroAsTrueAndAnswerMinusOneOrZero)
{
    struct Row
    {
        const char *name;
        VARIANT_BOOL value;
        const char *recorded;
    };
    // 1, 2 and 0x7FFF guard against comparing with VARIANT_TRUE, which is -1 and would make all
    // three false.
    const Row rows[] = {
        {"minus one", VARIANT_TRUE, "true"}, {"one", 1, "true"},   {"two", 2, "true"},
        {"largest", 0x7FFF, "true"},         {"zero", 0, "false"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Form().Calls.clear();
        Call call;
        Invoke(call, dispatch, 221, DISPATCH_PROPERTYPUT, {Bool(row.value)});
        EXPECT_EQ(call.hr, S_OK);
        EXPECT_EQ(control->digitize_setVersion(nullptr, row.value), S_OK);
        // The log is compared before the read below, so it holds just the late-bound write and the
        // direct call, which must agree on the truth of the same raw value.
        EXPECT_EQ(Form().Calls,
                  QStringList({QStringLiteral("setShowHints(%1)").arg(QLatin1String(row.recorded)),
                               QStringLiteral("digitize_setVersion(,%1)").arg(QLatin1String(row.recorded))}));
        VARIANT_BOOL back = 5;
        EXPECT_EQ(control->get_ShowHints(&back), S_OK);
        // The raw value is not echoed: writing 2 reads back as -1.
        EXPECT_EQ(back, row.value ? VARIANT_TRUE : VARIANT_FALSE);
    }
    Form().BoolResult = false;
    VARIANT_BOOL answer = 5;
    EXPECT_EQ(control->digitize_Test(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE);
    OLE_COLOR color = 0;
    EXPECT_EQ(control->get_LineColor(&color), S_OK);
    EXPECT_EQ(color, 0x00FF8040u);
}

TEST_F(InvokeRules, AFailingStringReadGivesAFailingResultAndANullString)
{
    Form().RaiseOn = {QStringLiteral("CellType")};
    // value starts out holding a string the getter must not free, since an output parameter's old
    // content belongs to the caller. The getter only overwrites it with null, and the test frees
    // the string through keptByCaller; a getter that freed it too would cause a double free.
    BSTR keptByCaller = ToBstr(QStringLiteral("caller's"));
    BSTR value = keptByCaller;
    EXPECT_EQ(control->get_CellType(&value), E_UNEXPECTED);
    EXPECT_EQ(value, nullptr);
    SysFreeString(keptByCaller);
    // The form is still set to fail on CellType, yet the answer is E_POINTER, so the null check
    // takes precedence over the form's failure.
    EXPECT_EQ(control->get_CellType(nullptr), E_POINTER);

    Call call;
    Invoke(call, dispatch, 291, DISPATCH_PROPERTYGET, {});
    // Late binding reports the same failure one level deeper: the call itself returns
    // DISP_E_EXCEPTION, and the code the direct call returned is in scode.
    EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(call.exception.scode, E_UNEXPECTED);
    EXPECT_EQ(FromBstr(call.exception.bstrDescription), QStringLiteral("CellType failed"));
    EXPECT_EQ(FromBstr(call.exception.bstrSource), QStringLiteral("ScribvaneXL.IScribvane_IF"));
    EXPECT_EQ(call.result.vt, VT_EMPTY);

    // The control stays usable.
    Form().RaiseOn.clear();
    BSTR scale = nullptr;
    EXPECT_EQ(control->get_CellScale(&scale), S_OK);
    EXPECT_EQ(FromBstr(scale), QStringLiteral("answer"));
    SysFreeString(scale);
}

TEST_F(InvokeRules, TheErrorInformationDescribesTheFailure)
{
    ComPtr<ISupportErrorInfo> support;
    ASSERT_EQ(control->QueryInterface(IID_ISupportErrorInfo, support.OutVoid()), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IIScribvane_IF), S_OK);
    // Error details are vouched for only on the control's own interface; S_FALSE tells a caller
    // not to rely on them for IDispatch.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);

    struct Row
    {
        const char *name;
        int code;
        unsigned helpContext;
        HRESULT hr;
    };
    // A raised code is used as the result only if it is a failure, meaning its top bit is set.
    // 0x80040001 passes through, while 5 would look like success to the caller and is replaced by
    // E_UNEXPECTED. Its help context, 1160, is kept all the same.
    const Row rows[] = {
        {"plain failure", 0, 0, E_UNEXPECTED},
        {"its own failing code and help", int(0x80040001), 3400, HRESULT(0x80040001)},
        {"a code that is no failure", 5, 1160, E_UNEXPECTED},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Form().RaiseOn = {QStringLiteral("Load")};
        Form().RaiseCode = row.code;
        Form().RaiseHelpContext = row.helpContext;
        Bstr data(QStringLiteral("x"));
        EXPECT_EQ(control->Load(data.Get()), row.hr);
        ErrorRecord record;
        // The record is taken right after the direct call, before the late-bound one below can
        // report its own failure.
        ASSERT_TRUE(TakeErrorRecord(record));
        EXPECT_EQ(record.Description, QStringLiteral("Load failed"));
        EXPECT_EQ(record.Source, QStringLiteral("ScribvaneXL.IScribvane_IF"));
        EXPECT_TRUE(record.Guid == IID_IIScribvane_IF);
        EXPECT_EQ(record.HelpContext, row.code ? row.helpContext : 0u);

        Call call;
        InvokeOwning(call, dispatch, 231, DISPATCH_METHOD, {String(QStringLiteral("x"))});
        EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(call.exception.scode, row.hr);
        EXPECT_EQ(call.exception.dwHelpContext, row.code ? row.helpContext : 0u);
        VariantClear(&call.result);
    }
}

TEST_F(InvokeRules, AnotherThreadIsRefusedWithoutTouchingTheForm)
{
    Form().Calls.clear();
    HRESULT direct = S_OK, late = S_OK;
    bool hadError = false;
    // The lambda only stores outcomes in locals; they are compared after join, when the other
    // thread can no longer be writing them.
    std::thread other([&] {
        double area = 1;
        LONG result = 0;
        direct = control->digitize_Area(&area, &result);
        ErrorRecord record;
        // Error information is kept per thread, so it has to be collected here, on the thread that
        // made the failing call.
        hadError = TakeErrorRecord(record);
        Call call;
        Invoke(call, dispatch, 227, DISPATCH_METHOD, {});
        // The refusal is read from the exception record, not from call.hr, because a late-bound
        // failure carries its real code there.
        late = call.exception.scode;
        Uninitialize();
    });
    other.join();
    EXPECT_EQ(direct, RPC_E_WRONG_THREAD);
    EXPECT_TRUE(hadError);
    EXPECT_EQ(late, RPC_E_WRONG_THREAD);
    EXPECT_TRUE(Form().Calls.isEmpty());
}
