#pragma once
#include <QString>
#include <QUrl>

// Help: a help file is a help book, a settings-style text beside its HTML pages that names the
// table of contents and the page of each help context number:
//
//   [Help]
//   Contents=index.html
//   [Contexts]
//   5500=print-margins.html
//   3050=style-sets.html#editor
//
// Pages are relative to the book's folder and never leave it. Context 0 opens the table of
// contents, and so does a context the book does not list or whose page is missing, so that the
// user always lands in the help. Pages open in the desktop's browser.
namespace shell {

// The page that a help context opens; an empty URL when the book or its contents page is
// missing or the help file is empty.
QUrl HelpPage(const QString &helpFile, int context);

// Opens that page with the desktop's browser; false when there is nothing to open.
bool ShowHelp(const QString &helpFile, int context);

} // namespace shell
