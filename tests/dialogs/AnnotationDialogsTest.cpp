// Invariants: an arrow starts at one of eight places around its comment's box, picked as the one
// nearest a press, and the up-down cycles through them; a comment can be chosen only when the
// drawing has comments, and choosing one takes its colour. A comment's box is its text measured
// at the zoomed size with the border's margin; OK needs text; Cancel changes nothing; a font the
// drawing cannot make is refused with a warning; a takeoff cell's comment keeps the cell's
// colour.
#include "TestSupport.h"
#include "dialogs/AdvLineStyle.h"
#include "dialogs/ZavAdvAnnotateDlg.h"
#include "platform/paint/Graphics.h"
#include "platform/rtl/Rounding.h"

#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTest>

// Checks the arrow and comment box geometry as plain functions, then works the line style form and
// the comment dialog through their widgets. The line style form is used directly, without a modal
// run. The comment dialog runs through Execute: a whenModal handler edits the open form and clicks
// a button, and the values that reach the component are checked afterwards. The AnnotateDialog
// fixture gives each of its tests a new component with its own settings file and list of warnings.
TEST(ArrowPositions, EightPlacesAroundTheBox)
{
    // Built from two corner points, so right() is exactly 112 and bottom() is 92. The middles are
    // then (12 + 112) / 2 = 62 and (12 + 92) / 2 = 52.
    const QRect r(QPoint(12, 12), QPoint(112, 92));
    // The index is the position: 0 is the top left corner, and the numbers run down the left side,
    // along the bottom, up the right side and back along the top to 7.
    const QPoint expected[] = {{12, 12}, {12, 52}, {12, 92}, {62, 92}, {112, 92}, {112, 52}, {112, 12}, {62, 12}};
    for (int position = 0; position < 8; ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(ArrowStartPoint(r, position), expected[position]);
        EXPECT_EQ(NearestArrowPosition(r, expected[position]), position);
    }
    EXPECT_EQ(ArrowStartPoint(r, 9), QPoint(12, 12)) << "outside 1 to 7 counts as 0";
    struct Row
    {
        const char *name;
        QPoint pressed;
        int position;
    };
    // From the centre (62, 52) the middles of the top and bottom are 40 away and those of the
    // sides 50. Positions 3 and 7 tie, and the lower number wins. A press outside the box counts
    // too: (500, -100) goes to the top right corner, 6.
    const Row rows[] = {
        {"just below the middle of the left side", {13, 55}, 1},
        {"far outside", {500, -100}, 6},
        {"the centre: the first of equal distances", {62, 52}, 3},
        {"near the bottom-right corner", {100, 85}, 4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NearestArrowPosition(r, row.pressed), row.position);
    }
    EXPECT_EQ(WrapArrowPosition(8), 0);
    // In C++ -1 % 8 is -1, so a bare remainder would not give the 7 expected here.
    EXPECT_EQ(WrapArrowPosition(-1), 7);
    EXPECT_EQ(WrapArrowPosition(3), 3);
}

TEST(LineStyleDialog, TheUpDownCyclesThroughThePositions)
{
    ScopedScreen screen(96);
    TdlgAdvLineStyle form;
    // Starts at the last position, so one step up has to pass the end and come round to 0, and one
    // step down has to go back to 7.
    form.setAssociatedLocation(7);
    form.udComment->stepUp();
    // Pending events run before the position is read, so a change that the form makes through a
    // posted event counts as well.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.AssociatedLocation(), 0);
    form.udComment->stepDown();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.AssociatedLocation(), 7);

    // With 12 pixels left free on each side this size gives the box of the first test: 124 - 12 =
    // 112 and 104 - 12 = 92. The press at (13, 55) then means position 1, as it does there.
    form.pbComment->resize(124, 104);
    form.PressPosition(QPoint(13, 55));
    EXPECT_EQ(form.AssociatedLocation(), 1);
}

TEST(LineStyleDialog, CommentsAndTheirColours)
{
    ScopedScreen screen(96);
    TdlgAdvLineStyle form;
    form.setCommentLines(QString());
    EXPECT_FALSE(form.chkAttach->isChecked());
    EXPECT_FALSE(form.chkAttach->isEnabled());
    EXPECT_EQ(form.AssociatedComment(), -1);

    // Each line is a decimal colour, a comma and the text. Only the first comma separates, so the
    // second comment keeps its own, and the line break at the end adds no fourth entry.
    form.setCommentLines(QStringLiteral("255,First\r\n65280,Second, with a comma\r\n16711680,Third\r\n"));
    EXPECT_TRUE(form.chkAttach->isEnabled());
    ASSERT_EQ(form.cmbComment->count(), 3);
    EXPECT_EQ(form.cmbComment->itemText(1), QStringLiteral("Second, with a comma"));

    // Index 5 is past the three comments: the attach box is ticked, but nothing is chosen and the
    // index reads back as -1.
    form.setAssociatedComment(5);
    EXPECT_TRUE(form.chkAttach->isChecked());
    EXPECT_EQ(form.cmbComment->currentIndex(), -1);
    // The form is never shown, so isVisible would be false for each widget. isVisibleTo tells
    // whether the widget would appear if the form did.
    EXPECT_FALSE(form.pbComment->isVisibleTo(&form)) << "no comment chosen, no position";
    EXPECT_EQ(form.AssociatedComment(), -1);

    form.cmbComment->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it to make the form take the comment's colour. 65280 is 255 * 256, full green, which
    // the colour field names "Lime".
    emit form.cmbComment->activated(1);
    EXPECT_EQ(form.LineColor(), rtl::RGB(0, 255, 0));
    EXPECT_EQ(form.cmbLineColor->text(), QStringLiteral("Lime"));
    EXPECT_TRUE(form.pbComment->isVisibleTo(&form));
    EXPECT_EQ(form.AssociatedComment(), 1);

    form.setAssociatedArrow(false);
    EXPECT_EQ(form.AssociatedComment(), -1);
    EXPECT_FALSE(form.cmbComment->isVisibleTo(&form));
}

TEST(LineStyleDialog, WidthsAndTheArrowPart)
{
    ScopedScreen screen(96);
    TdlgAdvLineStyle form;
    form.setLineWidth(5);
    // A refused width is dropped, not brought into range: after 0 and after 9 the earlier 5 still
    // stands.
    for (int refused : {0, 9}) {
        form.setLineWidth(refused);
        EXPECT_EQ(form.LineWidth(), 5) << refused;
    }
    form.setLineColor(rtl::RGB(255, 0, 0));
    EXPECT_EQ(form.cmbLineColor->text(), QStringLiteral("Red"));

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Arrow Properties"));
    form.setShowArrow(false);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Annotation Line Properties"));
    EXPECT_EQ(form.HelpCtx(), 6470);
    EXPECT_TRUE(form.pnlArrow->isHidden());
    // A hidden widget keeps its size, so the height of pnlArrow can still be taken off after the
    // panel is gone from view.
    EXPECT_EQ(form.minimumHeight(), form.height() - form.pnlArrow->height());
    form.setShowArrow(true);
    EXPECT_EQ(form.HelpCtx(), 6450);
}

TEST(AnnotateRect, TheTextsBoxWithTheBordersMargin)
{
    const QString family = QStringLiteral("DejaVu Sans");
    const QString text = QStringLiteral("Check\nthis wall");
    // The expected sizes are measured here with the same font and class instead of being written
    // as numbers, so they follow the font that the machine really has.
    const paint::Graphics measuring(nullptr);
    const QRectF at10 = measuring.MeasureString(text, paint::GraphicsFont(family, 10, 0), QPointF(0, 0));
    const int w = rtl::RoundToInt(at10.width()), h = rtl::RoundToInt(at10.height());
    struct Row
    {
        const char *name;
        double zoom;
        int lineWidth;
        QRect box;
    };
    // The margin depends on both values: 8 for width 2, 6 for width 1, and half of 8 at zoom 0.5.
    // The text's size is halved before it is rounded, because halving the rounded size could be
    // one pixel out.
    const Row rows[] = {
        {"zoom 1: 8 on every side", 1, 2, QRect(QPoint(-8, -8), QPoint(w + 8, h + 8))},
        {"zoom 0.5: halved, 4 on every side", 0.5, 2,
         QRect(QPoint(-4, -4),
               QPoint(rtl::RoundToInt(at10.width() * 0.5) + 4, rtl::RoundToInt(at10.height() * 0.5) + 4))},
        {"width 1 at zoom 1: 6 on every side", 1, 1, QRect(QPoint(-6, -6), QPoint(w + 6, h + 6))},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ComputeAnnotateRect(family, 10, 0, row.zoom, row.lineWidth, text), row.box);
    }
    const QRectF at20 = measuring.MeasureString(text, paint::GraphicsFont(family, 20, 0), QPointF(0, 0));
    const QRect zoomed = ComputeAnnotateRect(family, 10, 0, 2, 2, text);
    // The 16 is 8 on each side, the same as at zoom 1, so the margin does not grow with this zoom
    // although the text does. right() - left() is used because QRect's width() is one more.
    EXPECT_EQ(zoomed.right() - zoomed.left(), rtl::RoundToInt(at20.width()) + 16)
        << "zoomed text is measured at its zoomed size";
}

namespace {

// A comment dialog over its own settings file; the warnings it sends are collected.
class AnnotateDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dlg.setINIFile(dir.filePath(QStringLiteral("settings.ini")));
        dlg.setText(QStringLiteral("Old text"));
        dlg.AnnotationFont.Name = QStringLiteral("DejaVu Sans");
        dlg.LineColor = rtl::RGB(0, 0, 255);
        // Takes the place of a message box, so a warning cannot stop a test. The caption and type
        // are checked for each message, whichever test causes it.
        dlg.OnMessageEvent = [this](const QString &caption, const QString &message, rtl::TMsgDlgType type,
                                    rtl::TMsgDlgButtons, int, rtl::TMsgDlgBtn, int &result, QObject *) {
            EXPECT_EQ(caption, QStringLiteral("Annotation Font"));
            EXPECT_EQ(type, rtl::TMsgDlgType::mtWarning);
            warnings << message;
            result = rtl::mrOk;
        };
    }

    // Members are destroyed in reverse order, so the dialog goes before the screen setting and the
    // directory that holds its settings file.
    QTemporaryDir dir;
    ScopedScreen screen{96};
    TZavAdvAnnotateDlg dlg{nullptr};
    QStringList warnings;
};

// Size 14 differs from the 12 points of the memo, so a test can tell the chosen font from the one
// used for display.
rtl::TFont fontIn(rtl::TColor colour, const QString &name = QStringLiteral("DejaVu Serif"))
{
    rtl::TFont font;
    font.Name = name;
    font.setSize(14);
    font.Color = colour;
    return font;
}

} // namespace

TEST_F(AnnotateDialog, OkNeedsText)
{
    whenModal<TdlgAdvAnnotate>([](TdlgAdvAnnotate *f) {
        EXPECT_EQ(f->Text(), QStringLiteral("Old text"));
        f->memAnnotate->clear();
        f->btnOK->click();
    });
    EXPECT_FALSE(dlg.Execute());
    // The component returns its text with a line break after the last line, while the form showed
    // it without one.
    EXPECT_EQ(dlg.Text(), QStringLiteral("Old text\r\n"));
    EXPECT_EQ(dlg.Form(), nullptr);

    dlg.Zoom = 1;
    dlg.SetFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    whenModal<TdlgAdvAnnotate>([](TdlgAdvAnnotate *f) {
        f->setText(QStringLiteral("First\nSecond"));
        f->seLineWidth->setValue(3);
        f->btnOK->click();
    });
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.Count(), 2);
    EXPECT_EQ(dlg.getLine(1), QStringLiteral("Second"));
    EXPECT_EQ(dlg.getLine(-1), QString());
    EXPECT_EQ(dlg.getLine(2), QString());
    EXPECT_EQ(dlg.LineWidth, 3);
    // The box has to use the width 3 just chosen in the form, and the text without a line break at
    // its end.
    EXPECT_EQ(dlg.AnnotateRect(),
              ComputeAnnotateRect(QStringLiteral("DejaVu Sans"), 10, 0, 1, 3, QStringLiteral("First\nSecond")));
}

TEST_F(AnnotateDialog, OutOfRangeValuesShowTheirDefaults)
{
    dlg.LineWidth = 9;
    dlg.LineStyle = 5;
    whenModal<TdlgAdvAnnotate>([](TdlgAdvAnnotate *f) {
        EXPECT_EQ(f->seLineWidth->value(), 2);
        EXPECT_EQ(f->cmbLineStyle->currentText(), QStringLiteral("Solid"));
        f->setLineWidth(0);
        EXPECT_EQ(f->LineWidth(), 2);
        f->setLineStyle(3);
        EXPECT_EQ(f->LineStyle(), 3);
        f->btnCancel->click();
    });
    EXPECT_FALSE(dlg.Execute());
    // The form showed 2 and "Solid" in place of these values. Its replacements stay in the form
    // after Cancel, so the component still holds 9 and 5.
    EXPECT_EQ(dlg.LineWidth, 9) << "Cancel changes nothing";
    EXPECT_EQ(dlg.LineStyle, 5);
}

TEST_F(AnnotateDialog, AChosenFontsColourFollowsTheKindOfComment)
{
    struct Row
    {
        const char *name;
        bool takeoffCell;
        rtl::TColor fontColour;
        rtl::TColor lineColour;
        QString field;
    };
    const Row rows[] = {
        {"an ordinary comment takes the font's colour", false, rtl::RGB(255, 0, 0), rtl::RGB(255, 0, 0), "Red"},
        {"a takeoff cell's comment keeps the cell's colour", true, rtl::RGB(0, 0, 255), rtl::RGB(0, 0, 255), "Blue"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        dlg.TakeoffCell = row.takeoffCell;
        // The component is shared by the rows and the first one leaves it red, so the colour is
        // set back to blue each time.
        dlg.LineColor = rtl::RGB(0, 0, 255);
        const Row *r = &row;
        whenModal<TdlgAdvAnnotate>([r](TdlgAdvAnnotate *f) {
            EXPECT_EQ(f->cmbLineColor->isVisibleTo(f), !r->takeoffCell);
            // The takeoff cell is offered a cyan font. Blue in the form and later in
            // AnnotationFont.Color can then only have come from the cell.
            f->ApplyChosenFont(fontIn(r->takeoffCell ? rtl::RGB(0, 255, 255) : r->fontColour));
            EXPECT_EQ(f->LineColor(), r->lineColour);
            EXPECT_EQ(f->cmbLineColor->text(), r->field);
            EXPECT_EQ(f->memAnnotate->font().pointSize(), 12) << "the memo shows the font at 12 points";
            f->btnOK->click();
        });
        ASSERT_TRUE(dlg.Execute());
        EXPECT_EQ(dlg.LineColor, row.lineColour);
        EXPECT_EQ(dlg.AnnotationFont.Name, QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(dlg.AnnotationFont.size(), 14);
        EXPECT_EQ(dlg.AnnotationFont.Color, row.lineColour);
    }
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(AnnotateDialog, AFontTheDrawingCannotMakeIsRefused)
{
    // The test means nothing on a machine that has this family, so it stops here in that case.
    ASSERT_FALSE(QFontDatabase::hasFamily(QStringLiteral("No Such Font Family")));
    whenModal<TdlgAdvAnnotate>([](TdlgAdvAnnotate *f) {
        // A refusal covers the whole font: the name stays as it was, and the red that came with it
        // does not reach the line colour. OK still works afterwards.
        f->ApplyChosenFont(fontIn(rtl::RGB(255, 0, 0), QStringLiteral("No Such Font Family")));
        EXPECT_EQ(f->AnnotateFont().Name, QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(f->LineColor(), rtl::RGB(0, 0, 255));
        f->btnOK->click();
    });
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(warnings, QStringList{QStringLiteral("The selected font is not supported. Select a different font.")});
    EXPECT_EQ(dlg.AnnotationFont.Name, QStringLiteral("DejaVu Sans"));
}
