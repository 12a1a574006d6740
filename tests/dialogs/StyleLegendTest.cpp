// Invariants: the legend shows each style of the cells once, in the order first met, a style
// index never taken for part of a longer one; refreshing adds only styles not shown yet and
// clearing forgets them; a style no line has shows the default style; the legend stays open
// without a modal run and its Close button closes it through the component.
#include "TestSupport.h"
#include "dialogs/AdvStyleLegend.h"
#include "model/ZavCellList.h"

#include <QTemporaryDir>

TEST(StyleLegend, DistinctStylesInTheOrderFirstMet)
{
    struct Row
    {
        const char *name;
        QList<int> cells;
        QList<int> rows;
    };
    const Row rows[] = {
        {"repeats shown once", {3, 3, 7, 3}, {3, 7}},
        {"13 does not hide 3", {13, 3}, {13, 3}},
        {"3 does not hide 13", {3, 13, 1}, {3, 13, 1}},
        {"no cells", {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QList<int> shown;
        EXPECT_EQ(NewLegendStyles(row.cells, shown), row.rows);
        EXPECT_EQ(NewLegendStyles(row.cells, shown), QList<int>()) << "a refresh adds nothing new";
    }
}

namespace {

// A legend over style sets with styles 1, 3, 7 and 13 and a cell list whose cells use them.
class StyleLegendWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *line : {"[Default]=0", "  Default=0,0,0,1,2,1", "[Mine]=5", "  Three=255,2,0,2,0,3,4,",
                                 "  Seven=65280,12,1,1,1,7,4,AB", "  Thirteen=16711680,1,0,3,5,13,4,"})
            styles.SetList()->add(QString::fromLatin1(line));
        styles.setStyleIndex(1);
        legend.Styleset = &styles;
        legend.setINIFile(dir.filePath(QStringLiteral("settings.ini")));
        legend.OnDialogClose = [this](QObject *sender) {
            EXPECT_EQ(sender, &legend);
            ++closes;
        };
    }
    void addCells(const QList<int> &cellStyles)
    {
        for (int style : cellStyles) {
            cells.newCellInfo(QStringLiteral("A%1").arg(cells.Count() + 1));
            cells.setStyle(style);
        }
    }

    QTemporaryDir dir;
    ScopedScreen screen{96};
    TZavAdvStyleSet styles{nullptr};
    TAdvStyleLegendDlg legend{nullptr};
    TZavCellList cells;
    int closes = 0;
};

} // namespace

TEST_F(StyleLegendWindow, OpensRefreshesAndClears)
{
    legend.StyleLegendRefresh(&cells);
    legend.StyleLegendClear();
    EXPECT_FALSE(legend.LegendVisible()) << "nothing happens without an open legend";

    addCells({13, 3, 13});
    cells.setCellIndex(1);
    legend.StyleLegendOpen(&cells);
    ASSERT_TRUE(legend.LegendVisible());
    TdlgAdvStyleLegend *form = legend.Legend();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Style Legend"));
    EXPECT_EQ(form->btnOK->text(), QStringLiteral("Close"));
    EXPECT_EQ(form->RowStyles(), QList<int>({13, 3}));
    EXPECT_EQ(form->RowName(0), QStringLiteral("Thirteen"));
    EXPECT_EQ(form->RowSample(0)->LineColor, 16711680);
    EXPECT_EQ(form->RowSample(0)->LineWidth, 3);
    EXPECT_EQ(form->RowSample(0)->FillStyle, 5);
    EXPECT_EQ(styles.StyleIndex(), 1) << "the style sets' style comes back";
    EXPECT_EQ(cells.CellIndex(), 1) << "and so does the current cell";

    addCells({7, 42, 3});
    legend.StyleLegendRefresh(&cells);
    EXPECT_EQ(form->RowStyles(), QList<int>({13, 3, 7, 42}));
    EXPECT_EQ(form->RowSample(2)->PointText, QStringLiteral("AB"));
    EXPECT_EQ(form->RowName(3), QStringLiteral("Default")) << "an unknown style shows the default style";

    legend.StyleLegendClear();
    EXPECT_TRUE(form->RowStyles().isEmpty());
    legend.StyleLegendRefresh(&cells);
    EXPECT_EQ(form->RowStyles(), QList<int>({13, 3, 7, 42})) << "cleared, every style shows again";

    legend.StyleLegendHide();
    EXPECT_FALSE(legend.LegendVisible());
}

TEST_F(StyleLegendWindow, TheCloseButtonClosesThroughTheComponent)
{
    addCells({3});
    QWidget owner;
    legend.StyleLegendOpen(&cells, &owner);
    QPointer<TdlgAdvStyleLegend> form = legend.Legend();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->parent(), &owner);
    legend.StyleLegendOpen(&cells, &owner);
    EXPECT_EQ(legend.Legend(), form) << "an open legend is not opened twice";

    form->btnOK->click();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(legend.LegendVisible());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form) << "its owner frees it";
}
