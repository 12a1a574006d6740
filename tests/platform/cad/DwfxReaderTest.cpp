// Invariants of DWFx sheet sets (XPS packages built by the test):
// - every fixed page is a layout of its own, in order, named by its sheet number, layout n being
//   sheet n (layout 0 an empty model space, not listed among the layouts worth showing); a sheet's
//   coordinates are inches from its bottom-left corner, so a path's ends land exactly where the
//   page's size and the path's XPS units (1/96 inch) put them, and its length is exact;
// - a stroked line is one line entity that snaps at its ends to the exact point; curves keep
//   their ends; a filled outline is a solid hatch; the sheet draws its lines where they are;
// - a sheet's words are text entities on their baselines at the font's capital height;
// - a sheet that draws nothing (images only, or blank) is named in the load log, a set of which
//   no sheet draws anything is refused (a set of scanned sheets for holding only images); plain XPS and OpenXPS
//   documents open as sheet sets;
// - a classic binary DWF, a package that is no DWFx, a damaged or truncated package and one whose
//   parts would unpack beyond the limit are refused with a message that says which and why.
#include "platform/cad/DwfxReader.h"
#include "common/CadFixtures.h"
#include "common/DwfxFixtures.h"
#include "common/LoadedLibraries.h"
#include "platform/cad/CadLoader.h"
#include "platform/cad/CadRenderer.h"
#include "platform/cad/CadSnapper.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cad;
using namespace dwfxfixtures;

namespace {

// Sheet 1: 11 x 8.5 in with a 10 in line 1 in below the top edge. Sheet 2: 17 x 11 in with a
// vertical 5 in line, a filled square and a curve.
std::vector<Sheet> TwoSheets()
{
    return {
        {1056, 816, StrokedPath("M 48,96 L 1008,96")},
        {1632, 1056,
         StrokedPath("M 144,960 L 144,480") +
             "<Path Data=\"M 480,480 L 960,480 L 960,960 L 480,960 Z\" Fill=\"#FF808080\" />" +
             StrokedPath("M 1200,200 C 1300,100 1400,300 1500,200")},
    };
}

std::vector<const CadEntity *> EntitiesOf(const CadDrawing &d, int layout, CadEntityKind kind)
{
    std::vector<const CadEntity *> found;
    for (const CadEntity &e : d.layoutContent(layout).Entities)
        if (e.Kind == kind)
            found.push_back(&e);
    return found;
}

QString LoadError(const QString &fileName)
{
    try {
        CadLoader::load(fileName);
    } catch (const CadLoadError &e) {
        return e.message();
    }
    return QStringLiteral("(loaded)");
}

} // namespace

TEST(DwfxReader, EachSheetIsALayoutWhosePathsLandInInchesFromItsCorner)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("sheets.dwfx");
    ASSERT_TRUE(WriteFile(file, Dwfx(TwoSheets())));
    const auto d = CadLoader::load(file);

    ASSERT_EQ(d->Layouts.size(), 3u);
    EXPECT_EQ(d->Layouts[1].Name, "Sheet 1");
    EXPECT_EQ(d->Layouts[2].Name, "Sheet 2");
    EXPECT_EQ(d->nonEmptyLayouts(), (std::vector<int>{1, 2})) << "the empty model space is no sheet";
    EXPECT_EQ(d->CurrentLayout, 1);
    EXPECT_EQ(d->Units, 1);

    const auto lines1 = EntitiesOf(*d, 1, CadEntityKind::Line);
    ASSERT_EQ(lines1.size(), 1u);
    const CadContainer &c1 = d->layoutContent(1);
    EXPECT_EQ(c1.point(*lines1[0], 0), (TFPoint{0.5, 7.5, 0}));
    EXPECT_EQ(c1.point(*lines1[0], 1), (TFPoint{10.5, 7.5, 0}));
    EXPECT_GT(lines1[0]->LineWeight, 0);

    const CadContainer &c2 = d->layoutContent(2);
    const auto lines2 = EntitiesOf(*d, 2, CadEntityKind::Line);
    ASSERT_EQ(lines2.size(), 1u);
    EXPECT_EQ(c2.point(*lines2[0], 0), (TFPoint{1.5, 1, 0}));
    EXPECT_EQ(c2.point(*lines2[0], 1), (TFPoint{1.5, 6, 0}));
    const auto fills = EntitiesOf(*d, 2, CadEntityKind::Hatch);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_TRUE(fills[0]->Flags & efSolidFill);
    EXPECT_EQ(fills[0]->TrueColor, 0x808080);
    EXPECT_NEAR(fills[0]->Box.MinX, 5, 1e-9);
    EXPECT_NEAR(fills[0]->Box.MaxY, 6, 1e-9);
    const auto curves = EntitiesOf(*d, 2, CadEntityKind::Polyline2D);
    ASSERT_EQ(curves.size(), 1u);
    ASSERT_GT(curves[0]->Count, 4u);
    EXPECT_NEAR(c2.point(*curves[0], 0).X, 12.5, 1e-9);
    EXPECT_NEAR(c2.point(*curves[0], 0).Y, 11 - 200 / 96.0, 1e-9);
    EXPECT_NEAR(c2.point(*curves[0], curves[0]->Count - 1).X, 1500 / 96.0, 1e-9);
}

TEST(DwfxReader, ALineSnapsAtItsEndsAndIsDrawnWhereItLies)
{
    const auto d = DwfxReader::readData(Dwfx(TwoSheets()), QStringLiteral("sheets.dwfx"));
    const QRectF device(0, 0, 440, 340);
    const auto view = CadViewTransform::fit(TFBox{0, 0, 11, 8.5}, device, 0);
    struct Row
    {
        const char *name;
        TFPoint near, expected;
    };
    const Row rows[] = {
        {"left end", {0.52, 7.47, 0}, {0.5, 7.5, 0}},
        {"right end", {10.47, 7.53, 0}, {10.5, 7.5, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const CadSnapResult r =
            CadSnapper::snap(*d, 1, view, view.toDevice(row.near), 10, SnapBit(CadSnapMode::EndPoint));
        ASSERT_TRUE(r.Found);
        EXPECT_EQ(r.Point.X, row.expected.X);
        EXPECT_EQ(r.Point.Y, row.expected.Y);
    }

    QImage img(device.size().toSize(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    CadRenderOptions o;
    o.Layout = 1;
    CadRenderer::draw(p, *d, view, device, o);
    p.end();
    EXPECT_TRUE(cadfixtures::Inked(img, view.toDevice({5.5, 7.5, 0}), 1));
    EXPECT_FALSE(cadfixtures::Inked(img, view.toDevice({5.5, 4, 0}), 3));
}

TEST(DwfxReader, ClassicDamagedAndOversizedPackagesAreRefusedWithTheirReason)
{
    QTemporaryDir dir;
    const QByteArray good = Dwfx(TwoSheets());
    auto withoutPart = [](const char *name) {
        auto parts = DwfxParts(TwoSheets());
        std::erase_if(parts, [&](const auto &p) { return p.first == name; });
        return StoredZip(parts);
    };
    QByteArray oversized = good;
    {
        // The first part's entry in the table of contents claims 3 GiB unpacked.
        const qsizetype at = oversized.indexOf(QByteArray("PK\x01\x02", 4));
        ASSERT_GT(at, 0);
        oversized[at + 24] = char(0);
        oversized[at + 25] = char(0);
        oversized[at + 26] = char(0);
        oversized[at + 27] = char(0xc0);
    }
    struct Row
    {
        const char *name;
        const char *file;
        QByteArray bytes;
        QString expected;
    };
    const QString classic = QStringLiteral("is a classic DWF drawing, which cannot be opened. Publish the sheets as "
                                           "DWFx, PDF or DXF and open that file instead.");
    const Row rows[] = {
        {"classic DWF", "plan.dwf", "(DWF V06.00)PK\x03\x04....", classic},
        {"classic DWF named DWFx", "plan.dwfx", "(DWF V00.55)....", classic},
        {"neither", "plan.dwf", "just some text",
         QStringLiteral("is neither a DWFx sheet set nor a DWF drawing that can be opened. Publish the sheets as "
                        "DWFx, PDF or DXF")},
        {"truncated package", "cut.dwfx", good.left(good.size() / 2),
         QStringLiteral("is damaged and cannot be opened: its table of contents is missing.")},
        {"no fixed pages", "bare.dwfx", withoutPart("_rels/.rels"), QStringLiteral("is damaged and cannot be opened")},
        {"a sheet's page missing", "hole.dwfx", withoutPart("dwf/documents/D0C5E7A1/sections/S2/sheet.fpage"),
         QStringLiteral("is damaged and cannot be opened: sheet 2")},
        {"unpacks beyond the limit", "bomb.dwfx", oversized, QStringLiteral("unpacks to more than can be opened.")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = dir.filePath(row.file);
        ASSERT_TRUE(WriteFile(file, row.bytes));
        const QString message = LoadError(file);
        EXPECT_TRUE(message.contains(row.expected)) << message.toStdString();
        EXPECT_TRUE(message.contains(file)) << message.toStdString();
    }
}

// The words of a sheet, drawn in a font the package carries, are text entities where they stand:
// their baselines start at the glyphs' origin, their capitals as tall as the font's.
TEST(DwfxReader, ASheetsWordsAreTextsWhereTheyStand)
{
    QFile font(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    ASSERT_TRUE(font.open(QIODevice::ReadOnly)) << "fonts-dejavu-core is installed by scripts/install-deps";
    // 18 pt (24 XPS units) text whose baseline starts 1 in from the left and 2 in from the top.
    auto parts = DwfxParts({{1056, 816,
                             "<Glyphs OriginX=\"96\" OriginY=\"192\" FontRenderingEmSize=\"24\" "
                             "FontUri=\"/fonts/DejaVuSans.ttf\" UnicodeString=\"Room 101\" Fill=\"#FF000000\" />"}});
    parts.push_back({"fonts/DejaVuSans.ttf", font.readAll()});
    const auto d = DwfxReader::readData(StoredZip(parts), QStringLiteral("words.dwfx"));
    const auto texts = EntitiesOf(*d, 1, CadEntityKind::Text);
    ASSERT_EQ(texts.size(), 2u);
    const CadContainer &c = d->layoutContent(1);
    EXPECT_EQ(c.extra(*texts[0])->Text, "Room");
    EXPECT_EQ(c.extra(*texts[1])->Text, "101");
    EXPECT_NEAR(c.point(*texts[0], 0).X, 1.0, 0.03);
    EXPECT_NEAR(c.point(*texts[0], 0).Y, 6.5, 0.03);
    EXPECT_NEAR(texts[0]->A, 0.25 * 0.72, 0.03);
    EXPECT_EQ(texts[0]->B, 0);
    EXPECT_GT(c.point(*texts[1], 0).X, c.point(*texts[0], 0).X + 0.5);
    EXPECT_NEAR(c.point(*texts[1], 0).Y, 6.5, 0.03);
}

// A sheet whose only content is an image brush, in the colour-converted form a publisher writes:
// nothing of it is drawn as lines, fills or words.
QByteArray ImageOnly()
{
    return "<Path Data=\"M 96,96 L 480,96 L 480,480 L 96,480 Z\"><Path.Fill><ImageBrush "
           "ImageSource=\"{ColorConvertedBitmap /images/plan.png /profiles/sheet.icc}\" Viewbox=\"0,0,2,2\" "
           "ViewboxUnits=\"Absolute\" Viewport=\"96,96,384,384\" ViewportUnits=\"Absolute\" /></Path.Fill></Path>";
}

// A set of scanned sheets: each sheet a picture (a real PNG part the image brush shows) and
// nothing else.
QByteArray ScannedSet()
{
    QImage scan(8, 8, QImage::Format_RGB32);
    scan.fill(Qt::gray);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    scan.save(&buffer, "PNG");
    const QByteArray picture =
        "<Path Data=\"M 96,96 L 480,96 L 480,480 L 96,480 Z\"><Path.Fill><ImageBrush ImageSource=\"/images/scan.png\" "
        "Viewbox=\"0,0,8,8\" ViewboxUnits=\"Absolute\" Viewport=\"96,96,384,384\" ViewportUnits=\"Absolute\" "
        "/></Path.Fill></Path>";
    auto parts = DwfxParts({{1056, 816, picture}, {1056, 816, picture}});
    parts.front().second.replace("</Types>", "<Default Extension=\"png\" ContentType=\"image/png\"/></Types>");
    parts.push_back({"images/scan.png", png});
    return StoredZip(parts);
}

// A sheet that draws nothing opens as a sheet but is named in the load log; a set of which no
// sheet draws anything is refused, as an empty sheet is no drawing to measure on: a set of
// scanned sheets is refused for holding only images, which are not shown.
TEST(DwfxReader, SheetsThatDrawNothingAreNamedAndASetOfNothingIsRefused)
{
    const QByteArray line = StrokedPath("M 48,96 L 1008,96");
    struct Row
    {
        const char *name;
        std::vector<Sheet> sheets;
        QStringList log; // when it loads
        QString refusal; // when it is refused
    };
    const Row rows[] = {
        {"an image-only sheet after a drawn one",
         {{1056, 816, line}, {1056, 816, ImageOnly()}},
         {"Sheet 2 shows nothing the viewer can draw."},
         {}},
        {"a blank sheet between drawn ones",
         {{1056, 816, line}, {1056, 816, ""}, {1056, 816, line}},
         {"Sheet 2 shows nothing the viewer can draw."},
         {}},
        {"every sheet drawn", {{1056, 816, line}, {1056, 816, line}}, {}, {}},
        {"no sheet draws anything",
         {{1056, 816, ImageOnly()}, {1056, 816, ""}},
         {},
         QStringLiteral("The DWFx sheet set \"nothing.dwfx\" shows nothing the viewer can draw: its sheets hold no "
                        "lines, fills or words.")},
    };
    try {
        DwfxReader::readData(ScannedSet(), QStringLiteral("scans.dwfx"));
        ADD_FAILURE() << "the scanned set loaded";
    } catch (const CadLoadError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("The DWFx sheet set \"scans.dwfx\" shows nothing the viewer can draw: its "
                                 "sheets hold only images, which are not shown."));
    }
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.refusal.isEmpty()) {
            try {
                DwfxReader::readData(Dwfx(row.sheets), QStringLiteral("nothing.dwfx"));
                ADD_FAILURE() << "the sheet set loaded";
            } catch (const CadLoadError &e) {
                EXPECT_EQ(e.message(), row.refusal);
            }
            continue;
        }
        const auto d = DwfxReader::readData(Dwfx(row.sheets), QStringLiteral("sheets.dwfx"));
        EXPECT_EQ(d->LoadLog, row.log);
        ASSERT_EQ(d->Layouts.size(), row.sheets.size() + 1) << "each sheet stays a layout of its own";
        EXPECT_EQ(d->CurrentLayout, 1);
    }
}

// XPS and OpenXPS documents are sheet sets without the DWF parts: opened by name they show their
// pages as sheets; a file so named that is no package is refused with a message naming XPS.
TEST(DwfxReader, XpsDocumentsOpenAsSheetSets)
{
    QTemporaryDir dir;
    const std::vector<Sheet> sheets = {{1056, 816, StrokedPath("M 48,96 L 1008,96")},
                                       {1632, 1056, StrokedPath("M 144,960 L 144,480")}};
    struct Row
    {
        const char *name;
        const char *file;
        QByteArray bytes;
    };
    const Row rows[] = {
        {"XPS", "plan.xps", Xps(sheets)},
        {"OpenXPS", "plan.oxps", Xps(sheets, true)},
        {"a DWFx named XPS", "sheets.xps", Dwfx(sheets)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = dir.filePath(row.file);
        ASSERT_TRUE(WriteFile(file, row.bytes));
        std::unique_ptr<CadDrawing> d;
        ASSERT_NO_THROW(d = CadLoader::load(file));
        ASSERT_EQ(d->Layouts.size(), 3u);
        EXPECT_EQ(d->nonEmptyLayouts(), (std::vector<int>{1, 2}));
        const auto lines = EntitiesOf(*d, 2, CadEntityKind::Line);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(d->layoutContent(2).point(*lines[0], 0), (TFPoint{1.5, 1, 0}));
        EXPECT_EQ(d->LoadLog, QStringList());
    }

    const QString fake = dir.filePath("notes.xps");
    ASSERT_TRUE(WriteFile(fake, "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n"));
    EXPECT_EQ(
        LoadError(fake),
        QStringLiteral("\"%1\" is not an XPS document that can be opened: XPS documents are zip packages.").arg(fake));
}

// A program that opens no DWFx sheet set does not load the XPS library (nor cairo, which comes
// with it) when it starts; the first sheet set opened loads it and reads its sheets.
TEST(DwfxReader, TheXpsLibraryIsLoadedByTheFirstSheetSetNotAtStart)
{
    testsupport::expectLoadedOnlyByFirstUse("libgxps.so", [] {
        const auto d = DwfxReader::readData(Dwfx(TwoSheets()), QStringLiteral("sheets.dwfx"));
        return d && d->Layouts.size() == 3u;
    });
}
