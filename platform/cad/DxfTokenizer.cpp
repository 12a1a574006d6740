#include "platform/cad/DxfTokenizer.h"
#include "platform/cad/CadDrawing.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace cad {

namespace {

const char kBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";
constexpr size_t kSentinelSize = 22; // the text above plus its NUL

// Returns a narrower view of the same bytes. A carriage return is stripped at the end only, where
// a line ending can leave one.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

// In a binary file this decides how many bytes a value takes, so a wrong type for one code puts
// the reader out of step for every group after it. The tests run in ascending order and rely on
// it: c <= 59 here means 10 to 59.
DxfValueType ValueTypeOfCode(int c)
{
    if (c < 0)
        return DxfValueType::String;
    if (c <= 9)
        return DxfValueType::String;
    if (c <= 59)
        return DxfValueType::Double;
    if (c <= 79)
        return DxfValueType::Int16;
    if (c <= 89)
        return DxfValueType::Int32; // unused range, treated as integers
    if (c <= 99)
        return DxfValueType::Int32;
    if (c == 100 || c == 101 || c == 102 || c == 105)
        return DxfValueType::String;
    if (c >= 110 && c <= 149)
        return DxfValueType::Double;
    if (c >= 160 && c <= 169)
        return DxfValueType::Int64;
    if (c >= 170 && c <= 179)
        return DxfValueType::Int16;
    if (c >= 210 && c <= 239)
        return DxfValueType::Double;
    if (c >= 270 && c <= 289)
        return DxfValueType::Int16;
    if (c >= 290 && c <= 299)
        return DxfValueType::Bool;
    if (c >= 300 && c <= 309)
        return DxfValueType::String;
    if (c >= 310 && c <= 319)
        return DxfValueType::BinaryChunk;
    if (c >= 320 && c <= 369)
        return DxfValueType::String;
    if (c >= 370 && c <= 389)
        return DxfValueType::Int16;
    if (c >= 390 && c <= 399)
        return DxfValueType::String;
    if (c >= 400 && c <= 409)
        return DxfValueType::Int16;
    if (c >= 410 && c <= 419)
        return DxfValueType::String;
    if (c >= 420 && c <= 429)
        return DxfValueType::Int32;
    if (c >= 430 && c <= 439)
        return DxfValueType::String;
    if (c >= 440 && c <= 459)
        return DxfValueType::Int32;
    if (c >= 460 && c <= 469)
        return DxfValueType::Double;
    if (c >= 470 && c <= 481)
        return DxfValueType::String;
    if (c == 999)
        return DxfValueType::String;
    // Has to come before the 1000 to 1009 test, which would otherwise claim it as text.
    if (c == 1004)
        return DxfValueType::BinaryChunk;
    if (c >= 1000 && c <= 1009)
        return DxfValueType::String;
    if (c >= 1010 && c <= 1059)
        return DxfValueType::Double;
    if (c >= 1060 && c <= 1070)
        return DxfValueType::Int16;
    if (c == 1071)
        return DxfValueType::Int32;
    // Codes in the gaps, such as 103 or 150, count as text; in a binary file they are read up to
    // the next zero byte.
    return DxfValueType::String;
}

// Clinger's fast path: a decimal of at most 15 significant digits and a short fraction is an
// exact integer divided by an exact power of ten, which IEEE division rounds correctly. Most
// coordinates of a drawing take this path; everything else goes to from_chars.
bool FastDecimal(std::string_view t, double &out)
{
    // 1e22 is the largest power of ten a double holds exactly, which is why a fraction may have at
    // most 22 digits.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    size_t i = 0;
    const bool negative = !t.empty() && t[0] == '-';
    if (negative)
        ++i;
    uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    bool dot = false, any = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            any = true;
            // Leading zeros do not use up the 15 digits but still count as decimals after the dot.
            // "0.00125" gives mantissa 125 and fraction 5, so 125 / 100000.
            if (mantissa == 0 && c == '0') {
                if (dot)
                    ++fraction;
                continue;
            }
            // Fifteen digits stay below 2^53, so the mantissa converts to double without rounding.
            // A longer number is left to from_chars.
            if (++digits > 15)
                return false;
            mantissa = mantissa * 10 + uint64_t(c - '0');
            if (dot)
                ++fraction;
        } else if (c == '.' && !dot) {
            dot = true;
        } else {
            // An exponent, a plus sign, a second dot or any other character ends the fast path;
            // out is not written then.
            return false;
        }
    }
    // Without a digit, as in an empty text, "-" or ".", there is no number.
    if (!any || fraction > 22)
        return false;
    const double v = double(mantissa) / kPow10[fraction];
    // Negating the double rather than the integer keeps the sign of "-0.0".
    out = negative ? -v : v;
    return true;
}

double DxfGroup::toDouble() const
{
    if (Binary)
        return Number;
    const std::string_view t = Trim(Text);
    double v = 0;
    if (FastDecimal(t, v))
        return v;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text has to be consumed: "1.5x" parses as 1.5 but leaves p before the end, and is
    // refused.
    if (ec != std::errc() || p != t.data() + t.size() || t.empty()) {
        // Some writers put "+1.0" or a bare integer with a trailing dot; from_chars rejects the
        // plus sign only.
        if (!t.empty() && t.front() == '+') {
            auto [p2, ec2] = std::from_chars(t.data() + 1, t.data() + t.size(), v);
            if (ec2 == std::errc() && p2 == t.data() + t.size())
                return v;
        }
        throw CadLoadError(QStringLiteral("A number in the drawing is malformed (group %1: \"%2\").")
                               .arg(Code)
                               .arg(QString::fromLatin1(t.data(), qsizetype(std::min<size_t>(t.size(), 40)))));
    }
    return v;
}

int64_t DxfGroup::toInt() const
{
    if (Binary)
        return Integer;
    const std::string_view t = Trim(Text);
    int64_t v = 0;
    const char *b = t.data(), *e = t.data() + t.size();
    if (b != e && *b == '+')
        ++b;
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e || b == e) {
        // A whole number written as a float ("1.0") still counts.
        double d = 0;
        auto [p2, ec2] = std::from_chars(b, e, d);
        // The fraction is cut off, so "2.7" gives 2. The bounds lie just inside the int64_t range
        // of about 9.223e18, because casting a double beyond it is undefined.
        if (ec2 == std::errc() && p2 == e && std::isfinite(d) && d > -9.2e18 && d < 9.2e18)
            return int64_t(d);
        throw CadLoadError(QStringLiteral("A whole number in the drawing is malformed (group %1).").arg(Code));
    }
    return v;
}

QString DxfGroup::toString() const
{
    bool ascii = true;
    for (char ch : Text)
        if (static_cast<unsigned char>(ch) >= 0x80) {
            ascii = false;
            break;
        }
    QString s;
    if (ascii) {
        s = QString::fromLatin1(Text.data(), qsizetype(Text.size()));
    } else {
        const QByteArray bytes(Text.data(), qsizetype(Text.size()));
        s = QString::fromUtf8(bytes);
        // A replacement character marks bytes that were not valid UTF-8, so the whole text is
        // decoded again as Latin-1.
        if (s.contains(QChar::ReplacementCharacter))
            s = QString::fromLatin1(bytes);
    }
    if (s.endsWith(QLatin1Char('\r')))
        s.chop(1);
    // \U+XXXX escapes of older files.
    qsizetype at = s.indexOf(QLatin1String("\\U+"));
    // An escape is seven characters long, so one cut short at the end of the text stays as it is.
    while (at >= 0 && at + 7 <= s.size()) {
        bool ok = false;
        const uint code = s.mid(at + 3, 4).toUInt(&ok, 16);
        if (ok) {
            s.replace(at, 7, QChar(char16_t(code)));
            // The search resumes behind the inserted character, so a decoded backslash cannot
            // start another escape.
            at = s.indexOf(QLatin1String("\\U+"), at + 1);
        } else {
            at = s.indexOf(QLatin1String("\\U+"), at + 3);
        }
    }
    return s;
}

DxfTokenizer::DxfTokenizer(const char *data, size_t size) : m_data(data), m_size(size)
{
    // The size is tested first, so that a short file is not read past its end.
    if (size >= kSentinelSize && std::memcmp(data, kBinarySentinel, kSentinelSize - 1) == 0 &&
        data[kSentinelSize - 1] == 0) {
        m_binary = true;
        m_pos = kSentinelSize;
        // Releases before R13 write one-byte group codes: then the first group reads 0 then
        // "SECTION" right away, where two-byte codes put a second zero first.
        m_wideCodes = !(m_pos + 1 < size && data[m_pos] == 0 && data[m_pos + 1] == 'S');
    } else if (size >= 3 && static_cast<unsigned char>(data[0]) == 0xEF &&
               static_cast<unsigned char>(data[1]) == 0xBB && static_cast<unsigned char>(data[2]) == 0xBF) {
        m_pos = 3; // UTF-8 byte order mark
    }
}

QString DxfTokenizer::position() const
{
    return m_binary ? QStringLiteral("byte %1").arg(m_pos) : QStringLiteral("line %1").arg(m_line);
}

bool DxfTokenizer::next(DxfGroup &g)
{
    if (m_pushed) {
        m_pushed = false;
        g = m_last;
        return true;
    }
    // Taken before the read, because groupOffset() and groupLine() must give the start of a group
    // that was put back, when m_pos already lies behind it.
    const size_t offset = m_pos, line = m_line;
    const bool ok = m_binary ? nextBinary(g) : nextAscii(g);
    if (ok) {
        // Only one group is kept, so pushBack() can undo a single read. At the end of the data the
        // previous group stays in place.
        m_last = g;
        m_lastOffset = offset;
        m_lastLine = line;
    }
    return ok;
}

bool DxfTokenizer::readLine(std::string_view &line)
{
    if (m_pos >= m_size)
        return false;
    const char *start = m_data + m_pos;
    const void *nl = std::memchr(start, '\n', m_size - m_pos);
    size_t len = nl ? size_t(static_cast<const char *>(nl) - start) : m_size - m_pos;
    // The last line may lack its newline; then the position stops exactly at the end of the data.
    m_pos += len + (nl ? 1 : 0);
    if (len > 0 && start[len - 1] == '\r')
        --len;
    ++m_line;
    line = std::string_view(start, len);
    return true;
}

bool DxfTokenizer::nextAscii(DxfGroup &g)
{
    std::string_view codeLine;
    // Blank lines are skipped only where a code is expected. The value line is read just once
    // below, since an empty value is valid and skipping it would swap codes and values from there
    // on.
    do {
        if (!readLine(codeLine))
            return false;
    } while (Trim(codeLine).empty() && m_pos < m_size);
    const std::string_view t = Trim(codeLine);
    if (t.empty())
        return false; // trailing blank lines
    int code = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), code);
    if (ec != std::errc() || p != t.data() + t.size() || code < -5 || code > 1071)
        throw CadLoadError(
            QStringLiteral("The drawing is not a valid DXF file: bad group code at line %1.").arg(m_line));
    std::string_view value;
    if (!readLine(value))
        throw CadLoadError(QStringLiteral("The DXF file ends in the middle of a group (line %1).").arg(m_line));
    g.Code = code;
    // Kept untrimmed, since spaces can belong to a text; the number conversions trim for
    // themselves.
    g.Text = value;
    g.Binary = false;
    return true;
}

bool DxfTokenizer::nextBinary(DxfGroup &g)
{
    auto need = [&](size_t n) {
        // Every advance is checked first, so m_pos never exceeds m_size and this subtraction
        // cannot wrap around.
        if (m_size - m_pos < n)
            throw CadLoadError(
                QStringLiteral("The binary DXF file ends in the middle of a group (byte %1).").arg(m_pos));
    };
    if (m_pos >= m_size)
        return false;
    int code;
    if (m_wideCodes) {
        need(2);
        // Going through int16_t keeps the sign: the bytes FF FF give -1.
        code = int(int16_t(uint16_t(uint8_t(m_data[m_pos])) | uint16_t(uint8_t(m_data[m_pos + 1])) << 8));
        m_pos += 2;
    } else {
        code = uint8_t(m_data[m_pos]);
        m_pos += 1;
        // 255 announces a code too large for one byte, held in the next two: 255, E8, 03 gives
        // 1000.
        if (code == 255) {
            need(2);
            code = int(uint16_t(uint8_t(m_data[m_pos])) | uint16_t(uint8_t(m_data[m_pos + 1])) << 8);
            m_pos += 2;
        }
    }
    if (code < -5 || code > 1071)
        throw CadLoadError(QStringLiteral("The binary DXF file holds a bad group code at byte %1.").arg(m_pos));
    g.Code = code;
    g.Binary = true;
    g.Text = {};
    auto readLE = [&](size_t n) {
        need(n);
        uint64_t v = 0;
        // Assembling the value by shifts, lowest byte first, makes the result independent of the
        // machine's own byte order.
        for (size_t i = 0; i < n; ++i)
            v |= uint64_t(uint8_t(m_data[m_pos + i])) << (8 * i);
        m_pos += n;
        return v;
    };
    switch (ValueTypeOfCode(code)) {
    case DxfValueType::String: {
        // The search is limited to the remaining bytes, so a text without its closing zero throws
        // instead of running past the buffer.
        const void *z = std::memchr(m_data + m_pos, 0, m_size - m_pos);
        if (!z)
            throw CadLoadError(QStringLiteral("The binary DXF file ends inside a text (byte %1).").arg(m_pos));
        const size_t len = size_t(static_cast<const char *>(z) - (m_data + m_pos));
        g.Text = std::string_view(m_data + m_pos, len);
        m_pos += len + 1;
        break;
    }
    case DxfValueType::Double: {
        const uint64_t bits = readLE(8);
        double d;
        // Copies the bit pattern; a cast would convert the integer's value instead.
        std::memcpy(&d, &bits, 8);
        g.Number = d;
        g.Integer = 0;
        break;
    }
    case DxfValueType::Int16:
        g.Integer = int16_t(uint16_t(readLE(2)));
        g.Number = double(g.Integer);
        break;
    case DxfValueType::Int32:
        g.Integer = int32_t(uint32_t(readLE(4)));
        g.Number = double(g.Integer);
        break;
    case DxfValueType::Int64:
        g.Integer = int64_t(readLE(8));
        g.Number = double(g.Integer);
        break;
    case DxfValueType::Bool:
        g.Integer = int64_t(readLE(1));
        g.Number = double(g.Integer);
        break;
    case DxfValueType::BinaryChunk: {
        // One length byte limits a chunk to 255 bytes. The bytes may include zeros, so the length
        // and not a terminator marks the end.
        const size_t len = size_t(readLE(1));
        need(len);
        g.Text = std::string_view(m_data + m_pos, len);
        m_pos += len;
        break;
    }
    }
    return true;
}

} // namespace cad
