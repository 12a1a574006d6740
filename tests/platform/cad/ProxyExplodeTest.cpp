// Invariants: a proxy entity of more than ten pieces is replaced, where it stands, by entities of
// its own: lines that meet end to start become one polyline (one that starts elsewhere begins the
// next), circles and arcs become circles and arcs, and its text records (8-bit, styled and
// UTF-16) become texts with their strings, heights and angles; every piece keeps the proxy's layer
// and colour and nothing of the proxy is left. A proxy of ten pieces or fewer stays whole. A shape
// the kit makes no entity of ends the split: what was made before it stays and so does the proxy.
// Damaged graphics (cut records, a string without its end) never read past their end.
#include "common/CadFixtures.h"
#include "platform/cad/CadProxyGraphics.h"
#include "platform/cad/CadSnapper.h"

#include <gtest/gtest.h>

using namespace cad;
using namespace cadfixtures;

namespace {

// Two legs of a room outline that meet, a closed square elsewhere: 4 + 4 lines.
ProxyGraphicsWriter outlines()
{
    ProxyGraphicsWriter w;
    w.polyline({{0, 0}, {100, 0}, {100, 50}});
    w.colour(3); // an attribute between the legs is no piece
    w.polyline({{100, 50}, {0, 50}, {0, 0}});
    w.polygon({{200, 0}, {250, 0}, {250, 50}, {200, 50}});
    return w;
}

std::vector<CadEntityKind> kinds(const CadContainer &c)
{
    std::vector<CadEntityKind> out;
    for (const CadEntity &e : c.Entities)
        out.push_back(e.Kind);
    return out;
}

std::vector<TFPoint> points(const CadContainer &c, const CadEntity &e)
{
    std::vector<TFPoint> out;
    for (uint32_t i = 0; i < e.Count; ++i)
        out.push_back(c.point(e, i));
    return out;
}

} // namespace

TEST(ProxyExplode, ManyPiecesBecomePolylinesCirclesArcsAndTexts)
{
    ProxyGraphicsWriter w = outlines();
    w.circle({400, 0, 0}, 10)
        .arc({500, 0, 0}, 20, 0, 90)
        .text({10, 10, 0}, 5, 0, QStringLiteral("ROOM 101"))
        .unicodeText({10, 30, 0}, 4, 90, QStringLiteral("Küche 2"))
        .text2({300, 40, 0}, 2.5, 0, QStringLiteral("DOOR"))
        .text({0, 0, 0}, 1, 0, QString());
    auto d = DxfReader::readData(Dxf(w.entity("RED", 5)));
    const CadContainer &c = d->layoutContent(0);
    const std::vector<CadEntityKind> expected = {
        CadEntityKind::Polyline3D, CadEntityKind::Polyline3D, CadEntityKind::Circle, CadEntityKind::Arc,
        CadEntityKind::Text,       CadEntityKind::Text,       CadEntityKind::Text};
    ASSERT_EQ(kinds(c), expected) << "the empty text adds nothing, the proxy is gone";
    for (const CadEntity &e : c.Entities) {
        EXPECT_EQ(d->Layers[size_t(e.Layer)].Name, "RED");
        EXPECT_EQ(e.Color, 5);
    }
    EXPECT_EQ(points(c, c.Entities[0]), (std::vector<TFPoint>{{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}));
    EXPECT_EQ(points(c, c.Entities[1]), (std::vector<TFPoint>{{200, 0}, {250, 0}, {250, 50}, {200, 50}, {200, 0}}));
    EXPECT_EQ(c.point(c.Entities[2], 0), (TFPoint{400, 0, 0}));
    EXPECT_DOUBLE_EQ(c.Entities[2].A, 10);
    const CadEntity &arc = c.Entities[3];
    EXPECT_DOUBLE_EQ(arc.A, 20);
    EXPECT_NEAR(arc.B, 0, 1e-9);
    EXPECT_NEAR(arc.C, 90, 1e-9);
    EXPECT_NEAR(arc.Box.MaxY, 20, 1e-9) << "the arc's box is its own";
    // The pieces snap as what they are: the swing to its centre, the room to its corner.
    const CadViewTransform view{0.5, 0, 20, 300};
    const CadSnapResult centre =
        CadSnapper::snap(*d, d->modelLayout(), view, view.toDevice({501, 1, 0}), 10, SnapBit(CadSnapMode::Center));
    ASSERT_TRUE(centre.Found);
    EXPECT_EQ(centre.Entity, &arc);
    EXPECT_EQ(centre.Point, (TFPoint{500, 0, 0}));
    const CadSnapResult corner =
        CadSnapper::snap(*d, d->modelLayout(), view, view.toDevice({99, 49, 0}), 10, SnapBit(CadSnapMode::EndPoint));
    ASSERT_TRUE(corner.Found);
    EXPECT_EQ(corner.Entity, &c.Entities[0]);
    EXPECT_EQ(corner.Point, (TFPoint{100, 50, 0}));

    struct TextRow
    {
        const char *name;
        QString text;
        TFPoint at;
        double height, rotation;
    };
    const TextRow texts[] = {{"8-bit", QStringLiteral("ROOM 101"), {10, 10}, 5, 0},
                             {"UTF-16", QStringLiteral("Küche 2"), {10, 30}, 4, 90},
                             {"with style and flags", QStringLiteral("DOOR"), {300, 40}, 2.5, 0}};
    for (size_t i = 0; i < std::size(texts); ++i) {
        const TextRow &row = texts[i];
        SCOPED_TRACE(row.name);
        const CadEntity &t = c.Entities[4 + i];
        ASSERT_NE(c.extra(t), nullptr);
        EXPECT_EQ(c.extra(t)->Text, row.text);
        EXPECT_EQ(c.point(t, 0), row.at);
        EXPECT_DOUBLE_EQ(t.A, row.height);
        EXPECT_NEAR(t.B, row.rotation, 1e-9);
    }
}

TEST(ProxyExplode, SmallProxiesAndShapesOfNoEntityKeepTheProxy)
{
    struct Row
    {
        const char *name;
        ProxyGraphicsWriter graphics;
        std::vector<CadEntityKind> expected;
    };
    std::vector<Row> rows;
    {
        ProxyGraphicsWriter ten;
        ten.polyline(
            {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}, {60, 0}, {70, 0}, {80, 0}, {90, 0}, {100, 0}});
        rows.push_back({"ten lines stay one proxy", ten, {CadEntityKind::Proxy}});
        ProxyGraphicsWriter eleven = ten;
        eleven.circle({0, 0, 0}, 5);
        rows.push_back({"an eleventh piece splits it", eleven, {CadEntityKind::Polyline3D, CadEntityKind::Circle}});
    }
    {
        ProxyGraphicsWriter meshed = outlines();
        meshed.text({0, 0, 0}, 1, 0, QStringLiteral("A")).polyline({{7, 7}, {8, 8}}).mesh().circle({0, 0, 0}, 5);
        rows.push_back(
            {"a mesh ends the split: the pieces before it stay, so does the proxy",
             meshed,
             {CadEntityKind::Polyline3D, CadEntityKind::Polyline3D, CadEntityKind::Text, CadEntityKind::Proxy}});
    }
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto d = DxfReader::readData(Dxf(row.graphics.entity("RED")));
        EXPECT_EQ(kinds(d->layoutContent(0)), row.expected);
    }
}

TEST(ProxyExplode, DamagedGraphicsEndTheDecodingWithoutReadingPastThem)
{
    ProxyGraphicsWriter w;
    w.polyline({{0, 0}, {10, 0}}).text({0, 0, 0}, 1, 0, QStringLiteral("LABEL"));
    const QByteArray whole = w.bytes();
    QByteArray cut = whole;
    cut.chop(8); // the text record now claims more bytes than there are
    QByteArray counted = whole;
    counted[4] = char(0x7F); // more records announced than written
    QByteArray endless = whole;
    const qsizetype label = endless.indexOf("LABEL");
    endless.replace(label + 5, 3, "XXX"); // the string's end and padding overwritten
    struct Row
    {
        const char *name;
        QByteArray data;
        size_t pieces;
    };
    const Row rows[] = {{"whole", whole, 2},
                        {"a record reaching past the end", cut, 1},
                        {"more records announced than written", counted, 2},
                        {"a string without its end", endless, 1},
                        {"no records at all", whole.left(6), 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DecodeProxyGraphics(row.data, 1000).size(), row.pieces);
    }
    ProxyGraphicsWriter many;
    many.polyline(std::vector<TFPoint>(2000));
    EXPECT_THROW(DecodeProxyGraphics(many.bytes(), 1000), CadLoadError);
}
