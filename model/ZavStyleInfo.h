#pragma once
#include "model/TakeoffConstants.h"

#include <QString>
#include <cstdint>

// One drawing style: how a takeoff that refers to it by its index is drawn. A field that a
// style line lacks or cannot be read takes the value given here.
struct TZavStyleInfo
{
    int32_t StyleIndex = 0;
    rtl::TColor LineColor = 0;
    TQyxPointStyle PointStyle = qyxpsCross;
    int LineStyle = 0; // pen style: 0 solid, 1 dash, 2 dot, 3 dash dot, 4 dash dot dot
    int32_t LineWidth = 1;
    int32_t FillStyle = 4; // 0 solid, 1 none, 2..53 hatch patterns
    QString PointText; // the custom marker's text
    bool operator==(const TZavStyleInfo &) const = default;
};

// Where the draw list takes its style values from. The style sets implement it; the draw list
// only moves it to a style and reads what is selected, so the model needs no dialog.
class StyleSource
{
public:
    virtual ~StyleSource() = default;
    // Selects the style of that index; an index no style has selects the default style, a
    // negative one changes nothing.
    virtual void setStyleIndex(int index) = 0;
    virtual int StyleIndex() const = 0;
    // The values of the selected style.
    virtual TZavStyleInfo CurrentStyle() const = 0;
    // The values of the style of that index without selecting it; false when no style has that
    // index (a takeoff of such a style keeps its own look).
    virtual bool FindStyle(int index, TZavStyleInfo &info) const = 0;
    // The selected style's name as stored (with its two leading blanks).
    virtual QString StyleName() const = 0;
    // The largest style index or set number, 0 without styles.
    virtual int MaxIndex() const = 0;
    virtual QString GetPointText(int styleIndex) const = 0;
};
