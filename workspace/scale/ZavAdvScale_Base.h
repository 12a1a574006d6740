#pragma once
#include "dialogs/ZavAdvBaseDlgNP.h"
#include "dialogs/ZavAdvControlsLabels.h"
#include "workspace/scale/ScaleFormModel.h"

#include <memory>

class QGridLayout;

// The scale dialogs' events; the sender comes first in these three.
using TDigScaleChangeEvent =
    std::function<void(QObject *Sender, const QString &newScale, double newFactor, int newUnits)>;
using TDigUnitChangeEvent = std::function<void(QObject *Sender, int newUnits)>;
// The AutoScale button asks the owner to measure; 1 when the measurement succeeded.
using TDigScaleClickEvent = std::function<int(QObject *Sender)>;

// The form both scale dialogs share: units, the AutoScale and Manual buttons, the list of scales
// and the factor display. Its rules live in a ScaleFormModel; the widgets show the model after
// every change.
class TdlgAdvScale_base : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    TdlgAdvScale_base(std::unique_ptr<ScaleFormModel> model, QWidget *parent);
    ~TdlgAdvScale_base() override;

    ScaleFormModel &Model() const { return *fModel; }

    int Units() const { return fModel->Units; }
    void SetUnits(int value);
    QString Scale() const { return fModel->Scale; }
    void SetScale(const QString &value);
    double Factor() const { return fModel->GetAutoScaleFactor(); }
    void SetFactor(double value);
    double AutoScaleFactor() const { return fModel->GetAutoScaleFactor(); }
    void SetAutoScaleFactor(double value);
    double ScaleSkew() const { return fModel->ScaleSkew; }
    void setScaleSkew(double value) { fModel->ScaleSkew = value; }
    bool DualScales() const { return fModel->DualScales; }
    void setDualScales(bool value);
    bool XScale() const { return fModel->XScale; }
    void setXScale(bool value);
    bool OnScreen() const { return fModel->OnScreen; }
    void setOnScreen(bool value) { fModel->OnScreen = value; }
    bool Phase_2() const { return fModel->Phase_2; }
    void setPhase_2(bool value) { fModel->Phase_2 = value; }

    TDigScaleClickEvent OnDigitizeScale;
    TDigUnitChangeEvent OnChangeUnits;

    TZavAdvOfficeRadioGroup *rgUnits;
    TZavAdvOfficeRadioButton *rbEnglish;
    TZavAdvOfficeRadioButton *rbMetric;
    TZavAdvGroupBox *gbAutoScale;
    TZavAdvGlowButton *btnAutoScale;
    TZavAdvGroupBox *gbManual;
    TZavAdvGlowButton *btnManual;
    TZavAdvGroupBox *gbSelect;
    TZavAdvComboBox *cmbScale;
    TZavAdvOfficeRadioButton *rbArchitectural;
    TZavAdvOfficeRadioButton *rbEngineering;
    TZavAdvLabel *lblFactor;
    TZavAdvLabel *lblFactorValue;
    TZavAdvGlowButton *btnHelp;

    // The button handlers, as the widgets run them.
    void AutoScaleClick();
    void ManualClick();
    // The queued step after showing.
    void WMAfterShow();

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Shows the model on the widgets; descendants add their own controls.
    virtual void Refresh();
    // The factor dialog of the Manual button, configured as this form: its factor after OK, or
    // none.
    std::optional<double> runFactorDialog(bool inchesAndFeet);
    // Runs a change of the model made by the user, then shows it.
    template <class Change> void userChange(Change change)
    {
        if (fInhibitChanges)
            return;
        change();
        Refresh();
    }

    std::unique_ptr<ScaleFormModel> fModel;
    bool fInhibitChanges = false;
    // The "Select" group's grid, which descendants add their controls to.
    QGridLayout *fSelectLayout = nullptr;
};

// The scale dialog component shared by the raster and PDF scale dialog and the CAD drawing-unit
// dialog. Units, Scale and Factor answer the form's values while a form is open.
class TZavAdvScaleDlg_base : public TZavAdvBasePanelDlgNP
{
    Q_OBJECT
public:
    explicit TZavAdvScaleDlg_base(QObject *owner);

    int Units() const;
    virtual void SetUnits(int value);
    QString Scale() const;
    void SetScale(const QString &value) { fScale = value; }
    double Factor() const;
    void SetFactor(double value) { fFactor = value; }
    double ScaleSkew = 0;
    bool DualScales = false;
    bool XScale = false;
    bool OnScreen = false;
    bool ShowHelpButton = true;
    TDigScaleChangeEvent OnChangeScale;
    TDigUnitChangeEvent OnChangeUnits;
    TDigScaleClickEvent OnDigitizeScale;

    // 1 OK (values read back, OnChangeScale raised), 3 Cancel, 2 the close box, -1 a failed
    // AutoScale measurement.
    int Execute_Int() override;
    virtual int Execute_2();
    void InitDialog() override;

    TdlgAdvScale_base *ScaleForm() const { return static_cast<TdlgAdvScale_base *>(Form()); }

protected:
    virtual TdlgAdvScale_base *CreateScaleForm() = 0;
    virtual void PrepareDialog();
    virtual int RunDialog();
    int run(bool phase2);

    int fUnits = 1;
    QString fScale;
    double fFactor = 0;
};
