#pragma once
// The takeoff window's share of the setup options that its kept settings already hold: the
// owner copies them into the options before the dialog opens and back after OK. The window's
// own fields that the settings do not hold (style use, PDF opening, tracing, the rubber band,
// the layer list) stay the owner's to copy.
#include "workspace/setup/SetupOptions.h"

struct TakeoffSettings;

void FillFromTakeoffSettings(SetupOptions &options, const TakeoffSettings &settings);
void ApplyToTakeoffSettings(const SetupOptions &options, TakeoffSettings &settings);
