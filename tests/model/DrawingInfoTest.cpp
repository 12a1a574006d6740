// Invariants: a drawing-information line written by the list reads back and writes again to the
// same bytes, with "." as the only decimal mark in any locale; a short, older or damaged line
// reads its values with the read defaults (which differ from a new drawing's values); layer
// texts are decoded only from list version 4; a path index naming no folder is repaired with
// every other value kept, and the user is told.
#include "common/CommaLocale.h"
#include "model/ZavDrawingList.h"

#include <gtest/gtest.h>

namespace {

const QString kNewTail =
    QStringLiteral(",0,1,,0.0,1,0,0,255,2,4,0,0,0,3,1,FF,-1,-1,0,0,5,0,-1,0,4,,**,0,0.0,,0.0,1,200,200,0,10.0,0,1");

// Every value away from its default, a file name with commas, a comma-free description.
const QString kRich =
    QStringLiteral("Plan, rev B.pdf,3,0=0,300,300,5100,6600,9000,2,1/8\",96.5,3,1,4,16711680,5,52,2,1,0,1,0,A0FF,2,"
                   "1.5,-120,340,5,5,2.25,1,4,Level 1 east,B12,1,0.5,1:100,1200.125,0,150,320,1,2.5,80,0");

} // namespace

TEST(DrawingInfo, NewDrawingLineAndItsValues)
{
    InBothLocales([] {
        TZavDrawingListOS list;
        list.AddDrawing("C:\\Plans\\A1.pdf", 2, 4, 5);
        EXPECT_EQ(list.Strings(0), "A1.pdf,2,0=0,200,200,1700,2200" + kNewTail);
        EXPECT_EQ(list.LayersVisible(), "11111111");
        EXPECT_EQ(list.LayersFrozen(), "00000000");
        EXPECT_EQ(list.Zoom(), -1);
        EXPECT_EQ(list.Acrobat_Multiplier(), -1);
        EXPECT_EQ(list.PanWindowWidth(), 200);
        EXPECT_TRUE(list.EnableHatches());
        EXPECT_EQ(list.FileName(), "C:\\Plans\\A1.pdf");
        EXPECT_EQ(list.GridSize(), 10);
        EXPECT_EQ(list.LastTakeoffCell(), "**");
        // Rewriting puts the decimals in general format; from then on the line is stable.
        list.WriteDrawingInfo();
        const QString written = list.Strings(0);
        EXPECT_EQ(written,
                  "A1.pdf,2,0=0,200,200,1700,2200,0,1,,0,1,0,0,255,2,4,0,0,0,3,1,FF,-1,-1,0,0,5,0,-1,"
                  "0,4,,**,0,0,,0,1,200,200,0,10,00,1");
        list.setDrawingIndex(-1);
        list.setDrawingIndex(0);
        list.WriteDrawingInfo();
        EXPECT_EQ(list.Strings(0), written);
    });
}

TEST(DrawingInfo, RichLineIsByteExact)
{
    InBothLocales([] {
        TZavDrawingListOS list;
        list.AddPath("C:\\Plans\\");
        list.setDrawingInfo(0, kRich);
        EXPECT_EQ(list.FileName(), "C:\\Plans\\Plan, rev B.pdf");
        EXPECT_EQ(list.Page(), 3);
        EXPECT_EQ(list.Factor(), 96.5);
        EXPECT_EQ(list.ViewerType(), tv_Vector);
        EXPECT_FALSE(list.WhiteBackground());
        EXPECT_TRUE(list.ShowColors());
        EXPECT_EQ(list.LayersVisible(), "1010000011111111");
        EXPECT_EQ(list.Zoom(), 1.5);
        EXPECT_EQ(list.FactorY(), 1200.125);
        EXPECT_EQ(list.PanWindowWidth(), 320);
        EXPECT_FALSE(list.EnableHatches());
        EXPECT_EQ(list.Description(), "Level 1 east");
        list.WriteDrawingInfo();
        EXPECT_EQ(list.Strings(0), kRich);
        EXPECT_EQ(list.getDescription(0), "Level 1 east");
        EXPECT_TRUE(list.getHidden(0));
        EXPECT_TRUE(list.getDrawingDualScale(0));
        EXPECT_EQ(list.getDrawingScale(0), "1/8\"");
        EXPECT_EQ(list.getDrawing_Rotation(0), 9000);
    });
}

TEST(DrawingInfo, ShortLineReadsTheReadDefaults)
{
    InBothLocales([] {
        TZavDrawingListOS list;
        list.setDrawingInfo(0, "A1.pdf,0,-1=0,100,100,50,60");
        EXPECT_EQ(list.DpiX(), 100);
        EXPECT_EQ(list.SizeY(), 60);
        EXPECT_EQ(list.PanWindowWidth(), 280);
        EXPECT_EQ(list.PanWindowHeight(), 200);
        EXPECT_EQ(list.LayoutIndex(), -1);
        EXPECT_EQ(list.Units(), 1);
        EXPECT_EQ(list.FillStyle(), 4);
        EXPECT_EQ(list.LineWidth(), 1);
        EXPECT_TRUE(list.EnableHatches());
        EXPECT_TRUE(list.ShowColors());
        EXPECT_TRUE(list.WhiteBackground());
        EXPECT_TRUE(list.ShowThickLines());
        EXPECT_EQ(list.ListVersion(), 1);
        EXPECT_EQ(list.LayersVisible(), "");
        EXPECT_EQ(list.Zoom(), 0);
        EXPECT_FALSE(list.FirstOpen());
    });
}

TEST(DrawingInfo, DamagedValuesAndOlderVersions)
{
    TZavDrawingListOS list;
    list.setDrawingInfo(0,
                        "A1.pdf,x,y=q,NAN,1e999,-,9999999999,r,s,,zz,1,2,99,c,d,e,f,1,yes,7,t,ZZ,u,v,w,x,y,77,"
                        "-1e5,1,3,desc,C1,1,NaN,,INF,0,a,b,1,k,ZZ,0");
    EXPECT_EQ(list.Page(), 0);
    EXPECT_EQ(list.PathIdx(), -1);
    EXPECT_EQ(list.DpiX(), 0);
    EXPECT_EQ(list.SizeY(), 0); // beyond 32 bits: unreadable
    EXPECT_EQ(list.Units(), 1);
    EXPECT_EQ(list.Factor(), 0);
    EXPECT_EQ(list.PointStyle(), qyxpsCross); // 99 names no style
    EXPECT_EQ(list.ViewerType(), tv_Default); // 77 names no viewer
    EXPECT_EQ(list.Acrobat_Multiplier(), -100000);
    EXPECT_EQ(list.ListVersion(), 3);
    EXPECT_EQ(list.LayersVisible(), "ZZ"); // version 3 keeps the plain text
    EXPECT_EQ(list.ScaleSkew(), 0);
    EXPECT_EQ(list.FactorY(), 0);
    EXPECT_EQ(list.PanWindowHeight(), 200);
    EXPECT_EQ(list.PanWindowWidth(), 280);
    EXPECT_FALSE(list.EnableHatches());

    // A version-4 line decodes unreadable hexadecimal as all layers on.
    list.setDrawingInfo(0, "A1.pdf,0,-1=0,1,1,1,1,0,1,,0,1,0,0,0,1,4,0,0,0,3,1,ZZ,-1,-1,0,0,4,0,-1,0,4");
    EXPECT_EQ(list.LayersVisible(), "11111111");
    EXPECT_EQ(list.ListVersion(), 4);
}

TEST(DrawingInfo, InvalidPathIsRepairedAndReported)
{
    InBothLocales([] {
        QString caption, message;
        rtl::TMsgDlgType type = rtl::TMsgDlgType::mtError;
        rtl::TMsgDlgBtn defaultButton = rtl::mbOK;
        int changes = 0;
        TZavDrawingListOS list(nullptr,
                               [&](const QString &c, const QString &m, rtl::TMsgDlgType t, rtl::TMsgDlgButtons b,
                                   int help, rtl::TMsgDlgBtn d, int &, QObject *) {
                                   caption = c;
                                   message = m;
                                   type = t;
                                   defaultButton = d;
                                   EXPECT_EQ(b, (rtl::TMsgDlgButtons{rtl::mbOK}));
                                   EXPECT_EQ(help, 0);
                               });
        list.OnDescriptionChange = [&](int no, const QString &d, QObject *sender) {
            ++changes;
            EXPECT_EQ(no, 0);
            EXPECT_EQ(d, "");
            EXPECT_EQ(sender, &list);
        };
        list.setPathData("C:\\A\\\r\nC:\\B\\\r\nC:\\C\\\r\n");
        ASSERT_EQ(list.PathCount(), 3);
        QString line = kRich;
        line.replace(",3,0=", ",3,7=");
        list.setDrawingInfo(0, line);
        EXPECT_EQ(caption, "Drawing Information");
        EXPECT_EQ(message, "Invalid path for drawing Plan, rev B.pdf.\nDefaulting to no path.");
        EXPECT_EQ(type, rtl::TMsgDlgType::mtWarning);
        EXPECT_EQ(defaultButton, rtl::mbRetry);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(list.PathIdx(), -1);
        // The rewritten line keeps every value of the drawing.
        QString expected = kRich;
        expected.replace(",3,0=", ",3,-1=");
        EXPECT_EQ(list.Strings(0), expected);
    });
}

TEST(DrawingInfo, LayerTextsDecodeOnlyFromVersionFour)
{
    struct Case
    {
        const char *version;
        const char *visible;
        int listVersion;
    };
    const Case cases[] = {
        {"", "A0", 1}, {"1", "A0", 1}, {"2", "A0", 2}, {"3", "A0", 3}, {"4", "10100000", 4}, {"9", "10100000", 4},
    };
    for (const Case &c : cases) {
        TZavDrawingListOS list;
        const QString line = "A.pdf,0,-1=0,1,1,1,1,0,1,,0,1,0,0,0,1,4,0,0,0,3,1,A0,-1,-1,0,0,4,0,-1,0," +
            QString::fromLatin1(c.version) + ",,**,0,0,,0,1,200,200,0,10,A0,1";
        list.setDrawingInfo(0, line);
        EXPECT_EQ(list.LayersVisible(), QString::fromLatin1(c.visible)) << c.version;
        EXPECT_EQ(list.LayersFrozen(), QString::fromLatin1(c.visible)) << c.version;
        EXPECT_EQ(list.ListVersion(), c.listVersion) << c.version;
        // Written again, a plain older text is packed and the line says version 4.
        list.WriteDrawingInfo();
        list.setDrawingIndex(-1);
        list.setDrawingIndex(0);
        EXPECT_EQ(list.ListVersion(), 4);
    }
}
