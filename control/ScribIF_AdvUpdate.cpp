/*
 * Decides when to look for updates, runs the check and starts the separate updater program or
 * keeps its arguments for later. Start-up goes through the policy and the user's request through
 * the update entry; both end in the same check, which first records today's date. The outcome is
 * left in the pending arguments and the updated mark, which outlive the check component.
 */
#include "control/ScribIF_Adv.h"
#include "control/ZavUpdate.h"
#include "control/ZavUpdateService.h"
#include "control/getVer.h"
#include "dialogs/ZavAdvMessageDlg.h"
#include "workspace/interface/ZavAdvCustomDigitizerInterfaceVB.h"

#include <QDate>
#include <QDir>

namespace {

// What the update service knows this product by.
const QString cProdCode = QStringLiteral("SXL");

// The day count the settings store dates by: whole days since 30 December 1899.
int TodaysDayNumber()
{
    // 1 January 1900 is day 2 in this count.
    return int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

} // namespace

int TScrib_IF_Adv::StartUpdater()
{
    // An empty launch function means the shell's own.
    const shell::ShellExecuteFunction launch = Launch ? Launch : shell::ShellExecuteFunction(shell::ShellExecute);
    return launch(shell::ShellVerb::Open, QDir(fInstallPath).filePath(QStringLiteral("BrennaveldUpdate")), FParameters);
}

void TScrib_IF_Adv::UpdateCheckPolicy()
{
    // With automatic checks on, the silent check runs at each call, without regard to the 30 days.
    // Without a component the question below applies.
    if (m_takeoffInterface && m_takeoffInterface->EnableAutoUpdate) {
        StartUpdateCheck(true, QStringLiteral("Scribvane XL"));
        return;
    }
    const int today = TodaysDayNumber();
    // A last check on day 46000 brings the question from day 46030 on. A stored 0 brings it at
    // once.
    if (today - fLastUpdateCheck < 30)
        return;
    TZavAdvMessageDlg dialog(this);
    const int answer = dialog.ZavMessageDlg(
        TZavWebUpdate_V3::kCaption,
        QStringLiteral("It has been 30 days or more since your last update check. Would you like to check for updates "
                       "now?"),
        rtl::TMsgDlgType::mtConfirmation, {rtl::mbYes, rtl::mbNo}, 0, rtl::mbYes);
    // Any answer but Yes counts as No. On day 46030 it stores 46002, so 30 days have passed again
    // on day 46032.
    if (answer == rtl::mrYes)
        StartUpdateCheck(false, QStringLiteral("Scribvane XL"));
    else
        // Asked again two days later.
        fLastUpdateCheck = today - 28;
}

void TScrib_IF_Adv::UpdateCheck()
{
    StartUpdateCheck(false, QStringLiteral("Scribvane XL"));
}

void TScrib_IF_Adv::StartUpdateCheck(bool Silent, const QString &ProductName)
{
    // Recorded before the check: a service that cannot be reached is not asked again at every
    // start, and the 30-day question still comes back in its time.
    fLastUpdateCheck = TodaysDayNumber();
    TZavWebUpdate_V3 check(this);
    RunUpdateCheck(check, Silent, ProductName);
}

void TScrib_IF_Adv::RunUpdateCheck(TZavWebUpdate_V3 &check, bool Silent, const QString &ProductName)
{
    const TZavUpdateService service = TZavUpdateService::Load(fInstallPath);
    check.Font = font();
    check.HelpContext = 1380;
    check.INIFile = UserSettingsFileName();
    check.UpdateType = WWW;
    // The buttons, help context and default button asked for are dropped: the form's plain message
    // is shown and its answer handed back.
    check.OnMessageEvent = [this](const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                  rtl::TMsgDlgButtons, int, rtl::TMsgDlgBtn, int &result,
                                  QObject *) { result = message(caption, text, type); };
    check.OnReadFileVersion = [](const QString &file) {
        TZavGetVersionInfo reader;
        reader.FileName = file;
        reader.Execute();
        return reader.FileVerNum();
    };
    // Files the service compares by revision are the host's add-in, whose version the host
    // told the control at start-up.
    check.OnGetRevisionNumber = [this](const QString &, QString &RevisionNumber, QObject *) {
        RevisionNumber = fAboutHostVersion;
    };
    check.setAppPath(fInstallPath);
    check.Application = ProductName;
    check.UserName = service.Inquiry.UserName;
    check.Password = service.Inquiry.Password;
    check.Server = service.Host;
    check.Port = service.Port;
    check.ProductCode = cProdCode;
    check.Silent = Silent;
    check.Execute(true);
    const int result = check.ResultCode;
    // Other results leave arguments kept from an earlier check untouched.
    if (result == TZavWebUpdate_V3::kResultNow || result == TZavWebUpdate_V3::kResultWhenWorkbookCloses)
        FParameters = check.UpdaterArguments(fTheme);
    // Only an immediate update starts here; one that waits for the workbook to close just keeps
    // its arguments.
    if (result == TZavWebUpdate_V3::kResultNow && !FParameters.isEmpty()) {
        const int started = StartUpdater();
        // The shell reports success with a number above 32. The arguments are then cleared so the
        // same update is not started twice; after a failure they stay pending, and the message
        // appears even in a silent check.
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
