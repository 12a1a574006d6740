/*
 * Lays widgets out from left to right at their hinted widths and starts a further row when the
 * next one would not fit. The height query and the real placement both go through arrange, which
 * differs only in whether it sets geometries, so the height answered for a width matches the rows
 * later laid out. The layout owns its items, and a change to the list invalidates it so that Qt
 * asks for sizes again.
 */
#include "workspace/takeoff/ToolBarPagerLayout.h"

#include <QSpacerItem>
#include <QWidget>
#include <algorithm>

ToolBarPagerLayout::ToolBarPagerLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

ToolBarPagerLayout::~ToolBarPagerLayout()
{
    // Deleting a widget item leaves the widget itself alone; that belongs to its parent widget.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void ToolBarPagerLayout::insertWidget(int index, QWidget *widget)
{
    addChildWidget(widget);
    auto *item = new QWidgetItem(widget);
    if (index < 0 || index > m_items.size())
        m_items.append(item);
    else
        m_items.insert(index, item);
    invalidate();
}

void ToolBarPagerLayout::addStretch(int)
{
    // The stretch factor is ignored: arrange shares a row's spare width equally among its spacers.
    addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void ToolBarPagerLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

int ToolBarPagerLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *ToolBarPagerLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *ToolBarPagerLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations ToolBarPagerLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

bool ToolBarPagerLayout::hasHeightForWidth() const
{
    return true;
}

int ToolBarPagerLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize ToolBarPagerLayout::minimumSize() const
{
    // As narrow as the widest single bar; the height follows the width through heightForWidth.
    QSize size;
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->sizeHint());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize ToolBarPagerLayout::sizeHint() const
{
    // Everything on one row.
    int width = 0, height = 0, shown = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty() || item->spacerItem())
            continue;
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
        ++shown;
    }
    const QMargins m = contentsMargins();
    // Gaps count only between shown bars: widths 100, 50 and 30 with spacing 2 give 184 plus the
    // margins.
    return QSize(width + std::max(0, shown - 1) * std::max(0, spacing()) + m.left() + m.right(),
                 height + m.top() + m.bottom());
}

void ToolBarPagerLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int ToolBarPagerLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = std::max(0, spacing());
    // Rows are gathered first: a stretch needs to know how wide the rest of its row is.
    struct Row
    {
        QList<QLayoutItem *> items;
        int width = 0, height = 0, shown = 0;
    };
    QList<Row> rows(1);
    for (QLayoutItem *item : m_items) {
        // Tested before isEmpty, because a spacer item reports itself empty and would be dropped.
        if (item->spacerItem()) {
            rows.last().items.append(item);
            continue;
        }
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // With 200 pixels, a row of 150 and a gap of 2, a bar of 48 still fits and one of 50 moves
        // on. The first bar of a row is taken even when it is too wide, so no row is left without
        // a bar.
        if (rows.last().shown > 0 && rows.last().width + gap + hint.width() > area.width()) {
            // A stretch just before the bar that moves on goes with it, so what it pushes right
            // stays at the right.
            QList<QLayoutItem *> carried;
            while (!rows.last().items.isEmpty() && rows.last().items.last()->spacerItem())
                carried.prepend(rows.last().items.takeLast());
            rows.append(Row());
            rows.last().items = carried;
        }
        Row &row = rows.last();
        row.width += (row.shown++ > 0 ? gap : 0) + hint.width();
        row.height = std::max(row.height, hint.height());
        row.items.append(item);
    }
    int y = area.top();
    for (const Row &row : rows) {
        if (row.shown == 0)
            continue;
        int x = area.left();
        const auto stretches = std::count_if(row.items.begin(), row.items.end(),
                                             [](QLayoutItem *item) { return item->spacerItem() != nullptr; });
        // A row of 200 in 300 pixels with two stretches gives each 50; the division may leave a
        // few pixels over.
        const int spare = stretches ? std::max(0, area.width() - row.width) / int(stretches) : 0;
        for (QLayoutItem *item : row.items) {
            if (item->spacerItem()) {
                x += spare;
                continue;
            }
            const QSize hint = item->sizeHint();
            // QRect::right() is the last pixel inside, hence the + 1; a bar wider than the window
            // is cut at the edge.
            if (apply)
                item->setGeometry(QRect(x, y, std::min(hint.width(), area.right() + 1 - x), row.height));
            x += hint.width() + gap;
        }
        y += row.height + gap;
    }
    const QMargins m = contentsMargins();
    // Takes off the gap added after the last row; with no bar shown the result would be negative,
    // so it stops at 0.
    return std::max(0, y - gap - area.top()) + m.top() + m.bottom();
}
