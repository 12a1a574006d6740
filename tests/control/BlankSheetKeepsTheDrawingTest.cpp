// Invariants: a drawing whose file is missing, shown on a blank sheet in its place, keeps its line:
// the sheet's own size, resolution and kind never become the drawing's, so the drawing opens as
// before once its file is back, and its stored takeoff measures what it measured.
// Through the control as the host makes it (class factory, IDispatch) and the real prompt for a
// missing file, answered with its Blank button.
#include "HostSession.h"

#include "workspace/prompts/dlg_AdvNoFile.h"

using namespace hostsession;

namespace {

class BlankSheet : public RealControlSessionTest
{ };

} // namespace

TEST_F(BlankSheet, AMissingDrawingShownOnABlankSheetKeepsItsLineAndItsQuantity)
{
    // Each drawing of the sample missing in turn: its room measured (End on the stored takeoff) on
    // the blank sheet chosen in the prompt.
    for (const SampleRoom &room : SampleRooms()) {
        SCOPED_TRACE(room.name);
        for (const char *name : {"scan.tif", "plan.pdf", "site.dxf", "section.pdf"}) {
            const QString target = plans.filePath(QLatin1String(name));
            QFile::remove(target);
            if (QLatin1String(name) != QLatin1String(room.name)) {
                ASSERT_TRUE(QFile::copy(QStringLiteral(SCRIBVANE_SAMPLE_DIR "/Plans/") + QLatin1String(name), target));
            }
        }
        WorkbookTexts workbook;
        {
            // The room measured while its file was there.
            ASSERT_TRUE(QFile::copy(QStringLiteral(SCRIBVANE_SAMPLE_DIR "/Plans/") + QLatin1String(room.name),
                                    plans.filePath(QLatin1String(room.name))));
            HostSession first(sampleWorkbook(plans.path()));
            EXPECT_NEAR(first.area(cellOf(room), room.drawing, areaThrough(room.corners)), room.area, room.tolerance);
            workbook = first.saved();
            ASSERT_TRUE(QFile::remove(plans.filePath(QLatin1String(room.name))));
        }
        HostSession session(workbook);
        int asked = 0;
        // The takeoff is ended once the prompt is answered: a key queued before would answer it.
        whenShown<TdlgAdvNoFile>([&asked](TdlgAdvNoFile &d) {
            ++asked;
            const ScribvaneViewerInput end = key(Qt::Key_End);
            EXPECT_EQ(ScribvaneQueueViewerInput(&end, 1), S_OK);
            d.btnBlank->click();
        });
        EXPECT_NEAR(session.area(cellOf(room), room.drawing, {}), room.area, room.tolerance);
        EXPECT_EQ(asked, 1) << "the missing file was not asked for";
        const QStringList after = session.saved().drawings;
        ASSERT_EQ(after.size(), workbook.drawings.size());
        for (int i = 0; i < after.size(); ++i)
            EXPECT_EQ(withoutView(after[i]).toStdString(), withoutView(workbook.drawings[i]).toStdString())
                << "drawing " << i;
    }
}
