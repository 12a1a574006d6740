// The takeoff text of a drawing: written for the current cell, read into the drawing list.
#include "model/TextHelpers.h"
#include "model/ZavAdvDrawlistOS.h"
#include "model/ZavCellInfo.h"
#include "model/ZavCellList.h"
#include "model/ZavDrawingList.h"
#include "model/ZavPointList.h"
#include "model/ZavRecordText.h"

#include "platform/rtl/FileNames.h"
#include "platform/rtl/MessageService.h"
#include "platform/rtl/NumberText.h"

using namespace zavrecord;

namespace {

// The n-th comma-separated value after the "=" of a cell line, counted from 1, and what
// follows it. Scans the line once instead of splitting field by field.
QStringView cellLineValue(QStringView cellLine, int n, QStringView *rest = nullptr)
{
    const qsizetype eq = cellLine.indexOf(u'=');
    FieldCursor values(eq < 0 ? QStringView() : cellLine.sliced(eq + 1));
    values.skip(n - 1);
    const QStringView value = values.next();
    if (rest)
        *rest = values.rest();
    return value;
}

} // namespace

QString TZavAdvDrawListOS::compressDrawing()
{
    TZavCustomCellList *cells = CurrentCellList();
    if (!cells)
        return {};
    rtl::StringList out;
    // Stored numbers carry "." whatever the decimal-mark setting: a "," would split the field.
    out.add(QStringLiteral("1,") + fSheet + u'=' + QString::number(cells->Units()) + u',' + cells->Scale() + u',' +
            rtl::FloatToStr(Factor()) + QStringLiteral(",4,OS"));
    if (cells->Count() > 0) {
        // The line names its cell by row and column, as the host stores it; the sheet the list
        // files it under is the host's to know.
        const QString line = cells->CellInfo()->MakeCellInfoString(Version);
        const qsizetype eq = line.indexOf(u'=');
        out.add(QStringLiteral("2,") + (eq < 0 ? line : CellRowCol(line.left(eq)) + line.mid(eq)));
        if (cells->CellIndex() >= 0) {
            if (const TZavPointList *points = cells->pointlist())
                for (int i = 0; i < points->count(); ++i)
                    out.add(QStringLiteral("3,") + (*points)[i]);
        }
    }
    return out.text();
}

void TZavAdvDrawListOS::ParseDrawing(const QList<QStringView> &theList, const QString &appendCell)
{
    const int n = theList.count();
    if (n == 0 || theList[0].startsWith(QLatin1String("Scale=")))
        return;
    auto *list = DrawingListOS();
    const QString cellKey = appendCell.isEmpty() ? QString() : CellKey(appendCell);

    int i = 0;
    if (theList[0].startsWith(u'0')) {
        QString job = theList[0].mid(2).toString();
        Job = NextBarField(job);
        Location = NextBarField(job);
        Version = rtl::StrToIntDef(NextBarField(job), 1);
        i = 1;
    }
    auto skipShort = [&] {
        while (i < n && theList[i].size() < 3)
            ++i;
    };
    auto invalidLine = [&](int line) {
        throw eDrawListException(QStringLiteral("Invalid drawing format in cell %1 on line %2 of %3 - \"%4\".")
                                     .arg(CellRowCol(appendCell))
                                     .arg(line + 1)
                                     .arg(n)
                                     .arg(theList[line]));
    };

    while (i < n) {
        if (theList[i].size() < 3) {
            ++i;
            continue;
        }
        if (theList[i][0] != u'1')
            invalidLine(i);
        FieldCursor section(theList[i].mid(2));
        section.next(u'=');
        section.skip(3); // units, scale, factor
        Version = IntField(section.next(), 1);
        ++i;
        skipShort();

        while (i < n && theList[i].startsWith(u'2')) {
            const QString cellText = theList[i].mid(2).toString();
            int drawingNo = 0;
            if (Version >= 2) {
                drawingNo = IntField(cellLineValue(cellText, 27), 0);
            } else {
                QStringView rest;
                const QString fullName = cellLineValue(cellText, 14, &rest).toString();
                FieldCursor values(rest);
                values.skip(10); // 15 to 24
                const int page = IntField(values.rest(), 1);
                const int path = list->AddPath(rtl::ExtractFilePath(fullName));
                drawingNo = list->IndexOf(rtl::ExtractFileName(fullName), page, path);
                if (drawingNo < 0) {
                    list->AddDrawing(fullName, page, 1, 4);
                    drawingNo = list->DrawingIndex();
                }
            }
            // Cells of one drawing usually follow each other: decode its line once.
            if (list->DrawingIndex() != drawingNo)
                list->SetDrawingNo(drawingNo);
            TZavCustomCellList *cells = list->celllist();
            if (!cells && Version > 1) {
                if (!fDefaultCellMessage) {
                    fDefaultCellMessage = true;
                    rtl::ShowMessageBox(QStringLiteral("Missing Information"),
                                        QStringLiteral("The default cell containing drawing information appears to "
                                                       "be missing. Scribvane is unable to correctly process takeoff "
                                                       "cell ") +
                                            appendCell + u'.',
                                        rtl::TMsgDlgType::mtError, rtl::TMsgDlgButtons{rtl::mbOK});
                }
                return;
            }
            if (!cells)
                return;
            if (ListCleared || cells->FindCellInfo(cellKey) < 0) {
                cells->AddCell(cellText, fDecimalMark);
            } else {
                cells->setCellString(cellText);
                if (TZavPointList *points = cells->pointlist())
                    points->Clear();
            }
            if (!appendCell.isEmpty())
                cells->setCellRef(cellKey);
            cells->setDrawingIndex(drawingNo);
            ++i;
            // A full cell holds thousands of point lines: room for them is made once, and they go
            // into the list in one change instead of one change per line.
            TZavPointList *points = cells->pointlist();
            QStringList *pointLines = nullptr;
            if (points) {
                int lineCount = 0;
                while (i + lineCount < n && theList[i + lineCount].startsWith(u'3'))
                    ++lineCount;
                pointLines = &points->lines();
                pointLines->reserve(pointLines->size() + lineCount);
            }
            while (i < n && theList[i].startsWith(u'3')) {
                if (pointLines)
                    pointLines->append(theList[i].mid(2).toString());
                ++i;
                skipShort();
            }
        }
    }
}
