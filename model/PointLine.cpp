#include "model/PointLine.h"

#include "platform/rtl/NumberText.h"

#include <cmath>

TPointLineValues ReadPointLine(QStringView line)
{
    QStringView fields[3];
    QStringView rest = line;
    for (QStringView &field : fields) {
        const qsizetype comma = rest.indexOf(u',');
        field = comma < 0 ? rest : rest.first(comma);
        rest = comma < 0 ? QStringView() : rest.sliced(comma + 1);
    }
    TPointLineValues v;
    int32_t code = 0;
    if (rtl::TryStrToInt(fields[0], code))
        v.action = code;
    auto coordinate = [](QStringView text) {
        double value = 0;
        return rtl::TryStrToFloat(text, value) && std::isfinite(value) ? value : 0.0;
    };
    v.x = coordinate(fields[1]);
    v.y = coordinate(fields[2]);
    return v;
}
