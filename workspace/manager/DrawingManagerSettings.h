#pragma once
// The drawing manager's own settings, read and written through its position saver while the
// saver's store is open, and the choices that follow from them.
#include "dialogs/PosSaverPlacement.h"

#include <QHash>
#include <QString>

class TZavSaver;

struct DrawingManagerSettings
{
    int lastPixelsPerInch = 96;
    int defaultTab = 0;
    // Shortcuts by action caption; -1 keeps the action's own.
    QHash<QString, int> shortcuts;
    int listPanelSize = 330;
    int layerPanelWidth = 78;
    bool showLayerPanel = true;
    bool showAllDrawings = true;

    // Reads every key; captions are those of the actions that store their shortcut.
    void Restore(TZavSaver &store, int screenPixelsPerInch, const QStringList &captions);
    void Save(TZavSaver &store) const;
};

// The tab the window opens on (0 Project, 1 Drawings) for a "Tab Display" choice and the tab the
// owner asked for.
int OpeningTab(int defaultTab, int visibleTab);

// A placement stored at one resolution, shown at another: each edge value scaled by now / then.
TPlacementRect ScalePlacementToResolution(const TPlacementRect &stored, int thenPpi, int nowPpi);
