/*
 * Converts a drawing's settings between a TZavDrawingInfo and one comma-separated line of text.
 * Fields carry no names, so position alone gives them meaning: the reader and the writer must list
 * the same 43 values in the same order. Free text goes through the storable-text conversion on the
 * way out, and layer flags are encoded on writing and decoded on reading, depending on the list
 * version held in the line itself.
 */
#include "model/ZavDrawingList.h"

#include "model/DrawingHelpers.h"
#include "model/TextHelpers.h"
#include "model/ZavRecordText.h"

using namespace zavrecord;

namespace {

QString num(int64_t v)
{
    return QString::number(v);
}

QString storableText(const QString &text)
{
    return StorableText(text);
}

} // namespace

// Gives callers the same conversion that WriteDrawingValues applies to the description, so they
// can see the text as it will be stored.
QString StorableDescription(const QString &text)
{
    return storableText(text);
}

// Commas are accepted here, and so is an empty name; just the equals sign and line breaks are
// refused.
bool IsStorableDrawingFileName(const QString &name)
{
    return !name.contains(u'=') && !name.contains(u'\r') && !name.contains(u'\n');
}

void ReadDrawingValues(const QString &values, TZavDrawingInfo &info)
{
    QString rest = values;
    // Each call consumes one field from rest, so every statement below depends on the ones before
    // it. Adding, dropping or swapping a call shifts all later fields.
    auto next = [&rest]() { return NextCommaField(rest); };
    info.DrawingNumber = IntField(next(), 0);
    info.DpiX = IntField(next(), 0);
    info.DpiY = IntField(next(), 0);
    info.SizeX = IntField(next(), 0);
    info.SizeY = IntField(next(), 0);
    info.Rotation = IntField(next(), 0);
    info.Units = IntField(next(), 1);
    info.Scale = next();
    info.Factor = FloatField(next(), 0);
    info.Style = IntField(next(), 0);
    info.LineStyle = IntField(next(), 0);
    const int pointStyle = IntField(next(), 0);
    // The range check comes before the cast, so an out-of-range number becomes a cross instead of
    // an invalid enum value.
    info.PointStyle =
        pointStyle >= 0 && pointStyle < kPointStyleCount ? static_cast<TQyxPointStyle>(pointStyle) : qyxpsCross;
    info.LineColor = IntField(next(), 0);
    info.LineWidth = IntField(next(), 1);
    info.FillStyle = IntField(next(), 4);
    info.Rounding = IntField(next(), 0);
    info.RoundUp = FlagField(next());
    info.Deleted = FlagField(next());
    // Two switches share this number: bit 1 is colours, bit 2 is white background. A stored 2
    // gives a white background without colours; the fallback 3 turns both on.
    const int colourFlags = IntField(next(), 3);
    info.ShowColors = (colourFlags & 1) != 0;
    info.WhiteBackground = (colourFlags & 2) != 0;
    info.ShowThickLines = IntField(next(), 1) == 1;
    info.LayersVisible = next().left(kMaxLayerFlags);
    info.LayoutIndex = IntField(next(), -1);
    info.Zoom = FloatField(next(), 0);
    // Read into locals because C++ does not fix the order in which function arguments are
    // evaluated; calling next() twice inside QPoint(...) could swap x and y.
    const int ox = IntField(next(), 0);
    const int oy = IntField(next(), 0);
    info.ZoomOrigin = QPoint(ox, oy);
    info.ViewerVersion = IntField(next(), 1);
    const int viewer = IntField(next(), 0);
    info.ViewerType = viewer >= 0 && viewer < kViewerTypeCount ? static_cast<TZavViewerType>(viewer) : tv_Default;
    info.Acrobat_Multiplier = FloatField(next(), 0);
    info.Hide = FlagField(next());
    info.ListVersion = IntField(next(), 1);
    info.Description = next();
    info.LastTakeoffCell = next();
    info.DualScale = FlagField(next());
    info.ScaleSkew = FloatField(next(), 0);
    info.ScaleY = next();
    info.FactorY = FloatField(next(), 0);
    info.FirstOpen = FlagField(next());
    info.PanWindowHeight = IntField(next(), 200);
    info.PanWindowWidth = IntField(next(), 280);
    info.DrawGrid = FlagField(next());
    info.GridSize = FloatField(next(), 0);
    info.LayersFrozen = next().left(kMaxLayerFlags);
    // Anything other than exactly "0" enables hatches, including an empty field.
    info.EnableHatches = next() != QLatin1String("0");
    // Must wait until both layer strings and the version are read. Versions up to 3 keep their
    // layer text as read; higher ones are decoded and set to 4, so a stored 5 ends as 4.
    if (info.ListVersion > 3) {
        info.LayersVisible = DecodeLayerFlags(info.LayersVisible);
        info.LayersFrozen = DecodeLayerFlags(info.LayersFrozen);
        info.ListVersion = 4;
    }
}

// The number written comes from drawingNo, not from the record's own DrawingNumber. The version is
// always written as 4, matching the encoded layer flags, whatever ListVersion holds.
QString WriteDrawingValues(const TZavDrawingInfo &i, int drawingNo)
{
    QStringList v;
    v.reserve(43);
    v << num(drawingNo) << num(i.DpiX) << num(i.DpiY) << num(i.SizeX) << num(i.SizeY) << num(i.Rotation) << num(i.Units)
      << storableText(i.Scale) << FloatText(i.Factor) << num(i.Style) << num(i.LineStyle) << num(i.PointStyle)
      << num(i.LineColor) << num(i.LineWidth) << num(i.FillStyle) << num(i.Rounding) << FlagText(i.RoundUp)
      << FlagText(i.Deleted) << num((i.WhiteBackground ? 2 : 0) + (i.ShowColors ? 1 : 0)) << FlagText(i.ShowThickLines)
      << EncodeLayerFlags(i.LayersVisible) << num(i.LayoutIndex) << FloatText(i.Zoom) << num(i.ZoomOrigin.x())
      << num(i.ZoomOrigin.y()) << num(i.ViewerVersion) << num(i.ViewerType) << FloatText(i.Acrobat_Multiplier)
      << FlagText(i.Hide) << QStringLiteral("4") << storableText(i.Description) << storableText(i.LastTakeoffCell)
      << FlagText(i.DualScale) << FloatText(i.ScaleSkew) << storableText(i.ScaleY) << FloatText(i.FactorY)
      << FlagText(i.FirstOpen) << num(i.PanWindowHeight) << num(i.PanWindowWidth) << FlagText(i.DrawGrid)
      << FloatText(i.GridSize) << EncodeLayerFlags(i.LayersFrozen) << FlagText(i.EnableHatches);
    return v.join(u',');
}
