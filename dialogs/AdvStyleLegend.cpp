/*
 * Keeps a small window on top that shows each style of a cell list once, as a sample and a name.
 * The component creates the window and gives it the style set; RefreshStyles then walks the cells
 * and adds a row for each style index not yet in m_shown, so a repeated refresh adds rows but does
 * not repeat them. Cell list and style set are both read through their current index, which the
 * walk moves and puts back. The Close button reaches the component through OnCloseDialog, which
 * drops its pointer so that the next open builds a new window.
 */
#include "dialogs/AdvStyleLegend.h"

#include "dialogs/ZavAdvControlsLabels.h"
#include "model/StyleLegendName.h"
#include "model/ZavCellList.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

QList<int> NewLegendStyles(const QList<int> &cellStyles, QList<int> &shown)
{
    QList<int> added;
    for (int style : cellStyles)
        if (!shown.contains(style)) {
            // Recording the style at once also catches repeats within the same list: with 3 shown,
            // the cells 5, 3, 5, 2 add 5 and 2.
            shown.append(style);
            added.append(style);
        }
    return added;
}

namespace {

// Each row frame carries its style index in this property, so RowStyles can read it back from the
// layout.
constexpr const char *kRowStyleProperty = "styleIndex";

} // namespace

TdlgAdvStyleLegend::TdlgAdvStyleLegend(QWidget *parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvStyleLegend"));
    setWindowTitle(QStringLiteral("Style Legend"));
    setBorderStyle(bsSizeable);
    // The window type is a value within the mask, not a set of separate flags, so the old type is
    // cleared before Tool is put in.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool | Qt::WindowStaysOnTopHint);
    setMinimumSize(300, 160);
    resize(331, 187);
    PosSaver->DefaultWidth = 331;
    PosSaver->DefaultHeight = 187;
    setINISection(QStringLiteral("Style Legend"));
    setButtonsAtBottom(true);

    sbStyles = new QScrollArea(pnlDlgMain);
    sbStyles->setWidgetResizable(true);
    SetAlign(sbStyles, alClient);
    m_rows = new QWidget;
    m_rowLayout = new QVBoxLayout(m_rows);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(5);
    // The stretch stays the last item and pushes the rows to the top; addRow relies on it being
    // there.
    m_rowLayout->addStretch();
    sbStyles->setWidget(m_rows);

    btnOK->setText(QStringLiteral("Close"));
    btnOK->ModalResult = 0;
    btnCancel->hide();
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (OnCloseDialog)
            OnCloseDialog(this);
        else
            close();
    });
    pnlButtons->OnResize = [this](QObject *) {
        btnOK->move((pnlButtons->width() - btnOK->width()) / 2, (pnlButtons->height() - btnOK->height()) / 2);
    };
    pnlButtons->OnResize(pnlButtons);
}

void TdlgAdvStyleLegend::addRow(int styleIndex)
{
    auto *row = new QFrame(m_rows);
    row->setProperty(kRowStyleProperty, styleIndex);
    row->setFixedHeight(74);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(4, 4, 4, 4);
    auto *sample = new TZavStyleExample(row);
    sample->setFixedWidth(112);
    // These read the style set's current style, so the caller must have selected styleIndex in it.
    sample->FillStyle = Styleset->FillStyle();
    sample->LineColor = Styleset->LineColor();
    sample->LineStyle = Styleset->LineStyle();
    sample->LineWidth = Styleset->LineWidth();
    sample->PointStyle = Styleset->PointStyle();
    // A custom marker is its text; without it the sample would show nothing.
    sample->PointText = Styleset->PointText();
    sample->OnPaint = [sample](QObject *sender) { sample->PaintStyle(sender); };
    rowLayout->addWidget(sample);
    auto *namePanel = new QFrame(row);
    auto *nameLayout = new QVBoxLayout(namePanel);
    nameLayout->setContentsMargins(4, 4, 4, 4);
    auto *name = new TZavAdvLabel(StyleLegendName(Styleset->StyleName()), namePanel);
    name->setWordWrap(true);
    nameLayout->addWidget(name);
    rowLayout->addWidget(namePanel, 1);
    // Inserts just above the stretch: with two rows the count is 3, and the new row goes to index
    // 2.
    m_rowLayout->insertWidget(m_rowLayout->count() - 1, row);
}

void TdlgAdvStyleLegend::RefreshStyles(TZavCustomCellList *cellList)
{
    if (!cellList || !Styleset)
        return;
    // Both positions are shared with the rest of the program, so they are saved here and restored
    // after the walk.
    const int styleIndex = Styleset->StyleIndex();
    const int cell = cellList->CellIndex();
    for (int i = 0; i < cellList->Count(); ++i) {
        cellList->setCellIndex(i);
        // An empty result means that this style already has a row.
        if (NewLegendStyles({cellList->Style()}, m_shown).isEmpty())
            continue;
        Styleset->setStyleIndex(cellList->Style());
        addRow(cellList->Style());
    }
    Styleset->setStyleIndex(styleIndex);
    cellList->setCellIndex(cell);
    sbStyles->update();
}

void TdlgAdvStyleLegend::Clear()
{
    // Direct children only: the name panels are frames too, but sit inside the rows and are
    // deleted with them. Deleting a row also takes it out of the layout, and the stretch remains.
    const QList<QFrame *> rows = m_rows->findChildren<QFrame *>(Qt::FindDirectChildrenOnly);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        delete *it;
    // Without this a later refresh would take the removed styles as still shown and add no rows
    // for them.
    m_shown.clear();
}

QList<int> TdlgAdvStyleLegend::RowStyles() const
{
    QList<int> styles;
    // The stretch has no widget and is skipped.
    for (int i = 0; i < m_rowLayout->count(); ++i)
        if (QWidget *row = m_rowLayout->itemAt(i)->widget())
            styles << row->property(kRowStyleProperty).toInt();
    return styles;
}

TZavStyleExample *TdlgAdvStyleLegend::RowSample(int row) const
{
    // itemAt gives null outside the layout, and the stretch has no widget; both end as nullptr.
    QLayoutItem *item = m_rowLayout->itemAt(row);
    return item && item->widget() ? item->widget()->findChild<TZavStyleExample *>() : nullptr;
}

QString TdlgAdvStyleLegend::RowName(int row) const
{
    QLayoutItem *item = m_rowLayout->itemAt(row);
    const auto *label = item && item->widget() ? item->widget()->findChild<TZavAdvLabel *>() : nullptr;
    return label ? label->text() : QString();
}

TAdvStyleLegendDlg::TAdvStyleLegendDlg(QObject *owner) : TZavAdvBasePanelDlgNP(owner)
{
    Caption = QStringLiteral("Style Legend");
    setINISection(QStringLiteral("Style Legend"));
}

TAdvStyleLegendDlg::~TAdvStyleLegendDlg() = default;

void TAdvStyleLegendDlg::InitDialog()
{
    if (!m_legend)
        return;
    InitForm(m_legend);
    m_legend->OnCloseDialog = [this](QObject *) {
        // The pointer is dropped before the handler runs, so LegendVisible is already false there.
        StyleLegendClose();
        if (OnDialogClose)
            OnDialogClose(this);
    };
    m_legend->Styleset = Styleset;
}

void TAdvStyleLegendDlg::StyleLegendOpen(TZavCustomCellList *cellList, QWidget *aOwner)
{
    if (m_legend)
        return;
    auto *form = new TdlgAdvStyleLegend(aOwner);
    // Without an owner widget the component owns the window, and reset also deletes an earlier one
    // that was closed but kept.
    if (!aOwner)
        m_ownLegend.reset(form);
    m_legend = form;
    // The style set is assigned here, and RefreshStyles adds nothing without it.
    InitDialog();
    form->RefreshStyles(cellList);
    form->show();
}

void TAdvStyleLegendDlg::StyleLegendRefresh(TZavCustomCellList *cellList)
{
    if (m_legend)
        m_legend->RefreshStyles(cellList);
}

void TAdvStyleLegendDlg::StyleLegendClear()
{
    if (m_legend)
        m_legend->Clear();
}

void TAdvStyleLegendDlg::StyleLegendHide()
{
    if (!m_legend)
        return;
    // The pointer is cleared first, so the legend counts as gone while it closes.
    TdlgAdvStyleLegend *legend = m_legend;
    m_legend = nullptr;
    legend->close();
    // Ownership is given up before deleteLater, otherwise the window would be deleted twice.
    if (m_ownLegend.get() == legend)
        m_ownLegend.release();
    legend->deleteLater();
}

void TAdvStyleLegendDlg::StyleLegendClose()
{
    if (m_legend)
        m_legend->close();
    // The window object lives on until its owner frees it.
    m_legend = nullptr;
}

void TAdvStyleLegendDlg::StyleLegendRestore()
{
    if (m_legend)
        m_legend->showNormal();
}

#include "moc_AdvStyleLegend.cpp"
