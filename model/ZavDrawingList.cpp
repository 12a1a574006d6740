/*
 * Keeps an ordered list of drawings, each stored as one text line plus the cell list it owns, and
 * holds the decoded values of the current drawing in m_info. Selecting a drawing passes its line
 * to the subclass's ReadDrawingInfo; setters change m_info and then call WriteDrawingInfo to
 * encode it back, so the line and m_info describe the same drawing. Style and scale getters prefer
 * the current cell and fall back to m_info. Queries about a drawing by index parse its stored
 * line, so they need no selection. An index of -1 means no drawing is current, and m_info then
 * holds a new drawing's defaults.
 */
#include "model/ZavDrawingList.h"

#include "model/TextHelpers.h"
#include "model/ZavRecordText.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/StringList.h"

#include <algorithm>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

QString badIndexMessage(int index)
{
    return QStringLiteral("Invalid drawing index: ") + QString::number(index);
}

} // namespace

TZavCustomDrawingList::TZavCustomDrawingList(QObject *parent) : QObject(parent) { }

TZavCustomDrawingList::~TZavCustomDrawingList() = default;

// Null when no drawing is current. The list keeps ownership, so the pointer must not be used after
// Delete or Empty has removed the drawing.
TZavCustomCellList *TZavCustomDrawingList::celllist() const
{
    return inRange(m_drawingNo) ? m_drawings[m_drawingNo].cells.get() : nullptr;
}

TZavCustomCellList *TZavCustomDrawingList::getCells(int Index) const
{
    return inRange(Index) ? m_drawings[Index].cells.get() : nullptr;
}

int TZavCustomDrawingList::getCellCount(int Index) const
{
    const TZavCustomCellList *cells = getCells(Index);
    return cells ? cells->Count() : 0;
}

// An index out of range is ignored and the present selection stays. The same index is not skipped:
// its line is decoded again, which callers use after replacing the text.
void TZavCustomDrawingList::SetDrawingNo(int Value)
{
    if (!inRange(Value))
        return;
    // Set before decoding, because ReadDrawingInfo may repair the line through WriteDrawingInfo,
    // which writes to the drawing at m_drawingNo.
    m_drawingNo = Value;
    ReadDrawingInfo(m_drawings[Value].line);
}

void TZavCustomDrawingList::SetDrawingIndex(int Value)
{
    if (Value == -1) {
        // Cleared before the defaults are decoded, so that a write made during decoding cannot
        // land on the drawing that was current.
        m_drawingNo = -1;
        decodeNoDrawing();
        m_drawingNo = -1;
        return;
    }
    SetDrawingNo(Value);
}

// The first line becomes the drawing line even when it is empty; later lines are kept unless
// blank, each ended with a line break. For example "A\r\n\r\nB" gives the line "A" and the
// comments "B\r\n".
void TZavCustomDrawingList::splitText(const QString &text, QString &line, QString &comments)
{
    rtl::StringList lines;
    lines.setText(text);
    line = lines.isEmpty() ? QString() : lines[0];
    comments.clear();
    for (int i = 1; i < lines.count(); ++i)
        if (!lines[i].isEmpty())
            comments += lines[i] + kCRLF;
}

// Does not select the new drawing; callers do that afterwards, when the index Count() - 1 exists.
void TZavCustomDrawingList::appendDrawing(const QString &line, const QString &comments, int version)
{
    auto cells = CreateCellList(version);
    cells->DrawingComments = comments;
    m_drawings.push_back(Drawing{line, std::move(cells), QString()});
}

void TZavCustomDrawingList::AddDrawingString(const QString &DrawingString)
{
    QString line, comments;
    splitText(DrawingString, line, comments);
    appendDrawing(line, comments, 4);
    SetDrawingNo(Count() - 1);
}

// The caller checks the index. The drawing keeps its cell list, and m_info is not touched, so the
// drawing has to be selected again for the new values to show.
void TZavCustomDrawingList::replaceFromText(int index, const QString &text)
{
    QString line, comments;
    splitText(text, line, comments);
    m_drawings[index].line = line;
    m_drawings[index].cells->DrawingComments = comments;
}

QString TZavCustomDrawingList::getDrawingInfo(int iIndex) const
{
    if (!inRange(iIndex))
        return {};
    // Comment lines already end with a line break, so this text can go back through
    // replaceFromText unchanged.
    return m_drawings[iIndex].line + kCRLF + m_drawings[iIndex].cells->DrawingComments;
}

void TZavCustomDrawingList::setDrawingInfo(int iIndex, const QString &Text)
{
    // The host passes the index: a negative one or one far past any real project would append
    // empty drawings without bound.
    if (iIndex < 0 || iIndex >= kMaxDrawings)
        throw eDrawListException(badIndexMessage(iIndex));
    // Fills the gap with empty drawings up to the index: with two drawings and index 4, drawings
    // 2, 3 and 4 are appended before drawing 4 gets its text.
    while (Count() <= iIndex)
        AddDrawingString(QString());
    replaceFromText(iIndex, Text);
    // Going through -1 resets m_info to the defaults, and the second call decodes the replaced
    // line. The drawing stays current afterwards.
    SetDrawingIndex(-1);
    SetDrawingIndex(iIndex);
}

// Drawings after the deleted one move down by one. Deleting drawing 3 while 5 is current makes the
// current index 4; m_info still fits, because it is the same drawing. Deleting the current drawing
// leaves none current.
void TZavCustomDrawingList::Delete(int Index)
{
    if (!inRange(Index))
        return;
    m_drawings[Index].cells->Clear();
    m_drawings.erase(m_drawings.begin() + Index);
    if (m_drawingNo == Index)
        SetDrawingIndex(-1);
    else if (m_drawingNo > Index)
        --m_drawingNo;
}

void TZavCustomDrawingList::Empty()
{
    m_drawings.clear();
    // Reset before the defaults are decoded: decodeNoDrawing may put this number into its line,
    // and the old highest number would otherwise live on.
    m_highestDrawing = -1;
    SetDrawingIndex(-1);
}

void TZavCustomDrawingList::ClearCellLists()
{
    for (Drawing &d : m_drawings)
        d.cells->Clear();
}

void TZavCustomDrawingList::PurgePhantoms()
{
    for (Drawing &d : m_drawings)
        d.cells->PurgePhantoms();
}

// Returns the first drawing whose cell list knows the cell, or -1.
int TZavCustomDrawingList::FindDrawingNo(const QString &RowCol)
{
    for (int i = 0; i < Count(); ++i)
        if (m_drawings[i].cells->FindCellInfo(RowCol) >= 0)
            return i;
    return -1;
}

// Compares the scale texts, not the factors, of the current drawing's cells. Scale() reads the
// current cell, so the loop moves the cell index through the whole list and must run to its end,
// where the remembered index is put back.
bool TZavCustomDrawingList::MultipleScales()
{
    TZavCustomCellList *cells = celllist();
    if (!cells)
        return false;
    const int remembered = cells->CellIndex();
    const QString scale = cells->Scale();
    bool result = false;
    for (int i = 0; i < cells->Count(); ++i) {
        cells->setCellIndex(i);
        if (cells->Scale() != scale)
            result = true;
    }
    cells->setCellIndex(remembered);
    return result;
}

// Widens the range passed in instead of starting a new one, so the caller must set the four values
// first. A minimum of 10 passed in with an object at 3 comes back as 3; without any points the
// values stay as they were.
void TZavCustomDrawingList::MinMax(double &dMinX, double &dMaxX, double &dMinY, double &dMaxY)
{
    TZavCustomCellList *cells = celllist();
    if (!cells)
        return;
    for (int i = 0; i < cells->Count(); ++i) {
        TZavPointList *points = cells->Objects(i);
        // An object without points has no extent to add.
        if (!points || points->Count() == 0)
            continue;
        double minX, minY, maxX, maxY;
        points->GetMinMax(minX, minY, maxX, maxY);
        dMinX = std::min(dMinX, minX);
        dMaxX = std::max(dMaxX, maxX);
        dMinY = std::min(dMinY, minY);
        dMaxY = std::max(dMaxY, maxY);
    }
}

// Each hidden drawing met on the way pushes the target, and with it the loop's end, one further.
// With drawings 0 and 2 hidden, visible 1 becomes 2 at drawing 0 and 3 at drawing 2, so the result
// is 3. The result can lie past the last drawing when too few are visible.
int TZavCustomDrawingList::VisibleToAbsolute(int iDrawing) const
{
    for (int i = 0; i <= iDrawing && i < Count(); ++i)
        if (getHidden(i))
            ++iDrawing;
    return iDrawing;
}

// Subtracts the hidden drawings up to and including this one. With 0 and 2 hidden, absolute 3
// gives 3 - 2 = 1. A hidden drawing counts itself and so gets the position of the visible one
// before it, or -1 if there is none: absolute 2 gives 0, absolute 0 gives -1.
int TZavCustomDrawingList::AbsoluteToVisible(int iDrawing) const
{
    if (iDrawing < 0)
        return iDrawing;
    int hidden = 0;
    for (int i = 0; i <= iDrawing && i < Count(); ++i)
        if (getHidden(i))
            ++hidden;
    return iDrawing - hidden;
}

int TZavCustomDrawingList::VisibleDrawingCount() const
{
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        if (!getHidden(i))
            ++n;
    return n;
}

QString TZavCustomDrawingList::getDrawingComments(int iIndex) const
{
    return inRange(iIndex) ? m_drawings[iIndex].cells->DrawingComments : QString();
}

void TZavCustomDrawingList::setDrawingComments(int iIndex, const QString &Value)
{
    if (!inRange(iIndex))
        return;
    QString line, comments;
    // splitText takes the first line as the drawing line, so a dummy first line keeps the first
    // comment line from being lost: "a\r\nb" is stored as "a\r\nb\r\n".
    splitText(QStringLiteral("-\r\n") + Value, line, comments);
    m_drawings[iIndex].cells->DrawingComments = comments;
}

// Value `valueNumber` (1-based) of drawing `index`'s line, or a null text when out of range.
QString TZavCustomDrawingList::keyValue(int index, int valueNumber) const
{
    if (!inRange(index))
        return {};
    QString rest = m_drawings[index].line;
    NextEqualsField(rest);
    // Drops the values before the wanted one; for value 8 seven are dropped and the next call
    // returns the eighth.
    for (int i = 1; i < valueNumber; ++i)
        NextCommaField(rest);
    return NextCommaField(rest);
}

// Reads the stored line, so it works for any drawing, current or not. A missing value counts as
// visible.
bool TZavCustomDrawingList::getHidden(int Index) const
{
    return keyValue(Index, 29) == QLatin1String("1");
}

bool TZavCustomDrawingList::getDrawingDualScale(int Index) const
{
    return keyValue(Index, 33) == QLatin1String("1");
}

QString TZavCustomDrawingList::getDrawingScale(int Index) const
{
    return keyValue(Index, 8);
}

int TZavCustomDrawingList::getDrawing_Rotation(int Index) const
{
    return zavrecord::IntField(keyValue(Index, 6), 0);
}

QString TZavCustomDrawingList::getDescription(int iDwg) const
{
    if (!inRange(iDwg))
        return {};
    QString name, rest;
    int page = 0, path = -1;
    SplitNamePagePath(m_drawings[iDwg].line, name, rest, page, path);
    // Skips values 1 to 30, leaving the description as the next field.
    for (int i = 1; i < 31; ++i)
        NextCommaField(rest);
    return NextCommaField(rest);
}

bool TZavCustomDrawingList::hasCells() const
{
    const TZavCustomCellList *cells = celllist();
    return cells && cells->Count() > 0;
}

// Stricter than hasCells: the list must also have a cell index that points at one of its cells.
bool TZavCustomDrawingList::hasCurrentCell() const
{
    const TZavCustomCellList *cells = celllist();
    return cells && cells->Count() > 0 && cells->CellIndex() >= 0 && cells->CellIndex() < cells->Count();
}

// Setters must store the value in m_info before calling this, because WriteDrawingInfo encodes
// m_info and not the cell. Without a current drawing nothing happens here, and the value stays in
// m_info until the next decode replaces it.
void TZavCustomDrawingList::reachCell(const std::function<void(TZavCustomCellList &)> &set)
{
    if (TZavCustomCellList *cells = celllist()) {
        set(*cells);
        WriteDrawingInfo();
    }
}

// The getters below follow the same pattern: the current cell's value if there is one, otherwise
// the drawing's own.
rtl::TColor TZavCustomDrawingList::LineColor() const
{
    return hasCurrentCell() ? celllist()->LineColor() : m_info.LineColor;
}
void TZavCustomDrawingList::setLineColor(rtl::TColor v)
{
    m_info.LineColor = v;
    reachCell([v](TZavCustomCellList &c) { c.setLineColor(v); });
}
int TZavCustomDrawingList::LineStyle() const
{
    return hasCurrentCell() ? celllist()->LineStyle() : m_info.LineStyle;
}
void TZavCustomDrawingList::setLineStyle(int v)
{
    m_info.LineStyle = v;
    reachCell([v](TZavCustomCellList &c) { c.setLineStyle(v); });
}
int TZavCustomDrawingList::LineWidth() const
{
    return hasCurrentCell() ? celllist()->LineWidth() : m_info.LineWidth;
}
void TZavCustomDrawingList::setLineWidth(int v)
{
    m_info.LineWidth = v;
    reachCell([v](TZavCustomCellList &c) { c.setLineWidth(v); });
}
int TZavCustomDrawingList::FillStyle() const
{
    return hasCurrentCell() ? celllist()->FillStyle() : m_info.FillStyle;
}
void TZavCustomDrawingList::setFillStyle(int v)
{
    m_info.FillStyle = v;
    reachCell([v](TZavCustomCellList &c) { c.setFillStyle(v); });
}
TQyxPointStyle TZavCustomDrawingList::PointStyle() const
{
    // Needs only a drawing with cells, not a valid current cell, unlike the neighboring getters.
    return hasCells() ? celllist()->PointStyle() : m_info.PointStyle;
}
void TZavCustomDrawingList::setPointStyle(TQyxPointStyle v)
{
    m_info.PointStyle = v;
    reachCell([v](TZavCustomCellList &c) { c.setPointStyle(v); });
}
QString TZavCustomDrawingList::Scale() const
{
    return hasCurrentCell() ? celllist()->Scale() : m_info.Scale;
}
void TZavCustomDrawingList::setScale(const QString &v)
{
    m_info.Scale = v;
    reachCell([&v](TZavCustomCellList &c) { c.setScale(v); });
}
QString TZavCustomDrawingList::ScaleY() const
{
    return hasCurrentCell() ? celllist()->ScaleY() : m_info.ScaleY;
}
void TZavCustomDrawingList::setScaleY(const QString &v)
{
    m_info.ScaleY = v;
    reachCell([&v](TZavCustomCellList &c) { c.setScaleY(v); });
}
double TZavCustomDrawingList::ScaleSkew() const
{
    return hasCurrentCell() ? celllist()->ScaleSkew() : m_info.ScaleSkew;
}
void TZavCustomDrawingList::setScaleSkew(double v)
{
    m_info.ScaleSkew = v;
    reachCell([v](TZavCustomCellList &c) { c.setScaleSkew(v); });
}
double TZavCustomDrawingList::Factor() const
{
    return hasCurrentCell() ? celllist()->Factor() : m_info.Factor;
}
void TZavCustomDrawingList::setFactor(double v)
{
    m_info.Factor = v;
    reachCell([v](TZavCustomCellList &c) { c.setFactor(v); });
}
double TZavCustomDrawingList::FactorY() const
{
    return hasCurrentCell() ? celllist()->FactorY() : m_info.FactorY;
}
void TZavCustomDrawingList::setFactorY(double v)
{
    m_info.FactorY = v;
    reachCell([v](TZavCustomCellList &c) { c.setFactorY(v); });
}
bool TZavCustomDrawingList::DualScale() const
{
    return hasCurrentCell() ? celllist()->DualScale() : m_info.DualScale;
}
void TZavCustomDrawingList::setDualScale(bool v)
{
    m_info.DualScale = v;
    reachCell([v](TZavCustomCellList &c) { c.setDualScale(v); });
}
void TZavCustomDrawingList::SetUnits(int v)
{
    m_info.Units = v;
    reachCell([v](TZavCustomCellList &c) { c.setUnits(v); });
}
int TZavCustomDrawingList::GetCellUnits() const
{
    return hasCurrentCell() ? celllist()->Units() : m_info.Units;
}
int TZavCustomDrawingList::GetStyle() const
{
    return hasCurrentCell() ? celllist()->Style() : m_info.Style;
}
void TZavCustomDrawingList::SetStyle(int v)
{
    m_info.Style = v;
    reachCell([v](TZavCustomCellList &c) { c.setStyle(v); });
}
int TZavCustomDrawingList::GetRounding() const
{
    return hasCurrentCell() ? celllist()->Rounding() : m_info.Rounding;
}
void TZavCustomDrawingList::SetRounding(int v)
{
    m_info.Rounding = v;
    reachCell([v](TZavCustomCellList &c) { c.setRounding(v); });
}
bool TZavCustomDrawingList::GetRoundUp() const
{
    return hasCurrentCell() ? celllist()->RoundUp() : m_info.RoundUp;
}
void TZavCustomDrawingList::SetRoundUp(bool v)
{
    m_info.RoundUp = v;
    reachCell([v](TZavCustomCellList &c) { c.setRoundUp(v); });
}

void TZavCustomDrawingList::setDeleted(bool v)
{
    m_info.Deleted = v;
    WriteDrawingInfo();
}
void TZavCustomDrawingList::SetHide(bool v)
{
    // An unchanged value does not rewrite the line; setDeleted above rewrites it each time.
    changeValue(m_info.Hide, v);
}
void TZavCustomDrawingList::SetLastTakeoffCell(const QString &v)
{
    changeValue(m_info.LastTakeoffCell, v);
}

// The defaults do not alter drawings already in the list. While the list is empty the value is
// also put into m_info, so the drawing-level getters report it at once.
void TZavCustomDrawingList::setDefaultFillStyle(int v)
{
    m_defaultFillStyle = v;
    if (Count() == 0)
        m_info.FillStyle = v;
}
void TZavCustomDrawingList::setDefaultLineStyle(int v)
{
    m_defaultLineStyle = v;
    if (Count() == 0)
        m_info.LineStyle = v;
}
void TZavCustomDrawingList::setDefaultPointStyle(TQyxPointStyle v)
{
    m_defaultPointStyle = v;
    if (Count() == 0)
        m_info.PointStyle = v;
}
void TZavCustomDrawingList::setDefaultLineWidth(int v)
{
    m_defaultLineWidth = v;
    if (Count() == 0)
        m_info.LineWidth = v;
}
void TZavCustomDrawingList::setDefaultLineColor(rtl::TColor v)
{
    m_defaultLineColor = v;
    if (Count() == 0)
        m_info.LineColor = v;
}
