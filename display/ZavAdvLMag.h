#pragma once
// The raster magnifier: an enlarged piece of the drawing around the point its owner passes (the
// pointer's drawing point), with a red cross-hair on that point. Near a drawing edge the piece
// stops at the edge and the cross-hair moves off the middle so that it still marks the point.
#include "display/ZavAdvLMagPan.h"

// Where the magnified piece comes from and lands, and where the cross-hair stands.
struct MagnifierGeometry
{
    QRect Source; // drawing pixels, corners as given
    QRect Dest; // drawing-area pixels
    int CursorOffsetX = 0;
    int CursorOffsetY = 0;
};

// The piece around (cursorX, cursorY) of a drawing drawingWidth x drawingHeight pixels shown in
// an area of the given size at magnification percent / 100.
MagnifierGeometry MagnifierLayout(double cursorX, double cursorY, int drawingWidth, int drawingHeight,
                                  const QSize &area, int percent);

class TfrmAdvLMag : public TfrmAdvLMagPan_Base
{
    Q_OBJECT
public:
    static constexpr int kMinimumMagnifier = 10;

    explicit TfrmAdvLMag(QWidget *parent = nullptr);

    void setZoom(int value) override;
    void setDrawingRect(const QRect &value) override;
    void PanTo(double X, double Y);
    const MagnifierGeometry &Geometry() const { return fGeometry; }
    QPointF CursorPoint() const { return QPointF(fCursorX, fCursorY); }
    bool PanInhibit() const { return fPanInhibit; }
    void setPanInhibit(bool value) { fPanInhibit = value; }
    // The cross-hair's lines on the drawing area.
    int CrossHairX() const;
    int CrossHairY() const;

protected:
    bool PaintFrame() override;
    void ZoomChanged(int position) override;
    void PosSaverRestoring(QObject *sender) override;
    void PosSaverSaving(QObject *sender) override;

private:
    void recompute();

    MagnifierGeometry fGeometry;
    bool fPanInhibit = false;
    double fCursorX = 0, fCursorY = 0;
};

class TZavAdvLMag : public TZavAdvLMagPan_Base
{
    Q_OBJECT
public:
    explicit TZavAdvLMag(QObject *owner);
    ~TZavAdvLMag() override;

    void ShowWindow() override;
    void HideWindow() override;
    void PanTo(double X, double Y);
    TfrmAdvLMag *Form() const { return static_cast<TfrmAdvLMag *>(fForm.get()); }
};
