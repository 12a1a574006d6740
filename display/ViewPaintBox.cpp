#include "display/ViewPaintBox.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>

TZavViewPaintBox::TZavViewPaintBox(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

paint::TCanvas *TZavViewPaintBox::Canvas()
{
    // Whoever asks for the canvas draws on it: the area shows the result at its next paint. The
    // frame's own painting draws on it too, and must not ask for yet another paint.
    if (!m_painting)
        update();
    return &m_overlay.canvas();
}

void TZavViewPaintBox::InvalidateFrame()
{
    m_stale = true;
    update();
}

void TZavViewPaintBox::RepaintFrame()
{
    m_stale = true;
    repaint();
}

void TZavViewPaintBox::setCursorNumber(TCursor cursor)
{
    m_cursor = cursor;
    ApplyViewerCursor(this, cursor);
}

void TZavViewPaintBox::paintFrame()
{
    m_stale = false;
    const bool resized = m_overlay.image().size() != size();
    m_overlay.resize(size());
    m_painting = true;
    const auto done = qScopeGuard([this] { m_painting = false; });
    const bool painted = OnPaintFrame && OnPaintFrame();
    if (!painted && resized)
        m_overlay.reset(size(), m_fill);
}

void TZavViewPaintBox::paintEvent(QPaintEvent *event)
{
    if (m_stale || m_overlay.image().size() != size())
        paintFrame();
    QPainter p(this);
    p.drawImage(event->rect(), m_overlay.image(), event->rect());
    if (OnPaintOver)
        OnPaintOver(p);
}

void TZavViewPaintBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_stale = true;
    if (OnResize)
        OnResize(this);
}

void TZavViewPaintBox::mouse(ViewerMouseEvent::Kind kind, QMouseEvent *event)
{
    if (OnMouse)
        OnMouse(ViewerMouseEvent{kind, event->button(), event->modifiers(), event->position().toPoint()});
}

void TZavViewPaintBox::mousePressEvent(QMouseEvent *event)
{
    mouse(ViewerMouseEvent::Down, event);
}

void TZavViewPaintBox::mouseMoveEvent(QMouseEvent *event)
{
    mouse(ViewerMouseEvent::Move, event);
}

void TZavViewPaintBox::mouseReleaseEvent(QMouseEvent *event)
{
    mouse(ViewerMouseEvent::Up, event);
    // The menu opens after the release has been handled, so a release that zoomed out (and
    // switched the automatic pop-up off) opens no menu.
    if (event->button() == Qt::RightButton && m_menu && AutoPopup)
        m_menu->popup(event->globalPosition().toPoint());
}

void TZavViewPaintBox::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TZavViewPaintBox::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TZavViewPaintBox::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu opens from the right button's release instead.
    event->accept();
}
