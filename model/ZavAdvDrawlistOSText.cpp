// The takeoff text of a drawing: written for the current cell, read into the drawing list.
#include "model/TextHelpers.h"
#include "model/ZavAdvDrawlistOS.h"
#include "model/ZavCellInfo.h"
#include "model/ZavCellList.h"
#include "model/ZavDrawingList.h"
#include "model/ZavPointList.h"

#include "platform/rtl/FileNames.h"
#include "platform/rtl/MessageService.h"
#include "platform/rtl/NumberText.h"

namespace {

// The n-th comma-separated value after the "=" of a cell line, counted from 1, and what
// follows it. Scans the line once instead of splitting field by field.
QString cellLineValue(const QString &cellLine, int n, QString *rest = nullptr)
{
    qsizetype start = cellLine.indexOf(u'=');
    start = start < 0 ? cellLine.size() : start + 1;
    for (int i = 1; i < n && start < cellLine.size(); ++i) {
        const qsizetype comma = cellLine.indexOf(u',', start);
        start = comma < 0 ? cellLine.size() : comma + 1;
    }
    if (start >= cellLine.size()) {
        if (rest)
            rest->clear();
        return {};
    }
    const qsizetype comma = cellLine.indexOf(u',', start);
    if (rest)
        *rest = comma < 0 ? QString() : cellLine.mid(comma + 1);
    return cellLine.mid(start, comma < 0 ? -1 : comma - start);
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
        out.add(QStringLiteral("2,") + cells->CellInfo()->MakeCellInfoString(Version));
        if (cells->CellIndex() >= 0) {
            if (const TZavPointList *points = cells->pointlist())
                for (int i = 0; i < points->count(); ++i)
                    out.add(QStringLiteral("3,") + (*points)[i]);
        }
    }
    return out.text();
}

void TZavAdvDrawListOS::ParseDrawing(const rtl::StringList &theList, const QString &appendCell)
{
    const int n = theList.count();
    if (n == 0 || theList[0].startsWith(QLatin1String("Scale=")))
        return;
    auto *list = DrawingListOS();
    QString sheet, rowCol;
    if (!appendCell.isEmpty())
        ParseCellRef(appendCell, sheet, rowCol);

    int i = 0;
    if (theList[0].startsWith(u'0')) {
        QString job = theList[0].mid(2);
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
                                     .arg(rowCol)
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
        QString section = theList[i].mid(2);
        NextEqualsField(section);
        NextCommaField(section); // units
        NextCommaField(section); // scale
        NextCommaField(section); // factor
        Version = rtl::StrToIntDef(NextCommaField(section), 1);
        ++i;
        skipShort();

        while (i < n && theList[i].startsWith(u'2')) {
            const QString cellText = theList[i].mid(2);
            int drawingNo = 0;
            if (Version >= 2) {
                drawingNo = rtl::StrToIntDef(cellLineValue(cellText, 27), 0);
            } else {
                QString rest;
                const QString fullName = cellLineValue(cellText, 14, &rest);
                for (int skip = 15; skip <= 24; ++skip)
                    NextCommaField(rest);
                const int page = rtl::StrToIntDef(rest, 1);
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
            if (ListCleared || cells->FindCellInfo(rowCol) < 0) {
                cells->AddCell(cellText, fDecimalMark);
            } else {
                cells->setCellString(cellText);
                if (TZavPointList *points = cells->pointlist())
                    points->Clear();
            }
            if (!appendCell.isEmpty())
                cells->setCellRef(rowCol);
            cells->setDrawingIndex(drawingNo);
            ++i;
            while (i < n && theList[i].startsWith(u'3')) {
                if (TZavPointList *points = cells->pointlist())
                    points->add(theList[i].mid(2));
                ++i;
                skipShort();
            }
        }
    }
}
