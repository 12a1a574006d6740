/*
 * Builds the choice of how far a new drawing folder applies. The three radio buttons exist from
 * the start, and fChoices holds the leading part of kChoices now offered, so one index serves the
 * texts, the buttons and the update type. Withdrawing the third choice only shortens fChoices and
 * hides its button.
 */
#include "workspace/prompts/dlg_AdvUpdateDrawing.h"

#include "workspace/FormLayout.h"

#include <QButtonGroup>
#include <QVBoxLayout>

namespace {

// The order is the meaning of updateType(): a choice's index here is the number returned.
const QStringList kChoices = {QStringLiteral("This drawing only"), QStringLiteral("All drawings with the same path"),
                              QStringLiteral("Change path for all drawings")};

} // namespace

TdlgAdvUpdateDrawing::TdlgAdvUpdateDrawing(QWidget *parent) : TdlgAdvBasePanelNP(parent), fChoices(kChoices)
{
    setObjectName(QStringLiteral("dlgAdvUpdateDrawing"));
    setWindowTitle(QStringLiteral("Update Drawing Location"));
    setINISection(QStringLiteral("Update Drawing Location Dialog"));

    auto *column = new QVBoxLayout;
    column->setContentsMargins(8, 8, 8, 8);
    ClientArea(pnlDlgMain, column);
    auto *items = new QVBoxLayout;
    rgUpdate = new TZavAdvOfficeRadioGroup;
    rgUpdate->Caption = QStringLiteral("Update");
    rgUpdate->setContentsMargins(4, 18, 4, 4);
    ClientArea(rgUpdate, items);
    auto *group = new QButtonGroup(this);
    for (const QString &choice : kChoices) {
        auto *b = new TZavAdvOfficeRadioButton(choice);
        group->addButton(b);
        items->addWidget(b);
        fButtons.append(b);
    }
    column->addWidget(rgUpdate);
    btnOK->move(btnOK->x(), 8);
    btnCancel->move(btnCancel->x(), 8 + btnOK->height() + 8);
    setTabOrder(btnOK, btnCancel);
    // The start choice is "All drawings with the same path".
    fButtons.at(1)->setChecked(true);
}

void TdlgAdvUpdateDrawing::setAllDrawings(bool value)
{
    if (value && fChoices.size() < 3)
        fChoices.append(kChoices.at(2));
    else if (!value && fChoices.size() == 3)
        fChoices.removeLast();
    // A removed choice that was selected leaves the start choice selected.
    if (updateType() < 0)
        fButtons.at(1)->setChecked(true);
    showChoices();
}

void TdlgAdvUpdateDrawing::showChoices()
{
    for (int i = 0; i < fButtons.size(); ++i)
        fButtons.at(i)->setVisible(i < fChoices.size());
}

// Looks only at the choices offered. If the third was checked and has just been withdrawn, the
// answer is -1, which setAllDrawings() uses to restore the start choice.
int TdlgAdvUpdateDrawing::updateType() const
{
    for (int i = 0; i < fChoices.size(); ++i)
        if (fButtons.at(i)->isChecked())
            return i;
    return -1;
}

// A value of 2 is ignored while the third choice is withdrawn, so setAllDrawings(true) has to come
// first.
void TdlgAdvUpdateDrawing::setUpdateType(int value)
{
    if (value >= 0 && value < fChoices.size())
        fButtons.at(value)->setChecked(true);
}
