// Invariants of the component over the real multi-drawing takeoff window (offscreen): a drawing
// opened through the control's open dialog is measured with clicks on the window's raster viewer
// and the area comes back with 1; with no drawing shown the area entry answers 2 without ever
// opening the window; measuring the scale on the drawing names the standard scale the clicked
// distance gives; the print preview paints the window's own viewer; a figure deleted with Delete
// Selected Object is gone from the quantity OK hands back and from the window's fields at once;
// setup's "Use Vector PDF" reaches the window that opens the next PDF.
#include "../WorkspaceTestSupport.h"
#include "common/ModalWait.h"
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
#include "workspace/setup/dlg_AdvSetup_Base.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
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

// Two figures taken, the second picked at one of its points and deleted with Delete Selected
// Object, then OK: the workbook gets the first figure's quantity, and the window's length field
// (an area's perimeter) shows the first figure's value as soon as the second is gone.
TEST(DigitizerRealWindow, ADeletedObjectIsGoneFromTheFieldsAndTheQuantityHandedBack)
{
    struct Row
    {
        const char *name;
        TTabletAction mode;
        std::vector<std::vector<QPoint>> figures; // drawing pixels, 100 to the inch
        double expected; // the first figure alone, in feet or square feet at 1/4" = 1'
    };
    const Row rows[] = {
        {"sectional length", taSecLine, {{{100, 100}, {400, 100}}, {{100, 300}, {100, 500}}}, 12},
        {"continuous length", taContLine, {{{100, 100}, {400, 100}, {400, 250}}, {{600, 300}, {600, 500}}}, 18},
        {"area", taArea, {{{100, 100}, {400, 100}, {400, 400}, {100, 400}}, {{600, 100}, {800, 100}, {800, 300}}}, 144},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RealWindow r;
        r.openSheet(QStringLiteral("1/4\""));
        QString firstOnly, both, afterDelete;
        r.playOnViewer([&](TZavAdvVectorViewer &v) {
            TfrmAdvOSTakeoffMulti &w = r.form();
            v.ZoomCenter(250, 250, 100);
            for (const std::vector<QPoint> &figure : row.figures) {
                for (const QPoint &p : figure)
                    clickAt(v, p.x(), p.y());
                if (row.mode != taSecLine)
                    QTest::keyClick(&w, Qt::Key_Return);
                if (firstOnly.isEmpty())
                    firstOnly = w.edtLength->text();
            }
            both = w.edtLength->text();
            w.actSelectObject->trigger();
            clickAt(v, row.figures[1].back().x(), row.figures[1].back().y());
            ASSERT_GE(w.ZavDrawListOS1->SelectedPoint, 0) << "the second figure is picked";
            w.actToDelSelObj->trigger();
            afterDelete = w.edtLength->text();
            QTest::keyClick(&w, Qt::Key_End);
        });
        double quantity = -1;
        const int result = row.mode == taSecLine ? r.component.Digitize_SecLength(quantity)
            : row.mode == taContLine             ? r.component.Digitize_ContLength(quantity)
                                                 : r.component.Digitize_Area(quantity);
        EXPECT_EQ(result, 1);
        EXPECT_NEAR(quantity, row.expected, row.mode == taArea ? 0.5 : 0.05);
        EXPECT_NE(both.toStdString(), firstOnly.toStdString());
        EXPECT_EQ(afterDelete.toStdString(), firstOnly.toStdString());
        EXPECT_TRUE(r.messages.asked.empty());
    }
}

// Setup's "Use Vector PDF" as the estimator leaves it is what the real window holds afterwards,
// switched off and on again.
TEST(DigitizerRealWindow, SetupsUseVectorPdfReachesTheWindow)
{
    RealWindow r;
    r.component.Restore();
    for (const bool useVector : {false, true}) {
        SCOPED_TRACE(useVector ? "switched on" : "switched off");
        bool opened = false;
        testsupport::WhenModal<TdlgAdvSetup_Base>(qApp, [&](TdlgAdvSetup_Base &dialog) {
            TdlgAdvSetup_Base *form = &dialog;
            opened = true;
            SetupOptions options = form->options();
            options.UseVector = useVector;
            options.UseAcrobat = false;
            form->setOptions(options);
            form->done(rtl::mrOk);
        });
        EXPECT_EQ(r.component.Digitize_Setup(), int(rtl::mrOk));
        ASSERT_TRUE(opened);
        EXPECT_EQ(r.form().UseVector(), useVector);
        EXPECT_EQ(r.component.UseVector(), useVector);
    }
}
