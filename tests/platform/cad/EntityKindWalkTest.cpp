// Invariants: every entity type the DXF reader reads, and every entity kind of the drawing model,
// goes the whole way: it is read into its kind, has an outline inside its box, draws ink where
// its geometry lies, and snaps to its characteristic point. The table below must name every type
// the reader has a reader for and every kind, so a kind added in one place and forgotten in
// another fails here.
#include "common/CadFixtures.h"
#include "platform/cad/CadRenderer.h"
#include "platform/cad/CadSnapper.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <set>

using namespace cad;
using namespace cadfixtures;

namespace {

// Graphics of a proxy entity: one polyline (0,0) (50,0) (50,50), as hex text for 310 groups.
QByteArray ProxyPolyline()
{
    // The first word is the size of the whole blob and the third that of its one record, each
    // counting itself: 20 + 72 = 92 and 12 + 72 = 84 bytes. Another vertex changes both sizes and
    // the count of 3.
    QByteArray blob;
    auto u32 = [&](uint32_t v) { blob.append(reinterpret_cast<const char *>(&v), 4); };
    auto f64 = [&](double v) { blob.append(reinterpret_cast<const char *>(&v), 8); };
    u32(8 + 8 + 4 + 3 * 24);
    u32(1);
    u32(8 + 4 + 3 * 24);
    u32(6);
    u32(3);
    for (double v : {0.0, 0.0, 0.0, 50.0, 0.0, 0.0, 50.0, 50.0, 0.0})
        f64(v);
    // Group 92 counts raw bytes, not hex digits: 92 here, for 184 characters of 310 text.
    return "90\n498\n92\n" + QByteArray::number(blob.size()) + "\n310\n" + blob.toHex().toUpper() + "\n";
}

// One case of the walk. A type has two rows where a flag decides its kind, as POLYLINE does with
// group 70 at 0 or 8, and one kind can come from several types, as Solid does from SOLID and
// TRACE.
struct Row
{
    const char *type; // the DXF type name
    QByteArray entities, blocks;
    CadEntityKind kind;
    TFPoint ink; // a point on what the entity draws
    // Differs from the snapped point in every row, so a snap that merely hands back the cursor
    // fails.
    TFPoint probe; // where the cursor stands for the snap
    TFPoint snapped;
    CadSnapMode mode;
};

// The last two corners come in DXF's crossed order for SOLID and TRACE, (0,40) before (40,40).
// 3DFACE goes round its edge instead, so it cannot share this text.
const QByteArray Square40 = "10\n0\n20\n0\n11\n40\n21\n0\n12\n0\n22\n40\n13\n40\n23\n40\n";
const QByteArray OpenVertices = "10\n0\n20\n0\n10\n50\n20\n0\n10\n50\n20\n50\n";
// The same path as OpenVertices, but POLYLINE keeps each vertex as an entity of its own and needs
// SEQEND to end the list.
const QByteArray PolylineVertices =
    "0\nVERTEX\n10\n0\n20\n0\n0\nVERTEX\n10\n50\n20\n0\n0\nVERTEX\n10\n50\n20\n50\n0\nSEQEND\n";
// Draws nothing, so ink in the ATTRIB row comes from the attribute's text.
const QByteArray EmptyBlock = "0\nBLOCK\n2\nEMPTY\n10\n0\n20\n0\n0\nENDBLK\n";

// The expected points follow from the geometry. The spline is one cubic span whose middle is x =
// (0 + 3*30 + 3*60 + 90) / 8 = 45 and y = (0 + 3*60 + 3*60 + 0) / 8 = 45. INSERT turns its block's
// line by 90 degrees, so (20,0) lands on (50,70). MTEXT with attachment 7 stands on its insertion
// point, so half its letter height is at y = 60.
std::vector<Row> Rows()
{
    // The arc's middle lies at 45 degrees, 20 * 0.7071 = 14.142 from the centre on each axis, at
    // (64.142, 64.142).
    const double c45 = 20 * std::cos(M_PI / 4);
    return {
        {"LINE",
         "0\nLINE\n10\n0\n20\n0\n11\n100\n21\n0\n",
         {},
         CadEntityKind::Line,
         {50, 0},
         {98, 1},
         {100, 0},
         CadSnapMode::EndPoint},
        {"POINT",
         "0\nPOINT\n10\n50\n20\n50\n",
         {},
         CadEntityKind::Point,
         {50, 50},
         {51, 51},
         {50, 50},
         CadSnapMode::Node},
        {"SOLID", "0\nSOLID\n" + Square40, {}, CadEntityKind::Solid, {20, 20}, {39, 1}, {40, 0}, CadSnapMode::EndPoint},
        {"TRACE",
         "0\nTRACE\n" + Square40,
         {},
         CadEntityKind::Solid,
         {20, 20},
         {39, 39},
         {40, 40},
         CadSnapMode::EndPoint},
        {"3DFACE",
         "0\n3DFACE\n10\n0\n20\n0\n11\n60\n21\n0\n12\n60\n22\n60\n13\n0\n23\n60\n",
         {},
         CadEntityKind::Polyline3D,
         {30, 0},
         {59, 59},
         {60, 60},
         CadSnapMode::EndPoint},
        {"CIRCLE",
         "0\nCIRCLE\n10\n50\n20\n50\n40\n20\n",
         {},
         CadEntityKind::Circle,
         {70, 50},
         {51, 51},
         {50, 50},
         CadSnapMode::Center},
        {"ARC",
         "0\nARC\n10\n50\n20\n50\n40\n20\n50\n0\n51\n90\n",
         {},
         CadEntityKind::Arc,
         {50 + c45, 50 + c45},
         {69, 51},
         {70, 50},
         CadSnapMode::EndPoint},
        {"ELLIPSE",
         "0\nELLIPSE\n10\n50\n20\n50\n11\n30\n21\n0\n40\n0.5\n41\n0\n42\n6.283185307179586\n",
         {},
         CadEntityKind::Ellipse,
         {80, 50},
         {51, 51},
         {50, 50},
         CadSnapMode::Center},
        {"LWPOLYLINE",
         "0\nLWPOLYLINE\n90\n3\n70\n0\n" + OpenVertices,
         {},
         CadEntityKind::LwPolyline,
         {50, 25},
         {49, 1},
         {50, 0},
         CadSnapMode::EndPoint},
        {"POLYLINE",
         "0\nPOLYLINE\n66\n1\n70\n0\n" + PolylineVertices,
         {},
         CadEntityKind::Polyline2D,
         {50, 25},
         {49, 1},
         {50, 0},
         CadSnapMode::EndPoint},
        {"POLYLINE",
         "0\nPOLYLINE\n66\n1\n70\n8\n" + PolylineVertices,
         {},
         CadEntityKind::Polyline3D,
         {50, 25},
         {49, 49},
         {50, 50},
         CadSnapMode::EndPoint},
        {"SPLINE",
         "0\nSPLINE\n70\n8\n71\n3\n72\n8\n73\n4\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n"
         "10\n0\n20\n0\n10\n30\n20\n60\n10\n60\n20\n60\n10\n90\n20\n0\n",
         {},
         CadEntityKind::Spline,
         {45, 45},
         {1, 1},
         {0, 0},
         CadSnapMode::EndPoint},
        {"INSERT",
         "0\nINSERT\n2\nB\n10\n50\n20\n50\n50\n90\n",
         "0\nBLOCK\n2\nB\n10\n0\n20\n0\n0\nLINE\n10\n0\n20\n0\n11\n20\n21\n0\n0\nENDBLK\n",
         CadEntityKind::Insert,
         {50, 60},
         {51, 69},
         {50, 70},
         CadSnapMode::EndPoint},
        {"TEXT",
         "0\nTEXT\n10\n10\n20\n10\n40\n20\n1\nI\n",
         {},
         CadEntityKind::Text,
         {10 + 20.0 / 3, 20},
         {11, 11},
         {10, 10},
         CadSnapMode::Insertion},
        {"ATTRIB",
         "0\nINSERT\n2\nEMPTY\n66\n1\n10\n10\n20\n10\n0\nATTRIB\n10\n10\n20\n10\n40\n20\n1\nI\n2\nTAG\n70\n0\n"
         "0\nSEQEND\n",
         EmptyBlock,
         CadEntityKind::Text,
         {10 + 20.0 / 3, 20},
         {11, 11},
         {10, 10},
         CadSnapMode::Insertion},
        {"MTEXT",
         "0\nMTEXT\n10\n10\n20\n50\n40\n20\n71\n7\n1\nI\n",
         {},
         CadEntityKind::MText,
         {10 + 20.0 / 3, 60},
         {11, 51},
         {10, 50},
         CadSnapMode::Insertion},
        {"HATCH",
         "0\nHATCH\n2\nSOLID\n70\n1\n71\n0\n91\n1\n92\n2\n72\n0\n73\n1\n93\n4\n"
         "10\n60\n20\n0\n10\n100\n20\n0\n10\n100\n20\n40\n10\n60\n20\n40\n97\n0\n",
         {},
         CadEntityKind::Hatch,
         {80, 20},
         {99, 20},
         {100, 20},
         CadSnapMode::Nearest},
        {"DIMENSION",
         "0\nDIMENSION\n2\n*D1\n10\n0\n20\n0\n",
         "0\nBLOCK\n2\n*D1\n10\n0\n20\n0\n0\nLINE\n10\n0\n20\n0\n11\n80\n21\n0\n0\nENDBLK\n",
         CadEntityKind::Dimension,
         {40, 0},
         {79, 1},
         {80, 0},
         CadSnapMode::EndPoint},
        {"LEADER",
         "0\nLEADER\n10\n0\n20\n0\n10\n40\n20\n40\n",
         {},
         CadEntityKind::Polyline3D,
         {20, 20},
         {39, 39},
         {40, 40},
         CadSnapMode::EndPoint},
        // Its raster is not found: the frame shows where it lies.
        {"IMAGE",
         "0\nIMAGE\n10\n10\n20\n10\n11\n1\n21\n0\n12\n0\n22\n1\n13\n40\n23\n20\n",
         {},
         CadEntityKind::Image,
         {30, 10},
         {11, 11},
         {10, 10},
         CadSnapMode::Insertion},
        {"ACAD_PROXY_ENTITY",
         "0\nACAD_PROXY_ENTITY\n" + ProxyPolyline(),
         {},
         CadEntityKind::Proxy,
         {50, 25},
         {1, 1},
         {0, 0},
         CadSnapMode::EndPoint},
    };
}

// Drawing (0,0)-(100,100) shows at device (20,220)-(220,20).
const CadViewTransform View{2, 0, 20, 220};

// Searches by kind, not position, because a row's text can hold more than one entity, as ATTRIB's
// does with its INSERT. The pointer leads into the container, so the drawing must outlive it; null
// means no entity of that kind.
const CadEntity *FirstOfKind(const CadContainer &c, CadEntityKind kind)
{
    for (const CadEntity &e : c.Entities)
        if (e.Kind == kind)
            return &e;
    return nullptr;
}

} // namespace

// Each row is read, outlined, drawn and snapped in turn while its type and kind are noted;
// afterwards both sets are held against what the reader and the model list. A failed ASSERT leaves
// the whole test, so later rows and that comparison do not run.
TEST(EntityKinds, EveryTypeIsReadOutlinedDrawnAndSnapped)
{
    std::set<QString> types;
    std::set<int> kinds;
    for (const Row &row : Rows()) {
        SCOPED_TRACE(std::string(row.type) + " as " + EntityKindName(row.kind).toStdString());
        types.insert(QString::fromLatin1(row.type));
        kinds.insert(int(row.kind));

        auto d = DxfReader::readData(Dxf(row.entities, row.blocks));
        // Even the IMAGE row, whose raster is not found, must load without a message.
        EXPECT_TRUE(d->LoadLog.isEmpty()) << d->LoadLog.join('\n').toStdString();
        const CadContainer &c = d->layoutContent(d->modelLayout());
        const CadEntity *e = FirstOfKind(c, row.kind);
        ASSERT_NE(e, nullptr) << "not read into its kind";

        ASSERT_FALSE(e->Box.isEmpty());
        std::vector<std::vector<TFPoint>> outline;
        EntityOutline(c, *e, 0.01, outline);
        ASSERT_FALSE(outline.empty());
        ASSERT_FALSE(outline.front().empty());
        // The two kinds that show a block's content skip the containment check, but still need a
        // box and an outline with points.
        if (row.kind != CadEntityKind::Insert && row.kind != CadEntityKind::Dimension)
            for (const auto &part : outline)
                for (const TFPoint &p : part) {
                    EXPECT_GE(p.X, e->Box.MinX - 1e-9);
                    EXPECT_LE(p.X, e->Box.MaxX + 1e-9);
                    EXPECT_GE(p.Y, e->Box.MinY - 1e-9);
                    EXPECT_LE(p.Y, e->Box.MaxY + 1e-9);
                }

        // At 2 pixels per unit and View's offsets, 240 pixels cover -10 to 110 on both axes. A new
        // QImage has undefined pixels, hence the white fill before drawing.
        QImage img(240, 240, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        const CadRenderStats stats = CadRenderer::draw(painter, *d, View, QRectF(0, 0, 240, 240));
        painter.end();
        EXPECT_GE(stats.Drawn, 1u);
        EXPECT_TRUE(Inked(img, View.toDevice(row.ink), 1)) << "nothing drawn at " << row.ink.X << "," << row.ink.Y;

        // The row also settles which mode wins: for LINE the cursor at (98,1) is nearer to (98,0)
        // on the line than to its end at (100,0), yet EndPoint is expected. In device pixels that
        // is (216,218) against (220,220).
        const CadSnapResult r = CadSnapper::snap(*d, d->modelLayout(), View, View.toDevice(row.probe), 10, SnapAll);
        ASSERT_TRUE(r.Found);
        EXPECT_EQ(int(r.Mode), int(row.mode));
        EXPECT_NEAR(r.Point.X, row.snapped.X, 1e-6);
        EXPECT_NEAR(r.Point.Y, row.snapped.Y, 1e-6);
    }

    QStringList missing;
    // Finds a type the reader gained without a row, and gathers the names so that one message
    // lists them all.
    for (const QString &type : DxfReader::entityTypes())
        if (!types.count(type) && type != QLatin1String("VIEWPORT")) // a viewport is its layout's, not an entity
            missing << type;
    EXPECT_TRUE(missing.isEmpty()) << "types without a row: " << missing.join(' ').toStdString();
    // Relies on the kinds' values running from 0 without gaps, since each number is cast to a
    // kind.
    for (int k = 0; k < CadEntityKindCount; ++k)
        EXPECT_TRUE(kinds.count(k)) << "no row for " << EntityKindName(CadEntityKind(k)).toStdString();
}

TEST(EntityKinds, PaperViewportsGoToTheirLayoutNotTheEntities)
{
    auto d =
        DxfReader::readData(Dxf("0\nVIEWPORT\n67\n1\n10\n50\n20\n50\n40\n40\n41\n40\n12\n0\n22\n0\n45\n100\n69\n2\n"
                                "0\nLINE\n67\n1\n10\n0\n20\n0\n11\n1\n21\n1\n"));
    // Group 67 at 1 puts both entities on the paper layout, index 1; the ASSERT guards that index
    // below.
    ASSERT_EQ(d->Layouts.size(), 2u);
    EXPECT_EQ(d->Layouts[1].Viewports.size(), 1u);
    // Only the LINE counts; a viewport also kept as an entity would make this 2.
    EXPECT_EQ(d->layoutContent(1).Entities.size(), 1u);
    EXPECT_TRUE(DxfReader::entityTypes().contains("VIEWPORT"));
}
