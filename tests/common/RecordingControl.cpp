/*
 * Answers the calls of a control interface with canned results and keeps a text log of them. Each
 * operation passes through enter, which appends to Calls and may throw; only after that are Values
 * or by-reference arguments touched, so a raising call is logged but has no other effect. Plain
 * properties go through text, number, flag and store, which share Values under the property name,
 * while methods answer from the fixed result fields. Tests can fill Values, RaiseOn and the result
 * fields at any time, since they are read afresh on each call. No operation depends on an earlier
 * one, except that a read sees what was last stored.
 */
#include "common/RecordingControl.h"

#include "platform/com/ComErrorInfo.h"
#include "platform/rtl/RtlException.h"

namespace {

// Also takes the int arguments, which widen to double. QString::number then uses six significant
// digits, so 2.5 gives "2.5" and 1000 gives "1000", but 1234567 gives "1.23457e+06"; expected call
// texts with large numbers must allow for that.
QString num(double value)
{
    return QString::number(value);
}
// Gives the same words as QVariant::toString does for a bool, so flags look alike in the log
// whether they were passed as an argument or written through store.
QString yes(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
// Builds the Values key of one element of an indexed property, for example "DrawingInfo[3]". The
// brackets keep it apart from a plain property of the same name, and the int overload of number
// writes the index in full.
QString at(const QString &property, int index)
{
    return property + u'[' + QString::number(index) + u']';
}

} // namespace

RecordingControl *RecordingControl::Last = nullptr;

RecordingControl::RecordingControl()
{
    Last = this;
}

RecordingControl::~RecordingControl()
{
    // An older control may be destroyed after a newer one was made: with A made before B,
    // destroying A must leave Last pointing at B. The test also keeps Last from dangling when the
    // control it points to goes away.
    if (Last == this)
        Last = nullptr;
}

void RecordingControl::enter(const QString &name, const QStringList &args)
{
    // Logged before the raise check, so a test can see that a failing operation was reached. No
    // arguments gives "Clear()". Arguments are joined without escaping, so a comma inside one
    // looks the same as a separator.
    Calls << name + u'(' + args.join(u',') + u')';
    // The match is on the exact name without arguments. A property's read and write are separate
    // entries: "SRC" makes only the read raise, "setSRC" only the write.
    if (!RaiseOn.contains(name))
        return;
    const QString message = name + QStringLiteral(" failed");
    // The message is the same for both exception types, for example "Load failed". RaiseCode alone
    // selects the type, so RaiseHelpContext has no effect while RaiseCode is 0.
    if (RaiseCode != 0)
        throw com::OleError(message, RaiseCode, RaiseHelpContext);
    throw rtl::Exception(message);
}

QString RecordingControl::text(const QString &property)
{
    enter(property);
    // QMap::value does not insert the default, so reading leaves Values as it was, and a later
    // change of StringResult still shows in properties that were never written.
    return Values.value(property, StringResult).toString();
}

void RecordingControl::store(const QString &property, const QVariant &value)
{
    // Must come before the assignment: if "set" plus the property is in RaiseOn, the exception
    // leaves the old value in place. The text comes from QVariant, so an int is logged with all
    // its digits, unlike one passed through num.
    enter(QStringLiteral("set") + property, {value.toString()});
    Values[property] = value;
}

int RecordingControl::number(const QString &property)
{
    enter(property);
    // A test can preset read-only properties by writing Values directly, for example
    // Values["Units"] = 3. Content that does not convert to a number reads as 0, not as IntResult.
    return Values.value(property, IntResult).toInt();
}

bool RecordingControl::flag(const QString &property)
{
    enter(property);
    return Values.value(property, BoolResult).toBool();
}

int RecordingControl::answerInt(const QString &name, const QStringList &args)
{
    enter(name, args);
    // Values is not consulted here, unlike in number, so an entry under a method's name does not
    // change its answer.
    return IntResult;
}

bool RecordingControl::answerBool(const QString &name, const QStringList &args)
{
    enter(name, args);
    return BoolResult;
}

// The overload follows from the argument's type, as a non-const reference binds only to its own
// type. The int must stay at or below INT_MAX - 1000, because signed overflow is undefined.
int RecordingControl::changed(int &value)
{
    return value += 1000;
}

double RecordingControl::changed(double &value)
{
    return value += 100;
}

int RecordingControl::digitize_Area(double &Area)
{
    // The text is built before changed runs, so the log holds the incoming value. With Area = 1.5
    // the call is logged as "digitize_Area(1.5)", the caller gets 101.5 back, and the return value
    // is IntResult. The other by-reference methods keep the same order.
    enter(QStringLiteral("digitize_Area"), {num(Area)});
    changed(Area);
    return IntResult;
}

int RecordingControl::digitize_ContLen(double &Length)
{
    enter(QStringLiteral("digitize_ContLen"), {num(Length)});
    changed(Length);
    return IntResult;
}

int RecordingControl::digitize_Count(double &Count)
{
    enter(QStringLiteral("digitize_Count"), {num(Count)});
    changed(Count);
    return IntResult;
}

bool RecordingControl::digitize_OpenDwgFile()
{
    return answerBool(QStringLiteral("digitize_OpenDwgFile"));
}

bool RecordingControl::digitize_BrowseDwgFile()
{
    return answerBool(QStringLiteral("digitize_BrowseDwgFile"));
}

bool RecordingControl::digitize_OpenRefFile()
{
    return answerBool(QStringLiteral("digitize_OpenRefFile"));
}

bool RecordingControl::digitize_BrowseRefFile()
{
    return answerBool(QStringLiteral("digitize_BrowseRefFile"));
}

int RecordingControl::digitize_Print()
{
    return answerInt(QStringLiteral("digitize_Print"));
}

int RecordingControl::digitize_Scale()
{
    return answerInt(QStringLiteral("digitize_Scale"));
}

int RecordingControl::digitize_SecLen(double &Length)
{
    enter(QStringLiteral("digitize_SecLen"), {num(Length)});
    changed(Length);
    return IntResult;
}

int RecordingControl::digitize_Setup()
{
    return answerInt(QStringLiteral("digitize_Setup"));
}

bool RecordingControl::digitize_Test()
{
    return answerBool(QStringLiteral("digitize_Test"));
}

double RecordingControl::digitize_ChangeScale(int iUnits, const QString &sScale, const QString &sScaleY, double fFactor,
                                              double fFactorY)
{
    // Arguments are logged in signature order, for example
    // "digitize_ChangeScale(2,1:100,1:50,0.5,0.25)". None of them influences the result or the
    // values that Scale, ScaleY, Factor and FactorY return.
    enter(QStringLiteral("digitize_ChangeScale"), {num(iUnits), sScale, sScaleY, num(fFactor), num(fFactorY)});
    return DoubleResult;
}

void RecordingControl::Append(const QString &SRC, const QString &DwgData)
{
    // SRC here is the parameter, which hides the SRC property method; the property's stored value
    // is not changed.
    enter(QStringLiteral("Append"), {SRC, DwgData});
}

void RecordingControl::Clear()
{
    // Only logs. Values and Calls keep their contents, so properties written earlier still read
    // back afterwards.
    enter(QStringLiteral("Clear"));
}

void RecordingControl::CopyImage(int ImageIndex)
{
    enter(QStringLiteral("CopyImage"), {num(ImageIndex)});
}

void RecordingControl::Load(const QString &DwgData)
{
    enter(QStringLiteral("Load"), {DwgData});
}

void RecordingControl::Print_Append(const QString &DwgData)
{
    enter(QStringLiteral("Print_Append"), {DwgData});
}

void RecordingControl::Print_Initiate()
{
    enter(QStringLiteral("Print_Initiate"));
}

void RecordingControl::Print_Setup()
{
    enter(QStringLiteral("Print_Setup"));
}

void RecordingControl::digitize_ChangeStyle(int &Style)
{
    enter(QStringLiteral("digitize_ChangeStyle"), {num(Style)});
    changed(Style);
}

bool RecordingControl::IsSameDrawingType(int &OldType)
{
    enter(QStringLiteral("IsSameDrawingType"), {num(OldType)});
    changed(OldType);
    return BoolResult;
}

bool RecordingControl::IsScribvaneCell(const QString &DwgData, int &DrawingNo, QString &CellScale,
                                       QString &FactorString, QString &CellType, bool &NewCell)
{
    // All six arguments are logged as they came in, before the five by-reference ones change. For
    // example DrawingNo 2 becomes 1002, CellScale "1:50" becomes "1:50|out" and NewCell false
    // becomes true. The CellType, CellScale, FactorString and NewCell properties are not affected.
    enter(QStringLiteral("IsScribvaneCell"),
          {DwgData, num(DrawingNo), CellScale, FactorString, CellType, yes(NewCell)});
    changed(DrawingNo);
    CellScale += QStringLiteral("|out");
    FactorString += QStringLiteral("|out");
    CellType += QStringLiteral("|out");
    NewCell = !NewCell;
    return BoolResult;
}

void RecordingControl::UpdateCheck()
{
    enter(QStringLiteral("UpdateCheck"));
}

bool RecordingControl::ReplaceDrawing()
{
    return answerBool(QStringLiteral("ReplaceDrawing"));
}

bool RecordingControl::digitize_SelectDrawing(int &Drawing)
{
    enter(QStringLiteral("digitize_SelectDrawing"), {num(Drawing)});
    changed(Drawing);
    return BoolResult;
}

void RecordingControl::digitize_HelpAbout()
{
    enter(QStringLiteral("digitize_HelpAbout"));
}

void RecordingControl::digitize_setVersion(const QString &Version, bool Use_XLAM)
{
    // A method rather than a property write, despite its name: nothing goes into Values.
    enter(QStringLiteral("digitize_setVersion"), {Version, yes(Use_XLAM)});
}

QString RecordingControl::AppFile()
{
    return text(QStringLiteral("AppFile"));
}

void RecordingControl::setAppFile(const QString &value)
{
    store(QStringLiteral("AppFile"), value);
}

QString RecordingControl::HelpFile()
{
    return text(QStringLiteral("HelpFile"));
}

void RecordingControl::setHelpFile(const QString &value)
{
    store(QStringLiteral("HelpFile"), value);
}

QString RecordingControl::InstallPath()
{
    return text(QStringLiteral("InstallPath"));
}

void RecordingControl::setInstallPath(const QString &value)
{
    store(QStringLiteral("InstallPath"), value);
}

QString RecordingControl::CellType()
{
    return text(QStringLiteral("CellType"));
}

QString RecordingControl::CellScale()
{
    return text(QStringLiteral("CellScale"));
}

rtl::TColor RecordingControl::LineColor()
{
    enter(QStringLiteral("LineColor"));
    // Taken straight from ColorResult; an entry in Values has no effect on this property. Factor
    // and FactorY likewise answer only from DoubleResult.
    return ColorResult;
}

double RecordingControl::Factor()
{
    enter(QStringLiteral("Factor"));
    return DoubleResult;
}

QString RecordingControl::DrawingData()
{
    return text(QStringLiteral("DrawingData"));
}

void RecordingControl::setDrawingData(const QString &value)
{
    store(QStringLiteral("DrawingData"), value);
}

QString RecordingControl::SRC()
{
    return text(QStringLiteral("SRC"));
}

void RecordingControl::setSRC(const QString &value)
{
    store(QStringLiteral("SRC"), value);
}

bool RecordingControl::digitize_ManageDrawings(bool NewCell)
{
    return answerBool(QStringLiteral("digitize_ManageDrawings"), {yes(NewCell)});
}

int RecordingControl::VisibleDrawingIndex()
{
    return number(QStringLiteral("VisibleDrawingIndex"));
}

void RecordingControl::setVisibleDrawingIndex(int value)
{
    // The 4 in setVisibleDrawingIndex(4) is the value, not an element index, so it is stored under
    // the plain name and does not select what the indexed reads return.
    store(QStringLiteral("VisibleDrawingIndex"), value);
}

QString RecordingControl::PathData()
{
    return text(QStringLiteral("PathData"));
}

void RecordingControl::setPathData(const QString &value)
{
    store(QStringLiteral("PathData"), value);
}

QString RecordingControl::DrawingInfo(int DrawingNo)
{
    enter(QStringLiteral("DrawingInfo"), {num(DrawingNo)});
    // The log shows "DrawingInfo(3)" while the lookup uses the key "DrawingInfo[3]". Any index is
    // accepted, negative ones included; one that was never written gives StringResult.
    return Values.value(at(QStringLiteral("DrawingInfo"), DrawingNo), StringResult).toString();
}

void RecordingControl::setDrawingInfo(int DrawingNo, const QString &value)
{
    // Calls enter directly instead of store, because the log needs the index as well as the value:
    // "setDrawingInfo(3,x)". The raise name stays "setDrawingInfo" for every index.
    enter(QStringLiteral("setDrawingInfo"), {num(DrawingNo), value});
    Values[at(QStringLiteral("DrawingInfo"), DrawingNo)] = value;
}

int RecordingControl::DrawingCount()
{
    // Not derived from the DrawingInfo elements: writing three of them leaves the count at
    // IntResult until a test sets Values["DrawingCount"].
    return number(QStringLiteral("DrawingCount"));
}

QString RecordingControl::ManagerDrawingInfo(int DrawingNo)
{
    enter(QStringLiteral("ManagerDrawingInfo"), {num(DrawingNo)});
    return Values.value(at(QStringLiteral("ManagerDrawingInfo"), DrawingNo), StringResult).toString();
}

void RecordingControl::setManagerDrawingInfo(int DrawingNo, const QString &value)
{
    enter(QStringLiteral("setManagerDrawingInfo"), {num(DrawingNo), value});
    // The key carries the full property name, so element 3 here and element 3 of DrawingInfo are
    // stored separately.
    Values[at(QStringLiteral("ManagerDrawingInfo"), DrawingNo)] = value;
}

int RecordingControl::ManagerDrawingCount()
{
    return number(QStringLiteral("ManagerDrawingCount"));
}

void RecordingControl::Manager_Initiate()
{
    // Changes no state, so the manager properties answer the same before, between and after
    // Manager_Initiate and Manager_Terminate. A test that cares about the order has to check it in
    // Calls.
    enter(QStringLiteral("Manager_Initiate"));
}

void RecordingControl::Manager_Terminate()
{
    enter(QStringLiteral("Manager_Terminate"));
}

QString RecordingControl::ManagerPathData()
{
    return text(QStringLiteral("ManagerPathData"));
}

void RecordingControl::setManagerPathData(const QString &value)
{
    store(QStringLiteral("ManagerPathData"), value);
}

void RecordingControl::ApplyDefaults()
{
    enter(QStringLiteral("ApplyDefaults"));
}

QString RecordingControl::DefaultData()
{
    return text(QStringLiteral("DefaultData"));
}

void RecordingControl::setDefaultData(const QString &value)
{
    store(QStringLiteral("DefaultData"), value);
}

QString RecordingControl::VisibleDescription(int Index)
{
    enter(QStringLiteral("VisibleDescription"), {num(Index)});
    // The index appears only in the log; each index gets the same StringResult, and Values is not
    // looked up. The other name reads that take an Index behave alike.
    return StringResult;
}

QString RecordingControl::VisibleDrawingName(int Index)
{
    enter(QStringLiteral("VisibleDrawingName"), {num(Index)});
    return StringResult;
}

QString RecordingControl::VisibleFullDrawingName(int Index)
{
    enter(QStringLiteral("VisibleFullDrawingName"), {num(Index)});
    return StringResult;
}

int RecordingControl::CellStyle()
{
    return number(QStringLiteral("CellStyle"));
}

bool RecordingControl::NewCell()
{
    return flag(QStringLiteral("NewCell"));
}

bool RecordingControl::ShowHints()
{
    return flag(QStringLiteral("ShowHints"));
}

void RecordingControl::setShowHints(bool value)
{
    // The bool is kept as a bool in the QVariant and logged as "setShowHints(false)". After that
    // write ShowHints returns false even though BoolResult is true.
    store(QStringLiteral("ShowHints"), value);
}

QString RecordingControl::DefaultHeader()
{
    return text(QStringLiteral("DefaultHeader"));
}

void RecordingControl::setDefaultHeader(const QString &value)
{
    store(QStringLiteral("DefaultHeader"), value);
}

bool RecordingControl::Hidden(int DrawingNo)
{
    // Answers as a method although it takes a drawing number like the indexed properties: one
    // BoolResult serves all drawings, and Values cannot set it for a single one.
    return answerBool(QStringLiteral("Hidden"), {num(DrawingNo)});
}

bool RecordingControl::FastMode()
{
    return flag(QStringLiteral("FastMode"));
}

int RecordingControl::VisibleDrawingCount()
{
    return number(QStringLiteral("VisibleDrawingCount"));
}

bool RecordingControl::UpdateRequired()
{
    return flag(QStringLiteral("UpdateRequired"));
}

int RecordingControl::AbsoluteDrawingIndex()
{
    return number(QStringLiteral("AbsoluteDrawingIndex"));
}

bool RecordingControl::DrawingListItemChange()
{
    return flag(QStringLiteral("DrawingListItemChange"));
}

void RecordingControl::NewProject()
{
    enter(QStringLiteral("NewProject"));
}

int RecordingControl::Units()
{
    return number(QStringLiteral("Units"));
}

void RecordingControl::ClearCells()
{
    enter(QStringLiteral("ClearCells"));
}

QString RecordingControl::AbsoluteFullDrawingName(int Index)
{
    enter(QStringLiteral("AbsoluteFullDrawingName"), {num(Index)});
    return StringResult;
}

double RecordingControl::FactorY()
{
    enter(QStringLiteral("FactorY"));
    return DoubleResult;
}

QString RecordingControl::Scale()
{
    return text(QStringLiteral("Scale"));
}

QString RecordingControl::ScaleY()
{
    return text(QStringLiteral("ScaleY"));
}

void RecordingControl::CellsLoaded()
{
    enter(QStringLiteral("CellsLoaded"));
}

QString RecordingControl::FactorString()
{
    return text(QStringLiteral("FactorString"));
}

QString RecordingControl::LastTakeoffInfo()
{
    return text(QStringLiteral("LastTakeoffInfo"));
}

void RecordingControl::setLastTakeoffInfo(const QString &value)
{
    store(QStringLiteral("LastTakeoffInfo"), value);
}

int RecordingControl::ExcelVersion()
{
    return number(QStringLiteral("ExcelVersion"));
}

void RecordingControl::setExcelVersion(int value)
{
    store(QStringLiteral("ExcelVersion"), value);
}

bool RecordingControl::AutomaticConversion()
{
    return flag(QStringLiteral("AutomaticConversion"));
}

bool RecordingControl::IsSameScaleType(int &OldType)
{
    enter(QStringLiteral("IsSameScaleType"), {num(OldType)});
    // Runs after enter, so OldType keeps its value when the call raises. Otherwise 2 is logged and
    // 1002 goes back to the caller.
    changed(OldType);
    return BoolResult;
}

void RecordingControl::ShellToWeb(int value)
{
    enter(QStringLiteral("ShellToWeb"), {num(value)});
}

QString RecordingControl::XRefSearchPaths(int DrawingNo)
{
    enter(QStringLiteral("XRefSearchPaths"), {num(DrawingNo)});
    return Values.value(at(QStringLiteral("XRefSearchPaths"), DrawingNo), StringResult).toString();
}

void RecordingControl::setXRefSearchPaths(int DrawingNo, const QString &value)
{
    enter(QStringLiteral("setXRefSearchPaths"), {num(DrawingNo), value});
    // Follows the same key scheme as the read above, so both must keep using at with the same
    // property name, or written paths would no longer read back.
    Values[at(QStringLiteral("XRefSearchPaths"), DrawingNo)] = value;
}

void RecordingControl::ResetTabletAction()
{
    enter(QStringLiteral("ResetTabletAction"));
}

void RecordingControl::AddSelectedCell(const QString &SRC)
{
    // Logs the argument only; the SRC property keeps whatever setSRC stored last.
    enter(QStringLiteral("AddSelectedCell"), {SRC});
}
