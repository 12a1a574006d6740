#pragma once
#include "dialogs/ZavAdvStyleSet.h"

#include <QStandardItemModel>

// The style-set editor's tree of sets and styles, apart from its window: built from the lines of
// a style-sets file, changed by adding, deleting and moving nodes, and written back into lines.
// The root "Style Sets" holds the sets, each set its styles. The root, the first set and the
// first set's first style are locked: they keep their names and place.
class StyleSetTree
{
public:
    static constexpr int kSetImage = 0;
    static constexpr int kStyleImage = 1;

    StyleSetTree();
    QStandardItemModel *Model() const { return m_model.get(); }
    TStyleNode *Root() const;
    // The highest style index or set number in the tree; -1 for none.
    int LastIndex() const { return m_lastIndex; }

    // Builds the tree from the lines: a head without two leading blanks is a set, anything else
    // a style of the set before it.
    void Build(const TStyleStringList &list);
    // Rewrites the lines from the tree; every style line gets the reserved field "4".
    void WriteBack(TStyleStringList &list) const;

    static TStyleNode *NodeOf(QStandardItem *item);
    static TStyleNode *ParentOf(const TStyleNode *node);
    // The set a node belongs to: itself for a set, its parent for a style; none for the root.
    TStyleNode *SetOf(TStyleNode *node) const;
    // True for the root, the first set and the first set's first style.
    bool IsLocked(const TStyleNode *node) const;
    // A locked node never moves, and nothing moves above a locked one.
    bool CanMoveUp(const TStyleNode *node) const;
    bool CanMoveDown(const TStyleNode *node) const;

    // A new set "New" after the set of the selection, numbered above every index.
    TStyleNode *AddGroup(TStyleNode *selected);
    // A new red style "New" at the end of the selected set or after the selected style.
    TStyleNode *AddStyle(TStyleNode *selected);
    // Removes the node, a set with all its styles; a locked node stays.
    bool Delete(TStyleNode *node);
    // Move a node before its previous or after its next sibling; the node at its new place.
    TStyleNode *MoveUp(TStyleNode *node);
    TStyleNode *MoveDown(TStyleNode *node);

    // The first style node in tree order with that index.
    TStyleNode *FindStyle(int index) const;
    // All nodes in tree order, the root first.
    QList<TStyleNode *> Nodes() const;

private:
    TStyleNode *newNode(const QString &name, bool isGroup) const;
    TStyleNode *moveTo(TStyleNode *node, int row);
    void raiseLastIndex(int index);

    std::unique_ptr<QStandardItemModel> m_model;
    int m_lastIndex = -1;
};
