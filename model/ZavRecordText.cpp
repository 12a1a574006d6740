#include "model/ZavRecordText.h"

#include "platform/rtl/NumberText.h"

#include <cmath>

namespace zavrecord {

int32_t IntField(const QString &text, int32_t def)
{
    return rtl::StrToIntDef(text, def);
}

double FloatField(const QString &text, double def)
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

bool FlagField(const QString &text)
{
    return text == QLatin1String("1");
}

} // namespace zavrecord
