/*
 * Carries the print preview's choices between its controls and fields and the stored settings. The
 * two FormPosSaver handlers mirror each other: each value is read under the same key it was
 * written with, and the margins go through their own pair of methods, which open and close the
 * settings files themselves. CheckPrintFont stands apart and replaces a print font the system does
 * not have.
 */
#include "display/fAdvPrntPrvw.h"

#include "model/FileKinds.h"

#include "platform/rtl/NumberText.h"

#include <QFontDatabase>

namespace {

const QString kTopMargin = QStringLiteral("Top Margin");
const QString kLeftMargin = QStringLiteral("Left Margin");
const QString kRightMargin = QStringLiteral("Right Margin");

// Margins are written with "." whatever the locale, so a settings file reads the same under any
// locale; one written with the user's decimal mark ("0,50") still reads. Not a number: 0.
double marginValue(const QString &text)
{
    QString t = text.trimmed();
    // Both marks become a point but grouping is not removed: "0,50" turns into "0.50", while
    // "1,234.5" turns into "1.234.5".
    t.replace(rtl::LocaleDecimalMark(), u'.');
    t.replace(u',', u'.');
    double value = 0;
    return rtl::TryStrToFloat(t, value) ? value : 0;
}

} // namespace

void TfrmAdvPrintPrvw::FormPosSaverRestoring(QObject *)
{
    TFormPosSaver &s = *FormPosSaver1;
    sbBorder->setChecked(s.restoreBool(QStringLiteral("Draw Borders"), true));
    // With the button disabled the legend is shown as off, and FormPosSaverSaving then leaves the
    // stored choice alone, so it comes back once the button is enabled again.
    if (sbStyles->isEnabled())
        sbStyles->setChecked(s.restoreBool(QStringLiteral("Style Legend"), false));
    else
        sbStyles->setChecked(false);
    fPortrait = s.restoreBool(QStringLiteral("Portrait Orientation"), true);
    // The button is down for landscape, the inverse of fPortrait.
    sbPort_Land->setChecked(!fPortrait);
    rtl::TFont formFont;
    formFont.Name = QStringLiteral("Arial");
    formFont.setSize(10);
    TextToFont(fPrintFont, s.restoreString(QStringLiteral("Print Font"), FontToText(formFont)));
    fDrawlist->StyleLegendLocation = s.restoreInteger(QStringLiteral("Style Legend Location"), 1);
    fDrawlist->NumDecimals = s.restoreInteger(QStringLiteral("Decimal Places"), 2);
    fDrawlist->setDecimalSeparator(s.restoreInteger(QStringLiteral("Thousands Seperator"), 0));
    RestoreMargins(false);
}

void TfrmAdvPrintPrvw::FormPosSaverSaving(QObject *)
{
    TFormPosSaver &s = *FormPosSaver1;
    s.saveBool(QStringLiteral("Draw Borders"), sbBorder->isChecked());
    if (sbStyles->isEnabled())
        s.saveBool(QStringLiteral("Style Legend"), sbStyles->isChecked());
    s.saveBool(QStringLiteral("Portrait Orientation"), fPortrait);
    s.saveString(QStringLiteral("Print Font"), FontToText(fPrintFont));
    s.saveInteger(QStringLiteral("Style Legend Location"), fDrawlist->StyleLegendLocation);
    s.saveInteger(QStringLiteral("Decimal Places"), fDrawlist->NumDecimals);
    s.saveInteger(QStringLiteral("Thousands Seperator"), fDrawlist->DecimalSeparator());
    SaveMargins(false);
}

// The bottom margin is always the right one.
void TfrmAdvPrintPrvw::RestoreMargins(bool bClose)
{
    TFormPosSaver &s = *FormPosSaver1;
    s.OpenFiles();
    // The default covers a missing entry only: stored text that is not a number gives 0, not 0.5.
    fMargin_T = marginValue(s.restoreString(kTopMargin, QStringLiteral("0.5")));
    fMargin_L = marginValue(s.restoreString(kLeftMargin, QStringLiteral("0.5")));
    fMargin_R = marginValue(s.restoreString(kRightMargin, QStringLiteral("0.5")));
    fMargin_B = fMargin_R;
    s.closeFiles(bClose);
}

void TfrmAdvPrintPrvw::SaveMargins(bool bClose)
{
    TFormPosSaver &s = *FormPosSaver1;
    s.OpenFiles();
    // Two decimals are kept, so 0.333 comes back as 0.33. The bottom margin is not written because
    // RestoreMargins takes it from the right one.
    s.saveString(kTopMargin, rtl::FormatFixed(fMargin_T, 2));
    s.saveString(kLeftMargin, rtl::FormatFixed(fMargin_L, 2));
    s.saveString(kRightMargin, rtl::FormatFixed(fMargin_R, 2));
    s.closeFiles(bClose);
}

// Arial stands for itself: the system draws it with its metric twin.
void TfrmAdvPrintPrvw::CheckPrintFont()
{
    const QString name = fPrintFont.Name;
    if (name == QLatin1String("Arial") || QFontDatabase::hasFamily(name))
        return;
    ZavAdvMsgDlg->ZavMessageDlg(QStringLiteral("Invalid Font"),
                                QStringLiteral("The selected font (") + name +
                                    QStringLiteral(") is not supported. Please select a different font."),
                                rtl::TMsgDlgType::mtError, rtl::TMsgDlgButtons{rtl::mbOK}, 0);
    // Only the family changes; the rest of fPrintFont stays as chosen.
    fPrintFont.Name = QStringLiteral("Arial");
}
