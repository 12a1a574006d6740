#pragma once
// The three grid sizes the Grid menu offers for a drawing's scale: a quarter inch of the sheet
// (English units, in feet) or five millimetres of the sheet (metric) rounded to a friendly
// series. Each item's tag is its size in hundredths of a foot or thousandths of a metre.
#include <QString>
#include <array>
#include <optional>

struct GridMenuItem
{
    QString caption;
    int tag = 0;
};

// None when the scale gives no sizes (the items are then left as they are).
std::optional<std::array<GridMenuItem, 3>> GridMenuSizes(int units, double factor);
// The grid size a tag stands for, in feet or metres; and the tag of a grid size.
double GridSizeOfTag(int units, int tag);
int GridTagOfSize(int units, double gridSize);
