#pragma once
// A drawing manager filled the way its owner fills it: settings in a temporary file, messages
// answered by script, prompts replaced, and a project of generated drawings.
#include "workspace/WorkspaceTestSupport.h"
#include "workspace/manager/dlg_AdvDwgMgr_OS.h"

#include <QSize>
#include <QStringList>
#include <memory>
#include <vector>

struct GeneratedDrawing
{
    GeneratedDrawing(QString name = {}, int pageNo = 1) : file(std::move(name)), page(pageNo) { }
    QString file; // folder and file name
    int page = 1;
    bool hidden = false;
    int cells = 0;
    int rotation = 0;
    TZavViewerType viewer = tv_Default;
    bool firstOpen = true;
    QString layersVisible;
    double multiplier = -1;
    // The picture its points were measured in; 0: none stored.
    int dpi = 0;
    QSize size;
};

struct ManagerFixture
{
    ScriptedMessages messages;
    TempSettings settings;
    std::unique_ptr<TdlgAdvDwgMgr_OS> manager = std::make_unique<TdlgAdvDwgMgr_OS>();
    QStringList missingFiles;
    std::vector<QString> log;

    ManagerFixture()
    {
        manager->SetINIFile(settings.file());
        manager->SetINISection(QStringLiteral("Drawing Manager"));
        manager->SetUseINI(true);
        manager->ManagerPrompts.MissingFile = [this](const PromptSetup &, const QString &file) {
            missingFiles << file;
            return false;
        };
    }

    // The owner's step 3: the drawings' lines with their paths table and cell counts.
    void fill(const std::vector<GeneratedDrawing> &drawings)
    {
        TZavDrawingListOS source;
        for (const GeneratedDrawing &d : drawings) {
            source.AddDrawing(d.file, d.page, 4, 4);
            source.setHide(d.hidden);
            source.setRotation(d.rotation);
            source.setViewerType(d.viewer);
            source.setFirstOpen(d.firstOpen);
            source.setAcrobat_Multiplier(d.multiplier);
            if (d.dpi > 0) {
                source.setDpiX(d.dpi);
                source.setDpiY(d.dpi);
                source.setSizeX(d.size.width());
                source.setSizeY(d.size.height());
            }
            if (!d.layersVisible.isEmpty())
                source.setLayersVisible(d.layersVisible);
        }
        manager->setPathData(source.PathData());
        manager->ClearDrawingList();
        for (int i = 0; i < static_cast<int>(drawings.size()); ++i) {
            manager->setDrawingInfo(i, source.getDrawingInfo(i));
            manager->SetCellCount(i, drawings[static_cast<size_t>(i)].cells);
        }
    }

    QStringList items() const
    {
        QStringList texts;
        for (int row = 0; row < manager->lbDrawings->count(); ++row)
            texts << manager->lbDrawings->item(row)->text();
        return texts;
    }

    bool hidden(int drawing) const { return manager->DrawingList()->getHidden(drawing); }
};

// Plans named a.tif, b.tif ... in one folder, none on disk.
inline std::vector<GeneratedDrawing> Plans(int count)
{
    std::vector<GeneratedDrawing> plans;
    for (int i = 0; i < count; ++i)
        plans.push_back({QStringLiteral("C:\\Plans\\%1.tif").arg(QChar(u'a' + i)), 1});
    return plans;
}
