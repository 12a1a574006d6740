#pragma once
// DWFx sheet sets written by the tests: an XPS package (fixed-document sequence, document and one
// fixed page per sheet) with the parts a DWFx carries beside it (its DWF manifest and section
// descriptors), stored in a zip without compression.
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace dwfxfixtures {

// One sheet: its size in XPS units (1/96 inch) and the markup inside its FixedPage element.
struct Sheet
{
    double Width = 1056; // 11 in
    double Height = 816; // 8.5 in
    QByteArray Markup;
};

// A black path of the given XPS path data, two units wide.
QByteArray StrokedPath(const QByteArray &data);

// A zip of the named parts, stored as they are.
QByteArray StoredZip(const std::vector<std::pair<QByteArray, QByteArray>> &parts);

// The parts of a DWFx package holding the sheets, in the order a publisher writes them.
std::vector<std::pair<QByteArray, QByteArray>> DwfxParts(const std::vector<Sheet> &sheets);

// A whole DWFx package holding the sheets.
QByteArray Dwfx(const std::vector<Sheet> &sheets);

// A plain XPS document of the sheets as pages, without a DWF part; in the OpenXPS namespaces
// when openXps is set.
QByteArray Xps(const std::vector<Sheet> &sheets, bool openXps = false);

// Writes bytes to a file; false when it cannot.
bool WriteFile(const QString &fileName, const QByteArray &bytes);

} // namespace dwfxfixtures
