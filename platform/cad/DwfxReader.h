#pragma once
#include "platform/cad/CadDrawing.h"

#include <QByteArray>
#include <memory>

namespace cad {

// Reads DWFx sheet sets: XPS packages (a zip of fixed-page markup) whose every page is a sheet;
// a plain XPS or OpenXPS document reads the same way.
// Each page is drawn by the XPS library onto a PDF page of the same size and its paths are read
// back as entities (PdfPageVectors), one paper-space layout per sheet, in inches from the sheet's
// bottom-left corner. Layout n is sheet n; layout 0 is an empty model space that is no sheet. Classic binary DWF is
// refused with a message that says what to open instead. A sheet that draws nothing the viewer
// shows is named in the load log, and a set of such sheets only is refused. Every failure is a
// CadLoadError; a failed load leaves nothing behind.
class DwfxReader
{
public:
    static constexpr qint64 MaxFileSize = qint64(1) << 30;
    // What the package's parts may unpack to, all together and each one.
    static constexpr qint64 MaxUnpackedSize = qint64(2) << 30;
    static constexpr qint64 MaxPartSize = qint64(512) << 20;
    static constexpr int MaxParts = 100'000;
    static constexpr int MaxSheets = 1'000;
    // A sheet's side, in inches: far beyond the largest plotter roll.
    static constexpr double MaxSheetInches = 1'000;
    // The PDF a sheet is drawn onto.
    static constexpr qint64 MaxSheetPdfBytes = qint64(512) << 20;

    // A zip package, as a DWFx is (its name may still say DWF).
    static bool looksLikePackage(const QByteArray &head);
    // A classic binary DWF drawing, which no reader here opens.
    static bool looksLikeClassicDwf(const QByteArray &head);
    // The message that refuses a classic DWF drawing.
    static QString classicDwfMessage(const QString &fileName);

    static std::unique_ptr<CadDrawing> readFile(const QString &fileName);
    static std::unique_ptr<CadDrawing> readData(const QByteArray &data, const QString &fileName = {});
};

} // namespace cad
