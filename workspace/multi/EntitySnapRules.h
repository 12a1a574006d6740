#pragma once
// Snapping to entity points and selecting whole entities on CAD and vector PDF drawings: the
// strictness codes the viewers take, the rule that the two modes exclude each other, and what
// layer selection saves and gives back.
//
// One set of strictness codes serves the menu, the settings file and the viewers: 0 "Relaxed",
// 1 "Recommended" (2 in count takeoffs), 2 "Strict", 3 while layers are selected. The menu item
// "Relaxed" carries the tag 0 and "Strict" the tag 2, the codes they set.
#include "model/TakeoffConstants.h"

enum class EntitySelectionOption { Relaxed, Recommended, Strict };

inline constexpr int kSelectEntityRelaxed = 0;
inline constexpr int kSelectEntityRecommended = 1;
inline constexpr int kSelectEntityStrict = 2;
inline constexpr int kSelectEntityLayers = 3;
// The settings' default for both viewers.
inline constexpr int kSelectEntityDefault = kSelectEntityStrict;

// The code an option sets in a mode: "Recommended" is strict in count takeoffs.
int SelectEntityCode(EntitySelectionOption option, TTabletAction mode);
// The menu item tag of "Relaxed" and "Strict" (the code they set).
int EntitySelectionTag(EntitySelectionOption option);
// Which item the opening menu checks for a viewer's code while "Recommended" is not checked:
// "Relaxed" for 0, "Strict" for 2; nothing for other codes (false).
bool EntitySelectionOfCode(int code, EntitySelectionOption &option);
// A code read from the settings file: a layer-selection code or a damaged value gives the
// default, since it would leave the viewer selecting layers in every takeoff.
int StoredSelectEntity(int stored);

// The check marks of "Select Entity" and "Snap to Entity Pt." with what follows from them.
struct EntitySnapState
{
    bool selectEntity = false;
    bool snapEntityPoint = false;
    int strictness = kSelectEntityDefault;
    // The snap-angle and snap-grid boxes and their menus.
    bool snapControlsEnabled = true;
};

// "Select Entity" and "Snap to Entity Pt." toggled: switching one on switches the other off and
// sets the strictness from the option; the snap boxes are enabled exactly while the toggled one
// is off. Nothing changes while Inhibit is set.
void ToggleSelectEntity(EntitySnapState &state, int strictness, bool inhibit);
void ToggleSnapEntityPoint(EntitySnapState &state, int strictness, bool inhibit);

// What layer selection saves when it starts and gives back when it ends.
struct LayerSelectionMemory
{
    TTabletAction mode = taNone;
    int strictness = kSelectEntityDefault;
    bool selectEntity = false;
    bool snapEntityPoint = false;
};
// Starting: the viewer selects entities at strictness 3.
LayerSelectionMemory EnterLayerSelection(EntitySnapState &state, TTabletAction mode);
// Ending: the remembered strictness and check marks come back; answers the mode to return to.
TTabletAction LeaveLayerSelection(EntitySnapState &state, const LayerSelectionMemory &memory);
