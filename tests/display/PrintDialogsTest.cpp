// Invariants: the margins dialog offers only the margins the printer can reach (its unprintable
// edge in its resolution) and moves a choice it cannot reach to the next size up; a value that is
// no choice shows as one inch; the right-and-bottom choice answers for both; a printer without a
// resolution closes the dialog at once as Cancel. The options dialog keeps the decimal places
// between 1 and 4.
#include "display/dlg_AdvMargins.h"
#include "display/dlg_AdvPrintOptions.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh fixture, so settings never pass from one test to another. Rows looped
// over inside one test share the same dialog, though, and must set everything they depend on.
class MarginsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { dialog.setINIFile(dir.filePath(QStringLiteral("settings.ini"))); }
    // Shows the dialog and lets it settle, as the preview runs it.
    void show()
    {
        dialog.show();
        QApplication::processEvents();
    }
    // Declared before the dialog and so destroyed after it: the directory of the settings file
    // exists for the dialog's whole life.
    QTemporaryDir dir;
    TdlgAdvMargins dialog;
};

TEST_F(MarginsDialogTest, OnlyTheMarginsThePrinterReachesAreOffered)
{
    struct Row
    {
        const char *name;
        int edge; // the left edge in printer pixels at 200 dpi
        double chosen;
        std::array<bool, 3> enabled;
        double shown;
    };
    // The two rules differ at equality. A margin is enabled only if it is larger than the edge,
    // but a choice moves only if it is smaller: 50 pixels / 200 dpi = 0.25 inch disables the
    // quarter inch yet leaves it chosen. At 120 pixels, 0.6 inch, the half inch moves to one inch.
    // One inch has no next size, so it stays chosen even when disabled.
    const Row rows[] = {
        {"no edge", 0, 0.25, {true, true, true}, 0.25},
        {"an edge of 0.3 inch moves a quarter inch to a half", 60, 0.25, {false, true, true}, 0.5},
        {"an edge of exactly 0.25 inch keeps the quarter inch", 50, 0.25, {false, true, true}, 0.25},
        {"an edge of 0.6 inch leaves one inch", 120, 0.5, {false, false, true}, 1.0},
        {"an edge of an inch leaves nothing", 200, 1.0, {false, false, false}, 1.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Qt sends no show event to a dialog that is already visible, so hiding it gives each row
        // a showing of its own, after its edges are set.
        dialog.hide();
        dialog.fPPIX = dialog.fPPIY = 200;
        dialog.fOffset_L = row.edge;
        dialog.fOffSet_T = dialog.fOffset_R = dialog.fOffSet_B = 0;
        dialog.setMargin_L(row.chosen);
        show();
        EXPECT_EQ(dialog.rbLeft_1->isEnabled(), row.enabled[0]);
        EXPECT_EQ(dialog.rbLeft_2->isEnabled(), row.enabled[1]);
        EXPECT_EQ(dialog.rbLeft_4->isEnabled(), row.enabled[2]);
        EXPECT_EQ(dialog.Margin_L(), row.shown);
        EXPECT_TRUE(dialog.rbTop_1->isEnabled()) << "the other groups have their own edges";
    }
}

// Only the right margin is set, and both getters must answer alike. The right edge, 10 / 200 =
// 0.05 inch, would allow a quarter inch; the bottom one, 60 / 200 = 0.3 inch, rules it out and
// moves both to a half.
TEST_F(MarginsDialogTest, RightAndBottomShareTheirLargerEdge)
{
    dialog.fPPIX = dialog.fPPIY = 200;
    dialog.fOffset_L = dialog.fOffSet_T = 0;
    dialog.fOffset_R = 10;
    dialog.fOffSet_B = 60;
    dialog.setMargin_R(0.25);
    show();
    EXPECT_FALSE(dialog.rbOther_1->isEnabled());
    EXPECT_EQ(dialog.Margin_R(), 0.5);
    EXPECT_EQ(dialog.Margin_B(), 0.5);
}

// The dialog is never shown here, so the setter itself must fall back to one inch. It does not
// round to a neighbour: 0 also gives 1.
TEST_F(MarginsDialogTest, AValueThatIsNoChoiceShowsAsOneInch)
{
    struct Row
    {
        double value, shown;
    };
    for (const Row &row : {Row{0.25, 0.25}, Row{0.5, 0.5}, Row{1, 1}, Row{0.75, 1}, Row{0, 1}}) {
        SCOPED_TRACE(row.value);
        dialog.setMargin_T(row.value);
        EXPECT_EQ(dialog.Margin_T(), row.shown);
    }
}

TEST_F(MarginsDialogTest, APrinterWithoutAResolutionClosesTheDialogAsCancel)
{
    dialog.fPPIX = 0;
    // Stays -1 if the dialog never finishes, which tells that case from a Cancel.
    int result = -1;
    QObject::connect(&dialog, &QDialog::finished, [&](int r) { result = r; });
    show();
    QApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(result, rtl::mrCancel);
}

TEST_F(MarginsDialogTest, TheGroupsShareTheWidthInThirds)
{
    dialog.resize(500, 300);
    show();
    // The 24 pixels are the 8 at each side plus two gaps of 4 between the groups.
    const int w = (dialog.pnlDlgMain->contentsRect().width() - 24) / 3;
    EXPECT_EQ(dialog.GroupBox1->geometry(), QRect(8, 8, w, dialog.pnlDlgMain->contentsRect().height() - 12));
    EXPECT_EQ(dialog.GroupBox2->x(), 8 + w + 4);
    EXPECT_EQ(dialog.GroupBox3->x(), 8 + 2 * w + 8);
    EXPECT_EQ(dialog.rbLeft_2->width(), dialog.GroupBox1->contentsRect().width() - 20);
}

TEST(PrintOptionsDialogTest, DecimalPlacesStayBetweenOneAndFour)
{
    TdlgAdvPrintOptions dialog;
    dialog.setDecimalPlaces(2);
    dialog.edtDecimalPlaces->setFocus();
    // One press reaches 1 from 2; the other four must change nothing. Likewise three of the eight
    // presses up reach 4.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(dialog.edtDecimalPlaces, Qt::Key_Down);
    EXPECT_EQ(dialog.DecimalPlaces(), 1);
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(dialog.edtDecimalPlaces, Qt::Key_Up);
    EXPECT_EQ(dialog.DecimalPlaces(), 4);
}

TEST(PrintOptionsDialogTest, TheChoicesReadBackAsSet)
{
    TdlgAdvPrintOptions dialog;
    EXPECT_EQ(dialog.StyleLegendLocation(), 1) << "lower left until set";
    dialog.setCompressPDF(true);
    dialog.setPrintStyle_2nd(true);
    dialog.setStyleLegendLocation(3);
    dialog.setDecimalSeparator(2);
    EXPECT_TRUE(dialog.CompressPDF());
    EXPECT_TRUE(dialog.PrintStyle_2nd());
    EXPECT_EQ(dialog.StyleLegendLocation(), 3);
    EXPECT_EQ(dialog.DecimalSeparator(), 2);
    EXPECT_EQ(dialog.cmbDecimalSep->currentText().toStdString(), ",");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Print Options");
    // Ties the stored number to what the user reads: location 3 is the button at index 3.
    EXPECT_EQ(dialog.rgLegendLocationItems[3]->text().toStdString(), "Lower Right");
}

} // namespace
