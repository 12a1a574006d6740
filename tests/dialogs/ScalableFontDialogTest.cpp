// Invariants: a font is made for drawing only when its family exists, the family has a face of
// the style (strike-out and underline are drawn over the regular face) and the size is positive;
// the font dialog's fields give back the font it was started with, colour included, and a colour
// outside the sixteen basic ones is offered once more as "Custom".
#include "dialogs/ScalableFontDialog.h"

#include <QComboBox>
#include <QFontDatabase>
#include <gtest/gtest.h>

TEST(ScalableFontDialog, AFontIsMadeOnlyInAFamilyStyleAndSizeThatExist)
{
    ASSERT_TRUE(QFontDatabase::hasFamily(QStringLiteral("DejaVu Math TeX Gyre")));
    struct Row
    {
        const char *name;
        QString family;
        rtl::TFontStyles style;
        int size;
        bool made;
    };
    const Row rows[] = {
        {"a family and face that exist", QStringLiteral("DejaVu Sans"), rtl::fsBold, 12, true},
        {"a family that does not exist", QStringLiteral("No Such Typeface 7"), 0, 12, false},
        {"a bold face the family has none of", QStringLiteral("DejaVu Math TeX Gyre"), rtl::fsBold, 12, false},
        {"an underline over the regular face", QStringLiteral("DejaVu Math TeX Gyre"), rtl::fsBold | rtl::fsUnderline,
         12, true},
        {"a size of no font", QStringLiteral("DejaVu Sans"), 0, 0, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FontCanBeMade(row.family, row.style, row.size), row.made);
    }
}

TEST(ScalableFontDialog, TheFieldsGiveBackTheFontAndAColourOutsideTheBasicOnesIsCustom)
{
    rtl::TFont font;
    font.Name = QStringLiteral("DejaVu Serif");
    font.setSize(14);
    font.Style = rtl::fsItalic | rtl::fsStrikeOut;
    font.Color = rtl::RGB(12, 34, 56);
    ScalableFontDialog dialog;
    dialog.setCurrentFont(font);
    EXPECT_EQ(dialog.cmbColor->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(dialog.currentFont(), font);
    EXPECT_FALSE(IsFontDialogColor(font.Color));
    EXPECT_TRUE(IsFontDialogColor(rtl::RGB(128, 128, 0)));
}
