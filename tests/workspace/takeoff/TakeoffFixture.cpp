/*
 * Builds the draw list and controller that the takeoff tests share, and turns short tables of
 * steps into controller calls. SetUp must run before the other helpers, which all work on the
 * objects it creates. Tests call it again for each table row to start from a fresh drawing and an
 * empty message script.
 */
#include "TakeoffFixture.h"

#include "model/GeometryKernel.h"
#include "model/ZavCellList.h"
#include "model/ZavDrawingList.h"
#include "model/ZavPointList.h"

void TakeoffTest::SetUp()
{
    SetGeometryTolerance(0.00001);
    messages.asked.clear();
    messages.answers.clear();
    draw = std::make_unique<TZavAdvDrawListN>();
    draw->setOnMessageEvent(messages.route());
    draw->setDrawingFileInfo("/plans/A-101.tif", 1, 100, 100, 3400, 4400);
    draw->setSRC("Sheet1!$A$1");
    // At a factor of 48, one inch on the drawing is 48 inches, so 100 pixels measure 4 feet.
    setScale(kUnitsArchitectural, 48);
    takeoff = std::make_unique<TakeoffController>(*draw);
    takeoff->OnMessageEvent = messages.route();
}

void TakeoffTest::setScale(int units, double factor)
{
    draw->CurrentCellList()->setScaleInfo(units, QStringLiteral("1/4\""), factor);
    draw->ApplySettings();
}

int TakeoffTest::start(TTabletAction mode)
{
    const int r = takeoff->Start(QStringLiteral("Takeoff"), mode);
    if (r == 0)
        takeoff->PrepareTakeoff();
    return r;
}

void TakeoffTest::play(const std::vector<Step> &steps)
{
    for (const Step &s : steps) {
        if (s.command == TakeoffCommand::Pointer) {
            takeoff->ButtonAction(ba_Point, {s.x, s.y});
            // The release ends the press; without it the next point would count as a drag.
            takeoff->ButtonAction(ba_NoButton, {s.x, s.y});
        } else {
            takeoff->Handle({s.command, ba_NoAction, {}});
        }
    }
}

QStringList TakeoffTest::lines() const
{
    QStringList out;
    if (const TZavPointList *list = draw->CurrentList())
        for (int i = 0; i < list->count(); ++i)
            out.append((*list)[i]);
    return out;
}

void TakeoffTest::setLines(TTabletAction kind, const QStringList &pointLines)
{
    draw->CurrentCellList()->setTabletAction(kind);
    TZavPointList *list = draw->CurrentList();
    list->Clear();
    for (const QString &line : pointLines)
        list->add(line);
    draw->LastDrawAction = list->count() ? TZavPointList::LineAction((*list)[list->count() - 1]) : daNone;
}
