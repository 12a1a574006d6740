#pragma once
#include "platform/shell/ShellFolders.h"

#include <QFile>
#include <QTemporaryDir>

// Puts every well-known folder below a fresh temporary folder for one scope, so a test never
// touches the real home or runtime folder; the run's own folder comes back afterwards.
class ScopedFoldersRoot
{
public:
    ScopedFoldersRoot() : m_previous(qgetenv(shell::kFoldersRootVariable))
    {
        qputenv(shell::kFoldersRootVariable, QFile::encodeName(m_root.path()));
    }
    ~ScopedFoldersRoot()
    {
        if (m_previous.isEmpty())
            qunsetenv(shell::kFoldersRootVariable);
        else
            qputenv(shell::kFoldersRootVariable, m_previous);
    }
    ScopedFoldersRoot(const ScopedFoldersRoot &) = delete;
    ScopedFoldersRoot &operator=(const ScopedFoldersRoot &) = delete;
    QString path() const { return m_root.path(); }
    bool isValid() const { return m_root.isValid(); }

private:
    QByteArray m_previous;
    QTemporaryDir m_root;
};
