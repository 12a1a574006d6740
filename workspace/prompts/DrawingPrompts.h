#pragma once
#include "dialogs/ZavAdvControls.h"
#include "model/TakeoffConstants.h"

#include <QFont>
#include <functional>
#include <optional>

class TdlgAdvBaseNP;

// What a caller hands every prompt it shows: its settings file, look, help file and message
// route. Without a route the prompt shows its messages through a message dialog of its own.
struct PromptSetup
{
    QWidget *owner = nullptr;
    QString iniFile;
    bool useRegistry = false;
    QString regKey;
    std::optional<TTMSStyle> theme;
    std::optional<QFont> font;
    QString helpFile;
    int helpContext = 0;
    rtl::TColor appColor = 0;
    TZavMessageDialogEvent onMessage;
};
void ApplyPromptSetup(TdlgAdvBaseNP &form, const PromptSetup &setup);

// The save-changes prompt's answer: whether to save, and the caller's close prompt and
// always-save settings from its check boxes.
struct SaveDrawingAnswer
{
    bool save = false;
    bool showAgain = true;
    bool alwaysSave = false;
};

// The known-distance prompt of a scale measurement.
struct ScaleDistanceRequest
{
    int units = 1;
    bool allowMillimeters = false;
};
// What the user typed: the distance in feet or metres (refused by the prompt when zero or less),
// or a text that is no number for the caller to report.
struct ScaleDistanceAnswer
{
    bool isNumber = false;
    double distance = 0;
};

// The prompts a window asks on the spot, each run by a function a test can replace.
struct DrawingPrompts
{
    // Asked for the drawing named (its file and page as the drawing list shows them).
    std::function<SaveDrawingAnswer(const PromptSetup &, const QString &drawing, bool showAgain, bool alwaysSave)>
        SaveDrawing;
    // The chosen page; none after Cancel, so nothing is loaded.
    std::function<std::optional<int>(const PromptSetup &, const QString &fileName, int numPages)> SelectPage;
    // None after Cancel.
    std::function<std::optional<ScaleDistanceAnswer>(const PromptSetup &, const ScaleDistanceRequest &)> ScaleDistance;

    // The real dialogs.
    static DrawingPrompts Dialogs();
};
