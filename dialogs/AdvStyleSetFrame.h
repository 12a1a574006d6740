#pragma once
#include "dialogs/StyleSetTree.h"
#include "dialogs/ZavAdvColorLookup.h"
#include "dialogs/ZavAdvControlsLabels.h"
#include "dialogs/ZavAdvControlsLists.h"
#include "dialogs/ZavAdvFillStyleLookup.h"
#include "dialogs/ZavStyleExample.h"

#include <QTreeView>

class TSelectColorDlg;

// The panel style the editor's frame takes for a form theme.
TTMSStyle StyleFramePanelStyle(TTMSStyle formTheme);

// The style-set editor: the tree of sets and styles on the left with its buttons, the selected
// node's properties and a live sample on the right. It edits a tree built from the lines and
// writes the lines back only when asked.
class TfrmAdvStyleSet : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmAdvStyleSet(QWidget *parent = nullptr);

    // The lines to edit; not owned.
    TStyleStringList *SetList = nullptr;
    TStyleNode *Root() const { return m_tree.Root(); }
    // The set node that received the styles while the tree was built.
    TStyleNode *Current() const { return m_current; }
    // Set by Initialize; off, nothing can be changed.
    bool AllowEdit() const { return m_allowEdit; }
    void setAllowEdit(bool allow);
    bool Changed() const { return m_changed; }
    // Images of the point-style and line-style lists.
    QPointer<TImageList> ImageList;
    void setImageList(TImageList *images);
    // Images of the tree's sets (0) and styles (1).
    void setTreeImages(TImageList *images);
    void setSelectColorDialog(TSelectColorDlg *dialog);
    TSelectColorDlg *SelectColorDialog() const;
    TTMSStyle PanelStyle() const { return m_panelStyle; }
    void setPanelStyle(TTMSStyle style);
    // The selected style's index; -1 when a set or nothing is selected.
    int StyleIndex() const;
    // Selects the first set, then the first style with that index.
    void setStyleIndex(int index);
    int FillStyleHelpContext = 0;
    QString INIFile;

    // Builds the tree from SetList; eStyleSetException "StringList not assigned" without one.
    void Initialize();
    // Rewrites SetList from the tree.
    void ReloadList();

    const StyleSetTree &Tree() const { return m_tree; }
    TStyleNode *Selected() const;
    void Select(TStyleNode *node);

    TZavAdvGroupBox *agbTree;
    QTreeView *StyleTreeView;
    TZavAdvGlowButton *btnAddGroup;
    TZavAdvGlowButton *btnAddStyle;
    TZavAdvGlowButton *btnDelete;
    TZavAdvGlowButton *btnMoveUp;
    TZavAdvGlowButton *btnMoveDown;
    QWidget *pnlProperties;
    QWidget *pnlCaption;
    TZavAdvEdit *edtCaption;
    QWidget *pnlStyle;
    TZavAdvColorLookup *ColorBox1;
    TZavAdvStyleComboBox *cmbPointStyle;
    TZavAdvStyleComboBox *cmbLineStyle;
    TZavAdvSpinEdit *seWidth;
    TZavAdvFillStyleLookup *cmbFillStyle;
    TZavAdvLabel *lblPointText;
    TZavAdvEdit *edtPointText;
    TZavAdvEdit *edtIndex;
    TZavStyleExample *Example;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void nodeSelected();
    void showNode(TStyleNode *node);
    void updateButtons(TStyleNode *node);
    void markChanged(TStyleNode *node);
    bool editable() const;
    void captionChanged();
    void colourChanged();
    void pointStyleChanged();
    void lineStyleChanged();
    void widthChanged();
    void fillChanged();
    void pointTextChanged();
    void fillButtonClick();
    void paintSample();
    void applyImage(TStyleNode *node) const;
    void layoutTreeBox();
    // Runs a button's work once at a time.
    template <class Body> void guarded(Body body);

    StyleSetTree m_tree;
    QPointer<TImageList> m_treeImages;
    TStyleNode *m_current = nullptr;
    bool m_allowEdit = false;
    bool m_changed = false;
    bool m_filling = false;
    bool m_inButton = false;
    TTMSStyle m_panelStyle = tsOffice2013White;
};
