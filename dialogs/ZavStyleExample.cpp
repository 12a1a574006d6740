/*
 * Draws a style's sample on a white panel. showExample called outside a paint sets m_pendingShow
 * and repaints at once, so paintEvent does the drawing; called from an OnPaint handler it finds
 * m_painter set and draws with that painter directly.
 */
#include "dialogs/ZavStyleExample.h"

#include <QMouseEvent>
#include <QPainter>

rtl::TFont CanvasFontOf(const QFont &font)
{
    rtl::TFont out;
    out.Name = font.family();
    // pointSize() is -1 for a font sized in pixels, so the size is converted at 96 pixels per
    // inch: 16 pixels give 12 points.
    out.setSize(font.pointSize() > 0 ? font.pointSize() : qRound(font.pixelSize() * 72.0 / 96.0));
    out.Style = (font.bold() ? rtl::fsBold : 0u) | (font.italic() ? rtl::fsItalic : 0u) |
        (font.underline() ? rtl::fsUnderline : 0u) | (font.strikeOut() ? rtl::fsStrikeOut : 0u);
    return out;
}

TZavStyleExample::TZavStyleExample(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

void TZavStyleExample::paintSample(QPainter &painter)
{
    painter.fillRect(rect(), Qt::white);
    paint::TCanvas canvas(&painter);
    canvas.Font = CanvasFontOf(font());
    PaintWithMarkerFont(canvas, QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)));
}

void TZavStyleExample::showExample()
{
    if (m_painter) {
        paintSample(*m_painter);
        return;
    }
    // Outside a paint the panel paints itself now, the sample included.
    m_pendingShow = true;
    repaint();
}

void TZavStyleExample::PaintStyle(QObject *)
{
    showExample();
}

void TZavStyleExample::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (!isVisible())
        return;
    QPainter painter(this);
    m_painter = &painter;
    if (m_pendingShow) {
        m_pendingShow = false;
        paintSample(painter);
    }
    if (OnPaint)
        OnPaint(this);
    // The painter is local to this call, so the pointer must not outlive it.
    m_painter = nullptr;
}

void TZavStyleExample::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick(this);
}

#include "moc_ZavStyleExample.cpp"
