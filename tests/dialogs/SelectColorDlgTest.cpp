// Invariants: the colour dialog returns a colour only on OK; a click on a swatch picks its colour
// with its name; typed values apply once, after the last change, and a standard colour typed in
// is selected in its grid with the dialog's message; additional colours reach the settings only
// on OK and come back on the next run; the close colours offer named colours and OK takes one;
// the colour field names its colour, selects a typed name and takes the dialog's colour.
#include "dialogs/SelectColorDlg.h"
#include "TestSupport.h"
#include "dialogs/AdvFillStyle.h"
#include "dialogs/ZavAdvColorLookup.h"
#include "dialogs/ZavAdvFillStyleLookup.h"
#include "model/DrawingHelpers.h"
#include "platform/ini/IniFile.h"
#include "platform/paint/HatchPatterns.h"

#include <QPainter>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The middle of the cell, in the grid's own coordinates, so that a simulated click lands well away
// from the cell's edges.
QPoint cellCentre(const ColorCellGrid *grid, int index)
{
    return grid->CellOrigin(index) + QPoint(ColorCellGrid::kCellSize / 2, ColorCellGrid::kCellSize / 2);
}

// A colour dialog over its own settings file; the messages it shows are collected and answered.
class SelectColor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dlg.setINIFile(dir.filePath(QStringLiteral("settings.ini")));
        dlg.setINISection(QStringLiteral("Color Dialog"));
        // The script is shared by all message dialogs, not owned by this one, so the call hands
        // back the script it replaces and TearDown puts that back. Answering at once with mrOk
        // keeps a message from waiting for a user in the middle of a test.
        previous = TZavAdvMessageDlg::SetMessageScript([this](const TMessageRequest &request) {
            messages << request.message;
            EXPECT_EQ(request.caption, QStringLiteral("Select Color"));
            return static_cast<int>(rtl::mrOk);
        });
    }
    void TearDown() override { TZavAdvMessageDlg::SetMessageScript(previous); }

    // The count is read from the file itself, not from the component, so it shows what was really
    // written. -1 means that the key is absent, which is different from a stored count of 0.
    int storedCount()
    {
        ini::IniFile file(dlg.INIFile());
        return file.readInteger(QStringLiteral("Color Dialog"), QStringLiteral("Alternate Colors"), -1);
    }

    // Members are destroyed in reverse order, so the directory outlives the dialog component that
    // has its settings file there, and the 96 pixel screen is in place before the component is
    // made.
    QTemporaryDir dir;
    ScopedScreen screen{96};
    TSelectColorDlg dlg{nullptr};
    QStringList messages;
    TZavAdvMessageDlg::TMessageScript previous;
};

} // namespace

TEST_F(SelectColor, AClickOnASwatchPicksItsColour)
{
    dlg.SelectedColor = rtl::clBlack;
    // The handler is registered before Execute, because Execute does not return until the dialog
    // is closed. The handler therefore has to end by pressing OK or Cancel, or the test would
    // hang.
    whenModal<Tdlg_SelectColor>([](Tdlg_SelectColor *f) {
        QTest::mouseClick(f->DrawGrid1, Qt::LeftButton, {}, cellCentre(f->DrawGrid1, 19));
        EXPECT_EQ(f->lblColorName->text(), QStringLiteral("Steel Blue"));
        f->btnOK->click();
    });
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.SelectedColor, rtl::RGB(70, 130, 180));
    EXPECT_EQ(dlg.SelectedColorName, QStringLiteral("Steel Blue"));

    // The second run picks another swatch and cancels, so a component that copied the colour at
    // the click and not at OK would fail the check on Steel Blue.
    whenModal<Tdlg_SelectColor>([](Tdlg_SelectColor *f) {
        QTest::mouseClick(f->DrawGrid1, Qt::LeftButton, {}, cellCentre(f->DrawGrid1, 0));
        f->btnCancel->click();
    });
    EXPECT_FALSE(dlg.Execute());
    EXPECT_EQ(dlg.SelectedColor, rtl::RGB(70, 130, 180)) << "Cancel keeps the colour";
    EXPECT_TRUE(messages.isEmpty()) << "grid clicks show no message";
}

TEST_F(SelectColor, TypedValuesApplyOnceAfterTheLastChange)
{
    whenModal<Tdlg_SelectColor>([this](Tdlg_SelectColor *f) {
        // The three parts of one colour arrive as three changes. Looking each one up at once could
        // report colours the user merely passed through, so a change starts the timer and the
        // lookup waits for it.
        f->seRed->setValue(255);
        f->seGreen->setValue(0);
        f->seBlue->setValue(0);
        EXPECT_TRUE(f->Timer1->isActive());
        EXPECT_TRUE(messages.isEmpty());
        // The wait runs the event loop, without which the timer could not fire. After it the
        // message list holds exactly one entry for three changes.
        QTest::qWait(60);
        EXPECT_EQ(messages, QStringList{QStringLiteral("This color is in the standard color array.")});
        EXPECT_EQ(f->DrawGrid1->Selected(), 21) << "the standard Red cell";
        EXPECT_FALSE(f->btnAddToAdditional->isEnabled());

        messages.clear();
        // One step of blue is enough to leave the standard colours: there is no message, the name
        // falls back to the RGB text, and adding the colour becomes possible.
        f->seBlue->setValue(1);
        QTest::qWait(60);
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(f->SelectedColorName(), QStringLiteral("RGB: 255, 0, 1"));
        EXPECT_TRUE(f->btnAddToAdditional->isEnabled());
        EXPECT_TRUE(f->btnShowCloseColors->isEnabled());
        f->btnOK->click();
    });
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.SelectedColor, rtl::RGB(255, 0, 1));
}

TEST_F(SelectColor, AdditionalColoursAreKeptOnlyOnOk)
{
    auto addTyped = [](Tdlg_SelectColor *f, int blue) {
        // Applying the colour directly skips the spin boxes and their timer, so no wait is needed
        // before the button is pressed.
        f->ApplyColor(rtl::RGB(0, 0, blue));
        f->btnAddToAdditional->click();
    };
    whenModal<Tdlg_SelectColor>([&](Tdlg_SelectColor *f) {
        addTyped(f, 7);
        f->btnCancel->click();
    });
    EXPECT_FALSE(dlg.Execute());
    EXPECT_EQ(storedCount(), -1) << "Cancel writes no additional colours";

    whenModal<Tdlg_SelectColor>([&](Tdlg_SelectColor *f) {
        // The colour added in the cancelled run must not come back, neither from the settings nor
        // from memory kept between two runs.
        EXPECT_TRUE(f->State().Additional().isEmpty());
        addTyped(f, 7);
        addTyped(f, 9);
        // Cells count from 0, so 1 is the colour added last: adding a colour also selects it.
        EXPECT_EQ(f->DrawGrid2->Selected(), 1);
        f->btnOK->click();
    });
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(storedCount(), 2);
    // The number before the name is the colour as an integer with blue in the third byte: 7 *
    // 65536 = 458752 and 9 * 65536 = 589824.
    EXPECT_EQ(dlg.AdditionalColors(),
              QStringList({QStringLiteral("458752, RGB: 0, 0, 7"), QStringLiteral("589824, RGB: 0, 0, 9")}));

    whenModal<Tdlg_SelectColor>([&](Tdlg_SelectColor *f) {
        ASSERT_EQ(f->State().Additional().size(), 2) << "restored from the settings";
        QTest::mouseClick(f->DrawGrid2, Qt::LeftButton, {}, cellCentre(f->DrawGrid2, 1));
        EXPECT_EQ(f->SelectedColor(), rtl::RGB(0, 0, 9));
        // Unlike the click above, applying a colour searches the grids and reports a match. This
        // is the single message expected at the end, where the list covers all three runs because
        // it is not cleared between them.
        f->ApplyColor(rtl::RGB(0, 0, 7));
        EXPECT_EQ(f->DrawGrid2->Selected(), 0) << "a typed additional colour selects its cell";
        f->btnDeleteAdditional->click();
        f->btnCancel->click();
    });
    EXPECT_FALSE(dlg.Execute());
    EXPECT_EQ(messages, QStringList{QStringLiteral("This color is in the additional color array.")});
    EXPECT_EQ(storedCount(), 2) << "a deletion cancelled is no deletion";
}

TEST_F(SelectColor, MoreColorsShowsThePanelAndMarksTheColour)
{
    whenModal<Tdlg_SelectColor>([](Tdlg_SelectColor *f) {
        EXPECT_FALSE(f->pnlAdditional->isVisible());
        // The height is taken before the panel opens, so the check below measures the growth and
        // does not depend on the dialog's own height.
        const int collapsed = f->height();
        f->btnMoreColors->click();
        EXPECT_TRUE(f->pnlAdditional->isVisible());
        EXPECT_EQ(f->height(), collapsed + Tdlg_SelectColor::kAdditionalPanelHeight);

        // A click on the wheel's white centre finds the standard colour instead of marking it.
        QTest::mouseClick(f->Image1, Qt::LeftButton, {}, QPoint(72, 72));
        EXPECT_EQ(f->DrawGrid1->Selected(), 32);
        EXPECT_EQ(f->SelectedColorName(), QStringLiteral("White"));

        // A grey puts the bar's marker at its level; a colour moves the slider to its value.
        QTest::mouseClick(f->DrawGrid1, Qt::LeftButton, {}, cellCentre(f->DrawGrid1, 16));
        EXPECT_EQ(f->Image3->Picture.pixel(72, 12), qRgb(0, 0, 0)) << "the grey bar's marker at 72";
        QTest::mouseClick(f->DrawGrid1, Qt::LeftButton, {}, cellCentre(f->DrawGrid1, 3));
        // Navy is RGB(0, 0, 128), and the value of a colour is its largest part, hence 128.
        EXPECT_EQ(f->tbValue->value(), 128) << "Navy's value";
        f->btnCancel->click();
    });
    EXPECT_FALSE(dlg.Execute());
    // One message for three picks: the click on the wheel goes through the search for a known
    // colour, while the two swatch clicks stay silent.
    EXPECT_EQ(messages, QStringList{QStringLiteral("This color is in the standard color array.")});
    // The panel was opened in this run, but the run was cancelled, so the component does not take
    // over the expanded state.
    EXPECT_FALSE(dlg.Expanded());
}

TEST_F(SelectColor, CloseColoursOfferNamedColours)
{
    whenModal<Tdlg_SelectColor>([this](Tdlg_SelectColor *f) {
        f->ApplyColor(rtl::RGB(60, 60, 200));
        f->ShowCloseColors();
        EXPECT_EQ(messages, QStringList{QStringLiteral("No close colors found.")});
        // Cleared so that the list at the end of the test holds only what follows, which is the
        // single message caused by choosing Brown.
        messages.clear();

        f->ApplyColor(rtl::RGB(200, 30, 30));
        // A second modal dialog opens inside the first. Its handler must be registered before
        // ShowCloseColors, which returns only after the inner dialog has closed.
        whenModal<Tfrm_CloseColors>([](Tfrm_CloseColors *close) {
            EXPECT_EQ(close->windowTitle(), QStringLiteral("Select Alternate Color"));
            ASSERT_EQ(close->ItemCount(), 3);
            EXPECT_EQ(close->AlternateColorName(), QStringLiteral("Firebrick")) << "the first is chosen";
            close->SelectItem(1);
            close->btnOK->click();
        });
        f->ShowCloseColors();
        // The inner OK passes the second entry to the outer dialog as if it had been applied
        // there: colour, name and spin boxes all follow, and the search for a standard colour runs
        // again.
        EXPECT_EQ(f->SelectedColor(), rtl::RGB(165, 42, 42));
        EXPECT_EQ(f->SelectedColorName(), QStringLiteral("Brown"));
        EXPECT_EQ(f->seRed->value(), 165);
        f->btnOK->click();
    });
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(messages, QStringList{QStringLiteral("This color is in the standard color array.")})
        << "Brown is a standard colour, found again when applied";
    EXPECT_EQ(dlg.SelectedColor, rtl::RGB(165, 42, 42));
}

TEST(ColorField, ShowsTheNameAndSelectsTypedNames)
{
    TZavAdvColorLookup field;
    int changes = 0;
    field.OnChange = [&](QObject *) { ++changes; };
    field.setSelectedColor(rtl::RGB(169, 169, 169));
    EXPECT_EQ(field.text(), QStringLiteral("Pale Gray"));

    // Reset here because setting the colour above may already have called the handler, and the
    // count below is meant for typing.
    changes = 0;
    field.clear();
    // The name matches whatever its case, and the field then replaces the typed text with the
    // table's spelling.
    QTest::keyClicks(&field, QStringLiteral("dodger blue"));
    EXPECT_EQ(field.SelectedColor(), rtl::RGB(30, 144, 255));
    EXPECT_EQ(field.text(), QStringLiteral("Dodger Blue"));
    EXPECT_GT(changes, 0) << "the form's change handler runs after the field's own";

    field.clear();
    // Neither the emptied field nor text that names no colour touches the selection. Leaving the
    // field then puts the name of the kept colour back in place of the typed text.
    QTest::keyClicks(&field, QStringLiteral("no such colour"));
    EXPECT_EQ(field.SelectedColor(), rtl::RGB(30, 144, 255));
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&field, &leave);
    EXPECT_EQ(field.text(), QStringLiteral("Dodger Blue"));

    struct Row
    {
        const char *name;
        rtl::TColor colour;
        QString given, shown;
    };
    const Row rows[] = {{"empty name: the table's", rtl::RGB(255, 0, 0), QString(), QStringLiteral("Red")},
                        {"a name of its own", rtl::RGB(255, 0, 0), QStringLiteral("Signal"), QStringLiteral("Signal")}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // An empty name asks for the table's name of the colour, while a given name wins over the
        // table: red is shown as "Signal" in the second row.
        field.SetSelection(row.colour, row.given);
        EXPECT_EQ(field.SelectedColor(), row.colour);
        EXPECT_EQ(field.text(), row.shown);
        EXPECT_EQ(field.SelectedColorName(), row.shown);
    }
}

TEST(ColorField, TakesTheDialogsColourOnlyWhenItChanged)
{
    QTemporaryDir dir;
    ScopedScreen screen(96);
    TSelectColorDlg dlg(nullptr);
    dlg.setINIFile(dir.filePath(QStringLiteral("settings.ini")));
    TZavAdvColorLookup field;
    field.SelectColorDialog = &dlg;
    field.SetSelection(rtl::RGB(255, 0, 0), QString());
    int changes = 0;
    // Installed after the starting colour is set, so the count begins at 0 for the dialog runs.
    field.OnChange = [&](QObject *) { ++changes; };

    whenModal<Tdlg_SelectColor>([](Tdlg_SelectColor *f) {
        EXPECT_EQ(f->SelectedColor(), rtl::RGB(255, 0, 0));
        f->btnOK->click();
    });
    field.Button()->click();
    EXPECT_EQ(changes, 0) << "the same colour changes nothing";

    whenModal<Tdlg_SelectColor>([](Tdlg_SelectColor *f) {
        QTest::mouseClick(f->DrawGrid1, Qt::LeftButton, {}, cellCentre(f->DrawGrid1, 11));
        f->btnOK->click();
    });
    field.Button()->click();
    EXPECT_EQ(field.SelectedColor(), rtl::RGB(0, 0, 255));
    EXPECT_EQ(field.text(), QStringLiteral("Blue"));
    EXPECT_EQ(changes, 1);

    bool formButton = false;
    // No handler for a modal dialog is registered this time, so if the field still opened its
    // colour dialog, the click would not return.
    field.OnClickBtn = [&](QObject *) { formButton = true; };
    field.Button()->click();
    EXPECT_TRUE(formButton) << "a form's button handler replaces the dialog";
}

TEST(ColorField, TheSwatchShowsTheColourLeftOfTheButton)
{
    TZavAdvColorLookup field;
    field.resize(150, 22);
    field.setSelectedColor(rtl::RGB(0, 128, 0));
    const QRect swatch = field.SwatchRect();
    EXPECT_EQ(swatch.width(), swatch.height());
    EXPECT_LT(swatch.right(), field.ButtonRect().left());
    QImage image = field.grab().toImage();
    EXPECT_EQ(image.pixel(swatch.center()), qRgb(0, 128, 0));
}

TEST(FillPicker, EveryPatternIsAPickerCell)
{
    struct Row
    {
        const char *name;
        int cell, code;
    };
    // Cells run by rows and the code is the cell plus 1, as in cell 9 for code 10. Code 0 would
    // fall before the first cell, so it has cell 53 after the last hatch.
    const Row rows[] = {{"top left: no fill", 0, 1}, {"first hatch", 1, 2},       {"eighth hatch", 8, 9},
                        {"code 10", 9, 10},          {"last hatch", 52, 53},      {"the black cell", 53, 0},
                        {"empty cell", 54, -1},      {"other empty cell", 55, -1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FillCodeOfPickerCell(row.cell), row.code);
        if (row.code >= 0) {
            EXPECT_EQ(PickerCellOfFillCode(row.code), row.cell);
        }
    }
    QSet<int> codes;
    // The grid has 8 columns and 7 rows, hence 56 cells. Two cells with the same code would make
    // the set smaller than 54.
    for (int cell = 0; cell < 56; ++cell)
        if (FillCodeOfPickerCell(cell) >= 0)
            codes.insert(FillCodeOfPickerCell(cell));
    EXPECT_EQ(codes.size(), 54) << "codes 0 to 53, each once";
    EXPECT_EQ(PickerCellOfFillCode(255), -1);
}

TEST(FillPicker, EachCellShowsItsCodesPatternAndAClickPicksIt)
{
    ScopedScreen screen(96);
    TdlgAdvFillStyle form;
    const QImage grid = form.PaintBox1->grab().toImage();
    const int a = grid.width() / 8, h = grid.height() / 7;
    // With cells of a pixel or two the loops below would have nothing to compare and the test
    // would pass without checking anything.
    ASSERT_GT(a, 8);
    ASSERT_GT(h, 8);
    for (int cell = 0; cell < 54; ++cell) {
        SCOPED_TRACE(cell);
        const int code = FillCodeOfPickerCell(cell);
        // The inside of the cell in black where the code's pattern (from the box's origin) is set.
        const QPoint origin(a * (cell % 8), h * (cell / 8));
        for (int y = origin.y() + 1; y < origin.y() + h - 1; ++y)
            for (int x = origin.x() + 1; x < origin.x() + a - 1; ++x) {
                bool set = code == 0;
                // Code 1 is no fill and leaves every pixel white. From 2 on the hatch row is
                // picked by y % 8 and the highest bit is the leftmost pixel: x = 10 gives 10 % 8 =
                // 2 and tests the bit 0x20.
                if (code >= 2)
                    set = paint::HatchPattern(HatchStyleOfFillStyle(code))[y % 8] & (0x80 >> (x % 8));
                ASSERT_EQ(grid.pixel(x, y), set ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) << x << "," << y;
            }
        form.ClickAt(origin + QPoint(a / 2, h / 2));
        EXPECT_EQ(form.FillPattern(), code);
    }
    form.setFillPattern(7);
    // Column 6 and 7 of row 6 are the cells 54 and 55. The third click lies in column 8, which
    // plain row * 8 + column arithmetic would take for cell 8, so the column needs its own check.
    form.ClickAt(QPoint(6 * a + 2, 6 * h + 2));
    form.ClickAt(QPoint(7 * a + 2, 6 * h + 2));
    form.ClickAt(QPoint(8 * a + 2, 2));
    EXPECT_EQ(form.FillPattern(), 7) << "empty cells and points outside change nothing";
}

TEST(FillPicker, TheSampleShowsTheChosenCode)
{
    ScopedScreen screen(96);
    TdlgAdvFillStyle form;
    form.LineColor = rtl::RGB(0, 0, 255);
    form.PaintBox2->resize(40, 30);
    struct Row
    {
        const char *name;
        int code;
    };
    const Row rows[] = {{"code 10: hatch style 9", 10}, {"solid", 0}, {"none", 1}, {"first hatch", 2}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        form.setFillPattern(row.code);
        const QImage sample = form.PaintBox2->grab().toImage();
        for (int y = 0; y < sample.height(); ++y)
            for (int x = 0; x < sample.width(); ++x) {
                bool set = row.code == 0;
                if (row.code >= 2)
                    set = paint::HatchPattern(HatchStyleOfFillStyle(row.code))[y % 8] & (0x80 >> (x % 8));
                // All pixels are compared, the outermost included, so the sample must be painted
                // without a frame and with its pattern starting at the box's corner.
                ASSERT_EQ(sample.pixel(x, y), set ? qRgb(0, 0, 255) : qRgb(255, 255, 255)) << x << "," << y;
            }
    }
}

TEST(FillPicker, TheFieldTakesThePickersCode)
{
    ScopedScreen screen(96);
    QTemporaryDir dir;
    TdlgAdvFillStyle form;
    form.setINIFile(dir.filePath(QStringLiteral("settings.ini")));
    TZavAdvFillStyleLookup field;
    field.SelectFillDialog = &form;
    field.SetSelection(10);

    whenModal<TdlgAdvFillStyle>([](TdlgAdvFillStyle *f) {
        EXPECT_EQ(f->FillPattern(), 10);
        f->ClickAt(QPoint(1, 1));
        f->btnCancel->click();
    });
    field.Button()->click();
    EXPECT_EQ(field.SelectedFill(), 10) << "Cancel keeps the code";

    whenModal<TdlgAdvFillStyle>([](TdlgAdvFillStyle *f) {
        // Two whole cells and 2 pixels to the right is cell 2 in the top row, which has code 3.
        f->ClickAt(QPoint(f->PaintBox1->width() / 8 * 2 + 2, 2));
        f->btnOK->click();
    });
    field.Button()->click();
    EXPECT_EQ(field.SelectedFill(), 3);

    struct Row
    {
        const char *typed;
        int fill;
    };
    // The rows build on each other: a refused text leaves the code of the row before. Typed 0 and
    // 53 keep the 3 from the dialog, and "x" keeps the 1, so the order matters.
    const Row rows[] = {{"0", 3}, {"53", 3}, {"12", 12}, {"1", 1}, {"x", 1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        field.setText(QString::fromLatin1(row.typed));
        EXPECT_EQ(field.SelectedFill(), row.fill);
    }

    // The sample fills the field left of its button, 2 pixels in.
    field.resize(120, 24);
    field.setFillColor(rtl::RGB(255, 0, 0));
    field.SetSelection(0);
    const QImage solid = field.grab().toImage();
    EXPECT_EQ(solid.pixel(2, 2), qRgb(255, 0, 0));
    // With a button as wide as the field is high, the button starts at 120 - 24 = 96. The sample
    // still covers x = 93 and has ended by x = 95.
    EXPECT_EQ(solid.pixel(120 - 24 - 3, 24 - 3), qRgb(255, 0, 0));
    EXPECT_NE(solid.pixel(120 - 24 - 1, 12), qRgb(255, 0, 0)) << "clear of the button";
    field.SetSelection(1);
    EXPECT_EQ(field.grab().toImage().pixel(2, 2), qRgb(255, 255, 255));
}
