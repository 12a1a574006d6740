#pragma once
// The title-block dialog: the three title lines of a printed sheet (project, location,
// measurement), asked before printing. The component keeps the lines; its form exists only while
// Execute runs.
#include "dialogs/ZavAdvBaseDlgNP.h"
#include "dialogs/ZavAdvControlsLabels.h"
#include "dialogs/ZavAdvMessageDlg.h"

class TfrmAdvTitle : public TdlgAdvBaseNP
{
    Q_OBJECT
public:
    explicit TfrmAdvTitle(QWidget *parent = nullptr);

    TZavAdvLabel *lblProject;
    TZavAdvLabel *lblLocation;
    TZavAdvLabel *lblMeasurement;
    TZavAdvEdit *edtProject;
    TZavAdvEdit *edtLocation;
    TZavAdvEdit *edtMeasurement;
    TZavAdvOfficeCheckBox *cbOnlyShowNew;
    TZavAdvOfficeCheckBox *cbUsePrevious;
    TZavAdvGlowButton *btnHelp;
    TZavAdvMessageDlg *ZavMessageDlg;

    bool OnlyShowNew() const;
    void setOnlyShowNew(bool value);
    void btnOKClick();

protected:
    void FormShow() override;
    void PosSaverRestoring(QObject *sender) override;
    void PosSaverSaving(QObject *sender) override;

private:
    void layoutControls();
};

class TAdvTitleDlg : public TZavAdvBaseDlgNP
{
    Q_OBJECT
public:
    explicit TAdvTitleDlg(QObject *owner);

    QString Project, Location, Measurement;
    QString ProjectCaption = QStringLiteral("Project:");
    QString LocationCaption = QStringLiteral("Location:");
    QString MeasurementCaption = QStringLiteral("Measurement:");
    bool ShowHelpButton = true;
    bool OnlyShowNew = true;

    int Execute_Int() override;
    // The form of the current run (none outside a run).
    TfrmAdvTitle *TitleForm() const { return static_cast<TfrmAdvTitle *>(fForm.get()); }
};
