/*
 * Resets pages to their defaults and keeps the printed number format in the settings store. A page
 * reset reads all options, changes those of one page and writes all of them back, while the number
 * format is loaded when the form's position is restored and saved only on OK.
 */
#include "dialogs/PosSaver.h"
#include "workspace/setup/dlg_AdvSetupOS_V4.h"

#include <QGuiApplication>

void TdlgAdvOSSetup_V4::DefaultClick()
{
    ResetDefaults(QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier));
}

void TdlgAdvOSSetup_V4::ResetDefaults(bool allPages)
{
    const SetupPage active = ActivePage();
    for (SetupPage page : {SetupPage::Options, SetupPage::Project, SetupPage::TakeoffWindow, SetupPage::Reports,
                           SetupPage::Styles, SetupPage::Themes}) {
        if (!allPages && page != active)
            continue;
        if (page == SetupPage::Styles) {
            RestoreInstalledStyles();
            continue;
        }
        // Only the sound list is reset, so the remembered sound file stays for "Wav File".
        const QString sound = fRememberedSoundFile;
        // Read anew for each page, so resets add up when all pages are done. SoundFile is empty
        // here unless the wave file entry is chosen, and setOptions would put that over the
        // remembered file, hence the copy taken above.
        SetupOptions o = options();
        ResetPageDefaults(o, page);
        setOptions(o);
        if (page != SetupPage::TakeoffWindow || o.SoundAction == kSoundWavFile)
            setSoundFile(sound);
    }
}

void TdlgAdvOSSetup_V4::PosSaverRestoring(QObject *sender)
{
    TdlgAdvSetup_Base::PosSaverRestoring(sender);
    restoreNumberFormat();
}

void TdlgAdvOSSetup_V4::done(int result)
{
    // Any other result leaves the stored number format untouched.
    if (result == rtl::mrOk)
        saveNumberFormat();
    TdlgAdvSetup_Base::done(result);
}

void TdlgAdvOSSetup_V4::openNumberFormat(TZavSaver &store)
{
    // The print preview's number format lives in its own section of the same settings file.
    store.IniName = INIFile();
    store.IniSection = QStringLiteral("Print Preview");
    store.UseRegistry = !UseINI();
    store.RegKey = RegKey();
    // Set before OpenFiles, so a message raised while opening already goes through this form.
    store.OnMessageEvent = [this](const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                  rtl::TMsgDlgButtons buttons, int, rtl::TMsgDlgBtn, int &result,
                                  QObject *) { result = message(caption, text, type, buttons); };
    store.OpenFiles();
}

void TdlgAdvOSSetup_V4::restoreNumberFormat()
{
    // With no file name and no registry there is nothing to read, and the controls keep their
    // present values.
    if (INIFile().isEmpty() && UseINI())
        return;
    TZavSaver store(nullptr);
    openNumberFormat(store);
    const int places = store.restoreInteger(QStringLiteral("Decimal Places"), 2);
    // This key holds the position in the decimal separator list. Its spelling has to match the one
    // in saveNumberFormat, or the saved value is not found.
    const int separator = store.restoreInteger(QStringLiteral("Thousands Seperator"), 0);
    store.closeFiles(true);
    // The spin box clamps to its range, so a stored 9 shows as 4; the separator is checked by
    // hand, and 7 becomes 0.
    seDecimalPlaces->setValue(places);
    cmbDecimalSeparator->setCurrentIndex(separator >= 0 && separator <= 2 ? separator : 0);
}

void TdlgAdvOSSetup_V4::saveNumberFormat()
{
    if (INIFile().isEmpty() && UseINI())
        return;
    TZavSaver store(nullptr);
    openNumberFormat(store);
    store.saveInteger(QStringLiteral("Decimal Places"), DecimalPlaces());
    store.saveInteger(QStringLiteral("Thousands Seperator"), DecimalSeparator());
    store.closeFiles(true);
}
