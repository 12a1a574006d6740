#pragma once
#include <QUrl>
#include <functional>

// The one way out to the desktop's own programs: a web address or a document is handed to the
// desktop, which opens it with the program the user chose (the browser for pages). No command
// line is ever built.
namespace shell {

// False when the desktop could not open it.
bool OpenUrl(const QUrl &url);

// Whether the user has a web browser set up: one named in the BROWSER variable, the desktop's
// handler of web addresses (its mimeapps.list or defaults.list naming an installed application
// for "x-scheme-handler/https" or "http"), or the system's x-www-browser. A desktop without one
// may still answer that it opened a page, and then nothing shows.
bool WebBrowserSetUp();

// Puts another opener in place of the desktop (tests record what would be opened); an empty one
// puts the desktop back. Returns the previous opener.
using UrlOpener = std::function<bool(const QUrl &url)>;
UrlOpener SetUrlOpener(UrlOpener opener);

} // namespace shell
