// Feeds arbitrary text to the readers of the persisted takeoff records: point lines, cell
// lines (both record kinds, every version), cell lists, drawing lines, host drawing texts and
// whole drawing lists. None may crash, hang or grow without bound.
#include "model/ZavCellList.h"
#include "model/ZavDrawingList.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"

#include <cstddef>
#include <cstdint>

namespace {

void points(const rtl::StringList &lines)
{
    TZavEditPointList list;
    for (const QString &line : lines.lines())
        list.add(line);
    double a, b, c, d;
    list.GetMinMax(a, b, c, d);
    for (int i = 0; i < list.Count(); ++i) {
        list.setIndex(i);
        list.getPoint(i);
        list.FindFirst(i);
        list.FindLast(i);
    }
    int s = 0, e = 0;
    list.ClosestLineDistance(RealPoint(1, 1), s, e, taArea);
    list.CurrentPointCount();
    // Some codes delete nothing; walk down once instead of until empty.
    for (int i = list.Count() - 1; i >= 0; --i)
        if (i < list.Count())
            list.DeletePoint(i);
}

void cells(const rtl::StringList &lines)
{
    for (int version : {1, 4}) {
        for (const QString &line : lines.lines()) {
            TZavCellInfoOS os(1);
            os.ExtractFromString(version, line);
            TZavCellInfoOS again(1);
            again.ExtractFromString(version, os.MakeCellInfoString(4));
            TZavCellInfo print(1);
            print.ExtractFromString(version, line);
            print.MakeCellInfoString(4);
        }
    }
    TZavCellListOS list;
    for (const QString &line : lines.lines()) {
        list.newCellInfo(QStringLiteral("A1"));
        list.setCellString(line);
        list.updateMinMax();
        list.WriteCellLine();
    }
    list.FindCellInfo(QStringLiteral("a1"));
    list.PurgePhantoms();
    list.Clear();
}

void drawings(const QString &text, const rtl::StringList &lines)
{
    TZavDrawingListOS list(nullptr,
                           [](const QString &, const QString &, rtl::TMsgDlgType, rtl::TMsgDlgButtons, int,
                              rtl::TMsgDlgBtn, int &, QObject *) {});
    list.setPathData(text);
    for (const QString &line : lines.lines()) {
        // The first field doubles as the host's drawing index, negative and huge ones included.
        // Valid indexes are folded into a few, so a list grown to thousands of entries is not
        // walked whole for every input.
        int index = rtl::StrToIntDef(line.section(u',', 0, 0), 0);
        if (index >= 0 && index < 10000)
            index %= 64;
        try {
            list.setDrawingInfo(index, line);
        } catch (const eDrawListException &) { }
        list.LoadDrawingInfo(line);
        list.LoadDrawingInfo_V3(line);
        list.setDescription(list.DrawingNo(), line);
        list.getDescription(list.DrawingNo());
        list.WriteDrawingInfo();
    }
    for (int i = 0; i < list.Count(); ++i) {
        list.setDrawingNo(i);
        list.getDrawingInfo(i);
        list.getHidden(i);
        list.getFullDrawingFileName(i);
    }
    list.VisibleToAbsolute(list.Count());
    list.UpdateDrawingPaths(QStringLiteral("C:\\x\\y.pdf"), 1, 2);
    TZavDrawingListOS copy;
    list.CopyDrawingInfo(copy);
    list.Empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    rtl::StringList lines;
    lines.setText(text);
    points(lines);
    cells(lines);
    drawings(text, lines);
    return 0;
}
