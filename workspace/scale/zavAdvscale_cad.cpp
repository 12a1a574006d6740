/*
 * Adds a "Display Feet" box and an elevation choice to the base scale form, and carries their
 * values between the dialog object and the form. The form's state lives in a CadUnitModel: setters
 * change the model and call Refresh, which copies it to the widgets, while the widgets' signals
 * write the user's choices back. The dialog object pushes its settings into the form in InitDialog
 * and takes two of them back after OK.
 */
#include "workspace/scale/zavAdvscale_cad.h"

#include "workspace/FormLayout.h"

#include <QGridLayout>
#include <QHBoxLayout>

TdlgAdvScale_cad::TdlgAdvScale_cad(QWidget *parent) : TdlgAdvScale_base(std::make_unique<CadUnitModel>(), parent)
{
    setObjectName(QStringLiteral("dlgAdvScale_cad"));
    setWindowTitle(QStringLiteral("CAD Drawing Unit"));
    HelpContext = 270;
    setMinimumSize(401, 328);
    PosSaver->DefaultHeight = 328;

    cbDisplayFeet = new TZavAdvOfficeCheckBox(QStringLiteral("Display Feet"));
    cbDisplayFeet->setChecked(true);
    auto *elevation = new QHBoxLayout;
    rgElevation = new TZavAdvOfficeRadioGroup;
    rgElevation->Caption = QStringLiteral("Elevation Units");
    rgElevation->setContentsMargins(4, 18, 4, 4);
    ClientArea(rgElevation, elevation);
    rbElevationFeet = new TZavAdvOfficeRadioButton(QStringLiteral("Feet"));
    rbElevationDrawingUnits = new TZavAdvOfficeRadioButton(QStringLiteral("Drawing Units"));
    rbElevationFeet->setChecked(true);
    elevation->addWidget(rbElevationFeet);
    elevation->addWidget(rbElevationDrawingUnits);
    fSelectLayout->addWidget(cbDisplayFeet, 3, 1);
    fSelectLayout->addWidget(rgElevation, 4, 0, 1, 2);
    // toggled reports both on and off, so this one connection covers both elevation buttons.
    connect(rbElevationDrawingUnits, &QRadioButton::toggled, this, [this](bool on) {
        if (!fInhibitChanges)
            Cad().ElevationDrawingUnits = on;
    });
    connect(cbDisplayFeet, &QCheckBox::toggled, this, [this](bool on) {
        if (!fInhibitChanges)
            Cad().DisplayFeetChecked = on;
    });
    // This comes last because Refresh uses the widgets created above; the base constructor could
    // not have reached this override.
    Refresh();
}

void TdlgAdvScale_cad::setAllowDisplayFeet(bool value)
{
    Cad().setAllowDisplayFeet(value);
    Refresh();
}

void TdlgAdvScale_cad::setDisplayFeet(bool value)
{
    Cad().setDisplayFeet(value);
    Refresh();
}

void TdlgAdvScale_cad::setStandardElevation(bool value)
{
    Cad().setStandardElevation(value);
    Refresh();
}

void TdlgAdvScale_cad::Refresh()
{
    TdlgAdvScale_base::Refresh();
    // setChecked fires toggled, and the handlers would write back to the model while it is being
    // shown. The earlier flag value is kept and put back at the end, so a refresh inside another
    // guarded step does not lift the guard early.
    const bool inhibited = std::exchange(fInhibitChanges, true);
    const CadUnitModel &m = Cad();
    cbDisplayFeet->setVisible(m.DisplayFeetVisible);
    cbDisplayFeet->setEnabled(m.DisplayFeetEnabled);
    cbDisplayFeet->setChecked(m.DisplayFeetChecked);
    rgElevation->setVisible(m.ElevationVisible);
    rbElevationFeet->setText(m.ElevationFirstItem);
    (m.ElevationDrawingUnits ? rbElevationDrawingUnits : rbElevationFeet)->setChecked(true);
    fInhibitChanges = inhibited;
}

void TZavAdvScaleDlg_CAD::SetUnits(int value)
{
    TZavAdvScaleDlg_base::SetUnits(value);
    // fUnits is read rather than value, so the base call has to come first to settle it.
    fScale = fUnits == 2 ? QStringLiteral("meter") : QStringLiteral("foot");
    fFactor = 1;
}

void TZavAdvScaleDlg_CAD::PrepareDialog()
{
    // The form must already exist here, as the pointer is used without a check.
    CadForm()->setDPI(DPI);
    TZavAdvScaleDlg_base::PrepareDialog();
}

void TZavAdvScaleDlg_CAD::InitDialog()
{
    TZavAdvScaleDlg_base::InitDialog();
    if (TdlgAdvScale_cad *form = CadForm()) {
        form->setDPI(DPI);
        form->setOnScreen(OnScreen);
        form->setAllowDisplayFeet(AllowDisplayFeet);
        form->setDisplayFeet(DisplayFeet);
    }
}

int TZavAdvScaleDlg_CAD::RunDialog()
{
    const int result = TZavAdvScaleDlg_base::RunDialog();
    // Any result other than OK leaves both members as they were before the dialog ran.
    if (result == rtl::mrOk) {
        DisplayFeet = CadForm()->DisplayFeet();
        StandardElevation = CadForm()->StandardElevation();
    }
    return result;
}
