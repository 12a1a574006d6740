// Invariants under test: documents load from file and memory (encrypted ones with the empty user
// password; a wrong password is error 404), layers are numbered from 1 in the flattened /Order,
// content outside optional content is layer 1, a page lists only the layers it uses, hiding a layer
// changes the rendered pixels, entities lie on the rendered strokes, the interpreter reads the page
// from the parse input the document object builds, parse results belong to their own document
// object, and the parse cache's bookkeeping follows document removal.

#include "common/PdfFixtures.h"
#include "display/ZavPDFLibrary.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pdffixtures;

namespace {

// Paints one page of 200 x 100 points through Qt. With no margins and 72 dpi, a painter unit is
// one point, measured from the top left corner, so the coordinates in a paint callback can be
// compared with pixels after scaling by dpi / 72.
QByteArray writerPdf(const std::function<void(QPainter &, QPdfWriter &)> &paint)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QPdfWriter w(&buf);
    w.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    w.setResolution(72);
    QPainter p(&w);
    paint(p, w);
    // Ending the painter finishes the PDF in the buffer, so it has to come before the bytes are
    // returned.
    p.end();
    return bytes;
}

// Loads with an empty password and returns the id of the document that is then selected, which
// relies on a load selecting what it loaded. A failed load is recorded but does not stop the
// caller, because gtest's ASSERT macros cannot be used in a function that returns a value.
int loadData(TZavPDFLibrary &lib, const QByteArray &data)
{
    EXPECT_EQ(lib.LoadFromString(data, QByteArray()), 1) << lib.LastErrorCode();
    return lib.SelectedDocument();
}

// Every path entity's points, sampled along its segments, fall on dark rendered pixels.
void expectEntitiesOnStrokes(const TZavPDFEntityArrayByLayer &layers, const QImage &img)
{
    // The fractions pick points a quarter, half and three quarters along a segment. Requiring a
    // result above 0 keeps a page without path entities from passing unnoticed.
    EXPECT_GT(ExpectEntitiesOnStrokes(layers, img, 100, {0.25, 0.5, 0.75}), 0);
}

// A page without optional content still gets a layer table: one layer, number 1, named "Default",
// with group 0 and object number -1 to show that no PDF group stands behind it.
TEST(PdfDocument, PageWithoutLayersHasTheSingleDefaultLayer)
{
    QByteArray pdf = writerPdf([](QPainter &p, QPdfWriter &) {
        p.setPen(QPen(Qt::black, 4));
        p.drawLine(QPointF(20, 20), QPointF(180, 20));
        p.drawLine(QPointF(20, 80), QPointF(180, 50));
    });
    TZavPDFLibrary lib;
    int id = loadData(lib, pdf);
    EXPECT_EQ(lib.PageCount(), 1);
    EXPECT_EQ(lib.ParsePage(144, 1, id), 1);
    // Index 0 of the parse table is a placeholder, so the first parsed document sits at 1.
    EXPECT_EQ(lib.DocumentIndex(), 1);
    EXPECT_EQ(lib.PDFParser()->GetLayerName(1), "Default");
    EXPECT_EQ(lib.LayerOCG(1), 0);
    EXPECT_EQ(lib.PDFParser()->DocLayerOCGArray()[1][1].ObjectNumber, -1);
    // The PageLayer calls and GetPageEntityCount count pages from 0, while ParsePage and
    // PageHasEntities count them from 1. Both forms here mean the same page.
    EXPECT_EQ(lib.PageLayerCount(0), 1);
    EXPECT_EQ(lib.PageLayerName(0, 0), "Default");
    EXPECT_EQ(lib.PageLayerLayer(0, 0), 1);
    TZavPDFEntityArrayByLayer ents = lib.Entities();
    // The outer array is indexed by layer number, so a single layer gives two slots, with slot 0
    // unused.
    ASSERT_EQ(ents.size(), 2u);
    EXPECT_GE(ents[1].size(), 2u);
    EXPECT_TRUE(lib.PageHasEntities(1));
    EXPECT_EQ(lib.GetPageEntityCount(0), int(ents[1].size()));

    QImage img = lib.RenderPageToImage(144);
    ASSERT_FALSE(img.isNull()) << lib.LastRenderError().toStdString();
    // 144 dpi is two pixels per point: 200 x 100 points become 400 x 200 pixels.
    EXPECT_EQ(img.size(), QSize(400, 200));
    expectEntitiesOnStrokes(ents, img);

    // A second request without clearing the flag parses nothing.
    EXPECT_EQ(lib.ParsePage(144, 1, id), 2);
}

// The /Order of this document is a label, "Plan", followed by three groups. The label takes a
// layer number of its own, so the groups start at layer 2 and content outside them shares layer 1
// with the label.
TEST(PdfDocument, ThreeLayersAreNumberedFromOneInOrder)
{
    TZavPDFLibrary lib;
    int id = loadData(lib, ThreeLayers());
    EXPECT_EQ(lib.GetOptionalContentConfigOrderCount(), 4);
    ASSERT_EQ(lib.ParsePage(72, 1, id), 1);
    EXPECT_TRUE(lib.PDFParser()->LastRenderError().isEmpty());
    const char *names[] = {"", "Plan", "A", "B", "C"};
    // Five rows: the unused row 0, the label and the three groups.
    const auto &table = lib.PDFParser()->DocLayerOCGArray()[size_t(lib.DocumentIndex())];
    ASSERT_EQ(table.size(), 5u);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(lib.PDFParser()->GetLayerName(i), names[i]);
    EXPECT_EQ(lib.LayerOCG(1), 0); // the label is no group
    EXPECT_EQ(table[1].ObjectNumber, -1);
    // Two numberings meet here. LayerOCG gives the group's position counted from 1, with 0 for no
    // group, while ObjectNumber is the PDF object that defines the group. Layer 2 is group 1 and
    // object 5.
    EXPECT_EQ(lib.LayerOCG(2), 1);
    EXPECT_EQ(table[2].ObjectNumber, 5);
    EXPECT_EQ(table[4].ObjectNumber, 7);

    TZavPDFEntityArrayByLayer ents = lib.Entities();
    ASSERT_EQ(ents.size(), 5u);
    // The stroke outside every group falls into layer 1; each group's stroke into its layer.
    ASSERT_EQ(ents[1].size(), 1u);
    EXPECT_NEAR(ents[1][0].fPath[0].Point.X, 10, 1e-9);
    for (int layer = 2; layer <= 4; ++layer) {
        ASSERT_EQ(ents[size_t(layer)].size(), 1u) << layer;
        EXPECT_EQ(ents[size_t(layer)][0].FLayer, layer);
    }
    // Entity coordinates are in pixels with Y growing downwards. At 72 dpi a pixel is a point, so
    // a stroke at y = 80 on a page 100 high lands at 20.
    EXPECT_NEAR(ents[2][0].fPath[0].Point.Y, 100 - 80, 1e-9);
    EXPECT_NEAR(ents[3][0].fPath[0].Point.Y, 100 - 50, 1e-9);
    // The page lists the layers its marked content named, not layer 1.
    ASSERT_EQ(lib.PageLayerCount(0), 3);
    // The second argument is a position in the page's own list, not a layer number: positions 0, 1
    // and 2 hold layers 2, 3 and 4. Position 3 is past the end and gives -1.
    EXPECT_EQ(lib.PageLayerLayer(0, 0), 2);
    EXPECT_EQ(lib.PageLayerName(0, 1), "B");
    EXPECT_EQ(lib.PageLayerOCG(0, 2), 3);
    EXPECT_EQ(lib.PageLayerLayer(0, 3), -1);
    EXPECT_TRUE(lib.HasEntities(3, 1, lib.DocumentIndex()));
    // Layer 0 and a number beyond the table are answered with false rather than an error.
    EXPECT_FALSE(lib.HasEntities(0, 1, lib.DocumentIndex()));
    EXPECT_FALSE(lib.HasEntities(9, 1, lib.DocumentIndex()));

    int visited = 0;
    lib.OnEnumerateEntity = [&](const TZavPDFEntity &e, TZavPDFLibrary *sender) {
        EXPECT_EQ(sender, &lib);
        EXPECT_EQ(e.FLayer, 3);
        ++visited;
    };
    // Layer 0 is not a wildcard for all layers: enumerating it calls the handler for nothing,
    // while layer 3 reports its single stroke.
    lib.EnumerateEntities(0, 1, id);
    EXPECT_EQ(visited, 0);
    lib.EnumerateEntities(3, 1, id);
    EXPECT_EQ(visited, 1);

    TZavPDFEntity e;
    EXPECT_TRUE(lib.GetEntity(3, ents[3][0].FEntityNumber, e));
    EXPECT_EQ(e.fPath.size(), 2u);
    // Layer 3 holds one entity, so asking for the one after it fails.
    EXPECT_FALSE(lib.NextEntity(3, ents[3][0].FEntityNumber, e));
    EXPECT_EQ(lib.getLayerColor(3), rtl::RGB(0, 0, 0));
}

// Compares renders of one parsed document with different hidden sets. Darkness gives low values on
// a stroke and high ones on blank paper, so below 100 means drawn and above 200 means absent.
TEST(PdfDocument, HidingALayerRemovesItsStrokeFromTheRender)
{
    TZavPDFLibrary lib;
    int id = loadData(lib, ThreeLayers());
    ASSERT_EQ(lib.ParsePage(144, 1, id), 1);
    QImage all = lib.RenderPageToImage(144);
    ASSERT_FALSE(all.isNull());
    expectEntitiesOnStrokes(lib.Entities(), all);
    // The hidden set holds PDF object numbers, not layer numbers: B is layer 3 but object 6.
    QImage withoutB = lib.RenderPageToImage(144, {6});
    ASSERT_FALSE(withoutB.isNull()) << lib.LastRenderError().toStdString();
    // Layer B's line at y = 50 units is 100 pixels down; A's at 40 stays.
    EXPECT_LT(Darkness(all, 200, 100), 100);
    EXPECT_GT(Darkness(withoutB, 200, 100), 200);
    EXPECT_LT(Darkness(withoutB, 200, 40), 100);
    EXPECT_LT(Darkness(withoutB, 20, 100), 100); // outside every group
    // An empty set hides nothing. Matching the first image exactly also shows that hiding B did
    // not carry over into later renders.
    QImage again = lib.RenderPageToImage(144, {});
    EXPECT_EQ(again, all);
}

// Checks how nested marked content picks its layer. A stroke goes to the innermost entry that is
// open: a membership dictionary resolves to the group it lists, a group missing from /OCGs
// resolves to layer 1, and each EMC returns to the layer that was active before.
TEST(PdfDocument, MembershipDictionariesAndUnlistedGroupsKeepTheirLayerRules)
{
    // Group 8 is not in "OCGs"; 9 is a membership dictionary over B; C is off by default.
    QByteArray content = "0 G 4 w /OC /oc2 BDC /OC /md BDC 30 80 m 190 80 l S EMC EMC "
                         "/OC /oc3 BDC /OC /gone BDC 30 50 m 190 50 l S EMC 30 20 m 190 20 l S EMC";
    // The position in this list is the object number, so A, B, C and the unlisted group are 5 to 8
    // and the membership dictionary is 9. Inserting an entry shifts the references after it.
    QByteArray pdf = MakePdf({
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R 7 0 R] "
        "/D << /Order [5 0 R 6 0 R 7 0 R] /OFF [7 0 R] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << /Properties << "
        "/oc2 6 0 R /oc3 7 0 R /gone 8 0 R /md 9 0 R >> >> >>",
        Stream(content),
        "<< /Type /OCG /Name (A) >>",
        "<< /Type /OCG /Name (B) >>",
        "<< /Type /OCG /Name (C) >>",
        "<< /Type /OCG /Name (Gone) >>",
        "<< /Type /OCMD /OCGs [6 0 R] >>",
    });
    TZavPDFLibrary lib;
    int id = loadData(lib, pdf);
    ASSERT_EQ(lib.ParsePage(72, 1, id), 1);
    TZavPDFEntityArrayByLayer ents = lib.Entities();
    // /Order has no label here, so A, B and C are layers 1, 2 and 3, and with slot 0 that makes
    // four. Strokes of the unlisted group therefore share layer 1 with A.
    ASSERT_EQ(ents.size(), 4u);
    ASSERT_EQ(ents[2].size(), 1u); // inside the membership dictionary: still B's layer
    EXPECT_NEAR(ents[2][0].fPath[0].Point.Y, 20, 1e-9);
    ASSERT_EQ(ents[1].size(), 1u); // an unlisted group falls to layer 1
    EXPECT_NEAR(ents[1][0].fPath[0].Point.Y, 50, 1e-9);
    ASSERT_EQ(ents[3].size(), 1u); // back on C's layer after the inner EMC
    EXPECT_NEAR(ents[3][0].fPath[0].Point.Y, 80, 1e-9);
    // Unlike plain content outside all groups, marked content that falls back to layer 1 does put
    // that layer on the page's list.
    ASSERT_EQ(lib.PageLayerCount(0), 3);
    EXPECT_EQ(lib.PageLayerLayer(0, 0), 1);

    // C is off in the default configuration: hidden unless the caller shows everything.
    EXPECT_EQ(lib.Document()->defaultHiddenGroups(), std::set<int>{7});
    // Leaving the set out applies the document's default hidden groups, whereas passing an empty
    // one shows all groups. C's line at y = 20 is 80 pixels down at 72 dpi.
    QImage byDefault = lib.RenderPageToImage(72);
    QImage everything = lib.RenderPageToImage(72, {});
    EXPECT_GT(Darkness(byDefault, 100, 80), 200);
    EXPECT_LT(Darkness(everything, 100, 80), 100);
    EXPECT_LT(Darkness(byDefault, 100, 20), 100);
}

TEST(PdfDocument, RotatedPageSwapsTheBitmapAndKeepsEntitiesOnStrokes)
{
    // Resolutions where the page does not come to whole pixels included: entities stay on strokes.
    for (int rotate : {0, 90, 180, 270})
        for (double dpi : {72.0, 100.0, 144.0, 150.0}) {
            SCOPED_TRACE(testing::Message() << "rotate " << rotate << " dpi " << dpi);
            // The crop box starts away from the origin and measures 192.3 x 96.1 points, so a
            // wrong offset or rounding in either the parser or the renderer moves entities off
            // their strokes.
            QByteArray pdf = OnePage("0 G 4 w 20 20 m 180 20 l S 20 20 m 20 90 l S 60 30 m 170 85 l S",
                                     "/CropBox [5 3 197.3 99.1] /Rotate " + QByteArray::number(rotate));
            TZavPDFLibrary lib;
            int id = loadData(lib, pdf);
            ASSERT_EQ(lib.ParsePage(dpi, 1, id), 1);
            QImage img = lib.RenderPageToImage(dpi);
            ASSERT_FALSE(img.isNull());
            // A partly covered pixel counts as a whole one: at 100 dpi, 192.3 * 100 / 72 = 267.08
            // gives 268 and 133.47 gives 134. Subtracting 1e-9 keeps floating point noise from
            // adding a pixel to an exact result.
            QSize upright(int(std::ceil(192.3 * dpi / 72 - 1e-9)), int(std::ceil(96.1 * dpi / 72 - 1e-9)));
            // Quarter turns, 90 and 270, leave a remainder of 90 and swap width and height; 0 and
            // 180 do not.
            EXPECT_EQ(img.size(), rotate % 180 ? upright.transposed() : upright);
            expectEntitiesOnStrokes(lib.Entities(), img);
        }
}

// Runs several kinds of content through the same parse and render at 144 dpi, then hands the
// entities and the image to the case's own check. Expected positions in the checks are therefore
// twice the point values, with Y measured from the top.
TEST(PdfDocument, SpecialContentParsesAndRenders)
{
    // A small black image stretched over 100 x 50 points. Its centre at (100, 50) is pixel (200,
    // 100), where the check looks.
    QImage raster(8, 8, QImage::Format_RGB32);
    raster.fill(Qt::black);
    struct
    {
        const char *name;
        QByteArray pdf;
        std::function<void(const TZavPDFEntityArrayByLayer &, const QImage &)> check;
    } cases[] = {
        {"raster page", writerPdf([&](QPainter &p, QPdfWriter &) { p.drawImage(QRectF(50, 25, 100, 50), raster); }),
         [](const TZavPDFEntityArrayByLayer &, const QImage &img) { EXPECT_LT(Darkness(img, 200, 100), 60); }},
        {"type 3 font",
         OnePage("BT /T3 50 Tf 40 30 Td (aa) Tj ET", "",
                 "/Font << /T3 << /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] "
                 "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /sq 5 0 R >> /Encoding << /Type /Encoding "
                 "/Differences [97 /sq] >> /FirstChar 97 /LastChar 97 /Widths [1000] >> >>"),
         [](const TZavPDFEntityArrayByLayer &l, const QImage &img) {
             ASSERT_EQ(l[1].size(), 1u);
             EXPECT_EQ(l[1][0].FEntityType, pde_Text);
             EXPECT_EQ(l[1][0].FText, "aa");
             // The text entity is placed at its origin (40, 30): 40 * 2 = 80 across and (100 - 30)
             // * 2 = 140 down.
             EXPECT_NEAR(l[1][0].fPath[0].Point.X, 80, 1e-6);
             EXPECT_NEAR(l[1][0].fPath[0].Point.Y, 140, 1e-6);
             EXPECT_LT(Darkness(img, 100, 120, 3), 100); // the square glyph is drawn
         }},
        {"separation colour",
         OnePage("/CS0 CS 1 SCN 6 w 20 50 m 180 50 l S", "",
                 "/ColorSpace << /CS0 [/Separation /Spot /DeviceRGB << /FunctionType 2 /Domain [0 1] "
                 "/C0 [1 1 1] /C1 [1 0 0] /N 1 >>] >>"),
         [](const TZavPDFEntityArrayByLayer &l, const QImage &img) {
             ASSERT_EQ(l[1].size(), 1u);
             // A tint of 1 selects the function's /C1 value, [1 0 0], which is pure red.
             EXPECT_EQ(l[1][0].FStrokeColor, rtl::RGB(255, 0, 0));
             EXPECT_EQ(l[1][0].FStrokeColorSpace, "Separation1476395008");
             QRgb px = img.pixel(200, 100);
             // The line is 6 points wide, 12 pixels, and centred on row 100, so this pixel lies
             // well inside it. The loose bounds leave room for colour rendering differences.
             EXPECT_GT(qRed(px), 200);
             EXPECT_LT(qGreen(px), 80);
         }},
        {"inline image",
         OnePage("q 100 0 0 50 50 25 cm BI /W 2 /H 2 /BPC 8 /CS /G ID " + QByteArray(4, '\0') +
                 "\nEI Q "
                 "0 G 2 w 10 10 m 10 90 l S"),
         [](const TZavPDFEntityArrayByLayer &l, const QImage &img) {
             // Entities keep the order of the content stream: the image first, then the line. The
             // four zero bytes are the 2 x 2 grey samples, all black, and the image spans pixels
             // 100 to 300 across and 50 to 150 down.
             ASSERT_EQ(l[1].size(), 2u);
             EXPECT_EQ(l[1][0].FEntityType, pde_Image);
             EXPECT_EQ(l[1][1].FEntityType, pde_PolyLine);
             EXPECT_LT(Darkness(img, 200, 100), 60);
         }},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray pdf = c.pdf;
        // The font's /CharProcs points at object 5, which has to be the glyph stream, so this case
        // gets its document built object by object. It is found by name: change the string here
        // together with the one in the table.
        if (QByteArray(c.name) == "type 3 font") {
            // Object 5: the glyph procedure, a filled square of the full glyph cell.
            pdf = MakePdf({
                "<< /Type /Catalog /Pages 2 0 R >>",
                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << /Font << "
                "/T3 << /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
                "/CharProcs << /sq 5 0 R >> /Encoding << /Type /Encoding /Differences [97 /sq] >> /FirstChar 97 "
                "/LastChar 97 /Widths [1000] >> >> >> >>",
                Stream("0 g BT /T3 50 Tf 40 30 Td (aa) Tj ET"),
                Stream("1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f"),
            });
        }
        TZavPDFLibrary lib;
        int id = loadData(lib, pdf);
        ASSERT_EQ(lib.ParsePage(144, 1, id), 1);
        // ParsePage returning 1 does not prove the content was understood, since it also reports 1
        // after a content error. The error text has to be checked as well.
        EXPECT_TRUE(lib.PDFParser()->LastRenderError().isEmpty()) << lib.PDFParser()->LastRenderError().constData();
        QImage img = lib.RenderPageToImage(144);
        ASSERT_FALSE(img.isNull()) << lib.LastRenderError().toStdString();
        c.check(lib.Entities(), img);
    }
}

// Loads good, encrypted, missing and broken files with an empty password and compares both the
// return value and the error code.
TEST(PdfDocument, LoadingErrors)
{
    QTemporaryDir dir;
    QString plain = dir.filePath("plain.pdf"), locked = dir.filePath("locked.pdf"), open = dir.filePath("open.pdf"),
            junk = dir.filePath("junk.pdf");
    // The file object closes at the end of the lambda, so the data is on disk before a load reads
    // it. A failed ASSERT leaves the lambda, not the test.
    auto write = [](const QString &name, const QByteArray &data) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write(plain, ThreeLayers());
    // A user password of "secret" makes the empty one wrong; the copy encrypted with an empty
    // password opens without asking.
    write(locked, Encrypt(ThreeLayers(), "secret"));
    write(open, Encrypt(ThreeLayers(), ""));
    // The header is valid but nothing after it is, so the failure is damage rather than a missing
    // file.
    write(junk, "%PDF-1.4\nthis is not a PDF at all");
    struct
    {
        QString file;
        int result, code;
    } cases[] = {{plain, 1, 0},
                 {open, 1, 0},
                 {locked, 0, pdfkit::pkeInvalidPassword},
                 {dir.filePath("missing.pdf"), 0, pdfkit::pkeFileNotFound},
                 {junk, 0, pdfkit::pkeDamaged}};
    for (const auto &c : cases) {
        // A fresh object per case, so an error code cannot be left over from the load before.
        TZavPDFLibrary lib;
        EXPECT_EQ(lib.LoadFromFile(c.file, QByteArray()), c.result) << c.file.toStdString();
        EXPECT_EQ(lib.LastErrorCode(), c.code) << c.file.toStdString();
    }
    // The encrypted file with an empty user password parses and renders like the plain one.
    TZavPDFLibrary lib;
    ASSERT_EQ(lib.LoadFromFile(open, QByteArray()), 1);
    EXPECT_EQ(lib.GetDocumentFileName(), QFileInfo(open).absoluteFilePath());
    ASSERT_EQ(lib.ParsePage(72, 1, lib.SelectedDocument()), 1);
    EXPECT_EQ(lib.PageLayerCount(0), 3);
    QImage img = lib.RenderPageToImage(72);
    ASSERT_FALSE(img.isNull()) << lib.LastRenderError().toStdString();
    EXPECT_LT(Darkness(img, 100, 50), 100);
    // Writing the encrypted copy renumbered the objects: layer 3 (B) names its group.
    int groupB = lib.PDFParser()->DocLayerOCGArray()[size_t(lib.DocumentIndex())][3].ObjectNumber;
    // The group number is read from the parsed table because the 6 used for the plain file may not
    // hold here. Row 50 at 72 dpi is B's line.
    EXPECT_GT(Darkness(lib.RenderPageToImage(72, {groupB}), 100, 50), 200);
}

// Content that saves the graphics state 20000 times without restoring it has to end in an error,
// not exhaust the stack.
TEST(PdfDocument, RunawayNestingIsAContentErrorForParseAndRender)
{
    TZavPDFLibrary lib;
    int id = loadData(lib, OnePage("0 0 m 100 100 l S " + QByteArray("q ").repeated(20000)));
    ASSERT_EQ(lib.ParsePage(72, 1, id), 1); // the parse itself counts as done
    EXPECT_TRUE(lib.PDFParser()->LastRenderError().startsWith("Rendering exception: "));
    // The stroke before the nesting stays in the table: a parse that fails midway keeps what it
    // had collected. The render is stricter and returns no image at all.
    EXPECT_EQ(lib.EntityCount(), 1);
    EXPECT_TRUE(lib.RenderPageToImage(72).isNull());
    EXPECT_EQ(lib.LastRenderError(), "Page content nested too deeply");
}

// A page's content is decoded under one size limit: a few kilobytes of compressed data (or one
// stream listed many times, even one that fails after inflating) that inflate past it are refused
// by parse and render alike.
TEST(PdfDocument, ContentInflatingPastTheLimitIsRefused)
{
    const QByteArray op = "0 0 m 100 100 l S\n";
    const qint64 limit = pdfkit::PdfKitObject::MaxDecodedBytes;
    // qCompress puts a four-byte length in front of the zlib data. FlateDecode expects the zlib
    // data alone, so those bytes are cut off.
    auto flate = [](const QByteArray &data) { return Stream(qCompress(data, 9).mid(4), "/Filter /FlateDecode"); };
    // Builds a page whose /Contents array names object 4 the given number of times, so the decoded
    // size grows while the file hardly does.
    auto pageListing = [&](const QByteArray &stream, int times) {
        QByteArray refs;
        for (int i = 0; i < times; ++i)
            refs += "4 0 R ";
        return MakePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents [" + refs + "] >>", stream});
    };
    // An operator line is 18 bytes, so 58254 whole lines fit, 1048572 bytes. Cutting at a line end
    // lets repeated copies follow one another as valid content.
    const QByteArray megabyte = op.repeated(qsizetype((1 << 20) / op.size()));
    // Stored deflate blocks of the data, then a block of the type no decoder knows: the whole data
    // is inflated before the stream fails.
    auto damagedFlate = [](const QByteArray &data) {
        QByteArray z("\x78\x01", 2);
        // A stored block has a 16-bit length, so it carries at most 65535 bytes. The data here
        // needs 17 blocks: 16 full ones and a last one of 12 bytes.
        for (qsizetype at = 0; at < data.size(); at += 0xffff) {
            const QByteArray part = data.mid(at, 0xffff);
            const auto n = quint16(part.size()), complement = quint16(~n);
            // The zero byte marks a stored block that is not the last. The length follows, low
            // byte first, and then its bitwise complement, which a decoder compares before it
            // accepts the data.
            z += char(0);
            z += char(n & 0xff);
            z += char(n >> 8);
            z += char(complement & 0xff);
            z += char(complement >> 8);
            z += part;
        }
        // The three set bits mean last block and type 3, which deflate reserves, so decoding fails
        // only after all the stored data has come out.
        z += char(7);
        return Stream(z, "/Filter /FlateDecode");
    };
    const struct
    {
        const char *name;
        QByteArray pdf;
        // Whether the decoded total passes the limit. With the 64 MB named in the message, limit
        // >> 20 is 64, so the stream is listed 66 times; the two extra copies more than cover the
        // 4 bytes each copy falls short of a megabyte.
        bool refused;
    } cases[] = {
        {"one stream past the limit", pageListing(flate(op.repeated(qsizetype(limit / op.size() + 1000))), 1), true},
        {"one stream listed past the limit", pageListing(flate(megabyte), int(limit >> 20) + 2), true},
        {"one stream listed within the limit", pageListing(flate(megabyte), 3), false},
        {"a stream failing after it inflated, listed past the limit",
         pageListing(damagedFlate(megabyte), int(limit >> 20) + 2), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TZavPDFLibrary lib;
        int id = loadData(lib, c.pdf);
        ASSERT_EQ(lib.ParsePage(72, 1, id), 1);
        const QByteArray parseError = lib.PDFParser()->LastRenderError();
        // At 18 dpi the page is 50 x 25 pixels, enough here because only the presence of an image
        // is checked.
        const QImage image = lib.RenderPageToImage(18);
        if (c.refused) {
            EXPECT_TRUE(parseError.startsWith("Rendering exception: Page content larger than 64 MB"))
                << parseError.constData();
            // Oversized content is refused before any of it is interpreted, so unlike the nesting
            // error no earlier strokes remain.
            EXPECT_EQ(lib.EntityCount(), 0);
            EXPECT_TRUE(image.isNull());
            EXPECT_EQ(lib.LastRenderError(), "Page content larger than 64 MB");
        } else {
            EXPECT_TRUE(parseError.isEmpty()) << parseError.constData();
            // One stroke per operator line, three copies: 3 * 58254 = 174762 entities.
            EXPECT_EQ(lib.EntityCount(), 3 * int(megabyte.size() / op.size()));
            EXPECT_FALSE(image.isNull());
        }
    }
}

// The document object hands the interpreter what it reads of the selected page: the decoded
// content, the inherited resources, the parse box of the cache's box type clipped to the media box
// with the page's turn, the groups with their default visibility, the order list, the page and
// the page count. The page is parsed from exactly that.
TEST(PdfDocument, ParseInputHoldsWhatTheInterpreterReadsOfThePage)
{
    // /Rotate and /Resources stand on the page tree node and not on the page, so the input is
    // right only if inheritance is followed.
    const QByteArray pdf = MakePdf({
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R] /D << /OFF [6 0 R] "
        "/Order [5 0 R 6 0 R] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 /Rotate 90 /Resources << /Properties << /a 5 0 R >> >> >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /CropBox [10 5 150 100] /Contents 4 0 R >>",
        Stream("/OC /a BDC 20 20 m 120 20 l S EMC"),
        "<< /Type /OCG /Name (Walls) >>",
        "<< /Type /OCG /Name (Ducts) >>",
    });
    const struct
    {
        const char *name;
        int cropType;
        // Left, bottom, right and top in page units, then the rotation in degrees.
        pdfkit::PdfKitPageGeometry box;
    } cases[] = {
        {"crop box", pdfkit::pkbCropBox, {10, 5, 150, 100, 90}},
        {"media box", pdfkit::pkbMediaBox, {0, 0, 200, 100, 90}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TZavPDFLibrary lib;
        const int id = loadData(lib, pdf);
        // The box type has to be set before the input is built, as the box is taken from it.
        lib.SetRenderCropType(c.cropType);
        const TPDFParseInput in = lib.ParseInput(144);
        EXPECT_EQ(in.Content, "/OC /a BDC 20 20 m 120 20 l S EMC\n");
        EXPECT_TRUE(in.ContentError.isEmpty());
        EXPECT_EQ(in.Resources.get("/Properties").get("/a").objectNumber(), 5);
        EXPECT_EQ(in.Box.Left, c.box.Left);
        EXPECT_EQ(in.Box.Bottom, c.box.Bottom);
        EXPECT_EQ(in.Box.Right, c.box.Right);
        EXPECT_EQ(in.Box.Top, c.box.Top);
        EXPECT_EQ(in.Box.Rotation, 90);
        ASSERT_EQ(in.GroupStates.size(), 2u);
        EXPECT_TRUE(in.GroupStates[0].Visible);
        // Ducts is listed under /OFF, so its default state is hidden.
        EXPECT_FALSE(in.GroupStates[1].Visible);
        EXPECT_TRUE(in.HasOrder);
        ASSERT_EQ(in.OrderItems.size(), 2u);
        EXPECT_EQ(in.OrderItems[1].Name, "Ducts");
        EXPECT_DOUBLE_EQ(in.DPI, 144);
        EXPECT_EQ(in.Page, 1);
        EXPECT_EQ(in.PageCount, 1);

        // Turned a quarter, the box's bottom-left corner is the bitmap's top-left pixel.
        ASSERT_EQ(lib.ParsePage(144, 1, id), 1);
        const TZavPDFEntityArrayByLayer ents = lib.Entities();
        ASSERT_EQ(ents.size(), 3u);
        ASSERT_EQ(ents[1].size(), 1u);
        // The quarter turn makes the distance from the bottom edge the X and the distance from the
        // left edge the Y, both doubled at 144 dpi. For the crop box the point (20, 20) gives (20
        // - 5) * 2 = 30 and (20 - 10) * 2 = 20; for the media box both are 40.
        EXPECT_NEAR(ents[1][0].fPath[0].Point.X, (20 - c.box.Bottom) * 2, 1e-9);
        EXPECT_NEAR(ents[1][0].fPath[0].Point.Y, (20 - c.box.Left) * 2, 1e-9);
    }
}

TEST(PdfDocument, EachDocumentObjectKeepsItsOwnParseTable)
{
    TZavPDFLibrary first;
    int id = loadData(first, ThreeLayers());
    ASSERT_EQ(first.ParsePage(72, 1, id), 1);
    // One stroke outside the groups and one in each of the three.
    ASSERT_EQ(first.EntityCount(), 4);
    TZavPDFLibrary second;
    // A new object starts with just the placeholder entry, whatever other objects have parsed; the
    // first one holds the placeholder and its own document.
    EXPECT_EQ(second.ParseDocuments().size(), 1u);
    EXPECT_EQ(first.ParseDocuments().size(), 2u);
    EXPECT_TRUE(first.PageHasEntities(1));
    EXPECT_EQ(first.GetPageEntityCount(0), 4);
    EXPECT_EQ(first.Doc0EntitiesLength(2), 1);
}

TEST(PdfDocument, SelectionAndRemovalKeepTheTableInStep)
{
    // The pages are objects 3, 5, 6, 7 and 8. Page 3, object 6, has its own content with two
    // strokes; the others share object 4 with one, so a mixed-up page shows in the counts.
    QByteArray fivePages = MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 5 0 R 6 0 R 7 0 R 8 0 R] /Count 5 /MediaBox [0 0 200 100] >>",
        "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>",
        Stream("0 0 m 10 10 l S"),
        "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>",
        "<< /Type /Page /Parent 2 0 R /Contents 9 0 R >>",
        "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>",
        "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>",
        Stream("0 0 m 10 10 l S 0 0 m 5 5 l S"),
    });
    TZavPDFLibrary lib;
    int a = loadData(lib, fivePages);
    int b = loadData(lib, fivePages);
    int c = loadData(lib, ThreeLayers());
    lib.SelectDocument(b);
    // Loading and selecting do not create a table entry, parsing does. Until then the index is -1
    // and the queries return empty results.
    EXPECT_EQ(lib.DocumentIndex(), -1);
    EXPECT_FALSE(lib.GetPageParsed(1));
    EXPECT_TRUE(lib.Entities().empty());
    EXPECT_EQ(lib.PageLayerCount(0), 0);

    ASSERT_EQ(lib.ParsePage(72, 3, a), 1);
    // Parsing by id works although b was selected. Table positions follow the order of parsing, so
    // a is 1 here, and b and c become 2 and 3 below.
    EXPECT_EQ(lib.FindDocument(a), 1);
    // The first parse makes room for the whole document, slot 0 plus five pages, but fills page 3
    // alone.
    EXPECT_EQ(lib.ParseDocuments()[1].ParseResults.size(), 6u);
    EXPECT_TRUE(lib.ParseDocuments()[1].ParseResults[2].empty());
    EXPECT_EQ(lib.ParseDocuments()[1].ParseResults[3][1].size(), 2u);
    // Counted from 0, so 2 is page 3 with its two strokes and 1 is page 2, not parsed yet.
    EXPECT_EQ(lib.GetPageEntityCount(2), 2);
    EXPECT_EQ(lib.GetPageEntityCount(1), 0);
    EXPECT_TRUE(lib.PageHasEntities(3));
    EXPECT_FALSE(lib.Parsed(1, 3));
    ASSERT_EQ(lib.ParsePage(72, 9, a), 1); // clamped to the last page
    EXPECT_TRUE(lib.Parsed(1, 3));

    ASSERT_EQ(lib.ParsePage(72, 1, b), 1);
    ASSERT_EQ(lib.ParsePage(72, 1, c), 1);
    EXPECT_EQ(lib.FindDocument(c), 3);
    lib.SelectDocument(b);
    // Removing b, at position 2, moves c from 3 to 2. The per-document arrays have to shift
    // together, or c would be read with another document's layers.
    EXPECT_EQ(lib.RemoveDocument(b), 1);
    // The kit selects the last document; the table index follows it.
    EXPECT_EQ(lib.SelectedDocument(), c);
    EXPECT_EQ(lib.DocumentIndex(), 2);
    EXPECT_EQ(lib.PDFParser()->GetDocument(), 2);
    EXPECT_EQ(lib.FindDocument(c), 2);
    EXPECT_EQ(lib.FindDocument(b), -1);
    // The placeholder, a and c remain.
    EXPECT_EQ(lib.PDFParser()->DocLayerOCGArray().size(), 3u);
    EXPECT_EQ(lib.PDFParser()->DocLayerOCGArray()[2].size(), 5u); // c's layer table moved down
    lib.SelectDocument(c);
    lib.SelectPage(1);
    // c's results survived the move: its layers and parsed state are found without another
    // ParsePage.
    EXPECT_EQ(lib.PageLayerCount(0), 3);
    EXPECT_TRUE(lib.GetPageParsed(1));
    EXPECT_EQ(lib.getLayerColor(1), 0);
}

} // namespace
