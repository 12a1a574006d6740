// Invariants: an HPGL/2 plot loads with each pen on its own layer in its colour and width,
// pen-down runs as polylines, circles, arcs, filled rectangles, encoded polylines and labels in
// millimetres; a bad plot fails with CadLoadError.
#include "platform/cad/HpglReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace cad;

namespace {

// Encodes a number for PE: doubled, with the sign in the lowest bit, then in base 64, lowest digit
// first. The last digit is offset by 191 and those before it by 63, which marks where the number
// ends. 400 becomes 800 = 12 * 64 + 32, so bytes 95 and 203; 0 is the single byte 191.
QByteArray Pe(long long v)
{
    unsigned long long n = (unsigned long long)(v < 0 ? -v : v) * 2 + (v < 0 ? 1 : 0);
    QByteArray out;
    while (n >= 64) {
        out += char(63 + (n & 63));
        n >>= 6;
    }
    out += char(191 + n);
    return out;
}

// nth starts at 0 and counts down only on entities of the kind asked for, so 1 gives the second of
// them.
const CadEntity *FirstOf(const CadContainer &c, CadEntityKind k, int nth = 0)
{
    for (const CadEntity &e : c.Entities)
        if (e.Kind == k && nth-- == 0)
            return &e;
    return nullptr;
}

} // namespace

TEST(HpglReader, PlotLoadsWithPensPolylinesArcsAndLabels)
{
    // With 40 plotter units to the millimetre, 4000 is 100 mm. In the PE run, < lifts the pen and
    // = makes the first pair absolute, at (0,400) mm; the next pair is a relative step drawn 10 mm
    // to the right.
    const QByteArray plot = "\x1b%-1BIN;SP1;PU0,0;PD4000,0,4000,4000;"
                            "SP2;PC2,0,128,255;PW0.5,2;PU8000,0;CI400;PU8400,0;PD;AA8000,0,90,5;PU;"
                            "SP3;PU0,8000;LBHello\x03"
                            "SP1;PU12000,0;RA12400,400;"
                            "PE<=" +
        Pe(0) + Pe(16000) + Pe(400) + Pe(0) +
        ";"
        "PG;";
    auto d = HpglReader::readData(plot);
    const CadContainer &c = d->layoutContent(0);
    const CadEntity *run = FirstOf(c, CadEntityKind::Polyline2D);
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->Count, 3u);
    EXPECT_EQ(c.point(*run, 2), (TFPoint{100, 100, 0}));
    EXPECT_EQ(d->Layers[size_t(run->Layer)].Name, "PEN 1");
    EXPECT_EQ(run->TrueColor, 0x000000);

    const CadEntity *circle = FirstOf(c, CadEntityKind::Circle);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(c.point(*circle, 0), (TFPoint{200, 0, 0}));
    EXPECT_DOUBLE_EQ(circle->A, 10);
    EXPECT_EQ(circle->TrueColor, 0x0080FF);
    // PW gives 0.5 mm; the weight is held in hundredths of a millimetre.
    EXPECT_EQ(circle->LineWeight, 50);
    EXPECT_EQ(d->Layers[size_t(circle->Layer)].Name, "PEN 2");

    // Pen 1's run is the first polyline, so the arc is the second. It starts at (210,0) and turns
    // 90 degrees about (200,0), ending at (200,10).
    const CadEntity *arc = FirstOf(c, CadEntityKind::Polyline2D, 1);
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->Count, 19u); // start plus 18 chords of 5 degrees
    EXPECT_NEAR(c.point(*arc, arc->Count - 1).X, 200, 1e-9);
    EXPECT_NEAR(c.point(*arc, arc->Count - 1).Y, 10, 1e-9);

    const CadEntity *text = FirstOf(c, CadEntityKind::Text);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(c.extra(*text)->Text, "Hello");
    EXPECT_EQ(c.point(*text, 0), (TFPoint{0, 200, 0}));
    EXPECT_EQ(d->Layers[size_t(text->Layer)].Name, "PEN 3");

    const CadEntity *fill = FirstOf(c, CadEntityKind::Hatch);
    ASSERT_NE(fill, nullptr);
    EXPECT_TRUE(fill->Flags & efSolidFill);
    EXPECT_EQ(fill->Box.MaxX, 310);

    const CadEntity *encoded = FirstOf(c, CadEntityKind::Line);
    ASSERT_NE(encoded, nullptr);
    EXPECT_EQ(c.point(*encoded, 0), (TFPoint{0, 400, 0}));
    EXPECT_EQ(c.point(*encoded, 1), (TFPoint{10, 400, 0}));
}

TEST(HpglReader, BadPlotsFailClearly)
{
    // The third plot's last scaling puts user unit 1 at 1e9 / 1e-300 = 1e309 plotter units, past
    // the largest double; the fourth is a label of 70000 characters without a terminator.
    for (const QByteArray &bad : {QByteArray("\x01\x02\x03 not a plot"), QByteArray("IN;PA1e300,0;"),
                                  QByteArray("IN;SC0,0,0,0;IP0,0,1e9,1e9;SC0,1e-300,0,1e-300;PD1,1;"),
                                  QByteArray("IN;LB" + QByteArray(70000, 'x'))}) {
        EXPECT_THROW(HpglReader::readData(bad), CadLoadError) << bad.left(20).constData();
    }
}
