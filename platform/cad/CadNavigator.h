#pragma once
#include "platform/cad/CadSnapper.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

namespace cad {

// The navigator's own mouse tools: with RectZooming a left-button drag zooms to the rectangle it
// spans, with MouseDragging it moves the picture (RectZooming wins when both are on).
struct CadControlTool
{
    bool RectZooming = false;
    bool MouseDragging = false;
    bool Active = false; // a drag is under way
    QPoint Origin; // where it began, client pixels
    QPoint Current; // where the pointer is
};

// Object snapping of the navigator: the modes asked for (SnapBit flags; none switches snapping
// off), how far from the pointer a point may be, and how near a line or curve the pointer must be
// to be on it (CadSnapper), in device pixels.
struct CadSnapControl
{
    uint32_t Mask = 0;
    double Distance = 48;
    double Aperture = 8;
};

// A widget that shows one layout of a shared drawing: it keeps the view (scale, rotation in
// quarter turns, position), converts between screen and drawing, zooms and moves the picture,
// snaps to objects and paints through CadRenderer. The drawing is never changed by it, so
// several navigators may show one drawing at once.
class CadNavigator : public QWidget
{
    Q_OBJECT
public:
    // Re-entrance guards that callers may raise while they change the view.
    enum State { stChangingScrolls = 0, stZooming = 1, stMoving = 2 };

    explicit CadNavigator(QWidget *parent = nullptr);

    void setDrawing(std::shared_ptr<CadDrawing> drawing);
    const std::shared_ptr<CadDrawing> &drawing() const { return m_drawing; }
    int layout() const { return m_layout; }
    void setLayout(int layout);

    // The drawing's extents (of the shown layout) in drawing coordinates.
    TFBox extents() const;
    // Scale relative to the picture's natural size: 1 is the drawing fitted into NaturalBox,
    // whatever the window's size when it was loaded, so a scale kept with the drawing shows the
    // same view when it is loaded again, in this window or another.
    double scale() const;
    // The box the natural size fits: the size a viewer has before it is first laid out, which the
    // views projects have kept so far were measured against.
    static constexpr double NaturalWidth = 100, NaturalHeight = 30;
    double pixelsPerUnit() const { return m_view.Scale; }
    const CadViewTransform &view() const { return m_view; }
    void setView(const CadViewTransform &view);
    // The picture's size in pixels at scale 1: the drawing's own, whatever the window.
    double absWidth() const;
    double absHeight() const;
    // Screen rectangle of the whole drawing (its extents).
    QRectF pictureRect() const;

    int quarterTurns() const { return m_view.QuarterTurns; }
    // Turns the picture about the centre of the window by a multiple of 90 degrees
    // (hundredths of a degree).
    void rotate(int hundredths);
    void resetRotation();

    // Multiplies the scale by factor (relative) or sets it (absolute), keeping the drawing point
    // under pos in place. False when the scale did not change.
    bool alterScale(double factor, bool absolute, const QPointF &pos);
    void fitToSize();
    // Zooms so that the screen rectangle fills the window.
    bool zoomToRect(const QRectF &screenRect);
    // Zooms so that the drawing rectangle fills the window.
    bool showRect(const TFBox &drawingRect);
    // Moves the picture by a screen distance.
    void movePictureRect(double dx, double dy);
    // Shows the active model-space viewport, its height filling the window and its centre in
    // the window's centre; false when the drawing has none.
    bool openActiveViewport();
    TFBox activeViewportRect() const;

    TFPoint screenToDrawing(const QPointF &p) const { return m_view.toDrawing(p); }
    QPointF drawingToScreen(const TFPoint &p) const { return m_view.toDevice(p); }

    CadRenderOptions &renderOptions() { return m_options; }
    CadSnapResult snap(const QPointF &screen, const TFPoint *reference = nullptr) const;
    // The nearest point on the line or curve under the pointer, within the snap aperture.
    CadSnapResult curvePoint(const QPointF &screen) const;
    CadSnapControl &snapControl() { return m_snap; }
    const CadSnapControl &snapControl() const { return m_snap; }

    const CadControlTool &controlTool() const { return m_tool; }
    void setRectZooming(bool on);
    void setMouseDragging(bool on);
    // Takes the keyboard focus when the pointer enters.
    bool AutoFocus = false;
    // Keeps the drawing point at the window's centre there when the window is resized (else the
    // picture stays where it is relative to the top left corner).
    bool CenterAlignment = false;

    void includeState(int s);
    void excludeState(int s);
    bool hasState(int s) const { return s >= 0 && s < 16 && (m_states & (1u << s)); }

    void beginUpdate() { ++m_updating; }
    void endUpdate();

    // Wheel zoom factors and whether the wheel zooms without modifiers.
    double ZoomInChange = 1.25;
    double ZoomOutChange = 0.8;
    bool ScaleOnWheel = true;

    // Runs before the navigator's own wheel handling; true stops it.
    std::function<bool(Qt::KeyboardModifiers modifiers, int delta, const QPoint &pos)> OnMouseWheelGuard;
    // Draws over the picture (takeoffs) after the drawing was painted.
    std::function<void(QPainter &painter, const QRect &clientRect)> OnPaintOverlay;

    // Drops the cached picture so the next paint renders again.
    void invalidatePicture();
    // While on, paints show the last rendered picture as it is instead of rendering again
    // (a window being resized repaints once it has settled).
    void setDeferRendering(bool on);
    // The picture as last rendered, and how many renders there have been: owners that draw over
    // the picture start again from it when the count moved.
    const QImage &renderedPicture() const { return m_cache; }
    quint64 renderCount() const { return m_renders; }

signals:
    void scaleChanged(double scale);
    void pictureMoved();
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Wheel steps the guard did not take; the answer says whether the view changed.
    virtual bool doMouseWheelUp(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint &pos);
    virtual bool doMouseWheelDown(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint &pos);
    bool wheelZoom(bool up, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint &pos);
    void viewChanged(bool scaleChangedToo);
    bool shiftCache();
    // Called after every change of the view so owners can keep scroll bars in step.
    virtual void updateScrollBars() { }

private:
    std::shared_ptr<CadDrawing> m_drawing;
    int m_layout = 0;
    CadViewTransform m_view;
    double m_baseScale = 1;
    CadRenderOptions m_options;
    CadSnapControl m_snap;
    void fitNew(int quarterTurns);
    CadControlTool m_tool;
    QImage m_cache;
    bool m_cacheValid = false;
    quint64 m_renders = 0;
    // The view the cached picture was rendered for, and whether nothing but the view changed
    // since (then a move by whole pixels shifts the picture and renders only what it uncovers).
    CadViewTransform m_cacheView;
    bool m_cacheShiftable = false;
    uint16_t m_states = 0;
    int m_updating = 0;
    bool m_pendingUpdate = false;
    bool m_deferRendering = false;
};

} // namespace cad
