#pragma once
#include "workspace/prompts/DrawingPrompts.h"

class TfrmAdvDigCtrl_VB;

// What a prompt opened on the takeoff window's behalf is given: the window's settings file and
// store, its look (theme and font), its help file and its message route.
PromptSetup WindowPromptSetup(TfrmAdvDigCtrl_VB &window);
