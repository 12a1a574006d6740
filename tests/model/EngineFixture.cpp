/*
 * Builds the draw list that engine tests measure on, and records its messages, answering each with
 * OK. SetUp loads one drawing and names a source cell before setting the scale, which is written
 * to both. Tests then change scale, kind and points on that current cell.
 */
#include "EngineFixture.h"

#include "model/GeometryKernel.h"

void EngineTest::SetUp()
{
    SetGeometryTolerance(0.00001);
    draw = makeDrawList();
    draw->setOnMessageEvent([this](const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                   rtl::TMsgDlgButtons buttons, int help, rtl::TMsgDlgBtn def, int &result, QObject *) {
        messages.push_back({caption, text, type, buttons, help, def});
        result = rtl::mrOk;
    });
    draw->setDrawingFileInfo("/plans/A-101.tif", 1, 100, 100, 3400, 4400);
    draw->setSRC("Sheet1!$A$1");
    setScale(100, kUnitsArchitectural, 48);
}

void EngineTest::setScale(double dpi, int units, double factor)
{
    auto *list = draw->DrawingListOS();
    // The resolution is cut to a whole number, so 72.9 sets 72.
    list->setDpiX(static_cast<int>(dpi));
    list->setDpiY(static_cast<int>(dpi));
    cells()->setScaleInfo(units, QStringLiteral("test"), factor);
    draw->ApplySettings();
}

void EngineTest::setKind(TTabletAction kind)
{
    cells()->setTabletAction(kind);
}

void EngineTest::setPoints(std::initializer_list<TakeoffPoint> points)
{
    TZavPointList *list = draw->CurrentList();
    ASSERT_NE(list, nullptr);
    list->Clear();
    for (const TakeoffPoint &p : points)
        list->AddPoint(p.action, TZavRealPoint{p.x, p.y});
}
