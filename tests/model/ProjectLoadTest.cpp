// Invariants: a project loaded cell by cell from its takeoff texts gives back every cell's text
// byte for byte and measures every cell to its true quantity, on several drawings; cells keep
// their texts and points through edits, deletions and a project that grows to thousands of cells,
// and through a reload of what was edited; the memory the cells took is all given back when the
// project goes.
#include "model/GeometryKernel.h"
#include "model/ZavAdvDrawlistN.h"
#include "model/ZavCellList.h"
#include "model/ZavDrawingList.h"
#include "model/ZavPointList.h"
#include "platform/rtl/HugePageArena.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct Drawing
{
    const char *file;
    int dpi;
};

// Three drawings of different resolutions.
const Drawing kDrawings[] = {{"/plans/A-101.tif", 100}, {"/plans/A-102.tif", 100}, {"/plans/S-201.tif", 200}};

enum class Measure { Count, Length, Area };

struct ProjectCell
{
    const char *name;
    int drawing;
    const char *host; // the host cell the text is filed under
    TTabletAction kind;
    int units;
    QString scale;
    double factor;
    std::vector<std::pair<TDrawAction, TZavRealPoint>> points;
    Measure measure;
    double trueValue;
};

std::vector<std::pair<TDrawAction, TZavRealPoint>> straightRun(int n)
{
    // n points 10 pixels apart along one line: (n - 1) * 10 pixels long.
    std::vector<std::pair<TDrawAction, TZavRealPoint>> run;
    for (int k = 0; k < n; ++k)
        run.push_back({k == 0 ? daMove : daLine, TZavRealPoint{10.0 * k, 50}});
    return run;
}

std::vector<ProjectCell> projectCells()
{
    return {
        {"count of three",
         0,
         "Sheet1!$A$1",
         taCount,
         kUnitsArchitectural,
         "1/4\"",
         48,
         {{daPoint, {10, 10}}, {daPoint, {20, 20}}, {daPoint, {30, 30}}},
         Measure::Count,
         3},
        // 300 + 400 pixels at 100 per inch: 7 inches, 28 feet at a quarter inch to the foot.
        {"length, lower-case reference",
         1,
         "Sheet1!b7",
         taContLine,
         kUnitsArchitectural,
         "1/4\"",
         48,
         {{daMove, {0, 0}}, {daLine, {300, 0}}, {daLine, {300, 400}}},
         Measure::Length,
         28},
        // 300 x 400 pixels at 200 per inch: 1.5 x 2 inches, 6 x 8 feet.
        {"area on the 200 dpi drawing",
         2,
         "Takeoff!$AA$100",
         taArea,
         kUnitsArchitectural,
         "1/4\"",
         48,
         {{daMove, {100, 100}},
          {daLine, {400, 100}},
          {daLine, {400, 500}},
          {daLine, {100, 500}},
          {daClose, {100, 100}}},
         Measure::Area,
         48},
        // 7 drawing units at 1:50.
        {"metric length, scale text beyond ASCII",
         0,
         "Sheet1!C3",
         taContLine,
         kUnitsMetric,
         QStringLiteral("1:50 \u00DCbersicht \u2013 \u00E6"),
         50,
         {{daMove, {0, 0}}, {daLine, {700, 0}}},
         Measure::Length,
         3.5},
        // 1999 segments of 10 pixels: 199.9 inches, 799.6 feet.
        {"long run of 2000 points", 1, "Sheet2!$D$4", taContLine, kUnitsArchitectural, "1/4\"", 48, straightRun(2000),
         Measure::Length, 799.6},
    };
}

class ProjectLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGeometryTolerance(0.00001);
        for (const Drawing &d : kDrawings)
            source.setDrawingFileInfo(d.file, 1, d.dpi, d.dpi, 17000, 22000);
        for (const ProjectCell &c : cells)
            texts.push_back(write(c));
    }

    // The takeoff text of one cell, as the host stores it.
    QString write(const ProjectCell &c)
    {
        const Drawing &d = kDrawings[c.drawing];
        source.setDrawingFileInfo(d.file, 1, d.dpi, d.dpi, 17000, 22000);
        source.setSRC(c.host);
        source.CurrentCellList()->setDrawingIndex(c.drawing);
        source.CurrentCellList()->setTabletAction(c.kind);
        source.CurrentCellList()->setScaleInfo(c.units, c.scale, c.factor);
        source.ApplySettings();
        TZavPointList *points = source.CurrentList();
        points->Clear();
        for (const auto &[action, at] : c.points)
            points->AddPoint(action, at);
        return source.compressDrawing();
    }

    // A project holding the drawings and the cells' texts, loaded the way the host loads one.
    std::unique_ptr<TZavAdvDrawListN> load(const std::vector<QString> &cellTexts) const
    {
        auto project = std::make_unique<TZavAdvDrawListN>();
        project->DrawingListOS()->setPathData(source.DrawingListOS()->PathData());
        for (int d = 0; d < source.DrawingListOS()->Count(); ++d)
            project->DrawingListOS()->setDrawingInfo(d, source.DrawingListOS()->getDrawingInfo(d));
        for (size_t i = 0; i < cellTexts.size(); ++i)
            project->Append(cellTexts[i], QString::fromLatin1(cells[i % cells.size()].host));
        return project;
    }

    // Makes the cell current, with its scale taken for measuring, as the host does when the user
    // opens it.
    static void open(TZavAdvDrawListN &project, const ProjectCell &c, const QString &host = QString())
    {
        const Drawing &d = kDrawings[c.drawing];
        project.setDrawingFileInfo(d.file, 1, d.dpi, d.dpi, 17000, 22000);
        project.setSRC(host.isEmpty() ? QString::fromUtf8(c.host) : host);
        project.ApplySettings();
    }

    static void expectTrueQuantity(TZavAdvDrawListN &project, const ProjectCell &c)
    {
        switch (c.measure) {
        case Measure::Count:
            project.CalcCount();
            EXPECT_DOUBLE_EQ(project.digCount(), c.trueValue);
            break;
        case Measure::Length:
            project.CalcContLength();
            EXPECT_NEAR(project.digLength(), c.trueValue, 1e-9);
            break;
        case Measure::Area:
            project.CalcArea(false);
            EXPECT_NEAR(project.digArea(), c.trueValue, 1e-9);
            break;
        }
    }

    TZavAdvDrawListN source;
    const std::vector<ProjectCell> cells = projectCells();
    std::vector<QString> texts;
};

} // namespace

TEST_F(ProjectLoad, EveryCellReadsBackByteForByteAndMeasuresTrue)
{
    const auto project = load(texts);
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(cells[i].name);
        open(*project, cells[i]);
        EXPECT_EQ(project->compressDrawing(), texts[i]);
        expectTrueQuantity(*project, cells[i]);
    }
    EXPECT_EQ(project->DrawingListOS()->Count(), 3);
}

TEST_F(ProjectLoad, CellsSurviveEditsDeletionsGrowthAndAReload)
{
    // The project grows to thousands of cells on the same drawings.
    std::vector<QString> more;
    std::vector<QString> moreHosts;
    for (int k = 0; k < 3000; ++k) {
        ProjectCell extra = cells[k % 3];
        moreHosts.push_back(QStringLiteral("Grown!R%1C1").arg(k));
        const QByteArray host = moreHosts.back().toLatin1();
        extra.host = host.constData();
        more.push_back(write(extra));
    }

    const size_t arenaBefore = rtl::HugePageArena::shared().bytesInUse();
    {
        auto project = load(texts);

        // An edit that lengthens the count's line, one that changes the length cell's points, and a
        // deletion of the metric cell.
        open(*project, cells[0]);
        project->CurrentCellList()->setLineColor(0x123456);
        project->CurrentCellList()->setScale(QStringLiteral("1/4\" = 1'-0\" with a longer note"));
        open(*project, cells[1]);
        project->CurrentList()->AddPoint(daLine, TZavRealPoint{0, 400}); // 300 more: 10 inches, 40 feet
        open(*project, cells[3]);
        project->Append(QString(), cells[3].host);

        for (size_t k = 0; k < more.size(); ++k)
            project->Append(more[k], moreHosts[k]);

        const auto expectEdited = [&](TZavAdvDrawListN &p) {
            {
                SCOPED_TRACE("edited count");
                open(p, cells[0]);
                EXPECT_EQ(p.CurrentCellList()->LineColor(), 0x123456);
                EXPECT_EQ(p.CurrentCellList()->Scale(), "1/4\" = 1'-0\" with a longer note");
                expectTrueQuantity(p, cells[0]);
            }
            {
                SCOPED_TRACE("lengthened run");
                open(p, cells[1]);
                p.CalcContLength();
                EXPECT_NEAR(p.digLength(), 40, 1e-9);
            }
            for (const int kept : {2, 4}) {
                SCOPED_TRACE(cells[kept].name);
                open(p, cells[kept]);
                EXPECT_EQ(p.compressDrawing(), texts[kept]);
                expectTrueQuantity(p, cells[kept]);
            }
            {
                SCOPED_TRACE("deleted cell");
                open(p, cells[3]); // opening makes a new, empty cell
                EXPECT_EQ(p.CurrentList()->count(), 0);
            }
            for (const int k : {0, 1, 1499, 2999}) {
                SCOPED_TRACE(k);
                const ProjectCell &like = cells[k % 3];
                open(p, like, moreHosts[k]);
                EXPECT_EQ(p.compressDrawing(), more[k]);
                expectTrueQuantity(p, like);
            }
        };

        // The reload reads what each cell's text became.
        std::vector<QString> saved;
        std::vector<QString> hosts;
        for (int d = 0; d < project->DrawingListOS()->Count(); ++d) {
            project->DrawingListOS()->SetDrawingNo(d);
            TZavCustomCellList *list = project->DrawingListOS()->celllist();
            for (int i = 0; i < list->Count(); ++i) {
                list->setCellIndex(i);
                hosts.push_back(list->CellRef()); // the cell's sheet and reference
                saved.push_back(project->compressDrawing());
            }
        }
        expectEdited(*project);
        EXPECT_EQ(saved.size(), cells.size() - 1 + 3000);
        TZavAdvDrawListN reloaded;
        reloaded.DrawingListOS()->setPathData(project->DrawingListOS()->PathData());
        for (int d = 0; d < project->DrawingListOS()->Count(); ++d)
            reloaded.DrawingListOS()->setDrawingInfo(d, project->DrawingListOS()->getDrawingInfo(d));
        for (size_t i = 0; i < saved.size(); ++i)
            reloaded.Append(saved[i], hosts[i]);
        project.reset();
        expectEdited(reloaded);
    }
    // Every line, point list and index the projects took is back.
    EXPECT_EQ(rtl::HugePageArena::shared().bytesInUse(), arenaBefore);
}
