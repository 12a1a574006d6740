/*
 * Moves the manager's settings between a plain struct and the saver's store, and derives the
 * opening tab and the window placement from them. Restore and Save spell the same key names, so a
 * key changed in one must be changed in the other.
 */
#include "workspace/manager/DrawingManagerSettings.h"

#include "dialogs/PosSaver.h"
#include "workspace/manager/DrawingManagerActions.h"

#include <cmath>

void DrawingManagerSettings::Restore(TZavSaver &store, int screenPixelsPerInch, const QStringList &captions)
{
    // The current resolution is the fallback, so with nothing stored both resolutions agree and
    // the placement is not scaled.
    lastPixelsPerInch = store.restoreInteger(QStringLiteral("Last Screen Pixels per Inch"), screenPixelsPerInch);
    defaultTab = store.restoreInteger(QStringLiteral("Default Tab"), 0);
    shortcuts.clear();
    // The fallback -1 differs from 0, which is a stored "no shortcut".
    for (const QString &caption : captions)
        shortcuts.insert(caption, store.restoreInteger(ShortcutKey(caption), -1));
    listPanelSize = store.restoreInteger(QStringLiteral("List Panel Size"), 330);
    layerPanelWidth = store.restoreInteger(QStringLiteral("Layer Panel Width"), 78);
    showLayerPanel = store.restoreBool(QStringLiteral("Show Layer Panel"), true);
    showAllDrawings = store.restoreBool(QStringLiteral("Show All Drawings"), true);
}

void DrawingManagerSettings::Save(TZavSaver &store) const
{
    store.saveInteger(QStringLiteral("Last Screen Pixels per Inch"), lastPixelsPerInch);
    store.saveInteger(QStringLiteral("Default Tab"), defaultTab);
    for (auto it = shortcuts.cbegin(); it != shortcuts.cend(); ++it)
        store.saveInteger(ShortcutKey(it.key()), it.value());
    store.saveInteger(QStringLiteral("List Panel Size"), listPanelSize);
    store.saveInteger(QStringLiteral("Layer Panel Width"), layerPanelWidth);
    store.saveBool(QStringLiteral("Show Layer Panel"), showLayerPanel);
    store.saveBool(QStringLiteral("Show All Drawings"), showAllDrawings);
}

int OpeningTab(int defaultTab, int visibleTab)
{
    // The choice is one higher than the page it opens: 1 opens page 0 and 2 opens page 1.
    switch (defaultTab) {
    case 1:
        return 0;
    case 2:
        return 1;
    default:
        return visibleTab == 1 ? 1 : 0;
    }
}

TPlacementRect ScalePlacementToResolution(const TPlacementRect &stored, int thenPpi, int nowPpi)
{
    if (thenPpi <= 0 || thenPpi == nowPpi)
        return stored;
    auto scale = [&](int v) { return static_cast<int>(std::lround(static_cast<double>(v) * nowPpi / thenPpi)); };
    // The right and bottom edges are rebuilt from the scaled size, so rounding cannot make the
    // size depend on the position. From 96 to 144, left 101 and width 735 become 152 and 1103,
    // which puts the right edge at 1255.
    const int left = scale(stored.Left), top = scale(stored.Top);
    return TPlacementRect{left, top, left + scale(stored.width()), top + scale(stored.height())};
}
