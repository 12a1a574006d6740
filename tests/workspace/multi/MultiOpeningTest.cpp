// Invariants of opening and saving drawings in the multi-drawing window:
// - a missing drawing asks Browse, Blank or Cancel: Cancel loads nothing; Browse to a file of
//   another name re-points this drawing alone without a further question; Browse to the same
//   name in another folder asks "Update Drawing Location" and applies its update type, and its
//   Cancel loads nothing; Blank shows the sheet for the drawing's size under the drawing's name,
//   with the drawing's resolution and scale kept;
// - several files of a folder and several pages of a file are registered without loading, each
//   once, pages with resolution and zoom -1; with the preview on, each new file is loaded and
//   shown for acceptance, a file the project holds is not, and the drawing current meanwhile
//   keeps its values;
// - a changed drawing saved as PNG keeps the saved image's own resolution, so the quantity taken
//   on it is the same when it is opened again.
#include "MultiWindowFixture.h"

#include "display/ZavAdvVectorViewer.h"
#include "model/ZavCellList.h"
#include "model/ZavPointList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// The drawing list holds a drawing whose file is gone, stored at 100 dpi and the given size.
QString missingDrawing(MultiWindow &m, const QString &folder, int sizeX, int sizeY)
{
    const QString missing = folder + QStringLiteral("/gone/plan.png");
    m.draw->setDrawingFileInfo(missing, 1, 100, 100, sizeX, sizeY);
    m.draw->setSRC(QStringLiteral("Sheet1!$A$1"));
    m.draw->CurrentCellList()->setScaleInfo(kUnitsArchitectural, QStringLiteral("1/4\""), 48);
    m.draw->ApplySettings();
    return missing;
}

BrowseAnswer chose(const QString &file, int page = 1)
{
    BrowseAnswer a;
    a.ok = true;
    a.fileName = file;
    a.page = page;
    return a;
}

void setArea(TZavAdvDrawListN &draw, const QStringList &lines)
{
    draw.CurrentCellList()->setTabletAction(taArea);
    TZavPointList *list = draw.CurrentList();
    list->Clear();
    for (const QString &line : lines)
        list->add(line);
}
} // namespace

TEST(MultiOpening, AMissingDrawingAsksBrowseBlankOrCancel)
{
    DrawingFiles files;
    const QString png = files.png();
    QDir(files.dir.path()).mkpath(QStringLiteral("moved"));
    const QString moved = files.path(QStringLiteral("moved/plan.png"));
    ASSERT_TRUE(QFile::copy(png, moved));
    const QString renamed = files.path(QStringLiteral("moved/plan-rev2.png"));
    ASSERT_TRUE(QFile::copy(png, renamed));
    // The blank sheets the build installs beside the library.
    const QString blanks = TfrmAdvOSTakeoffMulti::DefaultBlankSheetFolder();

    struct Row
    {
        const char *name;
        MissingFileAnswer answer;
        std::optional<BrowseAnswer> browse;
        std::optional<int> updateType;
        bool result;
        QString shown;
        int updateTypeAfter;
        bool locationAsked;
    };
    const Row rows[] = {
        {"Cancel", MissingFileAnswer::Cancel, std::nullopt, std::nullopt, false, QString(), -1, false},
        {"Browse cancelled", MissingFileAnswer::Browse, BrowseAnswer{}, std::nullopt, false, QString(), -1, false},
        {"Browse to another name", MissingFileAnswer::Browse, chose(renamed), std::nullopt, true, renamed, 0, false},
        {"Browse to the same name elsewhere", MissingFileAnswer::Browse, chose(moved), 2, true, moved, 2, true},
        {"Update Location cancelled", MissingFileAnswer::Browse, chose(moved), std::nullopt, false, QString(), -1,
         true},
        {"Blank", MissingFileAnswer::Blank, std::nullopt, std::nullopt, true, QStringLiteral("blank"), -1, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MultiWindow m;
        bool locationAsked = false;
        bool allDrawingsOffered = false;
        bool armed = false;
        QString askedFor;
        // Setting up the cell already asks for its drawing: that first question is cancelled.
        m.window->OpeningPrompts.MissingFile = [&](const PromptSetup &, const QString &file, int page) {
            askedFor = file + QStringLiteral(", Page ") + QString::number(page);
            return armed ? row.answer : MissingFileAnswer::Cancel;
        };
        m.window->OpeningPrompts.RunOpenDialog = [&](TdlgShellOpenAdv &) {
            return row.browse.value_or(BrowseAnswer{});
        };
        m.window->OpeningPrompts.UpdateLocation = [&](const PromptSetup &, bool all) {
            locationAsked = true;
            allDrawingsOffered = all;
            return row.updateType;
        };
        const QString missing = missingDrawing(m, files.dir.path(), 850, 1100);
        const QString line = m.window->DrawingList()->getDrawingInfo(0);
        armed = true;
        askedFor.clear();
        const bool result = m.window->OpenDrawing(missing, 1);
        EXPECT_EQ(askedFor, missing + ", Page 1");
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(locationAsked, row.locationAsked);
        if (row.locationAsked) {
            EXPECT_TRUE(allDrawingsOffered) << "the project has one folder";
        }
        EXPECT_EQ(m.window->DwgFileUpdateType(), row.updateTypeAfter);
        if (!row.result) {
            EXPECT_FALSE(m.window->LEADViewer->DrawingLoaded());
            continue;
        }
        EXPECT_TRUE(m.window->UsingBlank_or_NameChanged());
        EXPECT_TRUE(m.window->DrawingLoaded());
        if (row.shown == "blank") {
            EXPECT_EQ(m.window->LEADViewer->FullFileName(), blanks + "/blank_b.tif");
            EXPECT_EQ(m.draw->DpiX(), 100) << "the drawing keeps its resolution";
            EXPECT_EQ(m.window->LEADViewer->DpiX(), 100);
            EXPECT_DOUBLE_EQ(m.draw->Factor(), 48);
            // The sheet stands in for the drawing: no drawing of its own, the line as it was.
            EXPECT_EQ(m.window->DrawingList()->Count(), 1);
            EXPECT_EQ(m.window->DrawingList()->getDrawingInfo(0).section(u'=', 0, 0), line.section(u'=', 0, 0));
            EXPECT_EQ(m.window->DrawingList()->getDrawingInfo(0).section(u'=', 1).split(u',').mid(0, 5),
                      line.section(u'=', 1).split(u',').mid(0, 5));
        } else {
            EXPECT_EQ(m.window->LEADViewer->FullFileName(), row.shown);
        }
    }
}

TEST(MultiOpening, SeveralFilesAndPagesAreRegisteredOnce)
{
    DrawingFiles files;
    const QString png = files.png();
    const QString second = files.path(QStringLiteral("second.png"));
    ASSERT_TRUE(QFile::copy(png, second));
    const QString tiff = files.twoPageTiff();
    MultiWindow m;
    ASSERT_TRUE(m.open(png, 1));
    TZavDrawingListOS *list = m.window->DrawingList();
    ASSERT_EQ(list->Count(), 1);

    m.window->OpenFiles(files.dir.path(), QStringLiteral(".png"), false);
    EXPECT_EQ(list->Count(), 2) << "the open drawing is not added twice";
    EXPECT_EQ(list->getDrawingAndPath(1), second);
    EXPECT_TRUE(list->FirstOpen());
    EXPECT_DOUBLE_EQ(list->Zoom(), -1);

    m.window->OpenFiles(files.dir.path(), QStringLiteral(".png"), false);
    EXPECT_EQ(list->Count(), 2) << "files already in the list are skipped";
    m.window->OpenFiles(files.dir.path(), QStringLiteral(".bmp"), false);
    EXPECT_EQ(list->Count(), 2) << "a folder without the extension adds nothing";

    m.window->OpenPages(tiff, 2, true);
    ASSERT_EQ(list->Count(), 4);
    for (int i : {2, 3}) {
        SCOPED_TRACE(i);
        list->setDrawingIndex(i);
        EXPECT_EQ(list->getDrawingAndPath(i), tiff);
        EXPECT_EQ(list->getPage(i), i - 1);
        EXPECT_EQ(list->DpiX(), -1);
        EXPECT_EQ(list->DpiY(), -1);
        EXPECT_DOUBLE_EQ(list->Zoom(), -1);
        EXPECT_TRUE(list->FirstOpen());
    }
    m.window->OpenPages(tiff, 2, true);
    EXPECT_EQ(list->Count(), 4);
}

TEST(MultiOpening, FilesShownOneByOneAreAddedOnceAndTheCurrentDrawingKeepsItsValues)
{
    DrawingFiles files;
    const QString png = files.png(); // 100 dpi, 1200 x 800
    const QString tiff = files.twoPageTiff(); // page 1: 150 dpi, 600 x 400
    MultiWindow m;
    ASSERT_TRUE(m.open(png, 1));
    TZavDrawingListOS *list = m.window->DrawingList();
    ASSERT_EQ(list->Count(), 1);
    const QStringList stored = list->getDrawingInfo(0).section(u'=', 1).split(u',').mid(0, 5);
    m.window->Settings.multiPreview = true;
    int shown = 0;
    QTimer accept;
    QObject::connect(&accept, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() == m.window.get() && m.window->isVisible()) {
            ++shown;
            m.window->actClose->trigger();
        }
    });
    accept.start(20);
    struct Step
    {
        const char *name;
        QString extension;
        int shownAfter;
        int countAfter;
    };
    const Step steps[] = {
        {"a new file is shown and added", QStringLiteral(".tif"), 1, 2},
        {"the file added is not shown again", QStringLiteral(".tif"), 1, 2},
        {"the file shown now is not shown again", QStringLiteral(".png"), 1, 2},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        m.window->OpenFiles(files.dir.path(), step.extension, false);
        EXPECT_EQ(shown, step.shownAfter);
        ASSERT_EQ(list->Count(), step.countAfter);
        EXPECT_EQ(list->getDrawingInfo(0).section(u'=', 1).split(u',').mid(0, 5), stored)
            << "the drawing current meanwhile took another file's values";
    }
    list->setDrawingIndex(1);
    EXPECT_EQ(list->getDrawingAndPath(1), tiff);
    EXPECT_EQ(list->DpiX(), 150);
    EXPECT_EQ(list->SizeX(), 600);
    EXPECT_EQ(list->ViewerType(), tv_Raster);
}

TEST(MultiOpening, ASavedDrawingKeepsItsResolutionAndItsQuantity)
{
    DrawingFiles files;
    MultiWindow m;
    const QString png = files.png();
    ASSERT_TRUE(m.open(png, 1));
    // Three inches by two at 100 dpi, a quarter inch to the foot: 12 by 8 feet.
    setArea(*m.draw, {"1,100,100", "3,400,100", "3,400,300", "3,100,300", "4,100,100"});
    const double before = m.window->Takeoff().ReScale();
    EXPECT_NEAR(before, 96, 1e-9);

    const QString target = files.path(QStringLiteral("saved.png"));
    QString proposed;
    m.window->OpeningPrompts.SaveFileName = [&](QWidget *, const QString &name) {
        proposed = name;
        return target;
    };
    ASSERT_TRUE(m.window->CanSaveDrawing());
    ASSERT_TRUE(m.window->SaveDrawingChanges());
    EXPECT_EQ(proposed, png);
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(m.window->HaveSaved());
    EXPECT_EQ(m.draw->FileName(), target);
    EXPECT_EQ(m.draw->DpiX(), 100) << "the saved image's own resolution";
    EXPECT_EQ(m.draw->DpiY(), 100);
    m.draw->ApplySettings();
    EXPECT_NEAR(m.window->Takeoff().ReScale(), before, 1e-9);

    MultiWindow again;
    ASSERT_TRUE(again.open(target, 1));
    EXPECT_EQ(again.window->LEADViewer->DpiX(), 100);
    setArea(*again.draw, {"1,100,100", "3,400,100", "3,400,300", "3,100,300", "4,100,100"});
    EXPECT_NEAR(again.window->Takeoff().ReScale(), before, 1e-9);
}

TEST(MultiOpening, SavingCancelledOrAPageOfSeveralNamesTheProposal)
{
    DrawingFiles files;
    MultiWindow m;
    const QString tiff = files.twoPageTiff();
    ASSERT_TRUE(m.open(tiff, 2));
    QString proposed;
    m.window->OpeningPrompts.SaveFileName = [&](QWidget *, const QString &name) {
        proposed = name;
        return QString();
    };
    EXPECT_FALSE(m.window->SaveDrawingChanges());
    EXPECT_EQ(proposed, files.path(QStringLiteral("sheets - Page 2.png")));
    EXPECT_EQ(m.draw->FileName(), tiff) << "a cancelled save changes nothing";
    EXPECT_FALSE(m.window->HaveSaved());
}

TEST(MultiOpening, WaitingForAViewerThatNeverReportsEndsWithAMessage)
{
    MultiWindow m;
    m.window->ViewerWaitMs = 50;
    // No drawing and no load error: the viewer reports neither.
    EXPECT_FALSE(m.window->WaitForViewer());
    ASSERT_EQ(m.messages.asked.size(), 1u);
    EXPECT_EQ(m.messages.asked[0].caption, "Open Drawing");
    EXPECT_EQ(m.messages.asked[0].message, "The drawing did not finish loading in time. Please try opening it again.");
}

TEST(MultiOpening, BlankSheetsAreInstalledInTheDataFolderBesideTheLibrary)
{
    struct Row
    {
        const char *name;
        int width, height; // pixels at 200 dpi
    };
    const Row rows[] = {{"blank_b.tif", 3400, 2200},
                        {"blank_c.tif", 4400, 3400},
                        {"blank_d.tif", 6800, 4400},
                        {"blank_e.tif", 8800, 6800},
                        {"blank_f.tif", 12000, 8400}};
    MultiWindow m;
    EXPECT_EQ(m.window->BlankSheetFolder, TfrmAdvOSTakeoffMulti::DefaultBlankSheetFolder());
    const QString folder = TfrmAdvOSTakeoffMulti::DefaultBlankSheetFolder();
    EXPECT_TRUE(folder.endsWith(QLatin1String("/data")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/../libScribvaneXL.so"))) << "beside the library";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QImageReader sheet(folder + QLatin1Char('/') + QLatin1String(row.name));
        EXPECT_EQ(sheet.size(), QSize(row.width, row.height));
    }
}
