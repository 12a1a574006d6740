/*
 * Runs the Drawings tab: a list of drawings, the settings of the selected ones and the preview
 * that follows the selection. Actions and controls change the drawing list, largely through
 * fListRules; then, where rows may change, FillDrawingList rebuilds the widget, selectPosition
 * puts the focus back without signals, and ShowSelectedDrawing brings the preview into line. Two
 * numberings are in play, the row in the widget and the absolute drawing number, and they part
 * once hidden drawings are left out. fIgnoreLBChange silences the handlers during a rebuild, and
 * fLastDrawing names the drawing whose edits are stored, -1 meaning none.
 */
#include "workspace/manager/dlg_AdvDwgMgr_OS.h"

#include "dialogs/ZavAdvAnnotateDlg.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavLayerPanel_II.h"
#include "workspace/manager/DrawingManagerActions.h"
#include "workspace/takeoff/ToolBarPagerLayout.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Each row carries its absolute drawing number, because the row index no longer equals it when
// hidden drawings are not listed.
constexpr int kDrawingRole = Qt::UserRole;
constexpr int kHiddenRole = Qt::UserRole + 1;

// Restores a flag when a handler leaves, also by an exception.
class FlagScope
{
public:
    // The previous value is kept rather than assuming false, so scopes can nest: hiddenClicked
    // sets fIgnoreLBChange, FillDrawingList sets it again inside, and on leaving the inner scope
    // it is still true for the outer one.
    FlagScope(bool &flag, bool value) : m_flag(flag), m_old(flag) { m_flag = value; }
    ~FlagScope() { m_flag = m_old; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
    bool m_old;
};

} // namespace

TdlgAdvDwgMgr_OS::TdlgAdvDwgMgr_OS(QWidget *parent)
    : TdlgAdvDwgMgr_Base(parent),
      fDrawingList(std::make_unique<TZavDrawingListOS>(
          nullptr,
          [this](const QString &caption, const QString &message, rtl::TMsgDlgType type, rtl::TMsgDlgButtons buttons,
                 int helpContext, rtl::TMsgDlgBtn def, int &result, QObject *) {
              // The dialog is looked up through this on each call, and the answer goes back
              // through the result reference, since the callback itself returns nothing.
              result = ZavMessageDlg->ZavMessageDlg(caption, message, type, buttons, helpContext, def);
          })),
      fListRules(*fDrawingList, OnVisibleToAbsolute, OnAbsoluteToVisible, this)
{
    createDrawingsTab();
    createPreview();
    createAnnotations();
    connectDrawingSettings();

    // The base runs these handlers only once help mode has let the action through, so they need no
    // HelpModeClick of their own, unlike the control handlers below.
    setActionHandler(QStringLiteral("actShowHidden"), [this] { showHiddenExecuted(); });
    setActionHandler(QStringLiteral("actDeleteAll"), [this] { hideOrShowAll(true); });
    setActionHandler(QStringLiteral("actUndeleteAll"), [this] { hideOrShowAll(false); });
    setActionHandler(QStringLiteral("actOpenDrawing"), [this] { openDrawingExecuted(); });
    setActionHandler(QStringLiteral("actScaleDrawing"), [this] { scaleDrawingExecuted(); });
    setActionHandler(QStringLiteral("actRotateDrawing"), [this] { rotateDrawingExecuted(); });
}

TdlgAdvDwgMgr_OS::~TdlgAdvDwgMgr_OS()
{
    // This body runs before the members are destroyed, so the list is emptied and the viewer's
    // image pointer dropped while both objects still exist.
    fPointList.clear();
    fDrawingList->Empty();
    fRasterViewer->setLEADImage(nullptr);
    fOpenDialog = nullptr;
}

void TdlgAdvDwgMgr_OS::createDrawingsTab()
{
    auto *page = new QVBoxLayout(tabDrawings);
    page->setContentsMargins(2, 2, 2, 2);
    fToolbarRow = new ToolBarPagerLayout;
    fToolbarRow->setSpacing(2);
    for (QToolBar *bar :
         {tbHidden, tbDrawing, tbZoom, tbAnnotate, tbCAD, tbVectorPDF, tbSetupDrawings, tbFinishDrawings})
        fToolbarRow->addWidget(bar);
    fToolbarRow->addStretch();
    page->addLayout(fToolbarRow);
    auto *setup = new QToolButton;
    setup->setText(QStringLiteral("Setup"));
    // setMenu takes no ownership, so the Setup menu can be shown from this button while it goes on
    // belonging to the base.
    setup->setMenu(mnuSetup);
    setup->setPopupMode(QToolButton::InstantPopup);
    tbSetupDrawings->addWidget(setup);
    for (const char *name : {"actOK", "actCancel", "actHelp"})
        tbFinishDrawings->addAction(Action(QLatin1String(name)));

    fListSplitter = new QSplitter(Qt::Horizontal, tabDrawings);
    page->addWidget(fListSplitter, 1);
    pnlList = new QWidget;
    pnlList->resize(330, pnlList->height());
    auto *left = new QVBoxLayout(pnlList);
    left->setContentsMargins(0, 0, 0, 0);
    lbDrawings = new QListWidget;
    lbDrawings->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The filter notes the focused row when the list gains focus; listClicked goes back to that
    // row in help mode.
    lbDrawings->installEventFilter(this);
    setHelpContext(lbDrawings, 6040);
    left->addWidget(lbDrawings, 1);

    auto *props = new QGridLayout;
    // These labels and boxes are the base's members; here they only get their place beside the
    // list.
    props->addWidget(lblScale, 0, 0);
    props->addWidget(lblFactor, 0, 1);
    props->addWidget(cbDualScale_Dwg, 1, 0);
    auto *lblPath = new QLabel(QStringLiteral("Path:"));
    edPath = new QLineEdit;
    edPath->setReadOnly(true);
    edPath->setToolTip(QStringLiteral("Path to the drawing."));
    setHelpContext(lblPath, 6050);
    setHelpContext(edPath, 6050);
    props->addWidget(lblPath, 2, 0);
    props->addWidget(edPath, 3, 0, 1, 2);
    auto *lblDescription = new QLabel(QStringLiteral("Description:"));
    edDescription = new QLineEdit;
    edDescription->setToolTip(
        QStringLiteral("Enter description of drawing for use in drawing list. Note: Commas are not allowed."));
    edDescription->installEventFilter(this);
    setHelpContext(lblDescription, 6060);
    setHelpContext(edDescription, 6060);
    props->addWidget(lblDescription, 4, 0);
    props->addWidget(edDescription, 5, 0, 1, 2);
    cbHidden = new QCheckBox(QStringLiteral("  Hidden"));
    cbHidden->setToolTip(QStringLiteral("Check to hide drawing"));
    setHelpContext(cbHidden, 6070);
    props->addWidget(cbHidden, 6, 0);
    auto *rounding = new QGroupBox(QStringLiteral("Rounding"));
    auto *roundingRow = new QHBoxLayout(rounding);
    roundingRow->addWidget(new QLabel(QStringLiteral("Length Rounding:")));
    roundingRow->addWidget(cmbRounding_Dwg);
    roundingRow->addWidget(cbRoundUp_Dwg);
    props->addWidget(rounding, 7, 0, 1, 2);
    props->addWidget(rgUnits_Dwg, 8, 0, 1, 2);
    gbCAD_Dwg = new QGroupBox(QStringLiteral("CAD"));
    auto *cadRow = new QHBoxLayout(gbCAD_Dwg);
    cbCADColor_Dwg = new QCheckBox(QStringLiteral("Color"));
    cbCADThickLines_Dwg = new QCheckBox(QStringLiteral("Thick Lines"));
    cbCADBonW_Dwg = new QCheckBox(QStringLiteral("Black on White"));
    for (QCheckBox *box : {cbCADColor_Dwg, cbCADThickLines_Dwg, cbCADBonW_Dwg}) {
        box->setChecked(true);
        cadRow->addWidget(box);
        setHelpContext(box, 6570);
    }
    setHelpContext(gbCAD_Dwg, 6570);
    props->addWidget(gbCAD_Dwg, 9, 0, 1, 2);
    left->addLayout(props);
    fListSplitter->addWidget(pnlList);

    // A selection change counts as a click here, also one made with the keyboard. Code that moves
    // the selection must block the list's signals or set fIgnoreLBChange, or the drawing would be
    // shown in the middle of a rebuild.
    connect(lbDrawings, &QListWidget::itemSelectionChanged, this, [this] {
        if (!fIgnoreLBChange)
            listClicked();
    });
    // textChanged also fires when code fills the box, so descriptionEdited has to sort out such
    // calls by its own flags.
    connect(edDescription, &QLineEdit::textChanged, this, [this](const QString &text) { descriptionEdited(text); });
    connect(cbHidden, &QCheckBox::clicked, this, [this](bool checked) { hiddenClicked(checked); });
    setHelpContext(tabDrawings, 5910);
}

void TdlgAdvDwgMgr_OS::connectDrawingSettings()
{
    // Every per-drawing control: undo a click that only opened help, else apply the value to the
    // focused drawing and every other selected one.
    auto checkBox = [this](QCheckBox *box, int help, std::function<void(TZavDrawingListOS &, bool)> set,
                           std::function<void(bool)> after = {}) {
        // clicked comes only from the user, not from setChecked, so filling the boxes for another
        // drawing does not write values back. The lambda copies box, help, set and after, because
        // the factory's parameters are gone by the time a click arrives.
        connect(box, &QCheckBox::clicked, this, [this, box, help, set, after](bool checked) {
            if (HelpModeClick(help)) {
                QSignalBlocker block(box);
                // Qt has already toggled the box when clicked is emitted, so the opposite of
                // checked is the state before the click.
                box->setChecked(!checked);
                return;
            }
            applyToSelected([&](TZavDrawingListOS &list) { set(list, checked); });
            if (after)
                after(checked);
        });
    };
    // Dual scale also affects what the scale labels have to show, so the properties are shown
    // again after the value is stored.
    checkBox(
        cbDualScale_Dwg, 6100, [](TZavDrawingListOS &l, bool v) { l.setDualScale(v); },
        [this](bool) { ShowDrawingProperties(fSelectedViewer != nullptr); });
    checkBox(cbRoundUp_Dwg, 6560, [](TZavDrawingListOS &l, bool v) { l.setRoundUp(v); });
    checkBox(cbCADColor_Dwg, 6570, [](TZavDrawingListOS &l, bool v) { l.setShowColors(v); });
    checkBox(cbCADThickLines_Dwg, 6570, [](TZavDrawingListOS &l, bool v) { l.setShowThickLines(v); });
    checkBox(cbCADBonW_Dwg, 6570, [](TZavDrawingListOS &l, bool v) { l.setWhiteBackground(v); });
    rgUnits_Dwg->OnClick = [this](int index) {
        if (HelpModeClick(6550)) {
            // The group no longer knows its former choice once clicked, so it is restored from
            // fUnits_DwgIndex, which therefore has to be updated on each accepted click.
            rgUnits_Dwg->setItemIndex(fUnits_DwgIndex);
            return;
        }
        fUnits_DwgIndex = index;
        const int units = UnitsFromRadioIndex(index);
        applyToSelected([units](TZavDrawingListOS &l) { l.setUnits(units); });
        // The rounding choices depend on the units, so the combo is reloaded for the new ones.
        cmbRounding_Dwg->LoadList(units);
    };
    // activated is emitted only for a choice by the user, so LoadList and setRounding calls made
    // in code do not come back here.
    connect(cmbRounding_Dwg, &QComboBox::activated, this, [this](int) {
        const int rounding = cmbRounding_Dwg->Rounding();
        applyToSelected([rounding](TZavDrawingListOS &l) { l.setRounding(rounding); });
    });
}

// Applies one setter to the focused drawing and the other selected ones. It does nothing during a
// rebuild, when the rows and the selection are in flux. With no current row, focusedDrawing()
// hands -1 to the rules. The save test is suspended only for the length of the call, and the rows
// are then repainted.
void TdlgAdvDwgMgr_OS::applyToSelected(const std::function<void(TZavDrawingListOS &)> &set)
{
    if (fIgnoreLBChange)
        return;
    FlagScope ignoreSave(fIgnoreSaveTest, true);
    fListRules.ApplyToSelection(focusedDrawing(), SelectedDrawings(), set);
    lbDrawings->viewport()->update();
}

void TdlgAdvDwgMgr_OS::SetINIFile(const QString &Value)
{
    TdlgAdvDwgMgr_Base::SetINIFile(Value);
    // The annotation dialog may not exist, so each of these four setters forwards its value only
    // when there is one.
    if (fCommentDlg)
        fCommentDlg->setINIFile(Value);
}

void TdlgAdvDwgMgr_OS::SetINISection(const QString &Value)
{
    TdlgAdvDwgMgr_Base::SetINISection(Value);
    // The dialog gets a section of its own beside the manager's, so the two do not overwrite each
    // other's values: "Manager" becomes "Manager Annotation Dialog".
    if (fCommentDlg)
        fCommentDlg->setINISection(Value + QStringLiteral(" Annotation Dialog"));
}

void TdlgAdvDwgMgr_OS::SetRegKey(const QString &Value)
{
    TdlgAdvDwgMgr_Base::SetRegKey(Value);
    if (fCommentDlg)
        fCommentDlg->setRegKey(Value);
}

void TdlgAdvDwgMgr_OS::SetUseINI(bool Value)
{
    TdlgAdvDwgMgr_Base::SetUseINI(Value);
    if (fCommentDlg)
        fCommentDlg->setUseINI(Value);
}

// Value is an absolute drawing number. fDrawingIndex must be set before FillDrawingList, which
// passes it to the rules to choose the selected row. When hidden drawings are not listed, the
// number is translated to a row; if that falls outside the list, the row chosen by the fill stays
// selected.
void TdlgAdvDwgMgr_OS::SetDrawingIndex(int Value)
{
    fDrawingIndex = Value;
    FillDrawingList();
    int position = Value;
    if (!Action(QStringLiteral("actShowHidden"))->isChecked())
        position = fListRules.AbsoluteToVisible(position);
    if (position >= 0 && position < lbDrawings->count())
        selectPosition(position);
    ShowSelectedDrawing(false);
}

// Rebuilds the rows from the rules' result, whose items, hidden and drawings run in parallel, one
// entry per row. Any multiple selection is lost, and no selection signal gets out, so callers that
// need another row or a fresh preview must call selectPosition and ShowSelectedDrawing afterwards.
// An empty list disables the three actions and selects nothing.
void TdlgAdvDwgMgr_OS::FillDrawingList()
{
    FlagScope ignore(fIgnoreLBChange, true);
    QSignalBlocker block(lbDrawings);
    lbDrawings->clear();
    fListRules.ShowHidden = Action(QStringLiteral("actShowHidden"))->isChecked();
    const DrawingListFill fill = fListRules.Fill(fDrawingIndex);
    const QIcon shown = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon hidden = style()->standardIcon(QStyle::SP_DialogDiscardButton);
    for (int i = 0; i < fill.items.size(); ++i) {
        auto *item = new QListWidgetItem(fill.hidden[i] ? hidden : shown, fill.items[i], lbDrawings);
        item->setData(kDrawingRole, fill.drawings[i]);
        item->setData(kHiddenRole, static_cast<bool>(fill.hidden[i]));
    }
    const bool any = lbDrawings->count() > 0;
    for (const char *name : {"actDeleteAll", "actDrawingInfo", "actUndeleteAll"})
        Action(QLatin1String(name))->setEnabled(any);
    if (any)
        lbDrawings->setCurrentRow(fill.selected, QItemSelectionModel::ClearAndSelect);
}

// Makes one row the whole selection without emitting signals, so the caller has to show the
// drawing itself. A position outside the list, such as -1, leaves the selection as it was.
void TdlgAdvDwgMgr_OS::selectPosition(int position)
{
    QSignalBlocker block(lbDrawings);
    if (position >= 0 && position < lbDrawings->count())
        lbDrawings->setCurrentRow(position, QItemSelectionModel::ClearAndSelect);
}

// With positions 4, 1 and 7, row 4 becomes the current one and 1 and 7 are added to the selection.
// Added rows that do not exist are skipped, and an empty vector changes nothing.
void TdlgAdvDwgMgr_OS::SelectPositions(const std::vector<int> &positions)
{
    if (positions.empty())
        return;
    {
        QSignalBlocker block(lbDrawings);
        lbDrawings->clearSelection();
        lbDrawings->setCurrentRow(positions.front(), QItemSelectionModel::ClearAndSelect);
        for (size_t i = 1; i < positions.size(); ++i)
            if (QListWidgetItem *item = lbDrawings->item(positions[i]))
                item->setSelected(true);
    }
    // Called once after the blocker's scope has ended, so the drawing is shown a single time and
    // not once per row.
    listClicked();
}

int TdlgAdvDwgMgr_OS::FocusedPosition() const
{
    return lbDrawings->currentRow();
}

// Reads the absolute number stored in the current row, or gives -1 when there is no current row.
int TdlgAdvDwgMgr_OS::focusedDrawing() const
{
    const QListWidgetItem *item = lbDrawings->currentItem();
    return item ? item->data(kDrawingRole).toInt() : -1;
}

// Walks the rows from the top, so the numbers come in list order, whatever the order in which the
// rows were selected.
std::vector<int> TdlgAdvDwgMgr_OS::SelectedDrawings() const
{
    std::vector<int> drawings;
    for (int row = 0; row < lbDrawings->count(); ++row)
        if (lbDrawings->item(row)->isSelected())
            drawings.push_back(lbDrawings->item(row)->data(kDrawingRole).toInt());
    return drawings;
}

void TdlgAdvDwgMgr_OS::listClicked()
{
    // The selection has already moved when this runs, so in help mode it is put back to the row
    // noted at the last focus-in, and the preview is left alone.
    if (HelpModeClick(6040)) {
        FlagScope ignoreSave(fIgnoreSaveTest, true);
        FlagScope ignore(fIgnoreLBChange, true);
        selectPosition(fDrawingItemIndex);
        return;
    }
    ShowSelectedDrawing(false);
}

QString TdlgAdvDwgMgr_OS::getDrawingInfo(int DrawingNo) const
{
    return fDrawingList->getDrawingInfo(DrawingNo);
}

void TdlgAdvDwgMgr_OS::setDrawingInfo(int DrawingNo, const QString &Value)
{
    fDrawingList->setDrawingInfo(DrawingNo, Value);
}

void TdlgAdvDwgMgr_OS::EnableDrawingSettings(bool Value)
{
    TdlgAdvDwgMgr_Base::EnableDrawingSettings(Value);
    // The CAD boxes have a meaning only while the CAD viewer is the one shown; for other viewers
    // they stay disabled even when Value is true.
    const bool cad = fSelectedViewer && fSelectedViewer == fCADViewer;
    for (QCheckBox *box : {cbCADColor_Dwg, cbCADThickLines_Dwg, cbCADBonW_Dwg})
        box->setEnabled(Value && cad);
}

void TdlgAdvDwgMgr_OS::ArrangeDrawingToolbars()
{
    // The row's layout keeps the bars in their order, each after the previous visible one.
    fToolbarRow->invalidate();
}

void TdlgAdvDwgMgr_OS::ClearDrawingList()
{
    // The owner hands over the paths table before it clears the drawings.
    const QString paths = fDrawingList->PathData();
    // The paths are read before Empty and put back after it, so this order must stay.
    fDrawingList->Empty();
    fDrawingList->setPathData(paths);
    fCellCounts.clear();
    QSignalBlocker block(lbDrawings);
    lbDrawings->clear();
}

void TdlgAdvDwgMgr_OS::Clear()
{
    ClearDrawingList();
    if (fCADViewer)
        fCADViewer->setFileNamePaged(QString(), 0, nullptr);
}

bool TdlgAdvDwgMgr_OS::DrawingDualScale() const
{
    // Answers for fDrawingIndex, whereas the two methods below answer for the focused row.
    return fDrawingList->getDrawingDualScale(fDrawingIndex);
}

QString TdlgAdvDwgMgr_OS::DrawingFileName() const
{
    return fDrawingList->getDrawingAndPath(focusedDrawing());
}

int TdlgAdvDwgMgr_OS::DrawingPage() const
{
    return fDrawingList->getPage(focusedDrawing());
}

// Hides or shows the selected drawings. If hidden drawings are listed, the rows stay and only
// their hidden mark changes; otherwise the newly hidden ones must leave the list, so it is rebuilt
// and a neighbouring position is chosen.
void TdlgAdvDwgMgr_OS::hiddenClicked(bool checked)
{
    if (HelpModeClick(6070)) {
        QSignalBlocker block(cbHidden);
        cbHidden->setChecked(!checked);
        return;
    }
    if (fIgnoreLBChange)
        return;
    applyToSelected([checked](TZavDrawingListOS &l) { l.setHide(checked); });
    if (Action(QStringLiteral("actShowHidden"))->isChecked()) {
        for (int row = 0; row < lbDrawings->count(); ++row) {
            QListWidgetItem *item = lbDrawings->item(row);
            if (item->isSelected())
                item->setData(kHiddenRole, checked);
        }
        return;
    }
    // Taken before the rebuild, which replaces the rows and their current index.
    const int previous = FocusedPosition();
    {
        FlagScope ignore(fIgnoreLBChange, true);
        FillDrawingList();
        selectPosition(DrawingListRules::PositionAfterHiding(previous, lbDrawings->count()));
    }
    ShowSelectedDrawing(false);
}

void TdlgAdvDwgMgr_OS::showHiddenExecuted()
{
    QAction *showHidden = Action(QStringLiteral("actShowHidden"));
    const bool nowChecked = showHidden->isChecked();
    // Worked out while the widget still holds the rows of the old state; after FillDrawingList the
    // focused position would already refer to the new ones.
    const int position = fListRules.PositionAfterShowHiddenToggle(FocusedPosition(), nowChecked);
    FillDrawingList();
    selectPosition(position);
    ShowSelectedDrawing(false);
    // Has to follow FillDrawingList, which sets the same action by whether there are rows; here
    // the state of the toggle decides.
    Action(QStringLiteral("actDeleteAll"))->setEnabled(nowChecked);
}

void TdlgAdvDwgMgr_OS::hideOrShowAll(bool hide)
{
    const QString caption = hide ? QStringLiteral("Hide All") : QStringLiteral("Show All");
    const QString text = hide
        ? QStringLiteral("This action will check (hide) all shown drawings. Do you want to hide all drawings?")
        : QStringLiteral("This action will uncheck (show) all hidden drawings. Do you want to show all drawings?");
    if (Message(caption, text, rtl::TMsgDlgType::mtConfirmation, {rtl::mbYes, rtl::mbNo}) != rtl::mrYes)
        return;
    // Set directly and not through a FlagScope, so it still holds when ShowSelectedDrawing is
    // called below; this method does not put it back.
    fIgnoreSaveTest = true;
    {
        FlagScope ignore(fIgnoreLBChange, true);
        if (hide)
            fListRules.HideAll(fCellCounts);
        else
            fListRules.ShowAll();
        // A failed fill must not keep ShowSelectedDrawing from running, so the exception ends
        // here.
        try {
            FillDrawingList();
        } catch (...) {
            // The drawing shown still follows the list as it now stands.
        }
    }
    ShowSelectedDrawing(false);
}

bool TdlgAdvDwgMgr_OS::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edDescription && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Returning true swallows the key, so the comma never reaches the edit. Pasted text does
        // not come this way; descriptionEdited strips it instead.
        if (DrawingListRules::RefusesDescriptionKey(key->text())) {
            Message(QStringLiteral("Description"), QStringLiteral("Commas are not allowed in the description."),
                    rtl::TMsgDlgType::mtInformation, {rtl::mbOK});
            return true;
        }
    }
    if (watched == lbDrawings && event->type() == QEvent::FocusIn)
        fDrawingItemIndex = lbDrawings->currentRow();
    return TdlgAdvDwgMgr_Base::eventFilter(watched, event);
}

void TdlgAdvDwgMgr_OS::descriptionEdited(const QString &text)
{
    // Ignores text set during a rebuild or while no drawing is shown, which would otherwise be
    // stored as the user's edit.
    if (fIgnoreLBChange || fLastDrawing == -1)
        return;
    const QString clean = DrawingListRules::WithoutCommas(text);
    if (clean != text) {
        // Without the blocker, setText would emit textChanged and enter this method again.
        QSignalBlocker block(edDescription);
        edDescription->setText(clean);
    }
    fDrawingList->setDescription(clean);
    fDrawingList->setDescription(fLastDrawing, clean);
}

// Copies the annotation text into the list under the drawing it was made on. Call it before
// fLastDrawing changes, or the text is lost or lands on another drawing.
void TdlgAdvDwgMgr_OS::storeShownDrawing()
{
    if (fLastDrawing == -1)
        return;
    fDrawingList->setDrawingComments(fLastDrawing, fAnnotation->Text());
}

// Stores the shown drawing, lets the owner add drawings, then gives the added ones the project
// defaults. With 3 drawings before and 5 after, numbers 3 and 4 get the defaults and 4 becomes the
// current index. If nothing was added, the loop does not run.
void TdlgAdvDwgMgr_OS::openDrawingExecuted()
{
    if (fLastDrawing != -1) {
        storeShownDrawing();
        SaveDrawingChanges(fLastDrawing);
    }
    const int n = fDrawingList->Count();
    if (OnOpenDrawing)
        OnOpenDrawing(this);
    // Dual scale is the default only if it is enabled and the first radio button is chosen;
    // enabled with the second button gives false.
    const bool dual = cbUseDualScale->isChecked() && rgDualScale->ItemIndex() == 0;
    for (int i = n; i < fDrawingList->Count(); ++i) {
        fDrawingList->setDrawingNo(i);
        fDrawingList->setDualScale(dual);
        fDrawingList->setUnits(DefaultUnits());
        fDrawingList->setRounding(DefaultLengthRounding());
        fDrawingList->setRoundUp(DefaultRoundUp());
        fDrawingList->setShowColors(cbCADColor->isChecked());
        fDrawingList->setShowThickLines(cbCADThickLines->isChecked());
        fDrawingList->setWhiteBackground(cbCADBonW->isChecked());
        fDrawingList->setEnableHatches(true);
        // SetCellCount appends when the index is past the end, so going upwards keeps one count
        // per drawing in the right order.
        SetCellCount(i, 0);
    }
    if (fDrawingList->Count() > 0) {
        fDrawingList->setDrawingNo(fDrawingList->Count() - 1);
        fDrawingIndex = fDrawingList->Count() - 1;
    }
    FillDrawingList();
    selectPosition(n);
    fIgnoreSaveTest = true;
    ShowSelectedDrawing(false);
}

// Lets the owner scale the focused drawing, then copies its units, scales and factors to the other
// selected drawings.
void TdlgAdvDwgMgr_OS::scaleDrawingExecuted()
{
    fIgnoreSaveTest = true;
    const int p = FocusedPosition();
    const int units = UnitsFromRadioIndex(rgUnits_Dwg->ItemIndex());
    if (OnScaleDrawing)
        OnScaleDrawing(units, this);
    const int focused = fListRules.DrawingOfPosition(p);
    fDrawingList->setDrawingNo(focused);
    const bool dual = fDrawingList->DualScale_Dwg();
    const QString scale = fDrawingList->Scale_Dwg();
    const double factor = fDrawingList->Factor_Dwg();
    const int drawingUnits = fDrawingList->Units_Dwg();
    // Without dual scale, Y takes the X values: a factor of 48 is written as both Factor and
    // FactorY, so no old Y value survives in the copies.
    const QString scaleY = dual ? fDrawingList->ScaleY_Dwg() : scale;
    const double factorY = dual ? fDrawingList->FactorY_Dwg() : factor;
    // The selection is read from the rows, so this loop must run before FillDrawingList, which
    // leaves just one row selected.
    for (int row = 0; row < lbDrawings->count(); ++row) {
        if (row == p || !lbDrawings->item(row)->isSelected())
            continue;
        const int drawing = fListRules.DrawingOfPosition(row);
        if (drawing < 0 || drawing >= fDrawingList->Count())
            continue;
        // The setters without a number act on the list's current drawing, so it is moved for each
        // row and set back to the focused one after the loop.
        fDrawingList->setDrawingNo(drawing);
        fDrawingList->setUnits(drawingUnits);
        fDrawingList->setDualScale(dual);
        fDrawingList->setScale(scale);
        fDrawingList->setFactor(factor);
        fDrawingList->setScaleY(scaleY);
        fDrawingList->setFactorY(factorY);
    }
    fDrawingList->setDrawingNo(focused);
    FillDrawingList();
    selectPosition(p);
    ShowSelectedDrawing(false);
}

void TdlgAdvDwgMgr_OS::rotateDrawingExecuted()
{
    const int p = FocusedPosition();
    if (OnRotateDrawing)
        OnRotateDrawing(this);
    fDrawingList->PurgePhantoms();
    // Looked up after the purge, so the number fits the list as it then stands.
    fDrawingList->setDrawingNo(fListRules.DrawingOfPosition(p));
    FillDrawingList();
    selectPosition(p);
    fIgnoreSaveTest = true;
    // Asks for a reload, since the drawing number can be the same as before although its picture
    // has been turned.
    ShowSelectedDrawing(true);
}

void TdlgAdvDwgMgr_OS::moveSharedToolbars(int tab)
{
    // Both rows carry the Setup and finish bars; only the active tab's are seen.
    tbSetupProject->setVisible(tab == 0);
    tbFinishProject->setVisible(tab == 0);
    tbSetupDrawings->setVisible(tab == 1);
    tbFinishDrawings->setVisible(tab == 1);
}

void TdlgAdvDwgMgr_OS::TabChanged(int index)
{
    TdlgAdvDwgMgr_Base::TabChanged(index);
    if (index != 1)
        return;
    // With no drawings there is nothing to show, so the focus goes to the button that opens one.
    if (lbDrawings->count() == 0) {
        tbDrawing->widgetForAction(Action(QStringLiteral("actOpenDrawing")))->setFocus();
        return;
    }
    lbDrawings->setFocus();
    if (!fDrawingLoaded)
        ShowSelectedDrawing(false);
    // Once the tab has laid out its preview.
    QMetaObject::invokeMethod(
        this, [this] { fitShownViewer(); }, Qt::QueuedConnection);
}

void TdlgAdvDwgMgr_OS::FormShow()
{
    if (!fSelectedViewer) {
        SelectViewer(fRasterViewer);
        // A viewer is chosen but holds no drawing yet; the false flag makes TabChanged load one
        // when the Drawings tab is opened.
        fDrawingLoaded = false;
    }
    TdlgAdvDwgMgr_Base::FormShow();
    QMetaObject::invokeMethod(
        this, [this] { afterShown(); }, Qt::QueuedConnection);
}

// Fits the drawing once per request. TabChanged and afterShown both queue it; if the viewer is not
// visible yet, FRestoreOnShow stays set and the later call does the work.
void TdlgAdvDwgMgr_OS::fitShownViewer()
{
    if (FRestoreOnShow && fSelectedViewer && fSelectedViewer->isVisible()) {
        FRestoreOnShow = false;
        fSelectedViewer->RestoreToFullSize();
    }
}

void TdlgAdvDwgMgr_OS::afterShown()
{
    // The window has its final size on the screen now: the drawing fits the preview as it is.
    fitShownViewer();
    fIgnoreSaveTest = true;
    if (pager->currentIndex() == 1 && lbDrawings->count() > 0) {
        // A list without a current row reports -1, which becomes row 0 here, so a filled list
        // always has a focused drawing.
        selectPosition(std::max(0, lbDrawings->currentRow()));
        lbDrawings->setFocus();
    }
}

void TdlgAdvDwgMgr_OS::PosSaverRestoring()
{
    TdlgAdvDwgMgr_Base::PosSaverRestoring();
    // A window 1000 wide with a stored panel of 330 gives 330 and 670. If the window is narrower
    // than the panel, the second size is held at 1 and not negative.
    fListSplitter->setSizes({fSettings.listPanelSize, std::max(1, width() - fSettings.listPanelSize)});
    // A stored width of 80 is raised to 120, so the panel stays usable. The 400 is a weight: the
    // splitter scales both sizes to the room it has.
    if (fLayerSplitter)
        fLayerSplitter->setSizes({std::max(120, fSettings.layerPanelWidth), 400});
    Action(QStringLiteral("actShowLayers"))->setChecked(fSettings.showLayerPanel);
    // Toggled once from the opposite, so that the list follows the stored state.
    QAction *showHidden = Action(QStringLiteral("actShowHidden"));
    // setChecked emits nothing if the state is unchanged, so setting the opposite first guarantees
    // a change. It also never emits triggered, which is why showHiddenExecuted is called directly.
    showHidden->setChecked(!fSettings.showAllDrawings);
    showHidden->setChecked(fSettings.showAllDrawings);
    showHiddenExecuted();
    UpdateLayerPanel();
}

void TdlgAdvDwgMgr_OS::PosSaverSaving()
{
    // The fields are filled before the base handler runs, the reverse of restoring, so that it
    // sees the current values.
    fSettings.listPanelSize = pnlList->width();
    fSettings.layerPanelWidth = LayerPanel->width();
    fSettings.showLayerPanel = Action(QStringLiteral("actShowLayers"))->isChecked();
    fSettings.showAllDrawings = Action(QStringLiteral("actShowHidden"))->isChecked();
    TdlgAdvDwgMgr_Base::PosSaverSaving();
}

// Accepting and rejecting the dialog both end here. Only OK stores the shown drawing's annotations
// and description, and this must happen while fLastDrawing is still valid; the settings are saved
// either way.
void TdlgAdvDwgMgr_OS::done(int result)
{
    if (fLastDrawing != -1 && result == rtl::mrOk) {
        storeShownDrawing();
        descriptionEdited(edDescription->text());
        SaveDrawingChanges(fLastDrawing);
    }
    // From here on, late text changes find no shown drawing and are ignored by descriptionEdited.
    fLastDrawing = -1;
    SaveSettings();
    TdlgAdvDwgMgr_Base::done(result);
}
