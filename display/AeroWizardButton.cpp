/*
 * Draws and runs a control of one or two round arrow buttons with an optional drop-down arrow
 * beside them. The geometry is not stored: painting, hit tests, partial repaints and the automatic
 * height each work it out afresh through LayoutAeroButton, so they agree on where the parts lie.
 * The mouse and key handlers keep a hot, a pressed and a focused part and repaint what changes
 * with them. A circle fires OnClick when the mouse is released over the part it was pressed on, or
 * on Enter or Space, while the arrow opens its menu at the press.
 */
#include "display/AeroWizardButton.h"

#include "platform/rtl/Rounding.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>

namespace {

int nearest(double value)
{
    return rtl::RoundToInt(value);
}

// Right and bottom lie just outside the part, so part(0, 0, 27, 27) covers pixels 0 to 26 each
// way.
AeroButtonLayout::Part part(int left, int top, int right, int bottom)
{
    return {left, top, right, bottom};
}

} // namespace

// bpNone gives a default Part, which counts as not shown and turns into a null rectangle;
// invalidatePart relies on this to skip it.
AeroButtonLayout::Part AeroButtonLayout::part(TButtonPart which) const
{
    switch (which) {
    case bpBack:
        return Back;
    case bpForward:
        return Forward;
    case bpDropDown:
        return DropDown;
    case bpNone:
        break;
    }
    return {};
}

// The test uses each part's bounding square, so the corners outside a circle count as the circle.
// Edges that touch do not clash: with Forward.Right and DropDown.Left both 55, x = 54 is Forward
// and x = 55 is the arrow.
TButtonPart AeroButtonLayout::PartAt(const QPoint &p) const
{
    if (Back.Contains(p))
        return bpBack;
    if (Forward.Contains(p))
        return bpForward;
    if (DropDown.Contains(p))
        return bpDropDown;
    return bpNone;
}

// Sizes come from the width as percentages and are then capped by s. Parts the type or the flag
// leaves out keep their -1 corners.
AeroButtonLayout LayoutAeroButton(int w, int height, bool autoHeight, TButtonType type, bool dropDownButton)
{
    AeroButtonLayout l;
    // With automatic height the cap is the width itself, so the result does not depend on the
    // current height. That lets UpdateAutoHeight derive the height from the layout without going
    // round in circles.
    const int s = autoHeight ? w : height - 1;
    if (type != btBackForward) {
        AeroButtonLayout::Part circle;
        if (dropDownButton) {
            // For w = 76 and automatic height, d = 43, a = min(31, 31) = 31 and i = 3, so the
            // circle spans 0 to 43 and the arrow 43 to 74. The limit w - d - 2 keeps the arrow at
            // least two pixels short of the right edge.
            const int d = std::min(nearest(w * 57 / 100.0), s);
            const int a = std::min(nearest(d * 72 / 100.0), w - d - 2);
            const int i = d / 12;
            circle = part(0, 0, d, d);
            l.DropDown = part(d, i, d + a, d - i - 1);
        } else {
            const int d = std::min(s, w);
            circle = part(0, 0, d, d);
        }
        (type == btBack ? l.Back : l.Forward) = circle;
        return l;
    }
    if (dropDownButton) {
        // For w = 76 and automatic height, d = 27, a = min(19, 20) = 19, i = 2 and g = 1. Back
        // spans 0 to 27, Forward 28 to 55 and the arrow 55 to 74, with its top at 2 and its bottom
        // at 24.
        const int d = std::min(nearest(w * 36 / 100.0), s);
        const int a = std::min(nearest(d * 72 / 100.0), w - 2 * d - 2);
        const int i = d / 12;
        const int g = std::max(1, nearest(d / 20.0));
        l.Back = part(0, 0, d, d);
        l.Forward = part(d + g, 0, 2 * d + g, d);
        l.DropDown = part(l.Forward.Right, i, l.Forward.Right + a, d - i - 1);
    } else {
        const int d = std::min(nearest(w * 49 / 100.0), s);
        // The gap may not exceed what two circles of size d leave over: for w = 40, d is 20,
        // nothing is left, and the circles touch.
        const int g = std::min(std::max(1, nearest(d / 20.0)), w - 2 * d);
        // Once the gap is known, the circles share the remaining width equally: for w = 76, g = 2
        // and each gets 37, so Forward ends exactly at 76.
        const int d2 = std::min(nearest((w - g) * 50 / 100.0), s);
        l.Back = part(0, 0, d2, d2);
        l.Forward = part(d2 + g, 0, 2 * d2 + g, d2);
    }
    return l;
}

TAeroWizardButton::TAeroWizardButton(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(76, height());
    // Qt holds back the resize event of a hidden widget until it is shown, so the height is set
    // here directly. With the defaults a width of 76 gives circles of 27 and a height of 28.
    UpdateAutoHeight();
}

AeroButtonLayout TAeroWizardButton::Layout() const
{
    return LayoutAeroButton(width(), height(), m_autoHeight, m_buttonType, m_dropDownButton);
}

// The height becomes one more than the lowest circle edge, matching the height - 1 limit in
// LayoutAeroButton. A circle that is not shown has Bottom -1 and so loses the max.
void TAeroWizardButton::UpdateAutoHeight()
{
    if (!m_autoHeight || m_updatingSize)
        return;
    // resize can call resizeEvent at once, which calls this method again; the flag stops that
    // inner call.
    m_updatingSize = true;
    const AeroButtonLayout l = Layout();
    const int bottom = std::max(l.Back.Bottom, l.Forward.Bottom);
    if (bottom >= 0 && height() != bottom + 1)
        resize(width(), bottom + 1);
    m_updatingSize = false;
}

void TAeroWizardButton::setAutoHeight(bool on)
{
    m_autoHeight = on;
    UpdateAutoHeight();
}

void TAeroWizardButton::setButtonType(TButtonType type)
{
    m_buttonType = type;
    UpdateAutoHeight();
    update();
}

void TAeroWizardButton::setDropDownButton(bool on)
{
    m_dropDownButton = on;
    UpdateAutoHeight();
    update();
}

void TAeroWizardButton::setBackEnabled(bool on)
{
    m_backEnabled = on;
    // With the arrow shown its availability may change too.
    if (m_dropDownButton)
        update();
    else
        invalidatePart(bpBack);
}

void TAeroWizardButton::setForwardEnabled(bool on)
{
    m_forwardEnabled = on;
    if (m_dropDownButton)
        update();
    else
        invalidatePart(bpForward);
}

// The arrow works as long as one shown circle is enabled. Whether a menu is set is left to
// DropDown to check.
bool TAeroWizardButton::CanDropDown() const
{
    const AeroButtonLayout l = Layout();
    return isEnabled() && m_dropDownButton &&
        ((m_backEnabled && l.Back.Shown()) || (m_forwardEnabled && l.Forward.Shown()));
}

// The control's own tooltip is used only for points outside the parts.
QString TAeroWizardButton::HintAt(const QPoint &p) const
{
    switch (PartAt(p)) {
    case bpBack:
        return BackHint;
    case bpForward:
        return ForwardHint;
    case bpDropDown:
        return DropDownButtonHint;
    case bpNone:
        break;
    }
    return toolTip();
}

void TAeroWizardButton::invalidatePart(TButtonPart which)
{
    QRect r = Layout().part(which).toRect();
    if (r.isNull())
        return;
    // The hover highlight reaches left of the arrow by a fifth of its height, so the repaint area
    // is widened to cover it. An arrow 19 by 22 at x = 55 is highlighted from about x = 50.6 and
    // repainted from x = 46.
    if (which == bpDropDown) {
        r.adjust(-2, -2, 2, 2);
        r.setLeft(r.left() - r.width() / 3);
    }
    update(r);
}

// Disabled circles can still be hit and pressed, so the enabled flags are checked here, for mouse
// and keyboard alike.
void TAeroWizardButton::DoButtonClick(TButtonPart which)
{
    if (!isEnabled() || !OnClick)
        return;
    if (which == bpBack && m_backEnabled)
        OnClick(this, wbBack);
    else if (which == bpForward && m_forwardEnabled)
        OnClick(this, wbForward);
}

void TAeroWizardButton::DropDown()
{
    if (!parentWidget() || !DropDownMenu)
        return;
    // The handler runs before the menu pops up, so it can still fill or change the menu.
    if (OnDropDown)
        OnDropDown(this);
    // popup returns without waiting for a choice. The pressed state is cleared right after it, so
    // a later mouse release finds bpNone and does nothing.
    DropDownMenu->popup(mapToGlobal(QPoint(0, height())));
    m_down = bpNone;
    invalidatePart(bpDropDown);
}

// The arrow acts at once, while a circle is only remembered in m_down until mouseReleaseEvent
// decides whether it was a click. A pressed circle also takes the keyboard focus mark if the
// control has the focus.
void TAeroWizardButton::press(const QPoint &p)
{
    m_down = PartAt(p);
    invalidatePart(m_down);
    if (m_down == bpDropDown && CanDropDown()) {
        DropDown();
    } else if ((m_down == bpBack || m_down == bpForward) && hasFocus()) {
        m_focused = m_down;
        update();
    }
}

void TAeroWizardButton::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        press(event->position().toPoint());
}

// The base class is not called, because its default handler calls mousePressEvent and the press
// would be handled twice.
void TAeroWizardButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A quick second click is a second press, not a double-click.
    if (event->button() == Qt::LeftButton)
        press(event->position().toPoint());
}

void TAeroWizardButton::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    const TButtonPart hot = PartAt(event->position().toPoint());
    if (hot == m_hot)
        return;
    QToolTip::hideText();
    // Both the part being left and the part being entered need a repaint. update only schedules
    // it, so m_hot may change in between.
    invalidatePart(m_hot);
    m_hot = hot;
    invalidatePart(m_hot);
}

void TAeroWizardButton::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || m_down == bpNone)
        return;
    const TButtonPart pressed = m_down;
    // Cleared before the click is reported, so an OnClick handler already sees no pressed part.
    // Releasing over another part cancels the click.
    m_down = bpNone;
    invalidatePart(pressed);
    if (PartAt(event->position().toPoint()) == pressed && (pressed == bpBack || pressed == bpForward))
        DoButtonClick(pressed);
}

void TAeroWizardButton::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TAeroWizardButton::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    invalidatePart(m_hot);
    m_hot = bpNone;
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TAeroWizardButton::keyPressEvent(QKeyEvent *event)
{
    const AeroButtonLayout l = Layout();
    // Keys act only when the focus policy includes tabbing. The arrow keys move the focus mark
    // between circles and stop at the last one instead of wrapping round.
    if (hasFocus() && focusPolicy() & Qt::TabFocus) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if ((m_focused == bpBack && l.Back.Shown()) || (m_focused == bpForward && l.Forward.Shown()))
                DoButtonClick(m_focused);
            break;
        case Qt::Key_Left:
        case Qt::Key_Up:
            if (m_focused == bpForward && l.Back.Shown()) {
                m_focused = bpBack;
                update();
            }
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            if (m_focused == bpBack && l.Forward.Shown()) {
                m_focused = bpForward;
                update();
            }
            break;
        case Qt::Key_F4:
            if (CanDropDown()) {
                // No mouse press sets m_down here, so it is set by hand to show the arrow pressed.
                // DropDown returns early without a parent or a menu and then leaves it set, hence
                // the reset afterwards.
                m_down = bpDropDown;
                invalidatePart(bpDropDown);
                DropDown();
                m_down = bpNone;
                invalidatePart(bpDropDown);
            }
            break;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void TAeroWizardButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    UpdateAutoHeight();
}

bool TAeroWizardButton::event(QEvent *event)
{
    // Returning true keeps the base class from showing the control's tooltip in place of the
    // part's hint.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString hint = HintAt(help->pos());
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, this);
        return true;
    }
    return QWidget::event(event);
}

// Needs both circles, so paintEvent calls it only for btBackForward. Each pass fills one half of
// the space between them: along Back's edge from its top or bottom to the middle, across the gap,
// then along Forward's edge. The line from Back's centre is retraced on closing and adds no area.
void TAeroWizardButton::paintBand(QPainter &painter)
{
    const AeroButtonLayout l = Layout();
    const QRectF back = l.Back.toRect(), forward = l.Forward.toRect();
    const qreal middle = back.center().y();
    for (bool upper : {true, false}) {
        QPainterPath path;
        path.moveTo(back.center().x(), middle);
        path.arcTo(back, upper ? 90 : 270, upper ? -90 : 90);
        path.lineTo(forward.left(), middle);
        path.arcTo(forward, 180, upper ? -90 : 90);
        path.lineTo(back.center().x(), upper ? back.top() : back.bottom());
        path.closeSubpath();
        QLinearGradient fill(0, upper ? back.top() : middle, 0, upper ? middle : back.bottom());
        // Copied before the colour stops are set, so the outline fades over the same span as the
        // fill.
        QLinearGradient line = fill;
        if (upper) {
            fill.setColorAt(0, QColor(0, 0, 0, 10));
            fill.setColorAt(1, QColor(0, 0, 0, 50));
            line.setColorAt(0, QColor(0, 0, 0, 0));
            line.setColorAt(1, QColor(0, 0, 0, 50));
        } else {
            fill.setColorAt(0, QColor(255, 255, 255, 100));
            fill.setColorAt(1, QColor(255, 255, 255, 10));
            line.setColorAt(0, QColor(255, 255, 255, 120));
            line.setColorAt(1, QColor(255, 255, 255, 0));
        }
        painter.fillPath(path, fill);
        painter.strokePath(path, QPen(QBrush(line), upper ? 1.5 : 1.6));
    }
}

void TAeroWizardButton::paintCircle(QPainter &painter, TButtonPart which, bool forward)
{
    // The inset leaves room for the outline, and for the dark ring of a disabled button, which is
    // drawn one pixel further out.
    const QRectF r = QRectF(Layout().part(which).toRect()).adjusted(2, 2, -2, -2);
    const bool disabled = !isEnabled() || !(forward ? m_forwardEnabled : m_backEnabled);
    if (disabled) {
        painter.setBrush(QColor(200, 200, 200, 40));
        painter.setPen(QPen(QColor(255, 255, 255), 1));
        painter.drawEllipse(r);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 0, 0, 100), 1));
        painter.drawEllipse(r.adjusted(-1, -1, 1, 1));
    } else {
        const bool pressed = m_down == which, hot = m_hot == which;
        const QColor body = pressed ? QColor(0, 19, 74, 200) : hot ? QColor(0, 59, 150, 200) : QColor(0, 22, 92, 200);
        painter.setPen(Qt::NoPen);
        painter.setBrush(body);
        painter.drawEllipse(r);
        // Centred on the bottom edge with a radius of half the width, so the glow fades to nothing
        // at the circle's centre.
        QRadialGradient glow(r.center().x(), r.bottom(), r.width() / 2);
        glow.setColorAt(0, hot ? QColor(138, 247, 255, 255) : QColor(86, 218, 255, 255));
        glow.setColorAt(1, QColor(86, 218, 255, 0));
        painter.setBrush(glow);
        painter.drawEllipse(r);
        QLinearGradient gloss(0, r.top(), 0, r.center().y());
        gloss.setColorAt(0, QColor(255, 255, 255, 160));
        gloss.setColorAt(1, QColor(255, 255, 255, 20));
        painter.setBrush(gloss);
        painter.drawEllipse(QRectF(r.left() + 2, r.top() + 1, r.width() - 4, r.height() / 2));
        // Without this the last ellipse would fill the whole circle with the gloss brush.
        painter.setBrush(Qt::NoBrush);
        const QColor outline = hot ? QColor(54, 124, 200, 190) : QColor(0, 0, 0, pressed ? 170 : 130);
        painter.setPen(QPen(outline, 1.5));
        painter.drawEllipse(r);
    }
    // The white arrow, pointing the way the button goes.
    const qreal unit = r.width() / 6;
    const QPointF c = r.center();
    // Mirrors the x offsets, so one outline serves both directions. The arrow is 3.5 units long
    // out of the circle's 6: for a 27 pixel part the circle is 23 wide and the arrow about 13.
    const qreal dir = forward ? 1 : -1;
    QPainterPath arrow;
    arrow.moveTo(c.x() + dir * 1.8 * unit, c.y());
    arrow.lineTo(c.x() + dir * 0.2 * unit, c.y() - 1.5 * unit);
    arrow.lineTo(c.x() + dir * 0.2 * unit, c.y() - 0.6 * unit);
    arrow.lineTo(c.x() - dir * 1.7 * unit, c.y() - 0.6 * unit);
    arrow.lineTo(c.x() - dir * 1.7 * unit, c.y() + 0.6 * unit);
    arrow.lineTo(c.x() + dir * 0.2 * unit, c.y() + 0.6 * unit);
    arrow.lineTo(c.x() + dir * 0.2 * unit, c.y() + 1.5 * unit);
    arrow.closeSubpath();
    // A disabled arrow is a faded dark one: a faded white arrow vanishes on a light window.
    painter.fillPath(arrow, disabled ? QColor(0, 0, 0, 110) : QColor(255, 255, 255));
    if (!disabled && hasFocus() && m_focused == which) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(r.adjusted(3, 3, -3, -3));
    }
}

// Painted after the circles, so the highlight, which reaches left of the part, lies over the edge
// of the neighbouring circle.
void TAeroWizardButton::paintDropDown(QPainter &painter)
{
    const QRectF r = Layout().DropDown.toRect();
    const bool enabled = CanDropDown();
    if (enabled && (m_hot == bpDropDown || m_down == bpDropDown)) {
        QLinearGradient gloss(0, r.top(), 0, r.bottom());
        gloss.setColorAt(0, QColor(255, 255, 255, 180));
        gloss.setColorAt(1, QColor(200, 220, 255, 120));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gloss);
        painter.drawRoundedRect(r.adjusted(-r.height() / 5, 0, 0, 0), 4, 4);
    }
    const qreal w = r.width() / 3, h = w / 2;
    const QPointF c = r.center();
    QPainterPath triangle;
    triangle.moveTo(c.x() - w / 2, c.y() - h / 2);
    triangle.lineTo(c.x() + w / 2, c.y() - h / 2);
    triangle.lineTo(c.x(), c.y() + h / 2);
    triangle.closeSubpath();
    if (enabled) {
        QLinearGradient fill(0, c.y() - h / 2, 0, c.y() + h / 2);
        fill.setColorAt(0, Qt::white);
        fill.setColorAt(1, QColor(220, 220, 220));
        painter.fillPath(triangle, fill);
    } else {
        painter.fillPath(triangle, QColor(255, 255, 255, 120));
    }
}

void TAeroWizardButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AeroButtonLayout l = Layout();
    // The band goes first so that the circles are painted over its ends.
    if (m_buttonType == btBackForward)
        paintBand(painter);
    if (l.Back.Shown())
        paintCircle(painter, bpBack, false);
    if (l.Forward.Shown())
        paintCircle(painter, bpForward, true);
    if (l.DropDown.Shown())
        paintDropDown(painter);
}
