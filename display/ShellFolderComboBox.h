#pragma once
#include <QComboBox>
#include <functional>

// A folder combo box over the shell's folders: the folder shown and the folders above it up to
// the home folder, then the desktop and the documents folders. A Windows drive root such as "C:\" stands for
// the home folder, and paths below it for the same paths below the home folder.
class ShellFolderComboBox : public QComboBox
{
    Q_OBJECT
public:
    // Each item's folder is its data under this role.
    static constexpr int FolderRole = Qt::UserRole;

    explicit ShellFolderComboBox(QWidget *parent = nullptr);

    // The folder a stored path names on this system.
    static QString LocalFolder(const QString &path);

    QString Path() const { return m_path; }
    void setPath(const QString &path);
    QStringList Folders() const;
    // Raised when the user picks a folder.
    std::function<void(const QString &folder)> OnFolderSelect;

private:
    void fill();
    void addFolder(const QString &folder, int indent);

    QString m_path;
};
