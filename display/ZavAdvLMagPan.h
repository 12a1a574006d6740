#pragma once
// The raster tool windows' shared layer: a drawing area showing the drawing (or a part of it)
// through the owner's painter, the drawing and picture rectangles in drawing pixels, the scale
// between them and the drawing area, and a zoom slider from 1 to 200 that reports the user's
// changes only.
#include "display/ViewPaintBox.h"
#include "display/ZavAdvMagPan.h"

#include <QRect>

// Paints the source rectangle of the drawing (drawing pixels) into the destination rectangle of
// the canvas (its pixels).
using TZavMagPanPaintEvent =
    std::function<void(QPainter &Canvas, const QRect &SourceRect, const QRect &DestRect, QObject *Sender)>;
using TZoomNotifyEvent = std::function<void(int Zoom, QObject *Sender)>;

class TfrmAdvLMagPan_Base : public TfrmAdvMagPan_Base
{
    Q_OBJECT
public:
    explicit TfrmAdvLMagPan_Base(QWidget *parent = nullptr);

    TZavViewPaintBox *PaintBox1;
    TZavMagPanPaintEvent OnPaintDrawing;
    TZoomNotifyEvent OnZoom;

    int Zoom() const;
    // Moves the slider without reporting a zoom.
    virtual void setZoom(int value);
    QRect DrawingRect() const { return fDrawingRect; }
    virtual void setDrawingRect(const QRect &value);
    QRect PictureRect() const { return fPictureRect; }
    void setPictureRect(const QRect &value);
    double Scale() const { return fScale; }

    // Between the drawing area's pixels and drawing pixels.
    QPoint ToDrawing(const QPoint &P) const;
    QPoint ToPaintBox(const QPoint &P) const;
    // The drawing area's size as the layout gives it now.
    QSize PaintBoxSize();

protected:
    // The slider was moved by the user.
    virtual void ZoomChanged(int position);
    void recomputeScale();
    // Paints the whole frame of the drawing area.
    virtual bool PaintFrame() = 0;

    QRect fDrawingRect;
    QRect fPictureRect;
    double fScale = 0;
    bool fZoomChange = false;
    bool fSettingZoom = false;
};

class TZavAdvLMagPan_Base : public TZavAdvMagPan_Base
{
    Q_OBJECT
public:
    explicit TZavAdvLMagPan_Base(QObject *owner);

    QRect DrawingRect() const { return fDrawingRect; }
    virtual void setDrawingRect(const QRect &value);
    QRect PictureRect() const { return fPictureRect; }
    void setPictureRect(const QRect &value);
    TZavMagPanPaintEvent OnPaintDrawing() const { return fOnPaintDrawing; }
    void setOnPaintDrawing(TZavMagPanPaintEvent value);
    TZoomNotifyEvent OnZoom() const { return fOnZoom; }
    void setOnZoom(TZoomNotifyEvent value);

    void HideWindow() override;
    TfrmAdvLMagPan_Base *LForm() const { return static_cast<TfrmAdvLMagPan_Base *>(fForm.get()); }

protected:
    // Hands the rectangles and events to a new form.
    void passToForm();

    QRect fDrawingRect;
    QRect fPictureRect;
    TZavMagPanPaintEvent fOnPaintDrawing;
    TZoomNotifyEvent fOnZoom;
};
