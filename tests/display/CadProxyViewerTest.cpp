// Invariants: a large proxy entity of a drawing reaches the CAD viewer as entities of its own:
// the viewer's entity walk (what an entity takeoff counts) hands each piece and never the proxy,
// the proxy's layer counts as holding entities, and the pointer picks and highlights one piece
// (a polyline's sides, an arc) rather than the whole proxy.
#include "common/CadFixtures.h"
#include "display/CadViewerFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace cad;
using cadfixtures::ProxyGraphicsWriter;
using cadviewerfixtures::ShownViewer;

namespace {

QString writeProxyDrawing(const QTemporaryDir &dir)
{
    // A room 1000 x 600 (four lines), a wall of seven short legs apart from it, a door swing and
    // the room's name: twelve pieces.
    ProxyGraphicsWriter w;
    w.polygon({{0, 0}, {1000, 0}, {1000, 600}, {0, 600}});
    w.polyline({{0, 800}, {100, 800}, {200, 800}, {300, 800}, {400, 800}, {500, 800}, {600, 800}, {700, 800}});
    w.arc({1200, 300, 0}, 150, 0, 90);
    w.text({400, 300, 0}, 40, 0, QStringLiteral("OFFICE"));
    const QString file = dir.filePath(QStringLiteral("proxy.dxf"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(cadfixtures::Dxf(w.entity("RED"))) < 0)
        return QString();
    return file;
}

} // namespace

TEST(CadProxyViewer, TheProxysPiecesAreEntitiesOfTheViewer)
{
    QTemporaryDir dir;
    const QString file = writeProxyDrawing(dir);
    ASSERT_FALSE(file.isEmpty());
    ShownViewer s(file);
    TZavAdvDXFViewer *v = s.viewer;

    std::map<CadEntityKind, int> walked;
    v->OnImportEntity = [&](const CadEntity *e, bool &use, QObject *) {
        if (use)
            ++walked[e->Kind];
    };
    v->IterateEntities();
    EXPECT_EQ(walked,
              (std::map<CadEntityKind, int>{
                  {CadEntityKind::Polyline3D, 2}, {CadEntityKind::Arc, 1}, {CadEntityKind::Text, 1}}));
    int red = -1;
    for (int i = 0; i < v->LayerCount(); ++i)
        if (v->getLayerName(i) == QLatin1String("RED"))
            red = i;
    ASSERT_GE(red, 0);
    EXPECT_TRUE(v->getHasEntities(red));

    std::vector<TFPoint> lit; // the ends of every highlighted line
    v->OnDrawSelectedLine = [&](const TFPoint &a, const TFPoint &b, QObject *) {
        lit.push_back(a);
        lit.push_back(b);
    };
    v->OnDrawSelectedPoint = [](const TFPoint &, QObject *) {};
    v->OnDrawSelectedCurve = [](const TFPoint &, const TFPoint &, const TFPoint &, const TFPoint &, QObject *) {};
    v->setSelectEntityEnable(true);
    QString units;
    const QPoint onRoom = v->GetPoint(TFPoint{500, 0, 0});
    v->GetDrawingCoords(onRoom.x(), onRoom.y(), units);
    ASSERT_NE(v->SelectedEntity(), nullptr);
    EXPECT_EQ(v->SelectedEntity()->Kind, CadEntityKind::Polyline3D);
    EXPECT_TRUE(v->EntityType().startsWith(QLatin1String("PolyLine Entity")));
    EXPECT_EQ(lit.size(), 8u) << "the room's four sides, not the wall's legs";
    for (const TFPoint &p : lit)
        EXPECT_LE(p.Y, 600) << "nothing of the wall";
    lit.clear();
    const double c45 = 150 * std::cos(M_PI / 4);
    const QPoint onSwing = v->GetPoint(TFPoint{1200 + c45, 300 + c45, 0});
    v->GetDrawingCoords(onSwing.x(), onSwing.y(), units);
    ASSERT_NE(v->SelectedEntity(), nullptr);
    EXPECT_EQ(v->SelectedEntity()->Kind, CadEntityKind::Arc);
    EXPECT_TRUE(v->EntityType().startsWith(QLatin1String("Curve Entity")));
    // The first highlight taken off again, then the swing drawn along its own curve.
    ASSERT_GT(lit.size(), 8u);
    for (size_t i = 8; i < lit.size(); ++i)
        EXPECT_NEAR(std::hypot(lit[i].X - 1200, lit[i].Y - 300), 150, 1) << "on the swing";
}
