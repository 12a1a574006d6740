#pragma once
// The raster pan window: the whole drawing small, with an outline marking the part the viewer
// shows. Dragging the outline pans the viewer, the slider zooms it, and the outline follows every
// change of the view. The window keeps the drawing's proportions when it is sized.
#include "display/ZavAdvLMagPan.h"

#include <climits>

using TPanNotifyEvent = std::function<void(const TZavRealPoint &Point, QObject *Sender)>;

class TfrmAdvLPan : public TfrmAdvLMagPan_Base
{
    Q_OBJECT
public:
    static constexpr int NoOutline = INT_MIN;

    explicit TfrmAdvLPan(QWidget *parent = nullptr);

    TPanNotifyEvent OnPan;
    TNotifyEvent OnStartPan;
    TNotifyEvent OnStopPan;

    void setDrawingRect(const QRect &value) override;
    QRect PanRect() const { return fPanRect; }
    void setPanRect(const QRect &value);
    void SetPanRectZoom(const QRect &NewPanRect, int NewZoom);
    // The outline on the drawing area (Left = NoOutline: none known).
    QRect Outline() const;
    bool Dragging() const { return fMouseButtons == -1; }

protected:
    bool PaintFrame() override;
    void resizeEvent(QResizeEvent *event) override;
    void timResizeTimer() override;

private:
    void applyAspect();
    void drawOutline();
    void moveOutlineTo(const QPoint &P);
    void outlineFromPanRect();
    void mouse(const ViewerMouseEvent &e);

    bool fPanning = false;
    int fMouseButtons = 0;
    QRect fPanRect;
    int fPanRectLeft = NoOutline, fPanRectTop = 0, fPanRectRight = 0, fPanRectBottom = 0;
    bool fResizing = false;
    int fPanX = 0, fPanY = 0;
};

class TZavAdvLPan : public TZavAdvLMagPan_Base
{
    Q_OBJECT
public:
    explicit TZavAdvLPan(QObject *owner);
    ~TZavAdvLPan() override;

    TPanNotifyEvent OnPan;
    TNotifyEvent OnStartPan;
    TNotifyEvent OnStopPan;

    void ShowWindow() override;
    void HideWindow() override;
    void setDrawingRect(const QRect &value) override;
    QRect PanRect() const;
    void setPanRect(const QRect &value);
    void SetPanRectZoom(const QRect &NewPanRect, int NewZoom);
    TfrmAdvLPan *Form() const { return static_cast<TfrmAdvLPan *>(fForm.get()); }

private:
    QRect fPanRect;
};
