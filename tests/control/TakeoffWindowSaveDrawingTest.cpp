// A turned or resized scan is saved from the takeoff window the control builds, showing the
// drawing for itself (no takeoff running):
// - "Save As..." asks for a PNG name and writes the picture as shown there; only after it is
//   "Save..." offered, and "Save..." writes the picture as shown over that file without asking,
//   leaving no other file behind; the drawing then shows unturned from its new file;
// - OK on a turned or resized scan asks whether to save the changes first; on an unchanged one it
//   asks nothing.
#include "control/RealTakeoffWindow.h"
#include "display/VectorImage.h"
#include "display/ZavAdvVectorViewer.h"
#include "workspace/prompts/dlgAdvSaveDrawing.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <functional>

using realwindow::RealTakeoffWindow;

namespace {

// Turns the drawing by the Drawing menu's Rotate item of that caption.
void turn(TfrmAdvOSTakeoffMulti &w, const QString &caption)
{
    Q_EMIT w.mnuDrawing->aboutToShow();
    for (QAction *item : w.mnuDrawingRotate->actions())
        if (item->text() == caption) {
            item->trigger();
            return;
        }
    ADD_FAILURE() << "no Rotate item " << caption.toStdString();
}

// Runs step in the window showing the drawing for itself, as opening it from the host does.
void whileShowing(RealTakeoffWindow &real, const char *drawing,
                  const std::function<void(TfrmAdvOSTakeoffMulti &)> &step)
{
    bool ran = false;
    real.whenShown([&] {
        ran = true;
        step(real.window());
        if (real.window().isVisible())
            real.window().reject();
    });
    real.component().Digitize_OpenDrawingFile(real.plan(drawing), 1, false);
    EXPECT_TRUE(ran) << "the takeoff window did not show";
}

} // namespace

TEST(TakeoffWindowSaveDrawing, SaveAsAsksForANameAndSaveWritesOverItWithoutAsking)
{
    RealTakeoffWindow real;
    const QString saved = real.plans.filePath(QStringLiteral("scan-turned.png"));
    // Every file dialog is counted and answered with the name above.
    int asked = 0;
    QTimer answers;
    QObject::connect(&answers, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            ++asked;
            dialog->setOption(QFileDialog::DontConfirmOverwrite);
            testsupport::AnswerFileDialog(*dialog, saved);
        }
    });
    answers.start(10);
    whileShowing(real, "scan.tif", [&](TfrmAdvOSTakeoffMulti &w) {
        TZavVectorImage *image = w.OpenDialog()->LeadImage();
        const QSize original(image->BitmapWidth(), image->BitmapHeight());
        ASSERT_NE(original.width(), original.height()) << "a sheet whose turn shows in its size";
        Q_EMIT w.mnuFile->aboutToShow();
        EXPECT_FALSE(w.actFileSave->isEnabled()) << "nothing saved under a name yet";

        turn(w, QStringLiteral("Clockwise 90"));
        Q_EMIT w.mnuFile->aboutToShow();
        ASSERT_TRUE(w.actFileSaveAs->isEnabled());
        w.actFileSaveAs->trigger();
        EXPECT_EQ(asked, 1) << "Save As asks for the name";
        const QImage first(saved);
        ASSERT_FALSE(first.isNull()) << "Save As wrote no PNG";
        EXPECT_EQ(first.size(), original.transposed());
        EXPECT_EQ(w.OpenDialog()->LoadedDrawing(), saved);

        turn(w, QStringLiteral("Clockwise 90"));
        Q_EMIT w.mnuFile->aboutToShow();
        ASSERT_TRUE(w.actFileSave->isEnabled()) << "Save follows a Save As";
        w.actFileSave->trigger();
        EXPECT_EQ(asked, 1) << "Save asks for no name";
        const QImage second(saved);
        ASSERT_FALSE(second.isNull());
        EXPECT_EQ(second.size(), original) << "the file holds the sheet as now shown, turned twice";
        EXPECT_NE(second, first.transformed(QTransform().rotate(-90))) << "not the first save's picture";
        EXPECT_EQ(QDir(real.plans.path()).entryList(QDir::Files),
                  (QStringList{"plan.pdf", "scan-turned.png", "scan.tif", "site.dxf"}))
            << "Save writes no other file";
        EXPECT_EQ(w.LEADViewer->Rotation(), 0) << "the file is shown as it now is";
        EXPECT_EQ(w.DrawList()->Rotation(), 0) << "and is not turned again when next opened";
    });
}

// OK on a sheet shown for itself asks to save the changes exactly when it was turned or resized.
TEST(TakeoffWindowSaveDrawing, OkOnAChangedSheetAsksToSaveIt)
{
    struct Row
    {
        const char *name;
        std::function<void(TfrmAdvOSTakeoffMulti &)> change;
        bool asks;
    };
    const Row rows[] = {
        {"unchanged", [](TfrmAdvOSTakeoffMulti &) {}, false},
        {"turned", [](TfrmAdvOSTakeoffMulti &w) { turn(w, QStringLiteral("Counterclockwise 90")); }, true},
        {"resized on loading", [](TfrmAdvOSTakeoffMulti &w) { w.DrawingList()->setAcrobat_Multiplier(0.5); }, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RealTakeoffWindow real;
        bool asked = false;
        whileShowing(real, "scan.tif", [&](TfrmAdvOSTakeoffMulti &w) {
            row.change(w);
            const QPointer<QTimer> prompt = real.whenDialogShows<Tdlg_AdvSaveDrawing>([&](Tdlg_AdvSaveDrawing &d) {
                asked = true;
                d.btnNo->click();
            });
            w.actClose->trigger();
            delete prompt.data();
            EXPECT_FALSE(w.isVisible()) << "No closes the window";
        });
        EXPECT_EQ(asked, row.asks);
    }
}
