#pragma once
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cad {

// One group of a DXF file: its code and value. Text values point into the file's bytes;
// numbers are parsed on demand (ASCII) or already decoded (binary).
struct DxfGroup
{
    int Code = 0;
    std::string_view Text;
    double Number = 0;
    int64_t Integer = 0;
    bool Binary = false;

    double toDouble() const; // throws CadLoadError on a malformed number
    int64_t toInt() const; // throws CadLoadError on a malformed number
    QString toString() const; // UTF-8 when valid, else Latin-1; \U+XXXX escapes decoded
    bool is(const char *text) const { return Text == text; }
};

enum class DxfValueType { String, Double, Int16, Int32, Int64, Bool, BinaryChunk };
DxfValueType ValueTypeOfCode(int code);

// Splits a DXF file, ASCII or binary, into groups.
class DxfTokenizer
{
public:
    DxfTokenizer(const char *data, size_t size);
    bool isBinary() const { return m_binary; }
    // Reads the next group; false at the end of the data. Throws CadLoadError when the data
    // cannot be a DXF group (bad code, truncated value).
    bool next(DxfGroup &g);
    // Puts the last group back so the next call returns it again.
    void pushBack() { m_pushed = true; }
    // Where the reader stands, for messages: a line number (ASCII) or byte offset (binary).
    QString position() const;
    // Where the group the next call returns begins, and how many lines (ASCII) lie before it.
    size_t groupOffset() const { return m_pushed ? m_lastOffset : m_pos; }
    size_t groupLine() const { return m_pushed ? m_lastLine : m_line; }
    // Goes on from a group boundary of an ASCII file that another tokenizer found, counting lines
    // from the given number.
    void seek(size_t offset, size_t line)
    {
        m_pos = offset;
        m_line = line;
        m_pushed = false;
    }

private:
    bool nextAscii(DxfGroup &g);
    bool nextBinary(DxfGroup &g);
    bool readLine(std::string_view &line);

    const char *m_data;
    size_t m_size;
    size_t m_pos = 0;
    size_t m_line = 0;
    bool m_binary = false;
    bool m_wideCodes = true;
    bool m_pushed = false;
    DxfGroup m_last;
    size_t m_lastOffset = 0;
    size_t m_lastLine = 0;
};

} // namespace cad
