/*
 * Translates a QScrollBar's actions into TScrollCode calls on one handler. Steps and thumb moves
 * arrive through the actionTriggered signal, while the end of a scroll comes from an event filter
 * that sees the left button released on the bar.
 */
#include "display/ScrollBarEvents.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// Ends a scroll when the mouse button is let go over the bar (a step click or a thumb drag).
class ScrollEndWatch : public QObject
{
public:
    // The bar is the parent, so it owns the watch and deletes it along with itself.
    ScrollEndWatch(QScrollBar *bar, TScrollEventHandler handler) : QObject(bar), m_handler(std::move(handler)) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            if (auto *bar = qobject_cast<QScrollBar *>(watched))
                m_handler(scEndScroll, bar->sliderPosition());
        // Returning false lets the bar handle the release itself as well.
        return false;
    }

private:
    TScrollEventHandler m_handler;
};

} // namespace

void ConnectScrollBarEvents(QScrollBar *bar, QObject *context, TScrollEventHandler handler)
{
    // Naming context as receiver drops this connection when context is destroyed. Each call adds
    // another connection and filter, so a bar connected twice reports twice.
    QObject::connect(bar, &QScrollBar::actionTriggered, context, [bar, handler](int action) {
        TScrollCode code;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            code = scLineDown;
            break;
        case QAbstractSlider::SliderSingleStepSub:
            code = scLineUp;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = scPageDown;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = scPageUp;
            break;
        case QAbstractSlider::SliderMove:
            code = scTrack;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = scTop;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = scBottom;
            break;
        default:
            return;
        }
        // Qt emits actionTriggered after moving the slider position but before updating the value,
        // so value() would still give the old position here.
        handler(code, bar->sliderPosition());
    });
    bar->installEventFilter(new ScrollEndWatch(bar, handler));
}
