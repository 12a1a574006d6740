#include "model/PointLine.h"

#include "platform/rtl/NumberText.h"

#include <cmath>

TPointLineValues ReadPointLine(QStringView line)
{
    QStringView fields[3];
    qsizetype start = 0;
    int field = 0;
    for (qsizetype i = 0; i <= line.size() && field < 3; ++i) {
        if (i == line.size() || line[i] == u',') {
            fields[field++] = line.sliced(start, i - start);
            start = i + 1;
        }
    }
    TPointLineValues v;
    int32_t code = 0;
    if (rtl::TryStrToInt(fields[0], code))
        v.action = code;
    // The general reader takes plain decimals, the form of every stored point, by a direct path.
    auto coordinate = [](QStringView text) {
        double value = 0;
        return rtl::TryStrToFloat(text, value) && std::isfinite(value) ? value : 0.0;
    };
    v.x = coordinate(fields[1]);
    v.y = coordinate(fields[2]);
    return v;
}
