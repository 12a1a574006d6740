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

// For a download result other than 0; the reason, when known, follows on a line of its own.
TUpdateMessage DownloadResultMessage(int code, const QString &downloadURL, const QString &reason = QString());
// For a downloaded file whose signed statement did not verify; the file is already gone.
TUpdateMessage VerificationFailedMessage(const QString &updateFile);
// For a genuine file signed for another file name or other bytes; the file is already gone.
TUpdateMessage OtherFileMessage(const QString &updateFile);
// For a genuine file of a version the check did not offer (none: an empty offeredVersion); the
// file is already gone.
TUpdateMessage OtherVersionMessage(const QString &updateFile, const QString &statedVersion,
                                   const QString &offeredVersion);
// For a start the system refused (result 32 or less).
TUpdateMessage StartFailedMessage(int result, const QString &updateFile);
// The system's text for a failed start.
QString ShellErrorText(int result);
