// Invariants: the viewer contract's base behaviours — rotations add into -18000..18000, paint
// inhibition repaints only when painting is allowed again, every base zoom ends in one status
// change and never a size change, the base error answer is "no error", and a removed popup menu
// is dropped.
#include "display/FakeViewers.h"
#include "display/ZavCustomViewer.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace {

// The stub viewer, counting what the base does through its abstract operations.
class TestViewer : public StubViewer
{
public:
    int invalidations = 0, panUpdates = 0, rotationWrites = 0;
    QMenu *menu = nullptr;

    QMenu *ViewPopupMenu() const override { return menu; }
    void setViewPopupMenu(QMenu *value) override
    {
        menu = value;
        watchPopupMenu(value);
    }
    void InvalidateControl() override { ++invalidations; }
    void UpdatePanWindow() override { ++panUpdates; }
    void setRotation(int) override { ++rotationWrites; }
};

} // namespace

TEST(ViewerContract, RotationsAddIntoTheHalfTurnRange)
{
    struct Case
    {
        int a, b, sum;
    };
    for (const Case &c :
         {Case{9000, 9000, 18000}, Case{18000, 9000, -9000}, Case{-9000, -18000, 9000}, Case{-18000, 0, -18000},
          Case{18000, 0, 18000}, Case{-9000, -9000, -18000}, Case{0, -9000, -9000}})
        EXPECT_EQ(TZavCustomViewer::addRotations(c.a, c.b), c.sum) << c.a << "+" << c.b;
}

TEST(ViewerContract, PaintInhibitRepaintsOnlyWhenPaintingResumes)
{
    TestViewer v;
    v.setPaintInhibit(false);
    EXPECT_EQ(v.invalidations, 0);
    v.setPaintInhibit(true);
    v.setPaintInhibit(true);
    EXPECT_EQ(v.invalidations, 0);
    v.setPaintInhibit(false);
    EXPECT_EQ(v.invalidations, 1);
}

TEST(ViewerContract, BaseZoomsRaiseOneStatusChangeAndNoSizeChange)
{
    TestViewer v;
    int status = 0, size = 0;
    v.OnStatusChange = [&](QObject *sender) {
        EXPECT_EQ(sender, &v);
        ++status;
    };
    v.OnSizeChange = [&](QObject *) { ++size; };
    const std::vector<std::function<void()>> zooms = {
        [&] { v.ZoomAt(1, 2, 50); },           [&] { v.ZoomAtScreen(1, 2, 50); }, [&] { v.ZoomCenter(1, 2, 50); },
        [&] { v.ZoomCenterScreen(1, 2, 50); }, [&] { v.doRotate(9000, 0); },      [&] { v.RestoreToFullSize(); }};
    for (const auto &zoom : zooms) {
        status = 0;
        const int pans = v.panUpdates;
        zoom();
        EXPECT_EQ(status, 1);
        EXPECT_EQ(v.panUpdates, pans + 1);
    }
    EXPECT_EQ(size, 0);
}

TEST(ViewerContract, BaseAnswers)
{
    TestViewer v;
    QString message = "old";
    EXPECT_FALSE(v.Error(message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(v.PaletteSize(), 255);
    EXPECT_TRUE(v.PanEnable());
    EXPECT_TRUE(v.getHasEntities(3));
    EXPECT_EQ(v.GetObjectPoint({1.5, -2}), (TZavRealPoint{1.5, -2}));
    EXPECT_EQ(v.Rotation(), 0);
    EXPECT_TRUE(v.Anti_Aliasing());
    EXPECT_TRUE(v.AddFileInfo());
    EXPECT_TRUE(v.PanContDisplay());
    EXPECT_TRUE(v.AllowShowHide());
    EXPECT_EQ(v.ViewerType(), tv_Default);
    v.ResetDrawing();
    EXPECT_EQ(v.rotationWrites, 1);
    v.resize(120, 80);
    EXPECT_EQ(v.ViewerSize(), QPoint(120, 80));
}

TEST(ViewerContract, RemovedPopupMenuIsDropped)
{
    TestViewer v;
    auto *menu = new QMenu;
    v.setViewPopupMenu(menu);
    EXPECT_EQ(v.ViewPopupMenu(), menu);
    delete menu;
    EXPECT_EQ(v.ViewPopupMenu(), nullptr);
}
