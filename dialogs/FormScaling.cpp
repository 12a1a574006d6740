/*
 * Resizes a form's pixel measurements by the ratio M / D and sets up a watch that reports when the
 * logical resolution changes. RescaleControls walks the form's descendants, adjusting size limits,
 * hand-placed geometry and labels, and then the layouts. The form's own rectangle is left to
 * ScaledAtCorner. Results are written back in place, so repeated calls compound and D must stand
 * for the resolution the current sizes belong to.
 */
#include "dialogs/FormScaling.h"

#include "dialogs/ZavAdvControlsLabels.h"
#include "dialogs/ZavAdvControlsLayout.h"
#include "platform/rtl/Rounding.h"

#include <QLayout>
#include <QWidget>

namespace {

int scaled(int value, int M, int D)
{
    // Multiplying as double before dividing avoids integer overflow and rounds once: 100 at 120 /
    // 96 gives 125.
    return rtl::RoundToInt(static_cast<double>(value) * M / D);
}

int scaledBound(int value, int M, int D)
{
    // QWIDGETSIZE_MAX is Qt's mark for "no maximum"; scaling it down would turn it into a real
    // limit.
    return value >= QWIDGETSIZE_MAX ? value : scaled(value, M, D);
}

bool placedByLayout(const QLayout *layout, const QWidget *control)
{
    if (!layout)
        return false;
    // Nested layouts are searched too. An item that is no layout passes null to the recursive
    // call, which answers false.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == control || placedByLayout(item->layout(), control))
            return true;
    }
    return false;
}

} // namespace

void ScaleSizeConstraints(QWidget *widget, int M, int D)
{
    if (D <= 0)
        return;
    // Both limits are computed before either is set. A fixed size stays fixed, as its equal
    // minimum and maximum scale alike.
    const QSize min(scaled(widget->minimumWidth(), M, D), scaled(widget->minimumHeight(), M, D));
    const QSize max(scaledBound(widget->maximumWidth(), M, D), scaledBound(widget->maximumHeight(), M, D));
    // Growing moves the upper bounds first and shrinking the lower ones, so that the bounds never
    // cross on the way.
    if (M >= D) {
        widget->setMaximumSize(max);
        widget->setMinimumSize(min);
    } else {
        widget->setMinimumSize(min);
        widget->setMaximumSize(max);
    }
}

void RescaleControls(QWidget *form, int M, int D)
{
    if (D <= 0 || M == D)
        return;
    for (QWidget *control : form->findChildren<QWidget *>()) {
        if (control->isWindow())
            continue;
        // The limits go before the geometry because setGeometry is held within them: a control
        // fixed at 100 could not grow to 125 first.
        if (control->minimumSize() != QSize(0, 0) || control->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
            ScaleSizeConstraints(control, M, D);
        const QWidget *parent = control->parentWidget();
        // A layout would overwrite any geometry set here, so only controls outside their parent's
        // layout are moved. Positions are relative to the parent.
        if (!placedByLayout(parent ? parent->layout() : nullptr, control)) {
            const QRect g = control->geometry();
            control->setGeometry(scaled(g.x(), M, D), scaled(g.y(), M, D), scaled(g.width(), M, D),
                                 scaled(g.height(), M, D));
        }
        if (auto *label = qobject_cast<TZavCustomLabel *>(control))
            label->ScaleBy(M, D);
    }
    for (QLayout *layout : form->findChildren<QLayout *>()) {
        const QMargins m = layout->contentsMargins();
        layout->setContentsMargins(scaled(m.left(), M, D), scaled(m.top(), M, D), scaled(m.right(), M, D),
                                   scaled(m.bottom(), M, D));
        // Zero and negative spacings are left alone.
        if (layout->spacing() > 0)
            layout->setSpacing(scaled(layout->spacing(), M, D));
        if (auto *align = dynamic_cast<TZavAlignLayout *>(layout))
            align->scaleExtents(M, D);
    }
}

QRect ScaledAtCorner(const QRect &geometry, int M, int D)
{
    if (D <= 0)
        return geometry;
    return QRect(geometry.topLeft(), QSize(scaled(geometry.width(), M, D), scaled(geometry.height(), M, D)));
}

void TLogicalDpiFollower::follow(QWidget *form, std::function<void(int newPixelsPerInch)> changed)
{
    // While a watch lives, further calls do nothing and their callback is dropped. The QPointer
    // turns null when the watch is destroyed, which lets a later call start a new one.
    if (m_watch || !form->windowHandle())
        return;
    m_watch = new shell::LogicalDpiWatch(form->windowHandle(), std::move(changed));
}
