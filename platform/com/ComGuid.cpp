/*
 * Converts GUIDs to and from braced text; parsing shares its routine with GuidLiteral and leaves
 * the output untouched on failure.
 */
#include "platform/com/ComGuid.h"

namespace com {

bool GuidFromString(QStringView text, GUID &out)
{
    return detail::parseGuid(text.utf16(), static_cast<int>(text.size()), out);
}

QString GuidToString(const GUID &guid)
{
    // Zero padding keeps the field widths parseGuid demands: 0x1A in four digits gives 001A.
    auto hex = [](uint64_t value, int digits) {
        return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
    };
    QString text = QLatin1Char('{') + hex(guid.Data1, 8) + QLatin1Char('-') + hex(guid.Data2, 4) + QLatin1Char('-') +
        hex(guid.Data3, 4) + QLatin1Char('-') + hex(guid.Data4[0], 2) + hex(guid.Data4[1], 2) + QLatin1Char('-');
    for (int i = 2; i < 8; ++i)
        text += hex(guid.Data4[i], 2);
    return text + QLatin1Char('}');
}

} // namespace com
