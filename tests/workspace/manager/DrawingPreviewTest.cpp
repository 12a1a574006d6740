// The manager's preview: the selected drawing is loaded through the open dialog by its kind (a
// raster page, a PDF page as vector with its layers), shown in the raster/PDF viewer and not
// loaded twice; a moved file is relocated; a rotated drawing is saved as PNG only as the save
// test decides, and a cancelled save takes none of the prompt's choices. The arithmetic of the
// preview (maximum zoom without a cap, the CAD factor, the turn to apply, the PNG name) is given
// as tables.
#include "common/CadFixtures.h"
#include "common/PdfFixtures.h"
#include "common/RasterFixtures.h"
#include "common/ScopedFoldersRoot.h"
#include "display/FakeViewers.h"
#include "display/VectorImage.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavLayerPanel_II.h"
#include "display/dlg_ShellOpenAdv.h"
#include "platform/rtl/NumberText.h"
#include "workspace/manager/DrawingPreviewRules.h"
#include "workspace/manager/PreviewFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <gtest/gtest.h>

// The expected values are 262144 divided by the longer side, rounded to two decimals and then
// taken as a percentage. For 1000 x 500 that is 262.144, then 262.14, then 26214; for 100000 x 10
// it is 2.62144, then 2.62, then 262. An empty picture gives 0 instead of a division by zero.
TEST(DrawingPreviewRules, MaximumZoomHasNoCap)
{
    struct Row
    {
        const char *name;
        int width, height;
        double expected;
    };
    const Row rows[] = {
        {"10000 x 7000", 10000, 7000, 2621},
        {"the taller side counts", 7000, 10000, 2621},
        {"a small image goes past 400", 1000, 500, 26214},
        {"rounded to two decimals first", 100000, 10, 262},
        {"empty", 0, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(PreviewMaxZoom(row.width, row.height), row.expected);
    }
}

// A raster file in a drawing's place is shown in the grid the drawing's points were taken in.
TEST(DrawingPreviewRules, ARasterFileIsFittedToTheStoredResolution)
{
    // When both resolutions are known and differ, the result is storedDpi / fileResolution, so 180
    // over 100 gives 1.8 and the stored 0.9 is dropped. Equal resolutions return the stored
    // multiplier, even when it is 0, and so does a resolution of 0 on either side.
    struct Row
    {
        const char *name;
        int storedDpi;
        double storedMultiplier;
        int fileResolution;
        double expected;
    };
    const Row rows[] = {
        {"the file the points were taken on", 200, 0, 200, 0},
        {"a file resized when first opened", 180, 0.9, 200, 0.9},
        {"a file at 300 in place of one at 200", 200, 0, 300, 200.0 / 300},
        {"the same, a resize stored", 200, 1, 300, 200.0 / 300},
        {"a file at 100 in place of one resized to 180", 180, 0.9, 100, 1.8},
        {"no stored resolution", 0, 1, 300, 1},
        {"a file without a resolution", 200, -1, 0, -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(RasterGridMultiplier(row.storedDpi, row.storedMultiplier, row.fileResolution), row.expected);
    }
}

TEST(DrawingPreviewRules, FactorsAndTurns)
{
    // CAD factors are divided by a base that depends on the units, 3937 / 3937 and 1200 / 1200
    // here, so both read 1.0000. Raster and PDF factors pass through unchanged.
    struct FactorRow
    {
        const char *name;
        double factor;
        TsvFileType kind;
        int units;
        QString shown;
    };
    const FactorRow factors[] = {
        {"metric CAD", 3937.0, svft_CAD, kUnitsMetric, "1.0000"},
        {"sheet CAD in feet", 1200.0, svft_CAD2, kUnitsArchitectural, "1.0000"},
        {"raster as stored", 96.0, svft_LEAD, kUnitsMetric, "96.0000"},
        {"PDF as stored", 48.5, svft_PDF, kUnitsArchitectural, "48.5000"},
    };
    for (const FactorRow &row : factors) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(rtl::FormatFixed(ShownFactor(row.factor, row.kind, row.units), 4), row.shown);
    }
    // Angles are in hundredths of a degree. The result is stored minus current, brought back into
    // range when negative: 0 - 9000 = -9000, and adding a full turn of 36000 gives 27000.
    struct TurnRow
    {
        const char *name;
        int stored, current, expected;
    };
    const TurnRow turns[] = {
        {"27000 shown at 9000", 27000, 9000, 18000},
        {"0 shown at 9000", 0, 9000, 27000},
        {"9000 shown at 0", 9000, 0, 9000},
    };
    for (const TurnRow &row : turns) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RotationToApply(row.stored, row.current), row.expected);
    }
    EXPECT_EQ(ProposedPngName("C:\\Plans\\plan.tif", 3, true), "C:\\Plans\\plan - Page 3.png");
    EXPECT_EQ(ProposedPngName("/plans/plan.tif", 1, false), "/plans/plan.png");
    // A turn is enough to count as a change, here for a PDF at multiplier 1. Without a turn, a
    // raster counts only with a real resize such as 0.5; -1, 0 and 1 leave nothing to save, and a
    // PDF's 0.5 is ignored.
    EXPECT_TRUE(DrawingChangedForSave(9000, svft_PDF, 1));
    EXPECT_TRUE(DrawingChangedForSave(0, svft_LEAD, 0.5));
    EXPECT_FALSE(DrawingChangedForSave(0, svft_LEAD, -1));
    EXPECT_FALSE(DrawingChangedForSave(0, svft_LEAD, 0)) << "an entry that records no size";
    EXPECT_FALSE(DrawingChangedForSave(0, svft_LEAD, 1));
    EXPECT_FALSE(DrawingChangedForSave(0, svft_PDF, 0.5));
    const ScaleLabels dual = MakeScaleLabels("1/8\" = 1'", "1/4\" = 1'", 96, 48, true, svft_LEAD, 1, u'.');
    EXPECT_EQ(dual.scale, "Scale: 1/8\" = 1'-1/4\" = 1'");
    EXPECT_EQ(dual.factor, "Factor: 96.0000-48.0000");
    // The dual flag is still true, but the second scale is empty, so one scale and one factor
    // appear. The factor follows the CAD rule (3937 / 3937) and uses the decimal mark passed in.
    const ScaleLabels single = MakeScaleLabels("1:100", "", 3937, 0, true, svft_CAD, kUnitsMetric, u',');
    EXPECT_EQ(single.scale, "Scale: 1:100");
    EXPECT_EQ(single.factor, "Factor: 1,0000");
}

// Follows a first showing from the resize event to the values written back into the drawing list.
// Page 2 of 3 is used so that loading the first page by mistake would be noticed.
TEST(DrawingPreview, ARasterDrawingOpenedTheFirstTimeIsResizedAndItsSizeStored)
{
    PreviewFixture f;
    const QString plan = f.tiff("plan.tif", 3);
    f.fill({{plan, 2}});
    f.show(0);
    EXPECT_EQ(f.resizeAsked, std::vector<double>{-1.0});
    EXPECT_EQ(f.manager->SelectedViewer(), static_cast<TZavCustomViewer *>(f.manager->RasterViewer()));
    EXPECT_TRUE(f.manager->RasterViewer()->DrawingLoaded());
    auto *list = f.manager->DrawingList();
    // SizeX() and the other getters take no index and read the current drawing, so it has to be
    // chosen first.
    list->setDrawingNo(0);
    EXPECT_EQ(list->SizeX(), 400);
    EXPECT_EQ(list->SizeY(), 300);
    EXPECT_EQ(list->DpiX(), 200);
    EXPECT_FALSE(list->FirstOpen());
    EXPECT_DOUBLE_EQ(f.openDialog.LeadImage()->MaxZoom(), 65536) << "262144 / 400 = 655.36";
    EXPECT_EQ(f.openDialog.LoadedPageLEAD(), 2);
    EXPECT_TRUE(f.manager->Action("actRotateDrawing")->isEnabled());

    f.select(0); // the drawing already shown: nothing is loaded again
    EXPECT_EQ(f.resizeAsked.size(), 1u);
}

TEST(DrawingPreview, ADrawingTheDialogStillHoldsCountsAsLoaded)
{
    // Reloading a drawing the open dialog still holds reads nothing; the viewer must still count
    // it as loaded, or "Info..." reports no drawing while one is shown.
    PreviewFixture f;
    const QString plan = f.tiff("plan.tif", 1);
    f.fill({{plan, 1}});
    f.show(0);
    // The baseline for the check after the rotate command: without it, an unchanged count would
    // not show that the file was left unread.
    ASSERT_EQ(f.resizeAsked.size(), 1u);
    f.manager->Execute(QStringLiteral("actRotateDrawing"));
    EXPECT_EQ(f.resizeAsked.size(), 1u) << "not read again";
    EXPECT_TRUE(f.manager->RasterViewer()->DrawingLoaded());
    EXPECT_NE(f.infoText(), "No drawing loaded.");
}

// Whatever viewer kind is stored, the page ends up in the vector viewer and tv_Vector is written
// back to the list.
TEST(DrawingPreview, PDFPagesOpenAsVectorWithTheirLayers)
{
    struct Row
    {
        const char *name;
        TZavViewerType stored;
    };
    const Row rows[] = {
        {"never opened", tv_Default},
        {"opened as vector", tv_Vector},
        {"opened through Acrobat, which is not available", tv_Acrobat},
        {"opened as raster PDF", tv_RasterPDF},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PreviewFixture f;
        const QString layers = f.pdf("layers.pdf", pdffixtures::ThreeLayers());
        GeneratedDrawing d{layers, 1};
        d.viewer = row.stored;
        // 1 shows a layer and 0 hides it; the checks below expect group A to be the hidden one.
        d.layersVisible = "11011111";
        f.fill({d});
        f.show(0);
        auto *list = f.manager->DrawingList();
        list->setDrawingNo(0);
        EXPECT_EQ(list->ViewerType(), tv_Vector);
        EXPECT_EQ(f.manager->RasterViewer()->ViewerType(), tv_Vector);
        EXPECT_TRUE(f.manager->RasterViewer()->DrawingLoaded());
        EXPECT_EQ(f.openDialog.LoadedFileVector(), layers);
        if (row.stored == tv_Vector) {
            EXPECT_TRUE(f.manager->RasterViewer()->IsVector());
            TZavVectorImage *image = f.openDialog.LeadImage();
            // Finds a layer by name, counting from 1, and asks for its visibility by PDF item ID,
            // not by position. A name that is not found is reported as a failure, since the false
            // returned would otherwise let the check on group A pass.
            auto groupVisible = [image](const QString &name) {
                for (int layer = 1; layer <= image->LayerCount(); ++layer)
                    if (image->getLayerName(layer) == name)
                        return image->getLayerVisible(image->GetPDFOCGItemID(layer));
                ADD_FAILURE() << "no layer " << name.toStdString();
                return false;
            };
            EXPECT_FALSE(groupVisible("A")) << "the stored visibility applied";
            EXPECT_TRUE(groupVisible("B"));
            EXPECT_TRUE(f.manager->Action("actShowLayers")->isChecked());
            EXPECT_TRUE(f.manager->RasterViewer()->HasLayers());
            EXPECT_FALSE(f.manager->LayerPanel->isHidden());
        }
    }
}

// A PDF page shown before is previewed at the resolution its points were measured at (on another
// screen, say), whatever the automatic choice on this one; a page never shown is rendered at the
// automatic resolution, which is then stored. The stored resolutions differ from the automatic
// one, so a preview that asks for the automatic one shows.
TEST(DrawingPreview, APdfPageShownBeforeIsPreviewedAtItsStoredResolution)
{
    struct Row
    {
        const char *name;
        int stored; // 0: never shown
    };
    const Row rows[] = {{"never shown", 0}, {"measured at 150 dpi", 150}, {"measured at 61 dpi", 61}};
    // Filled by the first row and compared in the later ones, so the never-shown row has to stay
    // first. Otherwise automatic would still be 0 and the ASSERT_NE below would pass without
    // proving anything.
    int automatic = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PreviewFixture f;
        GeneratedDrawing d{f.pdf("plan.pdf", pdffixtures::ThreeLayers()), 1};
        d.viewer = tv_Vector;
        d.firstOpen = row.stored == 0;
        d.dpi = row.stored;
        d.size = QSize(1700, 2200);
        f.fill({d});
        f.show(0);
        auto *list = f.manager->DrawingList();
        list->setDrawingNo(0);
        const int rendered = f.openDialog.LeadImage()->DPI();
        if (row.stored == 0) {
            automatic = rendered;
            EXPECT_GT(automatic, 0);
            EXPECT_EQ(list->DpiX(), automatic) << "the automatic resolution is stored";
            continue;
        }
        ASSERT_NE(row.stored, automatic) << "data where the automatic resolution would not show";
        EXPECT_EQ(rendered, row.stored);
        EXPECT_EQ(list->DpiX(), row.stored) << "the stored resolution is kept";
        EXPECT_EQ(list->SizeX(), 1700);
    }
}

TEST(DrawingPreview, AMovedFileIsRelocated)
{
    // updateType answers which drawings to relocate: 0 is this drawing only, no value is a cancel.
    // With another file name the question is not asked, so that row loads although its answer is
    // empty.
    struct Row
    {
        const char *name;
        bool sameName;
        std::optional<int> updateType;
        bool expectLoaded;
    };
    const Row rows[] = {
        {"same name, this drawing only", true, 0, true},
        {"same name, the update cancelled", true, std::nullopt, false},
        {"another name", false, std::nullopt, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PreviewFixture f;
        const QString moved = f.tiff(row.sameName ? "plan.tif" : "renamed.tif", 1);
        f.fill({{QStringLiteral("C:\\Old\\plan.tif"), 1}});
        // Answering true asks to look for the file, which leads on to OnBrowseDrawingFile below.
        f.manager->ManagerPrompts.MissingFile = [](const PromptSetup &, const QString &) { return true; };
        std::vector<bool> offered;
        f.manager->ManagerPrompts.UpdateLocation = [&](const PromptSetup &, bool all) {
            offered.push_back(all);
            return row.updateType;
        };
        // Plays the owner's browse dialog: the old path comes in through file, and the new path
        // and page go back through the same references, with result 1 to accept them.
        f.manager->OnBrowseDrawingFile = [&](QString &file, int &page, int &result, bool, bool, QObject *) {
            EXPECT_EQ(file, "C:\\Old\\plan.tif");
            file = moved;
            page = 1;
            result = 1;
        };
        f.show(0);
        EXPECT_EQ(offered, row.sameName ? std::vector<bool>{true} : std::vector<bool>{})
            << "one folder in the paths table offers every drawing";
        // Cancelling the update leaves the drawing as not found, even though browsing did return
        // an existing file.
        EXPECT_EQ(f.manager->FileNotFoundShown(), !row.expectLoaded);
        if (row.expectLoaded) {
            EXPECT_EQ(f.manager->DrawingList()->getDrawingAndPath(0), moved);
            EXPECT_TRUE(f.manager->RasterViewer()->DrawingLoaded());
        }
    }
}

TEST(DrawingPreview, ARotatedDrawingIsSavedAsPngOnlyAsTheSaveTestDecides)
{
    struct Row
    {
        const char *name;
        bool showPrompt, alwaysSave;
        bool expectSaved;
    };
    const Row rows[] = {
        {"neither prompt nor always-save", false, false, false},
        {"always save without asking", false, true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PreviewFixture f;
        const QString plan = f.tiff("plan.tif", 3);
        const QString other = f.tiff("other.tif", 1);
        GeneratedDrawing rotated{plan, 3};
        rotated.rotation = 9000;
        f.fill({rotated, {other, 1}});
        f.manager->setShowClosePrompt(row.showPrompt);
        f.manager->setAlwaysSaveChanges(row.alwaysSave);
        const QString png = f.files.filePath("plan - Page 3.png");
        // The save dialog's answer is ready in both rows, so an unsaved drawing cannot be put down
        // to a cancelled dialog.
        f.pngAnswer = png;
        f.show(0);
        // Leaving the turned drawing is what starts the save, so a second drawing is needed to
        // move to.
        f.select(1);
        EXPECT_EQ(f.pngProposed.size(), row.expectSaved ? 1u : 0u);
        EXPECT_EQ(QFileInfo::exists(png), row.expectSaved);
        // Without a save pngProposed is empty, and reading its first entry below would be out of
        // range.
        if (!row.expectSaved)
            continue;
        EXPECT_EQ(QDir::fromNativeSeparators(f.pngProposed[0]), QDir::fromNativeSeparators(png));
        auto *list = f.manager->DrawingList();
        list->setDrawingNo(0);
        // The entry now points at the PNG, which has a single page, so page 3 becomes page 1. The
        // turn is already in the picture, so the rotation has to go back to 0 or it would be
        // applied twice.
        EXPECT_EQ(list->getDrawing_Page(0), "plan - Page 3.png, Page 1");
        EXPECT_EQ(list->ViewerType(), tv_Raster);
        EXPECT_EQ(list->Rotation(), 0);
        EXPECT_EQ(f.manager->lbDrawings->item(0)->text(), "plan - Page 3.png, Page 1");
    }
}

TEST(DrawingPreview, ACancelledPngSaveTakesNoneOfThePromptsChoices)
{
    struct Row
    {
        const char *name;
        bool answerSave;
        std::optional<QString> png;
        bool expectChoicesTaken;
    };
    const Row rows[] = {
        {"Yes, then Cancel in the save dialog", true, std::nullopt, false},
        {"No: the choices are taken without saving", false, std::nullopt, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PreviewFixture f;
        const QString plan = f.tiff("plan.tif", 1);
        const QString other = f.tiff("other.tif", 1);
        GeneratedDrawing rotated{plan, 1};
        rotated.rotation = 9000;
        f.fill({rotated, {other, 1}});
        f.manager->setShowClosePrompt(true);
        f.manager->setAlwaysSaveChanges(false);
        int asked = 0;
        f.manager->Prompts.SaveDrawing = [&](const PromptSetup &, const QString &drawing, bool showAgain,
                                             bool alwaysSave) {
            ++asked;
            EXPECT_EQ(drawing, "plan.tif, Page 1") << "the drawing turned, not the one shown next";
            EXPECT_TRUE(showAgain);
            EXPECT_FALSE(alwaysSave);
            // The fields are save, show the prompt again and always save. The last two are the
            // opposite of the current settings, so taking them over is visible.
            return SaveDrawingAnswer{row.answerSave, false, true};
        };
        f.pngAnswer = row.png;
        f.show(0);
        f.select(1);
        EXPECT_EQ(asked, 1);
        // Once taken, the choices give prompt off and always-save on. After a cancel both settings
        // must stand as they were, or a later drawing could be saved without asking.
        EXPECT_EQ(f.manager->ShowClosePrompt(), !row.expectChoicesTaken);
        EXPECT_EQ(f.manager->AlwaysSaveChanges(), row.expectChoicesTaken);
        f.manager->DrawingList()->setDrawingNo(0);
        EXPECT_EQ(f.manager->DrawingList()->Rotation(), 9000) << "nothing saved";
    }
}

TEST(DrawingPreview, ACADDrawingShowsInTheGivenCADViewerWithItsLayoutAndLayers)
{
    // The manager works with whatever CAD viewer it is given through the viewer contract.
    PreviewFixture f;
    auto *cad = new FakeCADViewer; // the viewer panel owns it from here
    f.manager->setCADViewer(cad);
    // The helper serves here to write DXF text. It holds two lines, one on layer RED from (0, 0)
    // to (100, 0) and one on layer 0 from (0, 50) to (100, 50), so hiding RED still leaves
    // something to show.
    const QString dxf = f.pdf("plan.dxf",
                              cadfixtures::Dxf("0\nLINE\n8\nRED\n10\n0\n20\n0\n11\n100\n21\n0\n"
                                               "0\nLINE\n8\n0\n10\n0\n20\n50\n11\n100\n21\n50\n"));
    GeneratedDrawing d(dxf, 1);
    d.layersVisible = "10"; // layer RED hidden
    f.fill({d});
    auto *list = f.manager->DrawingList();
    list->setDrawingNo(0);
    // GeneratedDrawing has no fields for units, scale or factor, so they are set on the list after
    // fill() and before the showing that reads them.
    list->setUnits(kUnitsMetric);
    list->setScale("1:100");
    list->setFactor(3937.0);
    f.show(0);
    EXPECT_EQ(f.manager->SelectedViewer(), static_cast<TZavCustomViewer *>(cad));
    EXPECT_EQ(cad->fileName, dxf);
    EXPECT_TRUE(cad->DrawingLoaded());
    EXPECT_EQ(cad->openBrackets, 0) << "the update bracket is closed";
    EXPECT_FALSE(f.manager->gbCAD_Dwg->isHidden());
    EXPECT_FALSE(f.manager->tbCAD->isHidden());
    EXPECT_FALSE(f.manager->cmbLayouts->isHidden());
    ASSERT_GE(f.manager->cmbLayouts->count(), 1);
    list->setDrawingNo(0);
    EXPECT_EQ(list->LayoutIndex(), f.openDialog.DefaultLayout()) << "a first showing takes the default layout";
    // The layer is looked up by name, here counting from 0, and the assertion stops the test
    // before -1 could be used as an index.
    int red = -1;
    for (int i = 0; i < cad->LayerCount(); ++i)
        if (cad->getLayerName(i) == "RED")
            red = i;
    ASSERT_GE(red, 0);
    EXPECT_FALSE(cad->getLayerVisible(red)) << "the stored visibility applied";
    // The stored 3937 in metric units is shown as 3937 / 3937 = 1.0000. Taking the decimal mark
    // from the locale keeps the check independent of the machine's regional settings.
    EXPECT_EQ(f.manager->lblFactor->text(), "Factor: " + rtl::FormatFixed(1.0, 4, rtl::LocaleDecimalMark()));
    EXPECT_FALSE(f.manager->LayerPanel->isHidden());
}
