// Invariants: one strictness code per entity-selection option, the same in the menu's tags, the
// settings and the viewers; entity selection and entity-point snapping never stay on together and
// the snap boxes are usable exactly while the toggled one is off; layer selection gives back what
// it found. The CAD display pairs, hatches, menus, tool bars and the layer panel follow their
// drawing; the context menus offer only what the selection allows.
#include "workspace/multi/CadDisplayRules.h"
#include "workspace/multi/EntitySnapRules.h"
#include "workspace/multi/ViewerMenuRules.h"

#include <gtest/gtest.h>
#include <vector>

// Follows each option through three mappings: option and mode to code, code to stored setting, and
// code back to the option shown as checked. Only Recommended depends on the mode, giving 1 for
// areas and 2 for counts.
TEST(EntitySnapRules, OneCodePerOptionInMenuSettingsAndViewer)
{
    struct Row
    {
        const char *name;
        EntitySelectionOption option;
        TTabletAction mode;
        int code;
    };
    const std::vector<Row> rows{
        {"relaxed", EntitySelectionOption::Relaxed, taArea, 0},
        {"relaxed in count", EntitySelectionOption::Relaxed, taCount, 0},
        {"recommended", EntitySelectionOption::Recommended, taArea, 1},
        {"recommended in count", EntitySelectionOption::Recommended, taCount, 2},
        {"strict", EntitySelectionOption::Strict, taContLine, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const int code = SelectEntityCode(row.option, row.mode);
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(StoredSelectEntity(code), code) << "the setting keeps the code";
        // Recommended has no single code to use as a tag, and its code for counts, 2, is also that
        // of Strict, so the way back from code to option is checked for the other two alone.
        if (row.option != EntitySelectionOption::Recommended) {
            EXPECT_EQ(EntitySelectionTag(row.option), code) << "the menu item's tag is its code";
            EntitySelectionOption shown{};
            ASSERT_TRUE(EntitySelectionOfCode(code, shown));
            EXPECT_EQ(shown, row.option) << "the menu checks the option the code came from";
        }
    }
    // "Relaxed" and "Recommended" must not share a code, or the menu would show one as the other.
    EXPECT_NE(SelectEntityCode(EntitySelectionOption::Relaxed, taArea),
              SelectEntityCode(EntitySelectionOption::Recommended, taArea));
    // The function reports through its return value whether a code belongs to a menu option. The
    // codes for the recommended and layer selections must give false, so no item is checked by
    // mistake.
    EntitySelectionOption shown{};
    EXPECT_FALSE(EntitySelectionOfCode(kSelectEntityRecommended, shown));
    EXPECT_FALSE(EntitySelectionOfCode(kSelectEntityLayers, shown));
}

// The codes kept as they are run from 0 to 2; the values tried lie just outside either end and far
// beyond it, and each of them becomes 2.
TEST(EntitySnapRules, StoredCodesOutsideTheOptionsFallBackToTheDefault)
{
    for (int stored : {-1, 3, 4, 1000})
        EXPECT_EQ(StoredSelectEntity(stored), 2) << stored;
}

// Both toggles work on one shared state and receive the strictness code as an argument, here 1.
// Switching one on switches the other off and takes over that code: in the first row the
// strictness goes from 2 to 1. An inhibited toggle must leave all four values alone, including the
// strictness.
TEST(EntitySnapRules, SelectionAndSnappingExcludeEachOther)
{
    struct Row
    {
        const char *name;
        EntitySnapState before;
        bool toggleSnap; // else "Select Entity"
        bool inhibit;
        EntitySnapState after;
    };
    // A state lists entity selection, point snapping, strictness and whether the snap boxes are
    // enabled. In these rows the boxes come on only when a toggle leaves both selection and
    // snapping off, as in the second and fourth rows.
    const std::vector<Row> rows{
        {"select on switches snapping off", {false, true, 2, false}, false, false, {true, false, 1, false}},
        {"select off again", {true, false, 1, false}, false, false, {false, false, 1, true}},
        {"snap on switches selection off", {true, false, 2, false}, true, false, {false, true, 1, false}},
        {"snap off enables the snap boxes", {false, true, 1, false}, true, false, {false, false, 1, true}},
        {"inhibited: nothing changes", {false, true, 2, false}, false, true, {false, true, 2, false}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EntitySnapState s = row.before;
        if (row.toggleSnap)
            ToggleSnapEntityPoint(s, 1, row.inhibit);
        else
            ToggleSelectEntity(s, 1, row.inhibit);
        EXPECT_EQ(s.selectEntity, row.after.selectEntity);
        EXPECT_EQ(s.snapEntityPoint, row.after.snapEntityPoint);
        EXPECT_EQ(s.strictness, row.after.strictness);
        EXPECT_EQ(s.snapControlsEnabled, row.after.snapControlsEnabled);
        EXPECT_FALSE(s.selectEntity && s.snapEntityPoint);
    }
}

// EnterLayerSelection() changes the state and returns what it replaced; LeaveLayerSelection()
// needs that same memory to put it back. The memory also carries the takeoff mode, which is why
// taArea comes out again at the end. The rows start from three different strictness codes, so a
// fixed value restored by mistake would fail.
TEST(EntitySnapRules, LayerSelectionGivesBackWhatItFound)
{
    struct Row
    {
        const char *name;
        EntitySnapState before;
    };
    const std::vector<Row> rows{
        {"snapping on", {false, true, 1, false}},
        {"selection on", {true, false, 0, false}},
        {"both off", {false, false, 2, true}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EntitySnapState s = row.before;
        const LayerSelectionMemory memory = EnterLayerSelection(s, taArea);
        EXPECT_TRUE(s.selectEntity);
        EXPECT_FALSE(s.snapEntityPoint);
        // Layer selection uses a code of its own, so the one in force before has to be remembered
        // or it would be lost.
        EXPECT_EQ(s.strictness, kSelectEntityLayers);
        EXPECT_EQ(LeaveLayerSelection(s, memory), taArea);
        EXPECT_EQ(s.selectEntity, row.before.selectEntity);
        EXPECT_EQ(s.snapEntityPoint, row.before.snapEntityPoint);
        EXPECT_EQ(s.strictness, row.before.strictness);
    }
}

TEST(CadDisplayRules, PairsHatchesAndMenusFollowTheDrawing)
{
    EXPECT_TRUE(DisplayPairChecked(1001));
    EXPECT_FALSE(DisplayPairChecked(1000));

    struct HatchRow
    {
        const char *name;
        bool enabled, checked;
        bool viewerHatches;
        const char *caption;
        int image;
    };
    // With the hatch command disabled the viewer draws hatches even though the item is unchecked.
    // The caption names what a click would do, so it says Hide only when the command is both
    // enabled and checked.
    const std::vector<HatchRow> hatches{
        {"DXF: always drawn", false, false, true, "Show Hatches", 52},
        {"DWG shown", true, true, true, "Hide Hatches", 51},
        {"DWG hidden", true, false, false, "Show Hatches", 52},
    };
    for (const HatchRow &row : hatches) {
        SCOPED_TRACE(row.name);
        const HatchState s = HatchStateFor(row.enabled, row.checked);
        EXPECT_EQ(s.viewerHatches, row.viewerHatches);
        EXPECT_EQ(s.caption, row.caption);
        EXPECT_EQ(s.imageIndex, row.image);
    }

    struct MenuRow
    {
        const char *file;
        bool dwf;
        CadMenuState expected;
    };
    // The last extension decides, without regard to case: A.DWG counts as a drawing with all three
    // features, while a.dwg.dxf is treated as DXF and keeps only the layouts. The DWF row, with
    // its flag set, gets none of them.
    const std::vector<MenuRow> menus{
        {"/plans/a.dwg", false, {true, true, true}},   {"C:\\Plans\\A.DWG", false, {true, true, true}},
        {"/plans/a.dxf", false, {true, false, false}}, {"/plans/a.dwg.dxf", false, {true, false, false}},
        {"/plans/a.dwf", true, {false, false, false}},
    };
    for (const MenuRow &row : menus) {
        SCOPED_TRACE(row.file);
        const CadMenuState s = CadMenuFor(row.file, row.dwf);
        EXPECT_EQ(s.layoutsVisible, row.expected.layoutsVisible);
        EXPECT_EQ(s.externalReferencesEnabled, row.expected.externalReferencesEnabled);
        EXPECT_EQ(s.hatchesEnabled, row.expected.hatchesEnabled);
    }
}

// The panel needs the mode, the checked list and a fitting viewer at the same time. CAD fits by
// itself, a vector viewer only with PDF layers, and the raster kinds do not fit even when the
// layer flag is set.
TEST(CadDisplayRules, LayerPanelPlacementTruthTable)
{
    struct Row
    {
        const char *name;
        bool mode, listChecked;
        TZavViewerType kind;
        bool pdfLayers;
        bool visible;
    };
    const std::vector<Row> rows{
        {"CAD", true, true, tv_CAD, false, true},
        {"CAD, list unchecked", true, false, tv_CAD, false, false},
        {"CAD, no mode", false, true, tv_CAD, false, false},
        {"vector PDF with layers", true, true, tv_Vector, true, true},
        {"vector PDF without layers", true, true, tv_Vector, false, false},
        {"raster", true, true, tv_Raster, true, false},
        {"raster PDF", true, true, tv_RasterPDF, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LayerPanelVisible(row.mode, row.listChecked, row.kind, row.pdfLayers), row.visible);
    }

    const DrawingToolbars cad = DrawingToolbarsFor(true, tv_CAD, false);
    EXPECT_TRUE(cad.cad && cad.cadDisplayActions && !cad.vectorPdf);
    const DrawingToolbars pdf = DrawingToolbarsFor(false, tv_Vector, true);
    EXPECT_TRUE(!pdf.cad && !pdf.cadDisplayActions && pdf.vectorPdf);
    // The vector viewer alone does not bring up the PDF bar; with the last argument false, neither
    // bar is shown.
    const DrawingToolbars rasterPdf = DrawingToolbarsFor(false, tv_Vector, false);
    EXPECT_FALSE(rasterPdf.cad || rasterPdf.vectorPdf);
}

// The inputs fall into two groups: a selected takeoff point, which counts only while points are
// shown, and a selected drawing entity, which counts only while they are hidden. The first group
// opens delete, edit and copy, the second the layer selection, so no row offers both.
TEST(ViewerMenuRules, TakeoffMenuOffersWhatTheSelectionAllows)
{
    struct Row
    {
        const char *name;
        // Rows may leave out trailing inputs, which then keep their defaults.
        TakeoffMenuInputs in;
        bool deleteSelected, copy, changeSign, checkComplex, selectLayers;
        const char *invalidCaption;
    };
    // A comment can be deleted but not copied, and a sign change is offered only for the area
    // outline. PDF entity 0 counts as a selected entity, so zero must not be read as none; the
    // raster PDF row has index 4 but gets no layer selection.
    const std::vector<Row> rows{
        {"area outline", {true, daMove, taArea}, true, true, true, true, false, "Delete Invalid Areas"},
        {"count point", {true, daPoint, taCount}, true, true, false, false, false, "Delete Invalid Lines"},
        {"comment", {true, daAnnotateStart, taArea}, true, false, false, true, false, "Delete Invalid Areas"},
        {"highlight", {true, daHighlightLine, taContLine}, true, true, false, false, false, "Delete Invalid Lines"},
        {"nothing selected", {true, daNone, taArea}, false, false, false, false, false, "Delete Invalid Areas"},
        {"points hidden", {false, daMove, taArea}, false, false, false, false, false, "Delete Invalid Areas"},
        {"CAD entity", {false, daNone, taArea, true, true}, false, false, false, false, true, "Delete Invalid Areas"},
        {"CAD entity, points shown",
         {true, daNone, taArea, true, true},
         false,
         false,
         false,
         false,
         false,
         "Delete Invalid Areas"},
        {"PDF entity 0",
         {false, daNone, taArea, false, false, true, 0},
         false,
         false,
         false,
         false,
         true,
         "Delete Invalid Areas"},
        {"raster PDF",
         {false, daNone, taArea, false, false, false, 4},
         false,
         false,
         false,
         false,
         false,
         "Delete Invalid Areas"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TakeoffMenuState s = TakeoffMenuFor(row.in);
        EXPECT_EQ(s.deleteSelected, row.deleteSelected);
        // Edit has no column of its own because it is expected to go with delete in each row.
        EXPECT_EQ(s.edit, row.deleteSelected);
        EXPECT_EQ(s.copy, row.copy);
        EXPECT_EQ(s.changeSign, row.changeSign);
        EXPECT_EQ(s.checkComplexArea, row.checkComplex);
        EXPECT_EQ(s.selectLayers, row.selectLayers);
        EXPECT_EQ(s.deleteInvalidCaption, row.invalidCaption);
    }
    // The item is disabled for counts, although its caption there still says lines; a section line
    // keeps it enabled.
    EXPECT_FALSE(TakeoffMenuFor({true, daMove, taCount}).deleteInvalid);
    EXPECT_TRUE(TakeoffMenuFor({true, daMove, taSecLine}).deleteInvalid);
}

// One column can stand for several items: hiding a layer and hiding the others follow adding one,
// and thawing follows showing the list. Freezing needs a selected CAD entity, but the freeze items
// stay visible in the CAD viewer with nothing selected.
TEST(ViewerMenuRules, LayerMenuByViewerAndDisplayList)
{
    struct Row
    {
        const char *name;
        LayerMenuInputs in;
        bool add, freeze, list, freezeVisible;
    };
    // The last input is true when the display list is empty, so the list commands are offered when
    // it is false. The CAD rows pass -1 as the PDF entity. Here PDF entity 0 offers no layer to
    // add, unlike entity 3.
    const std::vector<Row> rows{
        {"CAD entity, empty list", {true, true, -1, true}, true, true, false, true},
        {"CAD, nothing selected, a list", {true, false, -1, false}, false, false, true, true},
        {"PDF entity 3", {false, false, 3, true}, true, false, false, false},
        {"PDF entity 0", {false, false, 0, false}, false, false, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const LayerMenuState s = LayerMenuFor(row.in);
        EXPECT_EQ(s.addLayer, row.add);
        EXPECT_EQ(s.hideLayer, row.add);
        EXPECT_EQ(s.hideOtherLayers, row.add);
        EXPECT_EQ(s.freezeLayer, row.freeze);
        EXPECT_EQ(s.showList, row.list);
        EXPECT_EQ(s.thawList, row.list);
        EXPECT_EQ(s.freezeItemsVisible, row.freezeVisible);
    }
}
