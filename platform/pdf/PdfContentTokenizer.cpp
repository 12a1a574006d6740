/*
 * Moves the tokenizer's read position over the parts of a content stream that white space does not
 * delimit. next() calls readDelimited when a token opens with a parenthesis or angle bracket,
 * while the caller must call skipInlineImage itself, right after it has read "BI". Both work by
 * advancing m_pos, which does not end up past m_len, so next() can carry on from there.
 */
#include "platform/pdf/PdfContentTokenizer.h"

#include "platform/rtl/Rounding.h"

#include <algorithm>

namespace pdfkit {

void PdfContentTokenizer::readDelimited()
{
    // The opening parenthesis is counted by the loop itself, so depth returns to 0 only at its
    // match: "(a(b)c)" goes 1, 2, 1, 0.
    if (m_data[m_pos] == '(') {
        int depth = 0;
        while (m_pos < m_len) {
            const char c = m_data[m_pos];
            if (c == '\\') {
                m_pos += 2;
                continue;
            }
            if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0) {
                ++m_pos;
                break;
            }
            ++m_pos;
        }
        // A backslash as the last byte steps one past the end; this brings the position back.
        m_pos = std::min(m_pos, m_len);
        return;
    }
    const bool dict = m_pos + 1 < m_len && m_data[m_pos + 1] == '<';
    const std::string_view rest(m_data + m_pos, size_t(m_len - m_pos));
    const size_t end = rest.find(dict ? ">>" : ">", dict ? 2 : 1);
    m_pos = end == std::string_view::npos ? m_len : m_pos + qsizetype(end) + (dict ? 2 : 1);
}

void PdfContentTokenizer::skipInlineImage()
{
    // Dictionary entries up to ID tell the data length when the image is unfiltered.
    qint64 w = -1, h = -1, bpc = 8, comps = 1;
    bool filtered = false, mask = false;
    std::string_view tok, key;
    bool found = false;
    int guard = 0;
    // Dictionary entries are read with next() itself. A list that reaches 10000 tokens without ID
    // is treated as having none.
    while (next(tok) && ++guard < 10000) {
        if (tok == "ID") {
            found = true;
            break;
        }
        // Keys and values alternate. With a key pending, even a name is its value, so the /RGB in
        // "/CS /RGB" is not taken for a new key.
        if (!key.empty()) {
            bool ok = false;
            const double v = pdfNumber(tok, &ok);
            if (key == "/W" || key == "/Width")
                w = ok ? rtl::Trunc(v) : -1;
            else if (key == "/H" || key == "/Height")
                h = ok ? rtl::Trunc(v) : -1;
            else if (key == "/BPC" || key == "/BitsPerComponent")
                bpc = ok ? rtl::Trunc(v) : -1;
            else if (key == "/F" || key == "/Filter")
                filtered = true;
            else if (key == "/IM" || key == "/ImageMask")
                mask = tok == "true";
            else if (key == "/CS" || key == "/ColorSpace") {
                if (tok == "/RGB" || tok == "/DeviceRGB" || tok == "/CalRGB")
                    comps = 3;
                else if (tok == "/CMYK" || tok == "/DeviceCMYK")
                    comps = 4;
                else if (tok == "/G" || tok == "/DeviceGray" || tok == "/I" || tok == "/Indexed" || tok == "[")
                    comps = 1;
                else
                    filtered = true; // a named space from the resources: length unknown here
            }
            key = std::string_view();
        } else if (!tok.empty() && tok[0] == '/') {
            key = tok;
        }
    }
    if (!found) {
        m_pos = m_len;
        return;
    }
    if (m_pos < m_len)
        ++m_pos; // the single white-space byte after ID
    // A mask has one bit per pixel, whatever the other entries said.
    if (mask) {
        comps = 1;
        bpc = 1;
    }
    // These limits keep the product within 64 bits: with four components of 16 bits it stays below
    // 2^51.
    if (!filtered && w > 0 && h > 0 && bpc > 0 && w < (1 << 24) && h < (1 << 24) && bpc <= 16) {
        // Each row is padded to a whole byte: 10 pixels of 3 one-bit components are 30 bits, so 4
        // bytes a row and 20 bytes for 5 rows.
        const qint64 bytes = ((w * comps * bpc + 7) / 8) * h;
        if (bytes <= m_len - m_pos) {
            qsizetype p = m_pos + qsizetype(bytes);
            while (p < m_len && isWhite(m_data[p]))
                ++p;
            // The computed length is believed only if "EI" really follows; otherwise the search
            // below starts from the first data byte.
            if (p + 1 < m_len && m_data[p] == 'E' && m_data[p + 1] == 'I' &&
                (p + 2 >= m_len || endsPlainToken(m_data[p + 2]))) {
                m_pos = p + 2;
                return;
            }
        }
    }
    const std::string_view rest(m_data + m_pos, size_t(m_len - m_pos));
    size_t from = 0;
    while (true) {
        const size_t at = rest.find("EI", from);
        if (at == std::string_view::npos) {
            m_pos = m_len;
            return;
        }
        // The start and the end of the remaining bytes count as white space, so empty data and an
        // "EI" closing the content are both found.
        const bool before = at == 0 || isWhite(rest[at - 1]);
        const bool after = at + 2 >= rest.size() || isWhite(rest[at + 2]);
        if (before && after) {
            m_pos += qsizetype(at + 2);
            return;
        }
        from = at + 1;
    }
}

} // namespace pdfkit
