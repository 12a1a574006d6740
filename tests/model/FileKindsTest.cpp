// Invariants: file kinds come from a substring test on the lower-case extension (XPS documents by
// their whole extension), a name without extension is a raster file; font texts read missing
// values as their defaults and never remove a style.
#include "model/FileKinds.h"

#include <gtest/gtest.h>

TEST(FileKinds, KindByExtension)
{
    struct Case
    {
        const char *name;
        TsvFileType kind;
    };
    const Case cases[] = {
        {"PLAN.DWG", svft_CAD},  {"a.dxf", svft_CAD},
        {"a.gl2", svft_CAD},     {"a.plt", svft_CAD},
        {"a.hp", svft_CAD},      {"a.d", svft_CAD},
        {"a.dwf", svft_CAD2},    {"sheets.DWFx", svft_CAD2}, // a DWFx sheet set is a package of sheets too
        {"a.PDF", svft_PDF},     {"a.tif", svft_LEAD},
        {"README", svft_LEAD},   {"C:\\dir.dxf\\README", svft_LEAD},
        {"a.", svft_CAD}, // "." is in every pattern
        {"set.xps", svft_CAD2}, // XPS and OpenXPS documents are packages of sheets, known by their whole extension
        {"set.OXPS", svft_CAD2}, // so PostScript is no XPS document
        {"a.ps", svft_LEAD},     {"a.xp", svft_LEAD},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileTypeOfName(c.name), c.kind) << c.name;
}

TEST(FileKinds, ViewerNamesAndMultipliers)
{
    EXPECT_EQ(ViewerTypeName(tv_Vector, true), "Vector PDF");
    EXPECT_EQ(ViewerTypeName(tv_Vector, false), "PDF");
    EXPECT_EQ(ViewerTypeName(tv_RasterPDF, false), "Raster (PDF)");
    EXPECT_EQ(ViewerTypeName(tv_RasterPDF_L, true), "Unknown");
    EXPECT_EQ(ViewerTypeName(tv_RFU, true), "Unknown");
    EXPECT_EQ(ViewerTypeName(static_cast<TZavViewerType>(42), true), "Unknown");

    EXPECT_DOUBLE_EQ(AcrobatMultiplierForPage(484704), 3);
    EXPECT_DOUBLE_EQ(AcrobatMultiplierForPage(8323072), 1);
    EXPECT_DOUBLE_EQ(AcrobatMultiplierForPage(4 * 8323072), 0.5);
    EXPECT_DOUBLE_EQ(AcrobatMultiplierForPage(2 * 8323072), 0.71);
    EXPECT_DOUBLE_EQ(AcrobatMultiplierForPage(0), 3);
}

TEST(FileKinds, FontStylesAndText)
{
    using namespace rtl;
    EXPECT_EQ(GDIPlusFontStyle(fsBold | fsUnderline), 4);
    EXPECT_EQ(GDIPlusFontStyle(fsUnderline | fsStrikeOut), 8);
    EXPECT_EQ(GDIPlusFontStyle(fsBold | fsItalic), 3);
    EXPECT_EQ(GDIPlusFontStyle(0), 0);

    TFont font;
    TextToFont(font, "1,0,-13,Arial,0,0,10,0,0,0,0");
    EXPECT_EQ(font.Name, "Arial");
    EXPECT_EQ(font.size(), 10);
    EXPECT_EQ(font.Color, clBlack);
    EXPECT_EQ(font.Style, 0u);
    EXPECT_EQ(FontToText(font), "1,0,-13,Arial,0,0,10,0,0,0,0");

    TFont seven;
    TextToFont(seven, "0,255,-16,Courier,0,2,12");
    EXPECT_EQ(seven.Style, unsigned(fsBold | fsItalic | fsUnderline | fsStrikeOut));
    EXPECT_EQ(seven.Pitch, TFontPitch::fpFixed);

    TFont kept;
    kept.Style = fsItalic;
    TextToFont(kept, "1,0,-13,Arial,0,0,10,1,0,0,0");
    EXPECT_EQ(kept.Style, unsigned(fsBold | fsItalic)); // a "0" never removes a style

    TFont empty;
    TextToFont(empty, "");
    EXPECT_EQ(empty.Charset, 1);
    EXPECT_EQ(empty.Color, 255);
    EXPECT_EQ(empty.size(), 12);
    EXPECT_EQ(empty.Name, "");
}
