/*
 * Computes window rectangles from stored values, resolutions and screen size, without touching a
 * window or a store. Save converts a rectangle to the store's resolution and Restore converts it
 * back, then repairs one that no longer fits the screen. FitDialogToDesign can afterwards replace
 * the restored size with the design size, and CenteredDefault supplies a starting corner for the
 * defaults.
 */
#include "dialogs/PosSaverPlacement.h"

#include "platform/rtl/Rounding.h"

#include <algorithm>

namespace placement {

static int scaled(double f, int v)
{
    return rtl::RoundToInt(f * v);
}

RestoreResult Restore(const StoredWindowKeys &keys, const Defaults &d, int storePpi, int screenPpi, QSize screen,
                      bool registryMode, const TWindowPlacement &current)
{
    RestoreResult r;
    r.placement = current;
    r.placement.length = 44;
    const TPlacementRect defaultRect{d.Left, d.Top, d.Left + d.Width, d.Top + d.Height};
    // Only an INI section can be known to be empty; in registry mode missing keys are handled one
    // by one below.
    if (!registryMode && keys.sectionEmpty) {
        r.firstRestore = true;
        r.windowState = wsNormal;
        r.placement.showCmd = SW_SHOWNORMAL;
        r.placement.rcNormalPosition = defaultRect;
        return r;
    }
    // From 96 to 144 the factor is 1.5, so a stored width of 400 becomes 600. A resolution of zero
    // or less leaves values unscaled.
    const double f = storePpi > 0 ? static_cast<double>(screenPpi) / storePpi : 1.0;
    const int state = keys.WindowState.value_or(0);
    r.windowState = state == 1 ? wsMinimized : state == 2 ? wsMaximized : wsNormal;
    const int storedTop = keys.Top.value_or(-1);
    r.firstRestore = storedTop == -1;
    switch (state) {
    case 1:
        r.placement.showCmd = SW_SHOWMINIMIZED;
        break;
    case 2:
        r.placement.showCmd = SW_SHOWMAXIMIZED;
        if (registryMode)
            r.placement.ptMaxPosition = QPoint(0, 0);
        break;
    default:
        r.placement.showCmd = SW_SHOWNORMAL;
        break;
    }
    TPlacementRect rc;
    rc.Top = scaled(f, keys.Top.value_or(d.Top));
    rc.Left = scaled(f, keys.Left.value_or(d.Left));
    rc.Right = rc.Left + scaled(f, keys.Width.value_or(d.Width));
    rc.Bottom = rc.Top + scaled(f, keys.Height.value_or(d.Height));
    // Only the corner is tested here; a window that starts on the screen but reaches past it is
    // left to the next step.
    if (rc.Top < 0 || rc.Left < 0 || rc.Top > screen.height() || rc.Left > screen.width())
        rc = defaultRect;
    // On a 1920 wide screen, Left 1800 with width 400 ends at 2200, so the window is centred from
    // 760 to 1160.
    if (!(rc.Top >= 0 && rc.Left >= 0 && rc.Right <= screen.width() && rc.Bottom <= screen.height())) {
        const int w = std::min(rc.width(), screen.width());
        const int h = std::min(rc.height(), screen.height());
        rc.Left = (screen.width() - w) / 2;
        rc.Top = (screen.height() - h) / 2;
        rc.Right = rc.Left + w;
        rc.Bottom = rc.Top + h;
    }
    r.placement.rcNormalPosition = rc;
    return r;
}

SavedKeys Save(const TPlacementRect &normal, int storePpi, int screenPpi)
{
    const double g = screenPpi > 0 ? static_cast<double>(storePpi) / screenPpi : 1.0;
    return SavedKeys{scaled(g, normal.Top), scaled(g, normal.Left), scaled(g, normal.width()),
                     scaled(g, normal.height())};
}

TPlacementRect FitDialogToDesign(const TPlacementRect &restored, QSize designSize, int storePpi, int screenPpi,
                                 const QRect &desktop, bool dialogBorder)
{
    const double f = storePpi > 0 ? static_cast<double>(screenPpi) / storePpi : 1.0;
    const int W = scaled(f, designSize.width());
    const int H = scaled(f, designSize.height());
    if (!dialogBorder || (restored.width() == W && restored.height() == H))
        return restored;
    TPlacementRect rc{restored.Left, restored.Top, restored.Left + W, restored.Top + H};
    const int dl = desktop.left(), dt = desktop.top();
    // Left plus width gives the exclusive edge; QRect::right() would be one less.
    const int dr = desktop.left() + desktop.width(), db = desktop.top() + desktop.height();
    if (rc.Left < dl) {
        rc.Right += dl - rc.Left;
        rc.Left = dl;
        rc.Right = std::min(rc.Right, dr);
    } else if (rc.Right > dr) {
        // Slides the dialog back by its overhang: with the desktop ending at 1920, 1700 to 2100
        // becomes 1520 to 1920. The left edge is then cut off at the desktop if the dialog is
        // wider than it.
        rc.Left -= rc.Right - dr;
        rc.Right = dr;
        rc.Left = std::max(rc.Left, dl);
    }
    if (rc.Top < dt) {
        rc.Bottom += dt - rc.Top;
        rc.Top = dt;
        rc.Bottom = std::min(rc.Bottom, db);
    } else if (rc.Bottom > db) {
        rc.Top -= rc.Bottom - db;
        rc.Bottom = db;
        rc.Top = std::max(rc.Top, dt);
    }
    return rc;
}

QPoint CenteredDefault(QSize size, const QRect &area, QSize screen, bool onScreen)
{
    int top, left;
    if (onScreen) {
        top = (screen.height() - size.height()) / 2;
        left = (screen.width() - size.width()) / 2;
    } else {
        top = area.top() + (area.height() - size.height()) / 2;
        left = area.left() + (area.width() - size.width()) / 2;
    }
    if (left + size.width() > screen.width())
        left = screen.width() - size.width();
    // Checked after the far edge, so a window larger than the screen starts at 0 and keeps its
    // upper left corner visible.
    if (left < 0)
        left = 0;
    if (top + size.height() > screen.height())
        top = screen.height() - size.height();
    if (top < 0)
        top = 0;
    return QPoint(left, top);
}

} // namespace placement
