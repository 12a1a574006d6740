#pragma once
// The CAD viewer tests' drawing, written once per run by make_viewer_dxf.py (ezdxf), and a shown
// CAD viewer over it.
#include "display/ZavAdvDXFViewer.h"

#include <QString>
#include <memory>

namespace cadviewerfixtures {

// viewer.dxf; empty when it could not be written.
QString viewerDxf();
std::shared_ptr<cad::CadDrawing> loadViewerDxf();

// A CAD viewer 800 x 600 on screen (offscreen), showing the whole of viewer.dxf's model space, or
// of another drawing file when one is named.
struct ShownViewer
{
    explicit ShownViewer(const QString &file = QString());
    ~ShownViewer();
    std::unique_ptr<QWidget> window;
    TZavAdvDXFViewer *viewer = nullptr;
    std::shared_ptr<cad::CadDrawing> drawing;
    // What the viewer shows now, takeoffs and all.
    QImage picture();
};

} // namespace cadviewerfixtures
