#pragma once
// The window's finishing rules that need no widget: the warning as a cell's takeoff text nears the
// host's cell limit, the turn that levels a deskew line, and the search for the next cell to print
// from the takeoff.
#include "model/TakeoffConstants.h"

#include <QString>
#include <optional>

class TZavAdvDrawListOS;

// The host's limit on a cell's text, which the size warning measures against.
inline constexpr int kCellTextLimit = 32767;
// The warning for a takeoff text of Size characters: none at 75 % or less.
std::optional<QString> TakeoffSizeWarning(qsizetype size);
inline const QString kTakeoffSizeCaption = QStringLiteral("Takeoff Size");

// The rotation in hundredths of a degree that makes the line P1 -> P2 horizontal; 0 when it is
// level already (a height under 0.0001).
int DeskewRotation(const TZavRealPoint &p1, const TZavRealPoint &p2);

enum class PrintFilter { All, Current, Selection };

// The cells handed out one by one while printing from the takeoff, each made current for its text
// and the previous current cell made current again.
class TakeoffPrintCells
{
public:
    explicit TakeoffPrintCells(TZavAdvDrawListOS &drawList) : m_draw(drawList) { }

    // "Print..." starts at the first cell.
    void Reset() { m_position = 0; }
    int Position() const { return m_position; }
    // The next cell's takeoff text and reference; an empty text ends the list. With the selection
    // filter a selected cell that has no takeoff on the current drawing is passed over, so the
    // cells after it still print.
    void GetNextPrintCell(PrintFilter filter, QString &APrintCell, QString &ASRC);

private:
    bool cellText(int index, QString &text, QString &ref);

    TZavAdvDrawListOS &m_draw;
    int m_position = 0;
};
