/*
 * Edits a tree of style groups and styles beside a property panel with a live sample. Initialize
 * builds the tree from SetList, edits change its nodes, and ReloadList writes them back. Selecting
 * a node leads through nodeSelected to showNode, which fills the controls with m_filling set so
 * that their change signals do not count as edits. Otherwise a control's handler copies its value
 * into the selected node and calls markChanged. The tree buttons run through guarded, which
 * refuses nested calls. SetList must be set before Initialize, and Initialize called before a
 * style is selected.
 */
#include "dialogs/AdvStyleSetFrame.h"

#include "dialogs/AdvFillStyle.h"
#include "dialogs/SelectColorDlg.h"
#include "dialogs/ZavAdvBaseDlgNPForm.h"

#include <QEvent>
#include <QFormLayout>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QVBoxLayout>

// Reduces the form's theme to a style for the frame. The 2013, 2016 and 2019 themes are folded
// together by shade, so tsOffice2019Gray gives tsOffice2013LightGray. A theme without a case gives
// tsWindows10.
TTMSStyle StyleFramePanelStyle(TTMSStyle formTheme)
{
    switch (formTheme) {
    case tsOffice2010Blue:
        return tsOffice2010Blue;
    case tsOffice2010Silver:
        return tsOffice2010Silver;
    case tsOffice2010Black:
        return tsOffice2003Blue;
    case tsWindows8:
        return tsOffice2010Black;
    case tsOffice2013White:
    case tsOffice2016White:
    case tsOffice2019White:
        return tsOffice2013White;
    case tsOffice2013LightGray:
    case tsOffice2016Gray:
    case tsOffice2019Gray:
        return tsOffice2013LightGray;
    case tsOffice2013Gray:
    case tsOffice2016Black:
    case tsOffice2019Black:
        return tsOffice2013Gray;
    default:
        return tsWindows10;
    }
}

namespace {

TZavAdvGlowButton *treeButton(const QString &caption, QWidget *parent)
{
    auto *b = new TZavAdvGlowButton(caption, parent);
    // Disabled until updateButtons finds a node that the action fits. The width set here is
    // provisional; layoutTreeBox sets the final one.
    b->setEnabled(false);
    QFont f = b->font();
    f.setPointSize(8);
    b->setFont(f);
    b->resize(b->width(), 25);
    return b;
}

// Names are the heads of the file's lines and a marker text one of their fields: neither may
// hold the separator that would end it early.
QValidator *refusing(const QString &characters, QObject *parent)
{
    // The pattern must match the whole text, so one refused character is enough to reject it.
    // Escaping keeps a character such as "]" from ending the class early.
    return new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[^%1]*").arg(QRegularExpression::escape(characters))), parent);
}

} // namespace

TfrmAdvStyleSet::TfrmAdvStyleSet(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStyleSet"));
    setMinimumWidth(460);
    auto *layout = new TZavAlignLayout(this);
    (void)layout;

    pnlProperties = new QWidget(this);
    pnlProperties->resize(194, height());
    SetAlign(pnlProperties, alRight);
    agbTree = new TZavAdvGroupBox(this);
    agbTree->setShowBorder(false);
    SetAlign(agbTree, alClient);

    StyleTreeView = new QTreeView(agbTree);
    StyleTreeView->setHeaderHidden(true);
    StyleTreeView->setModel(m_tree.Model());
    StyleTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnAddGroup = treeButton(QStringLiteral("Add &Group"), agbTree);
    btnAddStyle = treeButton(QStringLiteral("Add &Style"), agbTree);
    btnDelete = treeButton(QStringLiteral("&Delete"), agbTree);
    btnMoveUp = treeButton(QStringLiteral("Move &Up"), agbTree);
    btnMoveDown = treeButton(QStringLiteral("&Move Down"), agbTree);
    // The align layout sizes the box, so the tree and buttons inside are placed when the box
    // itself is resized.
    agbTree->installEventFilter(this);
    // The selection model came with setModel above. Setting another model would replace it and
    // lose this connection.
    connect(StyleTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { nodeSelected(); });

    auto *properties = new QVBoxLayout(pnlProperties);
    properties->setContentsMargins(4, 4, 4, 4);
    pnlCaption = new QWidget(pnlProperties);
    auto *captionRow = new QFormLayout(pnlCaption);
    captionRow->setContentsMargins(0, 0, 0, 0);
    edtCaption = new TZavAdvEdit(pnlCaption);
    edtCaption->setValidator(refusing(QStringLiteral("="), edtCaption));
    captionRow->addRow(new TZavAdvLabel(QStringLiteral("Caption:")), edtCaption);
    pnlCaption->hide();
    properties->addWidget(pnlCaption);

    pnlStyle = new QWidget(pnlProperties);
    auto *styleRows = new QFormLayout(pnlStyle);
    styleRows->setContentsMargins(0, 0, 0, 0);
    ColorBox1 = new TZavAdvColorLookup(pnlStyle);
    styleRows->addRow(new TZavAdvLabel(QStringLiteral("Color:")), ColorBox1);
    cmbPointStyle = new TZavAdvStyleComboBox(pnlStyle);
    cmbPointStyle->setToolTip(QStringLiteral("Select Point Style"));
    // The order is fixed: an item's index is cast to TQyxPointStyle and stored in the node, and
    // "Custom" must stand at the value of qyxpsCustom.
    cmbPointStyle->addItems({QStringLiteral("Cross"), QStringLiteral("X"), QStringLiteral("Box"),
                             QStringLiteral("Circle"), QStringLiteral("Triangle"), QStringLiteral("Diamond"),
                             QStringLiteral("Box Cross"), QStringLiteral("Box X"), QStringLiteral("Circle Cross"),
                             QStringLiteral("Circle X"), QStringLiteral("Diamond Cross"), QStringLiteral("Diamond X"),
                             QStringLiteral("Custom")});
    styleRows->addRow(new TZavAdvLabel(QStringLiteral("Point Style:")), cmbPointStyle);
    cmbLineStyle = new TZavAdvStyleComboBox(pnlStyle);
    cmbLineStyle->setToolTip(QStringLiteral("Select Line Style"));
    // The item's index is stored as the node's LineStyle, so this order is fixed as well.
    cmbLineStyle->addItems({QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"),
                            QStringLiteral("Dash Dot"), QStringLiteral("Dash Dot Dot")});
    styleRows->addRow(new TZavAdvLabel(QStringLiteral("Line Style:")), cmbLineStyle);
    seWidth = new TZavAdvSpinEdit(pnlStyle);
    // The spin box limits what it is given: a node of width 12 shows as 8, but keeps 12 until the
    // user changes the width.
    seWidth->setRange(1, 8);
    seWidth->setValue(1);
    styleRows->addRow(new TZavAdvLabel(QStringLiteral("Width:")), seWidth);
    cmbFillStyle = new TZavAdvFillStyleLookup(pnlStyle);
    styleRows->addRow(new TZavAdvLabel(QStringLiteral("Fill Style:")), cmbFillStyle);
    lblPointText = new TZavAdvLabel(QStringLiteral("Custom Text:"));
    edtPointText = new TZavAdvEdit(pnlStyle);
    edtPointText->setValidator(refusing(QStringLiteral(","), edtPointText));
    styleRows->addRow(lblPointText, edtPointText);
    lblPointText->hide();
    edtPointText->hide();
    auto *lblIndex = new TZavAdvLabel(QStringLiteral("Index:"));
    edtIndex = new TZavAdvEdit(pnlStyle);
    styleRows->addRow(lblIndex, edtIndex);
    lblIndex->hide();
    edtIndex->hide();
    pnlStyle->hide();
    properties->addWidget(pnlStyle);

    auto *pnlExample = new QWidget(pnlProperties);
    auto *exampleBox = new QVBoxLayout(pnlExample);
    exampleBox->setContentsMargins(0, 4, 0, 0);
    Example = new TZavStyleExample(pnlExample);
    Example->setMinimumHeight(60);
    exampleBox->addWidget(Example);
    properties->addWidget(pnlExample);
    properties->addStretch();
    // The sample fetches its values from the controls when it paints, so a change needs no more
    // than an update of it.
    Example->OnPaint = [this](QObject *) { paintSample(); };

    // textChanged also fires when the program sets the text, which is why captionChanged tests
    // m_filling.
    connect(edtCaption, &QLineEdit::textChanged, this, [this] { captionChanged(); });
    ColorBox1->OnChange = [this](QObject *) { colourChanged(); };
    connect(cmbPointStyle, &QComboBox::currentIndexChanged, this, [this] { pointStyleChanged(); });
    connect(cmbLineStyle, &QComboBox::currentIndexChanged, this, [this] { lineStyleChanged(); });
    connect(seWidth, &QSpinBox::valueChanged, this, [this] { widthChanged(); });
    cmbFillStyle->OnChange = [this](QObject *) { fillChanged(); };
    cmbFillStyle->OnClickBtn = [this](QObject *) { fillButtonClick(); };
    connect(edtPointText, &QLineEdit::textChanged, this, [this] { pointTextChanged(); });
    // The node already holds the first three characters while the user types; this brings the
    // field into line with it.
    connect(edtPointText, &QLineEdit::editingFinished, this,
            [this] { edtPointText->setText(edtPointText->text().left(3)); });

    connect(btnAddGroup, &QPushButton::clicked, this, [this] {
        guarded([this] {
            TStyleNode *node = m_tree.AddGroup(Selected());
            applyImage(node);
            // A null node sets the changed flag without repainting the sample.
            markChanged(nullptr);
            // Selecting first shows and fills the caption field, so that typing after the focus
            // call names the new group.
            Select(node);
            edtCaption->setFocus();
        });
    });
    connect(btnAddStyle, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // No node may come back, and then nothing is marked as changed.
            if (TStyleNode *node = m_tree.AddStyle(Selected())) {
                applyImage(node);
                markChanged(nullptr);
                Select(node);
                edtCaption->setFocus();
            }
        });
    });
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (m_tree.Delete(Selected()))
                markChanged(nullptr);
            // Refills the panel and buttons in every case, so they do not depend on the removal
            // raising a selection signal.
            nodeSelected();
        });
    });
    connect(btnMoveUp, &QPushButton::clicked, this, [this] {
        guarded([this] {
            TStyleNode *node = Selected();
            if (m_tree.CanMoveUp(node)) {
                // The node that the move returns is selected again, so repeated clicks keep moving
                // the same one.
                Select(m_tree.MoveUp(node));
                markChanged(nullptr);
            }
        });
    });
    connect(btnMoveDown, &QPushButton::clicked, this, [this] {
        guarded([this] {
            TStyleNode *node = Selected();
            if (m_tree.CanMoveDown(node)) {
                Select(m_tree.MoveDown(node));
                markChanged(nullptr);
            }
        });
    });
}

// Runs the body unless another guarded body is still running, in which case the call is dropped,
// not queued. The flag is released even if the body throws. widthChanged shares it with the
// buttons, so a width change raised during a button's action is dropped too.
template <class Body> void TfrmAdvStyleSet::guarded(Body body)
{
    if (m_inButton)
        return;
    m_inButton = true;
    const auto release = qScopeGuard([this] { m_inButton = false; });
    body();
}

void TfrmAdvStyleSet::setAllowEdit(bool allow)
{
    m_allowEdit = allow;
    // Showing the node again brings the buttons and read-only states into line with the new
    // setting.
    showNode(Selected());
}

void TfrmAdvStyleSet::setImageList(TImageList *images)
{
    ImageList = images;
    cmbPointStyle->ImageList = images;
    cmbLineStyle->ImageList = images;
}

void TfrmAdvStyleSet::setTreeImages(TImageList *images)
{
    m_treeImages = images;
    // Nodes already in the tree get their icons here; those built later get them in Initialize or
    // when they are added.
    for (TStyleNode *node : m_tree.Nodes())
        applyImage(node);
}

void TfrmAdvStyleSet::applyImage(TStyleNode *node) const
{
    // Does nothing for a null node or before images are set, so callers need not check. The icon's
    // number comes from the node's own kStyleImageRole data.
    if (node && m_treeImages)
        node->setIcon(QIcon(m_treeImages->image(node->data(kStyleImageRole).toInt())));
}

void TfrmAdvStyleSet::setSelectColorDialog(TSelectColorDlg *dialog)
{
    ColorBox1->SelectColorDialog = dialog;
}

TSelectColorDlg *TfrmAdvStyleSet::SelectColorDialog() const
{
    return ColorBox1->SelectColorDialog;
}

void TfrmAdvStyleSet::setPanelStyle(TTMSStyle style)
{
    m_panelStyle = style;
    QPalette p = StyleTreeView->palette();
    p.setColor(QPalette::Text, QPalette().color(QPalette::WindowText));
    StyleTreeView->setPalette(p);
}

TStyleNode *TfrmAdvStyleSet::Selected() const
{
    return StyleSetTree::NodeOf(m_tree.Model()->itemFromIndex(StyleTreeView->currentIndex()));
}

void TfrmAdvStyleSet::Select(TStyleNode *node)
{
    // A null node leaves the selection as it is, which setStyleIndex relies on.
    if (node)
        StyleTreeView->setCurrentIndex(node->index());
}

int TfrmAdvStyleSet::StyleIndex() const
{
    const TStyleNode *node = Selected();
    // A group, or no selection, gives -1.
    return node && !node->IsGroup ? node->StyleIndex : -1;
}

void TfrmAdvStyleSet::setStyleIndex(int index)
{
    // The second node is selected first as a fallback. If no style has this index, the second
    // Select does nothing and the fallback stays.
    const QList<TStyleNode *> nodes = m_tree.Nodes();
    if (nodes.size() > 1)
        Select(nodes[1]);
    Select(m_tree.FindStyle(index));
}

void TfrmAdvStyleSet::Initialize()
{
    m_allowEdit = true;
    m_changed = false;
    // Thrown before the tree is touched, but after the two flags were reset.
    if (!SetList)
        throw eStyleSetException(QStringLiteral("StringList not assigned"));
    m_tree.Build(*SetList);
    m_current = nullptr;
    if (TStyleNode *root = m_tree.Root(); root && root->rowCount() > 0) {
        // Walks from the last child to the first and stops at the first group met: with children
        // group A, group B and a style, m_current becomes B.
        for (int r = root->rowCount() - 1; r >= 0 && !m_current; --r)
            if (TStyleNode *node = StyleSetTree::NodeOf(root->child(r)); node->IsGroup)
                m_current = node;
    }
    for (TStyleNode *node : m_tree.Nodes())
        applyImage(node);
    StyleTreeView->expandAll();
    // Called directly so that the panel fits the new tree even if the build raised no selection
    // signal.
    nodeSelected();
}

void TfrmAdvStyleSet::ReloadList()
{
    // Without a list nothing is written. m_changed is left alone, so it can still be asked for
    // after OK.
    if (SetList)
        m_tree.WriteBack(*SetList);
}

bool TfrmAdvStyleSet::editable() const
{
    // The common gate of the property handlers. When it is true a node is selected, so they use
    // Selected() without a null test.
    return !m_filling && Selected() && m_allowEdit;
}

void TfrmAdvStyleSet::markChanged(TStyleNode *node)
{
    m_changed = true;
    // The update is needed just for a change to the node on show; a change to the tree's structure
    // passes null.
    if (node)
        Example->update();
}

void TfrmAdvStyleSet::nodeSelected()
{
    showNode(Selected());
}

void TfrmAdvStyleSet::updateButtons(TStyleNode *node)
{
    // A locked node can be neither renamed, deleted nor moved; one test serves all four controls.
    const bool captionEditable = node && m_allowEdit && !m_tree.IsLocked(node);
    edtCaption->setReadOnly(!captionEditable);
    btnDelete->setEnabled(captionEditable);
    // The move buttons stay enabled at the ends of the tree; the click handlers ask CanMoveUp and
    // CanMoveDown.
    btnMoveUp->setEnabled(captionEditable);
    btnMoveDown->setEnabled(captionEditable);
    // Adding needs a selected node other than the root. A locked node will do, since adding does
    // not alter it.
    const bool canAdd = node && m_allowEdit && node != m_tree.Root();
    btnAddGroup->setEnabled(canAdd);
    btnAddStyle->setEnabled(canAdd);
    ColorBox1->setEnabled(m_allowEdit);
    cmbPointStyle->setEnabled(m_allowEdit);
    cmbLineStyle->setEnabled(m_allowEdit);
    cmbFillStyle->setEnabled(m_allowEdit);
    edtIndex->setReadOnly(!m_allowEdit);
    seWidth->setReadOnly(!m_allowEdit);
    edtPointText->setReadOnly(!m_allowEdit);
}

void TfrmAdvStyleSet::showNode(TStyleNode *node)
{
    pnlCaption->setVisible(node && node != m_tree.Root());
    const bool style = node && !node->IsGroup;
    pnlStyle->setVisible(style);
    Example->setVisible(style);
    // Called before the null test, so that the buttons are also disabled when nothing is selected.
    updateButtons(node);
    if (!node)
        return;
    // Each setter below can fire its control's change signal. Without the flag, showing a node
    // could mark the styles as changed.
    m_filling = true;
    const auto release = qScopeGuard([this] { m_filling = false; });
    edtCaption->setText(node->text());
    if (style) {
        ColorBox1->SetSelection(node->LineColor, QString());
        seWidth->setValue(node->LineWidth);
        cmbPointStyle->setCurrentIndex(node->PointStyle);
        edtPointText->setText(node->PointText);
        // Set here because pointStyleChanged leaves these two alone during filling, and is not
        // called at all if the index stays the same.
        lblPointText->setVisible(node->PointStyle == qyxpsCustom);
        edtPointText->setVisible(node->PointStyle == qyxpsCustom);
        cmbFillStyle->SetSelection(node->FillStyle);
        cmbFillStyle->setFillColor(node->LineColor);
        cmbLineStyle->setCurrentIndex(node->LineStyle);
        edtIndex->setText(QString::number(node->StyleIndex));
    }
    Example->update();
}

void TfrmAdvStyleSet::captionChanged()
{
    TStyleNode *node = Selected();
    // The read-only state stands in for m_allowEdit here and covers locked nodes too, since
    // updateButtons derives it from both.
    if (m_filling || !node || edtCaption->isReadOnly())
        return;
    // An equal caption is passed over, so it does not set the changed flag.
    if (node->text() != edtCaption->text()) {
        node->setText(edtCaption->text());
        markChanged(node);
    }
}

void TfrmAdvStyleSet::colourChanged()
{
    if (!editable())
        return;
    TStyleNode *node = Selected();
    if (node->LineColor != ColorBox1->SelectedColor()) {
        node->LineColor = ColorBox1->SelectedColor();
        // The fill box draws in the line's colour and has to follow it.
        cmbFillStyle->setFillColor(node->LineColor);
        markChanged(node);
    }
}

void TfrmAdvStyleSet::pointStyleChanged()
{
    const bool custom = cmbPointStyle->currentIndex() == qyxpsCustom;
    // While a node is being filled in, showNode decides whether the custom text is visible.
    if (!m_filling) {
        lblPointText->setVisible(custom);
        edtPointText->setVisible(custom);
    }
    // An index of -1 means no item is chosen and must not be cast to a point style.
    if (!editable() || cmbPointStyle->currentIndex() < 0)
        return;
    TStyleNode *node = Selected();
    if (node->PointStyle != cmbPointStyle->currentIndex()) {
        node->PointStyle = static_cast<TQyxPointStyle>(cmbPointStyle->currentIndex());
        markChanged(node);
    }
}

void TfrmAdvStyleSet::lineStyleChanged()
{
    if (!editable() || cmbLineStyle->currentIndex() < 0)
        return;
    TStyleNode *node = Selected();
    // Indexes are stored as they are, so the stored number is the position in the list filled by
    // the constructor.
    if (node->LineStyle != cmbLineStyle->currentIndex()) {
        node->LineStyle = cmbLineStyle->currentIndex();
        markChanged(node);
    }
}

void TfrmAdvStyleSet::widthChanged()
{
    if (!editable())
        return;
    guarded([this] {
        TStyleNode *node = Selected();
        if (node->LineWidth != seWidth->value()) {
            node->LineWidth = seWidth->value();
            markChanged(node);
        }
    });
}

void TfrmAdvStyleSet::fillChanged()
{
    if (!editable())
        return;
    TStyleNode *node = Selected();
    // The comparison also makes a second call for the same fill harmless, which fillButtonClick
    // needs.
    if (node->FillStyle != cmbFillStyle->SelectedFill()) {
        node->FillStyle = cmbFillStyle->SelectedFill();
        markChanged(node);
    }
}

void TfrmAdvStyleSet::pointTextChanged()
{
    if (!editable())
        return;
    TStyleNode *node = Selected();
    // Typing "abcd" stores "abc"; going on to "abcde" changes nothing more, so the node is not
    // marked again.
    const QString text = edtPointText->text().left(3);
    if (node->PointText != text) {
        node->PointText = text;
        markChanged(node);
    }
}

void TfrmAdvStyleSet::fillButtonClick()
{
    if (!editable())
        return;
    // Null if the frame stands in a window of another kind. The picker then uses the frame's own
    // INIFile and keeps its default theme and colour.
    auto *owner = qobject_cast<TdlgAdvBaseNP *>(window());
    TdlgAdvFillStyle picker(this);
    picker.setINIFile(owner ? owner->INIFile() : INIFile);
    picker.setINISection(QStringLiteral("Fill Style Dialog"));
    picker.setUseINI(true);
    picker.LineColor = ColorBox1->SelectedColor();
    picker.setFillPattern(cmbFillStyle->SelectedFill());
    if (owner) {
        picker.SetTheme(owner->Theme());
        picker.setAppColor(owner->AppColor());
    }
    picker.HelpContext = 5830;
    // Cancelling, or choosing the fill already set, leaves the changed flag alone.
    if (picker.exec() != rtl::mrOk || picker.FillPattern() == cmbFillStyle->SelectedFill())
        return;
    cmbFillStyle->SetSelection(picker.FillPattern());
    // Called directly in case SetSelection does not raise OnChange. If it does, this call finds
    // the fill already stored and does nothing.
    fillChanged();
    m_changed = true;
}

void TfrmAdvStyleSet::paintSample()
{
    // Without a visible style panel the controls may still hold the values of an earlier node, so
    // nothing is drawn.
    if (!pnlStyle->isVisible() || !Selected())
        return;
    Example->FillStyle = cmbFillStyle->SelectedFill();
    Example->LineColor = ColorBox1->SelectedColor();
    // A box without a current item gives -1, which is drawn as the first style.
    Example->LineStyle = std::max(0, cmbLineStyle->currentIndex());
    Example->LineWidth = seWidth->value();
    Example->PointStyle = static_cast<TQyxPointStyle>(std::max(0, cmbPointStyle->currentIndex()));
    Example->PointText = edtPointText->text().left(3);
    Example->showExample();
}

void TfrmAdvStyleSet::layoutTreeBox()
{
    const int boxWidth = agbTree->width(), boxHeight = agbTree->height();
    // For a box of 300 by 400 with buttons 25 high, the tree is 284 wide and 326 high, the button
    // rows start at 342 and 367, and each button is 94 wide. The tree then ends at 334, 8 above
    // the upper row.
    const int treeWidth = std::max(0, boxWidth - 16);
    const int buttonHeight = btnMoveDown->height();
    const int bottomTop = boxHeight - buttonHeight - 8;
    const int upperTop = bottomTop - buttonHeight;
    const int buttonWidth = treeWidth / 3;
    StyleTreeView->setGeometry(8, 8, treeWidth, std::max(0, upperTop - 16));
    for (TZavAdvGlowButton *b : {btnAddGroup, btnAddStyle, btnDelete, btnMoveUp, btnMoveDown})
        b->resize(buttonWidth, buttonHeight);
    // The two move buttons meet at the middle of the box; the three above them start at the tree's
    // left edge.
    btnMoveUp->move(boxWidth / 2 - buttonWidth, bottomTop);
    btnMoveDown->move(btnMoveUp->x() + buttonWidth, bottomTop);
    btnAddGroup->move(8, upperTop);
    btnAddStyle->move(btnAddGroup->x() + buttonWidth, upperTop);
    btnDelete->move(btnAddStyle->x() + buttonWidth, upperTop);
}

bool TfrmAdvStyleSet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == agbTree && event->type() == QEvent::Resize)
        layoutTreeBox();
    // The event is passed on, so the box still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void TfrmAdvStyleSet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Places the contents by the box's present size; if the box is resized later, the event filter
    // places them again.
    layoutTreeBox();
}

#include "moc_AdvStyleSetFrame.cpp"
