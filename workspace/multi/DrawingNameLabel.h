#pragma once
// The drawing-name panel of the status bar: "Dwg: " and the file name, shortened to the panel's
// width (middle folders first, then the front of the name), and the page when the drawing has
// several. Text widths come from the caller, so the rule runs without a window.
#include <QString>
#include <functional>

struct DrawingNameText
{
    QString label;
    QString hint;
};

DrawingNameText MakeDrawingNameLabel(const QString &text, int page, int pageCount, int panelWidth,
                                     const std::function<int(const QString &)> &textWidth);
