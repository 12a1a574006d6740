// Invariants: what the session keeps for a CAD drawing belongs to that drawing alone.
// - Two DXF drawings of one project (the sample's site in millimetres, a yard in metres), shown
//   in either order and again: each line stores its drawing's own size (the drawing fitted into
//   the navigator's natural box, never the window's pixels) and a zoom that means the same view
//   when the drawing is shown again; a line of a drawing not shown is left exactly as it was;
//   every room measures its true area, the corners snapped home, in this process and in a new one
//   that opens the saved workbook and measures the stored takeoffs and new ones.
// - A DXF replaced by a PDF keeps its scale's name but not the CAD drawing unit's factor: a room
//   on the PDF measures its true area.
// All through the control as the host makes it (class factory, IDispatch, the real open dialog,
// scripted clicks and keys on the real takeoff window).
#include "HostSession.h"

#include "common/PdfFixtures.h"

#include <QJsonDocument>
#include <QProcess>

using namespace hostsession;

namespace {

constexpr char kWorkbooksVariable[] = "SCRIBVANE_TEST_CAD_WORKBOOKS";
constexpr char kMeasuredVariable[] = "SCRIBVANE_TEST_CAD_MEASURED";

// A yard in metres: a fence of 51 x 30 m around a room of 7.5 x 5.8 m (43.5 m2).
QByteArray metreYard()
{
    QByteArray e;
    const auto n = [](double v) { return QByteArray::number(v); };
    const double fence[][2] = {{0, 0}, {51, 0}, {51, 30}, {0, 30}};
    for (int i = 0; i < 4; ++i) {
        const auto &a = fence[i];
        const auto &b = fence[(i + 1) % 4];
        e += "0\nLINE\n8\nWALLS\n10\n" + n(a[0]) + "\n20\n" + n(a[1]) + "\n11\n" + n(b[0]) + "\n21\n" + n(b[1]) + "\n";
    }
    e += "0\nLWPOLYLINE\n8\nWALLS\n90\n4\n70\n1\n10\n10\n20\n10\n10\n17.5\n20\n10\n10\n17.5\n20\n15.8\n10\n10\n20\n15."
         "8\n";
    return "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n6\n0\nENDSEC\n"
           "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nWALLS\n62\n7\n70\n0\n0\nENDTAB\n0\nENDSEC\n"
           "0\nSECTION\n2\nENTITIES\n" +
        e + "0\nENDSEC\n0\nEOF\n";
}

// A room of each DXF: its cell prefix, drawing, corners in drawing units, true area and the
// distance each click lands off its corner (a pixel or two at the fitted zoom, within snapping).
struct CadRoom
{
    const char *name;
    int drawing;
    std::vector<QPointF> corners;
    double area;
    double off;
};

const CadRoom kSite{"site", 2, {{0, 0}, {10000, 0}, {10000, 6000}, {0, 6000}}, 60, 30};
const CadRoom kYard{"yard", 4, {{10, 10}, {17.5, 10}, {17.5, 15.8}, {10, 15.8}}, 43.5, 0.08};

// The room's corners clicked a little inside the room, each snapping onto its corner.
std::vector<ScribvaneViewerInput> roomClicks(const CadRoom &room)
{
    const QPointF centre = (room.corners[0] + room.corners[2]) / 2;
    std::vector<QPointF> near;
    for (const QPointF &p : room.corners)
        near.push_back(p +
                       QPointF(p.x() < centre.x() ? room.off : -room.off, p.y() < centre.y() ? room.off : -room.off));
    return areaThrough(near);
}

QStringList values(const QString &line)
{
    return line.section(u'=', 1).split(u',');
}

// The sample project with the yard added as a drawing of its own (metres, 1:1).
WorkbookTexts twoDxfWorkbook(const QString &folder)
{
    WorkbookTexts texts = sampleWorkbook(folder);
    QStringList yard = values(texts.drawings[2]);
    yard[0] = QStringLiteral("4");
    yard[8] = QStringLiteral("3937.00787401575"); // a metre a drawing unit, 100 units to the inch
    yard[30] = QStringLiteral("Yard");
    texts.drawings << QStringLiteral("yard.dxf,0,0=") + yard.join(u',');
    return texts;
}

class CadDrawingState : public RealControlSessionTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RealControlSessionTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(copySamplePlans());
        QFile yard(plans.filePath(QStringLiteral("yard.dxf")));
        ASSERT_TRUE(yard.open(QIODevice::WriteOnly));
        yard.write(metreYard());
    }
};

} // namespace

TEST_F(CadDrawingState, TwoDxfDrawingsShownAlternatelyKeepTheirViewAndMeasureTrue)
{
    struct Row
    {
        const char *name;
        std::vector<const CadRoom *> shown;
    };
    const Row rows[] = {
        {"millimetre site first", {&kSite, &kYard, &kSite, &kYard}},
        {"metre yard first", {&kYard, &kSite, &kYard, &kSite}},
    };
    QJsonArray saved;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        HostSession session(twoDxfWorkbook(plans.path()));
        std::map<int, QStringList> ownSize; // the size each DXF's line stored the first time
        std::map<int, QString> ownZoom;
        int step = 0;
        for (const CadRoom *room : row.shown) {
            SCOPED_TRACE(room->name);
            const QStringList before = session.saved().drawings;
            const QString cell = QStringLiteral("Takeoff!C%1").arg(20 + step++);
            EXPECT_NEAR(session.area(cell, room->drawing, roomClicks(*room)), room->area, 1e-6);
            const QStringList after = session.saved().drawings;
            ASSERT_EQ(after.size(), before.size());
            for (int i = 0; i < after.size(); ++i) {
                if (i != room->drawing) {
                    EXPECT_EQ(after[i].toStdString(), before[i].toStdString()) << "drawing " << i;
                    continue;
                }
                // The drawing's own size: fitted into 100 x 30, whatever the window.
                const QStringList v = values(after[i]);
                const int w = v[3].toInt(), h = v[4].toInt();
                EXPECT_TRUE((w == 100 && h <= 30) || (h == 30 && w <= 100)) << after[i].toStdString();
                const auto [size, first] = ownSize.try_emplace(i, v.mid(3, 2));
                EXPECT_EQ(size->second, v.mid(3, 2)) << "the size changed between showings";
                // The fitted window's zoom is the same each time the drawing is shown.
                const auto [zoom, firstZoom] = ownZoom.try_emplace(i, v[22]);
                EXPECT_NEAR(zoom->second.toDouble(), v[22].toDouble(), 1) << after[i].toStdString();
            }
        }
        saved.append(workbookJson(session.saved()));
    }

    // A new process opens each saved workbook and measures every stored room again, and a new
    // room on each DXF in the order of the row.
    QJsonArray areas;
    ASSERT_NO_FATAL_FAILURE(measureInNewProcess(saved, plans.path(), kWorkbooksVariable, kMeasuredVariable,
                                                QStringLiteral("CadDrawingState.DISABLED_ReopenedInANewProcess"),
                                                areas));
    ASSERT_EQ(areas.size(), int(std::size(rows)));
    for (size_t r = 0; r < std::size(rows); ++r) {
        SCOPED_TRACE(rows[r].name);
        const QJsonArray measured = areas[int(r)].toArray();
        ASSERT_EQ(measured.size(), int(2 * rows[r].shown.size()));
        for (size_t i = 0; i < rows[r].shown.size(); ++i) {
            SCOPED_TRACE(rows[r].shown[i]->name);
            EXPECT_NEAR(measured[int(i)].toDouble(), rows[r].shown[i]->area, 1e-6) << "stored room";
            EXPECT_NEAR(measured[int(rows[r].shown.size() + i)].toDouble(), rows[r].shown[i]->area, 1e-6) << "new room";
        }
    }
}

// The new process of the test above: for each workbook, End on every stored room in the order
// they were taken, then a new room on each drawing in that order.
TEST_F(CadDrawingState, DISABLED_ReopenedInANewProcess)
{
    QJsonArray workbooks;
    if (!handedWorkbooks(kWorkbooksVariable, workbooks))
        GTEST_SKIP() << "started only by the test that saves the workbooks";
    QJsonArray measured;
    for (const QJsonValue &workbook : workbooks) {
        const WorkbookTexts texts = workbookFromJson(workbook.toObject());
        HostSession session(texts);
        QJsonArray areas;
        std::vector<const CadRoom *> order;
        for (const auto &[cell, data] : texts.cells) {
            const bool yard = data.contains(QStringLiteral("\n2,") + cell.section(u'!', 1) + u'=') &&
                data.contains(QStringLiteral(",3937.00787401575,"));
            order.push_back(yard ? &kYard : &kSite);
            areas.append(session.area(cell, order.back()->drawing, {key(Qt::Key_End)}));
        }
        int step = 0;
        for (const CadRoom *room : order)
            areas.append(
                session.area(QStringLiteral("Takeoff!D%1").arg(20 + step++), room->drawing, roomClicks(*room)));
        measured.append(areas);
    }
    QFile out(QString::fromLocal8Bit(qgetenv(kMeasuredVariable)));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(measured).toJson());
}

// The site DXF replaced by a PDF sheet through the host's Replace Drawing: the scale's name 1:1
// stays, and a 100 x 50 mm room on the sheet measures 0.005 m2, not the CAD unit's factor squared
// times it.
TEST_F(CadDrawingState, ADxfReplacedByAPdfMeasuresThePdfAtItsScale)
{
    constexpr double mm = 72.0 / 25.4;
    const double top = 842 - 50 * mm, bottom = 842 - 100 * mm, left = 50 * mm, right = 150 * mm;
    const QByteArray content = "0 G 1 w " + QByteArray::number(left) + ' ' + QByteArray::number(bottom) + ' ' +
        QByteArray::number(right - left) + ' ' + QByteArray::number(top - bottom) + " re S\n";
    QFile pdf(plans.filePath(QStringLiteral("sheet.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(pdffixtures::MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << >> >>",
        pdffixtures::Stream(content),
    }));
    pdf.close();

    HostSession session(sampleWorkbook(plans.path()));
    // The site shown, its room measured, then the site's file replaced by the sheet.
    EXPECT_NEAR(session.area(QStringLiteral("Takeoff!C30"), kSite.drawing, roomClicks(kSite)), kSite.area, 1e-6);
    bool chosen = false;
    QTimer *open = whenShown<TdlgShellOpenAdv>([&](TdlgShellOpenAdv &d) {
        ASSERT_TRUE(d.JamShellList1->SelectPath(pdf.fileName()));
        emit d.JamShellList1->itemActivated();
        chosen = true;
    });
    Call call;
    Invoke(call, session.dispatch(), IdOf(session.dispatch(), QStringLiteral("ReplaceDrawing")), DISPATCH_METHOD, {});
    EXPECT_EQ(call.hr, S_OK);
    ASSERT_TRUE(chosen) << "the open dialog did not show";
    delete open;
    ASSERT_TRUE(call.result.vt == VT_BOOL && call.result.boolVal == VARIANT_TRUE);
    const QStringList line = values(session.saved().drawings[kSite.drawing]);
    EXPECT_TRUE(session.saved().drawings[kSite.drawing].startsWith(QStringLiteral("sheet.pdf,1,")));
    EXPECT_EQ(line[7], QStringLiteral("1:1"));
    EXPECT_EQ(line[8].toDouble(), 1) << "a 1:1 sheet in metres";

    // The sheet opens as a new PDF does, at the resolution the open dialog gives it: a first room
    // loads it, and the room is measured in pixels of that resolution, each corner clicked half a
    // millimetre inside and snapping onto the drawn corner.
    const auto room = [&](double k) {
        return areaThrough({
            QPointF(left + 0.5 * mm, 50 * mm + 0.5 * mm) * k,
            QPointF(right - 0.5 * mm, 50 * mm + 0.5 * mm) * k,
            QPointF(right - 0.5 * mm, 100 * mm - 0.5 * mm) * k,
            QPointF(left + 0.5 * mm, 100 * mm - 0.5 * mm) * k,
        });
    };
    session.area(QStringLiteral("Takeoff!C31"), kSite.drawing, room(1));
    const double dpi = values(session.saved().drawings[kSite.drawing])[1].toDouble();
    ASSERT_GT(dpi, 0);
    EXPECT_NEAR(session.area(QStringLiteral("Takeoff!C32"), kSite.drawing, room(dpi / 72)), 0.005, 1e-7);
}
