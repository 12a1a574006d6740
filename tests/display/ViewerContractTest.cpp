// Invariants: the viewer contract's base behaviours — rotations add into -18000..18000, paint
// inhibition repaints only when painting is allowed again, every base zoom ends in one status
// change and never a size change, the base error answer is "no error", and a removed popup menu
// is dropped.
#include "display/ZavCustomViewer.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace {

// The least concrete viewer: every abstract operation answers a constant and counts calls.
class TestViewer : public TZavCustomViewer
{
public:
    // Only InvalidateControl, UpdatePanWindow and setRotation bump these; the other stubs leave no
    // trace. The counts are never reset, so a test that makes several calls on one viewer must
    // compare against an earlier value.
    int invalidations = 0, panUpdates = 0, rotationWrites = 0;
    // Borrowed, not owned: the test that creates the menu deletes it. setViewPopupMenu is the only
    // writer, so after the menu's destruction this can become null only through another call to
    // that setter.
    QMenu *menu = nullptr;

    bool ShowTakeoffWhilePanning() const override { return true; }
    void setShowTakeoffWhilePanning(bool) override { }
    cad::TFRect DrawingRectangle() const override { return {}; }
    // With a null canvas and an empty drawing rectangle, the base zooms and ResetDrawing are
    // exercised with nothing to draw on.
    paint::TCanvas *DrawCanvas() override { return nullptr; }
    int DpiX() const override { return 96; }
    void setDpiX(int) override { }
    int DpiY() const override { return 96; }
    void setDpiY(int) override { }
    QString DrawingInfo() const override { return {}; }
    bool DrawingLoadError() const override { return false; }
    bool Enable_ScrollBars() const override { return false; }
    QString EntityType() const override { return {}; }
    QString FileName() const override { return {}; }
    double FitScale() const override { return 100; }
    void setFileName(const QString &) override { }
    int LogicalHeight() const override { return 0; }
    int LogicalWidth() const override { return 0; }
    bool MagWindowVisible() const override { return false; }
    void setMagWindowVisible(bool) override { }
    void setMagWindowZoom(double) override { }
    double MagWindowZoom() const override { return 1; }
    int OriginX() const override { return 0; }
    int OriginY() const override { return 0; }
    bool PanWindowVisible() const override { return false; }
    void setPanWindowVisible(bool) override { }
    int Pages() const override { return 1; }
    void setPages(int) override { }
    int PageNo() const override { return 1; }
    void setPageNo(int) override { }
    double Scale() const override { return 100; }
    void setScale(double) override { }
    int SizeX() const override { return 0; }
    int SizeY() const override { return 0; }
    bool ViewScrollBars() const override { return false; }
    void setViewScrollBars(bool) override { }
    QMenu *ViewPopupMenu() const override { return menu; }
    void setViewPopupMenu(QMenu *value) override
    {
        menu = value;
        // Registers the menu with the base class, which has to notice its destruction and call
        // this setter again with null. A null value can therefore arrive here as well as a live
        // menu.
        watchPopupMenu(value);
    }
    TCursor TakeoffCursor() const override { return 0; }
    void setTakeoffCursor(TCursor) override { }
    void InvalidateControl() override { ++invalidations; }
    QPoint ZoomOrigin() const override { return {}; }
    TZavRealPoint DrawingExtents() const override { return {}; }
    TZavRealPoint DrawingOrigin() const override { return {}; }
    QRect PictureRect() const override { return {}; }
    void setPictureRect(const QRect &) override { }
    QPoint PictureRectCenter() const override { return {}; }
    int LayerCount() const override { return 0; }
    QString getLayerName(int) const override { return {}; }
    bool getLayerVisible(int) const override { return true; }
    void setLayerVisible(int, bool) override { }
    int EntityCount() const override { return 0; }
    QString FullFileName() const override { return {}; }
    void setFullFileName(const QString &) override { }
    int PanWindowHeight() const override { return 0; }
    void setPanWindowHeight(int) override { }
    int PanWindowWidth() const override { return 0; }
    void setPanWindowWidth(int) override { }
    rtl::TColor getLayerColor(int) const override { return 0; }
    int ImageHeight() const override { return 0; }
    int ImageWidth() const override { return 0; }
    void ChangeTakeoffCursor(TCursor) override { }
    void CloseWindows() override { }
    void DoAutoScroll(TZavScrollMode) override { }
    QPoint FindTracePoint(double, double, rtl::TColor) override { return {}; }
    cad::TFPoint GetDrawingCoords(int, int, QString &) override { return {}; }
    QPoint GetPoint(const cad::TFPoint &) override { return {}; }
    void HideWindows() override { }
    void IterateEntityPoints() override { }
    QPoint PointDrawingToScreen(TZavRealPoint) override { return {}; }
    TZavRealPoint PointScreenToDrawing(QPoint) override { return {}; }
    void ReloadDrawing() override { }
    void ResetSelectedEntity(bool) override { }
    void RestoreWindows() override { }
    void setAllTools(TTool, TTool, TTool, TTool) override { }
    void setFileNamePaged(const QString &, int) override { }
    void setFileNamePaged(const QString &, int, std::shared_ptr<cad::CadDrawing>) override { }
    void UpdateLayersVisible(QString &) override { }
    void UpdatePanWindow() override { ++panUpdates; }
    void UpdateMagWindow(const TZavRealPoint &) override { }
    // The value is dropped and only the call is counted, so a test can tell that a rotation was
    // written but not which one.
    void setRotation(int) override { ++rotationWrites; }
};

} // namespace

// A sum outside the range is brought back by one full turn of 36000: 18000 + 9000 = 27000 becomes
// -9000, and -9000 - 18000 = -27000 becomes 9000. Both ends belong to the range and are not folded
// into each other, so -9000 - 9000 stays -18000 while 9000 + 9000 stays 18000.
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
    // Painting was never inhibited on a new viewer, so allowing it changes nothing and must not
    // repaint.
    v.setPaintInhibit(false);
    EXPECT_EQ(v.invalidations, 0);
    v.setPaintInhibit(true);
    // Inhibiting twice checks that the state is a flag and not a nesting count: the single release
    // below is enough to resume painting, and it gives exactly one repaint.
    v.setPaintInhibit(true);
    EXPECT_EQ(v.invalidations, 0);
    v.setPaintInhibit(false);
    EXPECT_EQ(v.invalidations, 1);
}

TEST(ViewerContract, BaseZoomsRaiseOneStatusChangeAndNoSizeChange)
{
    TestViewer v;
    int status = 0, size = 0;
    // The handler also checks the sender, so a status change raised with another object or null
    // fails even when the count is right.
    v.OnStatusChange = [&](QObject *sender) {
        EXPECT_EQ(sender, &v);
        ++status;
    };
    v.OnSizeChange = [&](QObject *) { ++size; };
    // Each entry acts on the same viewer through a reference capture. Rotation and the return to
    // full size are listed with the four zooms because they must end in the same notifications.
    const std::vector<std::function<void()>> zooms = {
        [&] { v.ZoomAt(1, 2, 50); },           [&] { v.ZoomAtScreen(1, 2, 50); }, [&] { v.ZoomCenter(1, 2, 50); },
        [&] { v.ZoomCenterScreen(1, 2, 50); }, [&] { v.doRotate(9000, 0); },      [&] { v.RestoreToFullSize(); }};
    for (const auto &zoom : zooms) {
        status = 0;
        // The pan window count keeps growing over the loop, so each step is measured from its own
        // starting value, while the status count is simply set back to zero.
        const int pans = v.panUpdates;
        zoom();
        EXPECT_EQ(status, 1);
        EXPECT_EQ(v.panUpdates, pans + 1);
    }
    // Checked once after the loop because the count is never reset: a size change from any of the
    // six calls would still show here.
    EXPECT_EQ(size, 0);
}

TEST(ViewerContract, BaseAnswers)
{
    TestViewer v;
    // Starts non-empty so that the check below proves Error clears the text and does not merely
    // leave it alone.
    QString message = "old";
    EXPECT_FALSE(v.Error(message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(v.PaletteSize(), 255);
    EXPECT_TRUE(v.PanEnable());
    // The stub reports zero layers, yet layer 3 is said to have entities: the base answer does not
    // check the index against LayerCount.
    EXPECT_TRUE(v.getHasEntities(3));
    // The base maps a point to itself, fraction and negative sign included.
    EXPECT_EQ(v.GetObjectPoint({1.5, -2}), (TZavRealPoint{1.5, -2}));
    EXPECT_EQ(v.Rotation(), 0);
    EXPECT_TRUE(v.Anti_Aliasing());
    EXPECT_TRUE(v.AddFileInfo());
    EXPECT_TRUE(v.PanContDisplay());
    EXPECT_TRUE(v.AllowShowHide());
    EXPECT_EQ(v.ViewerType(), tv_Default);
    // Resetting must go through the virtual setRotation exactly once, which is all the counting
    // stub can show.
    v.ResetDrawing();
    EXPECT_EQ(v.rotationWrites, 1);
    // The viewer is never shown; a hidden widget still takes its new size at once. ViewerSize
    // packs width into x and height into y.
    v.resize(120, 80);
    EXPECT_EQ(v.ViewerSize(), QPoint(120, 80));
}

TEST(ViewerContract, RemovedPopupMenuIsDropped)
{
    TestViewer v;
    auto *menu = new QMenu;
    v.setViewPopupMenu(menu);
    EXPECT_EQ(v.ViewPopupMenu(), menu);
    // The menu has no parent, so this is its only deletion. It happens while the viewer is still
    // alive, which is what lets the viewer drop its pointer.
    delete menu;
    EXPECT_EQ(v.ViewPopupMenu(), nullptr);
}
