#pragma once
// A takeoff window over a viewer of the test's own: either a fake one that shows the drawing at
// twice its size (screen point / 2 is the drawing point), or a raster viewer over a generated
// sheet. The draw list holds one raster drawing at 100 pixels per inch and one current cell.
#include "../WorkspaceTestSupport.h"
#include "common/CommaLocale.h"
#include "display/VectorImage.h"
#include "display/ZavAdvVectorViewer.h"
#include "model/ZavAdvDrawlistN.h"
#include "workspace/takeoff/fAdvOSTakeoff_Base.h"

#include <functional>
#include <memory>

std::unique_ptr<TZavAdvDrawListN> MakeTakeoffDrawList(const TZavMessageDialogEvent &messages);

class TestTakeoffWindow : public TfrmAdvOSTakeoff_Base
{
public:
    explicit TestTakeoffWindow(TZavAdvDrawListN &drawList);
    // Puts a raster viewer into the drawing area.
    void AddViewer();
    // Shows a white sheet of the size in the viewer, fitted.
    void LoadSheet(QSize sheet, int dpi);
    TZavAdvVectorViewer *Viewer() const { return m_viewer; }
    int invalidated = 0;
    int drawingInfoShown = 0;
    std::function<TZavRealPoint(const QPoint &)> ToDrawing = [](const QPoint &p) {
        return TZavRealPoint{p.x() / 2.0, p.y() / 2.0};
    };

protected:
    void ScreenToDrawing(const QPoint &screenPoint, TZavRealPoint &p) override { p = ToDrawing(screenPoint); }
    bool DrawingLoaded() const override { return true; }
    bool LoadDrawingFile(const QString &, int, bool) override { return true; }
    QString FileName() const override { return QStringLiteral("/plans/A-101.tif"); }
    int PageNo() const override { return 1; }
    void InvalidateDrawing() override;
    void ShowDrawingInfo() override { ++drawingInfoShown; }

private:
    TZavVectorImage m_image;
    TZavAdvVectorViewer *m_viewer = nullptr;
};

// A test window with its settings file (section "Main") and its messages answered by script.
struct TakeoffWindowWithSettings
{
    TempSettings settings;
    ScriptedMessages messages;
    std::unique_ptr<TZavAdvDrawListN> draw = MakeTakeoffDrawList(messages.route());
    TestTakeoffWindow window{*draw};
    TakeoffWindowWithSettings()
    {
        window.setINIFile(settings.file());
        window.setINISection(QStringLiteral("Main"));
    }
};

// The same, running one takeoff through its modal runner with the test's input inside the run
// (the window on screen when asked), and clicks given in drawing coordinates.
struct RunningTakeoffWindow : TakeoffWindowWithSettings
{
    int run(TTabletAction mode, const std::function<void()> &input, bool onScreen = false);
    void click(double x, double y);
};
