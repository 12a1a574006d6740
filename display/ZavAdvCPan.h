#pragma once
// The CAD pan window: the drawing fitted small in a panel of its own, with a thick outline of the
// part the viewer shows. Dragging the outline pans the viewer (continuously, or once on release),
// the slider sets the viewer's scale, and the window keeps the drawing's proportions.
#include "display/ZavAdvCMagPan.h"

#include <climits>

using TCADPanNotifyEvent = std::function<void(const cad::TFPoint &Point, QObject *Sender)>;
using TCADZoomNotifyEvent = std::function<void(double Zoom, QObject *Sender)>;

class TfrmAdvCPan : public TfrmAdvCMagPan_Base
{
    Q_OBJECT
public:
    static constexpr int NoOutline = INT_MIN;

    explicit TfrmAdvCPan(QWidget *parent = nullptr);

    TCADPanNotifyEvent OnPan;
    TNotifyEvent OnResize;
    TNotifyEvent OnZoom;

    void ResizeFinished() override;
    void RefreshView() override;
    cad::TFRect PanRect() const { return fPanRect; }
    void setPanRect(const cad::TFRect &value);
    bool ContinuousPanning() const { return FContinuousPanning; }
    void setContinuousPanning(bool value) { FContinuousPanning = value; }
    // The outline on the panel (Left = NoOutline: none known).
    QRect Outline() const;
    bool Dragging() const { return fMouseButtons == -1; }
    // The mouse on the panel, in its pixels.
    void PanelMouseDown(Qt::MouseButton Button, int X, int Y);
    void PanelMouseMove(int X, int Y);
    void PanelMouseUp(Qt::MouseButton Button, int X, int Y);

protected:
    void SliderChanged(int position) override;
    void PaintOverlay(QPainter &p, const QRect &clientRect) override;
    void Shown() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void outlineFromPanRect();
    void moveOutlineTo(int X, int Y, bool continuous);

    cad::TFRect fPanRect;
    int fPanRectLeft = NoOutline, fPanRectTop = 0, fPanRectRight = 0, fPanRectBottom = 0;
    int fMDPanRectLeft = NoOutline, fMDPanRectTop = 0, fMDPanRectRight = 0, fMDPanRectBottom = 0;
    bool fPanning = false;
    int fMouseButtons = 0;
    bool FContinuousPanning = false;
};

class TZavAdvCPan : public TZavAdvCMagPan_Base
{
    Q_OBJECT
public:
    explicit TZavAdvCPan(QObject *owner);
    ~TZavAdvCPan() override;

    TCADPanNotifyEvent OnPan;
    TCADZoomNotifyEvent OnZoom;
    TNotifyEvent OnResize;

    void ShowWindow() override;
    void HideWindow() override;
    cad::TFRect PanRect() const { return fPanRect; }
    void setPanRect(const cad::TFRect &value);
    bool ContinuousPanning() const { return FContinuousPanning; }
    void setContinuousPanning(bool value);
    TfrmAdvCPan *Form() const { return static_cast<TfrmAdvCPan *>(fForm.get()); }

private:
    cad::TFRect fPanRect;
    bool FContinuousPanning = false;
};
