// Invariants: each HPGL/2 command is drawn where a plotter draws it, seen in the rendered plot
// (ink where the strokes, fills and hatch lines fall, paper elsewhere) and in the extents, which
// cover what is drawn and nothing the input window cut away. Labels are laid out in character
// cells; every PG that is followed by drawing starts a layout; comment and label text is never
// read as commands; a command not drawn is named once in the load log. Labels draw the letters of
// the character set chosen; every character drawn counts against the entities the plot's size
// allows, and PB reprints a bounded number of them; pens are as wide as the plot sets them, lines
// dashed in their line type's pattern at its length; the input window without corners is the
// page as the plotter lays it out under each rotation.
#include "common/CadFixtures.h"
#include "platform/cad/CadLoader.h"
#include "platform/cad/CadRenderer.h"
#include "platform/cad/CadStrokeFont.h"
#include "platform/cad/HpglCharacterSets.h"
#include "platform/cad/HpglReader.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cad;
using namespace cadfixtures;

namespace {

// The plots below are written in plotter units, 40 to the millimetre, and drawn at 4 pixels to
// the millimetre with the drawing's origin 20 pixels in from the bottom left.
CadViewTransform View()
{
    CadViewTransform v;
    v.Scale = 4;
    v.OffsetX = 20;
    v.OffsetY = 380;
    return v;
}

QImage Render(const CadDrawing &d, int layout = 0)
{
    QImage img(440, 400, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    CadRenderOptions o;
    o.Layout = layout;
    CadRenderer::draw(p, d, View(), QRectF(0, 0, 440, 400), o);
    return img;
}

TFBox Box(double x0, double y0, double x1, double y1)
{
    TFBox b;
    b.add(x0, y0);
    b.add(x1, y1);
    return b;
}

void ExpectBox(const TFBox &got, const TFBox &want)
{
    EXPECT_NEAR(got.MinX, want.MinX, 1e-6);
    EXPECT_NEAR(got.MinY, want.MinY, 1e-6);
    EXPECT_NEAR(got.MaxX, want.MaxX, 1e-6);
    EXPECT_NEAR(got.MaxY, want.MaxY, 1e-6);
}

void ExpectInk(const QImage &img, const std::vector<TFPoint> &inked, const std::vector<TFPoint> &blank)
{
    for (const TFPoint &p : inked)
        EXPECT_TRUE(Inked(img, View().toDevice(p))) << "no ink at " << p.X << "," << p.Y << " mm";
    for (const TFPoint &p : blank)
        EXPECT_FALSE(Inked(img, View().toDevice(p))) << "ink at " << p.X << "," << p.Y << " mm";
}

// Where a vertical scan from y0 to y1 (millimetres) at x meets ink: the centre of each run of
// inked pixels, in millimetres.
std::vector<double> InkAcross(const QImage &img, double x, double y0, double y1)
{
    const QPointF top = View().toDevice({x, y1, 0}), bottom = View().toDevice({x, y0, 0});
    std::vector<double> runs;
    int start = -1;
    for (int y = int(top.y()); y <= int(bottom.y()) + 1; ++y) {
        const bool ink = y <= int(bottom.y()) && img.pixelColor(int(top.x()), y) != QColor(Qt::white);
        if (ink && start < 0)
            start = y;
        if (!ink && start >= 0) {
            runs.push_back(View().toDrawing(QPointF(top.x(), (start + y - 1) / 2.0)).Y);
            start = -1;
        }
    }
    return runs;
}

struct PlotCase
{
    const char *name;
    QByteArray plot;
    std::vector<TFPoint> inked; // millimetres
    std::vector<TFPoint> blank;
    TFBox extents;
};

} // namespace

// Character size SI 0.2,0.3 makes characters 2 mm wide and 3 mm high in cells 3 mm wide and
// 6 mm high; the letter H has strokes up both sides and a bar at half height.
TEST(HpglPlot, EachCommandDrawsWhereThePlotterWould)
{
    const std::vector<PlotCase> cases = {
        {"LB: CR LF starts the next line under the first, back at the label's start",
         "IN;SI0.2,0.3;PA2000,2000;LBHH\r\nHH\x03",
         {{50, 51.5}, {50, 45.5}, {51, 45.5}},
         {{51, 48.5}, {56.5, 45.5}},
         Box(50, 44, 55, 53)},
        {"LB: LF alone goes down one line from where the text stands",
         "IN;SI0.2,0.3;PA2000,2000;LBH\nH\x03",
         {{50, 51.5}, {53, 45.5}},
         {{50, 45.5}, {51, 48.5}},
         Box(50, 44, 55, 53)},
        {"LB: CR alone goes back to the label's start on the same line",
         "IN;SI0.2,0.3;PA2000,2000;LBHHH\rI\x03",
         {{51, 53}},
         {},
         Box(50, 50, 58, 53)},
        {"SR: characters sized in percent of the P1-P2 distance",
         "IN;IP0,0,4000,4000;SR5,7.5;PA400,400;LBH\x03",
         {{15, 13.75}, {12.5, 13.75}},
         {{16.5, 13.75}},
         Box(10, 10, 15, 17.5)},
        {"SI: width as well as height",
         "IN;SI0.4,0.3;PA400,400;LBHH\x03",
         {{14, 11.5}, {20, 11.5}},
         {{15, 11.5}},
         Box(10, 10, 20, 13)},
        {"ES: extra space between characters and between lines",
         "IN;SI0.2,0.3;ES1,1;PA400,2000;LBHH\r\nH\x03",
         {{16, 51.5}, {10, 39.5}},
         {{13, 51.5}, {10, 45.5}},
         Box(10, 38, 18, 53)},
        {"DV 1: characters run down the page",
         "IN;SI0.2,0.3;DV1;PA2000,2000;LBHH\x03",
         {{50, 48.5}, {50, 42.5}},
         {{50, 45.5}, {53.5, 48.5}},
         Box(50, 41, 52, 50)},
        {"DI: a label along a direction",
         "IN;SI0.2,0.3;DI0,1;PA2000,2000;LBHH\x03",
         {{48.5, 50}, {48.5, 53}},
         {{48.5, 52.5}, {51.5, 51}},
         Box(47, 50, 50, 55)},
        {"SL: slanted characters lean to the right",
         "IN;SI0.2,0.3;SL1;PA2000,2000;LBH\x03",
         {{51.5, 51.5}},
         {{50, 52.5}},
         Box(50, 50, 55, 53)},
        {"CP: moves by character cells, lines upward",
         "IN;SI0.2,0.3;PA2000,2000;CP2,1;LBH\x03",
         {{56, 57.5}},
         {{50, 51.5}},
         Box(56, 56, 58, 59)},
        {"CP without numbers: the start of the next line",
         "IN;SI0.2,0.3;PA2000,2000;LBHH\x03"
         "CP;LBH\x03",
         {{50, 45.5}, {50, 51.5}},
         {{56, 45.5}},
         Box(50, 44, 55, 53)},
        {"BL and PB: a buffered label is drawn where PB is given",
         "IN;SI0.2,0.3;BLHH\x03PA2000,2000;PB;",
         {{50, 51.5}},
         {{1, 1.5}},
         Box(50, 50, 55, 53)},
        {"SM: the symbol centred on every point, pen up or down",
         "IN;SI0.2,0.3;SM+;PA2000,2000,2400,2000;",
         {{50, 50}, {60, 50}},
         {{55, 50}},
         Box(49, 48.5, 61, 51.5)},
        {"FT 1: solid", "IN;FT1;PA400,400;RA2000,2000;", {{30, 30}, {11, 11}}, {{9, 9}}, Box(10, 10, 50, 50)},
        {"FT 2: solid", "IN;FT2;PA400,400;RA2000,2000;", {{30, 30}, {11, 11}}, {{9, 9}}, Box(10, 10, 50, 50)},
        {"FT 3: parallel hatching at the spacing",
         "IN;FT3,200,0;PA400,400;RA2000,2000;",
         {{30, 30}, {30, 25}},
         {{30, 27.5}, {30, 32.5}},
         Box(10, 10, 50, 50)},
        {"FT 3: hatching at 45 degrees",
         "IN;FT3,200,45;PA400,400;RA2000,2000;",
         {{30, 30}, {37.071, 30}},
         {{33.5, 30}},
         Box(10, 10, 50, 50)},
        {"FT 4: cross hatching",
         "IN;FT4,200,0;PA400,400;RA2000,2000;",
         {{27.5, 30}, {30, 27.5}},
         {{27.5, 27.5}, {32.5, 32.5}},
         Box(10, 10, 50, 50)},
        {"FT 3: a hatched polygon",
         "IN;FT3,200;PA400,400;PM0;PD2000,400,2000,2000,400,2000,400,400;PM2;FP;",
         {{30, 30}},
         {{30, 27.5}},
         Box(10, 10, 50, 50)},
        {"PM: a pen-up move starts another loop of the polygon, a hole inside the first",
         "IN;PA400,400;PM0;PD2000,400,2000,2000,400,2000,400,400;PU800,800;PD1600,800,1600,1600,800,1600,800,800;"
         "PM2;FP;",
         {{15, 15}, {45, 45}},
         {{30, 30}},
         Box(10, 10, 50, 50)},
        {"DF: the defaults come back and the pen stays where it is",
         "IN;SI0.2,0.3;FT3;IW0,0,800,800;PA400,400;DF;PD2000,400;",
         {{12, 10}, {45, 10}},
         {},
         Box(10, 10, 50, 10)},
        {"IW: a line is cut at the window",
         "IN;IW400,400,2000,2000;PA0,1200;PD2400,1200;",
         {{30, 30}},
         {{5, 30}, {55, 30}},
         Box(10, 30, 50, 30)},
        {"IW: a circle keeps only its arcs inside",
         "IN;IW400,400,2000,2000;PA1200,1200;CI1000;",
         {{47.678, 47.678}},
         {{30, 5}, {30, 55}, {5, 30}},
         Box(10, 10, 50, 50)},
        {"IW: a fill is cut to the window",
         "IN;IW400,400,2000,2000;PA0,0;RA1200,1200;",
         {{20, 20}},
         {{5, 5}},
         Box(10, 10, 30, 30)},
        {"IW: hatching stays inside the window",
         "IN;IW400,400,2000,2000;FT3,200;PA0,0;RA2400,2400;",
         {{30, 30}},
         {{5, 30}, {55, 30}, {30, 5}},
         Box(10, 10, 50, 50)},
        {"IW: a label cut by the window keeps what is inside",
         "IN;IW400,400,2000,2000;SI0.2,0.3;PA1900,1000;LBHHH\x03",
         {{47.5, 26.5}},
         {{50.5, 26.5}, {53.5, 26.5}},
         Box(47.5, 25, 49.5, 28)},
        {"IW without numbers: nothing is cut any more",
         "IN;IW400,400,2000,2000;IW;PA0,1200;PD2400,1200;",
         {{5, 30}, {55, 30}},
         {},
         Box(0, 30, 60, 30)},
        {"BZ: a cubic Bezier curve",
         "IN;PA400,400;PD;BZ400,2000,2000,2000,2000,400;",
         {{30, 40}},
         {{30, 30}},
         Box(10, 10, 50, 40)},
        {"BR: the same curve in relative steps",
         "IN;PA400,400;PD;BR0,1600,1600,1600,1600,0;",
         {{30, 40}},
         {{30, 30}},
         Box(10, 10, 50, 40)},
        {"EW: an edged wedge",
         "IN;PA1200,1200;EW800,0,90;",
         {{40, 30}, {30, 40}, {44.142, 44.142}},
         {{35, 35}},
         Box(30, 30, 50, 50)},
        {"WG: a filled wedge", "IN;PA1200,1200;WG800,0,90;", {{35, 35}}, {{25, 25}, {45, 45}}, Box(30, 30, 50, 50)},
        {"EW: a whole turn is the circle without radii",
         "IN;PA1200,1200;EW800,0,360;",
         {{10, 30}, {50, 30}},
         {{40, 30}},
         Box(10, 10, 50, 50)},
        {"AT: an arc through three points",
         "IN;PA400,1200;PD;AT1200,2000,2000,1200;",
         {{30, 50}},
         {{30, 10}},
         Box(10, 30, 50, 50)},
        {"RT: the same arc in relative steps",
         "IN;PA400,1200;PD;RT800,800,1600,0;",
         {{30, 50}},
         {{30, 10}},
         Box(10, 30, 50, 50)},
        {"AT: three points in a line draw a line",
         "IN;PA400,1200;PD;AT1200,1200,2000,1200;",
         {{30, 30}},
         {},
         Box(10, 30, 50, 30)},
        {"CO: a quoted comment is not read as commands",
         "CO\"PD0,0,4000,4000;\";IN;PA400,400;PD2000,400;",
         {{30, 10}},
         {{30, 30}, {60, 60}},
         Box(10, 10, 50, 10)},
        {"CO: an unquoted comment runs to the end of its command",
         "CO PD0,0,4000,4000;IN;PA400,400;PD2000,400;",
         {{30, 10}},
         {{30, 30}, {60, 60}},
         Box(10, 10, 50, 10)},
        {"LB: label text is not read as commands",
         "IN;SI0.2,0.3;PA400,400;LBPD4000,4000;\x03",
         {{10, 11.5}},
         {{60, 60}},
         Box(10, 10, 45, 13)},
        {"BL: buffered text is not read as commands",
         "IN;BLPD4000,4000;\x03PA400,400;PD2000,400;",
         {{30, 10}},
         {{60, 60}},
         Box(10, 10, 50, 10)},
        {"IW without corners: the window goes back to the page PS sets, cutting what lies beyond it",
         "IN;PS2000,2000;IW400,400,800,800;IW;PA400,400;PD1600,400;PU;PA2400,400;PD3600,400;",
         {{25, 10}},
         {{75, 10}},
         Box(10, 10, 40, 10)},
        {"IW without corners: without PS the page is the plotter's own",
         "IN;IW400,400,800,800;IW;PA400,400;PD1600,400;PU;PA10400,400;PD12000,400;",
         {{25, 10}},
         {},
         Box(10, 10, 40, 10)},
        {"IW without corners after a quarter turn: the page's longer side runs along Y",
         "IN;PS4400,3000;RO90;IP0,0,3000,4400;IW;PA0,700;PD3000,700,3000,3700,0,3700,0,700;",
         {},
         {},
         Box(-92.5, 0, -17.5, 75)},
        {"IW without corners after three quarter turns: the same page the other way round",
         "IN;PS4400,3000;RO270;IP0,0,3000,4400;IW;PA0,700;PD3000,700,3000,3700,0,3700,0,700;",
         {},
         {},
         Box(17.5, -75, 92.5, 0)},
        {"IW without corners: a PS length shorter than its width still lays the longer side along X",
         "IN;PS2000,3600;IP0,0,3600,2000;IW;PA0,0;PD3600,0,3600,2000,0,2000,0,0;",
         {{90, 25}, {70, 50}, {0, 25}},
         {},
         Box(0, 0, 90, 50)},
        {"XT: a tick across the X axis, TL's lengths above and below the pen",
         "IN;IP0,0,4000,4000;TL10,5;PA2000,2000;XT;",
         {{50, 55}, {50, 46}},
         {{50, 61.5}, {50, 43.5}, {52, 50}},
         Box(50, 45, 50, 60)},
        {"YT: a tick across the Y axis, TL with one length drawing on the positive side only",
         "IN;IP0,0,4000,4000;TL5;PA2000,2000;YT;",
         {{52.5, 50}},
         {{47.5, 50}, {50, 52}},
         Box(50, 50, 55, 50)},
        {"XT: the pen keeps drawing on from where it stands",
         "IN;IP0,0,4000,4000;TL10,0;PA400,2000;PD2000,2000;XT;PD3600,2000;",
         {{30, 50}, {50, 55}, {70, 50}},
         {{50, 45}},
         Box(10, 50, 90, 60)},
        {"PW: a pen 5 mm wide is drawn 5 mm wide",
         "IN;PW5;PA400,800;PD2000,800;",
         {{30, 20}, {30, 22}, {30, 18}},
         {{30, 23.5}, {30, 16.5}},
         Box(10, 20, 50, 20)},
        {"PW: a pen 1 mm wide is drawn 1 mm wide",
         "IN;PW1;PA400,800;PD2000,800;",
         {{30, 20}, {30, 20.3}},
         {{30, 21}, {30, 19}},
         Box(10, 20, 50, 20)},
    };
    for (const PlotCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CadDrawing> d;
        ASSERT_NO_THROW(d = HpglReader::readData(c.plot));
        EXPECT_EQ(d->Layouts.size(), 1u);
        ExpectInk(Render(*d), c.inked, c.blank);
        ExpectBox(d->extents(0), c.extents);
    }
}

// LT draws its pattern at the length it is given: in percent of the P1-P2 diagonal (4 % when
// none is given) or, in mode 1, in millimetres; UL gives a type a pattern of its own, in percent
// of the length; LT 0 draws only the ends of each vector. Each line runs from 10 to 90 mm.
TEST(HpglPlot, LineTypesDrawTheirPatternsAtTheirLength)
{
    const std::vector<PlotCase> cases = {
        {"LT 2 at an absolute 10 mm: dashes and gaps of 5 mm",
         "IN;LT2,10,1;PA400,400;PD3600,400;",
         {{12.5, 10}, {22.5, 10}, {82.5, 10}},
         {{17.5, 10}, {27.5, 10}, {87.5, 10}},
         Box(10, 10, 90, 10)},
        {"LT 2 at 8 % of a 125 mm diagonal: the same 10 mm",
         "IN;IP0,0,4000,3000;LT2,8;PA400,400;PD3600,400;",
         {{12.5, 10}, {22.5, 10}, {82.5, 10}},
         {{17.5, 10}, {27.5, 10}, {87.5, 10}},
         Box(10, 10, 90, 10)},
        {"LT 2 without a length: 4 % of the diagonal, 5 mm",
         "IN;IP0,0,4000,3000;LT2;PA400,400;PD3600,400;",
         {{11.25, 10}, {16.25, 10}, {86.25, 10}},
         {{13.75, 10}, {18.75, 10}, {88.75, 10}},
         Box(10, 10, 90, 10)},
        {"LT -4 at an absolute 50 mm: a 40 mm dash, a gap, a dot, a gap",
         "IN;LT-4,50,1;PA400,400;PD3600,400;",
         {{30, 10}, {48, 10}, {55, 10}, {70, 10}},
         {{52.5, 10}, {57.5, 10}},
         Box(10, 10, 90, 10)},
        {"LT 0: a dot at each end of the vectors and nothing between",
         "IN;LT0;PA400,400;PD2000,400,2000,2000;",
         {{10, 10}, {50, 10}, {50, 50}},
         {{30, 10}, {50, 30}},
         Box(10, 10, 50, 50)},
        {"LT without numbers: solid again",
         "IN;LT2,10,1;LT;PA400,400;PD3600,400;",
         {{17.5, 10}, {27.5, 10}},
         {},
         Box(10, 10, 90, 10)},
        {"UL: a type of one's own, 4 mm dashes and 1 mm gaps in a 10 mm pattern",
         "IN;UL1,40,10,40,10;LT1,10,1;PA400,400;PD3600,400;",
         {{12, 10}, {17, 10}, {32, 10}},
         {{14.5, 10}, {19.5, 10}},
         Box(10, 10, 90, 10)},
        {"UL without a pattern: the type's own dot again",
         "IN;UL1,40,10,40,10;UL1;LT1,10,1;PA400,400;PD3600,400;",
         {{10, 10}},
         {{12, 10}, {17, 10}},
         Box(10, 10, 90, 10)},
        {"a label cut by the window is drawn in solid strokes under LT 0",
         "IN;IW0,0,2040,4000;LT0;SI0.2,0.3;PA2000,2000;LBHH\x03",
         {{50, 51.5}, {50.5, 51.5}},
         {},
         Box(50, 50, 51, 53)},
    };
    for (const PlotCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CadDrawing> d;
        ASSERT_NO_THROW(d = HpglReader::readData(c.plot));
        ExpectInk(Render(*d), c.inked, c.blank);
        ExpectBox(d->extents(0), c.extents);
    }
}

// LO 1-9 place the label's left, centre or right end (by thirds) and its bottom, middle or top
// (within the third) at the point; 11-19 keep half a character away from it; 21 is LO 1.
TEST(HpglPlot, LabelOriginPlacesTheLabelAroundThePoint)
{
    // "HHH" at SI 0.2,0.3 is 8 mm long and 3 mm high; the point is at 50,50.
    struct Case
    {
        int origin;
        double left, bottom;
    };
    const std::vector<Case> cases = {
        {1, 50, 50},    {2, 50, 48.5},  {3, 50, 47},    {4, 46, 50},    {5, 46, 48.5},  {6, 46, 47},    {7, 42, 50},
        {8, 42, 48.5},  {9, 42, 47},    {11, 51, 51.5}, {12, 51, 48.5}, {13, 51, 45.5}, {14, 46, 51.5}, {15, 46, 48.5},
        {16, 46, 45.5}, {17, 41, 51.5}, {18, 41, 48.5}, {19, 41, 45.5}, {21, 50, 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("LO " + std::to_string(c.origin));
        auto d = HpglReader::readData("IN;SI0.2,0.3;LO" + QByteArray::number(c.origin) + ";PA2000,2000;LBHHH\x03");
        ExpectBox(d->extents(0), Box(c.left, c.bottom, c.left + 8, c.bottom + 3));
        const QImage img = Render(*d);
        ExpectInk(img, {{c.left, c.bottom + 1.5}, {c.left + 8, c.bottom + 1.5}}, {{c.left - 1, c.bottom + 1.5}});
    }
}

TEST(HpglPlot, HatchLinesLieAtTheirSpacing)
{
    struct Case
    {
        const char *name;
        QByteArray plot;
        double spacing; // millimetres
    };
    const std::vector<Case> cases = {
        {"FT 3 at 5 mm", "IN;FT3,200,0;PA400,400;RA2000,2000;", 5},
        {"FT 3 at 3 mm", "IN;FT3,120,0;PA400,400;RA2000,2000;", 3},
        {"FT 4 crossed at 5 mm", "IN;FT4,200,0;PA400,400;RA2000,2000;", 5},
        {"FT 3 in user units", "IN;IP0,0,4000,4000;SC0,100,0,100;FT3,5,0;PA10,10;RA50,50;", 5},
        {"FT 3 at 5 mm after a quarter turn", "IN;RO90;FT3,200,90;PA400,-400;RA2000,-2000;", 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = HpglReader::readData(c.plot);
        ExpectBox(d->extents(0), Box(10, 10, 50, 50));
        // A scan up the middle, clear of the edges and of any crossing line.
        std::vector<double> lines = InkAcross(Render(*d), 31.2, 10.5, 49.5);
        std::sort(lines.begin(), lines.end());
        ASSERT_GE(lines.size(), 5u);
        for (size_t i = 1; i < lines.size(); ++i)
            EXPECT_NEAR(lines[i] - lines[i - 1], c.spacing, 0.3);
        EXPECT_NEAR(double(lines.size()), std::floor(39 / c.spacing), 1);
    }
}

TEST(HpglPlot, EachPageIsALayoutOfItsOwn)
{
    struct Case
    {
        const char *name;
        QByteArray plot;
        size_t pages;
    };
    // Page n draws a line from 0,0 to 10 mm right of n * 10 mm up: one line per page.
    const std::vector<Case> cases = {
        {"one page", "IN;PA0,400;PD400,400;", 1},
        {"a trailing PG makes no page", "IN;PA0,400;PD400,400;PG;", 1},
        {"a PG before anything is drawn makes no page", "IN;PG;PA0,400;PD400,400;PG;", 1},
        {"two pages", "IN;PA0,400;PD400,400;PG;PA0,800;PD400,800;PG;", 2},
        {"three pages, PG twice in a row counting once",
         "IN;PA0,400;PD400,400;PG;PG;PA0,800;PD400,800;PG;PA0,1200;PD400,1200;", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = HpglReader::readData(c.plot);
        ASSERT_EQ(d->Layouts.size(), c.pages);
        EXPECT_EQ(d->nonEmptyLayouts().size(), c.pages);
        for (size_t page = 0; page < c.pages; ++page) {
            SCOPED_TRACE("page " + std::to_string(page + 1));
            const double y = 10.0 * double(page + 1);
            ExpectBox(d->extents(int(page)), Box(0, y, 10, y));
            std::vector<TFPoint> others;
            for (size_t other = 0; other < c.pages; ++other)
                if (other != page)
                    others.push_back({5, 10.0 * double(other + 1), 0});
            ExpectInk(Render(*d, int(page)), {{5, y}}, others);
        }
        EXPECT_EQ(d->Layouts[0].Name, "Model");
        for (size_t page = 1; page < c.pages; ++page)
            EXPECT_EQ(d->Layouts[page].Name, QStringLiteral("Page %1").arg(page + 1));
    }
}

TEST(HpglPlot, CommandsNotDrawnAreNamedOnceInTheLoadLog)
{
    struct Case
    {
        const char *name;
        QByteArray plot;
        QStringList log;
    };
    const std::vector<Case> cases = {
        {"commands drawn or without effect on the plot log nothing",
         "BP;IN;PS4000,4000;NP8;SP1;FT3,100;CO\"x\";LA1,1,2,4;TR0;PA0,0;PD400,0;BZ0,0,0,0,0,0;WG10,0,90;SM*;PG;",
         {}},
        {"line ends other than butt ends are named once",
         "IN;LA1,4;PA0,0;PD400,0;LA2,1,1,2;",
         {"The line ends LA sets are not shown; lines end flat."}},
        {"a rectangle with two corners is refused as a plotter refuses it, and named",
         "IN;PA0,0;RA400,400,800,800;EA400,400,800,800;RA400,400;",
         {"The plot command RA with 4 numbers is not shown.", "The plot command EA with 4 numbers is not shown."}},
        {"ticks and line types log nothing", "IN;UL1,50,50;LT1;TL5;XT;YT;LT0;PD400,0;LT-3,2,1;UL;", {}},
        {"an unknown command is named once however often it comes",
         "IN;UC;PA0,0;UC;PD400,0;UC;",
         {"The plot command UC is not shown."}},
        {"each unknown command once, in the order met",
         "IN;UC1,50,50;RF1,2,2,1,1,1,1;UC;",
         {"The plot command UC is not shown.", "The plot command RF is not shown."}},
        {"a fill type drawn solid says so once",
         "IN;FT11,1;PA0,0;RA400,400;FT11,2;RA800,800;",
         {"The fill type FT 11 is drawn solid."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = HpglReader::readData(c.plot);
        EXPECT_EQ(d->LoadLog, c.log);
    }
    // The refused rectangle draws nothing; one corner fills its rectangle.
    EXPECT_TRUE(HpglReader::readData("IN;PA0,0;RA400,400,800,800;")->layoutContent(0).Entities.empty());
    EXPECT_EQ(HpglReader::readData("IN;PA0,0;RA400,400;")->layoutContent(0).Entities.size(), 1u);
}

// A driver's job-language wrapper around a plot holds no plot commands.
TEST(HpglPlot, PlotInsideAJobLanguageWrapperLoads)
{
    auto d = HpglReader::readData("\x1b%-12345X@PJL JOB NAME=\"Sheet A\"\r\n@PJL ENTER LANGUAGE=HPGL2\r\n"
                                  "\x1b"
                                  "E\x1b%0BIN;PA0,0;PD400,0;\x1b%0A\x1b"
                                  "E\x1b%-12345X@PJL EOJ\r\n");
    EXPECT_EQ(d->LoadLog, QStringList());
    ExpectBox(d->extents(0), Box(0, 0, 10, 0));
}

// A plot that starts with a comment is a plot, whatever its file is called.
TEST(HpglPlot, PlotStartingWithACommentLoadsAsAPlot)
{
    for (const QByteArray &plot : {QByteArray("CO\"Plotted by a driver\";IN;PA0,0;PD400,0;"),
                                   QByteArray("CO Plotted by a driver;IN;PA0,0;PD400,0;")}) {
        SCOPED_TRACE(plot.constData());
        EXPECT_TRUE(HpglReader::looksLikeHpgl(plot));
        QTemporaryDir dir;
        QFile f(dir.filePath("sheet"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(plot);
        f.close();
        auto d = CadLoader::load(f.fileName());
        EXPECT_EQ(d->Version, "HPGL/2");
        ExpectBox(d->extents(0), Box(0, 0, 10, 0));
    }
}

// Arcs, circles and wedges are round in user units: under unequal scaling they are drawn as
// parts of ellipses, every arc ending where its end point lies in user units and sweeping from
// the user's +X axis toward its +Y axis. With P2 at 4000,2000 and SC0,100,0,100 a user unit is
// 1 mm across and 0.5 mm up, so user (x, y) is (x, y / 2) mm.
TEST(HpglPlot, ArcsAndCirclesAreRoundInUserUnits)
{
    const QByteArray wide = "IN;IP0,0,4000,2000;SC0,100,0,100;";
    struct Case
    {
        const char *name;
        QByteArray plot;
        CadEntityKind kind; // of the first entity
        TFPoint start, end; // of the first entity's points, in millimetres
        TFBox extents;
        bool ends = true; // whether start and end are checked
    };
    const std::vector<Case> cases = {
        {"AA: a quarter turn from user (0,100) about the origin ends at user (100,0)",
         wide + "PU0,100;PD;AA0,0,-90;PU;",
         CadEntityKind::Polyline2D,
         {0, 50, 0},
         {100, 0, 0},
         Box(0, 0, 100, 50)},
        {"AR: the same arc with its centre a relative step away",
         wide + "PU0,100;PD;AR0,-100,-90;PU;",
         CadEntityKind::Polyline2D,
         {0, 50, 0},
         {100, 0, 0},
         Box(0, 0, 100, 50)},
        {"AT: a half turn through user (50,100) ends at user (100,50)",
         wide + "PU0,50;PD;AT50,100,100,50;PU;",
         CadEntityKind::Polyline2D,
         {0, 25, 0},
         {100, 25, 0},
         Box(0, 25, 100, 50)},
        {"CI: a circle of radius 50 about user (50,50) fills the plot's 100 by 50 mm",
         wide + "PA50,50;CI50;",
         CadEntityKind::Ellipse,
         {50, 25, 0},
         {50, 25, 0},
         Box(0, 0, 100, 50)},
        {"CI cut by the input window: the left half of its outline in chords",
         wide + "IW0,0,50,100;PA50,50;CI50;",
         CadEntityKind::Polyline2D,
         {},
         {},
         Box(0, 0, 50, 50),
         false},
        {"EW: a quarter wedge from its centre through user (100,50) to (50,100)",
         wide + "PA50,50;EW50,0,90;",
         CadEntityKind::Polyline2D,
         {50, 25, 0},
         {50, 50, 0},
         Box(50, 25, 100, 50)},
        {"a rounded outline closes where it started, its sides upright",
         wide + "PU10,0;PD90,0;AA90,10,90;PD100,90;AA90,90,90;PD10,100;AA10,90,90;PD0,10;AA10,10,90;PU;",
         CadEntityKind::Polyline2D,
         {10, 0, 0},
         {10, 0, 0},
         Box(0, 0, 100, 50)},
        {"a mirrored X axis turns the sweep: user (0,100) about user (0,0) on to user (100,0)",
         "IN;IP0,0,4000,4000;SC100,0,0,100;PU0,100;PD;AA0,0,-90;PU;",
         CadEntityKind::Polyline2D,
         {100, 100, 0},
         {0, 0, 0},
         Box(0, 0, 100, 100)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CadDrawing> d;
        ASSERT_NO_THROW(d = HpglReader::readData(c.plot));
        const CadContainer &content = d->layoutContent(0);
        ASSERT_FALSE(content.Entities.empty());
        const CadEntity &e = content.Entities[0];
        EXPECT_EQ(e.Kind, c.kind);
        const TFPoint start = content.point(e, 0), end = content.point(e, e.Count - 1);
        if (c.ends && c.kind != CadEntityKind::Ellipse) {
            EXPECT_NEAR(end.X, c.end.X, 1e-9);
            EXPECT_NEAR(end.Y, c.end.Y, 1e-9);
        }
        if (c.ends) {
            EXPECT_NEAR(start.X, c.start.X, 1e-9);
            EXPECT_NEAR(start.Y, c.start.Y, 1e-9);
        }
        const TFBox box = d->extents(0);
        EXPECT_NEAR(box.MinX, c.extents.MinX, 1e-6);
        EXPECT_NEAR(box.MinY, c.extents.MinY, 1e-6);
        EXPECT_NEAR(box.MaxX, c.extents.MaxX, 1e-6);
        EXPECT_NEAR(box.MaxY, c.extents.MaxY, 1e-6);
    }

    // The rounded outline's right side runs straight up user x = 100.
    const auto outline = HpglReader::readData(
        wide + "PU10,0;PD90,0;AA90,10,90;PD100,90;AA90,90,90;PD10,100;AA10,90,90;PD0,10;AA10,10,90;PU;");
    const CadContainer &content = outline->layoutContent(0);
    const CadEntity &e = content.Entities[0];
    int upright = 0;
    for (uint32_t i = 0; i < e.Count; ++i)
        if (std::fabs(content.point(e, i).X - 100) < 1e-9)
            ++upright;
    EXPECT_EQ(upright, 2) << "the arc ends at user x = 100 and the side's end";

    // Scaled alike on both axes, an arc and a circle are the plotter's own: the same points as
    // the plot in plotter units.
    const auto scaled = HpglReader::readData("IN;IP0,0,4000,4000;SC0,100,0,100;PU0,100;PD;AA0,0,-90;PU;");
    const auto plain = HpglReader::readData("IN;PU0,4000;PD;AA0,0,-90;PU;");
    const CadContainer &a = scaled->layoutContent(0), &b = plain->layoutContent(0);
    ASSERT_EQ(a.Points.size(), b.Points.size());
    for (size_t i = 0; i < a.Points.size(); ++i) {
        EXPECT_EQ(a.Points[i].X, b.Points[i].X) << i;
        EXPECT_EQ(a.Points[i].Y, b.Points[i].Y) << i;
    }
}

// An arc of more than a turn draws its circle once and ends at its end angle.
TEST(HpglPlot, ArcBeyondAFullTurnIsDrawnOnce)
{
    struct Case
    {
        const char *name;
        double sweep;
        uint32_t points; // the start, one turn in 5 degree chords, then on to the end angle
        double endDeg;
    };
    const std::vector<Case> cases = {
        {"two turns and 5 degrees", 725, 1 + 72 + 1, 5},
        {"ten turns and a quarter", 3690, 1 + 72 + 18, 90},
        {"backwards, two turns and a quarter", -810, 1 + 72 + 18, -90},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = HpglReader::readData("IN;PA400,0;PD;AA0,0," + QByteArray::number(c.sweep) + ",5;PU;");
        const CadContainer &content = d->layoutContent(0);
        ASSERT_EQ(content.Entities.size(), 1u);
        const CadEntity &e = content.Entities[0];
        EXPECT_EQ(e.Count, c.points);
        const TFPoint end = content.point(e, e.Count - 1);
        EXPECT_NEAR(end.X, 10 * std::cos(c.endDeg * M_PI / 180), 1e-9);
        EXPECT_NEAR(end.Y, 10 * std::sin(c.endDeg * M_PI / 180), 1e-9);
    }
}

// The texts of a plot's labels, in drawing order.
QStringList LabelTexts(const CadDrawing &d)
{
    QStringList out;
    const CadContainer &c = d.layoutContent(0);
    for (const CadEntity &e : c.Entities)
        if (e.Kind == CadEntityKind::Text)
            out << c.extra(e)->Text;
    return out;
}

// CS and CA choose the sets labels are drawn in: the ISO national sets put accented letters and
// signs in place of a few ASCII characters, Roman 8 has its own upper half; SA and SO switch to
// the alternate set, SS and SI back. A set not drawn is named in the load log.
TEST(HpglPlot, CharacterSetsDrawTheirLettersAndSigns)
{
    struct Case
    {
        const char *name;
        QByteArray plot;
        QStringList texts;
        QStringList log;
    };
    const std::vector<Case> cases = {
        {"set 0 is ASCII", "IN;CS0;LB[#]{|}\x03", {"[#]{|}"}, {}},
        {"German", "IN;CS39;LB[\\]{|}~@\x03", {QString::fromUtf8("ÄÖÜäöüß§")}, {}},
        {"United Kingdom", "IN;CS37;LB#1[\x03", {QString::fromUtf8("£1[")}, {}},
        {"French", "IN;CS6;LB@{|}\\\x03", {QString::fromUtf8("àéùèç")}, {}},
        {"Swedish", "IN;CS19;LB@[]`\x03", {QString::fromUtf8("ÉÄÅé")}, {}},
        {"Spanish", "IN;CS83;LB[\\]|\x03", {QString::fromUtf8("¡Ñ¿ñ")}, {}},
        {"Norwegian", "IN;CS4;LB[\\]{|}\x03", {QString::fromUtf8("ÆØÅæøå")}, {}},
        {"Roman 8", "IN;CS277;LB\xC5\xBB\xDE\xD3\x03", {QString::fromUtf8("é£ßÆ")}, {}},
        {"Roman extension as set 7: capitals, inverted question mark, pound, section sign, fractions",
         "IN;CS7;LB!'9;=wxu\x03",
         {QString::fromUtf8("ÀÏ¿£§¼½¾")},
         {}},
        {"Roman extension as set 5, the alternate set", "IN;CA5;SA;LBA!\x03", {QString::fromUtf8("êÀ")}, {}},
        {"SO shifts to the alternate set for the rest of the label, SI back",
         "IN;CA39;LB[\x0E[\x0F[\x03",
         {QString::fromUtf8("[Ä[")},
         {}},
        {"SA draws the following labels in the alternate set until SS",
         "IN;CA39;SA;LB[\x03SS;LB[\x03",
         {QString::fromUtf8("Ä"), "["},
         {}},
        {"a set not drawn is named once and drawn as ASCII",
         "IN;CS1;LB[\x03"
         "CS1;LB]\x03",
         {"[", "]"},
         {"The character set 1 is not shown; its labels are drawn in ASCII."}},
        {"IN goes back to set 0", "IN;CS39;IN;LB[\x03", {"["}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto d = HpglReader::readData(c.plot);
        EXPECT_EQ(LabelTexts(*d), c.texts);
        EXPECT_EQ(d->LoadLog, c.log);
    }

    // Drawn: the A of A-umlaut with the two dots over it, and the e of e-acute with its accent.
    const auto d = HpglReader::readData("IN;SI0.2,0.3;CS39;PA2000,2000;LB[\x03"
                                        "CS277;PA2000,1200;LB\xC5\x03");
    ExpectInk(Render(*d), {{51, 51.5}, {50.5, 53.75}, {51.5, 53.75}, {51, 32.75}, {51.5, 33}}, {{51, 53.75}, {51, 35}});

    // The fractions have letters of their own: none is drawn as the question mark.
    const QImage unknown = Render(*HpglReader::readData("IN;SI0.4,0.6;PA2000,2000;LB?\x03"));
    for (const char *fraction : {"w", "x", "u"}) {
        SCOPED_TRACE(fraction);
        EXPECT_NE(Render(*HpglReader::readData(QByteArray("IN;CS7;SI0.4,0.6;PA2000,2000;LB") + fraction + "\x03")),
                  unknown);
    }
}

// Every character of the Roman extension set (set 7) and of Roman 8's upper half has strokes of
// its own in the plotter's font: none falls back to the question mark.
TEST(HpglPlot, EveryRomanExtensionCharacterHasItsOwnStrokes)
{
    QPainterPath unknown;
    CadStrokeFont::addText(unknown, QStringLiteral("?"));
    for (int set : {7, 277}) {
        for (int byte = set == 7 ? 0x21 : 0xA1; byte <= (set == 7 ? 0x7E : 0xFE); ++byte) {
            const QChar c = HpglCharacterSets::character(set, uchar(byte));
            SCOPED_TRACE(QStringLiteral("set %1, byte %2: %3").arg(set).arg(byte, 2, 16).arg(c).toStdString());
            QPainterPath drawn;
            CadStrokeFont::addText(drawn, QString(c));
            EXPECT_NE(drawn, unknown);
            EXPECT_FALSE(drawn.isEmpty());
        }
    }
}

// DT's mode 0 prints the terminator as the label's last character; mode 1 and none do not.
TEST(HpglPlot, TerminatorIsPrintedInModeZero)
{
    struct Case
    {
        const char *name;
        QByteArray plot;
        QStringList texts;
    };
    const std::vector<Case> cases = {
        {"mode 0", "IN;DT*,0;LBAB*LBC*", {"AB*", "C*"}},
        {"mode 1", "IN;DT*,1;LBAB*", {"AB"}},
        {"no mode", "IN;DT*;LBAB*", {"AB"}},
        {"a buffered label in mode 0", "IN;DT*,0;BLAB*PB;", {"AB*"}},
        {"IN stops printing it", "IN;DT*,0;IN;LBAB\x03", {"AB"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LabelTexts(*HpglReader::readData(c.plot)), c.texts);
    }
}

// Every character a label draws counts as an entity, whether its run of characters is one text
// or (running up or down the page) one text each, and PB reprints at most 32 768 characters in
// all: a buffered label reprinted many times is refused with the load error, however few bytes
// ask for it.
TEST(HpglPlot, ReprintedLabelsAreRefusedBeyondWhatThePlotMayDraw)
{
    struct Case
    {
        const char *name;
        const char *path;
        int reprints;
        bool refused;
        size_t texts;
    };
    const std::vector<Case> cases = {
        {"a few reprints down the page load, one text per character", "DV1", 20, false, 20'000},
        {"a few reprints along the page load, one text per label", "DV0", 20, false, 20},
        {"just within what may be reprinted", "DV1", 32, false, 32'000},
        {"many reprints down the page are refused", "DV1", 40, true, 0},
        {"many reprints along the page are refused too", "DV0", 40, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray plot = "IN;" + QByteArray(c.path) + ";BL" + QByteArray(1000, 'W') + "\x03";
        for (int i = 0; i < c.reprints; ++i)
            plot += "PB;";
        if (c.refused) {
            try {
                HpglReader::readData(plot);
                ADD_FAILURE() << "the plot loaded";
            } catch (const CadLoadError &e) {
                EXPECT_EQ(e.message(), "The plot file holds more entities than can be shown.");
            }
        } else {
            EXPECT_EQ(size_t(LabelTexts(*HpglReader::readData(plot)).size()), c.texts);
        }
    }
}
