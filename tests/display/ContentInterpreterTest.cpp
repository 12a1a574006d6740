// Invariants under test: the content interpreter turns content snippets into entities in page-bitmap
// pixels (origin top-left as displayed, y down, DPI/72 pixels per unit) with the behaviour callers
// rely on: same-point segments get a tiny offset, re closes with five points, line widths 0 and
// above 1000 are replaced, text shows one entity per string at the text origin, Do has no effect,
// EMC on an empty stack returns to layer 1, numbers in a text array move the next text by glyph
// units (a Type 3 font's matrix sizing its units), malformed tokens run to their end without an
// error, and runaway nesting ends the run with a content error that keeps the entities found
// before it.

#include "display/QuickPDFParse.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// What is left of one parser run once the parser is gone. Entities are stored by layer, with the
// layer number as the index, so their order in the content is lost across layers; all() restores
// it.
struct ParseRun
{
    TZavPDFEntityArrayByLayer layers;
    QByteArray error;
    int maxX = 0, maxY = 0;
    int count = 0;
    std::vector<TZavPDFEntity> all() const
    {
        std::vector<TZavPDFEntity> out;
        for (const auto &l : layers)
            out.insert(out.end(), l.begin(), l.end());
        // The entity number rises in the order of painting, so sorting by it lets a test write
        // all()[0] for the first thing painted, whatever its layer.
        std::sort(out.begin(), out.end(),
                  [](const auto &a, const auto &b) { return a.FEntityNumber < b.FEntityNumber; });
        return out;
    }
};

// A page of 200 x 100 units whose one font is /F1. It has no CropBox, so asking for the crop box
// gives the MediaBox.
const QByteArray kPage = "<< /MediaBox [0 0 200 100] /Resources << /Font << /F1 << /Type /Font /Subtype "
                         "/Type1 /BaseFont /Helvetica >> >> >> >>";

// Runs a snippet as the content of a page and copies the results out before the parser ends. The
// default of two layers gives the indexes 0 and 1, and content outside marked content goes to
// layer 1.
ParseRun interpret(const QByteArray &content, double dpi = 144, const QByteArray &page = kPage, int layers = 2)
{
    ParseRun r;
    // The layers must exist before Parse, because the parser is given a pointer to this list and
    // files its entities there.
    r.layers.resize(size_t(layers));
    TPDFParser p(TPDFParseInput::ForPage(pdfkit::PdfKitObject::parse(page), pdfkit::pkbCropBox, dpi, content));
    p.Entities = &r.layers;
    p.Parse();
    r.error = p.ErrorDesc();
    r.maxX = p.MaxX();
    r.maxY = p.MaxY();
    r.count = p.EntityNo();
    return r;
}

struct PathCase
{
    const char *name;
    QByteArray content;
    TZavPDFEntityType type;
    // Expected points in bitmap pixels. For "10 20 m" at 144 DPI x is 10 x 2 = 20 and y is 200 -
    // 20 x 2 = 160. A cm matrix acts first: scaled by two, "5 5 m" is (10, 10) in page units and
    // ends at (20, 180).
    std::vector<TZavEntityPoint> points;
    // 0 for a stroke, 1 for a fill with f and 2 for an even-odd fill with f*.
    int fillMode;
};

class PathSnippets : public ::testing::TestWithParam<PathCase>
{ };

// Each snippet must give exactly one entity. The closing operator changes its type and not its
// points: a rectangle has the same five points with S and with s, but s makes it a polygon. A fill
// does not close the path, so the even-odd triangle keeps three points.
TEST_P(PathSnippets, GiveTheEntityInBitmapPixels)
{
    const PathCase &c = GetParam();
    ParseRun r = interpret(c.content);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.constData();
    auto all = r.all();
    ASSERT_EQ(all.size(), 1u);
    const TZavPDFEntity &e = all[0];
    EXPECT_EQ(e.FEntityType, c.type);
    EXPECT_EQ(e.FLayer, 1);
    EXPECT_EQ(e.FFillMode, c.fillMode);
    // Must match before the loop, which indexes both lists. It also covers S without a path, which
    // still makes an entity, but one without points.
    ASSERT_EQ(e.fPath.size(), c.points.size());
    for (size_t i = 0; i < c.points.size(); ++i) {
        EXPECT_NEAR(e.fPath[i].Point.X, c.points[i].Point.X, 1e-9) << "point " << i;
        // The fine tolerance matters for a line back to its own start: with a width of 3 its
        // second point is moved by just 0.03 in x and y, which keeps the segment from having no
        // length.
        EXPECT_NEAR(e.fPath[i].Point.Y, c.points[i].Point.Y, 1e-9) << "point " << i;
        EXPECT_EQ(e.fPath[i].PointType, c.points[i].PointType) << "point " << i;
    }
}

// At 144 DPI one unit is two pixels; the 200 x 100 page is 400 x 200 pixels, y flipped.
INSTANTIATE_TEST_SUITE_P(
    Interpreter, PathSnippets,
    ::testing::Values(
        PathCase{"stroke", "10 20 m 30 40 l S", pde_PolyLine, {{{20, 160}, ept_Move}, {{60, 120}, ept_Line}}, 0},
        PathCase{"same_point_line_is_offset_by_line_width",
                 "3 w 10 20 m 10 20 l S",
                 pde_PolyLine,
                 {{{20, 160}, ept_Move}, {{20 - 0.03, 160 - 0.03}, ept_Line}},
                 0},
        PathCase{"rectangle_fill_closes_with_five_points",
                 "10 10 20 30 re f",
                 pde_PolyLine,
                 {{{20, 180}, ept_Move},
                  {{60, 180}, ept_Line},
                  {{60, 120}, ept_Line},
                  {{20, 120}, ept_Line},
                  {{20, 180}, ept_Line}},
                 1},
        PathCase{"rectangle_then_h_adds_nothing",
                 "10 10 20 30 re h S",
                 pde_PolyLine,
                 {{{20, 180}, ept_Move},
                  {{60, 180}, ept_Line},
                  {{60, 120}, ept_Line},
                  {{20, 120}, ept_Line},
                  {{20, 180}, ept_Line}},
                 0},
        PathCase{"rectangle_closed_stroke_is_polygon",
                 "10 10 20 30 re s",
                 pde_Polygon,
                 {{{20, 180}, ept_Move},
                  {{60, 180}, ept_Line},
                  {{60, 120}, ept_Line},
                  {{20, 120}, ept_Line},
                  {{20, 180}, ept_Line}},
                 0},
        PathCase{"even_odd_fill",
                 "0 0 m 10 0 l 10 10 l f*",
                 pde_PolyLine,
                 {{{0, 200}, ept_Move}, {{20, 200}, ept_Line}, {{20, 180}, ept_Line}},
                 2},
        PathCase{"curve_points",
                 "0 0 m 10 10 20 10 30 0 c S",
                 pde_PolyLine,
                 {{{0, 200}, ept_Move}, {{20, 180}, ept_Curve2}, {{40, 180}, ept_Curve3}, {{60, 200}, ept_Curve4}},
                 0},
        PathCase{"cm_scales_user_space",
                 "2 0 0 2 0 0 cm 5 5 m 10 5 l S",
                 pde_PolyLine,
                 {{{20, 180}, ept_Move}, {{40, 180}, ept_Line}},
                 0},
        PathCase{"do_has_no_effect",
                 "/Im1 Do 10 20 m 30 40 l S",
                 pde_PolyLine,
                 {{{20, 160}, ept_Move}, {{60, 120}, ept_Line}},
                 0},
        PathCase{"painting_without_path_gives_no_points", "S", pde_PolyLine, {}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// A width of 0 becomes one pixel in page units, 72 / DPI: 0.5 at 144 and 0.24 at 300. Above 1000
// it becomes 1, while 1000 itself is kept, so the limit is inclusive.
TEST(Interpreter, LineWidthZeroAndHugeAreReplaced)
{
    struct
    {
        QByteArray content;
        double dpi;
        double width;
    } cases[] = {{"0 w 0 0 m 1 1 l S", 144, 0.5},
                 {"0 w 0 0 m 1 1 l S", 300, 72.0 / 300},
                 {"1500 w 0 0 m 1 1 l S", 144, 1.0},
                 {"1000 w 0 0 m 1 1 l S", 144, 1000.0}};
    for (const auto &c : cases) {
        ParseRun r = interpret(c.content, c.dpi);
        ASSERT_EQ(r.all().size(), 1u);
        // The width is recorded in page units, not pixels: 1000 stays 1000 at 144 DPI, although
        // the points are doubled.
        EXPECT_DOUBLE_EQ(r.all()[0].FLineWidth, c.width) << c.content.constData();
    }
}

TEST(Interpreter, ColoursAreConvertedWithRedInTheLowByte)
{
    // RG and K set the stroke colour, g and rg the fill colour. Both are recorded with each entity
    // as they stand when it is painted, even for S, which only strokes, so the later K and rg do
    // not reach the first entity.
    ParseRun r = interpret("1 0 0 RG 0.5 g 0 0 m 1 1 l S 0 0 0 1 K 0 1 0 rg 0 0 m 1 1 l S");
    auto all = r.all();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].FStrokeColor, rtl::RGB(255, 0, 0));
    // Half grey is 0.5 x 255 = 127.5, rounded up to 128.
    EXPECT_EQ(all[0].FFillColor, rtl::RGB(128, 128, 128));
    EXPECT_EQ(all[0].FStrokeColorSpace, "DeviceRGB");
    EXPECT_EQ(all[0].FFillColorSpace, "DeviceGray");
    EXPECT_EQ(all[1].FStrokeColor, rtl::RGB(0, 0, 0));
    EXPECT_EQ(all[1].FStrokeColorSpace, "DeviceCMYK");
    EXPECT_EQ(all[1].FFillColor, rtl::RGB(0, 255, 0));
}

// An indexed space picks its entry from the table; a highest index outside 0..255 makes no valid
// space, and its colours read as black instead of an entry of the table.
TEST(Interpreter, IndexedColoursComeFromTheTableWithinItsHighestIndex)
{
    const struct
    {
        // Kept as text so that the page can hold numbers that no integer type could carry, written
        // exactly as a file would have them.
        const char *hival;
        const char *pick;
        rtl::TColor colour;
    } cases[] = {
        {"1", "1", rtl::RGB(0, 255, 0)},
        {"1", "0", rtl::RGB(255, 0, 0)},
        {"1", "7", rtl::RGB(0, 255, 0)},
        {"1", "99999999999999999999999", rtl::RGB(0, 255, 0)},
        {"1000000000000000000000000000000.0", "1", rtl::RGB(0, 0, 0)},
        {"-1", "0", rtl::RGB(0, 0, 0)},
        {"256", "1", rtl::RGB(0, 0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("hival ") + c.hival + ", index " + c.pick);
        const QByteArray page = "<< /MediaBox [0 0 200 100] /Resources << /ColorSpace << /CS0 [/Indexed /DeviceRGB " +
            QByteArray(c.hival) + " <FF000000FF00>] >> >> >>";
        // CS chooses the space and SC the index, both for stroking, so the result is read from the
        // stroke colour.
        ParseRun r = interpret("/CS0 CS " + QByteArray(c.pick) + " SC 0 0 m 10 10 l S", 72, page);
        ASSERT_EQ(r.all().size(), 1u) << r.error.constData();
        // An index above a valid highest index is pulled down to it: with a highest index of 1,
        // both 7 and the huge number give the colour of entry 1.
        EXPECT_EQ(r.all()[0].FStrokeColor, c.colour);
    }
}

TEST(Interpreter, TextArrayGivesOneEntityPerStringAtTheSamePoint)
{
    // Two strings in brackets and one in hex, where 63 is the letter c. Each becomes its own
    // entity.
    ParseRun r = interpret("BT /F1 10 Tf 10 20 Td [(a) -250 (b) <63>] TJ ET");
    auto all = r.all();
    ASSERT_EQ(all.size(), 3u);
    const char *texts[] = {"a", "b", "c"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(all[i].FEntityType, pde_Text);
        EXPECT_EQ(all[i].FText, texts[i]);
        // The font is recorded under its resource name with the slash, and the size in page units,
        // so 10 stays 10 at 144 DPI.
        EXPECT_EQ(all[i].FTextFont, "/F1");
        EXPECT_DOUBLE_EQ(all[i].FTextSize, 10);
        EXPECT_EQ(all[i].FTextRotation, 0);
        ASSERT_EQ(all[i].fPath.size(), 1u);
        // All three share the point of the array's start, (10, 20) in page units. The -250 between
        // the strings does not show here; such numbers tell on the next text operator, as
        // TextArrayNumbersMoveTheNextTextByGlyphUnits checks.
        EXPECT_NEAR(all[i].fPath[0].Point.X, 20, 1e-9);
        EXPECT_NEAR(all[i].fPath[0].Point.Y, 160, 1e-9);
    }
}

TEST(Interpreter, TextAfterTdStartsAtTheNewLineAndRotatedTextKeepsItsAngle)
{
    // Td counts from the start of the current line, not from the end of the text shown: 10 + 5 and
    // 20 + 5 give (15, 25), in pixels (30, 150). Tm replaces the position altogether, so c starts
    // at (100, 50), in pixels (200, 100), turned by 90 degrees.
    ParseRun r = interpret("BT /F1 10 Tf 10 20 Td (a) Tj 5 5 Td (b) Tj 0 1 -1 0 100 50 Tm (c) Tj ET");
    auto all = r.all();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_NEAR(all[1].fPath[0].Point.X, 30, 1e-9);
    EXPECT_NEAR(all[1].fPath[0].Point.Y, 150, 1e-9);
    EXPECT_NEAR(all[2].fPath[0].Point.X, 200, 1e-9);
    EXPECT_NEAR(all[2].fPath[0].Point.Y, 100, 1e-9);
    EXPECT_EQ(all[2].FTextRotation, 90);
}

// Text needs a known font and a size other than zero. Without them no entity is counted, not even
// an empty one.
TEST(Interpreter, TextWithoutAFontOrWithAnUnknownFontShowsNothing)
{
    EXPECT_EQ(interpret("BT 10 20 Td (a) Tj ET").count, 0);
    EXPECT_EQ(interpret("BT /F9 10 Tf 10 20 Td (a) Tj ET").count, 0);
    EXPECT_EQ(interpret("BT /F1 0 Tf 10 20 Td (a) Tj ET").count, 0);
}

TEST(Interpreter, EmcOnAnEmptyStackReturnsToLayerOne)
{
    // The first EMC closes the tag and the second finds nothing to close. With three layers, an
    // entity wrongly put on layer 2 would still be stored and its number seen.
    ParseRun r = interpret("/Tag BMC EMC EMC 0 0 m 1 1 l S", 72, kPage, 3);
    auto all = r.all();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].FLayer, 1);
}

TEST(Interpreter, PageBoxRotationAndBitmapSize)
{
    struct
    {
        QByteArray page;
        double dpi;
        int maxX, maxY;
        // Where the user space origin (0, 0) lands in the bitmap. It is the page's bottom left
        // corner when the box starts there, and can lie outside the bitmap when it does not.
        TZavRealPoint bottomLeft;
    } cases[] = {
        {"<< /MediaBox [0 0 200 100] >>", 72, 200, 100, {0, 100}},
        {"<< /MediaBox [0 0 200 100] /Rotate 90 >>", 72, 100, 200, {0, 0}},
        {"<< /MediaBox [0 0 200 100] /Rotate -90 >>", 72, 100, 200, {100, 200}},
        {"<< /MediaBox [0 0 200 100] /Rotate 180 >>", 72, 200, 100, {200, 0}},
        {"<< /MediaBox [0 0 200 100] /CropBox [50 -10 300 60] >>", 72, 150, 60, {-50, 60}},
        {"<< /MediaBox [200 100 0 0] >>", 100, 278, 139, {0, 139}},
        {"<< >>", 72, 612, 792, {0, 792}},
    };
    for (const auto &c : cases) {
        // The line starts at (0, 0), so its first point shows the whole mapping. The CropBox is
        // cut to the MediaBox: [50 -10 300 60] leaves 50..200 x 0..60, a bitmap of 150 x 60 with
        // the origin 50 pixels left of it. Rotation by 90 swaps width and height.
        ParseRun r = interpret("0 0 m 1 0 l S", c.dpi, c.page);
        EXPECT_EQ(r.maxX, c.maxX) << c.page.constData();
        EXPECT_EQ(r.maxY, c.maxY) << c.page.constData();
        ASSERT_EQ(r.all().size(), 1u);
        EXPECT_NEAR(r.all()[0].fPath[0].Point.X, c.bottomLeft.X, 1e-9) << c.page.constData();
        // At 100 DPI the height is 100 x 100 / 72 = 138.89, rounded to 139. The expected y is 139
        // exactly, so y is flipped against the rounded bitmap height.
        EXPECT_NEAR(r.all()[0].fPath[0].Point.Y, c.bottomLeft.Y, 1e-9) << c.page.constData();
    }
}

TEST(Interpreter, RunawayNestingEndsWithAContentErrorAndKeepsEarlierEntities)
{
    struct
    {
        const char *name;
        QByteArray repeated;
    } cases[] = {{"graphics states", "q "}, {"marked content", "/X BMC "}};
    for (const auto &c : cases) {
        // The first line is painted before the nesting starts and must be kept. The last one
        // stands behind the point where the run ends and must not appear, so the count stays at 1.
        QByteArray content = "10 20 m 30 40 l S " + c.repeated.repeated(TPDFParser::MaxNesting + 10) + "0 0 m 5 5 l S";
        ParseRun r = interpret(content);
        EXPECT_TRUE(r.error.startsWith("Rendering exception: ")) << c.name;
        qsizetype at = r.error.indexOf("\r\nToken position ");
        ASSERT_GE(at, 0) << c.name;
        bool ok = false;
        // 17 is the length of "\r\nToken position ", so the rest of the text must be the number
        // alone. Other wording before the number needs another offset here.
        int pos = r.error.mid(at + 17).toInt(&ok);
        EXPECT_TRUE(ok) << c.name;
        EXPECT_GT(pos, 0);
        EXPECT_LE(pos, content.size());
        EXPECT_EQ(r.count, 1) << c.name;
        EXPECT_EQ(r.layers[1].size(), 1u) << c.name;
    }
    // Balanced nesting within the cap is fine.
    ParseRun ok = interpret(QByteArray("q ").repeated(100) + "0 0 m 1 1 l S" + QByteArray(" Q").repeated(100));
    // A hundred levels must therefore stay within MaxNesting if that is ever lowered.
    EXPECT_TRUE(ok.error.isEmpty());
    EXPECT_EQ(ok.count, 1);
}

TEST(Interpreter, EntityCountIsCappedWithAContentError)
{
    TZavPDFEntityArrayByLayer layers(2);
    // Set up by hand instead of through interpret(), because the limit has to be in place before
    // Parse. Each S without a path still makes an entity, so ten of them go past a limit of 4 with
    // very little content.
    TPDFParser p(TPDFParseInput::ForPage(pdfkit::PdfKitObject::parse(kPage), pdfkit::pkbCropBox, 72,
                                         QByteArray("S ").repeated(10)));
    p.Entities = &layers;
    p.EntityLimit = 4;
    p.Parse();
    // The limit counts what is kept: four entities are stored, and the fifth raises the error.
    EXPECT_EQ(p.EntityNo(), 4);
    EXPECT_EQ(layers[1].size(), 4u);
    EXPECT_TRUE(p.ErrorDesc().startsWith("Rendering exception: More than 4 entities on the page\r\nToken position "));
}

TEST(Interpreter, ProgressIsReportedAsItGrows)
{
    TZavPDFEntityArrayByLayer layers(2);
    TPDFParser p(TPDFParseInput::ForPage(pdfkit::PdfKitObject::parse(kPage), pdfkit::pkbCropBox, 72,
                                         QByteArray("0 0 m 1 1 l S ").repeated(50) + "0 0 m 1 1 l S"));
    p.Entities = &layers;
    std::vector<int> values;
    // The message and data are the owner's own values. The parser hands them back unchanged with
    // every call.
    p.GDIPlusSettings.ProgressMessage = 77;
    p.GDIPlusSettings.ProgressData = 5;
    p.GDIPlusSettings.OnProgress = [&](int msg, int data, int value) {
        EXPECT_EQ(msg, 77);
        EXPECT_EQ(data, 5);
        values.push_back(value);
    };
    p.Parse();
    ASSERT_FALSE(values.empty());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    // Sorted and without equal neighbours means strictly rising: a value that has not grown is not
    // reported again.
    EXPECT_EQ(std::adjacent_find(values.begin(), values.end()), values.end());
    EXPECT_EQ(values.back(), 2100);
}

TEST(Interpreter, GraphicsStateIsRestoredByQ)
{
    // The matrix and the line width are both changed between q and Q. Afterwards x 5 is at 10
    // pixels, not 20, and the width is back at the default of 1, not 5.
    ParseRun r = interpret("q 2 0 0 2 0 0 cm 5 w Q 5 5 m 10 5 l S");
    auto all = r.all();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NEAR(all[0].fPath[0].Point.X, 10, 1e-9);
    EXPECT_DOUBLE_EQ(all[0].FLineWidth, 1.0);
}

TEST(Interpreter, InlineImageIsAnEntityAndItsDataIsSkipped)
{
    // The image data holds bytes that look like operators; they must not be read as content.
    QByteArray data("\x00"
                    "EI S",
                    4);
    // 2 x 2 pixels with 8 bits of grey are 4 bytes, just the length of data, so the parser can
    // step over them by count and pass the EI inside. The byte array is given its length because a
    // zero byte would otherwise end the text.
    ParseRun r = interpret("q 20 0 0 20 50 50 cm BI /W 2 /H 2 /BPC 8 /CS /G ID " + data + "\nEI Q 0 0 m 1 1 l S");
    auto all = r.all();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].FEntityType, pde_Image);
    EXPECT_TRUE(all[0].fPath.empty());
    EXPECT_EQ(all[1].FEntityType, pde_PolyLine);
    // The matrix set for the image is gone after Q. Had it stayed, the line would start at x 50 x
    // 2 = 100.
    EXPECT_NEAR(all[1].fPath[0].Point.X, 0, 1e-9);

    // Sizes beyond any integer give no data length: the data is skipped up to its EI instead.
    for (const char *dict : {"/W 1e30 /H 2 /BPC 8", "/W 2 /H -1e300 /BPC 8", "/W 2 /H 2 /BPC 11111111111111111111"}) {
        SCOPED_TRACE(dict);
        ParseRun odd = interpret("BI " + QByteArray(dict) + " /CS /G ID \x01\x02\x03\x04 EI 0 0 m 1 1 l S");
        // Both entities must be there: the image in spite of its odd size, and the line behind the
        // EI, which shows that reading went on at the right place.
        ASSERT_EQ(odd.all().size(), 2u) << odd.error.constData();
        EXPECT_EQ(odd.all()[1].FEntityType, pde_PolyLine);
    }
}

// A malformed token ends where the tokenizer says (an unclosed string, hex string, dictionary or
// array runs to the end of the content, swallowing the painting operator behind it), a number it
// cannot read is 0, and the run ends without an error, with every point finite.
TEST(Interpreter, MalformedTokensAreReadToTheirEndWithoutAnError)
{
    const struct
    {
        const char *name;
        QByteArray content;
        // The expected entities in order. An empty list means the broken token swallowed the
        // painting operator, or nothing was painted at all.
        std::vector<TZavPDFEntityType> types;
        TZavRealPoint first; // of the first entity with points
    } cases[] = {
        {"unclosed string", "(unclosed 0 0 m 1 1 l S", {}, {}},
        {"unclosed hex string", "<abc 0 0 m 1 1 l S", {}, {}},
        {"unclosed dictionary", "<< /A 1 0 0 m 1 1 l S", {}, {}},
        {"unclosed array", "[1 2 0 0 m 1 1 l S", {}, {}},
        {"inline image without its end", "BI /W 1 ID 0 0 m 1 1 l S", {pde_Image}, {}},
        {"number with an exponent reads as 0", "1e999999 10 m 5 5 l S", {pde_PolyLine}, {0, 180}},
        {"number beyond every integer", "99999999999999999999999999 0 m 1 1 l S", {pde_PolyLine}, {2e26, 200}},
        {"closing brackets alone", "] ] ] TJ > >> ) 0 0 m 1 1 l S", {pde_PolyLine}, {0, 200}},
        {"operators without operands", "\" ' Tj TJ Tf Tm cm", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ParseRun r = interpret(c.content);
        EXPECT_TRUE(r.error.isEmpty()) << r.error.constData();
        const auto all = r.all();
        // Must match before the loop, which uses the same index for both lists.
        ASSERT_EQ(all.size(), c.types.size());
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i].FEntityType, c.types[i]);
            for (const auto &p : all[i].fPath) {
                EXPECT_TRUE(std::isfinite(p.Point.X));
                EXPECT_TRUE(std::isfinite(p.Point.Y));
            }
            // An inline image is an entity without points, so it has no first point to compare.
            // For a number read as 0, "1e999999 10 m" starts at x 0 and y 200 - 10 x 2 = 180.
            if (!all[i].fPath.empty()) {
                EXPECT_DOUBLE_EQ(all[i].fPath[0].Point.X, c.first.X);
                EXPECT_DOUBLE_EQ(all[i].fPath[0].Point.Y, c.first.Y);
            }
        }
    }
}

// Numbers in a text array move the next text back by a thousandth of the font size each (scaled
// by the horizontal scaling); for a Type 3 font the font matrix gives the size of its glyph
// units, so a matrix twice the usual one halves the move.
TEST(Interpreter, TextArrayNumbersMoveTheNextTextByGlyphUnits)
{
    // The matrix is left out and added by each case, so the type 3 rows share everything else. The
    // codes 97 and 98 are the letters a and b shown below.
    const QByteArray type3 = "/Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /CharProcs << >> "
                             "/Encoding << /Type /Encoding /Differences [97 /a 98 /b] >> /FirstChar 97 "
                             "/LastChar 98 /Widths [1000 1000]";
    const struct
    {
        const char *name;
        QByteArray font;
        QByteArray scaling;
        // In page units, before the two pixels per unit. For the simple font it is 1000 / 1000 x
        // 10 = 10. The number in the array is negative and the move is subtracted, so the text
        // goes forward.
        double moveUnits;
    } cases[] = {
        {"simple font", "/Type /Font /Subtype /Type1 /BaseFont /Helvetica", "", 10},
        {"simple font at half width", "/Type /Font /Subtype /Type1 /BaseFont /Helvetica", "50 Tz", 2.5},
        {"type 3 with the usual matrix", type3 + " /FontMatrix [0.001 0 0 0.001 0 0]", "", 10},
        {"type 3 with a doubled matrix", type3 + " /FontMatrix [0.002 0 0 0.002 0 0]", "", 5},
        {"type 3 with a doubled matrix at half width", type3 + " /FontMatrix [0.002 0 0 0.002 0 0]", "50 Tz", 1.25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray page = "<< /MediaBox [0 0 200 100] /Resources << /Font << /F << " + c.font + " >> >> >> >>";
        ParseRun r = interpret("BT /F 10 Tf " + c.scaling + " 10 20 Td [(a) -1000] TJ (b) Tj ET", 144, page);
        ASSERT_TRUE(r.error.isEmpty()) << r.error.constData();
        const auto all = r.all();
        ASSERT_EQ(all.size(), 2u);
        EXPECT_NEAR(all[0].fPath[0].Point.X, 20, 1e-9);
        // At 144 dots per inch a unit is two pixels.
        EXPECT_NEAR(all[1].fPath[0].Point.X - all[0].fPath[0].Point.X, 2 * c.moveUnits, 1e-9);
        EXPECT_NEAR(all[1].fPath[0].Point.Y, all[0].fPath[0].Point.Y, 1e-9);
    }
}

TEST(EntityRecord, AddPathJoinsAtTheNearerEnds)
{
    TZavPDFEntity a;
    a.AddPoint(0, 0, ept_Move);
    a.AddPoint(10, 0, ept_Line);
    TZavObjPointArray after = {{{11, 0}, ept_Move}, {{20, 0}, ept_Line}};
    // The new path starts at 11, one unit from this path's end at 10, so it is appended. Its
    // opening move turns into a line, which makes one connected path.
    a.AddPath(after);
    ASSERT_EQ(a.fPath.size(), 4u);
    EXPECT_EQ(a.fPath[2].PointType, ept_Line);
    EXPECT_EQ(a.fPath[3].Point.X, 20);

    TZavPDFEntity b;
    b.AddPoint(0, 0, ept_Move);
    b.AddPoint(10, 0, ept_Line);
    TZavObjPointArray before = {{{-20, 0}, ept_Move}, {{-1, 0}, ept_Line}};
    // Here the new path ends at -1, next to this path's start at 0, so it goes in front and keeps
    // its own move as the first point.
    b.AddPath(before);
    ASSERT_EQ(b.fPath.size(), 4u);
    EXPECT_EQ(b.fPath[0].Point.X, -20);
    EXPECT_EQ(b.fPath[0].PointType, ept_Move);
    EXPECT_EQ(b.fPath[2].PointType, ept_Line); // a's former move
}

// Clear prepares a record for the next entity without dropping the stroke state. The fill colour
// does not share that: it goes back to 0.
TEST(EntityRecord, ClearKeepsStrokeColourAndSpaces)
{
    TZavPDFEntity e;
    e.AddPoint(1, 2, ept_Move);
    e.FStrokeColor = 0x123456;
    e.FFillColor = 0x654321;
    e.FStrokeColorSpace = "DeviceRGB";
    e.FText = "x";
    e.Clear();
    EXPECT_TRUE(e.fPath.empty());
    EXPECT_EQ(e.FStrokeColor, 0x123456);
    EXPECT_EQ(e.FFillColor, 0);
    EXPECT_EQ(e.FStrokeColorSpace, "DeviceRGB");
    EXPECT_TRUE(e.FText.isEmpty());
    // A cleared text size is 0.1, not 0.
    EXPECT_DOUBLE_EQ(e.FTextSize, 0.1);
}

} // namespace
