// Invariants of the window's small rules that run without it:
// - the Grid menu's three sizes follow a quarter inch (English) or five millimetres (metric) of
//   the sheet at the drawing's scale, in a friendly series, tagged in hundredths of a foot or
//   thousandths of a metre;
// - the drawing-name panel shows "Dwg: " and the name, shortened to the panel: folders first,
//   then the front of the name; the page only for drawings of two or more pages;
// - a missing drawing's blank sheet is chosen by the drawing's size in inches.
#include "workspace/multi/DrawingNameLabel.h"
#include "workspace/multi/GridMenuSizes.h"
#include "workspace/multi/fAdvOSTakeoffMulti.h"

#include <gtest/gtest.h>

TEST(MultiGridMenu, SizesByUnitsAndFactor)
{
    struct Row
    {
        const char *name;
        int units;
        double factor;
        QStringList captions;
        std::array<int, 3> tags;
    };
    const Row rows[] = {
        {"metric 300 mm base length", 2, 60, {"20cm", "40cm", "80cm"}, {200, 400, 800}},
        {"metric 50 mm base length", 2, 10, {"50mm", "100mm", "200mm"}, {50, 100, 200}},
        {"metric 5 m base length", 2, 1000, {"5m", "10m", "20m"}, {5000, 10000, 20000}},
        {"imperial factor 96", 1, 96, {"2'", "4'", "8'"}, {200, 400, 800}},
        {"imperial factor 48", 1, 48, {"1'", "2'", "4'"}, {100, 200, 400}},
        {"engineering factor 1200", 3, 1200, {"20'", "40'", "80'"}, {2000, 4000, 8000}},
        {"imperial factor 480", 1, 480, {"10'", "20'", "40'"}, {1000, 2000, 4000}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto sizes = GridMenuSizes(row.units, row.factor);
        ASSERT_TRUE(sizes.has_value());
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ((*sizes)[i].caption, row.captions.at(qsizetype(i)));
            EXPECT_EQ((*sizes)[i].tag, row.tags[i]);
        }
    }
    EXPECT_FALSE(GridMenuSizes(1, -96).has_value()) << "a negative value leaves the items";
    EXPECT_FALSE(GridMenuSizes(1, std::numeric_limits<double>::infinity()).has_value());
    EXPECT_DOUBLE_EQ(GridSizeOfTag(2, 400), 0.4);
    EXPECT_DOUBLE_EQ(GridSizeOfTag(1, 400), 4);
    EXPECT_EQ(GridTagOfSize(2, 0.2), 200);
    EXPECT_EQ(GridTagOfSize(3, 8), 800);
}

TEST(MultiDrawingName, ShortenedToThePanel)
{
    // Every character is 10 pixels wide.
    const auto width = [](const QString &s) { return int(s.size()) * 10; };
    const QString name = QStringLiteral("/plans/job 12/level 2/A-101.pdf");
    struct Row
    {
        const char *name;
        int page, pages, panel;
        QString label;
    };
    const Row rows[] = {
        {"fits", 1, 1, 400, "Dwg: " + name},
        {"fits, with its page", 3, 4, 500, "Dwg: " + name + ", Page 3"},
        {"folders replaced", 1, 1, 250, "Dwg: /.../A-101.pdf"},
        {"folders dropped", 1, 1, 150, "Dwg: A-101.pdf"},
        {"front dropped", 1, 1, 130, "Dwg: ...pdf"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const DrawingNameText text = MakeDrawingNameLabel(name, row.page, row.pages, row.panel, width);
        EXPECT_EQ(text.label, row.label);
        EXPECT_EQ(text.hint, name + ", Page " + QString::number(row.page));
    }
}

TEST(MultiBlankSheet, ChosenByTheDrawingsSize)
{
    struct Row
    {
        const char *name;
        int sizeX, sizeY, dpi;
        const char *sheet;
    };
    const Row rows[] = {
        {"30 x 20 inches", 3000, 2000, 100, "blank_d.tif"},         {"8.5 x 11 inches", 850, 1100, 100, "blank_b.tif"},
        {"17 x 11 inches", 1700, 1100, 100, "blank_b.tif"},         {"22 x 17 inches", 2200, 1700, 100, "blank_c.tif"},
        {"44 x 34 inches", 4400, 3400, 100, "blank_e.tif"},         {"48 x 36 inches", 4800, 3600, 100, "blank_f.tif"},
        {"24 x 36 inches upright", 2400, 3600, 100, "blank_f.tif"}, {"no resolution", 3000, 2000, 0, "blank_f.tif"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TfrmAdvOSTakeoffMulti::BlankSheetName(row.sizeX, row.sizeY, row.dpi, row.dpi), row.sheet);
    }
}
