// Invariants: the palette shows one set at a time, each set row followed by its own styles; a
// click on a set row shows that set, a click on a style row picks the style, and a second click
// on the row last clicked does nothing; selecting a style by index shows its set and selects its
// row, an unknown index leaves the set shown; the palette is as wide as its widest name needs,
// a name with blanks counted as it wraps near its middle.
#include "StyleSetFiles.h"
#include "TestSupport.h"
#include "dialogs/ZavAdvStylePalette.h"
#include "dialogs/ZavAdvStyleSet.h"

#include <QFontMetrics>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

const QStringList kSets{QStringLiteral("[Default]=0"),
                        QStringLiteral("  Default=0,0,0,1,2,1"),
                        QStringLiteral("[Walls]=5"),
                        QStringLiteral("  Brick=255,1,0,2,3,6,4,"),
                        QStringLiteral("  Block=65280,2,1,1,0,7,4,"),
                        QStringLiteral("[Floors]=8"),
                        QStringLiteral("  Tile=16711680,12,0,1,10,9,4,T")};

// A palette filled from its own style sets, with its events counted.
class StylePalette : public ::testing::Test
{
protected:
    void SetUp() override
    {
        *styles.SetList() = listOf(kSets);
        palette.OnStyleSelect = [this](int index, QObject *sender) {
            EXPECT_EQ(sender, &palette);
            picked << index;
        };
        palette.OnGroupSelect = [this](QObject *sender) {
            EXPECT_EQ(sender, &palette);
            ++groupSelects;
        };
        styles.CreatePalette(&palette);
    }

    ScopedScreen screen{96};
    TZavAdvStyleSet styles{nullptr};
    QWidget form;
    TZavADVStylePalette palette{&form};
    QList<int> picked;
    int groupSelects = 0;
};

} // namespace

TEST(StylePaletteWidth, TheWidestNameWrapsNearItsMiddle)
{
    struct Row
    {
        const char *name;
        QStringList lines;
        int chars;
    };
    const Row rows[] = {
        {"a long name wraps at its first blank",
         {"[S]=0", "  Pipe=0,0,0,1,2,1", "  Steel Beam Heavy=0,0,0,1,2,2", "  Duct=0,0,0,1,2,3"},
         10},
        {"the last blank in the first half", {"[S]=0", "  A B C D E F=0,0,0,1,2,1"}, 7},
        {"a one-word name is its length", {"[S]=0", "  Foundations=0,0,0,1,2,1", "  A B=0,0,0,1,2,2"}, 11},
        {"without blanks the first line counts", {"[Default]=0", "  Default=0,0,0,1,2,1"}, 9},
        {"names are trimmed", {"[S]=0", "  Pipe   =0,0,0,1,2,1"}, 4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TZavAdvStyleSet::PaletteNameChars(listOf(row.lines)), row.chars);
    }
}

TEST_F(StylePalette, ShowsTheFirstSetAndIsAsWideAsItsNames)
{
    EXPECT_EQ(palette.VisibleCaptions(), QStringList({"[Default]", "  Default", "[Walls]", "[Floors]"}));
    const int expected = 9 * QFontMetrics(form.font()).horizontalAdvance(u'H') + 68;
    EXPECT_EQ(styles.StylePaletteWidth(), expected);
    EXPECT_EQ(palette.width(), expected);
    EXPECT_EQ(palette.ButtonWidth, expected);
    EXPECT_TRUE(palette.Grid()->isColumnHidden(TZavADVStylePalette::ColKind));
    EXPECT_TRUE(palette.Grid()->isColumnHidden(TZavADVStylePalette::ColIndex));

    // Each style row carries its sample.
    auto *sample = qobject_cast<QLabel *>(palette.Grid()->cellWidget(1, TZavADVStylePalette::ColSample));
    ASSERT_NE(sample, nullptr);
    const QImage picture = sample->pixmap().toImage();
    EXPECT_EQ(picture.size(), QSize(palette.Grid()->columnWidth(1) - 4, palette.Grid()->rowHeight(1) - 4));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 0)) << "the outline in the style's black";
}

TEST_F(StylePalette, ClickingSetsAndStyles)
{
    palette.ClickRow(0);
    EXPECT_EQ(groupSelects, 0) << "row 0 counts as clicked last";

    palette.ClickRow(5);
    EXPECT_EQ(groupSelects, 1);
    EXPECT_EQ(palette.ShownGroup(), 5);
    EXPECT_EQ(palette.VisibleCaptions(), QStringList({"[Default]", "[Walls]", "[Floors]", "  Tile"}));

    palette.ClickRow(6);
    palette.ClickRow(6);
    EXPECT_EQ(picked, QList<int>{9}) << "a second click on the same row raises nothing";
    EXPECT_EQ(palette.SelectedStyle(), 9);
}

TEST_F(StylePalette, SelectingAStyleShowsItsSet)
{
    struct Row
    {
        const char *name;
        int index;
        QStringList visible;
        int current;
    };
    const Row rows[] = {
        {"a style of another set", 7, {"[Default]", "[Walls]", "  Brick", "  Block", "[Floors]"}, 4},
        {"an unknown index keeps that set", 42, {"[Default]", "[Walls]", "  Brick", "  Block", "[Floors]"}, 4},
        {"a set number is no style", 8, {"[Default]", "[Walls]", "  Brick", "  Block", "[Floors]"}, 4},
        {"the default style", 1, {"[Default]", "  Default", "[Walls]", "[Floors]"}, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        palette.setSelectedStyle(row.index);
        EXPECT_EQ(palette.VisibleCaptions(), row.visible);
        EXPECT_EQ(palette.Grid()->currentRow(), row.current);
    }
    EXPECT_TRUE(picked.isEmpty()) << "selecting raises no event";
    EXPECT_EQ(groupSelects, 0);
}

TEST_F(StylePalette, AFieldThatIsNoNumberStopsTheFilling)
{
    *styles.SetList() = listOf({"[Default]=0", "  Default=0,0,0,1,2,1", "  Odd=red,0,0,1,2,2", "  Later=0,0,0,1,2,3"});
    EXPECT_THROW(styles.CreatePalette(&palette), EConvertError);
    EXPECT_EQ(palette.Grid()->rowCount(), 2) << "the rows added so far stay";
}
