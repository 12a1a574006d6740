#pragma once
// The row of tool bars at the top of the takeoff window. The bars keep their natural widths and
// run on to a further row when the window is too narrow for all of them, so no button is squeezed
// until its label is cut. A stretch placed among the bars pushes the bars after it to the right
// end of their row.

#include <QLayout>
#include <QList>

class ToolBarPagerLayout : public QLayout
{
public:
    explicit ToolBarPagerLayout(QWidget *parent = nullptr);
    ~ToolBarPagerLayout() override;

    void addWidget(QWidget *widget) { insertWidget(-1, widget); }
    // Index as in a box layout: -1 or past the end appends.
    void insertWidget(int index, QWidget *widget);
    void addStretch(int stretch = 1);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in rect when apply is set; the height the rows take either way.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
};
