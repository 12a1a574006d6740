#pragma once
#include "platform/rtl/MessageDialogTypes.h"

#include <QString>

// The messages the downloader shows for a failed download, a file that did not verify and a
// program the system could not start.
struct TUpdateMessage
{
    QString Caption;
    QString Text;
    rtl::TMsgDlgType Type = rtl::TMsgDlgType::mtError;
    bool Wide = false;
};

// For a download result other than 0.
TUpdateMessage DownloadResultMessage(int code, const QString &downloadURL);
// For a downloaded file whose signature did not verify; the file is already gone.
TUpdateMessage VerificationFailedMessage(const QString &updateFile);
// For a start the system refused (result 32 or less).
TUpdateMessage StartFailedMessage(int result, const QString &updateFile);
// The system's text for a failed start.
QString ShellErrorText(int result);
