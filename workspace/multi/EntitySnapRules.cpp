/*
 * Maps entity selection options to codes and switches between selecting entities and snapping to
 * their points. Turning either switch on turns the other off, and the snap controls are enabled
 * only after a toggle that leaves its own switch off. Layer selection borrows this state: the
 * memory returned on entering must be handed back on leaving.
 */
#include "workspace/multi/EntitySnapRules.h"

int SelectEntityCode(EntitySelectionOption option, TTabletAction mode)
{
    switch (option) {
    case EntitySelectionOption::Relaxed:
        return kSelectEntityRelaxed;
    case EntitySelectionOption::Strict:
        return kSelectEntityStrict;
    case EntitySelectionOption::Recommended:
        break;
    }
    // Recommended depends on the mode: counting uses the strict code, other modes the recommended
    // one.
    return mode == taCount ? kSelectEntityStrict : kSelectEntityRecommended;
}

int EntitySelectionTag(EntitySelectionOption option)
{
    return SelectEntityCode(option, taNone);
}

bool EntitySelectionOfCode(int code, EntitySelectionOption &option)
{
    if (code == kSelectEntityRelaxed) {
        option = EntitySelectionOption::Relaxed;
        return true;
    }
    if (code == kSelectEntityStrict) {
        option = EntitySelectionOption::Strict;
        return true;
    }
    // For any other code, option is left untouched, so callers must check the result.
    return false;
}

int StoredSelectEntity(int stored)
{
    // The check relies on the valid codes lying between relaxed and strict; anything outside
    // becomes the default.
    return stored >= kSelectEntityRelaxed && stored <= kSelectEntityStrict ? stored : kSelectEntityDefault;
}

void ToggleSelectEntity(EntitySnapState &state, int strictness, bool inhibit)
{
    if (inhibit)
        return;
    state.selectEntity = !state.selectEntity;
    if (state.selectEntity) {
        state.strictness = strictness;
        state.snapEntityPoint = false;
    }
    state.snapControlsEnabled = !state.selectEntity;
}

void ToggleSnapEntityPoint(EntitySnapState &state, int strictness, bool inhibit)
{
    if (inhibit)
        return;
    state.snapEntityPoint = !state.snapEntityPoint;
    if (state.snapEntityPoint) {
        state.strictness = strictness;
        state.selectEntity = false;
    }
    state.snapControlsEnabled = !state.snapEntityPoint;
}

LayerSelectionMemory EnterLayerSelection(EntitySnapState &state, TTabletAction mode)
{
    // Saved before toggling, which overwrites strictness and clears snapEntityPoint.
    const LayerSelectionMemory memory{mode, state.strictness, state.selectEntity, state.snapEntityPoint};
    if (!state.selectEntity)
        ToggleSelectEntity(state, kSelectEntityLayers, false);
    // Needed when selection was already on, as the toggle is then skipped.
    state.strictness = kSelectEntityLayers;
    return memory;
}

TTabletAction LeaveLayerSelection(EntitySnapState &state, const LayerSelectionMemory &memory)
{
    // Switching selection off does not touch strictness, so it is restored directly.
    state.strictness = memory.strictness;
    if (!memory.selectEntity && state.selectEntity)
        ToggleSelectEntity(state, memory.strictness, false);
    // If snapping was on before, the first toggle turns selection off and this one turns snapping
    // on, disabling the snap controls again.
    if (memory.snapEntityPoint && !state.snapEntityPoint)
        ToggleSnapEntityPoint(state, memory.strictness, false);
    return memory.mode;
}
