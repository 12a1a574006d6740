/*
 * Turns the string tokens of a content stream into bytes or text. textOfStringToken looks at the
 * first character and passes the token to the literal or the hexadecimal decoder. No call keeps
 * any state, and malformed input gives a shorter or padded result instead of an error.
 */
#include "platform/pdf/PdfContentStrings.h"

#include <cctype>

namespace pdfkit {

QByteArray decodeLiteralString(std::string_view token)
{
    QByteArray out;
    if (token.size() < 2)
        return out;
    const std::string_view s = token.substr(1, token.back() == ')' ? token.size() - 2 : token.size() - 1);
    for (size_t i = 0; i < s.size(); ++i) {
        char ch = s[i];
        if (ch != '\\') {
            out.append(ch);
            continue;
        }
        // A lone backslash at the very end has nothing to escape and is dropped.
        if (++i >= s.size())
            break;
        ch = s[i];
        switch (ch) {
        case 'n':
            out.append('\n');
            break;
        case 'r':
            out.append('\r');
            break;
        case 't':
            out.append('\t');
            break;
        case 'b':
            out.append('\b');
            break;
        case 'f':
            out.append('\f');
            break;
        case '\r':
            // CR LF after a backslash is one line end, so both bytes go.
            if (i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
            break;
        case '\n':
            break;
        default:
            if (ch >= '0' && ch <= '7') {
                int v = 0, n = 0;
                while (n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7') {
                    v = v * 8 + (s[i] - '0');
                    ++i;
                    ++n;
                }
                // The digit loop stops one past the last digit and the for loop steps once more,
                // so without this a byte would be lost. In \0534 the digits 053 give 43, a plus
                // sign, and the 4 follows as text.
                --i;
                out.append(char(v & 0xFF));
            } else {
                out.append(ch);
            }
        }
    }
    return out;
}

QByteArray decodeHexString(std::string_view token)
{
    QByteArray digits;
    for (char ch : token)
        if (std::isxdigit(static_cast<unsigned char>(ch)))
            digits.append(ch);
    // fromHex needs whole pairs: <4A5> becomes 4A50, two bytes.
    if (digits.size() % 2)
        digits.append('0');
    return QByteArray::fromHex(digits);
}

QString textOfStringToken(std::string_view token)
{
    if (token.empty())
        return QString();
    if (token[0] == '(')
        return QString::fromLatin1(decodeLiteralString(token));
    if (token[0] == '<') {
        const QByteArray bytes = decodeHexString(token);
        // After the mark each pair is one UTF-16 unit, so 00 41 gives "A"; an odd last byte is
        // left out.
        if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF) {
            QString s;
            for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
                s.append(QChar(ushort((uchar(bytes[i]) << 8) | uchar(bytes[i + 1]))));
            return s;
        }
        return QString::fromLatin1(bytes);
    }
    return QString::fromLatin1(token.data(), qsizetype(token.size()));
}

} // namespace pdfkit
