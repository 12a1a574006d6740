/*
 * Paints the shell folder combo and then, within the same paint event, lets the owner's event or a
 * waiting request draw the border over it through the shared m_painter.
 */
#include "display/ZavJamShellCombo.h"

#include "model/DrawingHelpers.h"
#include "platform/paint/Graphics.h"

#include <QPainter>
#include <array>

TZavJamShellCombo::TZavJamShellCombo(QWidget *parent) : ShellFolderComboBox(parent) { }

void TZavJamShellCombo::PaintBorder()
{
    if (BorderColor == rtl::clNone)
        return;
    if (!m_painter) {
        // Outside a paint the combo paints itself now and the border after it.
        m_borderPending = true;
        // A hidden widget is not painted by repaint(), so the pending flag then waits for its next
        // paint.
        repaint();
        return;
    }
    const QRect client = ComboHandle()->rect();
    const int l = client.left(), t = client.top(), r = client.left() + client.width(),
              b = client.top() + client.height();
    // Inclusive corners: a width of 100 puts the right edge at pixel 99.
    const std::array<QPoint, 4> corners{QPoint(l, t), QPoint(r - 1, t), QPoint(r - 1, b - 1), QPoint(l, b - 1)};
    paint::Graphics graphics(m_painter);
    graphics.DrawPolygon(CreateStylePen(BorderColor, 1, 0), corners);
}

void TZavJamShellCombo::paintEvent(QPaintEvent *event)
{
    ShellFolderComboBox::paintEvent(event);
    QPainter painter(this);
    m_painter = &painter;
    if (OnAfterPaint)
        OnAfterPaint(this);
    if (m_borderPending) {
        m_borderPending = false;
        PaintBorder();
    }
    m_painter = nullptr;
}
