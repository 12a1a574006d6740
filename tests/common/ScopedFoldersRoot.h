#pragma once
#include "platform/shell/ShellFolders.h"

#include <QFile>
#include <QTemporaryDir>

// Puts every well-known folder below a fresh temporary folder for one scope, so a test never
// touches the real home or runtime folder.
class ScopedFoldersRoot
{
public:
    ScopedFoldersRoot() { qputenv(shell::kFoldersRootVariable, QFile::encodeName(m_root.path())); }
    ~ScopedFoldersRoot() { qunsetenv(shell::kFoldersRootVariable); }
    ScopedFoldersRoot(const ScopedFoldersRoot &) = delete;
    ScopedFoldersRoot &operator=(const ScopedFoldersRoot &) = delete;
    QString path() const { return m_root.path(); }
    bool isValid() const { return m_root.isValid(); }

private:
    QTemporaryDir m_root;
};
