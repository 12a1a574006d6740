// Invariants: GUIDs read and write the braced text form and refuse anything else; a BSTR keeps
// its byte length just before its first character and a zero after its last, embedded zeros
// included, and a null BSTR is the empty text; variants convert between the automation types
// with half-to-even rounding, range checks and "." as the decimal mark, and copy and clear what
// they own.
#include "platform/com/ComBstr.h"
#include "platform/com/ComVariant.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace com;

TEST(ComGuid, TextFormRoundTripsAndMalformedTextIsRefused)
{
    // Data1 to Data3 are read as whole numbers, while Data4 takes its bytes in the order of the
    // text: the group ADE7 starts with Data4[0] = 0xAD, and the last two digits of the final group
    // give Data4[7] = 0xC7.
    const GUID parsed = GuidLiteral("{0B0E51BF-E4E6-4B29-ADE7-F75594F199C7}");
    EXPECT_EQ(parsed.Data1, 0x0B0E51BFu);
    EXPECT_EQ(parsed.Data2, 0xE4E6);
    EXPECT_EQ(parsed.Data3, 0x4B29);
    EXPECT_EQ(parsed.Data4[0], 0xAD);
    EXPECT_EQ(parsed.Data4[7], 0xC7);
    EXPECT_EQ(GuidToString(parsed), QStringLiteral("{0B0E51BF-E4E6-4B29-ADE7-F75594F199C7}"));

    struct Row
    {
        const char *name;
        const char *text;
        bool ok;
    };
    // The "dash moved" and "not a digit" rows keep the full 38 characters, so a check of the
    // length alone would let them through. They need the position of each dash and the kind of
    // each character to be looked at.
    const Row rows[] = {
        {"lower-case digits", "{0b0e51bf-e4e6-4b29-ade7-f75594f199c7}", true},
        {"no braces", "0B0E51BF-E4E6-4B29-ADE7-F75594F199C7", false},
        {"one digit short", "{0B0E51BF-E4E6-4B29-ADE7-F75594F199C}", false},
        {"dash moved", "{0B0E51BFE-4E6-4B29-ADE7-F75594F199C7}", false},
        {"not a digit", "{0B0E51BF-E4E6-4B29-ADE7-F75594F199CX}", false},
        {"trailing text", "{0B0E51BF-E4E6-4B29-ADE7-F75594F199C7}x", false},
        {"empty", "", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        GUID guid;
        EXPECT_EQ(GuidFromString(QString::fromLatin1(row.text), guid), row.ok);
        // The output is compared on success alone; nothing is promised here about what a refused
        // text leaves in guid.
        if (row.ok) {
            EXPECT_TRUE(guid == parsed);
        }
    }
}

TEST(ComBstr, LengthPrefixZeroEndAndEmbeddedZeros)
{
    const QString text = QStringLiteral("a\u00e9") + QChar(0) + QStringLiteral("z");
    Bstr value(text);
    ASSERT_NE(value.Get(), nullptr);
    uint32_t prefix = 0;
    // The prefix sits in the four bytes before the address a BSTR points to, so the pointer is
    // stepped back in bytes, not in characters. Copying the bytes out avoids reading character
    // storage through an integer pointer.
    std::memcpy(&prefix, reinterpret_cast<const char *>(value.Get()) - 4, 4);
    EXPECT_EQ(prefix, 8u);
    EXPECT_EQ(SysStringLen(value.Get()), 4u);
    // Index 4 is one past the last counted character; the closing zero is stored but is not part
    // of the length.
    EXPECT_EQ(value.Get()[4], 0);
    EXPECT_EQ(value.Text(), text);

    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_TRUE(FromBstr(nullptr).isEmpty());

    const char16_t replacement[] = u"new";
    BSTR slot = ToBstr(QStringLiteral("old"));
    // The old string is freed and slot is given the new one, so a copy of the old pointer must not
    // be used afterwards, and only the final string is left to free.
    ASSERT_TRUE(SysReAllocString(&slot, replacement));
    EXPECT_EQ(FromBstr(slot), QStringLiteral("new"));
    SysFreeString(slot);
}

TEST(ComVariant, ConversionsFollowTheAutomationRules)
{
    // Sets just the type tag after VariantInit. That is enough for the rows whose type carries no
    // value, such as VT_EMPTY and VT_NULL; the helpers below add the value for theirs.
    auto make = [](VARTYPE vt) {
        VARIANT v;
        VariantInit(&v);
        v.vt = vt;
        return v;
    };
    struct Row
    {
        const char *name;
        VARIANT from;
        VARTYPE to;
        HRESULT hr;
        QString text; // the converted value written as text, for comparing every type alike
    };
    auto r8 = [&](double d) {
        VARIANT v = make(VT_R8);
        v.dblVal = d;
        return v;
    };
    auto i4 = [&](LONG l) {
        VARIANT v = make(VT_I4);
        v.lVal = l;
        return v;
    };
    auto boolean = [&](VARIANT_BOOL b) {
        VARIANT v = make(VT_BOOL);
        v.boolVal = b;
        return v;
    };
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Range is checked
    // against the target: 40000 is over 32767 for VT_I2, 3e9 is over 2147483647 for VT_I4, and -1
    // is below zero for VT_UI4. VARIANT_TRUE is -1, so the number 2 becomes -1 as a Boolean and
    // not 1.
    std::vector<Row> rows = {
        {"half rounds to even, down", r8(2.5), VT_I4, S_OK, QStringLiteral("2")},
        {"half rounds to even, up", r8(3.5), VT_I4, S_OK, QStringLiteral("4")},
        {"negative half", r8(-2.5), VT_I2, S_OK, QStringLiteral("-2")},
        {"beyond a short", i4(40000), VT_I2, DISP_E_OVERFLOW, QString()},
        {"beyond a long", r8(3e9), VT_I4, DISP_E_OVERFLOW, QString()},
        {"negative into unsigned", i4(-1), VT_UI4, DISP_E_OVERFLOW, QString()},
        {"integer to double", i4(7), VT_R8, S_OK, QStringLiteral("7")},
        {"true is minus one", boolean(VARIANT_TRUE), VT_I4, S_OK, QStringLiteral("-1")},
        {"any non-zero number is true", i4(2), VT_BOOL, S_OK, QStringLiteral("-1")},
        {"zero is false", r8(0), VT_BOOL, S_OK, QStringLiteral("0")},
        {"double to text", r8(1.5), VT_BSTR, S_OK, QStringLiteral("1.5")},
        {"Boolean to text", boolean(VARIANT_TRUE), VT_BSTR, S_OK, QStringLiteral("-1")},
        {"empty to long", make(VT_EMPTY), VT_I4, S_OK, QStringLiteral("0")},
        {"null converts to nothing", make(VT_NULL), VT_I4, DISP_E_TYPEMISMATCH, QString()},
        {"unknown type", make(0x0FFF), VT_I4, DISP_E_BADVARTYPE, QString()},
    };
    // Reads the union member that matches the type tag. A type not handled here gives "?", which
    // no row expects, so an unforeseen result type fails the comparison.
    auto textOf = [](const VARIANT &v) {
        switch (v.vt) {
        case VT_I2:
            return QString::number(v.iVal);
        case VT_I4:
            return QString::number(v.lVal);
        case VT_UI4:
            return QString::number(v.ulVal);
        case VT_R8:
            return QString::number(v.dblVal);
        case VT_BOOL:
            return QString::number(v.boolVal);
        case VT_BSTR:
            return FromBstr(v.bstrVal);
        default:
            return QStringLiteral("?");
        }
    };
    // The source variants hold plain numbers or nothing at all, so they need no VariantClear; only
    // the converted result may own a string.
    for (Row &row : rows) {
        SCOPED_TRACE(row.name);
        VARIANT out;
        VariantInit(&out);
        EXPECT_EQ(VariantChangeType(&out, &row.from, 0, row.to), row.hr);
        if (row.hr == S_OK) {
            EXPECT_EQ(out.vt, row.to);
            EXPECT_EQ(textOf(out), row.text);
        } else {
            // out was empty before the call, so this shows that a failed conversion leaves no
            // half-made value behind for the caller to free.
            EXPECT_EQ(out.vt, VT_EMPTY);
        }
        // Frees the string made by the rows that convert to VT_BSTR; for the numeric results it
        // just resets the type to empty.
        VariantClear(&out);
    }
}

TEST(ComVariant, TextsReadWithAPointWhateverTheirBlanksAndReferencesAreLookedThrough)
{
    struct Row
    {
        const char *name;
        const char16_t *text;
        VARTYPE to;
        HRESULT hr;
        double value;
    };
    // Expected values are kept as double so that one column serves every target type; true
    // therefore appears as -1. The 0 in the failing rows is a filler and is not compared.
    const Row rows[] = {
        {"decimal point", u"1.5", VT_R8, S_OK, 1.5},
        {"blanks around", u"  12 ", VT_I4, S_OK, 12},
        {"comma is no decimal mark", u"1,5", VT_R8, DISP_E_TYPEMISMATCH, 0},
        {"word True", u"true", VT_BOOL, S_OK, -1},
        {"word False", u"False", VT_BOOL, S_OK, 0},
        {"number as Boolean", u"3", VT_BOOL, S_OK, -1},
        {"not a number", u"abc", VT_I4, DISP_E_TYPEMISMATCH, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        BSTR text = SysAllocString(row.text);
        VARIANT ref;
        VariantInit(&ref);
        // With VT_BYREF the variant holds the address of the variable text and does not own the
        // string. The test therefore frees text itself and leaves ref uncleared.
        ref.vt = VT_BYREF | VT_BSTR;
        ref.pbstrVal = &text;
        VARIANT out;
        VariantInit(&out);
        EXPECT_EQ(VariantChangeType(&out, &ref, 0, row.to), row.hr);
        if (row.hr == S_OK) {
            // The member is picked by the type that came back, since reading another member of the
            // union would give unrelated bits. VT_BOOL is the one target left for the last branch.
            const double got = out.vt == VT_R8 ? out.dblVal : out.vt == VT_I4 ? out.lVal : out.boolVal;
            EXPECT_EQ(got, row.value);
        }
        EXPECT_EQ(FromBstr(text), QString::fromUtf16(row.text)); // the referenced text is untouched
        SysFreeString(text);
    }
}

TEST(ComVariant, CopiesOwnTheirStringsAndClearingFreesThem)
{
    VARIANT a;
    VariantInit(&a);
    a.vt = VT_BSTR;
    a.bstrVal = ToBstr(QStringLiteral("text"));
    VARIANT b;
    VariantInit(&b);
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    // Different addresses show that the copy has a string of its own. Had both variants shared
    // one, clearing them in turn would free it twice.
    EXPECT_NE(b.bstrVal, a.bstrVal);
    EXPECT_EQ(FromBstr(b.bstrVal), QStringLiteral("text"));
    // The source is cleared before the copy is read again, so a copy that depended on the source's
    // string would be caught here.
    EXPECT_EQ(VariantClear(&a), S_OK);
    EXPECT_EQ(a.vt, VT_EMPTY);
    EXPECT_EQ(FromBstr(b.bstrVal), QStringLiteral("text"));
    VariantClear(&b);

    VARIANT alpha;
    VariantInit(&alpha);
    VARIANT yes;
    VariantInit(&yes);
    yes.vt = VT_BOOL;
    yes.boolVal = VARIANT_TRUE;
    // With VARIANT_ALPHABOOL a Boolean is written as the word "True"; the table above passes 0 for
    // the flags and gets "-1" for the same value.
    ASSERT_EQ(VariantChangeType(&alpha, &yes, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
    EXPECT_EQ(FromBstr(alpha.bstrVal), QStringLiteral("True"));
    VariantClear(&alpha);
}
