/*
 * Declares the print options dialog, whose inline properties pass straight through to the
 * controls, so a value set by the owner shows at once and a value read is what the user last
 * chose.
 */
#pragma once
#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "dialogs/ZavAdvControlsLabels.h"

#include <QButtonGroup>
#include <array>

// How the print preview prints the style legend, the numbers and PDF files.
class TdlgAdvPrintOptions : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    explicit TdlgAdvPrintOptions(QWidget *parent = nullptr);

    TZavAdvOfficeCheckBox *cbStyle_2nd;
    TZavAdvOfficeRadioGroup *rgLegendLocation;
    // Indexed by the same number that StyleLegendLocation returns.
    std::array<TZavAdvOfficeRadioButton *, 4> rgLegendLocationItems;
    TZavAdvOfficeCheckBox *cbCompressPDF;
    TZavAdvLabel *ZavAdvLabel1;
    // The decimal places: a numeric edit with its up-down, one control here.
    TZavAdvUpDown *edtDecimalPlaces;
    TZavAdvLabel *Label4;
    TZavAdvComboBox *cmbDecimalSep;

    bool CompressPDF() const { return cbCompressPDF->isChecked(); }
    void setCompressPDF(bool value) { cbCompressPDF->setChecked(value); }
    bool PrintStyle_2nd() const { return cbStyle_2nd->isChecked(); }
    void setPrintStyle_2nd(bool value) { cbStyle_2nd->setChecked(value); }
    // 0 to 3 stand for Upper Left, Lower Left, Upper Right and Lower Right.
    int StyleLegendLocation() const { return m_locations->checkedId(); }
    void setStyleLegendLocation(int value);
    int DecimalPlaces() const { return edtDecimalPlaces->value(); }
    void setDecimalPlaces(int value) { edtDecimalPlaces->setValue(value); }
    // A list index, not a character: 0 is Default, 1 the point, 2 the comma.
    int DecimalSeparator() const { return cmbDecimalSep->currentIndex(); }
    void setDecimalSeparator(int value) { cmbDecimalSep->setCurrentIndex(value); }
    bool PrintMetaFiles() const { return false; }
    void setPrintMetaFiles(bool) { }

private:
    void layoutControls();
    // Maps the location ids to the radio buttons and keeps them exclusive; rgLegendLocation owns
    // it.
    QButtonGroup *m_locations;
};
