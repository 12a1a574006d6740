#pragma once
#include "dialogs/ZavAdvControls.h"
#include "updater/UpdateStatement.h"

#include <QString>
#include <QStringList>
#include <optional>

// The downloader's command line: exactly seven parameters, in the order the update check
// builds them.
struct TUpdateParameters
{
    static constexpr int kCount = 7;
    static constexpr int kDefaultSize = 1000; // KB, for a size that is not a number
    static constexpr int kDefaultTheme = 20;

    bool Valid = false; // seven parameters were given
    QString DownLoadURL; // the completed https address
    QString UpdateFile; // the file-name part of parameter 2
    // The version the check offered: the name of parameter 2's folder ("<temp>/9.0.1.15/x.exe").
    TOfferedVersion OfferedVersion;
    QString UpdateFileSizeText; // parameter 3 as received
    int UpdateFileSize = kDefaultSize;
    int NewTheme = kDefaultTheme;
    QString ClassName, AppName, ProgName;
};

// The most a download of the offered update file may bring: its offered size (kilobytes) and a
// tenth more, at least 64 KB, for the service's rounding; kUnknownSizeLimitBytes when no size was
// offered (a negative one). Anything longer is not the file offered and never fills the disk.
inline constexpr qint64 kUnknownSizeLimitBytes = 1024ll * 1024 * 1024;
qint64 UpdateDownloadLimit(int offeredKB);

// serviceAddress is the service's host, with ":port" when it is not the standard one.
TUpdateParameters ParseUpdateParameters(const QStringList &parameters, const QString &serviceAddress);
// A location with a scheme keeps what follows "//"; a path (it begins with "/") or a location
// without "www" goes to the service; anything else is a host name and gets only "https://".
QString CompleteDownloadLocation(const QString &location, const QString &serviceAddress);
// The message for a wrong number of parameters, listing what was received.
QString ParameterCountError(const QStringList &parameters);
// The form style of a colour-theme number; none outside the table.
std::optional<TTMSStyle> ThemeStyle(int theme);
// The close request is yellow on the black styles and red on all others.
rtl::TColor CloseLabelColor(TTMSStyle style);
// The window's face: dark under the black styles, so their yellow and grey texts stay readable,
// white under all others.
rtl::TColor FormFaceColor(TTMSStyle style);
