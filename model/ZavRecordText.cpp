#include "model/ZavRecordText.h"

#include "platform/rtl/NumberText.h"

#include <cmath>

namespace zavrecord {

int32_t IntField(const QString &text, int32_t def) { return rtl::StrToIntDef(text, def); }

double FloatField(const QString &text, double def)
{
    double value = 0;
    if (!rtl::TryStrToFloat(text, value) || !std::isfinite(value))
        return def;
    return value;
}

QString FloatText(double value) { return rtl::FloatToStr(value, 15); }

QString StorableText(const QString &text)
{
    QString out = text;
    out.replace(u',', u';');
    out.replace(u'\r', u' ');
    out.replace(u'\n', u' ');
    return out;
}

bool FlagField(const QString &text) { return text == QLatin1String("1"); }

QString EncodeLayerFlags(const QString &flags)
{
    QString work = flags + QStringLiteral("0000000");
    QString out;
    out.reserve(work.size() / 4 + 2);
    static const char hexDigits[] = "0123456789ABCDEF";
    qsizetype pos = 0;
    while (work.size() - pos >= 8) {
        int byte = 0;
        for (int bit = 0; bit < 8; ++bit)
            byte = (byte << 1) | (work[pos + bit] == u'1' ? 1 : 0);
        out += QLatin1Char(hexDigits[byte >> 4]);
        out += QLatin1Char(hexDigits[byte & 15]);
        pos += 8;
    }
    return out;
}

QString DecodeLayerFlags(const QString &hex)
{
    QString out;
    const qsizetype pairs = (hex.size() + 1) / 2;
    const qsizetype kept = std::min<qsizetype>(pairs, kMaxLayerFlags / 8);
    out.reserve(kept * 8);
    for (qsizetype i = 0; i < kept; ++i) {
        int32_t byte = 0;
        if (!rtl::TryStrToInt(QStringLiteral("$") + hex.mid(i * 2, 2), byte) || byte < 0 || byte > 255)
            byte = 255;
        for (int bit = 7; bit >= 0; --bit)
            out += (byte >> bit) & 1 ? u'1' : u'0';
    }
    return out;
}

} // namespace zavrecord
