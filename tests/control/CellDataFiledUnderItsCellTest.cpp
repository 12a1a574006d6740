// A cell's drawing data written by the host is filed under the cell the host selected, whether
// the control holds that cell yet or not, through the control as the host makes it (class
// factory, IDispatch, the host's order of texts, scripted keys):
// - after ClearCells and CellsLoaded, each cell selected with its stored data is an area cell, and
//   finished as it stands (End) measures its stored room's true area;
// - a copied cell's data written to a new cell makes the new cell a takeoff of its own measuring
//   the copied room, and the cell it was copied from keeps its own;
// each stored text names its own cell, and a new session on the saved workbook measures every
// cell the same.
#include "HostSession.h"

using namespace hostsession;

namespace {

class CellDataFiledUnderItsCell : public RealControlSessionTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RealControlSessionTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(copySamplePlans());
    }
};

// The reference the takeoff text's cell line names ("B4" of "2,B4=...").
QString storedCell(const QString &data)
{
    const qsizetype at = data.indexOf(QStringLiteral("\r\n2,"));
    return at < 0 ? QString() : data.mid(at + 4).section(u'=', 0, 0);
}

} // namespace

TEST_F(CellDataFiledUnderItsCell, EachCellMeasuresItsOwnStoredRoom)
{
    const std::vector<SampleRoom> &rooms = SampleRooms();
    const SampleRoom &plan = rooms.front();
    const QString copy = QStringLiteral("Takeoff!B30");
    struct Row
    {
        const char *name;
        std::function<void(HostSession &, const WorkbookTexts &)> step;
        std::vector<std::pair<QString, const SampleRoom *>> cells; // each cell and the room it holds
    };
    const Row rows[] = {
        {"ClearCells, CellsLoaded, then each cell's data",
         [](HostSession &session, const WorkbookTexts &) {
             session.method(QStringLiteral("ClearCells"));
             session.method(QStringLiteral("CellsLoaded"));
         },
         {{cellOf(rooms[0]), &rooms[0]}, {cellOf(rooms[1]), &rooms[1]}, {cellOf(rooms[2]), &rooms[2]}}},
        {"a copied cell's data written to a new cell",
         [&](HostSession &session, const WorkbookTexts &measured) {
             // Another cell measured last: the copy is written while the control holds that one.
             EXPECT_NEAR(session.area(cellOf(rooms[1]), rooms[1].drawing, {key(Qt::Key_End)}), rooms[1].area,
                         rooms[1].tolerance);
             session.paste(copy, measured.cells.at(cellOf(plan)));
         },
         {{copy, &plan}, {cellOf(plan), &plan}, {cellOf(rooms[1]), &rooms[1]}}},
        {"a copied cell's data after ClearCells",
         [&](HostSession &session, const WorkbookTexts &measured) {
             session.method(QStringLiteral("ClearCells"));
             session.method(QStringLiteral("CellsLoaded"));
             session.paste(copy, measured.cells.at(cellOf(plan)));
         },
         {{copy, &plan}, {cellOf(plan), &plan}}},
    };
    const WorkbookTexts measured = measuredWorkbook();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        WorkbookTexts saved;
        {
            HostSession session(measured);
            row.step(session, measured);
            for (const auto &[cell, room] : row.cells) {
                SCOPED_TRACE(cell.toStdString());
                // The host shows what the cell holds as soon as its data is written.
                session.select(cell);
                EXPECT_EQ(session.text(QStringLiteral("CellType")), QStringLiteral("Area"));
                EXPECT_NEAR(session.area(cell, room->drawing, {key(Qt::Key_End)}), room->area, room->tolerance);
            }
            saved = session.saved();
        }
        for (const auto &[cell, room] : row.cells)
            EXPECT_EQ(storedCell(saved.cells.at(cell)), cell.section(u'!', 1)) << saved.cells.at(cell).toStdString();

        HostSession reopened(saved);
        for (const auto &[cell, room] : row.cells) {
            SCOPED_TRACE(cell.toStdString() + " reopened");
            EXPECT_NEAR(reopened.area(cell, room->drawing, {key(Qt::Key_End)}), room->area, room->tolerance);
        }
    }
}
