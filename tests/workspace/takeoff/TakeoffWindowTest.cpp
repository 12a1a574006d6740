// Invariants of the takeoff window on screen (offscreen platform):
// - it runs through its modal runner over a generated sheet in a raster viewer;
// - clicks on the viewer become points of the current cell in drawing coordinates, Enter closes
//   the figure and End finishes with OK;
// - the draw list then holds the point lines and the quantity the takeoff handed back, and the
//   prompt panel names the next point to take.
#include "TakeoffWindowFixture.h"

#include "display/ViewPaintBox.h"
#include "model/ZavPointList.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {
struct Sheet : TakeoffWindowWithSettings
{
    Sheet()
    {
        window.resize(1000, 700);
        window.AddViewer();
    }
    // Runs the takeoff: shows the window at full size of the drawing and plays the input.
    int run(TTabletAction mode, const std::function<void(TZavAdvVectorViewer &)> &input)
    {
        window.ModalRunner = [&](TfrmAdvDigCtrl_VB &w) {
            w.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
            w.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
            // A sheet twice the size of the view: fitted, a screen pixel is two drawing pixels.
            window.LoadSheet(window.Viewer()->PaintBox()->size() * 2, 100);
            EXPECT_NEAR(window.Viewer()->Scale(), 50, 0.1);
            input(*window.Viewer());
            return w.result();
        };
        return window.StartFunction(QStringLiteral("Takeoff"), mode);
    }
    QStringList lines() const
    {
        QStringList out;
        const TZavPointList *list = draw->CurrentList();
        for (int i = 0; list && i < list->count(); ++i)
            out.append((*list)[i]);
        return out;
    }
};

// The point lines hold the actions and, within the half drawing pixel a screen pixel of the
// fitted view spans either way, the points clicked.
void expectLines(const QStringList &lines, const std::vector<std::tuple<int, double, double>> &expected)
{
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(expected.size())) << lines.join(' ').toStdString();
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(lines.at(static_cast<qsizetype>(i)).toStdString());
        const QStringList fields = lines.at(static_cast<qsizetype>(i)).split(',');
        ASSERT_EQ(fields.size(), 3);
        EXPECT_EQ(fields[0].toInt(), std::get<0>(expected[i]));
        EXPECT_NEAR(fields[1].toDouble(), std::get<1>(expected[i]), 1.0);
        EXPECT_NEAR(fields[2].toDouble(), std::get<2>(expected[i]), 1.0);
    }
}

void clickAt(TZavAdvVectorViewer &viewer, double x, double y)
{
    const QPoint screen = viewer.PointDrawingToScreen({x, y});
    QTest::mouseClick(viewer.PaintBox(), Qt::LeftButton, {}, screen);
}
} // namespace

TEST(TakeoffWindow, CountTakenWithTheMouseAndFinishedWithEnd)
{
    Sheet s;
    QString prompt;
    const int result = s.run(taCount, [&](TZavAdvVectorViewer &v) {
        clickAt(v, 150, 150);
        clickAt(v, 300, 200);
        clickAt(v, 450, 250);
        prompt = s.window.sbDigitizer[3]->text();
        QTest::keyClick(&s.window, Qt::Key_End);
    });
    EXPECT_EQ(result, rtl::mrOk);
    EXPECT_FALSE(s.window.isVisible());
    expectLines(s.lines(), {{daPoint, 150, 150}, {daPoint, 300, 200}, {daPoint, 450, 250}});
    EXPECT_EQ(s.window.digCount(), 3);
    EXPECT_EQ(prompt, "Select next point.");
    EXPECT_EQ(s.draw->TabletAction(), taCount);
    EXPECT_TRUE(s.messages.asked.empty());
}

TEST(TakeoffWindow, AreaClosedWithEnterAndFinishedWithEnd)
{
    Sheet s;
    QString countField, prompt;
    const int result = s.run(taArea, [&](TZavAdvVectorViewer &v) {
        clickAt(v, 100, 100);
        clickAt(v, 400, 100);
        clickAt(v, 400, 400);
        clickAt(v, 100, 400);
        countField = s.window.edtCount->text();
        QTest::keyClick(&s.window, Qt::Key_Return);
        prompt = s.window.sbDigitizer[3]->text();
        QTest::keyClick(&s.window, Qt::Key_End);
    });
    EXPECT_EQ(result, rtl::mrOk);
    expectLines(s.lines(),
                {{daMove, 100, 100}, {daLine, 400, 100}, {daLine, 400, 400}, {daLine, 100, 400}, {daClose, 100, 100}});
    EXPECT_EQ(countField, "4");
    EXPECT_EQ(prompt, "Select first point on perimeter of area.");
    // Three inches square at a quarter inch to the foot: 12 by 12 feet.
    EXPECT_NEAR(s.window.digArea(), 144, 0.5);
    EXPECT_NEAR(s.window.digLength(), 48, 0.1);
}

TEST(TakeoffWindow, OkWithAnOpenAreaOfTwoPointsKeepsTheWindowOpen)
{
    Sheet s;
    bool openAfterOk = false;
    const int result = s.run(taArea, [&](TZavAdvVectorViewer &v) {
        clickAt(v, 100, 100);
        clickAt(v, 400, 100);
        s.window.btnOK->click();
        openAfterOk = s.window.isVisible();
        QTest::keyClick(&s.window, Qt::Key_F4, Qt::AltModifier);
    });
    EXPECT_TRUE(openAfterOk);
    ASSERT_EQ(s.messages.asked.size(), 1u);
    EXPECT_EQ(s.messages.asked[0].message, "Complete the area before ending the takeoff.");
    EXPECT_EQ(result, rtl::mrCancel);
}
