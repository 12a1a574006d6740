#pragma once
#include <QString>

// The well-known folders of the user and the machine, mapped to XDG locations. Setting the
// environment variable SCRIBVANE_FOLDERS_ROOT puts every one of them below that folder
// (tests and portable installs), so nothing touches the real home.
namespace shell {

enum class ShellFolder {
    LocalAppData, // per user, this machine
    RoamingAppData, // per user, follows the user
    CommonAppData, // machine-wide data
    Documents, // the user's documents
    CommonDocuments, // documents shared by all users
    Desktop // the user's desktop
};

inline constexpr const char *kFoldersRootVariable = "SCRIBVANE_FOLDERS_ROOT";

// The folder's path without a trailing separator. The folder may not exist yet.
QString FolderPath(ShellFolder folder);

// Joins a folder and a relative path that may use "\" (as stored paths do).
QString FolderFile(ShellFolder folder, const QString &relative);

} // namespace shell
