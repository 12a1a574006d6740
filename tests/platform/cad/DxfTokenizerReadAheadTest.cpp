// Invariants under test: a tokenizer that splits the groups on a second thread ahead of its caller
// hands out the same groups, positions, end and errors, in the same order, as one that splits
// them as they are asked for, ASCII and binary, across many batches, with groups put back; a
// caller that stops early is not kept waiting.

#include "platform/cad/CadDrawing.h"
#include "platform/cad/DxfTokenizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Enough groups for several batches of the thread that splits ahead.
constexpr int kLines = 25000;

std::string asciiLines(const char *newline)
{
    std::string s = std::string("  0") + newline + "SECTION" + newline + "  2" + newline + "ENTITIES" + newline;
    for (int i = 0; i < kLines; ++i)
        for (const auto &[code, value] : {std::pair<const char *, std::string>{"  0", "LINE"},
                                          {"  8", "WALLS " + std::to_string(i % 7)},
                                          {" 10", std::to_string(i) + ".25"},
                                          {" 20", std::to_string(-i) + ".5"},
                                          {" 11", "1e3"},
                                          {" 21", "  0.125  "}})
            s += std::string(code) + newline + value + newline;
    return s + "  0" + newline + "ENDSEC" + newline + "  0" + newline + "EOF" + newline;
}

void appendBinaryGroup(std::string &s, int code, const std::string &text)
{
    s += char(code & 0xff);
    s += char((code >> 8) & 0xff);
    s += text;
    s += '\0';
}

void appendBinaryDouble(std::string &s, int code, double v)
{
    s += char(code & 0xff);
    s += char((code >> 8) & 0xff);
    uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i)
        s += char((bits >> (8 * i)) & 0xff);
}

std::string binaryLines()
{
    std::string s("AutoCAD Binary DXF\r\n\x1a", 21);
    s += '\0';
    appendBinaryGroup(s, 0, "SECTION");
    appendBinaryGroup(s, 2, "ENTITIES");
    for (int i = 0; i < kLines; ++i) {
        appendBinaryGroup(s, 0, "LINE");
        appendBinaryGroup(s, 8, "0");
        appendBinaryDouble(s, 10, i * 0.5);
        appendBinaryDouble(s, 20, -i * 0.25);
        s += char(62);
        s += char(0);
        s += char(i % 256);
        s += char(0);
    }
    appendBinaryGroup(s, 0, "ENDSEC");
    appendBinaryGroup(s, 0, "EOF");
    return s;
}

// Everything a caller can see of one pass: each group with the position after it, then how the
// pass ended. Every 7th group is put back and read again.
std::vector<std::string> pass(const std::string &data, size_t readAheadFrom)
{
    std::vector<std::string> seen;
    cad::DxfTokenizer tok(data.data(), data.size(), readAheadFrom);
    cad::DxfGroup g;
    try {
        for (int n = 1;; ++n) {
            if (!tok.next(g)) {
                seen.push_back("end at " + tok.position().toStdString());
                break;
            }
            seen.push_back(std::to_string(g.Code) + " [" + std::string(g.Text) + "] " +
                           (g.Binary ? std::to_string(g.Number) + " " + std::to_string(g.Integer) : std::string()) +
                           " at " + tok.position().toStdString());
            if (n % 7 == 0) {
                tok.pushBack();
                tok.next(g);
                seen.push_back("again " + std::to_string(g.Code) + " at " + tok.position().toStdString());
            }
        }
    } catch (const cad::CadLoadError &e) {
        seen.push_back("error " + e.message().toStdString() + " at " + tok.position().toStdString());
    }
    return seen;
}

} // namespace

TEST(DxfTokenizerReadAhead, SplittingAheadChangesNothingTheCallerSees)
{
    const std::string ascii = asciiLines("\n");
    const std::string binary = binaryLines();
    std::string badCode = ascii;
    badCode.replace(badCode.find(" 10\n" + std::to_string(kLines / 2) + ".25"), 3, " x1");
    std::string truncatedBinary = binary.substr(0, binary.size() * 2 / 3);
    const struct
    {
        const char *name;
        std::string data;
    } cases[] = {
        {"ascii", ascii},
        {"ascii with CR LF and trailing blank lines", asciiLines("\r\n") + "\r\n\r\n  \n"},
        {"ascii without its last newline", ascii.substr(0, ascii.size() - 1)},
        {"bad group code half way", badCode},
        {"ends in the middle of a group", ascii.substr(0, ascii.find("\n", ascii.size() / 2) + 1) + " 10\n"},
        {"binary", binary},
        {"binary ends in the middle of a group", truncatedBinary},
        {"utf-8 mark, one group", "\xEF\xBB\xBF  0\nEOF\n"},
        {"empty", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> direct = pass(c.data, SIZE_MAX);
        const std::vector<std::string> ahead = pass(c.data, 0);
        ASSERT_FALSE(direct.empty());
        EXPECT_EQ(ahead.size(), direct.size());
        EXPECT_EQ(ahead, direct);
    }
}

TEST(DxfTokenizerReadAhead, CallerStoppingEarlyIsNotKeptWaiting)
{
    const std::string ascii = asciiLines("\n") + asciiLines("\n") + asciiLines("\n");
    for (int read : {0, 1, 5000}) {
        SCOPED_TRACE(read);
        cad::DxfTokenizer tok(ascii.data(), ascii.size(), 0);
        cad::DxfGroup g;
        for (int i = 0; i < read; ++i)
            ASSERT_TRUE(tok.next(g));
    }
}
