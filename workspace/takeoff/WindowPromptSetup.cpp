/*
 * Starts from a copy of the controller's prompt options, so the fields set here leave the stored
 * ones unchanged.
 */
#include "workspace/takeoff/WindowPromptSetup.h"

#include "workspace/takeoff/fAdvDigCtrl_vb.h"

PromptSetup WindowPromptSetup(TfrmAdvDigCtrl_VB &window)
{
    PromptSetup setup = window.Takeoff().PromptOptions;
    setup.owner = &window;
    setup.iniFile = window.INIFile();
    setup.theme = window.Theme();
    setup.font = window.font();
    setup.helpFile = window.HelpFile;
    return setup;
}
