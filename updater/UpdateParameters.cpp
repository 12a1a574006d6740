/*
 * Turns the downloader's command line into typed values and derives the download address, the size
 * limit and the window's colours. ParseUpdateParameters does the parsing: it refuses a list of the
 * wrong length before reading an entry, completes the address, and splits the second parameter
 * into a file name and a version folder. No function here keeps state, so the order of calls does
 * not matter.
 */
#include "updater/UpdateParameters.h"

#include "platform/rtl/FileNames.h"
#include "platform/rtl/NumberText.h"

#include <algorithm>

namespace {
constexpr int kMaxLocationLength = 4096;
}

QString CompleteDownloadLocation(const QString &location, const QString &serviceAddress)
{
    const qsizetype slashes = location.indexOf(QLatin1String("//"));
    if (slashes >= 0)
        return QStringLiteral("https://") + location.mid(slashes + 2).left(kMaxLocationLength);
    // A path on the service may hold "www" in a file name ("/updates/www_Update_2.exe").
    if (location.startsWith(u'/') || !location.contains(QLatin1String("www")))
        return QStringLiteral("https://") + serviceAddress + location;
    return QStringLiteral("https://") + location;
}

QString ParameterCountError(const QStringList &parameters)
{
    // The wording is the one users and support staff know, misspelling included.
    QString text = QStringLiteral("Invalid number of parameters recieved: ") + QString::number(parameters.size()) +
        QStringLiteral(", (Should be 7)\n\n");
    // Numbered from 1 and one to a line, so a parameter that was split or left out shows at once.
    // An empty list leaves just the heading.
    for (int i = 0; i < parameters.size(); ++i)
        text += QString::number(i + 1) + QStringLiteral(": ") + parameters[i] + u'\n';
    return text;
}

qint64 UpdateDownloadLimit(int offeredKB)
{
    if (offeredKB < 0)
        return kUnknownSizeLimitBytes;
    // Widened before multiplying, because an int product would overflow from 2097152 KB on.
    const qint64 offered = qint64(offeredKB) * 1024;
    // The two margins meet at 640 KB. An offer of 1000 KB allows 1024000 + 102400 = 1126400 bytes,
    // and one of 100 KB allows 102400 + 65536 = 167936.
    return offered + std::max<qint64>(64 * 1024, offered / 10);
}

TUpdateParameters ParseUpdateParameters(const QStringList &parameters, const QString &serviceAddress)
{
    TUpdateParameters p;
    // Tested before any entry is read. The caller then gets the defaults with Valid still false.
    if (parameters.size() != TUpdateParameters::kCount)
        return p;
    p.Valid = true;
    p.DownLoadURL = CompleteDownloadLocation(parameters[0], serviceAddress);
    p.UpdateFile = rtl::ExtractFileName(parameters[1]);
    p.OfferedVersion = ParseOfferedVersion(rtl::ExtractFileName(rtl::ExtractFileDir(parameters[1])));
    p.UpdateFileSizeText = parameters[2];
    p.UpdateFileSize = rtl::StrToIntDef(parameters[2], TUpdateParameters::kDefaultSize);
    p.NewTheme = rtl::StrToIntDef(parameters[3], TUpdateParameters::kDefaultTheme);
    p.ClassName = parameters[4];
    p.AppName = parameters[5];
    p.ProgName = parameters[6];
    return p;
}

std::optional<TTMSStyle> ThemeStyle(int theme)
{
    switch (theme) {
    case 10:
        return tsOffice2010Blue;
    case 11:
        return tsOffice2010Silver;
    case 12:
        return tsOffice2010Black;
    case 13:
        return tsOffice2013Gray;
    case 14:
        return tsOffice2013LightGray;
    case 15:
        return tsOffice2013White;
    case 16:
        return tsWindows8;
    case 17:
        return tsOffice2016Black;
    case 18:
        return tsOffice2016Gray;
    case 19:
        return tsOffice2016White;
    case 20:
        return tsWindows10;
    case 21:
        return tsOffice2019Black;
    case 22:
        return tsOffice2019Gray;
    case 23:
        return tsOffice2019White;
    default:
        // An unknown number gives no style, so the caller keeps the one it has.
        return std::nullopt;
    }
}

namespace {

// Both colour functions below ask this, so the label and the face behind it change together.
bool isBlackStyle(TTMSStyle style)
{
    return style == tsOffice2016Black || style == tsOffice2019Black;
}

} // namespace

rtl::TColor CloseLabelColor(TTMSStyle style)
{
    return isBlackStyle(style) ? rtl::clYellow : rtl::clRed;
}

rtl::TColor FormFaceColor(TTMSStyle style)
{
    return isBlackStyle(style) ? rtl::MakeColor(0x262626) : rtl::clWhite;
}
