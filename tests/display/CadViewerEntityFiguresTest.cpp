// Invariants: a hatch under the pointer is highlighted along each of its boundary loops, and no
// highlighted line joins one loop to the next; an entity's elevation is a point's or line's Z in
// the walk's transform (an inserted block's line stands at the insert's height plus its own), a
// circle's or arc's stored Z, a polyline's own elevation as a contour; the entity count of the
// layout adds the shapes of a proxy left whole to the entities of the layout and its inserts.
#include "common/CadFixtures.h"
#include "display/CadViewerFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace cad;
using cadviewerfixtures::ShownViewer;

namespace {

QString writeDxf(const QTemporaryDir &dir, const QByteArray &entities, const QByteArray &blocks = {})
{
    const QString file = dir.filePath(QStringLiteral("figures.dxf"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(cadfixtures::Dxf(entities, blocks)) < 0)
        return QString();
    return file;
}

// A polyline boundary loop of the four corners.
QByteArray hatchLoop(double l, double b, double r, double t)
{
    QByteArray loop = "92\n2\n72\n0\n73\n1\n93\n4\n";
    for (const auto &[x, y] : {std::pair{l, b}, std::pair{r, b}, std::pair{r, t}, std::pair{l, t}})
        loop += "10\n" + QByteArray::number(x) + "\n20\n" + QByteArray::number(y) + "\n";
    return loop + "97\n0\n";
}

} // namespace

TEST(CadViewerEntityFigures, AHatchIsHighlightedAlongEachOfItsLoops)
{
    QTemporaryDir dir;
    // A slab 1000 x 600 with an opening 400..600 x 200..400.
    const QString file = writeDxf(dir,
                                  "0\nHATCH\n8\nRED\n2\nSOLID\n70\n1\n71\n0\n91\n2\n" + hatchLoop(0, 0, 1000, 600) +
                                      hatchLoop(400, 200, 600, 400) + "75\n0\n76\n1\n98\n0\n");
    ASSERT_FALSE(file.isEmpty());
    ShownViewer s(file);
    TZavAdvDXFViewer *v = s.viewer;
    std::vector<std::pair<TFPoint, TFPoint>> lit;
    v->OnDrawSelectedLine = [&](const TFPoint &a, const TFPoint &b, QObject *) { lit.emplace_back(a, b); };
    v->OnDrawSelectedPoint = [](const TFPoint &, QObject *) {};
    v->OnDrawSelectedCurve = [](const TFPoint &, const TFPoint &, const TFPoint &, const TFPoint &, QObject *) {};
    v->setSelectEntityEnable(true);
    QString units;
    const QPoint onEdge = v->GetPoint(TFPoint{700, 0, 0});
    v->GetDrawingCoords(onEdge.x(), onEdge.y(), units);
    ASSERT_NE(v->SelectedEntity(), nullptr);
    ASSERT_EQ(v->SelectedEntity()->Kind, CadEntityKind::Hatch);
    EXPECT_TRUE(v->EntityType().startsWith(QLatin1String("Polygon Entity")));
    ASSERT_EQ(lit.size(), 8u) << "the slab's four sides and the opening's four";
    double outer = 0, inner = 0;
    for (const auto &[a, b] : lit) {
        EXPECT_TRUE(a.X == b.X || a.Y == b.Y) << "a side, not a line across to the other loop";
        const double length = std::hypot(b.X - a.X, b.Y - a.Y);
        (a.X >= 400 && a.X <= 600 && a.Y >= 200 && a.Y <= 400 ? inner : outer) += length;
    }
    EXPECT_DOUBLE_EQ(outer, 3200);
    EXPECT_DOUBLE_EQ(inner, 800);
}

TEST(CadViewerEntityFigures, AnEntitysElevationFollowsItsKindAndTheWalksTransform)
{
    QTemporaryDir dir;
    const QByteArray block = "0\nBLOCK\n8\n0\n2\nSILL\n70\n0\n10\n0\n20\n0\n30\n0\n"
                             "0\nLINE\n8\nRED\n10\n0\n20\n0\n30\n2\n11\n50\n21\n0\n31\n2\n0\nENDBLK\n8\n0\n";
    const QString file = writeDxf(dir,
                                  "0\nPOINT\n8\nRED\n10\n10\n20\n10\n30\n3\n"
                                  "0\nLINE\n8\nRED\n10\n0\n20\n100\n30\n12.5\n11\n100\n21\n100\n31\n12.5\n"
                                  "0\nCIRCLE\n8\nRED\n10\n300\n20\n300\n30\n7\n40\n20\n"
                                  "0\nLWPOLYLINE\n8\nRED\n90\n2\n70\n0\n38\n4.25\n10\n0\n20\n400\n10\n200\n20\n400\n"
                                  "0\nINSERT\n8\nRED\n2\nSILL\n10\n500\n20\n0\n30\n10\n",
                                  block);
    ASSERT_FALSE(file.isEmpty());
    ShownViewer s(file);
    TZavAdvDXFViewer *v = s.viewer;
    std::map<QString, std::pair<double, double>> elevations; // as a contour, and not
    v->OnImportEntity = [&](const CadEntity *e, bool &use, QObject *) {
        if (!use)
            return;
        QString name = EntityKindName(e->Kind);
        if (e->Kind == CadEntityKind::Line && elevations.count(name))
            name += QStringLiteral(" of the insert");
        elevations[name] = {v->getEntityElevation(e, true), v->getEntityElevation(e, false)};
        use = false;
    };
    v->IterateEntities();
    struct Row
    {
        const char *name;
        CadEntityKind kind;
        bool inserted;
        double contour, plain;
    };
    const Row rows[] = {
        {"a point at its Z", CadEntityKind::Point, false, 3, 3},
        {"a line at its Z", CadEntityKind::Line, false, 12.5, 12.5},
        {"a circle at its stored Z", CadEntityKind::Circle, false, 7, 7},
        {"a polyline at its own elevation", CadEntityKind::LwPolyline, false, 4.25, 4.25},
        {"an inserted line at the insert's height plus its own", CadEntityKind::Line, true, 12, 12},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QString name = EntityKindName(row.kind);
        if (row.inserted)
            name += QStringLiteral(" of the insert");
        ASSERT_TRUE(elevations.count(name)) << name.toStdString();
        EXPECT_DOUBLE_EQ(elevations[name].first, row.contour);
        EXPECT_DOUBLE_EQ(elevations[name].second, row.plain);
    }
    EXPECT_EQ(v->getEntityElevation(nullptr, true), 0);
}

TEST(CadViewerEntityFigures, TheEntityCountAddsTheShapesOfAProxyLeftWhole)
{
    QTemporaryDir dir;
    // A proxy of three shapes stays whole; beside it a line.
    cadfixtures::ProxyGraphicsWriter proxy;
    proxy.polygon({{0, 0}, {100, 0}, {100, 60}, {0, 60}});
    proxy.circle({200, 30, 0}, 20);
    proxy.arc({300, 30, 0}, 20, 0, 90);
    const QString file =
        writeDxf(dir, proxy.entity("RED") + "0\nLINE\n8\nRED\n10\n0\n20\n100\n30\n0\n11\n100\n21\n100\n31\n0\n");
    ASSERT_FALSE(file.isEmpty());
    ShownViewer s(file);
    TZavAdvDXFViewer *v = s.viewer;
    int proxies = 0;
    for (const CadEntity &e : s.drawing->Blocks[size_t(v->CurrentLayout()->Block)].Content.Entities)
        proxies += e.Kind == CadEntityKind::Proxy;
    ASSERT_EQ(proxies, 1) << "the proxy is left whole";
    EXPECT_EQ(v->EntitiesCount(), 5) << "the proxy and the line, and the proxy's three shapes";
    EXPECT_TRUE(v->DrawingInfo().contains(QStringLiteral("Entities: 5\n")));
}
