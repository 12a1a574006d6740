// Invariants: a takeoff printed through the print preview reaches a real print queue (a private
// CUPS scheduler of the test's own) as the estimator set it up, and the file the queue spools is
// the sheet as drawn: one page of the queue's paper, the 10 ft line at 1/8" = 1' exactly 1.25
// inches long, the title block's texts as text, and every text in the print font the estimator
// chose in the preview's font dialog. The session is the shipped host activating the real
// control: the takeoff window, its preview, the print form and the platform's printer; the
// preview's buttons and dialogs are worked by keys alone.
#include "PrivatePrintScheduler.h"

#include "common/PdfProbes.h"
#include "host/WorkbookFile.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <poppler-qt6.h>

namespace {

constexpr int kDpi = 200; // the drawing's resolution
constexpr int kRenderDpi = 144;
// 1/8" = 1' on a drawing of 200 pixels to the inch: 25 pixels a foot.
constexpr int kPixelsPerFoot = 25;
constexpr int kTenFeetY = 1300;
const QString kEighth = QStringLiteral("1/8\" = 1'");

// A drawing information line as the control keeps it: the file's key, then values 1 to 43, for a
// 200-dpi raster sheet measured in feet and inches at 1/8" = 1'.
QString drawingLine(const QString &file, int width, int height)
{
    return file +
        QStringLiteral(",1,0=0,%1,%1,%2,%3,0,1,%4,96,0,0,0,0,1,4,0,0,0,3,1,,-1,0,0,0,1,1,0,0,4,Ground floor,,0,0,,"
                       "0,0,200,280,0,0,,1")
            .arg(QString::number(kDpi), QString::number(width), QString::number(height), kEighth);
}

// A sectional length in red: the 10 ft wall and a 48 ft one above it that makes 1/8" = 1' the
// largest scale at which the takeoff fits the page, so the preview opens at it.
QString takeoffText()
{
    const QString scale = kEighth + QStringLiteral(",96");
    return QStringList{QStringLiteral("//Drawing Data//"),
                       QStringLiteral("1,=1,") + scale + QStringLiteral(",4,OS"),
                       QStringLiteral("2,B2=400,1600,400,1300,255,4,0,0,4,0,") + scale +
                           QStringLiteral(",1,RFU,,,31.38,,,,,,0,,0,0,1,0,,1,3,1,F0,,881,266,0,1,0,0,") + scale +
                           QStringLiteral(",4"),
                       QStringLiteral("3,1,400,%1").arg(kTenFeetY),
                       QStringLiteral("3,3,%1,%2").arg(400 + 10 * kPixelsPerFoot).arg(kTenFeetY),
                       QStringLiteral("3,1,400,400"),
                       QStringLiteral("3,3,%1,400").arg(400 + 48 * kPixelsPerFoot),
                       QString()}
        .join(QStringLiteral("\r\n"));
}

QStringList keys(const QString &name, int times)
{
    QStringList lines;
    for (int i = 0; i < times; ++i)
        lines << QStringLiteral("key ") + name;
    return lines;
}

bool reddish(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) < 110 && qBlue(c) < 110;
}

class PrintQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(scheduler.start(why)) << why.toStdString();
        ASSERT_TRUE(QDir().mkpath(plans()));
    }

    QString project() const { return scheduler.folder() + QStringLiteral("/project"); }
    QString plans() const { return project() + QStringLiteral("/Plans"); }

    // A blank 11 x 8.5 inch sheet and the workbook with the measured wall in Takeoff!B2.
    void writeProject()
    {
        QImage sheet(11 * kDpi, 17 * kDpi / 2, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        const int dotsPerMeter = qRound(kDpi / 0.0254);
        sheet.setDotsPerMeterX(dotsPerMeter);
        sheet.setDotsPerMeterY(dotsPerMeter);
        ASSERT_TRUE(sheet.save(plans() + QStringLiteral("/sheet.png")));

        Workbook book;
        book.ProjectHeader = QStringList{"//Drawing Data//",
                                         "Source=OS",
                                         "Job=Riverside School",
                                         "Location=Level 2",
                                         "Measurement=Walls",
                                         "Version=3",
                                         "Created With Version=1.0.0.0",
                                         "Updated With Version=1.0.0.0",
                                         "LastDrawing=0",
                                         "Last Manager Tab=0",
                                         "DualScale=0",
                                         "ProjectUnits=1",
                                         "DrawingCount=1",
                                         "ShowPrintTitleDialog=0",
                                         ""}
                                 .join(QStringLiteral("\r\n"));
        book.PathData = plans() + QStringLiteral("/\r\n");
        book.DrawingLines << drawingLine(QStringLiteral("sheet.png"), sheet.width(), sheet.height());
        WorkbookCell &wall = book.CellAt(QStringLiteral("Takeoff"), QStringLiteral("B2"));
        wall.Description = QStringLiteral("Walls");
        wall.Quantity = 58;
        wall.DrawingData = takeoffText();
        SaveWorkbookFile(project() + QStringLiteral("/Print.svwb"), book);
    }

    // The host opens the workbook and prints the wall's cell. In the preview (the Print button
    // has the focus) the font button is six buttons on: its dialog takes "Liberation", which
    // chooses the first family of that name, and Return; six buttons back is Print again.
    void printThroughThePreview()
    {
        QStringList script{QStringLiteral("open \"Print.svwb\""), QStringLiteral("select Takeoff!B2"),
                           QStringLiteral("put VisibleDrawingIndex 0")};
        script << keys(QStringLiteral("Tab"), 6) << QStringLiteral("key Space") << QStringLiteral("key Shift+L");
        for (const QChar c : QStringLiteral("IBERATION"))
            script << QStringLiteral("key ") + c;
        script << QStringLiteral("key Return") << keys(QStringLiteral("Shift+Tab"), 6) << QStringLiteral("key Space")
               << QStringLiteral("key Escape") << QStringLiteral("print") << QStringLiteral("expect result 1")
               << QString();
        QFile file(project() + QStringLiteral("/print.hostscript"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script.join(u'\n').toUtf8());
        file.close();

        QProcessEnvironment env = scheduler.environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("SCRIBVANE_FOLDERS_ROOT"), scheduler.folder() + QStringLiteral("/folders"));
        // The paper a sheet is laid out on follows the locale where no printer decides it; one
        // locale for every machine.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        QProcess host;
        host.setProcessEnvironment(env);
        host.setWorkingDirectory(project());
        host.setProcessChannelMode(QProcess::MergedChannels);
        host.start(QStringLiteral(SCRIBVANE_HOST_PATH),
                   {QStringLiteral("--register"), QStringLiteral(SCRIBVANE_LIBRARY_PATH), QStringLiteral("--script"),
                    QStringLiteral("print.hostscript")});
        const bool finished = host.waitForFinished(180000);
        const QString output = QString::fromUtf8(host.readAll());
        ASSERT_TRUE(finished) << output.toStdString();
        ASSERT_EQ(host.exitCode(), 0) << output.toStdString();
        ASSERT_TRUE(output.contains(QStringLiteral("result 1 as expected"))) << output.toStdString();
        QString why;
        ASSERT_TRUE(scheduler.waitForCompletedJob(60000, why)) << why.toStdString();
    }

    PrivatePrintScheduler scheduler;
};

TEST_F(PrintQueueTest, TheSpooledSheetIsTheTakeoffAsPrintedFromThePreview)
{
    ASSERT_NO_FATAL_FAILURE(writeProject());
    ASSERT_NO_FATAL_FAILURE(printThroughThePreview());
    const QString spooled = scheduler.spooledFile();
    ASSERT_TRUE(QFileInfo(spooled).size() > 0) << scheduler.log().toStdString();

    // The queue's own paper, A4, upright.
    EXPECT_EQ(pdfprobe::PageCount(spooled), 1);
    const QSizeF page = pdfprobe::PageSize(spooled);
    EXPECT_NEAR(page.width(), 595, 1);
    EXPECT_NEAR(page.height(), 842, 1);

    // The title block's texts are text on the sheet.
    const QString text = pdfprobe::PageText(spooled);
    for (const QString &expected : {QStringLiteral("Project: Riverside School"), QStringLiteral("Location: Level 2"),
                                    QStringLiteral("Estimator: Walls"), QStringLiteral("Print Scale: 1/8\"")}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(text.contains(expected)) << text.toStdString();
    }

    // The 10 ft wall, the lower of the two red lines, is 1.25 inches long: from the first red
    // pixel's centre to the last one's in its rows, within half a point.
    const QImage picture = pdfprobe::RenderPage(spooled, kRenderDpi);
    ASSERT_FALSE(picture.isNull());
    std::map<int, std::pair<int, int>> redRows; // row: first and last red column
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (reddish(picture.pixel(x, y))) {
                auto [it, added] = redRows.try_emplace(y, x, x);
                it->second.second = x;
            }
    ASSERT_FALSE(redRows.empty()) << "no red takeoff on the sheet";
    // The rows of the lowest red band, its label included.
    int first = picture.width(), last = -1, bandTop = redRows.rbegin()->first;
    for (auto it = redRows.rbegin(); it != redRows.rend() && bandTop - it->first <= 3; ++it) {
        bandTop = it->first;
        first = std::min(first, it->second.first);
        last = std::max(last, it->second.second);
    }
    EXPECT_NEAR((last - first) / double(kRenderDpi), 1.25, 0.5 / 72);

    // Every text, the title block's and the measurements', in the font chosen in the preview.
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(spooled);
    ASSERT_TRUE(document);
    const QList<Poppler::FontInfo> fonts = document->fonts();
    ASSERT_FALSE(fonts.isEmpty());
    for (const Poppler::FontInfo &font : fonts) {
        SCOPED_TRACE(font.name().toStdString());
        EXPECT_TRUE(font.name().contains(QStringLiteral("LiberationMono")));
        EXPECT_TRUE(font.isEmbedded());
    }
}

} // namespace
