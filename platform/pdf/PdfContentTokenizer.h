#pragma once
#include <QtGlobal>
#include <cmath>
#include <string_view>

namespace pdfkit {

// Reads a number as content streams write it: optional signs, digits and one point, no exponent.
// Anything else, and a value that is not finite, reads as 0 with *ok false.
inline double pdfNumber(std::string_view s, bool *ok = nullptr)
{
    size_t i = 0;
    bool neg = false;
    while (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        if (s[i] == '-')
            neg = !neg;
        ++i;
    }
    double v = 0;
    bool digits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + (s[i] - '0');
        digits = true;
        ++i;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            v += (s[i] - '0') * scale;
            scale *= 0.1;
            digits = true;
            ++i;
        }
    }
    const bool good = digits && i == s.size() && std::isfinite(v);
    if (ok)
        *ok = good;
    if (!good)
        return 0;
    return neg ? -v : v;
}

// Splits a page's content into tokens, pointing into the content's bytes:
// - a literal string from "(" to its matching ")", nested parentheses counted and the byte after a
//   backslash skipped;
// - "<<" up to the next ">>", and "<" up to the next ">", each one token;
// - "'", "[" and "]" each a token of one byte;
// - otherwise the bytes up to the next white space, "(", "/", "<", "[" or "]".
// White space is NUL, TAB, LF, FF, CR and space. An unterminated token ends with the content.
class PdfContentTokenizer
{
public:
    PdfContentTokenizer(const char *data, qsizetype size) : m_data(data), m_len(size) { }

    static bool isWhite(char ch) { return ch == 0 || ch == 9 || ch == 10 || ch == 12 || ch == 13 || ch == 32; }
    static bool endsPlainToken(char ch)
    {
        return isWhite(ch) || ch == '(' || ch == '/' || ch == '<' || ch == '[' || ch == ']';
    }

    // The next token; false at the end of the content.
    bool next(std::string_view &token)
    {
        while (m_pos < m_len && isWhite(m_data[m_pos]))
            ++m_pos;
        if (m_pos >= m_len)
            return false;
        const qsizetype start = m_pos;
        const char ch = m_data[m_pos];
        if (ch == '(' || ch == '<') {
            readDelimited();
        } else if (ch == '\'' || ch == '[' || ch == ']') {
            ++m_pos;
        } else {
            ++m_pos;
            while (m_pos < m_len && !endsPlainToken(m_data[m_pos]))
                ++m_pos;
        }
        token = std::string_view(m_data + start, size_t(m_pos - start));
        return true;
    }

    // Skips an inline image after its "BI": the dictionary up to "ID", the single white-space byte
    // after it, and the data up to and including "EI". Unfiltered data of a size the dictionary
    // gives is stepped over whole, so data bytes that look like "EI" are not taken for its end;
    // otherwise the data ends at the first "EI" standing between white space. Without "ID" or
    // "EI" the rest of the content is skipped.
    void skipInlineImage();

    // Where the reader stands, from 0: the byte after the last token read.
    qsizetype position() const { return m_pos; }
    qsizetype size() const { return m_len; }

private:
    void readDelimited();

    const char *m_data;
    qsizetype m_len;
    qsizetype m_pos = 0;
};

} // namespace pdfkit
