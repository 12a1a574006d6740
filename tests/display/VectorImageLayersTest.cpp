// Invariants under test: hiding a layer changes the rendered pixels of that layer only; layers
// are numbered from 1 in the flattened order with their labels and group identifiers, and a
// document without an order list shows one layer, "Default"; visibility belongs to each document.

#include "VectorImageFixtures.h"

#include <gtest/gtest.h>

using namespace pdffixtures;
using namespace pagefixtures;

namespace {

TEST(VectorImageLayers, HidingALayerChangesOnlyItsPixels)
{
    PdfControl c;
    ASSERT_TRUE(c.loadBytes(ThreeLayers()));
    c.img.UpdateDPI(144, 144);
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, true));
    EXPECT_TRUE(c.img.IsVector());
    EXPECT_TRUE(c.img.PageParsed());
    EXPECT_EQ(c.img.LayerCount(), 4);
    EXPECT_EQ(c.img.GetPageLayerCount(0), 3); // the groups its marked content names
    EXPECT_EQ(c.img.GetPageEntityCount(0), 4);
    EXPECT_EQ(c.img.EntityCount(), 4);
    EXPECT_EQ(c.img.DocumentIndex(), 1);

    struct Item
    {
        const char *label;
        int id;
    };
    const Item items[] = {{"Plan", 0}, {"A", 1}, {"B", 2}, {"C", 3}};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(c.img.getLayerName(i), items[i - 1].label) << i;
        EXPECT_EQ(c.img.GetPDFOCGItemID(i), items[i - 1].id) << i;
    }
    EXPECT_EQ(c.img.GetPDFLayer(2), 3);
    EXPECT_EQ(c.img.GetPDFLayer(0), 1);
    EXPECT_EQ(c.img.GetPDFLayer(99), -1);

    auto dark = [&](double y) { return Darkness(c.img.DrawingBitmap(), 110 * 2, (100 - y) * 2, 1); };
    EXPECT_LT(dark(80), 80);
    EXPECT_LT(dark(50), 80);
    EXPECT_LT(dark(20), 80);

    const int groupB = c.img.GetPDFOCGItemID(3);
    EXPECT_TRUE(c.img.getLayerVisible(groupB));
    c.img.setLayerVisible(groupB, false);
    EXPECT_FALSE(c.img.getLayerVisible(groupB));
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, false));
    EXPECT_LT(dark(80), 80);
    EXPECT_EQ(dark(50), 255);
    EXPECT_LT(dark(20), 80);
    // The stroke outside every group stays.
    EXPECT_LT(Darkness(c.img.DrawingBitmap(), 20, 100, 1), 80);

    c.img.setLayerVisible(groupB, true);
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, false));
    EXPECT_LT(dark(50), 80);
}

// A document without an order list, with no optional content at all or with groups but no
// "Order", shows one visible layer named "Default", before and after its page is parsed, and the
// page lists that layer.
TEST(VectorImageLayers, DocumentWithoutAnOrderListShowsTheSingleDefaultLayer)
{
    const QByteArray groupsWithoutOrder = MakePdf({
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R] /D << /ON [5 0 R] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
        "/Resources << /Properties << /oc1 5 0 R >> >> >>",
        Stream("0 G 4 w /OC /oc1 BDC 10 10 m 190 90 l S EMC"),
        "<< /Type /OCG /Name (Walls) >>",
    });
    const struct
    {
        const char *name;
        QByteArray pdf;
    } cases[] = {{"no optional content", pageWithLine(200, 100, 10, 10, 190, 90)},
                 {"groups without an order list", groupsWithoutOrder}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        PdfControl c;
        ASSERT_TRUE(c.loadBytes(row.pdf));
        c.img.setPage(1);
        EXPECT_EQ(c.img.LayerCount(), 1);
        EXPECT_EQ(c.img.getLayerName(1), "Default");
        EXPECT_EQ(c.img.getLayerName(2), "");
        EXPECT_TRUE(c.img.getLayerVisible(1));
        EXPECT_TRUE(c.img.getLayerVisible(57));
        EXPECT_EQ(c.img.GetPDFOCGItemID(1), 0);
        ASSERT_TRUE(c.img.QuickPDFToBitmap(false, true));
        EXPECT_EQ(c.img.getLayerName(1), "Default");
        ASSERT_EQ(c.img.GetPageLayerCount(0), 1);
        EXPECT_EQ(c.lib.PageLayerName(0, 0), "Default");
        EXPECT_EQ(c.lib.PageLayerLayer(0, 0), 1);
    }
}

TEST(VectorImageLayers, AnswersWithoutADocumentObject)
{
    TZavVectorImage img;
    EXPECT_EQ(img.LayerCount(), 0);
    EXPECT_FALSE(img.getLayerVisible(1));
    EXPECT_FALSE(img.IsVector());
    EXPECT_FALSE(img.PageParsed());
    EXPECT_EQ(img.DocumentIndex(), 0);
    EXPECT_EQ(img.EntityCount(), 0);
    EXPECT_EQ(img.GetPageEntityCount(0), 0);
    EXPECT_EQ(img.GetPageLayerCount(0), 0);
    EXPECT_EQ(img.getLayerName(1), "");
    EXPECT_EQ(img.GetPDFOCGItemID(1), 0);
    EXPECT_EQ(img.GetPDFLayer(0), -1);
    EXPECT_EQ(img.PageRotation(), 0);
    EXPECT_FALSE(img.CanDelete(1, 1));
    EXPECT_FALSE(img.CanRemove(1));
    EXPECT_EQ(img.IsPDFLoaded("x.pdf"), -1);
    img.setUsingPDFLibrary(true);
    EXPECT_DOUBLE_EQ(img.PageWidth(), 11);
}

TEST(VectorImageLayers, IteratingALayerRaisesTheEventOncePerEntity)
{
    PdfControl c;
    ASSERT_TRUE(c.loadBytes(ThreeLayers()));
    ASSERT_TRUE(c.img.QuickPDFToBitmap(false, true));
    EXPECT_TRUE(c.img.DrawingBitmap().isNull());
    std::vector<int> layers;
    c.img.OnEnumerateEntity = [&](const TZavPDFEntity &e, TZavPDFLibrary *sender) {
        EXPECT_EQ(sender, &c.lib);
        layers.push_back(e.FLayer);
    };
    c.img.IterateEntities(3);
    EXPECT_EQ(layers, std::vector<int>({3}));
    layers.clear();
    c.img.IterateEntities(1);
    EXPECT_EQ(layers.size(), 1u);
}

} // namespace
