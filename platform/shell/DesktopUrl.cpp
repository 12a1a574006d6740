#include "platform/shell/DesktopUrl.h"

#include <QDesktopServices>

namespace shell {

namespace {

UrlOpener &installed()
{
    static UrlOpener opener;
    return opener;
}

} // namespace

bool OpenUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (const UrlOpener &opener = installed())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

UrlOpener SetUrlOpener(UrlOpener opener)
{
    UrlOpener previous = std::move(installed());
    installed() = std::move(opener);
    return previous;
}

} // namespace shell
