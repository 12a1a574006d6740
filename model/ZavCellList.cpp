/*
 * Selecting a cell decodes its text line into one shared working record, and a setter changes that
 * record and encodes it back into the line. setCellIndex, FindCellInfo, newCellInfo and AddCell
 * move the current index and load the record, so a setter acts on whichever cell was selected
 * last. Changed text goes through setLine, which forgets values decoded earlier and, when the
 * reference differs, marks the key index stale for FindCellInfo to rebuild. With no current cell
 * the record still takes values, but no line is written. The two derived lists supply their own
 * kind of record.
 */
#include "model/ZavCellList.h"

TZavCustomCellList::TZavCustomCellList(std::unique_ptr<TZavCustomCellInfo> cellInfo) : m_cellInfo(std::move(cellInfo))
{ }

namespace {

// The hash of a cell reference folded to one case, code point by code point, as the
// case-insensitive comparison folds it.
size_t foldedHash(QStringView key)
{
    size_t h = 1469598103934665603ull;
    for (qsizetype i = 0; i < key.size(); ++i) {
        char32_t c = key[i].unicode();
        // A surrogate pair is joined first, because case folding needs the whole code point; a
        // lone surrogate is hashed as it stands.
        if (QChar::isHighSurrogate(c) && i + 1 < key.size() && key[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), key[++i].unicode());
        h = (h ^ QChar::toCaseFolded(c)) * 1099511628211ull;
    }
    // Callers keep only the low bits as the slot number, so the high bits are mixed into them
    // here.
    return h ^ (h >> 29);
}

bool sameKey(QStringView a, QStringView b)
{
    // Keys equal here must also hash equal in foldedHash, or a probe would start at another slot
    // and could miss the line; change both together.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// The result is a view into the caller's text and holds only while that text does. A line without
// "=" and a line starting with "=" both give an empty key.
QStringView TZavCustomCellList::lineKey(QStringView line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq >= 0 ? line.left(eq) : QStringView();
}

void TZavCustomCellList::setLine(int index, const QString &line)
{
    rtl::ArenaString &stored = m_entries[index].line;
    if (m_keysValid) {
        const qsizetype oldEq = stored.view().indexOf(u'=');
        const qsizetype newEq = line.indexOf(u'=');
        // Compared before the text is replaced, while the old key can still be read. Going from
        // "B2=1" to "B2=7" keeps the index; going to "C2=1" drops it, although "=" stays in place.
        // Two lines without "=" both give -1, which max turns into an empty key, so they count as
        // equal.
        if (oldEq != newEq ||
            stored.view().left(std::max<qsizetype>(oldEq, 0)) != QStringView(line).left(std::max<qsizetype>(newEq, 0)))
            invalidateKeys();
    }
    // Identical text returns early, so writing an unchanged line keeps its decoded values.
    if (stored.view() == QStringView(line))
        return;
    stored.assign(line);
    // Another text: the values decoded from the old one no longer hold.
    Entry &entry = m_entries[index];
    entry.decodes = 0;
    entry.read.reset();
}

int TZavCustomCellList::findKey(QStringView key) const
{
    // An empty table would make the mask below wrap round to a huge number.
    if (m_keys.empty())
        return -1;
    const size_t mask = m_keys.size() - 1;
    // Linear probing ends at the key or at a free slot. The table is at most half full, so a free
    // slot exists and the loop ends; a missing key returns the -1 held there.
    for (size_t slot = foldedHash(key) & mask;; slot = (slot + 1) & mask) {
        const int index = m_keys[slot];
        if (index < 0 || sameKey(lineKey(m_entries[index].line.view()), key))
            return index;
    }
}

void TZavCustomCellList::insertKey(int index)
{
    const QStringView key = lineKey(m_entries[index].line.view());
    // Empty keys stay out of the table, which is why FindCellInfo scans the lines for an empty
    // reference.
    if (key.isEmpty())
        return;
    const size_t mask = m_keys.size() - 1;
    for (size_t slot = foldedHash(key) & mask;; slot = (slot + 1) & mask) {
        const int held = m_keys[slot];
        // The first line wins among duplicates only because lines are inserted in ascending order,
        // by rebuildKeys and by appendEntry alike.
        if (held < 0) {
            m_keys[slot] = index;
            return;
        }
        // An earlier line with the same reference keeps it.
        if (sameKey(lineKey(m_entries[held].line.view()), key))
            return;
    }
}

void TZavCustomCellList::rebuildKeys()
{
    // The size stays a power of two so that size - 1 works as a bit mask. With 20 lines it grows
    // from 16 to 32 to 64, the first size not below 40.
    size_t slotCount = 16;
    while (slotCount < size_t(Count()) * 2)
        slotCount *= 2;
    m_keys.assign(slotCount, -1);
    for (int i = 0; i < Count(); ++i)
        insertKey(i);
    m_keysValid = true;
}

void TZavCustomCellList::appendEntry(const QString &line, std::unique_ptr<TZavPointList> list)
{
    // The read version and decode count start at 0 with no kept values, so the first
    // extractCellInfo decodes the text.
    m_entries.push_back(Entry{rtl::ArenaString(line), std::move(list), 0, 0, nullptr});
    // A stale index is left alone; the next FindCellInfo takes in this line when it rebuilds.
    if (!m_keysValid)
        return;
    // With 16 slots the ninth line gives 18 > 16 and forces a rebuild to 32, which inserts the new
    // line as well.
    if (size_t(Count()) * 2 > m_keys.size())
        rebuildKeys();
    else
        insertKey(Count() - 1);
}

TZavCustomCellList::~TZavCustomCellList()
{
    // The record lets go of the current line's list before the entries free it.
    m_cellInfo->setPointListRef(nullptr);
    m_entries.clear();
    invalidateKeys();
}

QString TZavCustomCellList::Names(int index) const
{
    // at() throws std::out_of_range for a bad index, not the eCellRefException that setCellIndex
    // and Delete raise.
    return lineKey(m_entries.at(index).line.view()).toString();
}

void TZavCustomCellList::raiseBadIndex(int value) const
{
    throw eCellRefException(QStringLiteral("Invalid Cell List index: ") + QString::number(value));
}

void TZavCustomCellList::setCellIndex(int Value)
{
    // The check comes before any change, so a bad index leaves the current cell as it was. -1 is
    // allowed and means no current cell; the working record then keeps its earlier values and list
    // reference.
    if (Value < -1 || Value >= Count())
        raiseBadIndex(Value);
    m_cellIndex = Value;
    if (Value == -1)
        return;
    extractCellInfo();
    TZavPointList *list = m_entries[Value].list.get();
    if (list && list->Count() > 0)
        list->setIndex(0);
}

void TZavCustomCellList::extractCellInfo()
{
    if (m_cellIndex < 0 || m_cellIndex >= Count())
        throw eCellRefException(QStringLiteral("Sheet List entry does not exist"));
    Entry &entry = m_entries[m_cellIndex];
    m_cellInfo->setPointListRef(entry.list.get());
    // The line's text changes only through setLine, which forgets what was decoded from it; a
    // change of the list's version does too.
    if (entry.readVersion != m_version) {
        entry.readVersion = m_version;
        entry.decodes = 0;
        entry.read.reset();
    }
    // Kept values replace decoding from the third read on: the first read sets decodes to 1, the
    // second makes it 2 and stores the copy, and the third takes it.
    if (entry.read) {
        m_cellInfo->takeReadValues(*entry.read);
        return;
    }
    m_cellInfo->ExtractFromString(m_version, entry.line.toString());
    // The copy is made straight after decoding, before a setter can alter the record, so it
    // matches the line's text.
    if (++entry.decodes >= 2)
        entry.read = m_cellInfo->copyValues();
}

void TZavCustomCellList::WriteCellLine()
{
    if (m_cellIndex >= 0 && m_cellIndex < Count())
        setLine(m_cellIndex, m_cellInfo->MakeCellInfoString(4));
}

int TZavCustomCellList::FindCellInfo(const QString &sCellRef)
{
    // Cleared first, so a failed search leaves no current cell and returns -1, while the working
    // record still holds the values of the cell before.
    m_cellIndex = -1;
    if (!m_keysValid)
        rebuildKeys();
    // A line without "=" has no reference; an empty reference is found only on such a line
    // written with an empty key ("=...").
    int found = -1;
    if (!sCellRef.isEmpty()) {
        found = findKey(sCellRef);
    } else {
        for (int i = 0; i < Count() && found < 0; ++i)
            if (m_entries[i].line.view().startsWith(u'='))
                found = i;
    }
    if (found >= 0) {
        // Unlike setCellIndex, this path does not reset the point list's own index to 0.
        m_cellIndex = found;
        extractCellInfo();
    }
    return m_cellIndex;
}

void TZavCustomCellList::newCellInfo(const QString &sCellRef)
{
    auto list = std::make_unique<TZavPointList>();
    // The new points take the number format in use in the working record, before setCellIndex
    // reads the new line into it.
    list->LocaleSettings = m_cellInfo->LocaleSettings;
    const QString line = m_cellInfo->MakeDefaultString(4, sCellRef);
    appendEntry(line, std::move(list));
    setCellIndex(Count() - 1);
}

void TZavCustomCellList::AddCell(const QString &cellLine, QChar decimalMark)
{
    auto list = std::make_unique<TZavPointList>();
    list->LocaleSettings.DecimalSeparator = decimalMark;
    appendEntry(cellLine, std::move(list));
    // As setCellIndex, but read from the text in hand rather than a copy of the stored line;
    // the new list has no point to select.
    m_cellIndex = Count() - 1;
    m_cellInfo->setPointListRef(m_entries.back().list.get());
    // This read is not counted in the entry's decodes, so two more through extractCellInfo are
    // needed before values are kept.
    m_cellInfo->ExtractFromString(m_version, cellLine);
}

void TZavCustomCellList::updateMinMax()
{
    TZavPointList *list = m_cellInfo->pointlist();
    if (!list)
        return;
    double minX, minY, maxX, maxY;
    list->GetMinMax(minX, minY, maxX, maxY);
    // Each setter writes the line only if its bound changed, so one call may encode the line up to
    // four times. Without a point list the stored bounds stay.
    setMinX(minX);
    setMinY(minY);
    setMaxX(maxX);
    setMaxY(maxY);
}

void TZavCustomCellList::PurgePhantoms()
{
    if (Count() == 0)
        return;
    int remembered = m_cellIndex;
    int i = 0;
    while (i < Count()) {
        // Each line has to be made current to be judged, since the test looks at decoded values;
        // the remembered cell is selected again at the end.
        setCellIndex(i);
        if (m_cellInfo->CellRef == QLatin1String("**") || m_cellInfo->TabletAction == taNone) {
            Delete(i);
            if (remembered >= i)
                --remembered;
        } else {
            ++i;
        }
    }
    if (remembered < Count())
        setCellIndex(std::max(remembered, -1));
    else
        m_cellIndex = -1;
}

void TZavCustomCellList::Delete(int Index)
{
    if (Index < 0 || Index > Count() - 1)
        raiseBadIndex(Index);
    // The working record must not keep observing a list that goes with its line.
    if (m_cellInfo->pointlist() == m_entries[Index].list.get())
        m_cellInfo->setPointListRef(nullptr);
    m_entries.erase(m_entries.begin() + Index);
    // The table stores line numbers, and those after the removed line have just shifted.
    invalidateKeys();
    if (m_cellIndex == Index)
        m_cellIndex = -1;
    else if (m_cellIndex > Index)
        --m_cellIndex;
}

void TZavCustomCellList::Clear()
{
    // Deleting from the end spares moving the remaining entries each time.
    while (Count() > 0)
        Delete(Count() - 1);
    m_cellIndex = -1;
}

QString TZavCustomCellList::CellString() const
{
    if (m_cellIndex < 0 || m_cellIndex >= Count())
        return {};
    return m_entries[m_cellIndex].line.toString();
}

void TZavCustomCellList::setCellString(const QString &value)
{
    if (m_cellIndex < 0 || m_cellIndex >= Count())
        return;
    // The text is stored first and then read back, so the record agrees with the new line. Without
    // a current cell the call does nothing.
    setLine(m_cellIndex, value);
    extractCellInfo();
}

void TZavCustomCellList::setPointlist(std::unique_ptr<TZavPointList> list)
{
    if (list && list.get() == m_cellInfo->pointlist())
        return;
    if (m_cellIndex >= 0 && m_cellIndex < Count()) {
        // This assignment frees the line's former list, so the record must be pointed at the new
        // one straight after.
        m_entries[m_cellIndex].list = std::move(list);
        m_cellInfo->setPointListRef(m_entries[m_cellIndex].list.get());
    } else {
        m_cellInfo->setOwnedPointList(std::move(list));
    }
}

void TZavCustomCellList::setCellRef(const QString &v)
{
    // The line begins with the reference, so a change here also makes setLine mark the key index
    // stale.
    change(m_cellInfo->CellRef, v);
}
void TZavCustomCellList::setDualScale(bool v)
{
    change(m_cellInfo->DualScale, v);
}
void TZavCustomCellList::setLineColor(rtl::TColor v)
{
    change(m_cellInfo->LineColor, v);
}
void TZavCustomCellList::setFactor(double v)
{
    change(m_cellInfo->Factor, v);
}
void TZavCustomCellList::setFactorY(double v)
{
    change(m_cellInfo->FactorY, v);
}
void TZavCustomCellList::setFillStyle(int v)
{
    change(m_cellInfo->FillStyle, v);
}
void TZavCustomCellList::setLineStyle(int v)
{
    change(m_cellInfo->LineStyle, v);
}
void TZavCustomCellList::setLineWidth(int v)
{
    change(m_cellInfo->LineWidth, v);
}
void TZavCustomCellList::setMinX(double v)
{
    change(m_cellInfo->MinX, v);
}
void TZavCustomCellList::setMaxX(double v)
{
    change(m_cellInfo->MaxX, v);
}
void TZavCustomCellList::setMinY(double v)
{
    change(m_cellInfo->MinY, v);
}
void TZavCustomCellList::setMaxY(double v)
{
    change(m_cellInfo->MaxY, v);
}
void TZavCustomCellList::setPointStyle(TQyxPointStyle v)
{
    change(m_cellInfo->PointStyle, v);
}
void TZavCustomCellList::setRounding(int v)
{
    change(m_cellInfo->Rounding, v);
}
void TZavCustomCellList::setScale(const QString &v)
{
    change(m_cellInfo->Scale, v);
}
void TZavCustomCellList::setScaleSkew(double v)
{
    change(m_cellInfo->ScaleSkew, v);
}
void TZavCustomCellList::setScaleY(const QString &v)
{
    change(m_cellInfo->ScaleY, v);
}
void TZavCustomCellList::setStyle(int v)
{
    change(m_cellInfo->Style, v);
}
void TZavCustomCellList::setTabletAction(TTabletAction v)
{
    change(m_cellInfo->TabletAction, v);
}
void TZavCustomCellList::setUnits(int v)
{
    change(m_cellInfo->Units, v);
}
void TZavCustomCellList::setRoundUp(bool v)
{
    change(m_cellInfo->RoundUp, v);
}

TZavCellList::TZavCellList() : TZavCustomCellList(std::make_unique<TZavCellInfo>(0)) { }

std::unique_ptr<TZavCustomCellInfo> TZavCellList::CreateCellInfo(int DefaultUnits) const
{
    return std::make_unique<TZavCellInfo>(DefaultUnits);
}

void TZavCellList::setLineColor(rtl::TColor v)
{
    // The mark is set only for a differing value and before change(), which makes the two equal.
    // Reading another line leaves the mark as it is, so it stays set when the current cell moves
    // on. The four style setters below work the same way.
    if (v != m_cellInfo->LineColor)
        m_cellInfo->StyleModified = true;
    change(m_cellInfo->LineColor, v);
}

void TZavCellList::setFillStyle(int v)
{
    if (v != m_cellInfo->FillStyle)
        m_cellInfo->StyleModified = true;
    change(m_cellInfo->FillStyle, v);
}

void TZavCellList::setLineStyle(int v)
{
    if (v != m_cellInfo->LineStyle)
        m_cellInfo->StyleModified = true;
    change(m_cellInfo->LineStyle, v);
}

void TZavCellList::setLineWidth(int v)
{
    if (v != m_cellInfo->LineWidth)
        m_cellInfo->StyleModified = true;
    change(m_cellInfo->LineWidth, v);
}

void TZavCellList::setPointStyle(TQyxPointStyle v)
{
    if (v != m_cellInfo->PointStyle)
        m_cellInfo->StyleModified = true;
    change(m_cellInfo->PointStyle, v);
}

void TZavCellList::SetDrawingIndex(int v)
{
    // A record without a cell reference ignores the call; TZavCellListOS has no such condition.
    if (!m_cellInfo->CellRef.isEmpty())
        change(m_cellInfo->DrawingIndex, v);
}

void TZavCellList::setStyleModified(bool v)
{
    change(m_cellInfo->StyleModified, v);
}

void TZavCellList::setScaleInfo(int newUnits, const QString &newScale, double newFactor)
{
    // All three fields are set before a single write, so the line never holds the new units with
    // the old scale or factor. The write happens even when nothing changed.
    m_cellInfo->Units = newUnits;
    m_cellInfo->Scale = newScale;
    m_cellInfo->Factor = newFactor;
    WriteCellLine();
}

void TZavCellList::setRoundingInfo(int newRounding, bool newRoundUp)
{
    m_cellInfo->Rounding = newRounding;
    m_cellInfo->RoundUp = newRoundUp;
    WriteCellLine();
}

// Info() casts the record with static_cast, so the base must be given a TZavCellInfoOS here.
TZavCellListOS::TZavCellListOS() : TZavCustomCellList(std::make_unique<TZavCellInfoOS>(0)) { }

std::unique_ptr<TZavCustomCellInfo> TZavCellListOS::CreateCellInfo(int DefaultUnits) const
{
    return std::make_unique<TZavCellInfoOS>(DefaultUnits);
}

void TZavCellListOS::SetDrawingIndex(int v)
{
    change(m_cellInfo->DrawingIndex, v);
}

void TZavCellListOS::setScaleInfo(int newUnits, const QString &newScale, double newFactor)
{
    m_cellInfo->Units = newUnits;
    m_cellInfo->Scale = newScale;
    m_cellInfo->Factor = newFactor;
    WriteCellLine();
}

void TZavCellListOS::setRoundingInfo(int newRounding, bool newRoundUp)
{
    // Both rounding values go into the record first and reach the line in one write.
    m_cellInfo->Rounding = newRounding;
    m_cellInfo->RoundUp = newRoundUp;
    WriteCellLine();
}

void TZavCellListOS::setPDFConverted(bool v)
{
    change(Info()->PDFConverted, v);
}
void TZavCellListOS::setSnapAngle(int v)
{
    change(Info()->SnapAngle, v);
}
void TZavCellListOS::setSnapGrid(int v)
{
    change(Info()->SnapGrid, v);
}
void TZavCellListOS::setSnapObject(bool v)
{
    change(Info()->SnapObject, v);
}
void TZavCellListOS::setZoom(double v)
{
    change(Info()->Zoom, v);
}
void TZavCellListOS::setZoomOrigin(const QPoint &v)
{
    change(Info()->ZoomOrigin, v);
}

// The display flags are written on every call.
void TZavCellListOS::setShowColors(bool v)
{
    Info()->ShowColors = v;
    WriteCellLine();
}

void TZavCellListOS::setShowThickLines(bool v)
{
    Info()->ShowThickLines = v;
    WriteCellLine();
}

void TZavCellListOS::setWhiteBackground(bool v)
{
    Info()->WhiteBackground = v;
    WriteCellLine();
}
