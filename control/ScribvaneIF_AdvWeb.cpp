#include "control/ScribvaneIF_Adv.h"

#include "dialogs/zav_registry.h"
#include "platform/ini/IniFile.h"
#include "platform/rtl/RtlException.h"
#include "platform/shell/DesktopUrl.h"

#include <QRegularExpression>

namespace {

const QString kWebSection = QStringLiteral("Web Pages");
const QString kBrowseCaption = QStringLiteral("Browse for Drawing");
const QString kNoBrowser = QStringLiteral("No web browser is set up. Choose a default web browser in the desktop's "
                                          "settings, or name one in the BROWSER environment variable.");

// The settings name hosts only: anything else (a scheme, a path, credentials, blanks) would let
// a settings file steer the address somewhere other than the page asked for.
bool isPlainHostName(const QString &host)
{
    static const QRegularExpression plain(QStringLiteral(
        "^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    return host.size() <= 253 && plain.match(host).hasMatch();
}

QString shellErrorReason(int code)
{
    switch (code) {
    case 2:
        return QStringLiteral(": The specified file was not found.");
    case 3:
        return QStringLiteral(": The specified path was not found.");
    case 5:
        return QStringLiteral(": The operating system denied access to the specified file.");
    case 8:
        return QStringLiteral(": There was not enough memory to complete the operation.");
    case 26:
        return QStringLiteral(": A sharing violation occurred.");
    default:
        return QStringLiteral(": No definition available.");
    }
}

// The program part of a browser's open command: up to the end of the first word that carries
// the command's last extension, quoted.
QString browserProgram(const QString &command)
{
    const qsizetype dot = command.lastIndexOf(u'.');
    QString extension = dot < 0 ? command : command.mid(dot);
    const qsizetype blank = extension.indexOf(u' ');
    if (blank >= 0)
        extension.truncate(blank);
    QString program = command;
    const qsizetype at = extension.isEmpty() ? -1 : command.indexOf(extension);
    if (at >= 0)
        program = command.left(at + extension.size());
    if (program.isEmpty())
        return program;
    if (!program.startsWith(u'"'))
        program.prepend(u'"');
    if (!program.endsWith(u'"') || program.size() == 1)
        program.append(u'"');
    return program;
}

} // namespace

QUrl TScribvane_IF_Adv::WebPageAddress(int page) const
{
    QString key, path;
    switch (page) {
    case 1:
        key = QStringLiteral("Web Host");
        path = QStringLiteral("/products/scribvane-xl/");
        break;
    case 2:
        key = QStringLiteral("Web Host");
        path = QStringLiteral("/support-training/contact/");
        break;
    case 0:
        key = QStringLiteral("Meeting Host");
        path = QStringLiteral("/meeting/join-meeting");
        break;
    default:
        return {};
    }
    const QString host = ini::IniFile(fSettingsFile).readString(kWebSection, key, QString()).trimmed();
    if (!isPlainHostName(host))
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host, QUrl::StrictMode);
    url.setPath(path, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

void TScribvane_IF_Adv::ShellToWeb(int value)
{
    if (value < 0 || value > 2)
        return;
    const QUrl url = WebPageAddress(value);
    if (url.isEmpty()) {
        const QString key = value == 0 ? QStringLiteral("Meeting Host") : QStringLiteral("Web Host");
        throw rtl::Exception(QStringLiteral("The web pages of Scribvane XL are not configured: \"%1\" in section "
                                            "\"%2\" of %3 must name the web server.")
                                 .arg(key, kWebSection, fSettingsFile));
    }
    // A desktop without a browser may still answer that it opened the page: nothing would show.
    if (!shell::WebBrowserSetUp())
        throw rtl::Exception(QStringLiteral("The web page %1 could not be opened. %2").arg(url.toString(), kNoBrowser));
    if (!shell::OpenUrl(url))
        throw rtl::Exception(QStringLiteral("The web page %1 could not be opened.").arg(url.toString()));
}

int TScribvane_IF_Adv::StartBrowser()
{
    TZavRegistry registry;
    registry.setRootKey(reg::HKEY_CLASSES_ROOT);
    if (!registry.OpenKeyReadOnly(QStringLiteral("\\http\\shell\\open\\command"))) {
        // No browser named for the control: the desktop's own browser, on an empty page. A
        // desktop without one may still answer that it opened the page, so it is asked first.
        if (!shell::WebBrowserSetUp()) {
            message(kBrowseCaption, kNoBrowser, rtl::TMsgDlgType::mtError);
            return 0;
        }
        if (shell::OpenUrl(QUrl(QStringLiteral("about:blank"))))
            return shell::kShellStarted;
        message(kBrowseCaption, QStringLiteral("Error opening browser - the desktop could not start its web browser."),
                rtl::TMsgDlgType::mtError);
        return 0;
    }
    const QString program = browserProgram(registry.ReadString(QString()));
    registry.CloseKey();
    if (program.isEmpty()) {
        message(kBrowseCaption, QStringLiteral("Error opening browser - could not locate browser"),
                rtl::TMsgDlgType::mtError);
        return 0;
    }
    // The quotes belong to the command line form; the program itself goes to the system as is.
    const QString file = program.mid(1, program.size() - 2);
    const shell::ShellExecuteFunction launch = Launch ? Launch : shell::ShellExecuteFunction(shell::ShellExecute);
    const int started = launch(shell::ShellVerb::Open, file, {});
    if (started >= 1 && started <= 32)
        message(kBrowseCaption,
                QStringLiteral("Error opening default browser. \nError ") + QString::number(started) +
                    shellErrorReason(started) + QStringLiteral("\n\n") + program,
                rtl::TMsgDlgType::mtError);
    return started;
}

bool TScribvane_IF_Adv::digitize_BrowseDwgFile()
{
    try {
        return StartBrowser() > 32;
    } catch (const std::exception &error) {
        showFailure(error);
        return false;
    }
}
