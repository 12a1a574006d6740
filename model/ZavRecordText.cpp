#include "model/ZavRecordText.h"

#include "platform/rtl/NumberText.h"

#include <cmath>

namespace zavrecord {

QStringView FieldCursor::next(char16_t separator)
{
    const qsizetype at = m_rest.indexOf(separator);
    const QStringView head = at < 0 ? m_rest : m_rest.first(at);
    m_rest = at < 0 ? QStringView() : m_rest.sliced(at + 1);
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
