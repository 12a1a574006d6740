/*
 * Gives an application one component to configure a takeoff window, run a measurement or print in
 * it and read the outcome. The window is owned through fWindow, and FrmDigCtrl, DrawList and
 * DrawingList walk down from it, answering null where a step is missing. Many properties live in
 * the window or its draw list: without one, reading gives a default and writing is dropped, so the
 * window should be set first. The Digitize_ measurements run through takeoff and StartFunction,
 * where 1 means a value can be read and 3 that there is no window.
 */
#include "workspace/interface/ZavAdvCustomDigitizerInterface.h"

#include "dialogs/PosSaver.h"
#include "model/ZavAdvDrawlistOS.h"
#include "workspace/takeoff/fAdvOSTakeoff_Base.h"

#include <QAction>

TZavAdvCustomDigitizerInterface::TZavAdvCustomDigitizerInterface(QObject *owner) : QObject(owner) { }

TZavAdvCustomDigitizerInterface::~TZavAdvCustomDigitizerInterface() = default;

// Takes ownership and destroys the window held before, along with the form that earlier FrmDigCtrl
// results point to. Settings kept in fields, such as fINIFile or fFont, are not sent to the new
// window at this point.
void TZavAdvCustomDigitizerInterface::setWindow(std::unique_ptr<DigitizerWindow> window)
{
    fWindow = std::move(window);
}

void TZavAdvCustomDigitizerInterface::freeWindow()
{
    fWindow.reset();
}

// A borrowed pointer, null without a window. Fetch it afresh for each use, since setWindow and
// freeWindow destroy the form behind it.
TfrmAdvDigCtrl_VB *TZavAdvCustomDigitizerInterface::FrmDigCtrl() const
{
    return fWindow ? &fWindow->Form() : nullptr;
}

TZavAdvDrawListOS *TZavAdvCustomDigitizerInterface::DrawList() const
{
    return fWindow ? fWindow->Form().DrawList() : nullptr;
}

// Null when there is no window, no draw list or no drawing list, so callers need a single test for
// all three.
TZavDrawingListOS *TZavAdvCustomDigitizerInterface::DrawingList() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->DrawingListOS() : nullptr;
}

// Leaves showing the message to the owner's event. The result is cleared first, so without a
// handler, or with one that sets nothing, the answer is 0 and not that of an earlier message.
int TZavAdvCustomDigitizerInterface::message(const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                             rtl::TMsgDlgButtons buttons, int helpContext)
{
    fMessageResult = 0;
    if (OnMessageEvent)
        OnMessageEvent(caption, text, type, buttons, helpContext, rtl::mbOK, fMessageResult, this);
    return fMessageResult;
}

// The form's position saver gets a key derived from this one with no separator added: "Abc"
// becomes "AbcControl Form".
void TZavAdvCustomDigitizerInterface::setButtonKey(const QString &value)
{
    fButtonKey = value;
    if (auto *form = FrmDigCtrl())
        form->FormPosSaver1->RegKey = value + QStringLiteral("Control Form");
}

// Kept in the field alone; the INI and registry setters below also pass their value to an existing
// window.
void TZavAdvCustomDigitizerInterface::SetRegKey(const QString &Value)
{
    fRegKey = Value;
}

void TZavAdvCustomDigitizerInterface::SetINIFile(const QString &Value)
{
    fINIFile = Value;
    if (auto *form = FrmDigCtrl())
        form->setINIFile(Value);
}

void TZavAdvCustomDigitizerInterface::SetINISection(const QString &Value)
{
    fINISection = Value;
    if (auto *form = FrmDigCtrl())
        form->setINISection(Value);
}

void TZavAdvCustomDigitizerInterface::SetUseRegistry(bool Value)
{
    fUseRegistry = Value;
    if (auto *form = FrmDigCtrl())
        form->setUseRegistry(Value);
}

// With a window its own value answers, even an empty one; the stored copy serves while there is
// none.
QString TZavAdvCustomDigitizerInterface::HelpFile() const
{
    return fWindow ? fWindow->HelpFile() : fHelpFile;
}

void TZavAdvCustomDigitizerInterface::setHelpFile(const QString &value)
{
    fHelpFile = value;
    if (fWindow)
        fWindow->setHelpFile(value);
}

void TZavAdvCustomDigitizerInterface::setFont(const QFont &value)
{
    fFont = value;
    if (auto *form = FrmDigCtrl())
        form->setFont(value);
}

// Asks just whether a window is set, not whether a drawing is loaded in it.
bool TZavAdvCustomDigitizerInterface::Digitize_Test()
{
    return fWindow != nullptr;
}

// Answers 3 without a window and otherwise the form's own code. Caption and suffix are joined with
// no space between them: "Plan" and "(Count)" give "Plan(Count)".
int TZavAdvCustomDigitizerInterface::StartFunction(const QString &Suffix, TTabletAction Mode)
{
    if (!Digitize_Test())
        return 3;
    fWindow->setHelpFile(HelpFile());
    // Copied on each start, so a changed ShowHint takes effect with the next takeoff.
    fWindow->setShowHint(ShowHint);
    return fWindow->Form().StartFunction(Caption + Suffix, Mode);
}

// The shared body of the four measurements. The value is written on a result of 1 alone; after
// another code the caller's variable still holds what it held before, so the result has to be
// tested first.
int TZavAdvCustomDigitizerInterface::takeoff(const QString &suffix, TTabletAction mode, double &value)
{
    const int result = StartFunction(suffix, mode);
    if (result != 1)
        return result;
    // No window test is needed here, as a missing window has already led to 3 and an early return.
    const TfrmAdvDigCtrl_VB &form = fWindow->Form();
    switch (mode) {
    case taCount:
        value = form.digCount();
        break;
    case taArea:
        value = form.digArea();
        break;
    // Section and continuous lengths both end here. A new mode that measures something else needs
    // a case of its own, or it would read the length.
    default:
        value = form.digLength();
        break;
    }
    return result;
}

int TZavAdvCustomDigitizerInterface::Digitize_Count(double &nCount)
{
    return takeoff(QStringLiteral("(Count)"), taCount, nCount);
}

int TZavAdvCustomDigitizerInterface::Digitize_SecLength(double &nLength)
{
    return takeoff(QStringLiteral("(Section Length)"), taSecLine, nLength);
}

int TZavAdvCustomDigitizerInterface::Digitize_ContLength(double &nLength)
{
    return takeoff(QStringLiteral("(Continuous Length)"), taContLine, nLength);
}

int TZavAdvCustomDigitizerInterface::Digitize_Area(double &nArea)
{
    return takeoff(QStringLiteral("(Area)"), taArea, nArea);
}

// Unlike a takeoff, printing in the window hands over neither help file nor hint setting.
int TZavAdvCustomDigitizerInterface::Digitize_Print(const QStringList &sPrintCells)
{
    if (!Digitize_Test())
        return 3;
    // The cells must be in the list before StartFunction begins the print. Clearing first keeps
    // those of an earlier print from being queued again, and an empty argument leaves the list
    // empty but still starts the function.
    DrawList()->PrintCells.clear();
    for (const QString &cell : sPrintCells)
        DrawList()->PrintCells.add(cell);
    return fWindow->Form().StartFunction(Caption + QStringLiteral("(Print)"), taPrint);
}

// Goes straight to ReScale without StartFunction, so no caption is passed. A missing window is
// reported through message and answered with 0.
double TZavAdvCustomDigitizerInterface::Digitize_ChangeScale()
{
    if (!fWindow) {
        message(QStringLiteral("ChangeScale"), QStringLiteral("Digitize Test failed."), rtl::TMsgDlgType::mtInformation,
                {rtl::mbOK});
        return 0;
    }
    fWindow->setShowHint(ShowHint);
    return fWindow->Form().Takeoff().ReScale();
}

// -1 stands for no drawing list, which keeps that case apart from a list holding 0 drawings.
int TZavAdvCustomDigitizerInterface::GetDrawingCount()
{
    const TZavDrawingListOS *drawings = DrawingList();
    return drawings ? drawings->Count() : -1;
}

// 0 also comes back without a list, so the index alone does not prove that a drawing exists;
// GetDrawingCount tells the cases apart.
int TZavAdvCustomDigitizerInterface::DrawingIndex() const
{
    const TZavDrawingListOS *drawings = DrawingList();
    return drawings ? drawings->DrawingIndex() : 0;
}

QString TZavAdvCustomDigitizerInterface::DrawingData() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->DrawingData() : QString();
}

// Dropped without a draw list: setting 2 then reads back as 0.
void TZavAdvCustomDigitizerInterface::SetRounding(int Value)
{
    if (auto *draw = DrawList())
        draw->setRounding(Value);
}

int TZavAdvCustomDigitizerInterface::GetRounding() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->Rounding() : 0;
}

// The event comes after the source is set, so a handler that reads SRC() sees the new one. Without
// a draw list no event is raised, in contrast to setSheet.
void TZavAdvCustomDigitizerInterface::SetSRC(const QString &Value)
{
    auto *draw = DrawList();
    if (!draw)
        return;
    draw->setSRC(Value);
    if (OnSheetChange)
        OnSheetChange(this);
}

QString TZavAdvCustomDigitizerInterface::SRC() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->SRC() : QString();
}

// Recomputes the window's factor from the draw list: a factor of 48 and a divisor of 2 give 24.
// The event follows the new factor and is raised even without a draw list.
void TZavAdvCustomDigitizerInterface::setSheet(const QString &)
{
    if (auto *draw = DrawList())
        setWindowAdjFactor(draw->Factor() / adjustedDivisor());
    if (OnSheetChange)
        OnSheetChange(this);
}

int TZavAdvCustomDigitizerInterface::Version() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->Version : 0;
}

// Stored in the draw list and not in the component, so it goes when the window goes. Location,
// Measurement and AppProgram work the same way.
QString TZavAdvCustomDigitizerInterface::Job() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->Job : QString();
}

void TZavAdvCustomDigitizerInterface::setJob(const QString &value)
{
    if (auto *draw = DrawList())
        draw->Job = value;
}

QString TZavAdvCustomDigitizerInterface::Location() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->Location : QString();
}

void TZavAdvCustomDigitizerInterface::setLocation(const QString &value)
{
    if (auto *draw = DrawList())
        draw->Location = value;
}

QString TZavAdvCustomDigitizerInterface::Measurement() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->Measurement : QString();
}

void TZavAdvCustomDigitizerInterface::setMeasurement(const QString &value)
{
    if (auto *draw = DrawList())
        draw->Measurement = value;
}

QString TZavAdvCustomDigitizerInterface::AppProgram() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->AppProgram : QString();
}

void TZavAdvCustomDigitizerInterface::setAppProgram(const QString &value)
{
    if (auto *draw = DrawList())
        draw->AppProgram = value;
}

QString TZavAdvCustomDigitizerInterface::SheetDescription() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->SheetDescription() : QString();
}

void TZavAdvCustomDigitizerInterface::setSheetDescription(const QString &value)
{
    if (auto *draw = DrawList())
        draw->setSheetDescription(value);
}

// The fallback 0 is black as a colour value, so it looks the same as a line set to black.
rtl::TColor TZavAdvCustomDigitizerInterface::LineColor() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->LineColor() : 0;
}

void TZavAdvCustomDigitizerInterface::setLineColor(rtl::TColor value)
{
    if (auto *draw = DrawList())
        draw->setLineColor(value);
}

// The component's style is the window's theme; tsCustom is the answer while there is no window.
TTMSStyle TZavAdvCustomDigitizerInterface::Style() const
{
    return fWindow ? fWindow->Theme() : tsCustom;
}

void TZavAdvCustomDigitizerInterface::setStyle(TTMSStyle value)
{
    if (fWindow)
        fWindow->setTheme(value);
}

// The && stops before the call when there is no window, giving false. UseStyles, FastMode and
// AllCells rely on the same order.
bool TZavAdvCustomDigitizerInterface::OnlyShowTitleNew() const
{
    return fWindow && fWindow->OnlyShowTitleNew();
}

void TZavAdvCustomDigitizerInterface::setOnlyShowTitleNew(bool value)
{
    if (fWindow)
        fWindow->setOnlyShowTitleNew(value);
}

QString TZavAdvCustomDigitizerInterface::InternalStyleFile() const
{
    return fWindow ? fWindow->InternalStyleFile() : QString();
}

void TZavAdvCustomDigitizerInterface::setInternalStyleFile(const QString &value)
{
    if (fWindow)
        fWindow->setInternalStyleFile(value);
}

QString TZavAdvCustomDigitizerInterface::StyleFile() const
{
    return fWindow ? fWindow->StyleFile() : QString();
}

void TZavAdvCustomDigitizerInterface::setStyleFile(const QString &value)
{
    if (fWindow)
        fWindow->setStyleFile(value);
}

bool TZavAdvCustomDigitizerInterface::UseStyles() const
{
    return fWindow && fWindow->UseStyles();
}

void TZavAdvCustomDigitizerInterface::setUseStyles(bool value)
{
    if (fWindow)
        fWindow->setUseStyles(value);
}

bool TZavAdvCustomDigitizerInterface::RoundUp() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw && draw->RoundUp();
}

void TZavAdvCustomDigitizerInterface::setRoundUp(bool value)
{
    if (auto *draw = DrawList())
        draw->setRoundUp(value);
}

// Without a draw list this is a fixed colour, not one given earlier to setSelectionColor.
rtl::TColor TZavAdvCustomDigitizerInterface::SelectionColor() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->SelectionColor : rtl::MakeColor(0xFFFF00);
}

// The colour is held twice, in the form's settings and in the draw list. Write both together:
// SelectionColor() reads the draw list, and the form would otherwise keep a different one.
void TZavAdvCustomDigitizerInterface::setSelectionColor(rtl::TColor value)
{
    if (!fWindow)
        return;
    fWindow->Form().Settings.selectionColor = value;
    DrawList()->SelectionColor = value;
}

bool TZavAdvCustomDigitizerInterface::FastMode() const
{
    return fWindow && fWindow->FastMode();
}

void TZavAdvCustomDigitizerInterface::setFastMode(bool value)
{
    if (fWindow)
        fWindow->setFastMode(value);
}

TAdvFormStyler *TZavAdvCustomDigitizerInterface::FormStyler() const
{
    return fWindow ? fWindow->Form().afsTakeoff : nullptr;
}

// The check mark of the action is the record of this state; the component keeps no flag that could
// disagree with it.
bool TZavAdvCustomDigitizerInterface::AllCells() const
{
    return fWindow && fWindow->Form().actViewTakeoffAll->isChecked();
}

// The window's view actions keep All and Current apart and tell the draw list.
void TZavAdvCustomDigitizerInterface::setAllCells(bool value)
{
    // Without a window there are no actions to trigger, so the choice is lost and AllCells() goes
    // on answering false.
    if (!fWindow)
        return;
    TfrmAdvDigCtrl_VB &form = fWindow->Form();
    (value ? form.actViewTakeoffAll : form.actViewTakeoffCurrent)->trigger();
}

// The handler is stored in the form, so it is dropped without a window and has to be set again
// after a new one is installed. The other help handlers below follow the same rule, and an empty
// function clears each.
void TZavAdvCustomDigitizerInterface::setOnHelpAbout(std::function<void(QObject *)> handler)
{
    if (fWindow)
        fWindow->Form().OnHelpAbout = std::move(handler);
}

void TZavAdvCustomDigitizerInterface::setOnHelpContents(std::function<void(QObject *)> handler)
{
    if (fWindow)
        fWindow->Form().OnHelpContents = std::move(handler);
}

void TZavAdvCustomDigitizerInterface::setOnHelpIndex(std::function<void(QObject *)> handler)
{
    if (fWindow)
        fWindow->Form().OnHelpIndex = std::move(handler);
}

void TZavAdvCustomDigitizerInterface::setOnHelpDigitizerInfo(std::function<void(QObject *)> handler)
{
    if (fWindow)
        fWindow->Form().OnHelpDigitizerInfo = std::move(handler);
}
