/*
 * Builds the print options form and places its controls. No option is copied into a field: the
 * header's getters and setters work on the controls directly, so the constructor's initial states
 * are the defaults an owner reads if it sets nothing. Only the widths of the upper controls follow
 * the panel; the rows stay at fixed heights.
 */
#include "display/dlg_AdvPrintOptions.h"

TdlgAdvPrintOptions::TdlgAdvPrintOptions(QWidget *parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvPrintOptions"));
    setWindowTitle(QStringLiteral("Print Options"));
    HelpContext = 5780;
    setMinimumSize(338, 234);
    resize(330 + 88, 203);
    PosSaver->DefaultWidth = 338;
    PosSaver->DefaultHeight = 234;
    setINISection(QStringLiteral("Print Options"));

    cbStyle_2nd = new TZavAdvOfficeCheckBox(QStringLiteral("Print Style Legend on 2nd Page"), pnlDlgMain);
    cbStyle_2nd->setProperty("HelpContext", 2140);
    rgLegendLocation = new TZavAdvOfficeRadioGroup(pnlDlgMain);
    rgLegendLocation->Caption = QStringLiteral("Style Legend Location");
    m_locations = new QButtonGroup(rgLegendLocation);
    const std::array<QString, 4> items{QStringLiteral("Upper Left"), QStringLiteral("Lower Left"),
                                       QStringLiteral("Upper Right"), QStringLiteral("Lower Right")};
    for (int i = 0; i < 4; ++i) {
        rgLegendLocationItems[i] = new TZavAdvOfficeRadioButton(items[i], rgLegendLocation);
        // The loop index is both the button's id and its place in the grid: i = 2, Upper Right,
        // lands in the second column's first row, at x 160 and y 22.
        m_locations->addButton(rgLegendLocationItems[i], i);
        // Two columns, filled down the first column first.
        rgLegendLocationItems[i]->setGeometry(10 + (i / 2) * 150, 22 + (i % 2) * 22, 140, 20);
    }
    // Lower Left is the default; the call must follow the loop, since it looks the button up by
    // id.
    setStyleLegendLocation(1);
    cbCompressPDF = new TZavAdvOfficeCheckBox(QStringLiteral("Compress PDF Files"), pnlDlgMain);
    cbCompressPDF->setProperty("HelpContext", 2140);
    ZavAdvLabel1 = new TZavAdvLabel(QStringLiteral("Decimal Places:"), pnlDlgMain);
    edtDecimalPlaces = new TZavAdvUpDown(pnlDlgMain);
    edtDecimalPlaces->setRange(1, 4);
    edtDecimalPlaces->setValue(1);
    edtDecimalPlaces->setProperty("HelpContext", 1080);
    Label4 = new TZavAdvLabel(QStringLiteral("Decimal Separator:"), pnlDlgMain);
    cmbDecimalSep = new TZavAdvComboBox(pnlDlgMain);
    cmbDecimalSep->addItems({QStringLiteral("Default"), QStringLiteral("."), QStringLiteral(",")});
    cmbDecimalSep->setCurrentIndex(0);
    cmbDecimalSep->setToolTip(QStringLiteral("Select Length Rounding"));

    setTabOrder(btnOK, btnCancel);
    // Set after the last control is created, because layoutControls uses them all.
    pnlDlgMain->OnResize = [this](QObject *) { layoutControls(); };
    layoutControls();
}

void TdlgAdvPrintOptions::setStyleLegendLocation(int value)
{
    // An id outside 0 to 3 finds no button and leaves the current choice as it is.
    if (QAbstractButton *button = m_locations->button(value))
        button->setChecked(true);
}

void TdlgAdvPrintOptions::layoutControls()
{
    // Subtracting x twice leaves the same 8 pixel margin on the right as on the left.
    const int x = 8, width = pnlDlgMain->contentsRect().width() - 2 * x;
    cbStyle_2nd->setGeometry(x, 8, width, 20);
    rgLegendLocation->setGeometry(x, 34, width, 72);
    cbCompressPDF->setGeometry(x, 112, width, 20);
    ZavAdvLabel1->setGeometry(x, 142, 110, 20);
    edtDecimalPlaces->setGeometry(x + 120, 140, 50, 22);
    Label4->setGeometry(x, 172, 110, 20);
    cmbDecimalSep->setGeometry(x + 120, 170, 80, 22);
}
