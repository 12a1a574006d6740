/*
 * Sets up the named styles of the takeoff window and keeps the style box, the palette, the example
 * and the draw list on the same style. The current entry in the view of cmbStyle is the shared
 * selection: SelectStyle moves it to a style number, and ApplySelectedStyle reads it back and
 * hands the style to the style set and the draw list. UpdateStyleControls goes the other way,
 * filling the controls from the draw list while fInhibitChanges holds back their signals. The
 * palette floats over a dock panel and can narrow and hide itself by timer. buildStyles must run
 * before the other methods, as it creates the style set, the dialogs and the palette they use.
 */
#include "dialogs/AdvStyleLegend.h"
#include "dialogs/SelectColorDlg.h"
#include "dialogs/ZavAdvAnnotateDlg.h"
#include "dialogs/ZavAdvColorLookup.h"
#include "dialogs/ZavAdvFillStyleLookup.h"
#include "dialogs/ZavAdvStylePalette.h"
#include "dialogs/ZavAdvStyleSet.h"
#include "dialogs/ZavStyleExample.h"
#include "model/ZavAdvDrawlistOS.h"
#include "platform/shell/CursorGuard.h"
#include "workspace/takeoff/fAdvDigCtrl_vb.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The style node of a style index in the tree box's model; none when the style is not there.
QStandardItem *findStyleNode(QStandardItem *parent, int styleIndex)
{
    // The search goes depth first and also into children of nodes that are not styles. A null
    // parent ends the loop at once.
    for (int row = 0; parent && row < parent->rowCount(); ++row) {
        QStandardItem *child = parent->child(row);
        if (child->type() == TStyleNode::NodeType) {
            const auto *node = static_cast<TStyleNode *>(child);
            // A group node is passed over even if its StyleIndex equals the one sought, yet its
            // children are still searched.
            if (!node->IsGroup && node->StyleIndex == styleIndex)
                return child;
        }
        if (QStandardItem *found = findStyleNode(child, styleIndex))
            return found;
    }
    return nullptr;
}
} // namespace

// Creates the style set and dialogs first, because the tools built later depend on them:
// buildSimpleStyleTools hands ColorDlg to the colour box. cmbStyle, the style actions, fDrawList
// and fTakeoff must already be there.
void TfrmAdvDigCtrl_VB::buildStyles()
{
    ZavStyleSet1 = new TZavAdvStyleSet(this);
    ZavStyleSet1->Caption = QStringLiteral("Style Sets");
    ZavStyleSet1->setINISection(QStringLiteral("Styles"));
    ZavStyleSet1->ChangeStylesAction = actChangeStyles;
    StyleLegend = new TAdvStyleLegendDlg(this);
    StyleLegend->Caption = QStringLiteral("Style Legend");
    StyleLegend->setINISection(QStringLiteral("Style Legend"));
    StyleLegend->Styleset = ZavStyleSet1;
    StyleLegend->OnDialogClose = [this](QObject *) { Settings.showStyleLegend = false; };
    AnnotateDlg = new TZavAdvAnnotateDlg(this);
    ColorDlg = new TSelectColorDlg(this);
    ColorDlg->Caption = QStringLiteral("Select Color");
    ColorDlg->setINISection(QStringLiteral("Color Lookup"));
    for (TZavAdvBaseDlgNP *component :
         std::initializer_list<TZavAdvBaseDlgNP *>{ZavStyleSet1, StyleLegend, AnnotateDlg, ColorDlg})
        component->OnMessageEvent = fTakeoff->OnMessageEvent;
    fDrawList->OnGetPointText = [this](int styleIndex, QString &pointText, QObject *) {
        pointText = ZavStyleSet1->GetPointText(styleIndex);
    };

    // Takes the comment from what the annotation dialog holds at that moment, without opening it.
    fTakeoff->CommentText = [this] {
        TakeoffComment comment;
        comment.fontInfo = AnnotateDlg->FontInfo();
        for (int i = 0; i < AnnotateDlg->Count(); ++i)
            comment.lines.append(AnnotateDlg->getLine(i));
        return comment;
    };
    // Loads the given comment into the dialog and copies the result back only after Execute
    // succeeds. When it returns false the caller's comment is unchanged.
    fTakeoff->EditComment = [this](TakeoffComment &comment) {
        AnnotateDlg->Clear();
        AnnotateDlg->setFontInfo(comment.fontInfo);
        for (const QString &line : comment.lines)
            AnnotateDlg->Append(line);
        if (!AnnotateDlg->Execute())
            return false;
        comment.fontInfo = AnnotateDlg->FontInfo();
        comment.lines.clear();
        for (int i = 0; i < AnnotateDlg->Count(); ++i)
            comment.lines.append(AnnotateDlg->getLine(i));
        return true;
    };

    buildSimpleStyleTools();
    pnlStylePalette = new QFrame(this);
    pnlStylePalette->setObjectName(QStringLiteral("pnlStylePalette"));
    pnlStylePalette->setToolTip(QStringLiteral("Style Palette"));
    auto *paletteLayout = new QVBoxLayout(pnlStylePalette);
    paletteLayout->setContentsMargins(0, 0, 0, 0);
    // The palette narrows below its contents while it hides itself.
    paletteLayout->setSizeConstraint(QLayout::SetNoConstraint);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Styles"), pnlStylePalette), 1);
    btnHideStylePalette = toolButton(actStyleHidePalette);
    btnHideStylePalette->setParent(pnlStylePalette);
    btnHideStylePalette->setText(QStringLiteral("x"));
    top->addWidget(btnHideStylePalette);
    paletteLayout->addLayout(top);
    StylePalette = new TZavADVStylePalette(pnlStylePalette);
    StylePalette->setButtonHeight(36);
    paletteLayout->addWidget(StylePalette, 1);
    StylePalette->OnStyleSelect = [this](int styleIndex, QObject *) {
        // ApplySelectedStyle takes its style from the box, not from an argument, so the box has to
        // be moved first. A style that is not in the tree is not applied.
        if (SelectStyle(styleIndex))
            ApplySelectedStyle();
    };
    StylePalette->OnGroupSelect = [this](QObject *) {
        // Showing the palette again measures its width anew from the style set and stops a running
        // auto-hide timer. A hidden palette stays hidden.
        if (pnlStylePalette->isVisible())
            ShowPalette();
    };
    pnlStylePalette->hide();

    timAutoHide = new QTimer(this);
    timAutoHide->setSingleShot(true);
    connect(timAutoHide, &QTimer::timeout, this, [this] { autoHideTick(); });

    // The activated signal comes only from a choice by the user, so SelectStyle can move the box
    // from code without running this.
    connect(cmbStyle, &QComboBox::activated, this, [this] {
        ShowStyleName();
        ApplySelectedStyle();
        if (StyleLegend->LegendVisible())
            StyleLegend->StyleLegendRefresh(fDrawList->CurrentCellList());
    });
    ZavStyleSet1->OnStyleMenuClick = [this](int, QObject *) {
        SelectStyle(ZavStyleSet1->StyleIndex());
        ShowStyleName();
        if (StyleLegend->LegendVisible())
            StyleLegend->StyleLegendRefresh(fDrawList->CurrentCellList());
    };
}

// Switches between the toolbar with named styles and the simple one; only one of them is made
// visible. Editing styles needs styles in use and, if they are shared, permission to write: shared
// styles without AllowWriting leave actChangeStyles disabled.
void TfrmAdvDigCtrl_VB::setUseStyles(bool value)
{
    fUseStyles = value;
    atbStyle->setVisible(value);
    atbStyle_Simple->setVisible(!value);
    actChangeStyles->setEnabled(value && (!ZavStyleSet1->ShareStyles || ZavStyleSet1->AllowWriting));
}

bool TfrmAdvDigCtrl_VB::ShareStyles() const
{
    return ZavStyleSet1->ShareStyles;
}

void TfrmAdvDigCtrl_VB::setShareStyles(bool value)
{
    ZavStyleSet1->ShareStyles = value;
    // Passing the present value again changes no mode; it recomputes whether actChangeStyles is
    // enabled. setAllowWriting does the same.
    setUseStyles(UseStyles());
}

bool TfrmAdvDigCtrl_VB::AllowWriting() const
{
    return ZavStyleSet1->AllowWriting;
}

void TfrmAdvDigCtrl_VB::setAllowWriting(bool value)
{
    ZavStyleSet1->AllowWriting = value;
    setUseStyles(UseStyles());
}

// The style sets are loaded only if the file differs from the current one, but the menu, the tree
// and the palette are rebuilt in either case.
void TfrmAdvDigCtrl_VB::setInternalStyleFile(const QString &value)
{
    fInternalStyleFile = value;
    if (value != ZavStyleSet1->StyleFile) {
        ZavStyleSet1->StyleFile = value;
        ZavStyleSet1->LoadStyleSets();
    }
    ReloadStyles();
}

void TfrmAdvDigCtrl_VB::ReloadStyles()
{
    ZavStyleSet1->CreateMenu(mnuStyles);
    // Added after CreateMenu so that the legend entry stands last; addAction moves an action that
    // is already in the menu to its end.
    mnuStyles->addAction(mnuStylesStyleLegend);
    ZavStyleSet1->CreateListTree(cmbStyle);
    ZavStyleSet1->CreatePalette(StylePalette);
}

// Moves the box, the palette and the example to a style, but leaves the draw list alone;
// ApplySelectedStyle does that part. Returns false and changes nothing if the tree has no such
// style, which lets callers try another one.
bool TfrmAdvDigCtrl_VB::SelectStyle(int StyleIndex)
{
    auto *model = qobject_cast<QStandardItemModel *>(cmbStyle->model());
    QStandardItem *node = model ? findStyleNode(model->invisibleRootItem(), StyleIndex) : nullptr;
    if (!node)
        return false;
    if (cmbStyle->view()->currentIndex() != node->index()) {
        cmbStyle->view()->setCurrentIndex(node->index());
        // The box counts rows below its root index, so the root must be the node's parent before
        // the row is set. Row 2 of the second group would otherwise mean row 2 of whatever root
        // was set before.
        cmbStyle->setRootModelIndex(node->index().parent());
        cmbStyle->setCurrentIndex(node->row());
    }
    StylePalette->setSelectedStyle(StyleIndex);
    ShowStyleExample(StyleIndex);
    return true;
}

void TfrmAdvDigCtrl_VB::ShowStyleExample(int StyleIndex)
{
    TZavStyleInfo style;
    const bool found = ZavStyleSet1->FindStyle(StyleIndex, style);
    if (found)
        ZavStyleExample1->assignStyle(style);
    ZavStyleExample1->setVisible(found);
    ZavStyleExample1->update();
}

// Does nothing when there is no current entry, when it is not a style node, or when its
// kStyleImageRole value is 0. It doesn't look at fInhibitChanges, so it also works inside
// UpdateStyleControls.
void TfrmAdvDigCtrl_VB::ApplySelectedStyle()
{
    const QModelIndex index = cmbStyle->view()->currentIndex();
    auto *model = qobject_cast<QStandardItemModel *>(cmbStyle->model());
    QStandardItem *item = model && index.isValid() ? model->itemFromIndex(index) : nullptr;
    if (!item || item->type() != TStyleNode::NodeType || index.data(kStyleImageRole).toInt() == 0)
        return;
    ZavStyleSet1->setStyleIndex(static_cast<TStyleNode *>(item)->StyleIndex);
    fDrawList->setStyle(ZavStyleSet1->StyleIndex());
}

void TfrmAdvDigCtrl_VB::ShowStyleName()
{
    const bool selected = cmbStyle->view()->currentIndex().isValid();
    sbInfo[1]->setText(UseStyles() && selected ? ZavStyleSet1->StyleName().trimmed() : QString());
}

// Edit Styles comes back to the style the editor left current, else the one selected before,
// else the first; the busy cursor goes also when the editor fails.
void TfrmAdvDigCtrl_VB::editStyles()
{
    // The style number is kept rather than the model index, because ReloadStyles rebuilds the tree
    // and an index taken before that can't be relied on.
    const QModelIndex before = cmbStyle->view()->currentIndex();
    auto *model = qobject_cast<QStandardItemModel *>(cmbStyle->model());
    int remembered = -1;
    if (model && before.isValid())
        if (QStandardItem *item = model->itemFromIndex(before); item && item->type() == TStyleNode::NodeType)
            remembered = static_cast<TStyleNode *>(item)->StyleIndex;
    if (!ZavStyleSet1->Execute())
        return;
    shell::CursorGuard busy(Qt::WaitCursor);
    ReloadStyles();
    if (!SelectStyle(ZavStyleSet1->StyleIndex()) && !SelectStyle(remembered))
        SelectStyle(0);
    ApplySelectedStyle();
}

void TfrmAdvDigCtrl_VB::setShowStylePalette(bool value)
{
    Settings.showStylePalette = value;
    UpdateStylePalette();
}

void TfrmAdvDigCtrl_VB::UpdateStylePalette()
{
    const TTabletAction kind = fDrawList->TabletAction();
    // The range test relies on the order of TTabletAction: the values from taCount to taArea are
    // the ones that get a palette.
    pnlStylePaletteDock->setVisible(Settings.showStylePalette && UseStyles() && kind >= taCount && kind <= taArea);
    // isHidden tells whether the dock itself was hidden. isVisible would also be false while the
    // window as a whole is not yet shown.
    if (pnlStylePaletteDock->isHidden() || Settings.autoHideStylePalette)
        HidePalette();
    else
        ShowPalette();
}

// The palette is a child of the window, not of the dock, so the dock's corner is mapped to window
// coordinates and the palette laid over it. The timer is stopped first, or a pending step would go
// on narrowing the palette just shown.
void TfrmAdvDigCtrl_VB::ShowPalette()
{
    timAutoHide->stop();
    pnlStylePaletteDock->setVisible(true);
    const int width = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + ZavStyleSet1->StylePaletteWidth();
    StylePalette->setFixedWidth(width);
    pnlStylePalette->setGeometry(QRect(pnlStylePaletteDock->mapTo(this, QPoint(0, 0)),
                                       QSize(width, std::max(pnlStylePaletteDock->height(), 1))));
    pnlStylePalette->setMaximumWidth(QWIDGETSIZE_MAX);
    pnlStylePalette->setVisible(true);
    pnlStylePalette->raise();
}

void TfrmAdvDigCtrl_VB::HidePalette()
{
    // The mark makes the next entry into the dock only clear it; the entry after that opens the
    // palette. autoHideTick hides without the mark, so there the first entry already opens it.
    fPaletteDockMarked = true;
    pnlStylePalette->hide();
}

void TfrmAdvDigCtrl_VB::StylePaletteDockEntered()
{
    if (!fPaletteDockMarked && Settings.autoHideStylePalette && pnlStylePalette->isHidden())
        ShowPalette();
    fPaletteDockMarked = false;
}

void TfrmAdvDigCtrl_VB::StartPaletteAutoHide()
{
    if (!pnlStylePalette->isVisible())
        return;
    timAutoHide->stop();
    // One sixteenth of the way down to the button's width. A palette of 216 with a button of 24
    // gets steps of 12 and reaches 24 after sixteen of them. The first step comes after two
    // seconds, the later ones 30 ms apart.
    fWidthDelta = (pnlStylePalette->width() - hideButtonWidth()) / 16;
    timAutoHide->start(2000);
}

// The button's own width: the narrowing palette squeezes the button itself.
int TfrmAdvDigCtrl_VB::hideButtonWidth() const
{
    return btnHideStylePalette->sizeHint().width();
}

// Each step narrows the palette until it is no wider than its hide button, then hides it.
void TfrmAdvDigCtrl_VB::autoHideTick()
{
    timAutoHide->stop();
    // The division by 16 gives 0 when less than 16 pixels are left to go. Without the minimum of 1
    // the width would then never shrink and the timer would restart for ever.
    pnlStylePalette->resize(pnlStylePalette->width() - std::max(fWidthDelta, 1), pnlStylePalette->height());
    if (pnlStylePalette->width() < hideButtonWidth() + 1)
        pnlStylePalette->hide();
    else
        timAutoHide->start(30);
}

void TfrmAdvDigCtrl_VB::SetShowStyleLegend(bool value)
{
    if (value != Settings.showStyleLegend) {
        if (value)
            StyleLegend->StyleLegendOpen(fDrawList->CurrentCellList(), pnlMain);
        else
            StyleLegend->StyleLegendClose();
    }
    Settings.showStyleLegend = value;
    // Set even when the value is unchanged, so the menu's check mark agrees with the setting
    // whichever way the call came.
    mnuStylesStyleLegend->setChecked(value);
}

rtl::TColor TfrmAdvDigCtrl_VB::SelectionColor() const
{
    return fDrawList->SelectionColor;
}

// Copies the draw list's values into the controls with changes inhibited, since setting a control
// fires the same signals as a user's change. The earlier flag is restored at the end, which keeps
// nested calls inhibited.
void TfrmAdvDigCtrl_VB::UpdateStyleControls()
{
    const bool inhibit = std::exchange(fInhibitChanges, true);
    if (!SelectStyle(fDrawList->Style()))
        SelectStyle(0);
    // The style is applied before colour, width and fill are read below, so the controls show the
    // draw list as it stands after that.
    if (UseStyles() && cmbStyle->count() > 0)
        ApplySelectedStyle();
    ColorBox1->SetSelection(fDrawList->LineColor(), QString());
    seWidth->setValue(fDrawList->LineWidth());
    cmbLineStyle->clear();
    cmbLineStyle->addItems(LineStyleNames());
    cmbLineStyle->setCurrentIndex(fDrawList->LineStyle());
    cmbPointStyle->setCurrentIndex(fDrawList->PointStyle());
    FillStyleDisplay1->setFillColor(fDrawList->LineColor());
    FillStyleDisplay1->SetSelection(fDrawList->FillStyle());
    fInhibitChanges = inhibit;
    UpdateRoundingControls();
}
