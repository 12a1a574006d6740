#include "platform/shell/WindowFit.h"

#include "platform/shell/ScreenMetrics.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace shell {

QRect FitClientRect(const QRect &client, const QMargins &frame, const QRect &area)
{
    const QRect inner = area.marginsRemoved(frame);
    if (inner.width() <= 0 || inner.height() <= 0)
        return client;
    QRect fitted(client.topLeft(), client.size().boundedTo(inner.size()));
    fitted.moveLeft(std::clamp(fitted.left(), inner.left(), inner.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), inner.top(), inner.bottom() + 1 - fitted.height()));
    return fitted;
}

namespace {

constexpr int kTitleBarAllowance = 32;

// The frame a window manager puts around a window is known only once it is mapped; before, a
// title bar of common height is allowed for so that it stays on the screen. Without a window
// system there is no frame.
QMargins frameOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    const QMargins margins = handle ? handle->frameMargins() : QMargins();
    if (!margins.isNull() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return margins;
    return QMargins(0, kTitleBarAllowance, 0, 0);
}

} // namespace

QMargins WindowFrameAllowance(const QWidget *window)
{
    return frameOf(window);
}

void FitWindowToWorkArea(QWidget *window)
{
    if (!window || !window->isWindow() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
        return;
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QMargins frame = frameOf(window);
    const QRect area = ScreenMetrics().workArea();
    const QRect fitted = FitClientRect(window->geometry(), frame, area);
    if (fitted == window->geometry())
        return;
    const QSize minimum = window->minimumSize();
    if (minimum.width() > fitted.width() || minimum.height() > fitted.height())
        window->setMinimumSize(minimum.boundedTo(fitted.size()));
    window->setGeometry(fitted);
}

namespace {

// Watches the native windows: their show comes after the widget's own show handling (where
// saved places are restored and dialogs centred) and before the window reaches the screen.
class WindowFitWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWindowType()) {
            auto *handle = static_cast<QWindow *>(watched);
            if (!handle->parent())
                for (QWidget *widget : QApplication::topLevelWidgets())
                    if (widget->windowHandle() == handle) {
                        FitWindowToWorkArea(widget);
                        break;
                    }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void FitWindowsWhenShown()
{
    // Found by name: the host and the control library each carry a copy of this code, and one
    // watch is enough.
    static const QString kName = QStringLiteral("shell.WindowFitWatch");
    QCoreApplication *app = QCoreApplication::instance();
    if (!qobject_cast<QApplication *>(app) || app->findChild<QObject *>(kName, Qt::FindDirectChildrenOnly))
        return;
    auto *watch = new WindowFitWatch(app);
    watch->setObjectName(kName);
    app->installEventFilter(watch);
}

} // namespace shell
