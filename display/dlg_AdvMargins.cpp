/*
 * Builds three groups of three radio buttons for the page margins and turns the printer's edges
 * into limits on them. The button states are the only store of the chosen margins: setGroupValue
 * checks a button and groupValue reads it back in inches. Right and bottom share one group, so
 * setting either changes both. The offsets and the resolution must be in place before the dialog
 * is shown, since FormShow derives the limits from them.
 */
#include "display/dlg_AdvMargins.h"

#include <QButtonGroup>
#include <QMetaObject>

namespace {

TZavAdvGroupBox *marginGroup(QWidget *parent, const QString &caption)
{
    auto *box = new TZavAdvGroupBox(parent);
    box->Caption = caption;
    box->BorderColor = 16765615;
    return box;
}

TZavAdvOfficeRadioButton *marginButton(TZavAdvGroupBox *box, QButtonGroup *group, int tag, const QString &caption)
{
    auto *button = new TZavAdvOfficeRadioButton(caption, box);
    // Tag counts quarter inches: 1, 2 and 4 for 1/4, 1/2 and 1 inch.
    button->setProperty("Tag", tag);
    group->addButton(button);
    return button;
}

} // namespace

TdlgAdvMargins::TdlgAdvMargins(QWidget *parent) : TdlgAdvBasePanelNP(parent)
{
    // The printer's edges as an eighth of an inch until the preview tells them.
    fOffset_L = fOffSet_T = fOffset_R = fOffSet_B = 25;
    // 25 pixels at 200 per inch give 0.125, below a quarter inch, so limitGroup leaves all three
    // sizes enabled with these defaults.
    fPPIX = fPPIY = 200;
    setObjectName(QStringLiteral("dlgAdvMargins"));
    setWindowTitle(QStringLiteral("Page Margins"));
    setMinimumSize(402, 225);
    resize(394, 194 + 49);
    PosSaver->DefaultWidth = 402;
    PosSaver->DefaultHeight = 246;
    setINISection(QStringLiteral("Print Margin Dialog"));
    setButtonsAtBottom(true);

    GroupBox1 = marginGroup(pnlDlgMain, QStringLiteral("Left"));
    GroupBox2 = marginGroup(pnlDlgMain, QStringLiteral("Top"));
    GroupBox3 = marginGroup(pnlDlgMain, QStringLiteral("Right and Bottom"));
    auto makeThree = [](TZavAdvGroupBox *box, TZavAdvOfficeRadioButton *&quarter, TZavAdvOfficeRadioButton *&half,
                        TZavAdvOfficeRadioButton *&inch) {
        auto *group = new QButtonGroup(box);
        quarter = marginButton(box, group, 1, QStringLiteral("1/4\" (6.3mm)"));
        half = marginButton(box, group, 2, QStringLiteral("1/2\" (12.7mm)"));
        inch = marginButton(box, group, 4, QStringLiteral("1\" (25mm)"));
    };
    makeThree(GroupBox1, rbLeft_1, rbLeft_2, rbLeft_4);
    makeThree(GroupBox2, rbTop_1, rbTop_2, rbTop_4);
    makeThree(GroupBox3, rbOther_1, rbOther_2, rbOther_4);
    rbLeft_2->setChecked(true);
    rbTop_2->setChecked(true);
    rbOther_2->setChecked(true);
    // Hooked up after the groups are made, because layoutGroups uses every box and button.
    pnlDlgMain->OnResize = [this](QObject *) { layoutGroups(); };
    layoutGroups();
}

double TdlgAdvMargins::groupValue(const Group &group)
{
    if (group[0]->isChecked())
        return 0.25;
    if (group[2]->isChecked() && !group[1]->isChecked())
        return 1.0;
    return 0.5;
}

// Any value but a quarter or a half shows as one inch.
void TdlgAdvMargins::setGroupValue(const Group &group, double value)
{
    // One inch goes in first as the fallback; the exclusive group unchecks it when a line below
    // picks another button. Exact comparison works because 0.25 and 0.5 have exact binary values.
    group[2]->setChecked(true);
    if (value == 0.25)
        group[0]->setChecked(true);
    if (value == 0.5)
        group[1]->setChecked(true);
}

void TdlgAdvMargins::limitGroup(const Group &group, double minimum)
{
    for (auto *button : group)
        button->setEnabled(true);
    // The two moves run from small to large so that they can chain: with a minimum of 0.6 a
    // checked quarter goes to half here and on to one inch below.
    if (minimum > 0.25 && group[0]->isChecked())
        group[1]->setChecked(true);
    group[0]->setEnabled(minimum < 0.25);
    if (minimum > 0.5 && group[1]->isChecked())
        group[2]->setChecked(true);
    group[1]->setEnabled(minimum < 0.5);
    group[2]->setEnabled(minimum < 1);
}

void TdlgAdvMargins::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    if (fPPIX * fPPIY == 0) {
        // A printer without a resolution: nothing can be chosen, and closing counts as Cancel.
        QMetaObject::invokeMethod(this, "reject", Qt::QueuedConnection);
        // Leaves before the divisions below can meet a zero resolution.
        return;
    }
    limitGroup(left(), static_cast<double>(fOffset_L) / fPPIX);
    limitGroup(top(), static_cast<double>(fOffSet_T) / fPPIY);
    limitGroup(other(), static_cast<double>(std::max(fOffset_R, fOffSet_B)) / fPPIY);
}

void TdlgAdvMargins::layoutGroups()
{
    const QSize client = pnlDlgMain->contentsRect().size();
    // The 24 pixels are two outer margins of 8 and two gaps of 4: a client width of 402 gives
    // boxes 126 wide at 8, 138 and 268, ending 8 short of the edge.
    const int w = (client.width() - 24) / 3, h = client.height() - 12;
    const std::array<TZavAdvGroupBox *, 3> boxes{GroupBox1, GroupBox2, GroupBox3};
    const std::array<Group, 3> groups{left(), top(), other()};
    for (int i = 0; i < 3; ++i) {
        boxes[i]->setGeometry(8 + i * (w + 4), 8, w, h);
        const int buttonWidth = boxes[i]->contentsRect().width() - 20;
        for (int b = 0; b < 3; ++b)
            groups[i][b]->setGeometry(10, 24 + b * 28, buttonWidth, 22);
    }
}
