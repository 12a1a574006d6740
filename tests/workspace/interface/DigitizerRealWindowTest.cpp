// Invariants of the component over the real multi-drawing takeoff window (offscreen): a drawing
// opened through the control's open dialog is measured with clicks on the window's raster viewer
// and the area comes back with 1; with no drawing shown the area entry answers 2 without ever
// opening the window; measuring the scale on the drawing names the standard scale the clicked
// distance gives; the print preview paints the window's own viewer.
#include "../WorkspaceTestSupport.h"
#include "common/ScopedFoldersRoot.h"
#include "dialogs/TestSupport.h"
#include "display/ViewPaintBox.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/dlg_ShellOpenAdv.h"
#include "display/fAdvPrntPrvwOSM.h"
#include "workspace/interface/MultiDrawingDigitizerWindow.h"
#include "workspace/interface/MultiDrawingPrintPreview.h"
#include "workspace/interface/ZavAdvDigitizer_InterfaceOSM.h"
#include "workspace/multi/fAdvOSTakeoffMulti.h"
#include "workspace/scale/dlg_AdvScaleDist.h"

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {
struct RealWindow
{
    ScopedFoldersRoot folders;
    TempSettings settings;
    ScriptedMessages messages;
    QString sheet = settings.dir.filePath(QStringLiteral("A-101.png"));
    TdlgShellOpenAdv open;
    TZavAdvDigitizer_InterfaceOSM component;
    int windowRuns = 0;

    RealWindow()
    {
        // A white sheet of 20 by 15 inches at 100 pixels per inch.
        QImage picture(2000, 1500, QImage::Format_Grayscale8);
        picture.fill(255);
        picture.setDotsPerMeterX(3937);
        picture.setDotsPerMeterY(3937);
        picture.save(sheet);
        component.setINIFile(settings.file());
        component.setINISection(QStringLiteral("Main"));
        component.setOpenDialog(&open);
        form().resize(1000, 700);
        form().ModalRunner = [this](TfrmAdvDigCtrl_VB &w) {
            ++windowRuns;
            return w.result();
        };
    }
    ~RealWindow() { QCoreApplication::processEvents(); }
    TfrmAdvOSTakeoffMulti &form() { return static_cast<MultiDrawingDigitizerWindow *>(component.Window())->Multi(); }
    // Opens the sheet without the acceptance step and makes Sheet1!$A$1 a quarter-inch cell.
    void openSheet(const QString &scale)
    {
        component.Restore();
        form().Settings.suppressAcceptDrawing = true;
        ASSERT_TRUE(component.Digitize_OpenDrawingFile(sheet, 1, false));
        ASSERT_TRUE(component.DrawingLoaded());
        component.setSRC(QStringLiteral("Sheet1!$A$1"));
        component.setUnits(kUnitsArchitectural);
        component.setScale(scale);
        // The takeoff measures in the shown drawing's resolution.
        form().OpenTabletContext();
    }
    // The window's run: shown, the input played on its raster viewer, its result answered.
    void playOnViewer(const std::function<void(TZavAdvVectorViewer &)> &input)
    {
        form().ModalRunner = [this, input](TfrmAdvDigCtrl_VB &w) {
            ++windowRuns;
            w.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
            w.activateWindow();
            input(*form().LEADViewer);
            QCoreApplication::processEvents();
            return w.result();
        };
    }
};

void clickAt(TZavAdvVectorViewer &viewer, double x, double y)
{
    const QPoint screen = viewer.PointDrawingToScreen({x, y});
    QTest::mouseClick(viewer.PaintBox(), Qt::LeftButton, {}, screen);
}
} // namespace

TEST(DigitizerRealWindow, AnAreaOnALoadedDrawingAnswersDoneWithTheArea)
{
    RealWindow r;
    r.openSheet(QStringLiteral("1/4\""));
    r.playOnViewer([&](TZavAdvVectorViewer &v) {
        // One screen pixel to a drawing pixel, so each click lands on the pixel meant.
        v.ZoomCenter(250, 250, 100);
        clickAt(v, 100, 100);
        clickAt(v, 400, 100);
        clickAt(v, 400, 400);
        clickAt(v, 100, 400);
        QTest::keyClick(&r.form(), Qt::Key_Return);
        QTest::keyClick(&r.form(), Qt::Key_End);
    });
    double area = -1;
    EXPECT_EQ(r.component.Digitize_Area(area), 1);
    // Three inches square at a quarter inch to the foot: 12 by 12 feet.
    EXPECT_NEAR(area, 144, 0.5);
    EXPECT_EQ(r.windowRuns, 1);
    EXPECT_TRUE(r.messages.asked.empty());
}

TEST(DigitizerRealWindow, WithoutADrawingTheAreaIsNotTakenAndTheWindowStaysClosed)
{
    RealWindow r;
    double area = -1;
    EXPECT_FALSE(r.component.DrawingLoaded());
    EXPECT_EQ(r.component.Digitize_Area(area), 2);
    EXPECT_EQ(area, -1);
    EXPECT_EQ(r.windowRuns, 0);
    EXPECT_FALSE(r.form().isVisible());
}

TEST(DigitizerRealWindow, ThePrintPreviewShowsTheWindowsOwnDrawing)
{
    RealWindow r;
    r.openSheet(QStringLiteral("1/4\""));
    r.component.PrintInitiate();
    r.component.PrintSetup();
    auto *preview = dynamic_cast<MultiDrawingPrintPreview *>(r.component.PrintPreview());
    ASSERT_NE(preview, nullptr);
    bool shown = false;
    preview->ModalRunner = [&](TfrmAdvPrintPrvwOSM &form) {
        shown = true;
        EXPECT_EQ(form.FileType(), svft_LEAD);
        EXPECT_EQ(form.LEADViewer(), r.form().LEADViewer) << "the window's bitmap is painted, not a copy";
        EXPECT_EQ(form.SelectedViewer(), r.form().SelectedViewer());
        return 1;
    };
    EXPECT_EQ(r.component.Digitize_Print({}), 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(r.component.PrintPreview(), nullptr);
    EXPECT_TRUE(r.messages.asked.empty());
}

TEST(DigitizerRealWindow, MeasuringTheScaleNamesTheStandardScale)
{
    RealWindow r;
    r.openSheet(QStringLiteral("1/8\""));
    ASSERT_EQ(r.component.Factor(), 96);
    bool asked = false;
    r.playOnViewer([&](TZavAdvVectorViewer &v) {
        QCoreApplication::processEvents(); // the scale prompt, answered OK by the script
        v.ZoomCenter(250, 250, 100);
        clickAt(v, 100, 200);
        clickAt(v, 400, 200);
        whenModal<TdlgAdvScaleDist>([&](TdlgAdvScaleDist *d) {
            asked = true;
            d->edtDistance->setText(QStringLiteral("12"));
            d->btnOK->click();
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return asked && !r.form().isVisible(); }, 5000));
    });
    int units = kUnitsArchitectural;
    QString scale;
    double factor = 0, skew = 1;
    EXPECT_EQ(r.component.Digitize_Scale_N(units, scale, factor, skew), 1);
    EXPECT_TRUE(asked);
    // Twelve feet over three inches of drawing: 48, a quarter inch to the foot.
    EXPECT_NEAR(factor, 48, 0.2);
    EXPECT_EQ(scale, "1/4\"");
    EXPECT_EQ(units, kUnitsArchitectural);
    EXPECT_NEAR(skew, 0, 1e-9);
}
