// An XPS document is a sheet set as a DWFx package is, through the control as the host makes it
// (class factory, IDispatch, the host's order of texts, scripted clicks and keys):
// - the open dialog's type box offers XPS documents; the dialog previews one (its sheets as
//   layouts, no load error) and its OK adds it to the project; the takeoff window shows it;
// - with its scale named (an inch of the sheet a foot), a room on its sheet measures exactly, and
//   so does a store of no whole number of square inches; the workbook is saved, and the reopened
//   workbook gives each area again.
// Every session starts as a new process does: a control of its own, the settings folders empty as
// on a fresh install.
#include "HostSession.h"

#include "common/DwfxFixtures.h"
#include "common/ScopedFoldersRoot.h"
#include "control/ScriptedViewerInput.h"
#include "control/ScriptedViewerInputQueue.h"
#include "dialogs/ZavAdvMessageDlg.h"
#include "display/ZavCAD.h"
#include "display/ZavShellFileList.h"
#include "display/dlg_ShellOpenAdv.h"
#include "workspace/multi/fAdvOSTakeoffMulti.h"
#include "workspace/scale/zavAdvscale_v2.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>

using namespace hostsession;

namespace {

// Sheet 1, 11 x 8.5 in: its border a quarter inch inside its edges and a 4 x 3 in room whose lower
// left corner stands 2 in right and 1 in up. Sheet 2, 17 x 11 in: a 5 in wall. Points in inches
// from the sheet's lower left corner, as the sheet set's drawing has them.
const std::vector<QPointF> kRoom = {{2, 1}, {6, 1}, {6, 4}, {2, 4}};
// Beside it a store of 2.75 x 2.15 in, no whole number of square inches: 5.9125 in2.
const std::vector<QPointF> kStore = {{7, 1.25}, {9.75, 1.25}, {9.75, 3.4}, {7, 3.4}};

QByteArray XpsPath(double sheetHeight, const std::vector<QPointF> &inches, bool closed)
{
    QByteArray data = "M ";
    for (size_t i = 0; i < inches.size(); ++i)
        data += (i ? " L " : "") + QByteArray::number(inches[i].x() * 96) + ',' +
            QByteArray::number((sheetHeight - inches[i].y()) * 96);
    return dwfxfixtures::StrokedPath(closed ? data + " Z" : data);
}

QByteArray SheetSet(bool openXps)
{
    const QByteArray sheet1 = XpsPath(8.5, {{0.25, 0.25}, {10.75, 0.25}, {10.75, 8.25}, {0.25, 8.25}}, true) +
        XpsPath(8.5, kRoom, true) + XpsPath(8.5, kStore, true);
    const QByteArray sheet2 = XpsPath(11, {{14, 2}, {14, 7}}, false);
    return dwfxfixtures::Xps({{1056, 816, sheet1}, {1632, 1056, sheet2}}, openXps);
}

// An inch of the sheet is a foot: the scale the scale dialog sets from a 10 in bar taken as 10 ft.
QString WithNamedScale(const QString &line)
{
    QStringList values = line.section(u'=', 1).split(u',');
    values[7] = QStringLiteral("1/96\"");
    values[8] = QStringLiteral("1200");
    return line.section(u'=', 0, 0) + u'=' + values.join(u',');
}

class XpsSheetSet : public RealControlSessionTest
{ };

} // namespace

TEST_F(XpsSheetSet, AddedThroughTheOpenDialogItMeasuresSavesAndReopens)
{
    struct Row
    {
        const char *name;
        const char *file;
        bool openXps;
    };
    const Row rows[] = {
        {"XPS", "sheets.xps", false},
        {"OpenXPS", "sheets.oxps", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = plans.filePath(QLatin1String(row.file));
        ASSERT_TRUE(dwfxfixtures::WriteFile(file, SheetSet(row.openXps)));
        WorkbookTexts texts;
        texts.header = QStringLiteral("//Drawing Data//\r\nSource=OS\r\nJob=XPS\r\nVersion=3\r\nLastDrawing=0\r\n"
                                      "ProjectUnits=1\r\nDrawingCount=0\r\n");
        texts.folders = plans.path() + QStringLiteral("/\r\n");

        // Added: the dialog previews the set's sheets and its OK adds it; the takeoff window that
        // shows it is closed with OK, a scale dialog that follows is cancelled.
        WorkbookTexts added;
        {
            HostSession session(texts);
            bool previewed = false, shown = false;
            QStringList layouts;
            const QPointer<QTimer> dialog = whenShown<TdlgShellOpenAdv>([&](TdlgShellOpenAdv &open) {
                // Whatever fails, the dialog does not stay open: OK that did nothing leaves it.
                const auto leave = qScopeGuard([&open] {
                    if (open.isVisible())
                        open.reject();
                });
                // The type box offers XPS documents, and "All" stays the type it opens on; in the
                // plans' folder XPS lists the sheet set.
                open.OpenFolder(plans.path(), true);
                QCoreApplication::processEvents();
                ASSERT_TRUE(open.JamShellList1->SelectPath(file));
                EXPECT_EQ(open.TypeCb->currentText(), QStringLiteral("All (*.*)"));
                const int xps = open.TypeCb->findText(QStringLiteral("XPS Document (*.xps;*.oxps)"));
                ASSERT_GE(xps, 0);
                open.TypeCb->setCurrentIndex(xps);
                emit open.TypeCb->activated(xps);
                QCoreApplication::processEvents();
                QStringList listed;
                for (int r = 0; r < open.JamShellList1->Count(); ++r)
                    listed << open.JamShellList1->ItemCaption(r);
                EXPECT_TRUE(listed.contains(QLatin1String(row.file))) << listed.join(u' ').toStdString();
                ASSERT_TRUE(open.JamShellList1->SelectPath(file));
                emit open.JamShellList1->itemReleased();
                QCoreApplication::processEvents();
                previewed = open.lblLoadError->isHidden() && open.CADPanel() && open.CADPanel()->isVisible();
                for (int i = 0; i < open.cmbLayouts->count(); ++i)
                    layouts << open.cmbLayouts->itemText(i);
                EXPECT_TRUE(open.btnOK->isEnabled());
                QTest::mouseClick(open.btnOK, Qt::LeftButton);
                EXPECT_FALSE(open.isVisible()) << "OK did not take the sheet set";
            });
            const QPointer<QTimer> window = whenShown<TfrmAdvOSTakeoffMulti>([&](TfrmAdvOSTakeoffMulti &w) {
                shown = true;
                w.actClose->trigger();
            });
            const QPointer<QTimer> scale = whenShown<TdlgAdvScale_v2>([](TdlgAdvScale_v2 &s) { s.reject(); });
            session.put(QStringLiteral("SRC"), {String(QStringLiteral("Takeoff!B2"))});
            session.method(QStringLiteral("digitize_OpenDwgFile"));
            // A poll whose window never showed ends here.
            for (const QPointer<QTimer> &poll : {dialog, window, scale})
                delete poll.data();
            EXPECT_TRUE(previewed) << "the open dialog showed no preview of the sheet set";
            EXPECT_EQ(layouts, (QStringList{"Sheet 1", "Sheet 2"}));
            EXPECT_TRUE(shown) << "the takeoff window did not show the added sheet set";
            added = session.saved();
        }
        // The scale dialog that follows says, as for a DWFx sheet set, that the sheets' own scales
        // cannot be trusted.
        EXPECT_EQ(said.removeAll(QStringLiteral("AutoScale: This drawing format does not provide enough information "
                                                "to guarantee that the scales shown on the drawing are correct.\n\n"
                                                "Please use autoscaling to set the scale from a known dimension.")),
                  1);
        ASSERT_EQ(added.drawings.size(), 1) << "the sheet set was not added";
        EXPECT_TRUE(added.drawings[0].startsWith(QLatin1String(row.file) + QStringLiteral(",1,")))
            << added.drawings[0].toStdString();

        // Measured with its scale named, then saved.
        added.drawings[0] = WithNamedScale(added.drawings[0]);
        WorkbookTexts measured;
        {
            HostSession session(added);
            std::vector<ScribvaneViewerInput> input;
            for (const QPointF &p : kRoom)
                input.push_back(click(p.x(), p.y()));
            input.push_back(key(Qt::Key_Return));
            input.push_back(key(Qt::Key_End));
            EXPECT_NEAR(session.area(QStringLiteral("Takeoff!B5"), 0, input), 12, 1e-6) << "4 x 3 ft";
            // Each corner clicked a little inside the store, snapping onto it: its area is not
            // rounded to whole square inches of the sheet before the scale applies.
            input.clear();
            for (const QPointF &p : kStore)
                input.push_back(click(p.x() + (p.x() < 8 ? 0.03 : -0.03), p.y() + (p.y() < 2 ? 0.03 : -0.03)));
            input.push_back(key(Qt::Key_Return));
            input.push_back(key(Qt::Key_End));
            EXPECT_NEAR(session.area(QStringLiteral("Takeoff!B6"), 0, input), 2.75 * 2.15, 1e-6) << "2.75 x 2.15 ft";
            measured = session.saved();
        }

        // Reopened: the room's takeoff gives its area again.
        HostSession reopened(measured);
        EXPECT_NEAR(reopened.area(QStringLiteral("Takeoff!B5"), 0, {key(Qt::Key_End)}), 12, 1e-6);
        EXPECT_NEAR(reopened.area(QStringLiteral("Takeoff!B6"), 0, {key(Qt::Key_End)}), 2.75 * 2.15, 1e-6);
    }
}
