/*
 * Holds style sets as a tree with one root, the sets below it and the styles below their set.
 * Build makes the tree from the flat list of lines and WriteBack turns it into lines again, with
 * adding, deleting and moving in between. New nodes take their index from m_lastIndex, one counter
 * shared by sets and styles. IsLocked protects the root, the first set and that set's first style,
 * and the delete and move methods depend on it. The model owns the nodes, so pointers to them end
 * with Build or with the deletion of the node or its parent.
 */
#include "dialogs/StyleSetTree.h"

#include "dialogs/StyleStringList.h"
#include "model/TextHelpers.h"
#include "platform/rtl/NumberText.h"

StyleSetTree::StyleSetTree() : m_model(std::make_unique<QStandardItemModel>())
{
    // The model takes ownership of the prototype and clones it when it has to create items itself.
    m_model->setItemPrototype(new TStyleNode);
}

// The type check is what permits the static cast; null or an item of another type gives null.
TStyleNode *StyleSetTree::NodeOf(QStandardItem *item)
{
    return item && item->type() == TStyleNode::NodeType ? static_cast<TStyleNode *>(item) : nullptr;
}

TStyleNode *StyleSetTree::ParentOf(const TStyleNode *node)
{
    return node ? NodeOf(node->parent()) : nullptr;
}

TStyleNode *StyleSetTree::Root() const
{
    return NodeOf(m_model->item(0));
}

// The returned node has no owner until the caller puts it into the tree.
TStyleNode *StyleSetTree::newNode(const QString &name, bool isGroup) const
{
    // A new node starts as a plain style; a set uses none of these values.
    auto *node = new TStyleNode(name);
    node->LineStyle = 0;
    node->PointStyle = qyxpsCross;
    node->PointText.clear();
    node->LineColor = 0;
    node->LineWidth = 1;
    node->FillStyle = 3;
    node->IsGroup = isGroup;
    node->setEditable(false);
    node->setData(isGroup ? kSetImage : kStyleImage, kStyleImageRole);
    return node;
}

void StyleSetTree::raiseLastIndex(int index)
{
    // The value only rises between builds, so deleting the node with the highest index does not
    // free that index for the next new node.
    m_lastIndex = std::max(m_lastIndex, index);
}

void StyleSetTree::Build(const TStyleStringList &list)
{
    // Starting at -1 makes 0 the first index handed out when the list is empty.
    m_lastIndex = -1;
    m_model->clear();
    TStyleNode *root = newNode(QStringLiteral("Style Sets"), true);
    m_model->appendRow(root);
    TStyleNode *current = nullptr;
    for (int p = 0; p < list.count(); ++p) {
        const QString &line = list[p];
        // Two leading spaces mark a style; any other line opens a new set.
        if (!line.startsWith(QLatin1String("  "))) {
            const QString head = StyleLineHead(line);
            // Cuts off the brackets: "[Roads]" has 7 characters, so 5 are taken from position 1.
            // The limit of 0 matters for a head shorter than 2, because mid() reads a negative
            // length as "up to the end".
            TStyleNode *set = newNode(head.mid(1, std::max<qsizetype>(0, head.size() - 2)), true);
            QString rest = StyleLineRest(line);
            // If the field is not a number, the line's position in the list serves as the index.
            set->StyleIndex = rtl::StrToIntDef(NextCommaField(rest), p);
            raiseLastIndex(set->StyleIndex);
            root->appendRow(set);
            current = set;
            continue;
        }
        const TZavStyleInfo info = ParseStyleLine(line, p);
        TStyleNode *style = newNode(StyleLineHead(line).mid(2, 255), false);
        style->assignStyle(info);
        raiseLastIndex(style->StyleIndex);
        // A style before any set stays under the root, so that writing back keeps it.
        (current ? current : root)->appendRow(style);
    }
}

namespace {

QString styleLine(const TStyleNode *style)
{
    return QStringLiteral("  ") + style->text() + u'=' + rtl::IntToStr(style->LineColor) + u',' +
        rtl::IntToStr(style->PointStyle) + u',' + rtl::IntToStr(style->LineStyle) + u',' +
        rtl::IntToStr(style->LineWidth) + u',' + rtl::IntToStr(style->FillStyle) + u',' +
        rtl::IntToStr(style->StyleIndex) + QStringLiteral(",4,") + style->PointText;
}

} // namespace

void StyleSetTree::WriteBack(TStyleStringList &list) const
{
    list.clear();
    TStyleNode *root = Root();
    if (!root)
        return;
    for (int s = 0; s < root->rowCount(); ++s) {
        const TStyleNode *node = NodeOf(root->child(s));
        // A style directly under the root is written without a set line before it.
        if (!node->IsGroup) {
            list.add(styleLine(node));
            continue;
        }
        list.add(u'[' + node->text() + QStringLiteral("]=") + rtl::IntToStr(node->StyleIndex));
        for (int i = 0; i < node->rowCount(); ++i)
            list.add(styleLine(NodeOf(node->child(i))));
    }
}

// For a style directly under the root this returns the root itself, which AddGroup has to tell
// apart from a real set.
TStyleNode *StyleSetTree::SetOf(TStyleNode *node) const
{
    if (!node || node == Root())
        return nullptr;
    return node->IsGroup ? node : ParentOf(node);
}

// Null counts as locked, so callers can pass it on unchecked. A node past row 0 is free, and so is
// the first style of any later set or a style directly under the root.
bool StyleSetTree::IsLocked(const TStyleNode *node) const
{
    if (!node)
        return true;
    if (node->row() != 0)
        return false;
    if (node == Root() || node->IsGroup)
        return true;
    const TStyleNode *parent = ParentOf(node);
    return parent && parent != Root() && parent->row() == 0;
}

bool StyleSetTree::CanMoveUp(const TStyleNode *node) const
{
    if (!node || node->row() == 0 || IsLocked(node))
        return false;
    // Nothing moves above the first set or above the first set's first style.
    const TStyleNode *parent = ParentOf(node);
    const bool parentFirstPlaced = !parent || parent->row() == 0;
    // Row 1 may not move to row 0 when its parent is itself in row 0. This stops the second set
    // and the second style of the first set, while the second style of a later set may move up.
    return !(node->row() - 1 == 0 && parentFirstPlaced);
}

bool StyleSetTree::CanMoveDown(const TStyleNode *node) const
{
    if (!node || IsLocked(node))
        return false;
    // parent() is null for a top-level item, so its siblings are counted on the model instead.
    const QStandardItem *parent = node->parent();
    const int siblings = parent ? parent->rowCount() : m_model->rowCount();
    return node->row() + 1 < siblings;
}

TStyleNode *StyleSetTree::AddGroup(TStyleNode *selected)
{
    TStyleNode *root = Root();
    TStyleNode *set = SetOf(selected);
    TStyleNode *node = newNode(QStringLiteral("New"), true);
    node->StyleIndex = m_lastIndex + 1;
    m_lastIndex = node->StyleIndex;
    // The new set goes right after the selected one. With no set selected, or with the root
    // returned by SetOf, it goes to the end.
    if (set && set->parent() == root)
        root->insertRow(set->row() + 1, node);
    else
        root->appendRow(node);
    return node;
}

// Needs a set to add to, so it returns null when nothing or the root is selected. A selected set
// gets the new style at its end; a selected style gets it right below itself.
TStyleNode *StyleSetTree::AddStyle(TStyleNode *selected)
{
    TStyleNode *set = SetOf(selected);
    if (!set)
        return nullptr;
    TStyleNode *node = newNode(QStringLiteral("New"), false);
    node->LineColor = 255;
    node->StyleIndex = m_lastIndex + 1;
    m_lastIndex = node->StyleIndex;
    if (selected == set)
        set->appendRow(node);
    else
        set->insertRow(selected->row() + 1, node);
    return node;
}

bool StyleSetTree::Delete(TStyleNode *node)
{
    if (IsLocked(node))
        return false;
    QStandardItem *parent = node->parent();
    // removeRow deletes the node with its children, so the caller's pointer must not be used after
    // true is returned.
    if (parent)
        parent->removeRow(node->row());
    else
        m_model->removeRow(node->row());
    return true;
}

TStyleNode *StyleSetTree::moveTo(TStyleNode *node, int row)
{
    // The node is taken out with its styles and put in at the new place.
    QStandardItem *parent = node->parent();
    // takeRow hands the items over without deleting them, so the node pointer stays valid. The
    // target row counts after the removal: moving B down in A, B, C leaves A, C, and inserting at
    // 2 gives A, C, B.
    QList<QStandardItem *> taken = parent ? parent->takeRow(node->row()) : m_model->takeRow(node->row());
    if (parent)
        parent->insertRow(row, taken);
    else
        m_model->insertRow(row, taken);
    return NodeOf(taken.first());
}

TStyleNode *StyleSetTree::MoveUp(TStyleNode *node)
{
    return CanMoveUp(node) ? moveTo(node, node->row() - 1) : node;
}

TStyleNode *StyleSetTree::MoveDown(TStyleNode *node)
{
    return CanMoveDown(node) ? moveTo(node, node->row() + 1) : node;
}

// Lists a node before its children and siblings from top to bottom, with the root first.
QList<TStyleNode *> StyleSetTree::Nodes() const
{
    QList<TStyleNode *> nodes;
    std::function<void(QStandardItem *)> walk = [&](QStandardItem *item) {
        if (TStyleNode *node = NodeOf(item))
            nodes << node;
        for (int r = 0; r < item->rowCount(); ++r)
            walk(item->child(r));
    };
    for (int r = 0; r < m_model->rowCount(); ++r)
        walk(m_model->item(r));
    return nodes;
}

// Sets are passed over even if their index matches. If several styles share an index, the first in
// tree order is returned.
TStyleNode *StyleSetTree::FindStyle(int index) const
{
    for (TStyleNode *node : Nodes())
        if (!node->IsGroup && node->StyleIndex == index)
            return node;
    return nullptr;
}
