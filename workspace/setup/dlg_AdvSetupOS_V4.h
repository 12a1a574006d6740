#pragma once
// The setup form that is shown: the base pages with the on-screen and multi-drawing options
// (PDF opening, changed drawings, CAD defaults, cursors, snapping, sounds, tracing), the number
// format of printed quantities and "Default" per page.
#include "workspace/setup/dlg_AdvSetup_Base.h"

class TZavSaver;

class TdlgAdvOSSetup_V4 : public TdlgAdvSetup_Base
{
    Q_OBJECT
public:
    static constexpr int kDesignHeight = 498;

    explicit TdlgAdvOSSetup_V4(QWidget *parent = nullptr);

    void setOptions(const SetupOptions &options) override;
    SetupOptions options() const override;

    bool EnableAcrobat() const { return rbUseAcrobat->isEnabled(); }
    void setEnableAcrobat(bool value) { rbUseAcrobat->setEnabled(value); }
    void setAlwaysSave(bool value);
    void setShowSave(bool value);
    void setCursorStyle(int value);
    void setSnapAngle(int value);
    void setSnapGrid(int value);
    void setSoundAction(int value);
    // Answers the file edit's text for "Wav File" and nothing for any other sound.
    QString SoundFile() const;
    void setSoundFile(const QString &value);
    void setRubberbandWidth(int value);
    void setTraceResolution(int value);
    int DecimalPlaces() const { return seDecimalPlaces->value(); }
    int DecimalSeparator() const { return cmbDecimalSeparator->currentIndex(); }

    // "Default" resets the active page; with Alt held, all six pages in order.
    void DefaultClick() override;
    void ResetDefaults(bool allPages);
    // The sound list closed up on an entry, and "Test".
    void SoundChosen(int item);
    void TestSoundClick();
    void BrowseSoundFileClick();

    TZavAdvOfficeCheckBox *cbSuppressAcrobat, *cbScalePrompt, *cbSuppressAutoscale, *cbMultiPreview, *cbAcceptSingle;
    TZavAdvGroupBox *rgChangedDrawings;
    QButtonGroup *grpChangedDrawings;
    TZavAdvOfficeRadioButton *rbUseVector, *rbUseAcrobat;
    TZavAdvOfficeCheckBox *cbCADColor, *cbCADThickLines, *cbCADBonW;
    TZavAdvOfficeCheckBox *cbViewToolbar, *cbShowLayerList, *cbAutoScroll, *cbEnableTrace;
    TZavAdvGroupBox *rgCursorStyle, *rgCursorColor;
    QButtonGroup *grpCursorStyle, *grpCursorColor;
    TZavAdvComboBox *cmbSnapAngle, *cmbSnapGrid, *cmbSound, *cmbTraceResolution;
    TZavAdvEdit *edtSoundFile;
    TZavAdvGlowButton *btnSoundFile, *btnTestSound;
    TZavAdvSpinEdit *seRubberbandWidth;
    TZavAdvOfficeCheckBox *cbSuppressScale;
    TZavAdvSpinEdit *seDecimalPlaces;
    TZavAdvComboBox *cmbDecimalSeparator;

protected:
    void PosSaverRestoring(QObject *sender) override;
    void done(int result) override;

private:
    void buildOptions();
    void buildProject();
    void buildTakeoffWindow();
    void buildReports();
    void updateSoundControls();
    // The dialog's own keys in the section "Print Preview" of its settings file.
    void openNumberFormat(TZavSaver &store);
    void restoreNumberFormat();
    void saveNumberFormat();

    QString fRememberedSoundFile;
    int fSoundItem = 0;
};
