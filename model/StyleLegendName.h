#pragma once
#include <QString>

// The name a style legend shows, on screen and on paper, for a style name as the style sets hold
// it: blanks trimmed, and a set's own name (the "[Default]" a takeoff names until a style is
// chosen) without its brackets.
inline QString StyleLegendName(const QString &styleName)
{
    const QString name = styleName.trimmed();
    if (name.size() >= 2 && name.startsWith(u'[') && name.endsWith(u']'))
        return name.mid(1, name.size() - 2);
    return name;
}
