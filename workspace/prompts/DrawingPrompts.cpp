/*
 * Builds the modal prompts a window can ask for and gives each the caller's settings, look and
 * message route. Dialogs() returns a DrawingPrompts whose functions each create a form on the
 * stack, pass it through ApplyPromptSetup, set its own inputs, run it and turn the modal result
 * into a plain answer. The form is gone when the function returns, so answers are copied out by
 * value.
 */
#include "workspace/prompts/DrawingPrompts.h"

#include "dialogs/ZavAdvMessageDlg.h"
#include "workspace/prompts/dlgAdvSaveDrawing.h"
#include "workspace/prompts/dlg_AdvSelPageL.h"
#include "workspace/scale/dlg_AdvScaleDist.h"

void ApplyPromptSetup(TdlgAdvBaseNP &form, const PromptSetup &setup)
{
    form.setINIFile(setup.iniFile);
    form.setUseINI(!setup.useRegistry);
    form.setRegKey(setup.regKey);
    // An unset theme or font leaves the form with its own.
    if (setup.theme)
        form.SetTheme(*setup.theme);
    if (setup.font)
        form.setFont(*setup.font);
    form.HelpFile = setup.helpFile;
    // Zero means the caller names no help topic, so the form's own HelpContext stays.
    if (setup.helpContext != 0)
        form.HelpContext = setup.helpContext;
    form.setAppColor(setup.appColor);
    if (setup.onMessage) {
        form.OnMessageEvent = setup.onMessage;
        // The caller's route is complete in itself, so no message dialog is created.
        return;
    }
    // The form owns this dialog as its QObject parent, so the pointer captured below lives as long
    // as the handler that uses it.
    auto *messages = new TZavAdvMessageDlg(&form);
    form.OnMessageEvent = [messages](const QString &caption, const QString &message, rtl::TMsgDlgType type,
                                     rtl::TMsgDlgButtons buttons, int helpContext, rtl::TMsgDlgBtn def, int &result,
                                     QObject *) {
        result = messages->ZavMessageDlg(caption, message, type, buttons, helpContext, def);
    };
}

DrawingPrompts DrawingPrompts::Dialogs()
{
    DrawingPrompts prompts;
    prompts.SaveDrawing = [](const PromptSetup &setup, const QString &drawing, bool showAgain, bool alwaysSave) {
        Tdlg_AdvSaveDrawing form(setup.owner);
        ApplyPromptSetup(form, setup);
        form.setDrawingName(drawing);
        form.setShowAgain(showAgain);
        form.setAlwaysSave(alwaysSave);
        // Any result other than Yes counts as not saving, yet the two check box states are
        // returned either way.
        const bool save = form.exec() == rtl::mrYes;
        return SaveDrawingAnswer{save, form.ShowAgain(), form.AlwaysSave()};
    };
    prompts.SelectPage = [](const PromptSetup &setup, const QString &fileName, int numPages) -> std::optional<int> {
        TdlgAdvSelPageL form(setup.owner);
        ApplyPromptSetup(form, setup);
        form.FileName = fileName;
        form.setNumPages(numPages);
        if (form.exec() != rtl::mrOk)
            return std::nullopt;
        return form.PageNo();
    };
    prompts.ScaleDistance = [](const PromptSetup &setup,
                               const ScaleDistanceRequest &request) -> std::optional<ScaleDistanceAnswer> {
        TdlgAdvScaleDist form(setup.owner);
        ApplyPromptSetup(form, setup);
        form.setUnits(request.units);
        form.setAllowMillimeters(request.allowMillimeters);
        if (form.exec() != rtl::mrOk)
            return std::nullopt;
        // Text that is no number still comes back as an answer with its flag false; only a result
        // other than OK gives nullopt.
        return ScaleDistanceAnswer{form.DistanceIsNumber(), form.Distance()};
    };
    return prompts;
}
