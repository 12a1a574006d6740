// Takeoff texts from the host's cells, read into a draw list and measured: any text either
// loads or fails with the reader's own error, and measuring what loaded never crashes.
#include "model/GeometryKernel.h"
#include "model/ZavAdvDrawlistN.h"
#include "model/ZavCellList.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_takeoff_text";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    SetGeometryTolerance(0.00001);

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TZavAdvDrawListN draw;
    draw.setDrawingFileInfo("/plans/A-101.tif", 1, 200, 200, 17000, 22000);
    try {
        draw.Append(text, "Sheet1!$A$1");
    } catch (const rtl::Exception &) { }
    draw.compressDrawing();
    TZavCustomCellList *cells = draw.CurrentCellList();
    if (!cells)
        return 0;
    for (int i = 0; i < cells->Count(); ++i) {
        cells->setCellIndex(i);
        draw.ApplySettings();
        draw.setXRes(200);
        draw.setYRes(200);
        try {
            draw.CalcCount();
            draw.CalcSecLength();
            draw.CalcContLength();
            draw.CalcArea(true);
        } catch (const rtl::Exception &) { }
        draw.compressDrawing();
    }
    return 0;
}
