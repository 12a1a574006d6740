/*
 * Pure functions that turn viewer type, file name and check marks into display state. They share
 * no data, and CadMenuFor builds on IsDwgFile.
 */
#include "workspace/multi/CadDisplayRules.h"

#include <QFileInfo>

bool DisplayPairChecked(int senderTag)
{
    // Testing against 0 rather than 1 also accepts negative odd tags, as -3 % 2 is -1.
    return senderTag % 2 != 0;
}

bool IsDwgFile(const QString &fileName)
{
    // Only the last path component counts: "jobs\plan.DWG" matches, "jobs.dwg\plan" does not.
    return QFileInfo(QString(fileName).replace(u'\\', u'/')).suffix().compare(u"dwg", Qt::CaseInsensitive) == 0;
}

HatchState HatchStateFor(bool enabled, bool checked)
{
    HatchState s;
    s.enabled = enabled;
    s.checked = checked;
    // A disabled option still draws hatches, while caption and image keep following the check
    // mark.
    s.viewerHatches = enabled ? checked : true;
    s.caption = checked ? QStringLiteral("Hide Hatches") : QStringLiteral("Show Hatches");
    s.imageIndex = checked ? 51 : 52;
    return s;
}

CadMenuState CadMenuFor(const QString &fileName, bool dwfPackage)
{
    const bool dwg = IsDwgFile(fileName);
    return CadMenuState{!dwfPackage, dwg, dwg};
}

bool LayerPanelVisible(bool modeActive, bool layerListChecked, TZavViewerType viewerType, bool vectorPdfWithLayers)
{
    if (!modeActive || !layerListChecked)
        return false;
    return viewerType == tv_CAD || (viewerType == tv_Vector && vectorPdfWithLayers);
}

DrawingToolbars DrawingToolbarsFor(bool cadViewerVisible, TZavViewerType viewerType, bool holdsVectorPdf)
{
    return DrawingToolbars{cadViewerVisible, viewerType == tv_Vector && holdsVectorPdf, cadViewerVisible};
}
