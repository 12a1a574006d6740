// The font dialogs of the takeoff window as the control builds it:
// - the comment dialog's "Font..." offers scalable families only and the sixteen basic colours,
//   starting in the comment's colour; a comment of the window belongs to the takeoff cell, so a
//   colour chosen there leaves the comment, as placed and stored, in the cell's colour while the
//   family, style and size chosen are the comment's;
// - the print preview's font dialog offers scalable families only, and the font and colour chosen
//   there reach the printed PDF.
#include "common/PdfProbes.h"
#include "control/RealTakeoffWindow.h"
#include "dialogs/ScalableFontDialog.h"
#include "dialogs/ZavAdvAnnotateDlg.h"
#include "display/fAdvPrntPrvwOSM.h"
#include "display/zavAdvTitle.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

using realwindow::RealTakeoffWindow;

namespace {

// What the print test expects back after choosing the colour list's "Red" entry.
constexpr rtl::TColor kRed = rtl::RGB(255, 0, 0);

// A bitmap-only family, added for the run: fonts of it print jagged and are never offered.
QString bitmapFamily()
{
    // The static local runs the lambda once per process, so both tests share one registration of
    // the font. When the file can't be loaded, the id has no families and the name stays empty for
    // the rest of the run; each test asserts on that first.
    static const QString family = [] {
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral(SCRIBVANE_FIXTURES_DIR "/fonts/PlotterDots.bdf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

QStringList offeredFamilies(const ScalableFontDialog &dialog)
{
    QStringList families;
    for (int i = 0; i < dialog.lstFamily->count(); ++i)
        families.append(dialog.lstFamily->item(i)->text());
    return families;
}

// The match is exact, so a longer family name that merely contains the text is not taken. A failed
// assertion returns from this function only: the caller's handler goes on and still presses OK,
// with the list's earlier selection.
void pick(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    list->setCurrentItem(found.first());
}

// Keeps the order of the combo box, which the caller compares as well as the names.
QStringList offeredColours(const ScalableFontDialog &dialog)
{
    QStringList colours;
    for (int i = 0; i < dialog.cmbColor->count(); ++i)
        colours.append(dialog.cmbColor->itemText(i));
    return colours;
}

// The font of the comment's font line in the draw list's text: the line's kind, the code 27,
// two zeros and the font.
QStringList commentFontFields(const QString &drawing)
{
    // Splitting on runs of line ends copes with CR, LF and both together. The size check comes
    // first because it guards the indexes after it and ensures at least one font field. A line
    // "k,27,0,0,a,b,c,d" gives {a, b, c, d}; the first such line wins.
    for (const QString &line : drawing.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
        const QStringList fields = line.split(u',');
        if (fields.size() > 4 && fields[1] == QLatin1String("27") && fields[2] == QLatin1String("0") &&
            fields[3] == QLatin1String("0"))
            return fields.mid(4);
    }
    // An empty list means no font line was found; the caller's size assertion turns that into a
    // failure.
    return {};
}

} // namespace

TEST(TakeoffWindowFonts, TheCommentFontDialogOffersScalableFontsAndColoursAndKeepsTheCellsColour)
{
    // Without a loaded family that really is bitmap-only, the later check that it is not offered
    // would pass without proving anything.
    ASSERT_FALSE(bitmapFamily().isEmpty());
    ASSERT_FALSE(QFontDatabase::isScalable(bitmapFamily()));
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("plan.pdf"));
    // Each dialog's handler is registered before the click or trigger that opens the dialog, the
    // font dialog's inside the comment dialog's. The flag shows that the outer handler ran;
    // otherwise its expectations would be skipped unnoticed.
    DuringAreaTakeoff(real, [&real](TfrmAdvOSTakeoffMulti &w) {
        bool commentShown = false;
        real.whenDialogShows<TdlgAdvAnnotate>([&](TdlgAdvAnnotate &comment) {
            commentShown = true;
            comment.memAnnotate->setPlainText(QStringLiteral("Check the lintel"));
            // Drops earlier messages, so the emptiness check after the font dialog covers that
            // dialog alone.
            real.said.clear();
            const rtl::TColor cell = comment.LineColor();
            // The colour picked must differ from the cell's, or keeping the cell's colour could
            // not be told from taking the choice: Blue normally, Red when the cell is already
            // blue.
            const QString other = cell == rtl::RGB(0, 0, 255) ? QStringLiteral("Red") : QStringLiteral("Blue");
            real.whenDialogShows<ScalableFontDialog>([&](ScalableFontDialog &font) {
                const QStringList families = offeredFamilies(font);
                EXPECT_TRUE(families.contains(QStringLiteral("DejaVu Serif")));
                EXPECT_FALSE(families.contains(bitmapFamily())) << "a bitmap-only family is not offered";
                // Only the first sixteen entries are compared, in order; further entries after
                // them are allowed.
                EXPECT_EQ(offeredColours(font).mid(0, 16),
                          (QStringList{"Black", "Maroon", "Green", "Olive", "Navy", "Purple", "Teal", "Gray", "Silver",
                                       "Red", "Lime", "Yellow", "Blue", "Fuchsia", "Aqua", "White"}));
                EXPECT_EQ(font.currentFont().Color, cell) << "the dialog starts in the comment's colour";
                pick(font.lstFamily, QStringLiteral("DejaVu Serif"));
                pick(font.lstStyle, QStringLiteral("Bold"));
                pick(font.lstSize, QStringLiteral("14"));
                font.cmbColor->setCurrentIndex(font.cmbColor->findText(other));
                font.btnOK->click();
            });
            comment.btnFont->click();
            EXPECT_TRUE(real.said.empty());
            EXPECT_EQ(comment.AnnotateFont().Name, QStringLiteral("DejaVu Serif"));
            EXPECT_EQ(comment.AnnotateFont().Style, rtl::TFontStyles(rtl::fsBold));
            EXPECT_EQ(comment.AnnotateFont().size(), 14);
            EXPECT_EQ(comment.LineColor(), cell) << "the cell's comment keeps the cell's colour";
            EXPECT_EQ(comment.AnnotateFont().Color, cell);
            comment.btnOK->click();
        });
        w.actAnnotate->trigger();
        ASSERT_TRUE(commentShown);
        const rtl::TColor cell = w.DrawList()->LineColor();
        TZavCustomViewer *viewer = w.SelectedViewer();
        // Accepting the dialog does not finish the job: this click on the drawing places the
        // comment, and only then is its font line looked up.
        QTest::mouseClick(viewer->PointerSurface(), Qt::LeftButton, Qt::NoModifier,
                          viewer->PointDrawingToScreen({300, 200}));
        const QStringList font = commentFontFields(w.DrawList()->compressDrawing());
        // Fields 1 (colour) and 3 (family) are read below, hence at least four.
        ASSERT_GE(font.size(), 4) << w.DrawList()->compressDrawing().toStdString();
        EXPECT_EQ(font[1].toInt(), cell) << "the placed comment is in the cell's colour";
        EXPECT_EQ(font[3], QStringLiteral("DejaVu Serif"));
    });
}

TEST(TakeoffWindowFonts, ThePrintFontChosenInThePreviewReachesThePrintedPdf)
{
    ASSERT_FALSE(bitmapFamily().isEmpty());
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("plan.pdf"));
    const QString pdf = real.plans.filePath(QStringLiteral("printed.pdf"));
    // Declared outside the handlers because it is filled while the preview is open and checked
    // after the takeoff has ended.
    rtl::TFont chosen;
    DuringAreaTakeoff(real, [&](TfrmAdvOSTakeoffMulti &w) {
        realwindow::DrawTriangle(w);
        bool previewShown = false;
        real.whenDialogShows<TfrmAdvPrintPrvwOSM>([&](TfrmAdvPrintPrvwOSM &preview) {
            previewShown = true;
            real.whenDialogShows<ScalableFontDialog>([&](ScalableFontDialog &font) {
                EXPECT_FALSE(offeredFamilies(font).contains(bitmapFamily())) << "a bitmap-only family is not offered";
                pick(font.lstFamily, QStringLiteral("DejaVu Serif"));
                pick(font.lstStyle, QStringLiteral("Regular"));
                pick(font.lstSize, QStringLiteral("14"));
                font.cmbColor->setCurrentIndex(font.cmbColor->findText(QStringLiteral("Red")));
                font.btnOK->click();
            });
            preview.sbFont->click();
            // Read after the font dialog is accepted and before the preview closes.
            chosen = preview.PrintFont();
            real.whenDialogShows<QFileDialog>([&](QFileDialog &save) { testsupport::AnswerFileDialog(save, pdf); });
            preview.sbPDF->click();
            preview.sbClose->click();
        });
        // The titles are asked for once a project.
        real.whenDialogShows<TfrmAdvTitle>([](TfrmAdvTitle &title) { title.btnOK->click(); },
                                           testsupport::WindowWait::MayNotShow);
        w.actFilePrintExecute();
        EXPECT_TRUE(previewShown) << "the print preview did not show";
    });
    EXPECT_EQ(chosen.Name, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(chosen.Color, kRed);
    // The box of a title known to be on the page tells where to look for ink; an empty box means
    // the text was not found.
    const QRectF title = pdfprobe::TextBox(pdf, QStringLiteral("Print Scale:"));
    ASSERT_FALSE(title.isEmpty()) << pdfprobe::PageText(pdf).toStdString();
    const QImage page = pdfprobe::RenderPage(pdf, 144);
    ASSERT_FALSE(page.isNull());
    // Converts points (72 to the inch) to pixels of the 144 dpi image, a factor of 2. A title
    // centred at (100, 50) and 12 points high is probed around pixel (200, 100) with a reach of
    // 12.
    const double pixels = 144.0 / 72.0;
    const QColor ink = pdfprobe::InkColor(page, int(title.center().x() * pixels), int(title.center().y() * pixels),
                                          int(title.height() * pixels / 2));
    ASSERT_TRUE(ink.isValid()) << "the title is printed";
    // Pure red is (255, 0, 0), but smoothed glyph edges blend with the paper, so the limits are
    // loose. Black ink would still fail on red, and white paper on green and blue.
    EXPECT_GT(ink.red(), 150) << "the title is printed in the chosen red";
    EXPECT_LT(ink.green(), 90);
    EXPECT_LT(ink.blue(), 90);
}
