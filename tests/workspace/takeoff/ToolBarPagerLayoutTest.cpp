// Invariants under test: the tool bars of the takeoff window keep their natural widths and order,
// running on to further rows when the window is narrow; hidden bars take no place; the bars after
// a stretch end at the right edge of their row, also when they had to move to a row of their own;
// the height the layout asks for is the height its rows take.

#include "workspace/takeoff/ToolBarPagerLayout.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct Pager
{
    QWidget window;
    ToolBarPagerLayout *layout = new ToolBarPagerLayout;
    std::vector<QWidget *> bars;

    // Bars of the given widths, all 20 high, then a stretch and a right-hand bar of width 30.
    explicit Pager(const std::vector<int> &widths)
    {
        layout->setSpacing(2);
        window.setLayout(layout);
        for (int w : widths) {
            auto *bar = new QWidget;
            bar->setFixedSize(w, 20);
            layout->addWidget(bar);
            bars.push_back(bar);
        }
        layout->addStretch(1);
        auto *right = new QWidget;
        right->setFixedSize(30, 20);
        layout->addWidget(right);
        bars.push_back(right);
    }

    void layOut(int width) { layout->setGeometry(QRect(0, 0, width, layout->heightForWidth(width))); }
};

} // namespace

TEST(ToolBarPagerLayout, BarsKeepTheirWidthsAndOrderOnAsManyRowsAsTheWidthNeeds)
{
    const struct
    {
        const char *name;
        int width;
        int rows;
    } cases[] = {
        {"all on one row", 1000, 1},
        {"exactly wide enough for one row", 100 + 2 + 150 + 2 + 80 + 2 + 30, 1},
        {"one pixel short", 100 + 2 + 150 + 2 + 80 + 2 + 30 - 1, 2},
        {"two bars a row", 260, 2},
        {"as narrow as the widest bar", 150, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Pager p({100, 150, 80});
        p.layOut(c.width);
        int rowTop = 0, rows = 1, lastRight = -1;
        for (QWidget *bar : p.bars) {
            const QRect g = bar->geometry();
            EXPECT_EQ(g.size(), QSize(bar->minimumWidth(), 20)); // the bar's own width, never squeezed
            EXPECT_LE(g.right(), c.width - 1);
            if (g.top() != rowTop) {
                EXPECT_GT(g.top(), rowTop);
                rowTop = g.top();
                ++rows;
            } else {
                EXPECT_GT(g.left(), lastRight); // order kept, nothing overlaps
            }
            lastRight = g.right();
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(p.layout->heightForWidth(c.width), rows * 20 + (rows - 1) * 2);
        // The bar after the stretch ends at the right edge whichever row it is on.
        EXPECT_EQ(p.bars.back()->geometry().right(), c.width - 1);
    }
}

TEST(ToolBarPagerLayout, HiddenBarsTakeNoPlaceAndBarsInsertedByIndexTakeThatPlace)
{
    Pager p({100, 150, 80});
    p.bars[1]->hide();
    auto *inserted = new QWidget;
    inserted->setFixedSize(40, 20);
    p.layout->insertWidget(1, inserted);
    p.window.show();
    p.layOut(400);
    EXPECT_EQ(p.bars[0]->geometry().left(), 0);
    EXPECT_EQ(inserted->geometry().left(), 102);
    EXPECT_EQ(p.bars[2]->geometry().left(), 144);
    EXPECT_EQ(p.layout->heightForWidth(400), 20);
    // The narrowest the layout allows still holds its widest shown bar whole.
    EXPECT_EQ(p.layout->minimumSize().width(), 100);
}
