// Invariants under test: page content splits into the tokens the interpreter expects (strings with
// nested and escaped parentheses, dictionaries and hex strings whole, brackets and quotes alone),
// an unterminated token ends with the content, inline image data is stepped over whole (also
// when it holds bytes that look like its end), numbers are read as content streams write them and
// nothing else, and string tokens decode their escapes, hex digits and UTF-16 text.

#include "platform/pdf/PdfContentTokenizer.h"
#include "platform/pdf/PdfContentStrings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> tokensOf(const QByteArray &content)
{
    pdfkit::PdfContentTokenizer t(content.constData(), content.size());
    std::vector<std::string> out;
    std::string_view tok;
    while (t.next(tok))
        out.emplace_back(tok);
    return out;
}

} // namespace

TEST(PdfContentTokenizer, SplitsContentIntoTokens)
{
    const struct
    {
        const char *name;
        QByteArray content;
        std::vector<std::string> tokens;
    } cases[] = {
        {"operands and operator", "1 0 0 1 5.5 -6 cm", {"1", "0", "0", "1", "5.5", "-6", "cm"}},
        {"every kind of white space", QByteArray("a\0b\tc\nd\fe\rf g", 13), {"a", "b", "c", "d", "e", "f", "g"}},
        {"names end at the next name", "/Name/Other 1", {"/Name", "/Other", "1"}},
        {"string with nested and escaped parentheses", "(a (b) \\) c)Tj", {"(a (b) \\) c)", "Tj"}},
        {"dictionary whole", "<< /A <1F> >>BDC", {"<< /A <1F> >>", "BDC"}},
        {"hex string whole", "<48 49>Tj", {"<48 49>", "Tj"}},
        {"brackets and quote alone", "[(a)-5(b)]TJ 'x", {"[", "(a)", "-5", "(b)", "]", "TJ", "'", "x"}},
        {"unclosed string runs to the end", "(abc S", {"(abc S"}},
        {"unclosed dictionary runs to the end", "<< /A 1 S", {"<< /A 1 S"}},
        {"trailing backslash in an unclosed string", "(abc\\", {"(abc\\"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tokensOf(c.content), c.tokens);
    }
}

TEST(PdfContentTokenizer, InlineImageDataIsSteppedOverWhole)
{
    const struct
    {
        const char *name;
        QByteArray image; // after "BI"
        std::vector<std::string> after;
    } cases[] = {
        // Four bytes of data, two of them "EI": the size from the dictionary steps over them.
        {"unfiltered with its size", "/W 2 /H 2 /BPC 8 /CS /G ID " + QByteArray("EI\0\0", 4) + "\nEI S", {"S"}},
        {"image mask of one bit per pixel", "/W 8 /H 1 /IM true ID x EI S", {"S"}},
        {"filtered: the first EI between white space", "/W 2 /H 2 /F /AHx ID 0aEIb EI S", {"S"}},
        {"without ID the rest is skipped", "/W 2 /H 2 S", {}},
        {"without EI the rest is skipped", "/W 2 /H 2 /F /AHx ID 00 S", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray content = "BI " + c.image;
        pdfkit::PdfContentTokenizer t(content.constData(), content.size());
        std::string_view tok;
        ASSERT_TRUE(t.next(tok));
        t.skipInlineImage();
        std::vector<std::string> rest;
        while (t.next(tok))
            rest.emplace_back(tok);
        EXPECT_EQ(rest, c.after);
        EXPECT_EQ(t.position(), content.size());
    }
}

TEST(PdfContentTokenizer, NumbersAreReadAsContentWritesThem)
{
    const struct
    {
        const char *text;
        bool ok;
        double value;
    } cases[] = {
        {"12", true, 12},    {"-3.5", true, -3.5}, {"+.5", true, 0.5},  {"4.", true, 4},
        {"--2", true, 2},    {"1e5", false, 0},    {".", false, 0},     {"", false, 0},
        {"1.2.3", false, 0}, {"0x10", false, 0},   {"/Name", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        bool ok = !c.ok;
        EXPECT_DOUBLE_EQ(pdfkit::pdfNumber(c.text, &ok), c.value);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(PdfContentStrings, StringTokensDecode)
{
    const struct
    {
        const char *name;
        QByteArray token;
        QByteArray bytes;
    } literals[] = {
        {"escapes", "(a\\nb\\r\\t\\b\\f\\(\\)\\\\)", "a\nb\r\t\b\f()\\"},
        {"octal codes of up to three digits", "(\\101\\0\\1234)", QByteArray("A\0S4", 4)},
        {"escaped line end dropped", "(ab\\\r\ncd\\\nef)", "abcdef"},
        {"unknown escape keeps the byte", "(\\q)", "q"},
        {"unclosed", "(abc", "abc"},
    };
    for (const auto &c : literals) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pdfkit::decodeLiteralString(std::string_view(c.token.constData(), size_t(c.token.size()))), c.bytes);
    }
    EXPECT_EQ(pdfkit::decodeHexString("<48 6 9>"), "Hi");
    EXPECT_EQ(pdfkit::decodeHexString("<414>"), "A@");
    EXPECT_EQ(pdfkit::textOfStringToken("<FEFF00410416>"), QString::fromUtf8("A\u0416"));
    EXPECT_EQ(pdfkit::textOfStringToken("(\\351t\\351)"), QString::fromUtf8("\u00e9t\u00e9"));
    EXPECT_TRUE(pdfkit::isStringToken("(a)"));
    EXPECT_TRUE(pdfkit::isStringToken("<41>"));
    EXPECT_FALSE(pdfkit::isStringToken("<< >>"));
    EXPECT_FALSE(pdfkit::isStringToken("/Name"));
}
