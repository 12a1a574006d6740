/*
 * Lays out child widgets by docking them to the edges of their parent and giving the rest to the
 * client. SetAlign records the alignment on the control and passes it to the parent's layout,
 * which keeps an ordered list of entries with the extent of each. setGeometry then cuts strips off
 * the free rectangle, one edge after another. Between passes, extentOf compares a control's real
 * size with the size last assigned, which is how a resize by the form is noticed and kept.
 */
#include "dialogs/ZavAdvControlsLayout.h"

#include "platform/rtl/Rounding.h"

#include <QWidget>

namespace {

const char kAlignProperty[] = "zavAlign";

bool isEdge(TAlign align)
{
    return align == alTop || align == alBottom || align == alLeft || align == alRight;
}

bool isHorizontalEdge(TAlign align)
{
    return align == alTop || align == alBottom;
}

QSize bounded(QSize size, const QWidget *control)
{
    // The minimum is applied last, so it wins if it is larger than the maximum.
    return size.boundedTo(control->maximumSize()).expandedTo(control->minimumSize());
}

} // namespace

void SetAlign(QWidget *control, TAlign align)
{
    // The property is stored even when the parent has no such layout, so GetAlign still answers.
    // The layout does not read it later: install the layout on the parent before calling SetAlign.
    control->setProperty(kAlignProperty, static_cast<int>(align));
    if (QWidget *parent = control->parentWidget())
        if (auto *layout = dynamic_cast<TZavAlignLayout *>(parent->layout()))
            layout->setAlign(control, align);
}

TAlign GetAlign(const QWidget *control)
{
    const QVariant v = control->property(kAlignProperty);
    return v.isValid() ? static_cast<TAlign>(v.toInt()) : alNone;
}

TZavAlignLayout::TZavAlignLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

TZavAlignLayout::~TZavAlignLayout()
{
    // The layout owns its items but not the widgets in them; those belong to their parent widget.
    for (const Entry &e : m_items)
        delete e.item;
}

int TZavAlignLayout::indexOfControl(const QWidget *control) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].item->widget() == control)
            return i;
    return -1;
}

void TZavAlignLayout::setAlign(QWidget *control, TAlign edge)
{
    const int i = indexOfControl(control);
    if (edge == alNone) {
        // Deleting the item leaves the widget alive, still a child of its parent and at its
        // present place.
        if (i >= 0)
            delete takeAt(i);
        return;
    }
    Entry e;
    e.align = edge;
    // The extent is taken from the control's size at this moment, so size an edge control before
    // aligning it.
    e.extent = isHorizontalEdge(edge) ? control->height() : control->width();
    // Recording the present size lets a resize made before the first layout pass count as the
    // form's own.
    e.assigned = control->size();
    if (i >= 0) {
        // Aligned again: it joins the end of its edge's order, as a newly aligned control does.
        e.item = m_items.takeAt(i).item;
    } else {
        // Makes the control a child of the layout's widget if it is not one yet.
        addChildWidget(control);
        e.item = new QWidgetItem(control);
    }
    m_items.append(e);
    invalidate();
}

TAlign TZavAlignLayout::align(const QWidget *control) const
{
    const int i = indexOfControl(control);
    return i < 0 ? alNone : m_items[i].align;
}

void TZavAlignLayout::scaleExtents(int M, int D)
{
    if (D == 0)
        return;
    // Reading through extentOf includes a resize the form has made since the last pass. At 120 /
    // 96 an extent of 49 becomes 61 (61.25 rounded).
    for (Entry &e : m_items) {
        e.extent = rtl::RoundToInt(static_cast<double>(extentOf(e)) * M / D);
        // With no valid assigned size, extentOf returns the scaled extent even if the control
        // itself is resized before the next pass.
        e.assigned = QSize(); // the next size given is this layout's own again
    }
    invalidate();
}

void TZavAlignLayout::addItem(QLayoutItem *item)
{
    Entry e;
    e.item = item;
    m_items.append(e);
    invalidate();
}

QLayoutItem *TZavAlignLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index].item : nullptr;
}

// The caller becomes the owner of the returned item. An index out of range gives null, which is
// how Qt's loops over a layout know when to stop.
QLayoutItem *TZavAlignLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index).item;
    invalidate();
    return item;
}

int TZavAlignLayout::extentOf(const Entry &e) const
{
    // A control resized by its form since this layout last placed it keeps its new size.
    const QWidget *w = e.item->widget();
    if (w && e.assigned.isValid() && w->size() != e.assigned)
        return isHorizontalEdge(e.align) ? w->height() : w->width();
    return e.extent;
}

// Top and bottom extents add up in height, left and right ones in width, and client items overlap,
// so their largest size counts. A top of 30, a left of 100 and a client of 200 x 150 give 300 x
// 180 before margins.
QSize TZavAlignLayout::totalSize(bool minimum) const
{
    int edgesWidth = 0, edgesHeight = 0;
    QSize client(0, 0);
    for (const Entry &e : m_items) {
        if (e.item->isEmpty())
            continue;
        if (isHorizontalEdge(e.align))
            edgesHeight += extentOf(e);
        else if (isEdge(e.align))
            edgesWidth += extentOf(e);
        else
            client = client.expandedTo(minimum ? e.item->minimumSize() : e.item->sizeHint());
    }
    const QMargins m = contentsMargins();
    return QSize(edgesWidth + std::max(0, client.width()) + m.left() + m.right(),
                 edgesHeight + std::max(0, client.height()) + m.top() + m.bottom());
}

QSize TZavAlignLayout::sizeHint() const
{
    return totalSize(false);
}

QSize TZavAlignLayout::minimumSize() const
{
    return totalSize(true);
}

void TZavAlignLayout::setGeometry(const QRect &rect)
{
    // The base call stores the rectangle that contentsRect reads on the next line, so it has to
    // come first.
    QLayout::setGeometry(rect);
    QRect area = contentsRect();
    const int gap = std::max(0, spacing());
    auto place = [](Entry &e, const QRect &r) {
        if (QWidget *w = e.item->widget()) {
            // When the edges have used up the area, its width or height can be negative; it is
            // raised to zero before the control's own limits apply.
            const QRect g(r.topLeft(), bounded(r.size().expandedTo(QSize(0, 0)), w));
            w->setGeometry(g);
            // The clamped size is stored because Qt clamps the widget in the same way. Storing the
            // requested size would make a control held at its minimum look resized by the form.
            e.assigned = g.size();
        } else {
            e.item->setGeometry(r);
        }
    };
    // Running through the list once per edge gives the fixed order of edges, and list order within
    // an edge.
    for (TAlign which : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (Entry &e : m_items) {
            if (e.align != which || e.item->isEmpty())
                continue;
            // Read before place() overwrites the assigned size; afterwards a resize by the form
            // could no longer be seen.
            const int extent = std::max(0, extentOf(e));
            e.extent = extent;
            switch (which) {
            case alTop:
                place(e, QRect(area.left(), area.top(), area.width(), extent));
                area.setTop(area.top() + extent + gap);
                break;
            case alBottom:
                // QRect::bottom() is the last row inside, hence the + 1. In an area of rows 0 to
                // 399 an extent of 49 starts at row 351, and with no gap the area then ends at row
                // 350.
                place(e, QRect(area.left(), area.bottom() + 1 - extent, area.width(), extent));
                area.setBottom(area.bottom() - extent - gap);
                break;
            case alLeft:
                place(e, QRect(area.left(), area.top(), extent, area.height()));
                area.setLeft(area.left() + extent + gap);
                break;
            case alRight:
                place(e, QRect(area.right() + 1 - extent, area.top(), extent, area.height()));
                area.setRight(area.right() - extent - gap);
                break;
            // The area is not reduced here, so several client controls are all given the same
            // rectangle.
            case alClient:
                place(e, area);
                break;
            case alNone:
                break;
            }
        }
    }
}

TZavAlignPanel::TZavAlignPanel(QWidget *parent) : QFrame(parent), m_layout(new TZavAlignLayout(this)) { }

void TZavAlignPanel::Realign()
{
    // activate() does nothing on a layout already marked as done, and invalidate() clears that
    // mark.
    m_layout->invalidate();
    m_layout->activate();
}

#include "moc_ZavAdvControlsLayout.cpp"
