#include "model/ZavRecordText.h"

#include "platform/rtl/NumberText.h"

#include <algorithm>
#include <cmath>

namespace zavrecord {

QStringView FieldCursor::next(char16_t separator)
{
    // Fields are a few characters long: a plain scan costs less than setting up the library's
    // vectorised search for each one.
    const auto at = std::find(m_rest.begin(), m_rest.end(), separator);
    const QStringView head(m_rest.begin(), at);
    m_rest = at == m_rest.end() ? QStringView() : QStringView(at + 1, m_rest.end());
    return head;
}

int32_t IntField(QStringView text, int32_t def)
{
    int32_t value = 0;
    return rtl::TryStrToInt(text, value) ? value : def;
}

double FloatField(QStringView text, double def)
{
    double value = 0;
    if (!rtl::TryStrToFloat(text, value) || !std::isfinite(value))
        return def;
    return value;
}

QString FloatText(double value)
{
    return rtl::FloatToStr(value, 15);
}

QString StorableText(const QString &text)
{
    QString out = text;
    out.replace(u',', u';');
    out.replace(u'\r', u' ');
    out.replace(u'\n', u' ');
    return out;
}

bool FlagField(QStringView text)
{
    return text == u"1";
}

} // namespace zavrecord
