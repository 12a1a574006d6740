#pragma once
#include "platform/rtl/Font.h"

#include <QString>
#include <cstdint>
#include <vector>

// Which viewer shows a drawing file, and the small pure functions around it.

enum TsvFileType : int { svft_Unknown, svft_LEAD, svft_CAD, svft_PDF, svft_CAD2 };

enum TZavViewerType : int {
    tv_Default,
    tv_Raster,
    tv_Acrobat,
    tv_CAD,
    tv_Unknown,
    tv_Vector,
    tv_RFU,
    tv_RasterPDF,
    tv_RasterPDF_L
};
constexpr int kViewerTypeCount = 9;

enum TZavScrollDir : int { sm_Left, sm_Right, sm_Up, sm_Down };
using TZavScrollMode = unsigned; // a set of TZavScrollDir bits
constexpr TZavScrollMode ScrollBit(TZavScrollDir d)
{
    return 1u << d;
}

struct TOCGArrayEntry
{
    int32_t OCG = 0;
    int32_t Layer = 0;
    bool operator==(const TOCGArrayEntry &) const = default;
};
using TOCGArray = std::vector<TOCGArrayEntry>;

TsvFileType FileTypeOfName(const QString &fileName);
QString ViewerTypeName(TZavViewerType kind, bool vectorAsPDF);
// Whether a drawing of viewer kind `kind` can show a file of kind `fileType`: the default kind
// shows any (the file chooses), a raster kind also a PDF page, the PDF kinds only PDF and the CAD
// kind only CAD files and sheet sets.
bool ViewerTypeShowsFileType(TZavViewerType kind, TsvFileType fileType);
double AcrobatMultiplierForPage(int area);
int GDIPlusFontStyle(rtl::TFontStyles style);
QString FontToText(const rtl::TFont &font);
void TextToFont(rtl::TFont &font, const QString &text);
