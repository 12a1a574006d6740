/*
 * Holds three separate helpers: a size warning, a deskew angle and a walk over the cells to print.
 * The walk keeps its place in m_position between calls, so Reset must come before a new print run,
 * and the filter should stay the same during it.
 */
#include "workspace/multi/TakeoffFinishing.h"

#include "model/ZavAdvDrawlistOS.h"
#include "model/ZavCellList.h"
#include "platform/rtl/Rounding.h"

#include <cmath>

std::optional<QString> TakeoffSizeWarning(qsizetype size)
{
    const double percent = static_cast<double>(size) / kCellTextLimit * 100;
    // At 24575 characters there is no warning; 24576 is just over 75 % and warns. The stronger
    // advice starts at 29491.
    if (percent <= 75)
        return std::nullopt;
    const QString advice = percent > 90 ? QStringLiteral("Strongly suggest") : QStringLiteral("Suggest");
    return QStringLiteral("Takeoff size is at ") + QString::number(percent, 'f', 1) + QStringLiteral("%of Maximum. ") +
        QStringLiteral("\n\n") + advice + QStringLiteral(" using an additional cell for more takeoffs.");
}

int DeskewRotation(const TZavRealPoint &p1, const TZavRealPoint &p2)
{
    if (std::abs(p2.Y - p1.Y) < 0.0001)
        return 0;
    // The angle from vertical is turned into one from horizontal: (0,0) to (10,10) gives 90 - 45 =
    // 45 degrees, so 4500.
    return rtl::RoundToInt((90 - std::atan2(p2.X - p1.X, p2.Y - p1.Y) * 57.29577951308232) * 100);
}

bool TakeoffPrintCells::cellText(int index, QString &text, QString &ref)
{
    TZavCustomCellList *cells = m_draw.CurrentCellList();
    if (!cells || index < 0 || index >= cells->Count())
        return false;
    const int previous = cells->CellIndex();
    // compressDrawing and CellRef take the current cell, hence the switch.
    cells->setCellIndex(index);
    text = m_draw.compressDrawing();
    ref = cells->CellRef();
    cells->setCellIndex(previous);
    return true;
}

void TakeoffPrintCells::GetNextPrintCell(PrintFilter filter, QString &APrintCell, QString &ASRC)
{
    APrintCell.clear();
    TZavCustomCellList *cells = m_draw.CurrentCellList();
    if (!cells)
        return;
    switch (filter) {
    case PrintFilter::All:
        if (m_position < cells->Count() && cellText(m_position, APrintCell, ASRC))
            ++m_position;
        break;
    case PrintFilter::Selection:
        while (m_position < m_draw.CellSelection.count()) {
            const QString wanted = m_draw.CellSelection[m_position];
            const int previous = cells->CellIndex();
            const int found = cells->FindCellInfo(wanted);
            // Undoes any move of the current cell made by the search.
            cells->setCellIndex(previous);
            ++m_position;
            if (found >= 0 && cellText(found, APrintCell, ASRC))
                return;
        }
        break;
    case PrintFilter::Current:
        // Handed out once; the raised position then ends the list.
        if (m_position <= 0 && cells->CellIndex() >= 0) {
            APrintCell = m_draw.compressDrawing();
            ASRC = cells->CellRef();
            ++m_position;
        }
        break;
    }
}
