/*
 * Builds a fresh draw list, controller and object editing for each test and gives the tests direct
 * access to the current cell's lines. The draw list and the editing share drawnCopy, so a copy
 * published by one is seen by the other. Tests call setLines() first and then select(), since the
 * index refers to the lines just stored.
 */
#include "TakeoffObjectFixture.h"

#include "model/GeometryKernel.h"
#include "model/ZavCellList.h"
#include "model/ZavPointList.h"

void TakeoffObjectTest::SetUp()
{
    SetGeometryTolerance(0.00001);
    draw = std::make_unique<TZavAdvDrawListN>();
    draw->setOnMessageEvent(messages.route());
    draw->setDrawingFileInfo("/plans/A-101.tif", 1, 100, 100, 3400, 4400);
    draw->setSRC("Sheet1!$A$1");
    draw->CurrentCellList()->setScaleInfo(kUnitsArchitectural, QStringLiteral("1/4\""), 48);
    draw->ApplySettings();
    draw->EditPointList = &drawnCopy;
    takeoff = std::make_unique<TakeoffController>(*draw);
    takeoff->OnMessageEvent = messages.route();
    editing = std::make_unique<TakeoffObjectEditing>(*takeoff, editor, drawnCopy);
    editing->OnMessageEvent = messages.route();
    editing->OnRepaint = [this] { ++repaints; };
    editing->DrawingToScreen = [](const TZavRealPoint &p) { return QPoint(int(p.X) / 2, int(p.Y) / 2); };
}

QStringList TakeoffObjectTest::lines() const
{
    QStringList out;
    if (const TZavPointList *list = draw->CurrentList())
        for (int i = 0; i < list->count(); ++i)
            out.append((*list)[i]);
    return out;
}

void TakeoffObjectTest::setLines(TTabletAction kind, const QStringList &pointLines)
{
    draw->CurrentCellList()->setTabletAction(kind);
    takeoff->State.mode = kind;
    TZavPointList *list = draw->CurrentList();
    list->Clear();
    for (const QString &line : pointLines)
        list->add(line);
    // Keeps the last action in step with lines that were stored without any clicks.
    draw->LastDrawAction = list->count() ? TZavPointList::LineAction((*list)[list->count() - 1]) : daNone;
}

void TakeoffObjectTest::select(int line)
{
    // Editing hides the points, so they are shown again before one is selected.
    draw->setShowPoints(true);
    draw->SelectedPoint = line;
}
