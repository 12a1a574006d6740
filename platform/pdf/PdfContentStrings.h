#pragma once
#include <QByteArray>
#include <QString>
#include <string_view>

namespace pdfkit {

// The strings of a content stream, as tokens of the content tokenizer.

// A literal "(...)" or hexadecimal "<...>" string token (a "<<" dictionary is neither).
inline bool isStringToken(std::string_view token)
{
    return !token.empty() && (token[0] == '(' || (token[0] == '<' && !(token.size() > 1 && token[1] == '<')));
}

// The bytes of a literal string token with its escapes decoded: \n \r \t \b \f, octal codes of up
// to three digits, an escaped line end dropped, any other escaped byte kept as itself. The closing
// parenthesis may be missing.
QByteArray decodeLiteralString(std::string_view token);

// The bytes of a hexadecimal string token: its hex digits in pairs, a missing last digit read as
// 0, everything else ignored.
QByteArray decodeHexString(std::string_view token);

// A string token as text: a hexadecimal string starting with FE FF is big-endian UTF-16, any other
// string one character per byte. A token that is no string is taken as it stands.
QString textOfStringToken(std::string_view token);

} // namespace pdfkit
