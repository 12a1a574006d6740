#pragma once
#include "control/ScriptedViewerInput.h"
#include "host/ControlClient.h"
#include "host/HostCommands.h"
#include "platform/rtl/RtlException.h"

#include <QImage>
#include <QString>
#include <QTextStream>
#include <functional>
#include <optional>
#include <vector>

class HostSession;
class StuckWindowWatch;

RTL_DECLARE_EXCEPTION(HostScriptError, rtl::Exception)

enum class ScriptAction {
    Open,
    New,
    Save,
    Select,
    Input,
    Command,
    ExpectResult,
    ExpectQuantity,
    Call,
    Get,
    Put,
    Screenshot,
    Resolution,
    WaitFor,
    Remove
};

// One line of a host script, parsed.
struct ScriptStep
{
    int Line = 0;
    ScriptAction Action = ScriptAction::New;
    HostCommand Command = HostCommand::Count; // Command
    QString Path; // Open, Save (empty: the workbook's own file), Screenshot, WaitFor, Remove, an Input's picture file
    QString Sheet, Reference, Description; // Select
    ScribvaneViewerInput Input{}; // Input
    int Drawing = 0; // Resolution
    QString Entry; // Call, Get, Put
    std::vector<HostValue> Arguments; // Call; Put's value is the last; Get's index the only one
    double Expected = 0, Tolerance = 0; // ExpectResult, ExpectQuantity

    bool operator==(const ScriptStep &other) const;
};

// Reads a host script; throws HostScriptError naming the line and what is wrong with it.
std::vector<ScriptStep> ParseHostScript(const QString &text);

// Hands queued viewer input to the control; answers a failure text (empty when it was taken).
using ViewerInputSink = std::function<QString(const std::vector<ScribvaneViewerInput> &events)>;
// The control library's own input export, looked up in the library the control came from.
ViewerInputSink LibraryViewerInputSink(const QString &libraryPath);
// Why the control could not play the input it was given (a click at a point the window does not
// show); empty when it could.
using ViewerInputFailure = std::function<QString()>;
// The control library's own report, looked up in the library the control came from.
ViewerInputFailure LibraryViewerInputFailure(const QString &libraryPath);

// Runs a parsed script on a session: each step prints one line to `out` ("line N: ... -> ...");
// the first failure is printed as "line N: ... FAILED: why" and ends the run. Viewer input is
// collected and handed to the sink just before the next call into the control.
class HostScriptRunner
{
public:
    HostScriptRunner(HostSession &session, ControlClient &control, QString baseFolder, QTextStream &out,
                     ViewerInputSink sink);

    // True when every step succeeded.
    bool Run(const std::vector<ScriptStep> &steps);
    // The workbook window's picture, for the screenshot step; without one that step fails.
    void setWorkbookPicture(std::function<QImage()> picture) { m_workbookPicture = std::move(picture); }
    // Runs after every step that succeeded (the window shows the workbook again).
    void setAfterStep(std::function<void()> afterStep) { m_afterStep = std::move(afterStep); }
    // Closes a window of the control that waits too long for input the script does not give; the
    // step during which it did so fails with the window's texts. The session's own watch, which
    // covers the control's start and end as well; without one a window waits for ever.
    void setStuckWindowWatch(StuckWindowWatch *watch) { m_watch = watch; }
    // Asked after every command and call: input the control could not play fails the step with
    // the control's reason.
    void setInputFailure(ViewerInputFailure failure) { m_inputFailure = std::move(failure); }

private:
    QString runStep(const ScriptStep &step); // the answer printed; throws on failure
    void flushInput();
    QString resolved(const QString &path) const;

    HostSession &m_session;
    ControlClient &m_control;
    QString m_baseFolder;
    QTextStream &m_out;
    ViewerInputSink m_sink;
    struct PendingInput
    {
        ScribvaneViewerInput Event;
        QString FileName;
    };
    std::vector<PendingInput> m_pending;
    std::function<QImage()> m_workbookPicture;
    std::function<void()> m_afterStep;
    QString m_sheet, m_reference;
    std::optional<int> m_lastResult;
    std::optional<double> m_lastQuantity;
    StuckWindowWatch *m_watch = nullptr;
    ViewerInputFailure m_inputFailure;
};
