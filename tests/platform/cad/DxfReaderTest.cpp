// Invariants: every DXF release and encoding ezdxf writes loads into the same model (entity
// counts per kind and layer, layer table order and flags, layouts with their viewports, block
// nesting and coordinates), also with a stray ENDSEC inside its header; extents frame exactly what
// the entities show; malformed input fails with the CadLoadError of its own fault and never
// crashes or hangs; block references and external references are bounded.
#include "platform/cad/DxfReader.h"
#include "DrawingDump.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <map>

using namespace cad;

namespace {

struct Fixtures
{
    QTemporaryDir dir;
    QJsonObject summary;
    bool ok = false;
    Fixtures()
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(SCRIBVANE_FIXTURES_DIR "/cad/make_dxf.py"), dir.path()});
        ok = p.waitForFinished(60000) && p.exitCode() == 0;
        QFile f(dir.filePath(QStringLiteral("summary.json")));
        if (ok && f.open(QIODevice::ReadOnly))
            summary = QJsonDocument::fromJson(f.readAll()).object();
    }
};

Fixtures &fixtures()
{
    static Fixtures f;
    return f;
}

QString KindKey(const CadEntity &e)
{
    return EntityKindName(e.Kind);
}

class EzdxfFiles : public ::testing::TestWithParam<const char *>
{ };

} // namespace

TEST_P(EzdxfFiles, LoadedModelMatchesWhatEzdxfWrote)
{
    Fixtures &fx = fixtures();
    ASSERT_TRUE(fx.ok) << "ezdxf could not write the fixtures";
    const QString name = QString::fromLatin1(GetParam());
    auto d = DxfReader::readFile(fx.dir.filePath(name));
    const QJsonObject want = fx.summary.value(name).toObject();

    std::map<QString, int> kinds, layers;
    const CadContainer &msp = d->layoutContent(d->modelLayout());
    for (const CadEntity &e : msp.Entities) {
        kinds[KindKey(e)]++;
        layers[d->Layers[size_t(e.Layer)].Name]++;
    }
    std::map<QString, int> wantKinds, wantLayers;
    const QJsonObject wk = want.value("kinds").toObject(), wl = want.value("layers").toObject();
    for (auto it = wk.begin(); it != wk.end(); ++it)
        wantKinds[it.key()] = it.value().toInt();
    for (auto it = wl.begin(); it != wl.end(); ++it)
        wantLayers[it.key()] = it.value().toInt();
    EXPECT_EQ(kinds, wantKinds);
    EXPECT_EQ(layers, wantLayers);

    QStringList layerNames;
    for (const CadLayer &l : d->Layers)
        layerNames << l.Name;
    QStringList wantTable;
    for (const auto &v : want.value("layerTable").toArray())
        wantTable << v.toString();
    EXPECT_EQ(layerNames.mid(0, wantTable.size()), wantTable);

    const CadLayer &hidden = d->Layers[size_t(d->layerIndex("HIDDEN"))];
    EXPECT_FALSE(hidden.Visible);
    EXPECT_EQ(hidden.Color, 3);
    EXPECT_TRUE(d->Layers[size_t(d->layerIndex("FROZEN"))].Frozen);
    EXPECT_FALSE(d->Layers[size_t(d->layerIndex("EMPTY"))].Used);
    EXPECT_TRUE(d->Layers[size_t(d->layerIndex("WALLS"))].Used);

    // The line (0,0)-(100,50) on WALLS.
    bool sawLine = false;
    for (const CadEntity &e : msp.Entities)
        if (e.Kind == CadEntityKind::Line && d->Layers[size_t(e.Layer)].Name == "WALLS") {
            EXPECT_EQ(msp.point(e, 1), (TFPoint{100, 50, 0}));
            sawLine = true;
        }
    EXPECT_TRUE(sawLine);

    // OUTER at (300,300), rotation 30, scale 2, holds INNER rotated 90 at (100,0): INNER's
    // line end (10,0) lands at 300 + 2*R30*(100,10).
    const int outer = d->blockIndex("OUTER");
    ASSERT_GE(outer, 0);
    for (const CadEntity &e : msp.Entities)
        if (e.Kind == CadEntityKind::Insert && msp.extra(e)->Block == outer) {
            const TFMatrix m = InsertMatrix(*d, msp, e);
            const CadContainer &oc = d->Blocks[size_t(outer)].Content;
            const CadEntity &inner = oc.Entities[0];
            ASSERT_EQ(inner.Kind, CadEntityKind::Insert);
            const TFPoint p = Transform(Multiply(m, InsertMatrix(*d, oc, inner)), {10, 0, 0});
            const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
            EXPECT_NEAR(p.X, 300 + 2 * (100 * c - 10 * s), 1e-9);
            EXPECT_NEAR(p.Y, 300 + 2 * (100 * s + 10 * c), 1e-9);
        }

    QStringList layoutNames;
    for (int i : d->nonEmptyLayouts())
        if (!d->Layouts[size_t(i)].IsModel)
            layoutNames << d->Layouts[size_t(i)].Name;
    QStringList wantLayouts;
    for (const auto &v : want.value("layouts").toArray())
        wantLayouts << v.toString();
    wantLayouts.removeAll("Layout1"); // empty in the versions with several sheets
    if (name.startsWith("R12"))
        wantLayouts = {"Layout1"};
    EXPECT_EQ(layoutNames, wantLayouts);
    EXPECT_TRUE(d->Layouts[0].IsModel);

    if (!name.startsWith("R12")) {
        for (const CadLayout &l : d->Layouts)
            if (l.Name == "Sheet B") {
                ASSERT_EQ(l.Viewports.size(), 1u);
                EXPECT_EQ(l.Viewports[0].ViewCenter.X, 1000);
                EXPECT_EQ(l.Viewports[0].ViewHeight, 300);
            }
        const int xref = d->blockIndex("XREFBLK");
        ASSERT_GE(xref, 0);
        EXPECT_TRUE(d->Blocks[size_t(xref)].isXRef());
        EXPECT_EQ(d->Blocks[size_t(xref)].XRefPath, "C:\\Plans\\site.dxf");
        ASSERT_EQ(d->ImageDefs.size(), 1u);
        EXPECT_EQ(d->ImageDefs[0].FileName, "plan.png");
        for (const CadEntity &e : msp.Entities)
            if (e.Kind == CadEntityKind::Hatch) {
                EXPECT_TRUE(e.Flags & efSolidFill);
                EXPECT_NEAR(e.Box.MinX, 500, 1e-9);
                EXPECT_NEAR(e.Box.MaxY, 100, 1e-9);
            } else if (e.Kind == CadEntityKind::MText) {
                EXPECT_EQ(msp.extra(e)->Text, "Line one\nLine two");
            } else if (e.Kind == CadEntityKind::LwPolyline) {
                EXPECT_EQ(e.Count, 3u);
                EXPECT_EQ(msp.bulge(e, 0), 1.0);
            } else if (e.Kind == CadEntityKind::Dimension) {
                EXPECT_GE(msp.extra(e)->Block, 0);
                EXPECT_FALSE(e.Box.isEmpty());
            }
    }
}

// Binary files are read in one piece; ASCII ones in parts make the drawing one reader makes.
TEST_P(EzdxfFiles, ReadingInPartsGivesTheDrawingOfOneReader)
{
    Fixtures &fx = fixtures();
    ASSERT_TRUE(fx.ok);
    QFile f(fx.dir.filePath(QString::fromLatin1(GetParam())));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    size_t joined = 0;
    const std::string parted =
        cadtest::DrawingDump::of(*DxfReader::readData(data.constData(), size_t(data.size()), {}, 32, &joined));
    EXPECT_EQ(parted, cadtest::DrawingDump::of(*DxfReader::readData(data.constData(), size_t(data.size()), {}, 1)));
    EXPECT_EQ(joined > 1, !QByteArray(GetParam()).contains("_bin"));
}

INSTANTIATE_TEST_SUITE_P(AllReleases, EzdxfFiles,
                         ::testing::Values("R12_ascii.dxf", "R12_bin.dxf", "R2000_ascii.dxf", "R2000_bin.dxf",
                                           "R2018_ascii.dxf", "R2018_bin.dxf"));

TEST(DxfReader, TheSameFileLoadsTwiceAlike)
{
    Fixtures &fx = fixtures();
    ASSERT_TRUE(fx.ok);
    const QString f = fx.dir.filePath("R2018_ascii.dxf");
    auto a = DxfReader::readFile(f);
    auto b = DxfReader::readFile(f);
    EXPECT_EQ(a->entityCount(), b->entityCount());
    EXPECT_EQ(a->extents(0).MaxX, b->extents(0).MaxX);
}

namespace {

QByteArray Entities(const QByteArray &body, const QByteArray &blocks = {})
{
    return "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
}

QByteArray Block(const QByteArray &name, const QByteArray &body)
{
    return "0\nBLOCK\n2\n" + name + "\n10\n0\n20\n0\n" + body + "0\nENDBLK\n";
}

QByteArray Insert(const QByteArray &name)
{
    return "0\nINSERT\n2\n" + name + "\n10\n1\n20\n1\n";
}

} // namespace

TEST(DxfReader, MalformedInputFailsWithTheErrorOfItsFault)
{
    QByteArray deep;
    for (int i = 0; i < 100; ++i)
        deep += Block("B" + QByteArray::number(i), Insert("B" + QByteArray::number(i + 1)));
    deep += Block("B100", "0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n");

    const struct
    {
        const char *name;
        QByteArray dxf;
        const char *message;
    } cases[] = {
        {"empty", "", "The file is not a DXF drawing."},
        {"not dxf", "hello world\n", "The drawing is not a valid DXF file: bad group code at line 1."},
        {"truncated group", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n",
         "The DXF file ends in the middle of a group (line 7)."},
        {"bad group code", "0\nSECTION\n2\nENTITIES\n0\nLINE\nxx\n1\n0\nENDSEC\n0\nEOF\n",
         "The drawing is not a valid DXF file: bad group code at line 7."},
        {"no ENDSEC", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n", "The DXF file ends early (line 8)."},
        {"NaN coordinate", Entities("0\nLINE\n10\nnan\n20\n0\n11\n1\n21\n1\n"),
         "The drawing holds a coordinate out of range (line 22)."},
        {"huge coordinate", Entities("0\nLINE\n10\n1e308\n20\n0\n11\n1\n21\n1\n"),
         "The drawing holds a coordinate out of range (line 22)."},
        {"bad number", Entities("0\nCIRCLE\n10\n1.2.3\n20\n0\n40\n1\n"),
         "A number in the drawing is malformed (group 10: \"1.2.3\")."},
        {"self insert", Entities(Insert("A"), Block("A", Insert("A"))), "The block \"A\" inserts itself."},
        {"insert cycle", Entities(Insert("A"), Block("A", Insert("B")) + Block("B", Insert("A"))),
         "The block \"A\" inserts itself."},
        {"nested 100 deep", Entities(Insert("B0"), deep), "Blocks are nested more than 64 levels deep."},
        {"negative hatch count", Entities("0\nHATCH\n70\n1\n91\n-5\n"),
         "A hatch of the drawing gives an impossible count (-5)."},
        {"huge hatch count", Entities("0\nHATCH\n70\n1\n91\n1\n92\n2\n72\n0\n73\n1\n93\n999999999\n10\n0\n20\n0\n"),
         "A hatch of the drawing gives an impossible count (999999999)."},
        {"polyline without SEQEND", Entities("0\nPOLYLINE\n70\n0\n0\nLINE\n10\n0\n20\n0\n"),
         "A polyline of the drawing is not closed by SEQEND (line 16)."},
        {"hatch arc angle out of range",
         Entities("0\nHATCH\n70\n1\n91\n1\n92\n1\n93\n1\n72\n2\n10\n0\n20\n0\n40\n1\n50\n1e300\n51\n0\n73\n1\n"),
         "The drawing holds a number out of range (line 36)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DxfReader::readData(c.dxf);
            ADD_FAILURE() << "loaded";
        } catch (const CadLoadError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

// Array inserts draw their block once per cell, nested ones multiply; what a layout draws counts
// against a limit that grows with the file, so a few bytes cannot make millions of entities.
TEST(DxfReader, ArrayInsertsCountAgainstTheDrawnEntityLimit)
{
    auto array = [](const QByteArray &block, int columns, int rows) {
        return "0\nINSERT\n2\n" + block + "\n10\n0\n20\n0\n70\n" + QByteArray::number(columns) + "\n71\n" +
            QByteArray::number(rows) + "\n44\n1\n45\n1\n";
    };
    const QByteArray line = "0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n";
    const struct
    {
        const char *name;
        QByteArray dxf;
        int drawn; // -1: refused
    } cases[] = {
        {"20 x 30 array", Entities(array("A", 20, 30), Block("A", line)), 600},
        {"array of a block holding an array",
         Entities(array("A", 10, 10), Block("A", array("B", 10, 10)) + Block("B", line)), 10000},
        {"1000 x 1000 array", Entities(array("A", 1000, 1000), Block("A", line)), -1},
        {"arrays nested three deep",
         Entities(array("A", 100, 100),
                  Block("A", array("B", 100, 100)) + Block("B", array("C", 100, 100)) + Block("C", line)),
         -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.drawn < 0) {
            try {
                DxfReader::readData(c.dxf);
                ADD_FAILURE() << "loaded";
            } catch (const CadLoadError &e) {
                EXPECT_EQ(e.message(),
                          QStringLiteral("The block references of the drawing make more than 250000 entities."));
            }
            continue;
        }
        auto d = DxfReader::readData(c.dxf);
        int lines = 0;
        ForEachEntity(*d, 0, true, [&](const CadEntityVisit &v) {
            lines += v.Entity.Kind == CadEntityKind::Line;
            return true;
        });
        EXPECT_EQ(lines, c.drawn);
    }
}

TEST(DxfReader, HandWrittenR12WithoutTablesLoads)
{
    auto d = DxfReader::readData(
        Entities("0\nLINE\n8\nA\n10\n0\n20\n0\n11\n3\n21\n4\n0\nARC\n10\n0\n20\n0\n40\n2\n50\n0\n51\n90\n"));
    ASSERT_EQ(d->layoutContent(0).Entities.size(), 2u);
    EXPECT_EQ(d->Layers[size_t(d->layoutContent(0).Entities[0].Layer)].Name, "A");
    EXPECT_EQ(d->extents(0).MaxX, 3);
    EXPECT_EQ(d->extents(0).MaxY, 4);
}

TEST(ExternalReferences, FoundThroughSearchFoldersOrTheResolver)
{
    QTemporaryDir dir;
    const QString site = dir.filePath("site.dxf");
    {
        QFile f(site);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nWALLS\n10\n500\n20\n500\n11\n600\n21\n700\n0\nENDSEC\n0\nEOF\n");
    }
    const QByteArray host =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nSITE\n70\n4\n10\n0\n20\n0\n1\nC:\\Plans\\site.dxf\n0\nENDBLK\n"
        "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
        Insert("SITE") + "0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n";

    auto d = DxfReader::readData(host);
    const int b = d->blockIndex("SITE");
    ASSERT_GE(b, 0);
    EXPECT_EQ(d->resolveExternalReferences(), 0); // nowhere to look
    EXPECT_FALSE(d->Blocks[size_t(b)].XRefLoaded);
    EXPECT_FALSE(d->LoadLog.isEmpty());

    d->XRefSearchFolders << dir.path();
    EXPECT_EQ(d->resolveExternalReferences(), 1);
    const CadBlock &blk = d->Blocks[size_t(b)];
    EXPECT_TRUE(blk.XRefLoaded);
    EXPECT_EQ(blk.XRefLoadedPath, site);
    ASSERT_EQ(blk.Content.Entities.size(), 1u);
    EXPECT_EQ(d->Layers[size_t(blk.Content.Entities[0].Layer)].Name, "SITE|WALLS");
    EXPECT_EQ(d->extents(0).MaxY, 701); // inserted at (1,1)

    auto viaResolver = DxfReader::readData(host);
    QString asked;
    viaResolver->XRefResolver = [&](const QString &recorded, QString &resolved) {
        asked = recorded;
        resolved = site;
        return true;
    };
    EXPECT_EQ(viaResolver->resolveExternalReferences(), 1);
    EXPECT_EQ(asked, "C:\\Plans\\site.dxf");
}

// An insert stretches its block by its own X and Y scales (groups 41 and 42), turned by its
// angle: a block of a 10 x 20 rectangle from the origin, inserted at (100, 50), frames exactly the
// stretched rectangle.
TEST(DxfReader, AnInsertsExtentsFollowItsXAndYScales)
{
    const QByteArray rectangle =
        "0\nLWPOLYLINE\n90\n4\n70\n1\n10\n0\n20\n0\n10\n10\n20\n0\n10\n10\n20\n20\n10\n0\n20\n20\n";
    const struct
    {
        const char *name;
        QByteArray scales; // groups 41, 42 and 50 of the insert
        TFBox expected;
    } rows[] = {
        {"unscaled", "", {100, 50, 110, 70}},
        {"X scale only", "41\n3\n", {100, 50, 130, 70}},
        {"Y scale only", "42\n3\n", {100, 50, 110, 110}},
        {"X and Y scales", "41\n2\n42\n5\n", {100, 50, 120, 150}},
        {"X and Y scales turned a quarter", "41\n2\n42\n5\n50\n90\n", {0, 50, 100, 70}},
        {"mirrored in X", "41\n-2\n42\n1\n", {80, 50, 100, 70}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto d =
            DxfReader::readData(Entities("0\nINSERT\n2\nR\n10\n100\n20\n50\n" + row.scales, Block("R", rectangle)));
        const TFBox box = d->extents(0);
        EXPECT_NEAR(box.MinX, row.expected.MinX, 1e-9);
        EXPECT_NEAR(box.MinY, row.expected.MinY, 1e-9);
        EXPECT_NEAR(box.MaxX, row.expected.MaxX, 1e-9);
        EXPECT_NEAR(box.MaxY, row.expected.MaxY, 1e-9);
    }
}

// An arc or circle seen from below (extrusion 0,0,-1) is mirrored in X: its centre's X changes
// sign and the arc runs from the mirror of its end to the mirror of its start, counter-clockwise
// in the world, so it covers the same points a reader of the drawing from above sees.
TEST(DxfReader, AnArcSeenFromBelowIsMirroredWithItsStartAndEndAngles)
{
    const struct
    {
        const char *name;
        QByteArray extrusion;
        double centreX, start, end;
    } rows[] = {
        {"seen from above", "", 10, 30, 100},
        {"seen from below", "210\n0\n220\n0\n230\n-1\n", -10, 80, 150},
        {"seen from below, across the start of the turn", "210\n0\n220\n0\n230\n-1\n", -10, 170, 220},
    };
    const QByteArray arcs[] = {"0\nARC\n10\n10\n20\n5\n40\n4\n50\n30\n51\n100\n",
                               "0\nARC\n10\n10\n20\n5\n40\n4\n50\n320\n51\n10\n"};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto &row = rows[i];
        SCOPED_TRACE(row.name);
        auto d = DxfReader::readData(Entities(arcs[i == 2 ? 1 : 0] + row.extrusion));
        const CadContainer &c = d->layoutContent(0);
        ASSERT_EQ(c.Entities.size(), 1u);
        const CadEntity &arc = c.Entities[0];
        EXPECT_NEAR(c.Points[arc.First].X, row.centreX, 1e-9);
        EXPECT_NEAR(c.Points[arc.First].Y, 5, 1e-9);
        EXPECT_NEAR(arc.A, 4, 1e-9);
        const auto turn = [](double a) { return std::fmod(std::fmod(a, 360) + 360, 360); };
        EXPECT_NEAR(turn(arc.B), row.start, 1e-9);
        EXPECT_NEAR(turn(arc.C), row.end, 1e-9);
    }
}

TEST(EntityWalk, ExpandsInsertsWithTheirLayersAndTransforms)
{
    auto d = DxfReader::readData(
        Entities("0\nINSERT\n8\nX\n2\nA\n10\n100\n20\n0\n70\n2\n44\n50\n0\nLINE\n8\nY\n10\n0\n20\n0\n11\n1\n21\n1\n",
                 Block("A", "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n0\nCIRCLE\n8\nL1\n10\n0\n20\n0\n40\n1\n")));
    std::map<QString, int> layers;
    std::vector<double> lineEnds;
    ForEachEntity(*d, 0, true, [&](const CadEntityVisit &v) {
        layers[d->Layers[size_t(v.Layer)].Name]++;
        if (v.Entity.Kind == CadEntityKind::Line && v.Insert)
            lineEnds.push_back(Transform(v.Matrix, v.Container.point(v.Entity, 1)).X);
        return true;
    });
    EXPECT_EQ(layers, (std::map<QString, int>{{"X", 2}, {"L1", 2}, {"Y", 1}}));
    EXPECT_EQ(lineEnds, (std::vector<double>{110, 160}));
    int visits = 0;
    ForEachEntity(*d, 0, false, [&](const CadEntityVisit &) { return ++visits < 1; });
    EXPECT_EQ(visits, 1); // stopped by the callback
}

TEST(ProxyEntities, SimpleGraphicsBecomeOutlines)
{
    QByteArray blob;
    auto u32 = [&](uint32_t v) { blob.append(reinterpret_cast<const char *>(&v), 4); };
    auto f64 = [&](double v) { blob.append(reinterpret_cast<const char *>(&v), 8); };
    u32(0); // total size, patched below
    u32(3);
    u32(8 + 4 + 3 * 24); // polyline of three points
    u32(6);
    u32(3);
    for (double v : {0.0, 0.0, 0.0, 10.0, 0.0, 0.0, 10.0, 5.0, 0.0})
        f64(v);
    u32(8 + 56); // circle at (20,0) radius 2
    u32(2);
    for (double v : {20.0, 0.0, 0.0, 2.0, 0.0, 0.0, 1.0})
        f64(v);
    u32(8 + 4); // an unknown record is skipped by its size
    u32(99);
    u32(0);
    const uint32_t total = uint32_t(blob.size());
    std::memcpy(blob.data(), &total, 4);
    const QByteArray hex = blob.toHex().toUpper();
    const QByteArray body = "0\nACAD_PROXY_ENTITY\n8\nP\n90\n498\n92\n" + QByteArray::number(blob.size()) + "\n310\n" +
        hex.left(40) + "\n310\n" + hex.mid(40) + "\n";
    auto d = DxfReader::readData(Entities(body));
    const CadContainer &c = d->layoutContent(0);
    ASSERT_EQ(c.Entities.size(), 1u);
    const CadEntity &e = c.Entities[0];
    EXPECT_EQ(e.Kind, CadEntityKind::Proxy);
    std::vector<std::vector<TFPoint>> outline;
    EntityOutline(c, e, 0, outline);
    ASSERT_EQ(outline.size(), 2u);
    EXPECT_EQ(outline[0].size(), 3u);
    EXPECT_EQ(outline[0][2], (TFPoint{10, 5, 0}));
    EXPECT_NEAR(e.Box.MaxX, 22, 1e-9);
    EXPECT_NEAR(e.Box.MinY, -2, 1e-9);
}

// Some writers end the header with an ENDSEC and then go on with more variables. Such a file is
// read whole: the variables after the stray ENDSEC are kept, every entity loads and the load log
// says what was met.
TEST(DxfReader, StrayEndsecInTheHeaderIsReadThrough)
{
    Fixtures &fx = fixtures();
    ASSERT_TRUE(fx.ok) << "ezdxf could not write the fixtures";
    const QByteArray strayAscii = "  0\nENDSEC\n";
    const struct
    {
        const char *file;
        QByteArray before; // the header variable the stray ENDSEC goes in front of
        QByteArray stray;
    } cases[] = {
        {"R12_ascii.dxf", "  9\n$ACADVER\n", strayAscii},
        {"R2000_ascii.dxf", "  9\n$ACADVER\n", strayAscii},
        {"R2018_ascii.dxf", "  9\n$ACADVER\n", strayAscii},
        {"R2018_ascii.dxf", "  9\n$INSUNITS\n", strayAscii},
        {"R12_bin.dxf", QByteArray("\x09$ACADVER\0", 10),
         QByteArray("\x00"
                    "ENDSEC\0",
                    8)},
        {"R2018_bin.dxf", QByteArray("\x09\x00$ACADVER\0", 11),
         QByteArray("\x00\x00"
                    "ENDSEC\0",
                    9)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " before " +
                     QByteArray(c.before).replace('\0', ' ').trimmed().toStdString());
        QFile f(fx.dir.filePath(c.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray original = f.readAll();
        QByteArray edited = original;
        const qsizetype at = edited.indexOf(c.before);
        ASSERT_GT(at, 0);
        edited.insert(at, c.stray);

        auto want = DxfReader::readData(original);
        std::unique_ptr<CadDrawing> got;
        try {
            got = DxfReader::readData(edited);
        } catch (const CadLoadError &e) {
            FAIL() << "refused: " << e.message().toStdString();
        }
        EXPECT_EQ(got->Version, want->Version);
        EXPECT_FALSE(got->Version.isEmpty());
        EXPECT_EQ(got->Units, want->Units);
        EXPECT_EQ(got->entityCount(), want->entityCount());
        EXPECT_EQ(got->layoutContent(got->modelLayout()).Entities.size(),
                  want->layoutContent(want->modelLayout()).Entities.size());
        EXPECT_EQ(got->Layers.size(), want->Layers.size());
        EXPECT_TRUE(got->LoadLog.contains(
            "The header of the drawing holds a stray ENDSEC; the variables after it were read as well."))
            << got->LoadLog.join('\n').toStdString();
        EXPECT_FALSE(want->LoadLog.join('\n').contains("ENDSEC"));
    }
    auto units = DxfReader::readFile(fx.dir.filePath("R2018_ascii.dxf"));
    EXPECT_EQ(units->Units, 6); // metres, written by ezdxf
}

// Extents frame what the entities show: MTEXT by its attachment point, ellipses and arcs to their
// exact turning points, while a zero radius or a dimension without its picture adds nothing.
TEST(DxfReader, ExtentsFrameWhatTheEntitiesShow)
{
    Fixtures &fx = fixtures();
    ASSERT_TRUE(fx.ok) << "ezdxf could not write the fixtures";
    // MTEXT "Hi" at (100,200), 10 high in a 40 wide box.
    const double ex = std::sqrt(30.0 * 30 + 20.0 * 20), ey = std::sqrt(40.0 * 40 + 15.0 * 15);
    const double c10 = 10 * std::cos(M_PI / 18), s10 = 10 * std::sin(M_PI / 18);
    const struct
    {
        const char *name;
        double minX, minY, maxX, maxY;
    } cases[] = {
        {"mtext_attachment_1", 100, 190, 140, 200}, // top left
        {"mtext_attachment_2", 80, 190, 120, 200}, // top centre
        {"mtext_attachment_3", 60, 190, 100, 200}, // top right
        {"mtext_attachment_4", 100, 195, 140, 205}, // middle left
        {"mtext_attachment_5", 80, 195, 120, 205}, // middle centre
        {"mtext_attachment_6", 60, 195, 100, 205}, // middle right
        {"mtext_attachment_7", 100, 200, 140, 210}, // bottom left
        {"mtext_attachment_8", 80, 200, 120, 210}, // bottom centre
        {"mtext_attachment_9", 60, 200, 100, 210}, // bottom right
        {"mtext_middle_centre_quarter_turn", 95, 180, 105, 220},
        // Major axis (30,40), minor (-20,15): x turns back at +-sqrt(30^2+20^2), y at +-sqrt(40^2+15^2).
        {"ellipse_rotated", -ex, -ey, ex, ey},
        // From the end of the major axis (30,40) to that of the minor (-20,15), passing the top.
        {"elliptic_arc_rotated", -20, 15, 30, ey},
        {"arc_over_the_top", -s10, s10, c10, 10}, // from 10 to 100 degrees, radius 10
        {"arc_zero_radius", 0, 0, 10, 10},
        {"circle_zero_radius", 0, 0, 10, 10},
        {"dimension_without_block", 0, 0, 10, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = DxfReader::readFile(fx.dir.filePath(QStringLiteral("extents_%1.dxf").arg(c.name)));
        const TFBox e = d->extents(d->modelLayout());
        ASSERT_FALSE(e.isEmpty());
        EXPECT_NEAR(e.MinX, c.minX, 1e-9);
        EXPECT_NEAR(e.MinY, c.minY, 1e-9);
        EXPECT_NEAR(e.MaxX, c.maxX, 1e-9);
        EXPECT_NEAR(e.MaxY, c.maxY, 1e-9);
    }
}

// Ellipse parameters and hatch arc angles far beyond a turn are reduced by division: the drawing
// loads (or is refused) at once instead of counting turns.
TEST(DxfReader, HugeAnglesLoadAtOnce)
{
    auto d = DxfReader::readData(Entities("0\nELLIPSE\n10\n0\n20\n0\n11\n10\n21\n0\n40\n0.5\n41\n1e17\n42\n0\n"));
    const TFBox e = d->extents(0);
    EXPECT_NEAR(e.MaxX, 10, 1e-6);
    EXPECT_NEAR(e.MinY, -5, 1e-6);
}

// A drawing may list a bounded number of external references: each one found is a whole drawing
// to load.
TEST(DxfReader, ExternalReferencesAreCapped)
{
    auto listing = [](int count) {
        QByteArray blocks;
        for (int i = 0; i < count; ++i)
            blocks += "0\nBLOCK\n2\nX" + QByteArray::number(i) + "\n70\n4\n10\n0\n20\n0\n1\nsite" +
                QByteArray::number(i) + ".dxf\n0\nENDBLK\n";
        return Entities("0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n", blocks);
    };
    auto d = DxfReader::readData(listing(CadDrawing::MaxExternalReferences));
    int references = 0;
    for (const CadBlock &b : d->Blocks)
        references += b.isXRef();
    EXPECT_EQ(references, CadDrawing::MaxExternalReferences);
    try {
        DxfReader::readData(listing(CadDrawing::MaxExternalReferences + 1));
        ADD_FAILURE() << "loaded";
    } catch (const CadLoadError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("The drawing lists more than %1 external references.")
                      .arg(CadDrawing::MaxExternalReferences));
    }
}

namespace {

// A drawing with a block record 1F for the block _TestBox (a unit square behind the origin, as
// arrow blocks point along X with their tip at the origin), two dimension styles and a leader
// from (50,50), where its arrow points, to (90,50).
QByteArray LeaderDrawing(const QByteArray &header, const QByteArray &leader)
{
    return "0\nSECTION\n2\nHEADER\n" + header +
        "0\nENDSEC\n0\nSECTION\n2\nTABLES\n"
        "0\nTABLE\n2\nBLOCK_RECORD\n0\nBLOCK_RECORD\n5\n1F\n2\n_TestBox\n0\nENDTAB\n"
        "0\nTABLE\n2\nDIMSTYLE\n"
        "0\nDIMSTYLE\n105\n27\n2\nBOXED\n41\n5\n40\n2\n341\n1F\n"
        "0\nDIMSTYLE\n105\n28\n2\nPlain\n41\n4\n"
        "0\nENDTAB\n0\nENDSEC\n" +
        Entities("0\nLEADER\n8\n0\n" + leader + "76\n2\n10\n50\n20\n50\n30\n0\n10\n90\n20\n50\n30\n0\n",
                 Block("_TestBox",
                       "0\nLWPOLYLINE\n90\n4\n70\n1\n10\n0\n20\n-0.5\n10\n-1\n20\n-0.5\n10\n-1\n20\n0.5\n"
                       "10\n0\n20\n0.5\n"));
}

} // namespace

// A leader shows its arrowhead at its first point, pointing along its first segment: the arrow
// block its dimension style names, or the closed filled arrow, as long as the arrow size (times
// the style's scale) and as wide as a third of it; the leader's own overrides come first.
TEST(DxfReader, ALeaderIsDrawnWithItsArrowhead)
{
    struct Row
    {
        const char *name;
        QByteArray header, leader;
        CadEntityKind arrow; // Line when there is none
        TFBox extents;
    };
    const Row rows[] = {
        {"the closed filled arrow at the style's size",
         "",
         "3\nPlain\n71\n1\n",
         CadEntityKind::Solid,
         {50, 50 - 4.0 / 6, 90, 50 + 4.0 / 6}},
        {"the style's arrow block at its size times its scale",
         "",
         "3\nBOXED\n",
         CadEntityKind::Insert,
         {50, 45, 90, 55}},
        {"no arrow when the leader has it off", "", "3\nBOXED\n71\n0\n", CadEntityKind::Line, {50, 50, 90, 50}},
        {"the leader's own arrow size",
         "",
         "3\nPlain\n1001\nACAD\n1000\nDSTYLE\n1002\n{\n1070\n41\n1040\n8\n1002\n}\n",
         CadEntityKind::Solid,
         {50, 50 - 8.0 / 6, 90, 50 + 8.0 / 6}},
        {"without a style, the drawing's arrow size",
         "9\n$DIMASZ\n40\n3\n",
         "",
         CadEntityKind::Solid,
         {50, 49.5, 90, 50.5}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CadDrawing> d;
        ASSERT_NO_THROW(d = DxfReader::readData(LeaderDrawing(row.header, row.leader)));
        const CadContainer &c = d->layoutContent(0);
        ASSERT_EQ(c.Entities.size(), row.arrow == CadEntityKind::Line ? 1u : 2u);
        const TFBox box = d->extents(0);
        EXPECT_NEAR(box.MinX, row.extents.MinX, 1e-9);
        EXPECT_NEAR(box.MinY, row.extents.MinY, 1e-9);
        EXPECT_NEAR(box.MaxX, row.extents.MaxX, 1e-9);
        EXPECT_NEAR(box.MaxY, row.extents.MaxY, 1e-9);
        if (row.arrow == CadEntityKind::Line)
            continue;
        const CadEntity &arrow = c.Entities[1];
        EXPECT_EQ(arrow.Kind, row.arrow);
        EXPECT_EQ(c.point(arrow, 0), (TFPoint{50, 50, 0})) << "the tip is the leader's first point";
        if (arrow.Kind == CadEntityKind::Insert) {
            EXPECT_EQ(d->Blocks[size_t(c.extra(arrow)->Block)].Name, "_TestBox");
            EXPECT_NEAR(arrow.A, 180, 1e-9);
        }
    }
}
