/*
 * Builds the drawing label in steps: the full name if it fits, then the name shortened by
 * MinimizeName, then only its tail.
 */
#include "workspace/multi/DrawingNameLabel.h"

#include "dialogs/MRUList.h"

DrawingNameText MakeDrawingNameLabel(const QString &text, int page, int pageCount, int panelWidth,
                                     const std::function<int(const QString &)> &textWidth)
{
    const QString pageText = QStringLiteral(", Page ") + QString::number(page);
    const bool paged = pageCount >= 2;
    // The page suffix is reserved with two digits, and only for drawings of at least two pages.
    // The hint carries the page regardless.
    const int room = panelWidth - textWidth(paged ? QStringLiteral("Dwg: , Page XX") : QStringLiteral("Dwg: "));
    DrawingNameText out;
    out.hint = text + pageText;
    if (textWidth(text) <= room) {
        out.label = QStringLiteral("Dwg: ") + text;
    } else {
        const QString shortened = MinimizeName(text, textWidth, room);
        if (textWidth(shortened) <= room) {
            out.label = QStringLiteral("Dwg: ") + shortened;
        } else {
            QString rest = text.right(255);
            // With room 100, an ellipsis of 20 and characters 8 wide, the last 10 characters stay.
            // A negative tailRoom empties the tail and ends the loop.
            const int tailRoom = room - textWidth(QStringLiteral(" ... "));
            while (!rest.isEmpty() && textWidth(rest) > tailRoom)
                rest.remove(0, 1);
            out.label = QStringLiteral("Dwg: ...") + rest;
        }
    }
    if (paged)
        out.label += pageText;
    return out;
}
