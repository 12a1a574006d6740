#pragma once
#include "model/ZavAdvDrawlistOS.h"

using TGetCADPointEvent = std::function<void(int &x, int &y, double dwgX, double dwgY, QObject *sender)>;

// The draw list windows create: a drawing grid under the takeoffs, printer positions from the
// owner, and a selection radius of its own.
class TZavAdvDrawListN : public TZavAdvDrawListOS
{
    Q_OBJECT
public:
    explicit TZavAdvDrawListN(QObject *owner = nullptr);

    TGetCADPointEvent OnGetCADPoint;
    TGetCADPointEvent OnGetRasterPoint;
    double SelectRadius = 0;
    rtl::TColor GridColor = rtl::MakeColor(0xC0DCC0);
    TZavRealPoint GridStart, GridEnd;
    cad::TFRect SourceRect;

    bool DrawGrid() const;
    void setDrawGrid(bool value);
    double GridSize() const;
    void setGridSize(double value);

    // The grid first, then the takeoffs over it.
    void Draw() override;
    void ChangeDrawingIndex(int iNewIndex) override;
    void TestPoint(double x, double y) override;
    // The owner's printer position of a drawing point: a CAD drawing and a raster or PDF one each
    // print in their own coordinates.
    QPoint PrinterPoint(double x, double y) override;

protected:
    // The owner prints the drawing image with the arguments as they are.
    void PrintDrawingImage(int lPageWidth, int lPageHeight, QRect &view, double &OriginX, double &OriginY, bool bRotate,
                           double nPixelX, double nPixelY) override;
    // Grid lines GridSize real units apart over the grid area, each way whose step on the screen
    // is at least about a pixel.
    void drawGridLines();
};
