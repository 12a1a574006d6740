/*
 * Builds a small modal form with one number field, starting at zero, and reads the typed factor
 * back on request. The constructor lays out the controls and makes OK the default button; Factor()
 * parses the text anew at each call, so nothing is cached between edits.
 */
#include "workspace/scale/dlg_AdvGetFactorCAD.h"

#include "workspace/FormLayout.h"
#include "workspace/scale/ScaleFormModel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TdlgAdvGetFactorCAD::TdlgAdvGetFactorCAD(QWidget *parent) : TdlgAdvBaseNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvGetFactorCAD"));
    setWindowTitle(QStringLiteral("Enter Scale Factor"));
    resize(327, 171);
    PosSaver->DefaultWidth = 327;
    PosSaver->DefaultHeight = 171;
    setINISection(QStringLiteral("CAD Scale Factor Dialog"));
    // Return keeps the factor typed, as OK does.
    btnCancel->setDefault(false);
    btnOK->setDefault(true);

    // The group is centred across the form, above OK and Cancel.
    auto *column = new QVBoxLayout;
    column->setContentsMargins(8, 8, 8, 49);
    ClientArea(pnlDlgMain, column);
    auto *row = new QHBoxLayout;
    gbFactor = MakeGroup(QString(), nullptr, row);
    gbFactor->setFixedWidth(220);
    column->addWidget(gbFactor, 0, Qt::AlignHCenter | Qt::AlignTop);
    lblFactor = new TZavAdvLabel(QStringLiteral("Factor:"));
    edtFactor = new TZavAdvEdit;
    edtFactor->setObjectName(QStringLiteral("edtFactor"));
    edtFactor->setText(ShownFixed(0, 8, 4));
    row->addWidget(lblFactor);
    row->addWidget(edtFactor);
}

// A failed read and a typed 0 both give 0, so a caller cannot tell them apart by the result.
double TdlgAdvGetFactorCAD::Factor() const
{
    double value = 0;
    return ReadShownNumber(edtFactor->text(), value) ? value : 0;
}
