#pragma once
#include <QUrl>
#include <functional>

// The one way out to the desktop's own programs: a web address or a document is handed to the
// desktop, which opens it with the program the user chose (the browser for pages). No command
// line is ever built.
namespace shell {

// False when the desktop could not open it.
bool OpenUrl(const QUrl &url);

// Puts another opener in place of the desktop (tests record what would be opened); an empty one
// puts the desktop back. Returns the previous opener.
using UrlOpener = std::function<bool(const QUrl &url)>;
UrlOpener SetUrlOpener(UrlOpener opener);

} // namespace shell
