/*
 * Rebuilds its list around one current folder, m_path. Both the constructor and a user's pick go
 * through setPath, which turns the path into a local one and has fill recreate the items.
 * OnFolderSelect is called only after a pick, when Path() already gives the new folder.
 */
#include "display/ShellFolderComboBox.h"

#include "platform/shell/ShellFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

ShellFolderComboBox::ShellFolderComboBox(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this](int index) {
        // The folder is copied out first, because setPath clears the items.
        const QString folder = itemData(index, FolderRole).toString();
        if (folder.isEmpty())
            return;
        setPath(folder);
        if (OnFolderSelect)
            OnFolderSelect(folder);
    });
    setPath(QDir::homePath());
}

QString ShellFolderComboBox::LocalFolder(const QString &path)
{
    // "C:\Jobs\A" matches three characters and becomes the home folder plus "/Jobs/A". A bare "C:"
    // matches too, but "C:Jobs" does not.
    static const QRegularExpression driveRoot(QStringLiteral("^[A-Za-z]:(?:[\\\\/]|$)"));
    QString local = path;
    if (const QRegularExpressionMatch m = driveRoot.match(local); m.hasMatch())
        local = QDir::homePath() + u'/' + local.mid(m.capturedLength());
    local.replace(u'\\', u'/');
    return QDir::cleanPath(local.isEmpty() ? QDir::homePath() : local);
}

void ShellFolderComboBox::setPath(const QString &path)
{
    m_path = LocalFolder(path);
    fill();
}

void ShellFolderComboBox::addFolder(const QString &folder, int indent)
{
    // The home folder is shown by its full path. The root has no file name, so its path is shown
    // instead.
    const QString name = folder == QDir::homePath() ? QDir::toNativeSeparators(folder) : QFileInfo(folder).fileName();
    addItem(QString(indent * 2, u' ') + (name.isEmpty() ? QDir::toNativeSeparators(folder) : name), folder);
    setItemData(count() - 1, QDir::toNativeSeparators(folder), Qt::ToolTipRole);
}

void ShellFolderComboBox::fill()
{
    // Clearing and refilling would otherwise emit index changes for states that exist only during
    // the rebuild.
    const QSignalBlocker quiet(this);
    clear();
    // The chain from the home folder (or the file system's root, for folders outside it).
    const QString home = QDir::homePath();
    QStringList chain;
    // Climbs one parent at a time and puts each in front: outside the home folder, "/data/a" gives
    // "/", "/data", "/data/a". A slash at position 0 needs its own case, since cutting there would
    // leave an empty name.
    for (QString folder = m_path;;) {
        chain.prepend(folder);
        const qsizetype slash = folder.lastIndexOf(u'/');
        if (folder == home || slash < 0 || folder == QStringLiteral("/"))
            break;
        folder = slash == 0 ? QStringLiteral("/") : folder.left(slash);
    }
    for (int i = 0; i < chain.size(); ++i)
        addFolder(chain[i], i);
    // The current folder ends the chain, and the places added below come after it, so this index
    // stays right.
    const int current = static_cast<int>(chain.size()) - 1;
    for (const QString &place :
         {shell::FolderPath(shell::ShellFolder::Desktop), shell::FolderPath(shell::ShellFolder::Documents),
          shell::FolderPath(shell::ShellFolder::CommonDocuments)})
        if (!chain.contains(place))
            addFolder(place, 0);
    setCurrentIndex(current);
}

QStringList ShellFolderComboBox::Folders() const
{
    QStringList folders;
    for (int i = 0; i < count(); ++i)
        folders << itemData(i, FolderRole).toString();
    return folders;
}
