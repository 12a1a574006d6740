/*
 * Keeps a view transform over a drawing and paints the result through a cached image. Changes of
 * scale, turn or position end in viewChanged, which marks the cache stale, reports a new scale and
 * calls updateScrollBars; resizing and changes of content go through invalidatePicture. The
 * rendering itself waits for the next paintEvent, which shifts the old image where it can and
 * otherwise draws a new one. Mouse and wheel events are turned into calls of the same public zoom
 * and move methods that owners use.
 */
#include "platform/cad/CadNavigator.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>
#include <cstring>

namespace cad {

namespace {
constexpr double kMinPixelsPerUnit = 1e-12;
constexpr double kMaxPixelsPerUnit = 1e12;
} // namespace

CadNavigator::CadNavigator(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the widget before a paint, so paintEvent has to cover every pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

// A null drawing is accepted: the layout falls back to 0 and paints show only the background.
// invalidatePicture must come before viewChanged, which would otherwise leave the old drawing's
// cached image open to being shifted and reused.
void CadNavigator::setDrawing(std::shared_ptr<CadDrawing> drawing)
{
    m_drawing = std::move(drawing);
    m_layout = m_drawing && m_drawing->modelLayout() >= 0 ? m_drawing->modelLayout() : 0;
    m_options.Layout = m_layout;
    m_view = CadViewTransform{};
    fitNew(0);
    invalidatePicture();
    emit pictureChanged();
    viewChanged(true);
}

void CadNavigator::setLayout(int layout)
{
    if (!m_drawing || layout < 0 || size_t(layout) >= m_drawing->Layouts.size())
        return;
    m_layout = layout;
    m_options.Layout = layout;
    fitNew(m_view.QuarterTurns);
    invalidatePicture();
    emit pictureChanged();
    viewChanged(true);
}

void CadNavigator::fitNew(int quarterTurns)
{
    // The scale of 1 is the drawing's own, never the window's: a window laid out or not yet,
    // larger or smaller, would give another one, and the zoom kept with a drawing would then
    // show another part of it on the next load.
    const QRectF natural(0, 0, NaturalWidth, NaturalHeight);
    // m_baseScale is set here only, so a later rotate, zoom or resize does not alter what a scale
    // of 1 means.
    m_baseScale = CadViewTransform::fit(extents(), natural, quarterTurns).Scale;
    // A widget without a real size yet is fitted to the natural box, which avoids fitting to an
    // area of no extent.
    m_view = CadViewTransform::fit(extents(), width() > 1 && height() > 1 ? QRectF(rect()) : natural, quarterTurns);
}

TFBox CadNavigator::extents() const
{
    return m_drawing ? m_drawing->extents(m_layout) : TFBox{};
}

double CadNavigator::scale() const
{
    return m_baseScale > 0 ? m_view.Scale / m_baseScale : 1;
}

// The view is taken as given, without the scale limits that alterScale applies.
void CadNavigator::setView(const CadViewTransform &view)
{
    const bool scaleChange = view.Scale != m_view.Scale;
    m_view = view;
    viewChanged(scaleChange);
}

double CadNavigator::absWidth() const
{
    // An odd number of quarter turns swaps the sides. With extents of 200 by 60 and a base scale
    // of 0.5 the width is 100 pixels, or 30 after one turn.
    const TFBox e = extents();
    return (m_view.QuarterTurns % 2 ? e.height() : e.width()) * m_baseScale;
}

double CadNavigator::absHeight() const
{
    const TFBox e = extents();
    return (m_view.QuarterTurns % 2 ? e.width() : e.height()) * m_baseScale;
}

QRectF CadNavigator::pictureRect() const
{
    return m_view.deviceRect(extents());
}

void CadNavigator::rotate(int hundredths)
{
    const int q = CadViewTransform::quarterTurnsOf(hundredths);
    if (q == 0)
        return;
    // Keep the drawing point at the window centre where it is.
    const QPointF c(width() / 2.0, height() / 2.0);
    // Read before the turn changes: the same drawing point is then mapped back with the new turn,
    // and the offset takes up the difference.
    const TFPoint at = m_view.toDrawing(c);
    // The mask keeps the count in 0 to 3 for negative turns too: 3 + 2 gives 1, and 0 - 1 gives 3.
    m_view.QuarterTurns = (m_view.QuarterTurns + q) & 3;
    const QPointF now = m_view.toDevice(at);
    m_view.OffsetX += c.x() - now.x();
    m_view.OffsetY += c.y() - now.y();
    viewChanged(false);
}

void CadNavigator::resetRotation()
{
    if (m_view.QuarterTurns != 0)
        rotate(-9000 * m_view.QuarterTurns);
}

bool CadNavigator::alterScale(double factor, bool absolute, const QPointF &pos)
{
    if (!std::isfinite(factor) || factor <= 0)
        return false;
    // An absolute factor counts from the natural size: 2 with a base scale of 0.5 gives 1 pixel
    // per unit. Clamping also catches a product that overflows or underflows, and at a limit a
    // further zoom the same way returns false below.
    const double target =
        std::clamp(absolute ? factor * m_baseScale : m_view.Scale * factor, kMinPixelsPerUnit, kMaxPixelsPerUnit);
    if (target == m_view.Scale)
        return false;
    const TFPoint at = m_view.toDrawing(pos);
    m_view.Scale = target;
    const QPointF now = m_view.toDevice(at);
    m_view.OffsetX += pos.x() - now.x();
    m_view.OffsetY += pos.y() - now.y();
    viewChanged(true);
    return true;
}

void CadNavigator::fitToSize()
{
    const int q = m_view.QuarterTurns;
    const double before = m_view.Scale;
    m_view = CadViewTransform::fit(extents(), QRectF(rect()), q);
    viewChanged(before != m_view.Scale);
}

bool CadNavigator::zoomToRect(const QRectF &screenRect)
{
    const QRectF r = screenRect.normalized();
    if (r.width() < 1 || r.height() < 1)
        return false;
    return showRect(m_view.drawingBox(r));
}

bool CadNavigator::showRect(const TFBox &drawingRect)
{
    // A single point is refused because no scale follows from it, but a horizontal or vertical
    // line passes, as one side is enough to fit.
    if (drawingRect.isEmpty() || !(drawingRect.width() > 0 || drawingRect.height() > 0))
        return false;
    const double before = m_view.Scale;
    const CadViewTransform t = CadViewTransform::fit(drawingRect, QRectF(rect()), m_view.QuarterTurns);
    // Written as a negated range so that a NaN scale fails as well. The view is assigned only
    // after this test, so a refusal leaves it untouched.
    if (!(t.Scale >= kMinPixelsPerUnit && t.Scale <= kMaxPixelsPerUnit))
        return false;
    m_view = t;
    viewChanged(before != m_view.Scale);
    return true;
}

void CadNavigator::movePictureRect(double dx, double dy)
{
    if ((dx == 0 && dy == 0) || !std::isfinite(dx) || !std::isfinite(dy))
        return;
    m_view.OffsetX += dx;
    m_view.OffsetY += dy;
    // The flag tells handlers of pictureMoved and updateScrollBars that a move is under way. If a
    // caller had already raised it, it stays raised afterwards.
    const bool wasMoving = hasState(stMoving);
    includeState(stMoving);
    emit pictureMoved();
    viewChanged(false);
    if (!wasMoving)
        excludeState(stMoving);
}

TFBox CadNavigator::activeViewportRect() const
{
    TFBox b;
    if (!m_drawing || !m_drawing->ActiveViewport.Present)
        return b;
    const CadActiveViewport &vp = m_drawing->ActiveViewport;
    // The width comes from the height: a height of 10 and a ratio of 1.6 give 16, so a centre at
    // 0,0 yields a box from -8,-5 to 8,5.
    const double h = vp.Height, w = vp.Height * vp.AspectRatio;
    b.add(vp.Center.X - w / 2, vp.Center.Y - h / 2);
    b.add(vp.Center.X + w / 2, vp.Center.Y + h / 2);
    return b;
}

bool CadNavigator::openActiveViewport()
{
    if (!m_drawing || m_layout < 0 || size_t(m_layout) >= m_drawing->Layouts.size() ||
        !m_drawing->Layouts[size_t(m_layout)].IsModel)
        return false;
    const TFBox r = activeViewportRect();
    if (r.isEmpty() || height() < 1)
        return false;
    const CadActiveViewport &vp = m_drawing->ActiveViewport;
    const double before = m_view.Scale;
    // Only the height sets the scale: a window 600 pixels high over a viewport height of 10 gives
    // 60 pixels per unit. The sides show more or less than the viewport, depending on the window's
    // shape.
    m_view.Scale = std::clamp(height() / vp.Height, kMinPixelsPerUnit, kMaxPixelsPerUnit);
    const QPointF c(width() / 2.0, height() / 2.0);
    const QPointF now = m_view.toDevice(vp.Center);
    m_view.OffsetX += c.x() - now.x();
    m_view.OffsetY += c.y() - now.y();
    viewChanged(before != m_view.Scale);
    return true;
}

CadSnapResult CadNavigator::snap(const QPointF &screen, const TFPoint *reference) const
{
    if (!m_drawing || m_snap.Mask == 0)
        return {};
    return CadSnapper::snap(*m_drawing, m_layout, m_view, screen, m_snap.Distance, m_snap.Mask, reference,
                            m_snap.Aperture);
}

CadSnapResult CadNavigator::curvePoint(const QPointF &screen) const
{
    if (!m_drawing)
        return {};
    return CadSnapper::curvePoint(*m_drawing, m_layout, m_view, screen, m_snap.Aperture);
}

void CadNavigator::setRectZooming(bool on)
{
    // Ends a drag in progress and repaints to remove its rectangle. The test needs the old
    // RectZooming value, so the flag is assigned last.
    if (!on && m_tool.Active && m_tool.RectZooming) {
        m_tool.Active = false;
        update();
    }
    m_tool.RectZooming = on;
}

void CadNavigator::setMouseDragging(bool on)
{
    // A rectangle drag is left running, since it does not depend on this flag.
    if (!on && m_tool.Active && !m_tool.RectZooming)
        m_tool.Active = false;
    m_tool.MouseDragging = on;
}

void CadNavigator::includeState(int s)
{
    // The states are bits of a 16-bit word; numbers outside 0 to 15 are ignored.
    if (s >= 0 && s < 16)
        m_states |= uint16_t(1u << s);
}

void CadNavigator::excludeState(int s)
{
    if (s >= 0 && s < 16)
        m_states &= uint16_t(~(1u << s));
}

void CadNavigator::endUpdate()
{
    // Only the outermost endUpdate repaints, once for however many invalidations came in between.
    // A call without a matching beginUpdate does nothing.
    if (m_updating > 0 && --m_updating == 0 && m_pendingUpdate) {
        m_pendingUpdate = false;
        update();
    }
}

// Reuses the cached image after a pure move and returns false, with the image unchanged, when a
// full render is needed. The caller makes sure that the image has the window's size and a pixel
// ratio of 1, because offsets are used here directly as image pixels.
bool CadNavigator::shiftCache()
{
    // Only a move by whole pixels keeps the rest of the picture as it was rendered.
    const double fx = m_view.OffsetX - m_cacheView.OffsetX, fy = m_view.OffsetY - m_cacheView.OffsetY;
    const int w = m_cache.width(), h = m_cache.height();
    if (!m_cacheShiftable || !m_drawing || m_view.Scale != m_cacheView.Scale ||
        m_view.QuarterTurns != m_cacheView.QuarterTurns || fx != std::round(fx) || fy != std::round(fy) ||
        std::fabs(fx) >= w || std::fabs(fy) >= h)
        return false;
    const int dx = int(fx), dy = int(fy);
    // bits() detaches an image that is shared, so a copy an owner took of renderedPicture() keeps
    // its pixels.
    uchar *bits = m_cache.bits();
    const qsizetype bpl = m_cache.bytesPerLine();
    // Row y takes its pixels from row y - dy, at the 4 bytes per pixel of Format_RGB32. With w =
    // 100 and dx = 3, 97 pixels go from column 0 to column 3; with dx = -3 they go from column 3
    // to column 0. memmove is needed because the two ranges overlap when dy is 0.
    auto shiftRow = [&](int y) {
        uchar *dst = bits + y * bpl;
        const uchar *src = bits + (y - dy) * bpl;
        if (dx >= 0)
            std::memmove(dst + dx * 4, src, size_t(w - dx) * 4);
        else
            std::memmove(dst, src - dx * 4, size_t(w + dx) * 4);
    };
    // The row order keeps source rows from being overwritten before they are read: bottom up when
    // the picture moves down, top down otherwise.
    if (dy > 0)
        for (int y = h - 1; y >= dy; --y)
            shiftRow(y);
    else
        for (int y = 0; y < h + dy; ++y)
            shiftRow(y);
    // The strips the move uncovered are rendered; the rest is the picture as it was.
    std::vector<QRect> strips;
    if (dy > 0)
        strips.emplace_back(0, 0, w, dy);
    else if (dy < 0)
        strips.emplace_back(0, h + dy, w, -dy);
    // The side strip leaves out the rows of the horizontal strip, so the corner is not rendered
    // twice. With h = 30, dy = 5 and dx = 3 it starts at row 5 and is 25 high.
    const int top = std::max(dy, 0), height = h - std::abs(dy);
    if (dx > 0)
        strips.emplace_back(0, top, dx, height);
    else if (dx < 0)
        strips.emplace_back(w + dx, top, -dx, height);
    QPainter p(&m_cache);
    for (const QRect &strip : strips) {
        p.fillRect(strip, m_options.Background);
        CadRenderer::draw(p, *m_drawing, m_view, QRectF(strip), m_options);
    }
    return true;
}

void CadNavigator::invalidatePicture()
{
    // Clearing this forces a full render. Owners that change renderOptions() need this call, as
    // nothing else notices such a change.
    m_cacheShiftable = false;
    m_cacheValid = false;
    if (m_updating)
        m_pendingUpdate = true;
    else
        update();
}

void CadNavigator::setDeferRendering(bool on)
{
    if (m_deferRendering == on)
        return;
    m_deferRendering = on;
    // Paints in the meantime may have shown an outdated picture, so a new one is rendered now.
    if (!on)
        invalidatePicture();
}

void CadNavigator::viewChanged(bool scaleChangedToo)
{
    // The cached picture may still serve, moved, when only the position changed.
    const bool shiftable = m_cacheShiftable;
    invalidatePicture();
    // invalidatePicture has just cleared the flag, so its earlier value is put back. If the
    // content had changed before, that value is false and a later move cannot bring the old image
    // back.
    m_cacheShiftable = shiftable;
    if (scaleChangedToo)
        emit scaleChanged(scale());
    updateScrollBars();
}

void CadNavigator::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    const QSize px(int(width() * dpr), int(height() * dpr));
    // Without a cached picture there is nothing to hold on to, so the first paint renders even
    // while deferred. The background is filled first because the old image may be smaller than the
    // window.
    if (m_deferRendering && !m_cache.isNull()) {
        QPainter p(this);
        p.fillRect(rect(), m_options.Background);
        p.drawImage(0, 0, m_cache);
        if (OnPaintOverlay)
            OnPaintOverlay(p, rect());
        return;
    }
    if (!m_cacheValid || m_cache.size() != px) {
        if (!(m_cache.size() == px && dpr == 1 && shiftCache())) {
            m_cache = QImage(px, QImage::Format_RGB32);
            m_cache.setDevicePixelRatio(dpr);
            m_cache.fill(m_options.Background);
            if (m_drawing) {
                QPainter p(&m_cache);
                CadRenderer::draw(p, *m_drawing, m_view, QRectF(rect()), m_options);
            }
        }
        // Recorded after a shift as well as after a full render, so the next move is measured from
        // what the image now shows.
        m_cacheView = m_view;
        m_cacheShiftable = true;
        m_cacheValid = true;
        ++m_renders;
    }
    QPainter p(this);
    p.drawImage(0, 0, m_cache);
    // The overlay goes onto the widget and not into the cache, so a shift does not drag it along.
    if (OnPaintOverlay)
        OnPaintOverlay(p, rect());
    if (m_tool.Active && m_tool.RectZooming) {
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(m_tool.Origin, m_tool.Current).normalized());
    }
}

bool CadNavigator::wheelZoom(bool up, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint &pos)
{
    double factor;
    // Modifiers are compared exactly, so Ctrl with Shift does not zoom. With the default factors
    // one step up and one down cancel out, 1.25 * 0.8 = 1, while the fine Ctrl steps nearly do,
    // 1.01 * 0.99 = 0.9999.
    if (modifiers == Qt::ShiftModifier || (modifiers == Qt::NoModifier && buttons == Qt::LeftButton) ||
        (modifiers == Qt::NoModifier && buttons == Qt::NoButton && ScaleOnWheel))
        factor = up ? ZoomInChange : ZoomOutChange;
    else if (modifiers == Qt::ControlModifier)
        factor = up ? 1.01 : 0.99;
    else
        return false;
    return alterScale(factor, false, pos);
}

bool CadNavigator::doMouseWheelUp(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint &pos)
{
    return wheelZoom(true, modifiers, buttons, pos);
}

bool CadNavigator::doMouseWheelDown(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint &pos)
{
    return wheelZoom(false, modifiers, buttons, pos);
}

void CadNavigator::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    const QPoint pos = event->position().toPoint();
    // Accepted before any test, so a parent widget does not scroll as well, even when the guard
    // stops the zoom.
    event->accept();
    if (delta == 0)
        return;
    if (OnMouseWheelGuard && OnMouseWheelGuard(event->modifiers(), delta, pos))
        return;
    if (delta > 0)
        doMouseWheelUp(event->modifiers(), event->buttons(), pos);
    else
        doMouseWheelDown(event->modifiers(), event->buttons(), pos);
}

void CadNavigator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The first resize has no valid old size and moves nothing. Later, half the growth goes to
    // each side: from 800 to 1000 pixels wide the offset grows by 100.
    if (CenterAlignment && event->oldSize().isValid()) {
        m_view.OffsetX += (event->size().width() - event->oldSize().width()) / 2.0;
        m_view.OffsetY += (event->size().height() - event->oldSize().height()) / 2.0;
    }
    invalidatePicture();
}

void CadNavigator::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (AutoFocus)
        setFocus(Qt::MouseFocusReason);
}

void CadNavigator::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !(m_tool.RectZooming || m_tool.MouseDragging))
        return;
    m_tool.Active = true;
    m_tool.Origin = m_tool.Current = event->position().toPoint();
}

void CadNavigator::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (!m_tool.Active)
        return;
    const QPoint at = event->position().toPoint();
    if (m_tool.RectZooming) {
        m_tool.Current = at;
        update();
        return;
    }
    // Measured from the last position and not from Origin, as each step is added to the offset.
    // Steps are whole pixels, the kind of move shiftCache can reuse.
    const QPoint step = at - m_tool.Current;
    m_tool.Current = at;
    movePictureRect(step.x(), step.y());
}

void CadNavigator::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_tool.Active)
        return;
    // Cleared before the zoom so that the repaint no longer draws the rectangle. The update below
    // is needed because a drag too small to zoom would otherwise leave it on screen.
    m_tool.Active = false;
    m_tool.Current = event->position().toPoint();
    if (m_tool.RectZooming) {
        update();
        // A click without a drag spans no rectangle worth zooming to.
        const QRectF spanned = QRectF(QPointF(m_tool.Origin), QPointF(m_tool.Current)).normalized();
        if (spanned.width() >= 2 && spanned.height() >= 2)
            zoomToRect(spanned);
    }
}

} // namespace cad
