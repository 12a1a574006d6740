// On a vector PDF plan in the window the control builds, clicks snap to the plan's points in every
// kind of takeoff, one takeoff after another in the same window:
// - once the window shows, the shown viewer's kind of takeoff is the window's (a count points, a
//   length lines, an area areas) and, with "Recommended" entity selection, its strictness is 2
//   (strict) in a count and 1 otherwise, whatever the settings or the takeoff before left;
// - a length and an area clicked a few pixels beside the plan's corners measure the plan's wall
//   and room exactly, also right after a count on the same plan (whose points were indexed for
//   point entities only), with "Recommended" and with "Strict" entity selection;
// - "Strict" chosen leaves "Recommended" ticked, so the next takeoff is recommended again;
// - a strictness chosen during a count applies to the next pointer move: "Relaxed" snaps to the
//   plan's lines, "Strict" only to point entities (the plan has none).
#include "control/RealTakeoffWindow.h"
#include "display/ZavAdvVectorViewer.h"

#include <QAction>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <string>

using realwindow::Kind;
using realwindow::RealTakeoffWindow;
using realwindow::Takeoff1To100;

namespace {

// Moves the pointer beside the sheet point (millimetres from the top left) by the pixels given
// (a move to where the pointer is already is no move) and answers the kind of entity the viewer
// found under it.
std::string entityUnder(TfrmAdvOSTakeoffMulti &w, double xMm, double yMm, QPoint beside)
{
    TZavCustomViewer *viewer = w.SelectedViewer();
    const QPoint at = realwindow::PlanPointOnScreen(w, xMm, yMm) + beside;
    QWidget *surface = viewer->PointerSurface();
    QMouseEvent move(QEvent::MouseMove, QPointF(at), surface->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &move);
    return viewer->EntityType().toStdString();
}

// A count of one light fitting: the window indexes the plan's points for the count.
double countOneFitting(RealTakeoffWindow &real, const std::function<void(TfrmAdvOSTakeoffMulti &)> &before = {})
{
    return Takeoff1To100(real, Kind::Count, [&](TfrmAdvOSTakeoffMulti &w) {
        if (before)
            before(w);
        realwindow::ClickBesidePlanPoint(w, 200, 60);
    });
}

} // namespace

TEST(TakeoffWindowEntitySnap, TheViewerTakesTheWindowsKindOfTakeoffWhenItShows)
{
    RealTakeoffWindow real;
    real.startUp();
    ASSERT_TRUE(real.open("plan.pdf"));
    struct Row
    {
        const char *name;
        Kind kind;
        TViewerTakeoffMode mode;
        int strictness;
    };
    // In this order, so that each takeoff follows one of another strictness or kind.
    const Row rows[] = {
        {"section length after the settings' strict default", Kind::SectionLength, tm_Line, 1},
        {"count", Kind::Count, tm_Point, 2},
        {"continuous length after a count", Kind::ContinuousLength, tm_Line, 1},
        {"count after a length", Kind::Count, tm_Point, 2},
        {"area after a count", Kind::Area, tm_Area, 1},
    };
    TfrmAdvOSTakeoffMulti &w = real.window();
    // A strictness the settings file holds, as a fresh settings file does.
    w.LEADViewer->setSelectEntity(2);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Takeoff1To100(real, row.kind, [&](TfrmAdvOSTakeoffMulti &shown) {
            ASSERT_EQ(shown.SelectedViewer(), shown.LEADViewer);
            EXPECT_TRUE(shown.mnuOptEntitySelectionRecommended->isChecked());
            EXPECT_EQ(shown.SelectedViewer()->TakeoffMode(), row.mode);
            EXPECT_EQ(shown.SelectedViewer()->SelectEntity(), row.strictness);
        });
    }
}

TEST(TakeoffWindowEntitySnap, LengthsAndAreasSnapToThePlanAfterACount)
{
    struct Row
    {
        const char *name;
        // The entity selection chosen during the first count, none for the default.
        QAction *TfrmAdvOSTakeoffMulti::*choice;
    };
    const Row rows[] = {
        {"recommended entity selection", nullptr},
        {"strict entity selection", &TfrmAdvOSTakeoffMulti::mnuOptEntitySelectionStrict},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RealTakeoffWindow real;
        real.startUp();
        ASSERT_TRUE(real.open("plan.pdf"));
        EXPECT_EQ(countOneFitting(real,
                                  [&](TfrmAdvOSTakeoffMulti &w) {
                                      if (row.choice)
                                          (w.*row.choice)->trigger();
                                  }),
                  1);
        // The wall from (50, 150) to (130, 150) mm: 8 m at 1:100.
        const double wall = Takeoff1To100(real, Kind::SectionLength, [](TfrmAdvOSTakeoffMulti &w) {
            EXPECT_TRUE(w.SnapEntityPoint()) << "clicks snap to the plan's points";
            realwindow::ClickBesidePlanPoint(w, 50, 150);
            realwindow::ClickBesidePlanPoint(w, 130, 150);
        });
        EXPECT_NEAR(wall, 8, 1e-4);
        // The room from (50, 50) to (150, 110) mm: 10 m by 6 m.
        const double room = Takeoff1To100(real, Kind::Area, [](TfrmAdvOSTakeoffMulti &w) {
            realwindow::ClickBesidePlanPoint(w, 50, 50);
            realwindow::ClickBesidePlanPoint(w, 150, 50);
            realwindow::ClickBesidePlanPoint(w, 150, 110);
            realwindow::ClickBesidePlanPoint(w, 50, 110);
            w.actCloseArea_EndLine->trigger();
        });
        EXPECT_NEAR(room, 60, 1e-3);
        if (row.choice) {
            // The options leave the check marks as they are: the next takeoffs are recommended.
            EXPECT_FALSE((real.window().*row.choice)->isChecked());
            EXPECT_TRUE(real.window().mnuOptEntitySelectionRecommended->isChecked());
            EXPECT_EQ(real.window().LEADViewer->SelectEntity(), 1) << "recommended in an area";
        }
        // A count once more, then a length: the index of the count's points does not stay.
        countOneFitting(real);
        const double again = Takeoff1To100(real, Kind::ContinuousLength, [](TfrmAdvOSTakeoffMulti &w) {
            realwindow::ClickBesidePlanPoint(w, 50, 150);
            realwindow::ClickBesidePlanPoint(w, 130, 150);
            w.actCloseArea_EndLine->trigger();
        });
        EXPECT_NEAR(again, 8, 1e-4);
    }
}

TEST(TakeoffWindowEntitySnap, AStrictnessChosenDuringACountAppliesAtOnce)
{
    RealTakeoffWindow real;
    real.startUp();
    ASSERT_TRUE(real.open("plan.pdf"));
    const std::string none = "No Entity Selected";
    countOneFitting(real, [&](TfrmAdvOSTakeoffMulti &w) {
        // The end of a fitting's cross: a polyline's point.
        EXPECT_EQ(entityUnder(w, 203, 60, {3, -2}), none) << "a recommended count snaps to point entities only";
        w.mnuOptEntitySelectionRelaxed->trigger();
        EXPECT_EQ(entityUnder(w, 203, 60, {2, -2}), "Polyline Entity");
        w.mnuOptEntitySelectionStrict->trigger();
        EXPECT_EQ(entityUnder(w, 203, 60, {3, -1}), none);
    });
}
