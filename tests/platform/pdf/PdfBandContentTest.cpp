// Invariants under test: a page's content shared out to bands leaves out of a band only the painted
// paths whose points, widened by their pen, lie wholly outside the band's rows, placed by the
// current transformation; clipping paths, paths after an extended graphics state (which may widen
// the pen) and everything that is no path stay in every band, in order; content the reader cannot
// follow as the renderer does is not split.

#include "platform/pdf/PdfBandContent.h"

#include <gtest/gtest.h>

using pdfkit::PdfBandContent;

namespace {

// A 100-unit-high page at 72 dots per inch: row = 100 - y.
constexpr std::array<double, 6> PageToImage = {1, 0, 0, -1, 0, 100};

} // namespace

TEST(PdfBandContent, BandsLeaveOutOnlyPathsThatCannotReachThem)
{
    const struct
    {
        const char *name;
        QByteArray content;
        int top, bottom;
        std::vector<const char *> kept;
        std::vector<const char *> left;
    } cases[] = {
        {"a path far below the band is left out, one inside kept",
         "1 w 0 G 11 10 m 21 10 l S 12 80 m 22 80 l S",
         0,
         40,
         {"12 80 m", "1 w 0 G"},
         {"11 10 m"}},
        {"a path whose pen reaches into the band is kept",
         "30 w 11 55 m 21 55 l S 2 w 12 55 m 22 55 l S",
         0,
         30,
         {"11 55 m"},
         {"12 55 m"}},
        {"a transformation saved and restored places the paths",
         "q 1 0 0 1 0 -60 cm 11 90 m 21 90 l S Q 12 90 m 22 90 l S",
         50,
         100,
         {"11 90 m"},
         {"12 90 m"}},
        {"a clipping path stays in every band",
         "q 11 90 5 5 re W n 0 0 200 100 re f Q 12 90 m 22 90 l S",
         60,
         100,
         {"11 90 5 5 re W n", "0 0 200 100 re f"},
         {"12 90 m"}},
        {"a stroke after an extended graphics state stays, a fill does not",
         "/G1 gs 11 90 m 21 90 l S 12 90 5 5 re f",
         60,
         100,
         {"11 90 m", "/G1 gs"},
         {"12 90 5 5 re f"}},
        {"a path ended without painting is left out everywhere",
         "11 50 m 21 50 l n 12 50 m 22 50 l S",
         0,
         100,
         {"12 50 m"},
         {"11 50 m"}},
        {"an operator inside a path keeps the path",
         "11 90 m 1 0 0 RG 21 90 l S",
         60,
         100,
         {"11 90 m 1 0 0 RG 21 90 l S"},
         {}},
        {"text and an inline image stay, the path after them is split",
         "BT /F1 12 Tf 10 90 Td (S f) Tj ET BI /W 1 /H 1 /BPC 8 /CS /G ID S EI 12 90 m 22 90 l S",
         60,
         100,
         {"(S f) Tj", "ID S EI"},
         {"12 90 m"}},
        {"a path with a number of two signs is kept",
         "11 --10 m 21 10 l S 12 10 m 22 10 l S",
         0,
         20,
         {"11 --10 m"},
         {"12 10 m"}},
        {"a curve is placed by its control points", "11 10 m 11 95 21 95 21 10 c S", 0, 20, {"11 10 m"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PdfBandContent content(c.content, PageToImage);
        ASSERT_TRUE(content.isSplit());
        const QByteArray band = content.band(c.top, c.bottom);
        for (const char *k : c.kept)
            EXPECT_TRUE(band.contains(k)) << k << " missing from: " << band.toStdString();
        for (const char *l : c.left)
            EXPECT_FALSE(band.contains(l)) << l << " left in: " << band.toStdString();
    }
}

TEST(PdfBandContent, ContentTheReaderCannotFollowIsNotSplit)
{
    const struct
    {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"a comment", "% 11 90 m\n12 10 m 22 10 l S"},
        {"an unreadable transformation", "1 0 0 1 0 x cm 12 10 m 22 10 l S"},
        {"a nested dictionary", "/P << /A << /B 1 >> >> BDC 12 10 m 22 10 l S EMC"},
        {"a pen width with two signs", "--2 w 12 10 m 22 10 l S"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PdfBandContent content(c.content, PageToImage);
        EXPECT_FALSE(content.isSplit());
        EXPECT_EQ(content.band(0, 10), c.content);
    }
}
