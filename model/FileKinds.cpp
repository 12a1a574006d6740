/*
 * Sorts drawing files into kinds by their extension, says which viewer kinds can show a file kind
 * and what a viewer kind is called, and converts a font to a line of text and back. A kind found
 * by FileTypeOfName can be tested with ViewerTypeShowsFileType. FontToText and TextToFont share
 * one fixed field order and must be changed together. Apart from the constant extension lists
 * there is no shared state.
 */
#include "model/FileKinds.h"
#include "model/TextHelpers.h"

#include "platform/rtl/FileNames.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/StringHelpers.h"

#include <cmath>

namespace {
// A substring test, as stored projects were classified: an extension that begins a listed one
// (".d", ".hp") counts too. An empty extension is never found.
const QString kCadPatterns =
    QStringLiteral("*.dwg;*.dxf,*.plt;*.hgl;*.hg;*.hpg;*.plo;*.hp;*.hp1,*.hp;*.hpgl2;*.gl2;*.prn;*.spl");
const QString kCadPackagePatterns = QStringLiteral("*.dwf;*.dwfx");
const QString kPdfPatterns = QStringLiteral("*.pdf");
// XPS and OpenXPS documents are sheet sets as DWFx packages are. They are matched by their whole
// extension: a substring test against "*.xps" would take PostScript's ".ps" for one.
const QStringList kXpsExtensions = {QStringLiteral(".xps"), QStringLiteral(".oxps")};
} // namespace

TsvFileType FileTypeOfName(const QString &fileName)
{
    // Lower case, because the patterns are and the search is exact.
    const QString ext = rtl::ExtractFileExt(fileName).toLower();
    // The order of the tests decides for shortened extensions: ".d" also begins ".dwf" and ".p"
    // also begins ".pdf", but both are found in this first list and count as CAD.
    if (rtl::Pos(ext, kCadPatterns) > 0)
        return svft_CAD;
    if (rtl::Pos(ext, kCadPackagePatterns) > 0 || kXpsExtensions.contains(ext))
        return svft_CAD2;
    if (rtl::Pos(ext, kPdfPatterns) > 0)
        return svft_PDF;
    // Everything else lands here, a name without an extension included; svft_Unknown is never
    // returned.
    return svft_LEAD;
}

bool ViewerTypeShowsFileType(TZavViewerType kind, TsvFileType fileType)
{
    switch (kind) {
    case tv_Default:
        return true;
    case tv_Raster:
        return fileType == svft_LEAD || fileType == svft_PDF;
    case tv_Acrobat:
    case tv_Vector:
    case tv_RasterPDF:
    case tv_RasterPDF_L:
        return fileType == svft_PDF;
    case tv_CAD:
        return fileType == svft_CAD || fileType == svft_CAD2;
    // Kinds without a case, such as tv_Unknown and tv_RFU, show nothing.
    default:
        return false;
    }
}

QString ViewerTypeName(TZavViewerType kind, bool vectorAsPDF)
{
    switch (kind) {
    case tv_Default:
        return QStringLiteral("Default");
    case tv_Raster:
        return QStringLiteral("Raster");
    case tv_Acrobat:
        return QStringLiteral("Acrobat");
    case tv_CAD:
        return QStringLiteral("CAD");
    case tv_Vector:
        return vectorAsPDF ? QStringLiteral("Vector PDF") : QStringLiteral("PDF");
    case tv_RasterPDF:
        return QStringLiteral("Raster (PDF)");
    default:
        return QStringLiteral("Unknown");
    }
}

double AcrobatMultiplierForPage(int area)
{
    if (area <= 0)
        return 3; // no page size known: the largest multiplier, as for a very small page
    // The root turns a ratio of areas into a factor for lengths, rounded to two decimals: an area
    // of 2080768 gives 2. An area of 484704 would give 4.14 and is capped at 3, while areas above
    // 8323072 go below 1.
    const double m = static_cast<double>(rtl::Round(std::sqrt(8323072.0 / area) * 100)) / 100;
    return m > 3 ? 3 : m;
}

int GDIPlusFontStyle(rtl::TFontStyles style)
{
    // Strikeout is tested before underline, and either one returns alone; only bold and italic add
    // up, to 3.
    if (style & rtl::fsStrikeOut)
        return 8;
    if (style & rtl::fsUnderline)
        return 4;
    return ((style & rtl::fsBold) ? 1 : 0) | ((style & rtl::fsItalic) ? 2 : 0);
}

QString FontToText(const rtl::TFont &font)
{
    auto flag = [&](rtl::TFontStyle s) { return (font.Style & s) ? QStringLiteral("1") : QStringLiteral("0"); };
    // The position of a field is its only label, so a new field in the middle would shift what
    // TextToFont reads after it.
    return QStringList{QString::number(font.Charset),
                       QString::number(font.Color),
                       QString::number(font.height()),
                       font.Name,
                       QString::number(font.Orientation),
                       QString::number(static_cast<int>(font.Pitch)),
                       QString::number(font.size()),
                       flag(rtl::fsBold),
                       flag(rtl::fsItalic),
                       flag(rtl::fsUnderline),
                       flag(rtl::fsStrikeOut)}
        .join(u',');
}

void TextToFont(rtl::TFont &font, const QString &text)
{
    // The fields are taken off this copy one after another, so the order of the calls below is the
    // format. A numeric field that does not parse takes the default given beside it.
    QString src = text;
    font.Charset = rtl::StrToIntDef(NextCommaField(src), 1);
    font.Color = rtl::StrToIntDef(NextCommaField(src), 255);
    font.setHeight(rtl::StrToIntDef(NextCommaField(src), -10));
    font.Name = NextCommaField(src);
    font.Orientation = rtl::StrToIntDef(NextCommaField(src), 0);
    const int pitch = rtl::StrToIntDef(NextCommaField(src), 0);
    // Checked before the cast, so that a number outside 0 to 2 cannot become an invalid pitch.
    font.Pitch = (pitch >= 0 && pitch <= 2) ? static_cast<rtl::TFontPitch>(pitch) : rtl::TFontPitch::fpDefault;
    font.setSize(rtl::StrToIntDef(NextCommaField(src), 12));
    // Runs in the order the flags are written. Styles are only added, so one the font already has
    // stays even when its flag is "0".
    for (rtl::TFontStyle s : {rtl::fsBold, rtl::fsItalic, rtl::fsUnderline, rtl::fsStrikeOut})
        if (NextCommaField(src) != QLatin1String("0"))
            font.Style |= s;
}
