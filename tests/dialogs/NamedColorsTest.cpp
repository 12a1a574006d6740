// Invariants: the table holds 137 colours with distinct names and values, so every entry's name
// finds its colour and its colour finds that name; any other colour is named "RGB: r, g, b";
// names are found without regard to case and an unknown one gives the no-colour value.
#include "dialogs/NamedColors.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(NamedColors, EveryEntryRoundTrips)
{
    ASSERT_EQ(NamedColors().size(), 137u);
    QSet<QString> names;
    QSet<rtl::TColor> colors;
    for (const NamedColor &entry : NamedColors()) {
        SCOPED_TRACE(entry.Name);
        names.insert(QString::fromLatin1(entry.Name).toLower());
        colors.insert(entry.Color);
        EXPECT_EQ(GetColorName(entry.Color), entry.Name);
        EXPECT_EQ(FindColorByName(QString::fromLatin1(entry.Name)), entry.Color);
    }
    EXPECT_EQ(names.size(), 137);
    EXPECT_EQ(colors.size(), 137);
}

TEST(NamedColors, NamesAndTheirColours)
{
    struct Row
    {
        const char *name;
        rtl::TColor color;
        const char *shown;
    };
    const Row rows[] = {
        {"first entry", rtl::RGB(240, 248, 255), "Alice Blue"},
        {"169/169/169 is Pale Gray", rtl::RGB(169, 169, 169), "Pale Gray"},
        {"96/96/96 is Dark Gray", rtl::RGB(96, 96, 96), "Dark Gray"},
        {"255/0/255 keeps its spelling", rtl::RGB(255, 0, 255), "Fuschia"},
        {"last entry", rtl::RGB(255, 255, 0), "Yellow"},
        {"a colour outside the table", rtl::RGB(0, 0, 1), "RGB: 0, 0, 1"},
        {"red, green and blue in that order", rtl::RGB(1, 2, 3), "RGB: 1, 2, 3"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GetColorName(row.color), row.shown);
    }
    EXPECT_EQ(FindColorByName("dark GRAY"), rtl::RGB(96, 96, 96));
    EXPECT_EQ(FindColorByName("Fuchsia"), rtl::clNone);
    EXPECT_EQ(FindColorByName(""), rtl::clNone);
}
