#pragma once
// The multi-drawing takeoff window with the real open dialog, a settings file of its own and its
// messages and prompts answered by script; the drawings a test opens are written by the test
// into a temporary folder: a PNG, a two-page TIFF, a layered vector PDF and a DXF, each showing
// a rectangle with a rectangular hole.
#include "../WorkspaceTestSupport.h"
#include "display/dlg_ShellOpenAdv.h"
#include "workspace/multi/fAdvOSTakeoffMulti.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

// A rectangle with a hole in drawing units of its file (pixels, PDF points or CAD units).
struct Figure
{
    QRectF outer;
    QRectF hole;
};

// The drawing files of one test.
struct DrawingFiles
{
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    // 100 dpi, 1200 x 800 pixels.
    QString png();
    // Page 1 of 600 x 400 pixels at 150 dpi, page 2 of 900 x 700 pixels at 100 dpi.
    QString twoPageTiff();
    // 600 x 400 points; the outline on layer "Walls", the hole on layer "Openings".
    QString layeredPdf();
    QString dxf();
    static Figure pngFigure() { return {QRectF(200, 200, 600, 400), QRectF(400, 300, 200, 100)}; }
    static Figure tiffFigure() { return {QRectF(100, 100, 600, 400), QRectF(300, 200, 100, 100)}; }
    static Figure pdfFigure() { return {QRectF(100, 100, 400, 200), QRectF(200, 150, 100, 50)}; }
    static Figure dxfFigure() { return {QRectF(0, 0, 400, 200), QRectF(100, 50, 100, 50)}; }
};

struct MultiWindow
{
    MultiWindow();
    ~MultiWindow();
    // Opens a drawing through the window as the takeoff component does and makes a cell current.
    bool open(const QString &file, int page);
    // A screen point of the selected viewer's drawing area for a drawing point.
    QPoint screenOf(double x, double y) const;
    QWidget *clickTarget() const;
    void click(double x, double y);

    TempSettings settings;
    ScriptedMessages messages;
    std::unique_ptr<TdlgShellOpenAdv> openDialog;
    std::unique_ptr<TfrmAdvOSTakeoffMulti> window;
    TZavAdvDrawListN *draw = nullptr;
    // The known distance the scale prompt answers, in feet.
    double knownDistance = 40;
};
