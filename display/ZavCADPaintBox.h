#pragma once
// The drawing surface of the multi-drawing print preview. It paints nothing itself: it keeps the
// mapping between a rectangle of the drawing (the source, in drawing units) and a rectangle of its
// client area (the destination, in pixels), converts points between the two for the drawing and
// the takeoff drawn over it, pans the shown part when the user drags, and asks its owner to paint.
// CAD drawings count Y upwards; raster images and PDF pages (raster mode) count it downwards like
// pixel rows. Pixel rectangles keep their corners as given (MakeTRect): a width is Right - Left.
#include "display/ZavCAD.h"
#include "model/TakeoffConstants.h"

#include "platform/cad/CadPoint.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

class TZavCADPaintBox : public QWidget
{
    Q_OBJECT
public:
    explicit TZavCADPaintBox(QWidget *parent = nullptr);

    // The whole drawing; setting it also shows all of it (the source rectangle).
    cad::TFRect DrawingRect() const { return fDrawingRect; }
    void setDrawingRect(const cad::TFRect &value);
    double DrawingWidth() const { return fDrawingWidth; }
    double DrawingHeight() const { return fDrawingHeight; }
    int SizeX() const;
    int SizeY() const;
    // Width over height of the drawing; a letter sheet's proportion when it has no height.
    double Aspect() const { return fAspect; }

    // The part of the drawing shown. A rectangle without area, or any while the destination has
    // no width, leaves the mapping as it was.
    cad::TFRect SourceRect() const { return fSourceRect; }
    void setSourceRect(const cad::TFRect &value);
    // The source as last set or panned: what a print puts back afterwards.
    cad::TFRect OriginalSourceRect() const { return fOriginalSourceRect; }
    // Where the source is shown, in client pixels; the factor follows at the next source.
    QRect DestRect() const { return fDestRect; }
    void setDestRect(const QRect &value) { fDestRect = value; }
    // Pixels per drawing unit.
    double CnvFactor() const { return fCnvFactor; }
    int PDFScale() const;
    // The pixel position of the drawing's origin (raster mode).
    QPoint RasterSourcePt() const;

    // The print factor the preview chose; kept here only.
    double Scale() const { return fScale; }
    void setScale(double value) { fScale = value; }
    bool Rotated() const { return fRotated; }
    void setRotated(bool value);
    bool RasterMode() const { return fRasterMode; }
    void setRasterMode(bool value) { fRasterMode = value; }

    QPoint PrintDrawingToScreen(const TZavRealPoint &InPoint, bool Rotated) const;
    int XDrawingToScreen(double DwgX, bool Rotate) const;
    int YDrawingToScreen(double DwgY, bool Rotate) const;
    double XScreenToDrawing(int ScrnX) const;
    double YScreenToDrawing(int ScrnY) const;
    // The source rectangle's centre, each coordinate rounded.
    void getCenter(int &X1, int &Y1) const;

    // Raised by every paint with the painter over the client area.
    TZavNavPaintEvent OnPaint;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void panBy(const QPoint &to);

    cad::TFRect fDrawingRect{};
    // The drawing rectangle's other corners, exchanged with it by each turn of the page.
    cad::TFRect fIntDrawingRect{};
    double fDrawingWidth = 0, fDrawingHeight = 0;
    double fAspect = 22.0 / 17.0;
    cad::TFRect fSourceRect{};
    cad::TFRect fOriginalSourceRect{};
    QRect fDestRect = MakeTRect(0, 0, 0, 0);
    double fCnvFactor = 1;
    TZavRealPoint fCenter{};
    double fScale = 0;
    QPoint fPanStart{-1, -1};
    bool fRotated = false;
    bool fRasterMode = false;
};
