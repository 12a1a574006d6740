/*
 * Implements the on-screen drawing list: it turns drawing lines into m_info and back, adds, finds
 * and loads drawings, and keeps their folders in PathList. A line names its folder by position in
 * PathList, so PathList has to be filled before lines that refer to it are selected, and its
 * entries must keep their places while lines use them. Changes to the current drawing go through
 * m_info and WriteDrawingInfo, while changes by index edit the stored line. When a drawing's file
 * is replaced, values that suit only the old kind of file are reset before the line is written.
 */
#include "model/ZavDrawingList.h"

#include "model/DrawingHelpers.h"
#include "model/FileKinds.h"
#include "model/TextHelpers.h"
#include "model/ZavRecordText.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/StringList.h"

#include <algorithm>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

} // namespace

TZavDrawingListOS::TZavDrawingListOS(QObject *parent, TZavMessageDialogEvent onMessage) : TZavCustomDrawingList(parent)
{
    OnMessageEvent = std::move(onMessage);
    m_info.LayersVisible = QStringLiteral("FF");
    m_info.LayersFrozen = QStringLiteral("00");
    m_info.ShowColors = m_info.WhiteBackground = m_info.ShowThickLines = true;
    // Called while constructing, so it runs this class's version even when a further subclass
    // overrides it.
    decodeNoDrawing();
}

std::unique_ptr<TZavCustomCellList> TZavDrawingListOS::CreateCellList(int version) const
{
    auto cells = std::make_unique<TZavCellListOS>();
    cells->setVersion(version);
    return cells;
}

TZavCellListOS *TZavDrawingListOS::celllistOS() const
{
    // The cast is valid because CreateCellList makes a TZavCellListOS; an override in a subclass
    // must keep to that. Null stays null.
    return static_cast<TZavCellListOS *>(celllist());
}

// The made-up line has path -1, so ReadDrawingInfo returns before its repair and warning. Its
// drawing number is the present highest one, so decoding it does not raise that number.
void TZavDrawingListOS::decodeNoDrawing()
{
    ReadDrawingInfo(QStringLiteral("(None),0,-1=") + QString::number(m_highestDrawing) +
                    MakeDefaultDrawingInfo(200, 200, 1700, 2200, 4));
}

// Returns values 2 to 43 with a leading comma, ready to follow the drawing number that callers
// write as value 1. Position gives each value its meaning, so a value added or dropped here shifts
// all that follow. The -1 for value 28 is what getAcrobatMultiplier takes as not yet set.
QString TZavDrawingListOS::MakeDefaultDrawingInfo(int DpiX, int DpiY, int SizeX, int SizeY, int ViewerVersion) const
{
    auto n = [](int64_t v) { return QString::number(v); };
    return u',' + n(DpiX) + u',' + n(DpiY) + u',' + n(SizeX) + u',' + n(SizeY) + QStringLiteral(",0,1,,0.0,1,") +
        n(m_defaultLineStyle) + u',' + n(m_defaultPointStyle) + u',' + n(m_defaultLineColor) + u',' +
        n(m_defaultLineWidth) + u',' + n(m_defaultFillStyle) + QStringLiteral(",0,0,0,3,1,FF,-1,-1,0,0,") +
        n(ViewerVersion) + QStringLiteral(",0,-1,0,4,,**,0,0.0,,0.0,1,200,200,0,10.0,0,1");
}

// An index outside PathList, -1 included, gives an empty folder, so that the file name stands
// alone.
QString TZavDrawingListOS::folderOf(int pathIdx) const
{
    return pathIdx >= 0 && pathIdx < PathList.size() ? PathList[pathIdx] : QString();
}

// Line may be a reference to the stored line that WriteDrawingInfo replaces below, so it must not
// be read after that call.
void TZavDrawingListOS::ReadDrawingInfo(const QString &Line)
{
    QString name, values;
    int page = 0, path = -1;
    SplitNamePagePath(Line, name, values, page, path);
    m_info.FileName = name;
    m_info.Page = page;
    m_info.PathIdx = path;
    ReadDrawingValues(values, m_info);
    // Keeps the highest number at or above any number decoded so far, so that AddDrawing can count
    // on from it.
    m_highestDrawing = std::max(m_highestDrawing, m_info.DrawingNumber);
    m_fileName = name;
    if (path == -1)
        return;
    if (path >= 0 && path < PathList.size()) {
        // Joined without a separator, so the entries of PathList must end with one.
        m_fileName = PathList[path] + name;
        return;
    }
    // The values are decoded before the repaired line is written, so the rewrite keeps them.
    m_info.PathIdx = -1;
    // With -1 stored, the next decode of this line returns early, so the warning is not repeated
    // for it. When no drawing is current the write does nothing.
    WriteDrawingInfo();
    if (OnDescriptionChange)
        OnDescriptionChange(0, QString(), this);
    if (OnMessageEvent) {
        int result = 0;
        OnMessageEvent(QStringLiteral("Drawing Information"),
                       QStringLiteral("Invalid path for drawing ") + m_fileName + QStringLiteral(".\n") +
                           QStringLiteral("Defaulting to no path."),
                       rtl::TMsgDlgType::mtWarning, rtl::TMsgDlgButtons{rtl::mbOK}, 0, rtl::mbRetry, result, this);
    }
}

// The key takes its name from m_fileName, not m_info.FileName, so code that changes the file has
// to set both. Value 1 is written as the drawing's present index. Does nothing without a current
// drawing.
void TZavDrawingListOS::WriteDrawingInfo()
{
    if (!inRange(m_drawingNo))
        return;
    m_drawings[m_drawingNo].line = rtl::ExtractFileName(m_fileName) + u',' + QString::number(m_info.Page) + u',' +
        QString::number(m_info.PathIdx) + u'=' + WriteDrawingValues(m_info, m_drawingNo);
}

QString TZavDrawingListOS::getDrawingInfo(int iIndex) const
{
    return TZavCustomDrawingList::getDrawingInfo(iIndex);
}

void TZavDrawingListOS::AddDrawing(const QString &DrawingFile, int Page, int newVersion, int VwrVer)
{
    const QString name = rtl::ExtractFileName(DrawingFile);
    // Checked before the number and the folder are taken, so a refused name leaves the list as it
    // was.
    if (!IsStorableDrawingFileName(name))
        throw eDrawListException(QStringLiteral("A drawing file name cannot contain \"=\" or a line break: ") + name);
    // Starts from -1 in an empty list, so the first drawing gets number 0.
    ++m_highestDrawing;
    const int path = AddPath(rtl::ExtractFilePath(DrawingFile));
    const QString line = name + u',' + QString::number(Page) + u',' + QString::number(path) + u'=' +
        QString::number(m_highestDrawing) + MakeDefaultDrawingInfo(200, 200, 1700, 2200, VwrVer);
    appendDrawing(line, QString(), newVersion);
    SetDrawingNo(Count() - 1);
}

// Unlike AddDrawing, takes the name as given and a ready index into PathList. The index is not
// checked here, but selecting the new drawing resets one outside PathList to -1 and warns.
void TZavDrawingListOS::AddDrawingEntry(const QString &FileName, int Page, int DpiX, int DpiY, int SizeX, int SizeY,
                                        int Path)
{
    if (!IsStorableDrawingFileName(FileName))
        throw eDrawListException(QStringLiteral("A drawing file name cannot contain \"=\" or a line break: ") +
                                 FileName);
    ++m_highestDrawing;
    const QString line = FileName + u',' + QString::number(Page) + u',' + QString::number(Path) + u'=' +
        QString::number(m_highestDrawing) + MakeDefaultDrawingInfo(DpiX, DpiY, SizeX, SizeY, 4);
    appendDrawing(line, QString(), 4);
    SetDrawingNo(Count() - 1);
}

// Compares the whole key as text, ignoring case: "Plan.pdf", 2, 0 finds the line that starts
// "plan.pdf,2,0=". A line without "=" is compared in full. The first match wins; -1 means none.
int TZavDrawingListOS::IndexOf(const QString &FileName, int Page, int Path) const
{
    const QString key = FileName + u',' + QString::number(Page) + u',' + QString::number(Path);
    for (int i = 0; i < Count(); ++i) {
        const QString &line = m_drawings[i].line;
        const qsizetype eq = line.indexOf(u'=');
        const QStringView name = eq >= 0 ? QStringView(line).left(eq) : QStringView(line);
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Takes a key with a full file path and no path index. With its folder at position 0 of PathList,
// "C:\Jobs\plan.pdf,2=..." becomes "plan.pdf,2,0=...". The part after "=" is carried over whole,
// comment lines included.
void TZavDrawingListOS::LoadDrawingInfo(const QString &DrawingInfo)
{
    QString rest = DrawingInfo;
    QString key = NextEqualsField(rest);
    QString pageText = key;
    const QString fullPath = NextCommaFieldLast(pageText);
    const int page = zavrecord::IntField(pageText, 0);
    const QString folder = rtl::ExtractFilePath(fullPath);
    const QString name = rtl::ExtractFileName(fullPath);
    const int path = AddPath(folder);
    const QString text = name + u',' + QString::number(page) + u',' + QString::number(path) + u'=' + rest;
    const int index = IndexOf(name, page, path);
    // A drawing already listed under this key gets the new text but keeps its cells, instead of
    // being listed twice.
    if (index < 0) {
        AddDrawingString(text);
        return;
    }
    replaceFromText(index, text);
    SetDrawingNo(index);
}

// Takes lines that already hold a path index, so PathList must be loaded first.
void TZavDrawingListOS::LoadDrawingInfo_V3(const QString &DrawingInfo)
{
    QString name, rest;
    int page = 0, path = -1;
    SplitNamePagePath(DrawingInfo, name, rest, page, path);
    // A line without a file name still has values worth keeping, so it gets a made-up name and
    // folder. The present count goes into the name: with three drawings it is "Invalid Drawing 3".
    if (name.isEmpty()) {
        const int invalid = AddPath(QStringLiteral("C:\\Invalid Path\\"));
        AddDrawingString(QStringLiteral("Invalid Drawing ") + QString::number(Count()) + QStringLiteral(",0,") +
                         QString::number(invalid) + u'=' + rest);
        return;
    }
    const int index = IndexOf(name, page, path);
    if (index < 0) {
        AddDrawingString(DrawingInfo);
        return;
    }
    replaceFromText(index, DrawingInfo);
    SetDrawingNo(index);
}

void TZavDrawingListOS::setDescription(int iDwg, const QString &Value)
{
    if (!inRange(iDwg))
        return;
    // Converted before splitting and comparing, since a comma in the text would shift the values
    // behind it: "North, level 2" is stored as "North; level 2".
    const QString stored = StorableDescription(Value);
    QString name, rest;
    int page = 0, path = -1;
    SplitNamePagePath(m_drawings[iDwg].line, name, rest, page, path);
    // Every value is kept as it is, empty ones included; a short line is padded to value 31.
    QStringList values = rest.split(u',');
    while (values.size() < 31)
        values << QString();
    // Index 30 is value 31. An equal text neither rewrites the line nor calls the event.
    if (values[30] == stored)
        return;
    values[30] = stored;
    m_drawings[iDwg].line =
        name + u',' + QString::number(page) + u',' + QString::number(path) + u'=' + values.join(u',');
    if (OnDescriptionChange)
        OnDescriptionChange(iDwg, stored, this);
}

// Works on the current drawing through m_info and, unlike the version with an index, does not call
// OnDescriptionChange.
void TZavDrawingListOS::setDescription(const QString &v)
{
    changeValue(m_info.Description, StorableDescription(v));
}

void TZavDrawingListOS::Delete(int Index)
{
    // The drawing's folder stays in PathList: other lines refer to folders by position, and
    // removing an entry would shift them.
    TZavCustomDrawingList::Delete(Index);
}

void TZavDrawingListOS::Empty()
{
    TZavCustomDrawingList::Empty();
    // Cleared after the drawings are gone, so no line is left that points into it.
    PathList.clear();
    decodeNoDrawing();
    m_drawingNo = -1;
}

// Copies the lines and folders, but not the cells, comment lines or search paths. The target is
// emptied first, so it must be a different list. Its last drawing ends up current.
void TZavDrawingListOS::CopyDrawingInfo(TZavDrawingListOS &lDest) const
{
    lDest.Empty();
    if (Count() == 0)
        return;
    // Must come before the lines: AddDrawingString selects each new drawing, and an index outside
    // PathList would be reset to -1.
    lDest.PathList = PathList;
    for (const Drawing &d : m_drawings)
        lDest.AddDrawingString(d.line);
}

QString TZavDrawingListOS::getDrawingFileName(int Index) const
{
    if (!inRange(Index))
        return {};
    QString name, rest;
    int page = 0, path = -1;
    SplitNamePagePath(m_drawings[Index].line, name, rest, page, path);
    return name;
}

int TZavDrawingListOS::getPage(int Index) const
{
    if (!inRange(Index))
        return 0;
    QString name, rest;
    int page = 0, path = -1;
    SplitNamePagePath(m_drawings[Index].line, name, rest, page, path);
    return page;
}

// Returns -1 for a drawing without a folder as well as for an index out of range.
int TZavDrawingListOS::getPath(int Index) const
{
    if (!inRange(Index))
        return -1;
    QString name, rest;
    int page = 0, path = -1;
    SplitNamePagePath(m_drawings[Index].line, name, rest, page, path);
    return path;
}

// Replaces the text before the first "=" and keeps the values as they are. Callers check the index
// and bring m_info into line when the drawing is the current one.
void TZavDrawingListOS::rewriteKey(int index, const QString &name, int page, int path)
{
    QString rest = m_drawings[index].line;
    const qsizetype eq = rest.indexOf(u'=');
    const QString values = eq >= 0 ? rest.mid(eq + 1) : QString();
    m_drawings[index].line = name + u',' + QString::number(page) + u',' + QString::number(path) + u'=' + values;
}

void TZavDrawingListOS::setPage(int Index, int Value)
{
    if (!inRange(Index))
        return;
    rewriteKey(Index, getDrawingFileName(Index), Value, getPath(Index));
    // Without this the next WriteDrawingInfo would put the old page back.
    if (Index == m_drawingNo)
        m_info.Page = Value;
}

void TZavDrawingListOS::setPath(int Index, int Value)
{
    if (!inRange(Index))
        return;
    rewriteKey(Index, getDrawingFileName(Index), getPage(Index), Value);
    // m_fileName keeps the old folder until the drawing is decoded again, which UpdateDrawingPaths
    // does by selecting it at its end.
    if (Index == m_drawingNo)
        m_info.PathIdx = Value;
}

QString TZavDrawingListOS::getDrawing_Page(int Index) const
{
    if (!inRange(Index))
        return {};
    return getDrawingFileName(Index) + QStringLiteral(", Page ") + QString::number(getPage(Index));
}

QString TZavDrawingListOS::getFullDrawingFileName(int Index) const
{
    if (!inRange(Index))
        return {};
    return getDrawingAndPath(Index) + QStringLiteral(", Page ") + QString::number(getPage(Index));
}

QString TZavDrawingListOS::getDrawingAndPath(int Index) const
{
    if (!inRange(Index))
        return {};
    return folderOf(getPath(Index)) + getDrawingFileName(Index);
}

void TZavDrawingListOS::ReplaceDrawingFileInfo(const QString &ANewName, int ANewPage, TZavViewerType AViewerType)
{
    if (!inRange(m_drawingNo))
        return;
    if (!IsStorableDrawingFileName(rtl::ExtractFileName(ANewName)))
        throw eDrawListException(QStringLiteral("A drawing file name cannot contain \"=\" or a line break: ") +
                                 rtl::ExtractFileName(ANewName));
    const int path = AddPath(rtl::ExtractFilePath(ANewName));
    // Must run before m_info gets the new name and viewer type, because it tells the old file's
    // kind from them.
    forgetOtherKindsView(ANewName);
    m_fileName = ANewName;
    m_info.FileName = rtl::ExtractFileName(ANewName);
    m_info.Page = ANewPage;
    m_info.PathIdx = path;
    m_info.ViewerType = AViewerType;
    WriteDrawingInfo();
}

// Changes m_info alone; the caller writes the line afterwards. Cells keep their own scales.
void TZavDrawingListOS::forgetOtherKindsView(const QString &newName)
{
    const auto isCad = [](const QString &name) {
        const TsvFileType kind = FileTypeOfName(name);
        return kind == svft_CAD || kind == svft_CAD2;
    };
    // Either sign is enough: a drawing shown by the CAD viewer counts as CAD whatever its file
    // name says.
    const bool wasCad = m_info.ViewerType == tv_CAD || isCad(m_info.FileName);
    const bool nowCad = isCad(newName);
    if (wasCad == nowCad)
        return;
    // A paper scale keeps its name and takes the paper factor of that name; a CAD factor is the
    // size of a drawing unit, which a sheet has not, and a sheet's factor says nothing of a CAD
    // drawing's unit: without a name that means the same on the new file, the drawing asks for
    // its scale again rather than measure with the old factor.
    const auto rescale = [&](QString &scale, double &factor) {
        // A change to CAD never yields a factor, so both scales are cleared. A change to paper
        // keeps a scale if its name is known for the drawing's units.
        const std::optional<double> paper = nowCad ? std::nullopt : PaperScaleFactor(m_info.Units, scale);
        if (paper) {
            factor = *paper;
        } else {
            scale.clear();
            factor = 0;
        }
    };
    rescale(m_info.Scale, m_info.Factor);
    rescale(m_info.ScaleY, m_info.FactorY);
    // A second scale without a factor cannot be measured with, so the drawing goes back to one
    // scale.
    if (m_info.FactorY == 0)
        m_info.DualScale = false;
    // A CAD zoom is a percentage of the drawing fitted into a small box, a sheet's of its pixels;
    // layer flags and the layout name the old file's layers: the new file opens whole, every
    // layer shown.
    m_info.Zoom = -1;
    m_info.ZoomOrigin = {};
    // getLayerVisible counts a layer without a flag as visible, so an empty text shows them all.
    m_info.LayersVisible.clear();
    m_info.LayersFrozen.clear();
    m_info.LayoutIndex = -1;
    // Its resolution and size are the old file's too: the new one is opened as a first time.
    m_info.FirstOpen = true;
}

// Type 0 gives the current drawing a new file and page, type 1 changes the current drawing's
// folder for every drawing that shares it, and type 2 puts all drawings into one folder. Other
// types change nothing.
void TZavDrawingListOS::UpdateDrawingPaths(const QString &sFileName, int iPage, int UpdateType)
{
    if (Count() == 0)
        return;
    const int rememberedDrawing = m_drawingNo;
    const int rememberedPath = m_info.PathIdx;
    const QString folder = rtl::ExtractFilePath(sFileName);
    switch (UpdateType) {
    case 0:
        if (inRange(m_drawingNo)) {
            if (!IsStorableDrawingFileName(rtl::ExtractFileName(sFileName)))
                throw eDrawListException(QStringLiteral("A drawing file name cannot contain \"=\" or a line break: ") +
                                         rtl::ExtractFileName(sFileName));
            const int path = AddPath(folder);
            forgetOtherKindsView(sFileName);
            m_fileName = sFileName;
            m_info.FileName = rtl::ExtractFileName(sFileName);
            m_info.PathIdx = path;
            // A file of another kind than the drawing's viewer shows is opened by its own kind,
            // or the drawing could never be opened again.
            if (!ViewerTypeShowsFileType(m_info.ViewerType, FileTypeOfName(sFileName)))
                m_info.ViewerType = tv_Default;
            // Sets the page in m_info; the key it writes still has the old name, which the
            // WriteDrawingInfo call after it replaces.
            setPage(m_drawingNo, iPage);
            WriteDrawingInfo();
        }
        break;
    case 1:
        // The entry keeps its position, so lines that refer to it need no rewrite. With path -1
        // there is no folder to change.
        if (rememberedPath >= 0 && rememberedPath < PathList.size())
            PathList[rememberedPath] = folder;
        break;
    case 2:
        // With a single entry left, position 0 is the only valid one, so every line is pointed at
        // it.
        PathList = QStringList{folder};
        for (int i = 0; i < Count(); ++i)
            setPath(i, 0);
        break;
    default:
        break;
    }
    // Decodes the line again so that m_fileName picks up the changed folder.
    SetDrawingNo(rememberedDrawing);
}

void TZavDrawingListOS::UpdateAfterSave(int ASizeX, int ASizeY, int AXRes, int AYRes, TZavViewerType AViewer,
                                        int AMultiplier, int ARotation)
{
    m_info.SizeX = ASizeX;
    m_info.SizeY = ASizeY;
    m_info.DpiX = AXRes;
    m_info.DpiY = AYRes;
    m_info.ViewerType = AViewer;
    m_info.Acrobat_Multiplier = AMultiplier;
    m_info.Rotation = ARotation;
    WriteDrawingInfo();
}

// Returns the position of the folder, adding it only if it is not yet listed. Case is ignored, and
// the spelling listed first is kept.
int TZavDrawingListOS::AddPath(const QString &PathString)
{
    for (int i = 0; i < PathList.size(); ++i)
        if (PathList[i].compare(PathString, Qt::CaseInsensitive) == 0)
            return i;
    PathList.append(PathString);
    return static_cast<int>(PathList.size()) - 1;
}

// Searches backwards from just before AStart, or from the end for -1, so the last result can be
// passed in to find the next earlier match. With matches at 1 and 4 the calls give 4, then 1, then
// -1.
int TZavDrawingListOS::FindPath(const QString &PathString, int AStart) const
{
    int start = AStart == -1 ? static_cast<int>(PathList.size()) - 1 : AStart - 1;
    start = std::min(start, static_cast<int>(PathList.size()) - 1);
    for (int i = start; i >= 0; --i)
        if (PathList[i].compare(PathString, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Appends without looking for duplicates, unlike AddPath: skipping one would shift the positions
// that stored lines refer to.
void TZavDrawingListOS::LoadPathInfo(const QString &PathString)
{
    PathList.append(PathString);
}

QString TZavDrawingListOS::PathData() const
{
    rtl::StringList list(PathList);
    return list.text();
}

// Replaces the whole list without decoding the current drawing again, so it belongs before the
// drawing lines are loaded.
void TZavDrawingListOS::setPathData(const QString &text)
{
    rtl::StringList list;
    list.setText(text);
    PathList = list.lines();
}

// Turns a list separated by ";" into lines: "a;b" gives "a\r\nb\r\n". A text without ";" is
// returned as stored, with no line break added. These paths are not part of the drawing line.
QString TZavDrawingListOS::getXRefSearchPaths(int ADrawingNo) const
{
    if (!inRange(ADrawingNo))
        return {};
    const QString &text = m_drawings[ADrawingNo].xrefPaths;
    if (!text.contains(u';'))
        return text;
    QString out;
    for (const QString &folder : text.split(u';'))
        out += folder + kCRLF;
    return out;
}

void TZavDrawingListOS::setXRefSearchPaths(int ADrawingNo, const QString &Value)
{
    if (inRange(ADrawingNo))
        m_drawings[ADrawingNo].xrefPaths = Value;
}

void TZavDrawingListOS::setPathIdx(int v)
{
    m_info.PathIdx = v;
    m_fileName = folderOf(v) + m_info.FileName;
    WriteDrawingInfo();
}

bool TZavDrawingListOS::ShowColors() const
{
    return hasCells() ? celllistOS()->ShowColors() : m_info.ShowColors;
}
void TZavDrawingListOS::setShowColors(bool v)
{
    m_info.ShowColors = v;
    WriteDrawingInfo();
}
bool TZavDrawingListOS::ShowThickLines() const
{
    return hasCells() ? celllistOS()->ShowThickLines() : m_info.ShowThickLines;
}
void TZavDrawingListOS::setShowThickLines(bool v)
{
    m_info.ShowThickLines = v;
    WriteDrawingInfo();
}
bool TZavDrawingListOS::WhiteBackground() const
{
    return hasCells() ? celllistOS()->WhiteBackground() : m_info.WhiteBackground;
}
void TZavDrawingListOS::setWhiteBackground(bool v)
{
    m_info.WhiteBackground = v;
    WriteDrawingInfo();
}
void TZavDrawingListOS::setLayersVisible(const QString &v)
{
    // Cut to the limit so that the flags cannot grow the line without bound.
    m_info.LayersVisible = v.left(zavrecord::kMaxLayerFlags);
    WriteDrawingInfo();
}
void TZavDrawingListOS::setLayersFrozen(const QString &v)
{
    m_info.LayersFrozen = v.left(zavrecord::kMaxLayerFlags);
    WriteDrawingInfo();
}
bool TZavDrawingListOS::getLayerVisible(int Index) const
{
    if (Index < 0 || Index >= m_info.LayersVisible.size())
        return true;
    return m_info.LayersVisible[Index] == u'1';
}
void TZavDrawingListOS::setLayerVisible(int Index, bool Value)
{
    if (Index < 0 || Index >= zavrecord::kMaxLayerFlags)
        return;
    // Fills the gap with visible flags, so layers that had none stay visible. Hiding layer 4 when
    // the flags are "10" first gives "10111" and then "10110".
    while (m_info.LayersVisible.size() <= Index)
        m_info.LayersVisible += u'1';
    m_info.LayersVisible[Index] = Value ? u'1' : u'0';
    WriteDrawingInfo();
}

double TZavDrawingListOS::Zoom() const
{
    return hasCurrentCell() ? celllistOS()->Zoom() : m_info.Zoom;
}
void TZavDrawingListOS::setZoom(double v)
{
    // Stored on the drawing as well as the cell, since WriteDrawingInfo encodes m_info.
    m_info.Zoom = v;
    if (hasCurrentCell())
        celllistOS()->setZoom(v);
    WriteDrawingInfo();
}
QPoint TZavDrawingListOS::ZoomOrigin() const
{
    return hasCells() ? celllistOS()->ZoomOrigin() : m_info.ZoomOrigin;
}
void TZavDrawingListOS::setZoomOrigin(const QPoint &v)
{
    m_info.ZoomOrigin = v;
    if (TZavCellListOS *cells = celllistOS())
        cells->setZoomOrigin(v);
    WriteDrawingInfo();
}
void TZavDrawingListOS::setOriginX(double v)
{
    m_info.ZoomOrigin.setX(rtl::RoundToInt(v));
}
void TZavDrawingListOS::setOriginY(double v)
{
    m_info.ZoomOrigin.setY(rtl::RoundToInt(v));
}

void TZavDrawingListOS::setAcrobat_Multiplier(double v)
{
    m_info.Acrobat_Multiplier = v;
    // Also becomes the default, which later drawings without a multiplier of their own pick up.
    DefaultMultiplier = v;
    WriteDrawingInfo();
}

// Not a plain getter: a multiplier of -1 is replaced by the default and written to the line. After
// 2 was set on one drawing, a new drawing returns 2 and stores it. While the default is itself -1,
// the result stays -1.
double TZavDrawingListOS::getAcrobatMultiplier()
{
    if (m_info.Acrobat_Multiplier == -1)
        setAcrobat_Multiplier(DefaultMultiplier);
    return m_info.Acrobat_Multiplier;
}

// This and the style and rounding getters below ask only for a drawing with cells, where the base
// class asks for a valid current cell.
int TZavDrawingListOS::GetCellUnits() const
{
    return hasCells() ? celllist()->Units() : m_info.Units;
}
int TZavDrawingListOS::GetStyle() const
{
    return hasCells() ? celllist()->Style() : m_info.Style;
}
void TZavDrawingListOS::SetStyle(int v)
{
    m_info.Style = v;
    if (hasCells()) {
        celllist()->setStyle(v);
        WriteDrawingInfo();
    }
}
int TZavDrawingListOS::GetRounding() const
{
    return hasCells() ? celllist()->Rounding() : m_info.Rounding;
}
bool TZavDrawingListOS::GetRoundUp() const
{
    return hasCells() ? celllist()->RoundUp() : m_info.RoundUp;
}
void TZavDrawingListOS::SetUnits(int v)
{
    // Goes into m_info first, because the line written at the end is encoded from there and not
    // from the cells.
    m_info.Units = v;
    if (TZavCustomCellList *cells = celllist())
        cells->setUnits(v);
    WriteDrawingInfo();
}
