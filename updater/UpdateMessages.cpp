/*
 * Turns the outcome of an update attempt into ready dialog contents: a caption, a text, an icon
 * type and a width flag. The functions keep no state and display nothing; the form calls one after
 * a download, a check or a start has failed and hands the four fields to its message dialog.
 * Download results are sorted by number, with codes 12001 to 12156 worded as HTTP errors, 3 as a
 * cancel and the rest as plain download errors.
 */
#include "updater/UpdateMessages.h"

namespace {
// Both ends of this range count as internet errors.
constexpr int kFirstInternetError = 12001;
constexpr int kLastInternetError = 12156;
// Lies inside the range above, so it passes the range test first and is then picked out for its
// own wording.
constexpr int kInvalidUrl = 12005;
// Lies outside the range, so it has to be tested before it; otherwise a cancel would be reported
// as "Error 3 downloading update file."
constexpr int kCancelled = 3;
} // namespace

TUpdateMessage DownloadResultMessage(int code, const QString &downloadURL, const QString &reason)
{
    const QString number = QString::number(code);
    if (code == kCancelled)
        return {QStringLiteral("Download Cancelled"), QStringLiteral("Download cancelled by user. Aborting update."),
                rtl::TMsgDlgType::mtInformation, false};
    // The line break belongs to the reason, so a text without a reason does not end in an empty
    // line.
    const QString because = reason.isEmpty() ? QString() : u'\n' + reason;
    // The form's code for an unusable file name, 123, ends here as "Error 123 downloading update
    // file.", while 12007 goes on to the HTTP wordings.
    if (code < kFirstInternetError || code > kLastInternetError)
        return {QStringLiteral("Download Error"),
                QStringLiteral("Error ") + number + QStringLiteral(" downloading update file.") + because,
                rtl::TMsgDlgType::mtError, false};
    // This text contains the whole address, and it is the one download result that asks for the
    // wide dialog.
    if (code == kInvalidUrl)
        return {QStringLiteral("Download Error"),
                QStringLiteral("Error downloading ") + downloadURL + QStringLiteral(".\nHTTP Error ") + number + u'.' +
                    because,
                rtl::TMsgDlgType::mtError, true};
    return {QStringLiteral("Download Error"),
            QStringLiteral("Error downloading update file.\nHTTP Error ") + number + u'.' + because,
            rtl::TMsgDlgType::mtError, false};
}

// The form also uses this text when the statement could not be fetched and when the downloaded
// file could not be read back for hashing.
TUpdateMessage VerificationFailedMessage(const QString &updateFile)
{
    return {QStringLiteral("Update Verification Error"),
            QStringLiteral("The downloaded file ") + updateFile +
                QStringLiteral(" is not signed by Brennaveld and has been deleted. The update was not installed."),
            rtl::TMsgDlgType::mtError, false};
}

TUpdateMessage OtherFileMessage(const QString &updateFile)
{
    return {QStringLiteral("Update Verification Error"),
            QStringLiteral("The downloaded file ") + updateFile +
                QStringLiteral(" is not the file Brennaveld signed under that name and has been deleted. The update "
                               "was not installed."),
            rtl::TMsgDlgType::mtError, false};
}

TUpdateMessage OtherVersionMessage(const QString &updateFile, const QString &statedVersion,
                                   const QString &offeredVersion)
{
    const QString offered = offeredVersion.isEmpty()
        ? QStringLiteral(", but no version was offered,")
        : QStringLiteral(", not the version ") + offeredVersion + QStringLiteral(" that was offered,");
    return {QStringLiteral("Update Verification Error"),
            QStringLiteral("The downloaded file ") + updateFile + QStringLiteral(" is version ") + statedVersion +
                offered + QStringLiteral(" and has been deleted. The update was not installed."),
            rtl::TMsgDlgType::mtError, false};
}

TUpdateMessage StartFailedMessage(int result, const QString &updateFile)
{
    // The number is shown next to the explanation, so a result that ShellErrorText does not list
    // can still be identified.
    return {QStringLiteral("Execute Update Error"),
            QStringLiteral("Error ") + QString::number(result) + QStringLiteral(" opening ") + updateFile +
                QStringLiteral(".\n\n") + ShellErrorText(result),
            rtl::TMsgDlgType::mtError, false};
}

QString ShellErrorText(int result)
{
    switch (result) {
    case 0:
        return QStringLiteral("The operating system is out of memory or resources.");
    case 2:
        return QStringLiteral("The specified file was not found.");
    case 3:
        return QStringLiteral("\tThe specified path was not found.");
    case 5:
        return QStringLiteral("The operating system denied access to the specified file.");
    case 8:
        return QStringLiteral("There was not enough memory to complete the operation.");
    case 11:
        return QStringLiteral("The .exe file is invalid (non-Win32 .exe or error in .exe image).");
    case 26:
        return QStringLiteral("A sharing violation occurred.");
    case 27:
        return QStringLiteral("The file name association is incomplete or invalid.");
    case 28:
        return QStringLiteral("The DDE transaction could not be completed because the request timed out.");
    case 29:
        return QStringLiteral("The DDE transaction failed.");
    case 30:
        return QStringLiteral(
            "The DDE transaction could not be completed because other DDE transactions were being processed.");
    case 31:
        return QStringLiteral("There is no application associated with the given file name extension. This error "
                              "will also be returned if you attempt to print a file that is not printable.");
    case 32:
        return QStringLiteral("The specified DLL was not found.");
    // Results such as 1 or 4 have no text of their own and end here.
    default:
        return QStringLiteral("undocumented");
    }
}
