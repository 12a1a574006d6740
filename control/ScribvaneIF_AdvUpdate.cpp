/*
 * Runs the control's update check and, when its outcome calls for it, launches the updater from
 * the install folder. StartUpdateCheck loads the service settings, fills a web update object,
 * executes it and acts on the result code; UpdateCheck is its non-silent entry. The updater's
 * arguments travel in FParameters, which must be filled before StartUpdater reads it.
 */
#include "control/ScribvaneIF_Adv.h"
#include "control/ZavUpdate.h"
#include "control/ZavUpdateService.h"
#include "control/getVer.h"
#include "dialogs/ZavAdvMessageDlg.h"

#include <QDate>
#include <QDir>

namespace {

// The day count the settings store dates by: whole days since 30 December 1899.
int TodaysDayNumber()
{
    // 1 January 1900 gives 2. The date is the computer's local one.
    return int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

} // namespace

int TScribvane_IF_Adv::message(const QString &caption, const QString &text, rtl::TMsgDlgType type)
{
    TZavAdvMessageDlg dialog(this);
    return dialog.ZavMessageDlg(caption, text, type, {rtl::mbOK}, 0, rtl::mbOK);
}

int TScribvane_IF_Adv::StartUpdater()
{
    // A Launch function that has been set takes the place of the system call.
    const shell::ShellExecuteFunction launch = Launch ? Launch : shell::ShellExecuteFunction(shell::ShellExecute);
    return launch(shell::ShellVerb::Open, QDir(fInstallPath).filePath(QStringLiteral("BrennaveldUpdate")), FParameters);
}

void TScribvane_IF_Adv::UpdateCheck()
{
    StartUpdateCheck(false, QStringLiteral("Scribvane XL"));
}

void TScribvane_IF_Adv::StartUpdateCheck(bool Silent, const QString &ProductName)
{
    const TZavUpdateService service = TZavUpdateService::Load(fInstallPath);
    TZavWebUpdate_V3 check(this);
    check.Font = font();
    check.HelpContext = 1380;
    check.INIFile = UserSettingsFileName();
    check.UpdateType = WWW;
    // The buttons, help context and default button asked for are dropped: message offers OK alone.
    check.OnMessageEvent = [this](const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                  rtl::TMsgDlgButtons, int, rtl::TMsgDlgBtn, int &result,
                                  QObject *) { result = message(caption, text, type); };
    check.OnReadFileVersion = [](const QString &file) {
        TZavGetVersionInfo reader;
        reader.FileName = file;
        reader.Execute();
        return reader.FileVerNum();
    };
    check.setAppPath(fInstallPath);
    check.Application = ProductName;
    check.UserName = service.Inquiry.UserName;
    check.Password = service.Inquiry.Password;
    check.Server = service.Host;
    check.Port = service.Port;
    check.Silent = Silent;
    check.Execute(true);
    // A check that never reached the service is tried again next time.
    if (check.Succeeded())
        fLastUpdateCheck = TodaysDayNumber();
    const int result = check.ResultCode;
    // Both answers build the arguments, but only kResultNow goes on to start the updater here; for
    // kResultWhenWorkbookCloses they stay in FParameters.
    if (result == TZavWebUpdate_V3::kResultNow || result == TZavWebUpdate_V3::kResultWhenWorkbookCloses)
        FParameters = check.UpdaterArguments(fTheme);
    if (result == TZavWebUpdate_V3::kResultNow && !FParameters.isEmpty()) {
        const int started = StartUpdater();
        // ShellExecute reports success as a value above 32, so 2 or 32 is an error. FParameters is
        // cleared only on success, and the error shows even in a silent check.
        if (started > 32) {
            fUpdated = true;
            FParameters.clear();
        } else {
            message(TZavWebUpdate_V3::kCaption, QStringLiteral("Error %1 opening the updater.").arg(started),
                    rtl::TMsgDlgType::mtError);
        }
    }
    if (!Silent && result == TZavWebUpdate_V3::kResultUpToDate)
        message(TZavWebUpdate_V3::kCaption,
                QStringLiteral("This computer has the latest version of ") + ProductName + u'.',
                rtl::TMsgDlgType::mtInformation);
}
