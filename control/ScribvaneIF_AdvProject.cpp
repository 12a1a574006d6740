/*
 * Keeps the project in step with the text the host stores: a header of key=value lines,
 * information per drawing, and a marked block of takeoff lines per cell. Setting a header empties
 * the drawings, so it has to come before the drawing information and the cells' text. setSRC moves
 * fCurrentCell_Info to the selected cell, and the draw list follows if it already holds that cell.
 * Drawings are numbered both absolutely and among the visible ones, with conversion done here.
 * Load, Append and setSRC show an exception and return normally.
 */
#include "control/ScribvaneIF_Adv.h"

#include "control/TakeoffComponentAccess.h"
#include "control/getVer.h"
#include "model/FileKinds.h"
#include "model/ZavAdvDrawlistN.h"
#include "model/ZavDrawingList.h"
#include "platform/rtl/MessageService.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/RtlException.h"
#include "platform/rtl/StringList.h"

#include <QHash>

namespace {

const QString kMarker = QStringLiteral("//Drawing Data//");
// kMarker does not occur inside this line, because a space follows "Data" here and a slash follows
// it there. A search for kMarker therefore does not stop at the Part 2 line.
const QString kPart2 = QStringLiteral("//Drawing Data Part 2//");
const QString kCrLf = QStringLiteral("\r\n");

// Strips every code unit up to 32, control characters included. Unlike QString::trimmed it keeps a
// no-break space (160), so a line holding one does not count as blank.
QString trimmedLine(const QString &line)
{
    qsizetype start = 0, end = line.size();
    while (start < end && line.at(start).unicode() <= 32)
        ++start;
    while (end > start && line.at(end - 1).unicode() <= 32)
        --end;
    return line.mid(start, end - start);
}

// The lines after the marker (and its line break), without blank ones.
QStringList linesAfterMarker(const QString &DwgData)
{
    const qsizetype at = DwgData.indexOf(kMarker);
    // Text without the marker gives an empty list, which callers take as "no takeoff data".
    if (at < 0)
        return {};
    rtl::StringList lines;
    // The 2 skips the CR and LF that DrawingData and DefaultHeader write right after the marker;
    // mid() gives an empty string if the text ends there.
    lines.setText(DwgData.mid(at + kMarker.size() + 2));
    QStringList kept;
    for (int i = 0; i < lines.count(); ++i)
        if (!trimmedLine(lines[i]).isEmpty())
            kept << lines[i];
    // Blankness is judged on the trimmed line, but the line is kept untrimmed, so leading and
    // trailing spaces in values survive.
    return kept;
}

// Key=value lines read by key name (the text before the first "="); the first of a key wins.
class KeyValues
{
public:
    explicit KeyValues(const QStringList &lines)
    {
        for (const QString &line : lines) {
            const qsizetype eq = line.indexOf(u'=');
            // Lines without "=" or starting with it are dropped. The split is at the first "=", so
            // "Job=A=B" gives the key Job and the value "A=B".
            if (eq > 0 && !m_values.contains(line.left(eq)))
                m_values.insert(line.left(eq), line.mid(eq + 1));
        }
    }
    // The value, or def when the key is missing (a present key's empty value stays empty).
    QString text(const char *key, const QString &def = {}) const
    {
        const auto it = m_values.constFind(QLatin1String(key));
        return it == m_values.cend() ? def : *it;
    }
    // def also covers a present key whose text is not a number, such as "DrawingCount=".
    int number(const char *key, int def) const
    {
        const auto it = m_values.constFind(QLatin1String(key));
        return it == m_values.cend() ? def : rtl::StrToIntDef(*it, def);
    }

private:
    QHash<QString, QString> m_values;
};

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// CellType and IsScribvaneCell hand these names to the host. A kind without a case of its own
// reads as None.
QString kindName(TTabletAction kind)
{
    switch (kind) {
    case taCount:
        return QStringLiteral("Count");
    case taContLine:
        return QStringLiteral("Cont. Ln.");
    case taSecLine:
        return QStringLiteral("Sec. Ln.");
    case taArea:
        return QStringLiteral("Area");
    default:
        return QStringLiteral("None");
    }
}

// With DualScale set, Scale "10" and ScaleY "20" give "10-20"; otherwise ScaleY is left out.
QString scaleText(const TZavCustomCellInfo &cell)
{
    return cell.DualScale ? cell.Scale + u'-' + cell.ScaleY : cell.Scale;
}

// For entry points that must return normally to the host: the error is shown and goes no further.
// An rtl::Exception supplies its own QString message, while what() of other exceptions is read as
// UTF-8.
void showAndGoOn(const std::exception &error)
{
    const QString text = dynamic_cast<const rtl::Exception *>(&error)
        ? static_cast<const rtl::Exception &>(error).message()
        : QString::fromUtf8(error.what());
    rtl::ShowMessageBox(QString(), text, rtl::TMsgDlgType::mtError, rtl::TMsgDlgButtons{rtl::mbOK});
}

} // namespace

TZavDrawingListOS &TScribvane_IF_Adv::drawings() const
{
    return *fDrawList->DrawingListOS();
}

// Rebuilds the block with a CRLF after each line, whatever breaks it came with, and without blank
// lines. The marker is not part of the result, which is empty when the marker is missing.
QString TScribvane_IF_Adv::ExtractTakeoffText(const QString &DwgData)
{
    const QStringList lines = linesAfterMarker(DwgData);
    QString text;
    for (const QString &line : lines)
        text += line + kCrLf;
    return text;
}

// Puts back the marker and line break that ExtractTakeoffText removes, so the host can store this
// text and hand it to Load later.
QString TScribvane_IF_Adv::DrawingData()
{
    return kMarker + kCrLf + fDrawList->compressDrawing();
}

void TScribvane_IF_Adv::Load(const QString &DwgData)
{
    // The cell's text replaces that cell alone: emptying the whole draw list first would throw
    // away every drawing and cell of the workbook whenever the host writes one cell's data.
    try {
        const QString text = ExtractTakeoffText(DwgData);
        if (text.isEmpty())
            return;
        // The text is the cell's the host selected, whether the draw list holds that cell yet
        // (a cell read after ClearCells, a copied cell's data) or not; without a selected cell it
        // goes to the cell its own line names.
        QString key = fCurrentCell_Info.CellRef;
        // "**" is what ClearCells leaves as the cell reference, so it counts as no selection.
        if (key.isEmpty() || key == QLatin1String("**")) {
            key.clear();
            for (QStringView line : rtl::StringList::splitLines(text))
                if (line.startsWith(QLatin1String("2,"))) {
                    // The key is what stands between "2," and the first "=": "2,Sheet1!B4=5,7"
                    // gives "Sheet1!B4". The first such line decides.
                    key = line.mid(2).toString().section(u'=', 0, 0);
                    break;
                }
        }
        if (key.isEmpty())
            return;
        fDrawList->Append(text, key);
        // Has to follow Append, because the cell can be looked up only once its text is in the
        // draw list.
        SelectDrawListCell(key);
    } catch (const std::exception &error) {
        showAndGoOn(error);
    }
}

// Unlike Load, this stores the text under the reference passed in, leaves the selected cell alone,
// and first has IsScribvaneCell check the format.
void TScribvane_IF_Adv::Append(const QString &SRC, const QString &DwgData)
{
    try {
        int drawingNo = 0;
        bool isNew = false;
        QString cellScale, factorString, cellType;
        if (IsScribvaneCell(DwgData, drawingNo, cellScale, factorString, cellType, isNew))
            fDrawList->Append(ExtractTakeoffText(DwgData), SRC);
    } catch (const std::exception &error) {
        showAndGoOn(error);
    }
}

// Goes to the drawing that holds the key and then to the cell in that drawing's list. A key that
// is not found at either step leaves the draw list's SRC and the current cell record unchanged.
void TScribvane_IF_Adv::SelectDrawListCell(const QString &key)
{
    const int drawing = drawings().FindDrawingNo(key);
    if (drawing < 0)
        return;
    // The drawing has to be switched first, since celllist() is asked for without a drawing
    // number.
    drawings().SetDrawingNo(drawing);
    TZavCustomCellList *cells = drawings().celllist();
    if (!cells || cells->FindCellInfo(key) < 0)
        return;
    fDrawList->setSRC(key);
    // The takeoff starts from the cell's line: the record made when the cell was selected
    // before its text came would write a new cell over it.
    if (key == fCurrentCell_Info.CellRef)
        fCurrentCell_Info.ExtractFromString(4, cells->CellString());
}

void TScribvane_IF_Adv::setSRC(const QString &value)
{
    try {
        // A cell is known by its sheet and reference together: the same reference on another
        // sheet is another cell.
        const QString key = TZavCustomDrawList::CellKey(value);
        // Selecting the same cell again keeps the current record instead of rebuilding it.
        if (key == fCurrentCell_Info.CellRef)
            return;
        const int drawing = drawings().FindDrawingNo(key);
        // A cell not stored yet takes over the drawing of the cell selected before it. The index
        // is read before Initialize so it does not depend on what Initialize leaves behind.
        const int drawingIndex = drawing >= 0 ? drawing : fCurrentCell_Info.DrawingIndex;
        fCurrentCell_Info.Initialize(fCurrentCell_Info.Units);
        fCurrentCell_Info.DrawingIndex = drawingIndex;
        fCurrentCell_Info.CellRef = key;
        // The draw list follows only a cell the workbook already holds, so selecting an empty
        // cell leaves no phantom takeoff behind.
        if (drawing >= 0) {
            drawings().SetDrawingNo(drawing);
            TZavCustomCellList *cells = drawings().celllist();
            if (cells && cells->FindCellInfo(key) >= 0) {
                fCurrentCell_Info.ExtractFromString(4, cells->CellString());
                fDrawList->setSRC(key);
                return;
            }
        }
        // InitCellFromDrawing copies from the list's current drawing, its number included, so that
        // drawing has to be set beforehand.
        if (drawingIndex >= 0 && drawingIndex < drawings().Count())
            drawings().SetDrawingNo(drawingIndex);
        InitCellFromDrawing(fCurrentCell_Info);
        fCurrentCell_Info.CellRef = key;
        fCurrentCell_Info.TabletAction = taNone;
    } catch (const std::exception &error) {
        showAndGoOn(error);
    }
}

// Gives a cell the settings of the list's current drawing and no takeoff kind. It does not touch
// CellRef, which callers set themselves, and it overwrites DrawingIndex with the list's own
// number.
void TScribvane_IF_Adv::InitCellFromDrawing(TZavCellInfoOS &cell)
{
    const TZavDrawingListOS &list = drawings();
    // Minimum and maximum take the empty markers, so the cell starts without any extent.
    cell.MinX = TZavCustomCellInfo::kEmptyMin;
    cell.MinY = TZavCustomCellInfo::kEmptyMin;
    cell.MaxX = TZavCustomCellInfo::kEmptyMax;
    cell.MaxY = TZavCustomCellInfo::kEmptyMax;
    cell.LineColor = list.LineColor();
    cell.FillStyle = list.FillStyle();
    cell.LineStyle = list.LineStyle();
    cell.LineWidth = list.LineWidth();
    cell.PointStyle = list.PointStyle();
    cell.Style = list.Style();
    cell.TabletAction = taNone;
    cell.Units = list.Units();
    cell.Scale = list.Scale();
    cell.Factor = list.Factor();
    cell.ScaleY = list.ScaleY();
    cell.FactorY = list.FactorY();
    cell.ScaleSkew = list.ScaleSkew();
    cell.DualScale = list.DualScale();
    cell.Rounding = list.Rounding();
    cell.RoundUp = list.RoundUp();
    cell.DrawingIndex = list.DrawingNo();
    cell.Zoom = list.Zoom();
    cell.ZoomOrigin = list.ZoomOrigin();
    cell.PDFConverted = true;
    cell.ShowColors = true;
    cell.ShowThickLines = true;
    cell.WhiteBackground = true;
    cell.LayersVisible = list.LayersVisible();
    cell.LocaleSettings.DecimalSeparator = rtl::LocaleDecimalMark();
}

QString TScribvane_IF_Adv::CellType()
{
    return kindName(fCurrentCell_Info.TabletAction);
}

QString TScribvane_IF_Adv::CellScale()
{
    return scaleText(fCurrentCell_Info);
}

// Formats the factor with four decimals and the locale's decimal mark. CAD factors are divided by
// 1200 first, so a stored 2400 reads 2.0000 where the mark is a dot. With DualScale the Y factor
// follows after a hyphen.
QString TScribvane_IF_Adv::FactorStringOf(const TZavCustomCellInfo &cell) const
{
    double factor = cell.Factor;
    double factorY = cell.FactorY;
    if (cell.DrawingIndex >= 0) {
        // The cell's own drawing decides, so a stored cell reads the same whichever drawing is
        // open at the time.
        const TsvFileType kind = FileTypeOfName(drawings().getDrawingAndPath(cell.DrawingIndex));
        if (kind == svft_CAD || kind == svft_CAD2) {
            factor /= 1200;
            factorY /= 1200;
            // Applies on top of the division by 1200: a CAD factor of 3937 with units 2 becomes
            // 3.2808 and then reads 1.0000.
            if (cell.Units == 2) {
                factor /= 3.280833;
                factorY /= 3.280833;
            }
        }
    }
    const QChar mark = rtl::LocaleDecimalMark();
    QString text = rtl::FormatFixed(factor, 4, mark);
    if (cell.DualScale)
        text += u'-' + rtl::FormatFixed(factorY, 4, mark);
    return text;
}

// Returns whether the text can be taken as a cell and, if so, describes it through the reference
// parameters. On false those parameters are left as the caller passed them, so they need starting
// values.
bool TScribvane_IF_Adv::IsScribvaneCell(const QString &DwgData, int &DrawingNo, QString &CellScale,
                                        QString &FactorString, QString &CellType, bool &NewCell)
{
    auto describe = [&](const TZavCellInfoOS &cell, bool isNew) {
        // The record holds the absolute index, while the caller receives the position among the
        // visible drawings.
        DrawingNo = drawings().AbsoluteToVisible(cell.DrawingIndex);
        CellScale = scaleText(cell);
        FactorString = FactorStringOf(cell);
        CellType = isNew ? QStringLiteral("None") : kindName(cell.TabletAction);
        NewCell = isNew;
    };
    // Text without the marker, empty text included, is described as a new cell with the current
    // drawing's settings, and the answer is true.
    if (!DwgData.contains(kMarker)) {
        TZavCellInfoOS cell(fDrawList->Units());
        InitCellFromDrawing(cell);
        describe(cell, true);
        return true;
    }
    const QStringList lines = linesAfterMarker(DwgData);
    // The first two non-blank lines must be the "1," and "2," records, in that order.
    if (lines.size() < 2 || !lines[0].startsWith(QLatin1String("1,")) || !lines[1].startsWith(QLatin1String("2,")))
        return false;
    const QString first = lines[0].mid(lines[0].indexOf(u'=') + 1);
    // The fifth comma-separated field after the first "=": in "1,x=a,b,c,d,OS" it is "OS".
    const QString marker = first.section(u',', 4, 4);
    if (marker == QLatin1String("XL"))
        return false;
    if (marker != QLatin1String("OS")) {
        const QString second = lines[1].mid(lines[1].indexOf(u'=') + 1);
        // Without the OS mark the second record needs at least 25 commas, which means 26 fields,
        // to be accepted.
        if (second.count(u',') < 25)
            return false;
    }
    TZavCellInfoOS cell(fProjectUnits);
    // The leading "2," is cut off before parsing. The result goes into a local record, so
    // describing a cell does not disturb the selected one.
    cell.ExtractFromString(4, lines[1].mid(2));
    describe(cell, false);
    return true;
}

int TScribvane_IF_Adv::VisibleDrawingIndex()
{
    return drawings().AbsoluteToVisible(fCurrentCell_Info.DrawingIndex);
}

// Moves the selected cell to another drawing and starts it afresh with that drawing's settings.
// Its previous takeoff kind is dropped; its reference is kept.
void TScribvane_IF_Adv::setVisibleDrawingIndex(int value)
{
    const int absolute = drawings().VisibleToAbsolute(value);
    if (absolute == fCurrentCell_Info.DrawingIndex)
        return;
    const QString ref = fCurrentCell_Info.CellRef;
    fCurrentCell_Info.Initialize(fCurrentCell_Info.Units);
    if (absolute >= 0 && absolute < drawings().Count())
        drawings().SetDrawingNo(absolute);
    InitCellFromDrawing(fCurrentCell_Info);
    fCurrentCell_Info.CellRef = ref;
    // Written after InitCellFromDrawing, which stored the list's own number. The two differ when
    // absolute is out of range and the list stayed where it was.
    fCurrentCell_Info.DrawingIndex = absolute;
    fCurrentCell_Info.TabletAction = taNone;
}

QString TScribvane_IF_Adv::PathData()
{
    return drawings().PathData();
}

void TScribvane_IF_Adv::setPathData(const QString &value)
{
    drawings().setPathData(value);
}

QString TScribvane_IF_Adv::DrawingInfo(int DrawingNo)
{
    return HostDrawingInfo(DrawingNo);
}

void TScribvane_IF_Adv::setDrawingInfo(int DrawingNo, const QString &value)
{
    // Entries are kept by drawing number, so an old one would otherwise be matched with the new
    // information.
    m_linesBeforeLooking.erase(DrawingNo);
    drawings().setDrawingInfo(DrawingNo, value);
}

int TScribvane_IF_Adv::DrawingCount()
{
    return drawings().DrawingCount();
}

QString TScribvane_IF_Adv::XRefSearchPaths(int DrawingNo)
{
    return drawings().getXRefSearchPaths(DrawingNo);
}

void TScribvane_IF_Adv::setXRefSearchPaths(int DrawingNo, const QString &value)
{
    drawings().setXRefSearchPaths(DrawingNo, value);
}

// Reads the draw list's drawing, whereas VisibleDrawingIndex goes by the selected cell's record;
// the two need not be the same drawing.
int TScribvane_IF_Adv::AbsoluteDrawingIndex()
{
    return fDrawList->DrawingIndex();
}

int TScribvane_IF_Adv::VisibleDrawingCount()
{
    return drawings().VisibleDrawingCount();
}

bool TScribvane_IF_Adv::Hidden(int DrawingNo)
{
    return drawings().getHidden(DrawingNo);
}

// Index counts visible drawings only. This method and the two after it convert it before asking
// the list, while AbsoluteFullDrawingName passes its index on unchanged.
QString TScribvane_IF_Adv::VisibleDescription(int Index)
{
    return drawings().getDescription(drawings().VisibleToAbsolute(Index));
}

QString TScribvane_IF_Adv::VisibleDrawingName(int Index)
{
    return drawings().getDrawing_Page(drawings().VisibleToAbsolute(Index));
}

QString TScribvane_IF_Adv::VisibleFullDrawingName(int Index)
{
    return drawings().getFullDrawingFileName(drawings().VisibleToAbsolute(Index));
}

QString TScribvane_IF_Adv::AbsoluteFullDrawingName(int Index)
{
    return drawings().getFullDrawingFileName(Index);
}

// Writes the header that setDefaultHeader reads back by key name. A key's spelling, spaces
// included, must therefore match in both methods, or the reader falls back to its default.
QString TScribvane_IF_Adv::DefaultHeader()
{
    const QString fileVersion = libraryVersion();
    QString text = kMarker + kCrLf;
    auto line = [&](const QString &key, const QString &value) { text += key + u'=' + value + kCrLf; };
    line(QStringLiteral("Source"), QStringLiteral("OS"));
    line(QStringLiteral("Job"), fDrawList->Job);
    line(QStringLiteral("Location"), fDrawList->Location);
    line(QStringLiteral("Measurement"), fDrawList->Measurement);
    line(QStringLiteral("Version"), QStringLiteral("3"));
    // The creation version stays with the project through later saves; the updating version is
    // that of the running library each time.
    line(QStringLiteral("Created With Version"), fCreationVersion.isEmpty() ? fileVersion : fCreationVersion);
    line(QStringLiteral("Updated With Version"), fileVersion);
    // The current cell's drawing; before any cell with a drawing was made current (a workbook
    // just opened) it is the project's last drawing as it was loaded, so a project opened and
    // saved again keeps the drawing it reopens on.
    const int lastDrawing = fCurrentCell_Info.DrawingIndex >= 0 ? fCurrentCell_Info.DrawingIndex : fLastDrawing;
    line(QStringLiteral("LastDrawing"), QString::number(lastDrawing));
    line(QStringLiteral("Last Manager Tab"), QString::number(FDwgMgrVisibleTab));
    line(QStringLiteral("DualScale"), flag(fDualScale));
    line(QStringLiteral("ProjectUnits"), QString::number(fProjectUnits));
    line(QStringLiteral("DrawingCount"), QString::number(DrawingCount()));
    line(QStringLiteral("DefaultCADColor"), flag(fProjectCADColor));
    line(QStringLiteral("CADWhiteBackground"), flag(fProjectCADBonW));
    line(QStringLiteral("DefaultCADThickLines"), flag(fProjectCADThickLines));
    line(QStringLiteral("DefaultLengthRounding"), QString::number(fProjectLengthRounding));
    line(QStringLiteral("DefaultRound Up"), flag(fProjectRoundUp));
    line(QStringLiteral("DefaultUseDualScale"), flag(fUseDualScaleProject));
    line(QStringLiteral("DefaultDualScale"), flag(fDualScaleProject));
    // One filled caption makes all three be written. An empty one then reads back as empty,
    // whereas a missing key would be replaced by the user's default report title.
    if (!fPrintCaption1.isEmpty() || !fPrintCaption2.isEmpty() || !fPrintCaption3.isEmpty()) {
        line(QStringLiteral("PrintCaption1"), fPrintCaption1);
        line(QStringLiteral("PrintCaption2"), fPrintCaption2);
        line(QStringLiteral("PrintCaption3"), fPrintCaption3);
        line(QStringLiteral("ShowPrintTitleDialog"), flag(fShowPrintTitleDialog));
    } else {
        line(QStringLiteral("ShowPrintTitleDialog"), QStringLiteral("1"));
    }
    return text;
}

void TScribvane_IF_Adv::setDefaultHeader(const QString &value)
{
    // No marker means no stored header, so the project starts from the defaults and counts as
    // created by the running library.
    if (!value.contains(kMarker)) {
        fDrawList->Job.clear();
        fDrawList->Location.clear();
        fDrawList->Measurement.clear();
        fDrawList->Version = 3;
        fLastDrawing = -1;
        fDualScale = false;
        LoadProjectDefaults();
        fShowPrintTitleDialog = true;
        fCreationVersion = libraryVersion();
        fDrawList->CreationVersion = static_cast<int>(TZavGetVersionInfo::StringToVersion(fCreationVersion));
        fUpdateVersion = fCreationVersion;
    } else {
        const KeyValues values(linesAfterMarker(value));
        fDrawList->Job = values.text("Job");
        fDrawList->Location = values.text("Location");
        fDrawList->Measurement = values.text("Measurement");
        // A missing or unreadable version counts as 0, which is below 3 and so asks for an update.
        fDrawList->Version = rtl::StrToIntDef(values.text("Version"), 0);
        fUpdateRequired = fDrawList->Version < 3;
        // Only remembered here, because the drawings are emptied below. ApplyDefaults opens it
        // once they have been loaded again.
        fLastDrawing = values.number("LastDrawing", -1);
        fCreationVersion = values.text("Created With Version");
        if (fCreationVersion.isEmpty()) {
            fCreationVersion = QStringLiteral("Earlier than 9.0.1.14");
            fDrawList->CreationVersion = 0;
        } else {
            fDrawList->CreationVersion = static_cast<int>(TZavGetVersionInfo::StringToVersion(fCreationVersion));
        }
        fUpdateVersion = values.text("Updated With Version");
        fDualScale = values.text("DualScale") == QLatin1String("1");
        FDwgMgrVisibleTab = values.number("Last Manager Tab", 0);
        // Projects saved without one of these keys take the user's present default for it.
        fProjectUnits = values.number("ProjectUnits", fDefaults.Units);
        fProjectCADColor = values.number("DefaultCADColor", fCADDefaults.CADColor ? 1 : 0) == 1;
        fProjectCADThickLines = values.number("DefaultCADThickLines", fCADDefaults.CADThickLines ? 1 : 0) == 1;
        fProjectCADBonW = true;
        fProjectLengthRounding = values.number("DefaultLengthRounding", fDefaults.LengthRounding);
        fProjectRoundUp = values.number("DefaultRound Up", fDefaults.RoundUp ? 1 : 0) == 1;
        fUseDualScaleProject = values.number("DefaultUseDualScale", fDefaults.UseDualScale ? 1 : 0) == 1;
        fDualScaleProject = values.number("DefaultDualScale", fDefaults.DualScale ? 1 : 0) == 1;
        fPrintCaption1 = values.text("PrintCaption1", fDefaults.ReportTitle[0]);
        fPrintCaption2 = values.text("PrintCaption2", fDefaults.ReportTitle[1]);
        fPrintCaption3 = values.text("PrintCaption3", fDefaults.ReportTitle[2]);
        fShowPrintTitleDialog = values.text("ShowPrintTitleDialog") == QLatin1String("1");
    }
    // Drawings of the previous project go last, together with what was remembered under their
    // numbers.
    drawings().Empty();
    forgetProjectDrawings();
}

// Loads a whole project from one text: header values, then search paths and drawings after the
// Part 2 line. From version 2 on, the drawings are found by line position, not by key.
void TScribvane_IF_Adv::setDefaultData(const QString &value)
{
    fDefaultHeader = value;
    const qsizetype at = value.indexOf(kMarker);
    if (at < 0)
        return;
    // Just the text before the marker is kept as the default header; text without a marker is kept
    // whole and nothing else is loaded.
    fDefaultHeader = value.left(at);
    rtl::StringList all;
    all.setText(value);
    // Blank lines stay in this list, unlike in linesAfterMarker, because the positions counted
    // below depend on them.
    QStringList lines;
    for (int i = 0; i < all.count(); ++i)
        lines << all[i];
    const KeyValues values(lines);
    fDrawList->Job = values.text("Job");
    fDrawList->Location = values.text("Location");
    fDrawList->Measurement = values.text("Measurement");
    fDrawList->Version = values.number("Version", 0);
    fLastDrawing = values.number("LastDrawing", -1);
    fCreationVersion = values.text("Created With Version");
    // "Earlier" occurs in the wording setDefaultHeader uses for projects without a creation
    // version. Such text has no number to convert, so it counts as 0.
    fDrawList->CreationVersion = fCreationVersion.contains(QLatin1String("Earlier"))
        ? 0
        : static_cast<int>(TZavGetVersionInfo::StringToVersion(fCreationVersion));
    fUpdateVersion = values.text("Updated With Version");

    drawings().Empty();
    forgetProjectDrawings();
    fUpdateRequired = fDrawList->Version < 3;
    // Below version 2 only the values read above are taken; no paths or drawings are loaded.
    if (fDrawList->Version < 2)
        return;
    int part2 = static_cast<int>(lines.indexOf(kPart2));
    const int paths = values.number("PathCount", 0);
    // The counts are trusted only as far as the text goes: a count past the last line stops at
    // the end instead of failing half-way through the project.
    const int last = static_cast<int>(lines.size()) - 1;
    if (part2 > 0 && part2 < last && paths > 0)
        for (int i = 1; i <= paths && part2 + i <= last; ++i)
            drawings().LoadPathInfo(lines[part2 + i]);
    // Moves past the path lines. With Part 2 at index 20, PathCount 2 and DrawingCount 3, paths
    // are at 21 and 22 and drawings at 23 to 25.
    part2 += paths;
    const int count = values.number("DrawingCount", 0);
    for (int i = 1; i <= count && part2 + i <= last; ++i) {
        // A negative PathCount can pull part2 below zero: a marker at index 2 with a count of -5
        // gives -3, so the first two rounds are skipped.
        if (part2 + i < 0)
            continue;
        if (fDrawList->Version > 2)
            drawings().LoadDrawingInfo_V3(lines[part2 + i]);
        else
            drawings().LoadDrawingInfo(lines[part2 + i]);
    }
    // Defaults to 0, not -1, since a drawing is to be opened here. The index must lie below both
    // the stated count and the number really loaded; 5 in a project of three drawings opens
    // drawing 0.
    const int lastDrawing = values.number("LastDrawing", 0);
    if (count > 0 && drawings().Count() > 0)
        fDrawList->setDrawingIndex(
            lastDrawing >= 0 && lastDrawing < count && lastDrawing < drawings().Count() ? lastDrawing : 0);
}

void TScribvane_IF_Adv::Clear(bool ARestore)
{
    if (ARestore)
        RestoreSettings();
    fUpdateRequired = false;
    fLastDrawing = -1;
    fShowPrintTitleDialog = true;
    fCurrentCell_Info.Initialize(fCurrentCell_Info.Units);
    fDrawList->Empty();
    forgetProjectDrawings();
    fDrawList->Job.clear();
    fDrawList->Location.clear();
    fDrawList->Measurement.clear();
    fCreationVersion.clear();
}

// Both the remembered lines and the component's cache belong to the project being left, whose
// drawing numbers the next one uses again. fTakeoff is tested directly, so clearing a project
// works without a component.
void TScribvane_IF_Adv::forgetProjectDrawings()
{
    m_linesBeforeLooking.clear();
    if (fTakeoff)
        fTakeoff->PurgeCache();
}

void TScribvane_IF_Adv::NewProject()
{
    fDwgMgrTab = 0;
    LoadProjectDefaults();
    InitCellFromDrawing(fCurrentCell_Info);
    Clear(true);
}

// Begins a reload of the cells, which CellsLoaded ends by resetting ListCleared. The reference
// "**" means that no cell is selected, so Load then goes by the key in the text itself.
void TScribvane_IF_Adv::ClearCells()
{
    fDrawList->setSRC(QStringLiteral("**"));
    fCurrentCell_Info.CellRef = QStringLiteral("**");
    fDrawList->ClearCellLists();
    fDrawList->ListCleared = true;
}

void TScribvane_IF_Adv::CellsLoaded()
{
    fDrawList->ListCleared = false;
}

// To be called after the drawings are loaded. A remembered index of -1 or beyond the list leaves
// the current drawing as it is.
void TScribvane_IF_Adv::ApplyDefaults()
{
    if (fLastDrawing >= 0 && fLastDrawing < drawings().Count())
        fDrawList->setDrawingIndex(fLastDrawing);
}
