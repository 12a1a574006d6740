/*
 * Builds the toolbar controls and the Style menu with which a user sets colour, point style, line
 * style, width and fill one at a time, and passes each choice to the draw list. Toolbar and menu
 * meet in the Change methods, which write nothing while fInhibitChanges or fClosing is set. Menu
 * choices for colour, fill, line and point style then call UpdateStyleControls to bring the
 * toolbar into line, while the width menu works through the spin box instead. The toolbar must be
 * built before a menu entry is used, because the menu handlers reach into seWidth and
 * FillStyleDisplay1.
 */
#include "dialogs/AdvFillStyle.h"
#include "dialogs/SelectColorDlg.h"
#include "dialogs/ZavAdvColorLookup.h"
#include "dialogs/ZavAdvFillStyleLookup.h"
#include "model/ZavAdvDrawlistOS.h"
#include "workspace/takeoff/fAdvDigCtrl_vb.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <optional>

// Places the controls in atbStyle_Simple in the order of the calls and connects each to its Change
// method. ColorDlg must exist already, since the colour box is given that pointer here.
void TfrmAdvDigCtrl_VB::buildSimpleStyleTools()
{
    addToToolBar(atbStyle_Simple, new QLabel(QStringLiteral("Color:"), this));
    ColorBox1 = new TZavAdvColorLookup(this);
    ColorBox1->SelectColorDialog = ColorDlg;
    addToToolBar(atbStyle_Simple, ColorBox1);
    addToToolBar(atbStyle_Simple, new QLabel(QStringLiteral("Point:"), this));
    cmbPointStyle = new QComboBox(this);
    cmbPointStyle->setToolTip(QStringLiteral("Select Point Style"));
    // The position in this list is the point style code: ChangePointStyle casts the index straight
    // to TQyxPointStyle. Diamond stands at 5, the same code the Point Style menu carries for it,
    // so entries can't be reordered here alone.
    cmbPointStyle->addItems({QStringLiteral("Cross"), QStringLiteral("X"), QStringLiteral("Box"),
                             QStringLiteral("Circle"), QStringLiteral("Triangle"), QStringLiteral("Diamond"),
                             QStringLiteral("Box Cross"), QStringLiteral("Box X"), QStringLiteral("Circle Cross"),
                             QStringLiteral("Circle X"), QStringLiteral("Diamond Cross"), QStringLiteral("Diamond X")});
    addToToolBar(atbStyle_Simple, cmbPointStyle);
    addToToolBar(atbStyle_Simple, new QLabel(QStringLiteral("Line:"), this));
    cmbLineStyle = new QComboBox(this);
    cmbLineStyle->setToolTip(QStringLiteral("Select Line Style"));
    cmbLineStyle->addItems(LineStyleNames());
    addToToolBar(atbStyle_Simple, cmbLineStyle);
    addToToolBar(atbStyle_Simple, new QLabel(QStringLiteral("Width:"), this));
    seWidth = new QSpinBox(this);
    // The same limits, 1 and 8, are used by the Increase and Decrease entries of the width menu.
    seWidth->setRange(1, 8);
    addToToolBar(atbStyle_Simple, seWidth);
    addToToolBar(atbStyle_Simple, new QLabel(QStringLiteral("Fill:"), this));
    FillStyleDisplay1 = new TZavAdvFillStyleLookup(this);
    addToToolBar(atbStyle_Simple, FillStyleDisplay1);
    // Without a focus policy a click on these tools leaves the keyboard focus where it was.
    for (QWidget *w :
         std::initializer_list<QWidget *>{ColorBox1, cmbPointStyle, cmbLineStyle, seWidth, FillStyleDisplay1})
        w->setFocusPolicy(Qt::NoFocus);

    ColorBox1->OnChange = [this](QObject *) {
        if (!fClosing)
            ChangeLineColor(ColorBox1->SelectedColor());
    };
    connect(cmbPointStyle, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            ChangePointStyle(index);
    });
    connect(cmbLineStyle, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Clearing the box reports index -1, which happens each time UpdateStyleControls refills
        // it; that is no line style and must not reach the draw list.
        if (index >= 0)
            ChangeLineStyle(index);
    });
    connect(seWidth, &QSpinBox::valueChanged, this, [this](int value) { ChangeLineWidth(value); });
    FillStyleDisplay1->OnChange = [this](QObject *) {
        if (!fClosing)
            ChangeFillStyle(FillStyleDisplay1->SelectedFill());
    };
    FillStyleDisplay1->OnClickBtn = [this](QObject *) {
        // A pattern chosen in the dialog is sent on through OnChange, so it takes the same way to
        // ChangeFillStyle as a change in the lookup itself.
        if (const std::optional<int> pattern = pickFillStyle()) {
            FillStyleDisplay1->SetSelection(*pattern);
            if (FillStyleDisplay1->OnChange)
                FillStyleDisplay1->OnChange(FillStyleDisplay1);
        }
    };
}

// Runs the fill dialog modally, starting from the colour and pattern the toolbar lookup shows.
// Anything but OK gives nullopt, so a cancelled dialog can't be mistaken for pattern 0. It changes
// nothing itself; both callers apply the result.
std::optional<int> TfrmAdvDigCtrl_VB::pickFillStyle()
{
    TdlgAdvFillStyle picker(this);
    picker.setINIFile(INIFile());
    picker.setINISection(QStringLiteral("Fill Style Dialog"));
    picker.setUseINI(true);
    picker.LineColor = FillStyleDisplay1->FillColor();
    picker.setFillPattern(FillStyleDisplay1->SelectedFill());
    picker.SetTheme(Theme());
    picker.HelpContext = 5830;
    if (picker.exec() != rtl::mrOk)
        return std::nullopt;
    return picker.FillPattern();
}

void TfrmAdvDigCtrl_VB::buildSimpleStyleMenu()
{
    mnuStyleSimple = mnuMain->addMenu(QStringLiteral("&Style"));
    QAction *color = mnuStyleSimple->addAction(QStringLiteral("&Color ..."));
    connect(color, &QAction::triggered, this, [this] {
        ColorDlg->SelectedColor = fDrawList->LineColor();
        if (ColorDlg->Execute()) {
            // ChangeLineColor recolours the fill sample but not ColorBox1, so the refresh that
            // follows is needed for the colour box to show the new colour.
            ChangeLineColor(ColorDlg->SelectedColor);
            UpdateStyleControls();
        }
    });
    QAction *fill = mnuStyleSimple->addAction(QStringLiteral("&Fill Style ..."));
    connect(fill, &QAction::triggered, this, [this] {
        if (const std::optional<int> pattern = pickFillStyle()) {
            ChangeFillStyle(*pattern);
            UpdateStyleControls();
        }
    });
    // Items carry their pen style or point style code; the menus mark the draw list's when they
    // open.
    auto codedMenu = [this](const QString &title, const std::vector<std::pair<const char *, int>> &items) {
        QMenu *menu = mnuStyleSimple->addMenu(title);
        for (const auto &[caption, code] : items) {
            QAction *item = menu->addAction(QString::fromLatin1(caption));
            item->setCheckable(true);
            item->setData(code);
        }
        return menu;
    };
    // The codes are positions in LineStyleNames, not places in this menu: Dash Dot comes second
    // here but carries 3, its index in that list.
    mnuStyleLineStyle = codedMenu(QStringLiteral("&Line Style"),
                                  {{"&Dash", 1}, {"Da&sh Dot", 3}, {"Das&h Dot Dot", 4}, {"D&ot", 2}, {"&Solid", 0}});
    connect(mnuStyleLineStyle, &QMenu::triggered, this, [this](QAction *item) {
        ChangeLineStyle(item->data().toInt());
        UpdateStyleControls();
    });
    mnuStylePointStyle =
        codedMenu(QStringLiteral("&Point Style"),
                  {{"&Cross", 0}, {"C&ircle", 3}, {"&Diamond", 5}, {"&Square", 2}, {"&Triangle", 4}, {"&X", 1}});
    // Choosing a point style here changes it as the box does.
    connect(mnuStylePointStyle, &QMenu::triggered, this, [this](QAction *item) {
        ChangePointStyle(item->data().toInt());
        UpdateStyleControls();
    });
    // The two entries added after this list don't come from codedMenu, so they are not checkable
    // and carry no code. The handler must therefore recognise them by pointer before it reads an
    // item's data, which would give 0 for them.
    mnuStyleLineWidth = codedMenu(QStringLiteral("Line &Width"), {{"&1", 1}, {"&2", 2}, {"&3", 3}, {"&4", 4}});
    mnuStyleWidthIncrease = mnuStyleLineWidth->addAction(QStringLiteral("&Increase"));
    mnuStyleWidthDecrease = mnuStyleLineWidth->addAction(QStringLiteral("&Decrease"));
    connect(mnuStyleLineWidth, &QMenu::triggered, this, [this](QAction *item) {
        // Setting the spin box is enough, as its valueChanged signal calls ChangeLineWidth. At
        // width 8 Increase gives min(9, 8) = 8, which is no change, so no signal follows.
        if (item == mnuStyleWidthIncrease)
            seWidth->setValue(std::min(seWidth->value() + 1, 8));
        else if (item == mnuStyleWidthDecrease)
            seWidth->setValue(std::max(seWidth->value() - 1, 1));
        else
            seWidth->setValue(item->data().toInt());
    });
    // A click toggles a checkable item by itself, so the marks are set afresh each time a menu
    // opens. A value without an entry, such as width 6, leaves all items unmarked.
    auto markCurrent = [](QMenu *menu, int current) {
        for (QAction *item : menu->actions())
            if (item->isCheckable())
                item->setChecked(item->data().toInt() == current);
    };
    connect(mnuStyleLineStyle, &QMenu::aboutToShow, this,
            [this, markCurrent] { markCurrent(mnuStyleLineStyle, fDrawList->LineStyle()); });
    connect(mnuStylePointStyle, &QMenu::aboutToShow, this,
            [this, markCurrent] { markCurrent(mnuStylePointStyle, fDrawList->PointStyle()); });
    connect(mnuStyleLineWidth, &QMenu::aboutToShow, this, [this, markCurrent] {
        markCurrent(mnuStyleLineWidth, fDrawList->LineWidth());
        mnuStyleWidthIncrease->setEnabled(fDrawList->LineWidth() < 8);
        mnuStyleWidthDecrease->setEnabled(fDrawList->LineWidth() > 1);
    });
}

QStringList TfrmAdvDigCtrl_VB::LineStyleNames()
{
    // The index in this list is the line style code passed to the draw list and shown by
    // cmbLineStyle, so the order must stay in step with the codes in the Line Style menu.
    return {QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"), QStringLiteral("Dash Dot"),
            QStringLiteral("Dash Dot Dot")};
}

// While UpdateStyleControls fills the controls from the draw list, their signals fire as if the
// user had changed them. This gate stops those echoes from being written back.
bool TfrmAdvDigCtrl_VB::styleChangesAllowed() const
{
    return !fInhibitChanges && !fClosing;
}

void TfrmAdvDigCtrl_VB::ChangeLineColor(rtl::TColor Color)
{
    if (!styleChangesAllowed())
        return;
    fDrawList->setLineColor(Color);
    FillStyleDisplay1->setFillColor(Color);
}

void TfrmAdvDigCtrl_VB::ChangeLineStyle(int Value)
{
    if (styleChangesAllowed())
        fDrawList->setLineStyle(Value);
}

void TfrmAdvDigCtrl_VB::ChangePointStyle(int Value)
{
    if (styleChangesAllowed())
        fDrawList->setPointStyle(static_cast<TQyxPointStyle>(Value));
}

void TfrmAdvDigCtrl_VB::ChangeFillStyle(int Value)
{
    if (styleChangesAllowed())
        fDrawList->setFillStyle(Value);
}

void TfrmAdvDigCtrl_VB::ChangeLineWidth(int Value)
{
    if (styleChangesAllowed())
        fDrawList->setLineWidth(Value);
}

// Sets the colour from code, past the gate in ChangeLineColor, and then shows it in the colour box
// with changes inhibited. The earlier flag value is put back rather than false, so a caller that
// had already inhibited changes still has them inhibited afterwards.
void TfrmAdvDigCtrl_VB::ApplyLineColor(rtl::TColor Color)
{
    fDrawList->setLineColor(Color);
    const bool inhibit = std::exchange(fInhibitChanges, true);
    ColorBox1->SetSelection(Color, QString());
    fInhibitChanges = inhibit;
}
