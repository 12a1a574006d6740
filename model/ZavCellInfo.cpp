/*
 * Holds the values of one takeoff cell and turns them into, and back from, a line of the form
 * key=value,value. The base class handles the first 13 values and each derived class adds its own
 * extension, so writer and reader must agree field by field. Reading is tolerant: a number that
 * cannot be read takes a default. A record also refers to a point list, which it either owns or
 * borrows. takeReadValues merges a freshly read record into an existing one.
 */
#include "model/ZavCellInfo.h"

#include "model/DrawingHelpers.h"
#include "model/TextHelpers.h"
#include "model/ZavRecordText.h"
#include "platform/rtl/NumberText.h"

using namespace zavrecord;

namespace {

// Extents are stored in general format but read back only as whole numbers.
double extentField(QStringView text)
{
    // Text such as 12.5 is no whole number, so it gives -1, as an empty field does.
    int64_t value = 0;
    if (!rtl::TryStrToInt64(text, value))
        return -1;
    return static_cast<double>(value);
}

TTabletAction tabletActionField(QStringView text)
{
    const int v = IntField(text, 0);
    return v >= 0 && v < kTabletActionCount ? static_cast<TTabletAction>(v) : taNone;
}

TQyxPointStyle pointStyleField(QStringView text)
{
    const int v = IntField(text, 0);
    return v >= 0 && v < kPointStyleCount ? static_cast<TQyxPointStyle>(v) : qyxpsCross;
}

// The pen style is one byte in the record.
int lineStyleField(QStringView text)
{
    const int v = IntField(text, 0);
    return v >= 0 && v <= 255 ? v : 0;
}

QString num(int64_t v)
{
    return QString::number(v);
}

// A read text value: the record keeps the text it holds when that is the same, as it mostly is
// from one cell of a drawing to the next, instead of a copy per cell.
void takeText(QString &field, QStringView text)
{
    if (field != text)
        field = text.toString();
}

} // namespace

TZavCustomCellInfo::TZavCustomCellInfo(int DefaultUnits)
{
    // A virtual call made here could not reach a derived override, because the derived part does
    // not exist yet. Each derived constructor therefore calls its own Initialize again.
    TZavCustomCellInfo::Initialize(DefaultUnits);
}

TZavCustomCellInfo::~TZavCustomCellInfo() = default;

// Borrows a list. An owned list is released first, unless the caller passes that very list, which
// then stays owned; without that test the record would be left pointing at freed memory.
void TZavCustomCellInfo::setPointListRef(TZavPointList *list)
{
    if (m_points.owned && m_points.owned.get() != list)
        m_points.owned.reset();
    m_points.list = list;
}

void TZavCustomCellInfo::setOwnedPointList(std::unique_ptr<TZavPointList> list)
{
    m_points.owned = std::move(list);
    // Read from the owner, because the parameter is empty after the move. A null list leaves the
    // record without points.
    m_points.list = m_points.owned.get();
}

// Replaces the whole record with one just read from text, then puts back what the text does not
// carry: the locale settings and the StyleModified mark. If the scale field was empty, the former
// scale stays together with its factor, so a cell at 1:50 remains at 1:50.
void TZavCustomCellInfo::takeReadValues(const TZavCustomCellInfo &read)
{
    const TZavFormatSettings locale = LocaleSettings;
    const bool styleModified = StyleModified;
    QString scale = Scale;
    const double factor = Factor;
    assignValues(read);
    LocaleSettings = locale;
    StyleModified = styleModified;
    if (!read.m_readScale) {
        Scale = std::move(scale);
        Factor = factor;
    }
}

void TZavCustomCellInfo::Initialize(int DefaultUnits)
{
    m_points.owned.reset();
    m_points.list = nullptr;
    DrawingIndex = -1;
    Style = 1;
    StyleModified = false;
    CellRef.clear();
    MinX = kEmptyMin;
    MaxX = kEmptyMax;
    MinY = kEmptyMin;
    MaxY = kEmptyMax;
    LineColor = 255;
    TabletAction = taNone;
    PointStyle = qyxpsCross;
    LineStyle = 0;
    FillStyle = 4;
    Rounding = 0;
    RoundUp = false;
    Scale.clear();
    Factor = 0;
    Units = DefaultUnits;
    LineWidth = 2;
    FactorY = 0;
    ScaleY.clear();
    ScaleSkew = 0;
    DualScale = false;
}

// Gives this record a point list of its own even where the source only borrows one, so later edits
// to one list do not show in the other. The record's own LocaleSettings is not copied.
void TZavCustomCellInfo::assign(const TZavCustomCellInfo &value)
{
    // Without this test, a record assigned to itself would swap a borrowed list for a private
    // copy.
    if (&value == this)
        return;
    CellRef = value.CellRef;
    LineColor = value.LineColor;
    TabletAction = value.TabletAction;
    Style = value.Style;
    PointStyle = value.PointStyle;
    LineStyle = value.LineStyle;
    FillStyle = value.FillStyle;
    Rounding = value.Rounding;
    RoundUp = value.RoundUp;
    Units = value.Units;
    Scale = value.Scale;
    Factor = value.Factor;
    DualScale = value.DualScale;
    ScaleY = value.ScaleY;
    FactorY = value.FactorY;
    ScaleSkew = value.ScaleSkew;
    LineWidth = value.LineWidth;
    DrawingIndex = value.DrawingIndex;
    StyleModified = value.StyleModified;
    // A copy carries every value, all four extents included.
    MinX = value.MinX;
    MaxX = value.MaxX;
    MinY = value.MinY;
    MaxY = value.MaxY;
    if (value.pointlist()) {
        auto copy = std::make_unique<TZavPointList>();
        copy->LocaleSettings = value.pointlist()->LocaleSettings;
        copy->Assign(*value.pointlist());
        copy->PointCount = value.pointlist()->PointCount;
        setOwnedPointList(std::move(copy));
    } else {
        setOwnedPointList(nullptr);
    }
}

// Writes the key and values 1 to 13 in the order in which extractCommonValues reads them, so a
// change to one needs the same change in the other. The kind is a parameter because a default line
// carries taNone instead of the cell's own action.
QString TZavCustomCellInfo::commonValues(const QString &key, TTabletAction kind) const
{
    QString s;
    s.reserve(320); // the whole line, extension included, without growing
    s += key;
    s += u'=';
    s += FloatText(MinX) + u',' + FloatText(MaxX) + u',' + FloatText(MinY) + u',' + FloatText(MaxY);
    s += u',' + num(LineColor) + u',' + num(kind) + u',' + num(PointStyle) + u',' + num(LineStyle);
    s += u',' + num(FillStyle) + u',' + num(Rounding) + u',' + StorableText(Scale) + u',' + FloatText(Factor);
    s += u',' + num(LineWidth);
    return s;
}

QString TZavCustomCellInfo::MakeCellInfoString(int) const
{
    QString s = commonValues(CellRef, TabletAction);
    s += MakeExtensionString();
    return s;
}

QString TZavCustomCellInfo::MakeDefaultString(int, const QString &SRC) const
{
    return commonValues(SRC, taNone);
}

QString TZavCustomCellInfo::ExtractFromString(int AVersion, const QString &sInput)
{
    return extractCommonValues(AVersion, sInput).toString();
}

// The returned view points into sInput, so the caller's text must outlive it. It starts at value
// 14, where the derived class goes on reading.
QStringView TZavCustomCellInfo::extractCommonValues(int AVersion, QStringView sInput)
{
    FieldCursor f(sInput);
    takeText(CellRef, f.next(u'='));
    MinX = extentField(f.next());
    MaxX = extentField(f.next());
    MinY = extentField(f.next());
    MaxY = extentField(f.next());
    LineColor = IntField(f.next(), 0);
    TabletAction = tabletActionField(f.next());
    PointStyle = pointStyleField(f.next());
    LineStyle = lineStyleField(f.next());
    int fill = IntField(f.next(), 0);
    // Before version 2 the fills were numbered differently: 0 becomes 52, 1 becomes 0, and higher
    // numbers move down by one, so 5 becomes 4.
    if (AVersion < 2)
        fill = fill == 0 ? 52 : fill == 1 ? 0 : fill - 1;
    FillStyle = fill;
    Rounding = IntField(f.next(), 0);
    const QStringView scaleText = f.next();
    const QStringView factorText = f.next();
    // An empty scale leaves both Scale and Factor untouched, even if a factor follows.
    // takeReadValues looks at m_readScale to learn this.
    m_readScale = !scaleText.isEmpty();
    if (m_readScale) {
        takeText(Scale, scaleText);
        Factor = FloatField(factorText, 0);
    }
    LineWidth = IntField(f.next(), 1);
    return f.rest();
}

TZavCellInfo::TZavCellInfo(int DefaultUnits) : TZavCustomCellInfo(DefaultUnits)
{
    TZavCellInfo::Initialize(DefaultUnits);
}

// The inherited call sets DrawingIndex to -1, so the 0 wanted here has to be assigned after it.
void TZavCellInfo::Initialize(int DefaultUnits)
{
    TZavCustomCellInfo::Initialize(DefaultUnits);
    DrawingIndex = 0;
}

QString TZavCellInfo::MakeExtensionString() const
{
    return u',' + num(DrawingIndex) + u',' + num(Style) + u',' + FlagText(RoundUp) + u',' + num(Units) + u',' +
        FlagText(DualScale) + u',' + FloatText(ScaleSkew) + u',' + StorableText(ScaleY) + u',' + FloatText(FactorY);
}

QString TZavCellInfo::ExtractFromString(int AVersion, const QString &sInput)
{
    FieldCursor f(extractCommonValues(AVersion, sInput));
    DrawingIndex = IntField(f.next(), 0);
    Style = IntField(f.next(), 1);
    RoundUp = FlagField(f.next());
    Units = IntField(f.next(), 1);
    DualScale = FlagField(f.next());
    ScaleSkew = FloatField(f.next(), 0);
    takeText(ScaleY, f.next());
    FactorY = FloatField(f.next(), 0);
    return f.rest().toString();
}

std::unique_ptr<TZavCustomCellInfo> TZavCellInfo::copyValues() const
{
    return std::unique_ptr<TZavCustomCellInfo>(new TZavCellInfo(*this));
}

// A record of another kind makes the reference cast throw std::bad_cast before anything is
// changed.
void TZavCellInfo::assignValues(const TZavCustomCellInfo &from)
{
    *this = dynamic_cast<const TZavCellInfo &>(from);
}

// Stops after the units, at value 17, so dual scale, skew and the second scale are not part of a
// default line.
QString TZavCellInfo::MakeDefaultString(int AVersion, const QString &SRC) const
{
    return TZavCustomCellInfo::MakeDefaultString(AVersion, SRC) + u',' + num(DrawingIndex) + u',' + num(Style) + u',' +
        FlagText(RoundUp) + u',' + num(Units);
}

TZavCellInfoOS::TZavCellInfoOS(int DefaultUnits) : TZavCustomCellInfo(DefaultUnits)
{
    TZavCellInfoOS::Initialize(DefaultUnits);
}

void TZavCellInfoOS::Initialize(int DefaultUnits)
{
    TZavCustomCellInfo::Initialize(DefaultUnits);
    Zoom = -1;
    ZoomOrigin = QPoint(0, 0);
    SnapAngle = 0;
    SnapGrid = 0;
    SnapObject = false;
    ShowColors = true;
    ShowThickLines = true;
    LayersVisible = QStringLiteral("1");
    PDFConverted = true;
    WhiteBackground = true;
    m_cellInfoVersion = 0;
}

// A source of another kind supplies only the common values, and the viewer settings here stay as
// they are. m_cellInfoVersion is not copied.
void TZavCellInfoOS::assign(const TZavCustomCellInfo &value)
{
    TZavCustomCellInfo::assign(value);
    if (const auto *os = dynamic_cast<const TZavCellInfoOS *>(&value); os && os != this) {
        Zoom = os->Zoom;
        ZoomOrigin = os->ZoomOrigin;
        SnapAngle = os->SnapAngle;
        SnapGrid = os->SnapGrid;
        SnapObject = os->SnapObject;
        ShowColors = os->ShowColors;
        ShowThickLines = os->ShowThickLines;
        LayersVisible = os->LayersVisible;
        WhiteBackground = os->WhiteBackground;
        PDFConverted = os->PDFConverted;
    }
}

// Writes values 14 to 43. The empty positions must stay, because readers count commas:
// ParseDrawing, for one, takes the drawing number from value 27 without decoding the rest.
QString TZavCellInfoOS::MakeExtensionString() const
{
    QString s;
    s.reserve(160);
    s += QStringLiteral(",RFU,,,"); // 14 to 16
    s += FormatSignificant(4, Zoom); // 17
    s += QStringLiteral(",,,,,,"); // 18 to 22
    s += FlagText(RoundUp) + u','; // 23, 24
    s += u',' + num(SnapAngle) + u',' + num(SnapGrid); // 25, 26
    s += u',' + num(DrawingIndex) + u',' + num(Style) + u','; // 27 to 29
    s += u',' + num(Units); // 30
    // Two flags share one number: 3 is white background with colours, 2 white background alone, 1
    // colours alone.
    s += u',' + num((WhiteBackground ? 2 : 0) + (ShowColors ? 1 : 0));
    s += u',' + FlagText(ShowThickLines);
    s += u',' + EncodeLayerFlags(LayersVisible) + u','; // 33, 34
    s += u',' + num(ZoomOrigin.x()) + u',' + num(ZoomOrigin.y());
    s += u',' + FlagText(SnapObject) + u',' + FlagText(PDFConverted) + u',' + FlagText(DualScale);
    s += u',' + FloatText(ScaleSkew) + u',' + StorableText(ScaleY) + u',' + FloatText(FactorY);
    // Tells the reader that the layer flags in value 33 are encoded; it decodes them for any
    // number above 3.
    s += QStringLiteral(",4"); // 43
    return s;
}

QString TZavCellInfoOS::ExtractFromString(int AVersion, const QString &sInput)
{
    FieldCursor f(extractCommonValues(AVersion, sInput));
    f.skip(3); // 14 to 16
    Zoom = FloatField(f.next(), -1); // 17
    f.skip(5); // 18 to 22
    RoundUp = FlagField(f.next()); // 23
    f.skip(1); // 24
    SnapAngle = IntField(f.next(), 0);
    SnapGrid = IntField(f.next(), 0);
    DrawingIndex = IntField(f.next(), 0);
    Style = IntField(f.next(), 1);
    f.skip(1); // 29
    Units = IntField(f.next(), 1);
    const int colourFlags = IntField(f.next(), 3);
    ShowColors = (colourFlags & 1) != 0;
    WhiteBackground = (colourFlags & 2) != 0;
    ShowThickLines = IntField(f.next(), 1) == 1;
    // Kept as raw text for now, since only value 43 tells whether it is encoded.
    LayersVisible = f.next().left(kMaxLayerFlags).toString(); // 33
    f.skip(1); // 34
    const int ox = IntField(f.next(), 0);
    const int oy = IntField(f.next(), 0);
    ZoomOrigin = QPoint(ox, oy);
    SnapObject = FlagField(f.next());
    PDFConverted = FlagField(f.next());
    DualScale = FlagField(f.next());
    ScaleSkew = FloatField(f.next(), 0);
    takeText(ScaleY, f.next());
    FactorY = FloatField(f.next(), 0);
    m_cellInfoVersion = IntField(f.next(), 0); // 43
    if (m_cellInfoVersion > 3)
        LayersVisible = DecodeLayerFlags(LayersVisible);
    return f.rest().toString();
}

QString TZavCellInfoOS::MakeDefaultString(int AVersion, const QString &SRC) const
{
    return TZavCustomCellInfo::MakeDefaultString(AVersion, SRC) + MakeExtensionString();
}

std::unique_ptr<TZavCustomCellInfo> TZavCellInfoOS::copyValues() const
{
    return std::unique_ptr<TZavCustomCellInfo>(new TZavCellInfoOS(*this));
}

void TZavCellInfoOS::assignValues(const TZavCustomCellInfo &from)
{
    *this = dynamic_cast<const TZavCellInfoOS &>(from);
}

// Layers past the end of the string count as visible: with "10", layer 0 is shown, layer 1 hidden
// and layer 5 shown.
bool TZavCellInfoOS::getLayerVisible(int Index) const
{
    if (Index < 0 || Index >= LayersVisible.size())
        return true;
    return LayersVisible[Index] == u'1';
}

// Fills the gap with visible layers before setting the one asked for: hiding layer 3 in "1" gives
// "1110". An index outside 0 to kMaxLayerFlags - 1 is ignored, which also bounds how far the
// string can grow here.
void TZavCellInfoOS::setLayerVisible(int Index, bool value)
{
    if (Index < 0 || Index >= kMaxLayerFlags)
        return;
    while (LayersVisible.size() <= Index)
        LayersVisible += u'1';
    LayersVisible[Index] = value ? u'1' : u'0';
}
