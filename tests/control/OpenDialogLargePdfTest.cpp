// A many-page set of ARCH D sheets chosen in the control's open dialog, as the estimator adds a
// drawing for a cell:
// - the preview shows page 1 (the plan's wall is dark where the panel shows it), drawn only as
//   large as the panel, and the busy cursor is up while the page is loaded;
// - OK then takes the page at its proper resolution: what the owners read of the accepted page
//   right away and the drawing's stored line hold the automatic resolution of the sheet and its
//   full size, and a length clicked along the wall in the takeoff window measures the wall's true
//   length.
#include "common/PdfFixtures.h"
#include "control/RealTakeoffWindow.h"
#include "display/VectorImage.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavCustomViewer.h"
#include "display/ZavShellFileList.h"
#include "display/dlg_ShellOpenAdv.h"
#include "workspace/scale/ZavAdvScale_Base.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <optional>

using realwindow::RealTakeoffWindow;

namespace {

constexpr int kPages = 120;
// ARCH D in points.
constexpr double kSheetWidth = 2592, kSheetHeight = 1728;
// The wall on page 1: 2 in from the sheet's top left, 10 in long, half an inch thick.
constexpr double kWallLeftIn = 2, kWallTopIn = 2, kWallLengthIn = 10;

QByteArray sheetSet()
{
    std::vector<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>"};
    QByteArray kids;
    for (int p = 0; p < kPages; ++p)
        kids += QByteArray::number(3 + 2 * p) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(kPages) +
                      " /MediaBox [0 0 2592 1728] >>");
    const double y = kSheetHeight - kWallTopIn * 72;
    for (int p = 0; p < kPages; ++p) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /Contents " + QByteArray::number(4 + 2 * p) + " 0 R >>");
        // Page 1 holds the wall; every other sheet a grid of its own.
        QByteArray content;
        if (p == 0) {
            content = "0 0 0 RG 36 w 0 J " + QByteArray::number(kWallLeftIn * 72) + ' ' + QByteArray::number(y) +
                " m " + QByteArray::number((kWallLeftIn + kWallLengthIn) * 72) + ' ' + QByteArray::number(y) + " l S\n";
        } else {
            for (int i = 0; i < 40; ++i)
                content += "1 w " + QByteArray::number(60 * i + p % 7) + " 100 m " + QByteArray::number(60 * i + 30) +
                    " 1600 l S\n";
        }
        objects.push_back(pdffixtures::Stream(content));
    }
    return pdffixtures::MakePdf(objects);
}

// Values 1 to 4 of a drawing line: its resolution across and up and its picture's size.
QStringList storedPicture(const QString &line)
{
    return line.section(u'=', 1).split(u',').mid(1, 4);
}

// Notes the application's cursor each time the watched widget is shown.
class ShowCursorProbe : public QObject
{
public:
    std::vector<std::optional<Qt::CursorShape>> seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            const QCursor *cursor = QGuiApplication::overrideCursor();
            seen.push_back(cursor ? std::optional(cursor->shape()) : std::nullopt);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TEST(OpenDialogLargePdf, ThePreviewIsDrawnAtThePanelsSizeAndOkTakesTheSheetAtItsResolution)
{
    RealTakeoffWindow real;
    real.startUp();
    {
        QFile f(real.plan("set.pdf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(sheetSet());
    }

    bool previewed = false;
    real.whenDialogShows<TdlgShellOpenAdv>([&](TdlgShellOpenAdv &open) {
        const auto close = qScopeGuard([&] {
            if (open.isVisible())
                open.reject();
        });
        open.OpenFolder(real.plans.path(), true);
        ShowCursorProbe probe;
        open.LEADImage1->installEventFilter(&probe);
        ASSERT_TRUE(open.JamShellList1->SelectPath(real.plan("set.pdf")));
        emit open.JamShellList1->itemReleased();
        QCoreApplication::processEvents();
        open.LEADImage1->removeEventFilter(&probe);
        ASSERT_FALSE(open.LEADImage1->isHidden()) << "the preview shows";
        previewed = true;
        ASSERT_EQ(probe.seen.size(), 1u);
        EXPECT_EQ(probe.seen[0], std::optional(Qt::WaitCursor)) << "the busy cursor while the page loads";
        EXPECT_EQ(open.sePage->maximum(), kPages);

        // Drawn about as large as the panel shows it (the next whole resolution up), not at the
        // sheet's own resolution.
        const QImage picture = open.LEADImage1->DrawingBitmap();
        const QSize panel = open.pnlPreview->contentsRect().size();
        EXPECT_LE(qint64(picture.width()) * picture.height(), 2 * qint64(panel.width()) * panel.height());
        EXPECT_GE(picture.width() * 1.2, std::min(panel.width(), panel.height() * 3 / 2));
        ASSERT_GT(picture.width(), 10);

        // The wall, where the panel shows the picture fitted into it.
        const QImage shown = open.LEADImage1->grab().toImage();
        const double k = std::min(double(shown.width()) / picture.width(), double(shown.height()) / picture.height());
        const double px = picture.width() / (kSheetWidth / 72), py = picture.height() / (kSheetHeight / 72);
        for (double along : {0.2, 0.5, 0.8}) {
            SCOPED_TRACE(along);
            const double x = (kWallLeftIn + along * kWallLengthIn) * px * k, y = kWallTopIn * py * k;
            EXPECT_LT(pdffixtures::Darkness(shown, x, y, 1), 128) << "the wall";
            EXPECT_EQ(pdffixtures::Darkness(shown, x, y + 2.5 * py * k, 1), 255) << "the paper below it";
        }
        open.btnOK->click();
        // The owners take the accepted page's resolution and size from the dialog at once (a
        // drawing added without being opened keeps them in its line).
        const TZavVectorImage *accepted = open.LeadImage();
        const int automatic =
            TZavVectorImage::AutomaticResolution(kSheetWidth, kSheetHeight, 0, accepted->ScreenPixelsPerInch()).DPI;
        EXPECT_EQ(accepted->BitmapXRes(), automatic);
        EXPECT_EQ(accepted->BitmapWidth(), 36 * automatic);
        EXPECT_EQ(accepted->BitmapHeight(), 24 * automatic);
    });
    const QPointer<QTimer> accept = real.whenShown([&] { real.window().actClose->trigger(); });
    // The scale asked for the new drawing is left to the takeoff, which gives its own.
    bool scaleAsked = false;
    const QPointer<QTimer> scale = real.whenDialogShows<TdlgAdvScale_base>([&](TdlgAdvScale_base &d) {
        scaleAsked = true;
        d.reject();
    });
    EXPECT_TRUE(real.form->digitize_OpenDwgFile());
    delete accept.data();
    delete scale.data();
    EXPECT_TRUE(scaleAsked);
    ASSERT_TRUE(previewed) << "the open dialog did not preview the set";

    const int dpi = TZavVectorImage::AutomaticResolution(kSheetWidth, kSheetHeight, 0,
                                                         real.window().LEADViewer->VectorImage()->ScreenPixelsPerInch())
                        .DPI;
    ASSERT_GT(dpi, 72);
    const QString line = real.form->DrawingInfo(0);
    EXPECT_EQ(
        storedPicture(line),
        (QStringList{QString::number(dpi), QString::number(dpi), QString::number(36 * dpi), QString::number(24 * dpi)}))
        << line.toStdString();

    // A length along the wall, 1:100 metric: 10 in on the sheet is 25.4 m.
    const double length =
        realwindow::Takeoff1To100(real, realwindow::Kind::SectionLength, [](TfrmAdvOSTakeoffMulti &w) {
            TZavCustomViewer *viewer = w.SelectedViewer();
            ASSERT_NE(viewer, nullptr);
            const double perIn = viewer->DpiX();
            for (double in : {kWallLeftIn, kWallLeftIn + kWallLengthIn})
                QTest::mouseClick(viewer->PointerSurface(), Qt::LeftButton, Qt::NoModifier,
                                  viewer->PointDrawingToScreen({in * perIn, kWallTopIn * perIn}));
        });
    EXPECT_NEAR(length, 25.4, 0.02);
    // The scale prompt comes with its AutoScale notice; nothing else is said.
    for (const TMessageRequest &m : real.said)
        if (m.caption != QLatin1String("AutoScale"))
            ADD_FAILURE() << "message: " << m.caption.toStdString() << ": " << m.message.toStdString();
}
