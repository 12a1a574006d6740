#pragma once
// The open dialog's file list: the folders and the files matching a filter in one folder of the
// real file system, folders first, each group by name without regard to letter case. Matching is
// without regard to letter case as well, as drawings made on Windows name their extensions either
// way. The list is read when its folder or filter changes, so what it shows is what a click
// selects.
#include <QFileIconProvider>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTreeView>

class TZavShellFileList : public QTreeView
{
    Q_OBJECT
public:
    // View styles, numbered as the dialog stores them.
    enum { vsList = 2, vsReport = 3 };

    explicit TZavShellFileList(QWidget *parent = nullptr);

    QString Path() const { return m_path; }
    // Lists another folder; false (and nothing changed) when it is not an existing folder.
    bool setPath(const QString &AFolder);
    // Patterns separated by ";" ("*.dwg;*.lnk"); an empty filter lists every file.
    QString Filter() const { return m_filter; }
    void setFilter(const QString &AFilter);
    void Refresh();
    bool GoUp();

    int ViewStyle() const { return m_viewStyle; }
    void setViewStyle(int AStyle);
    // The default width of the name column; list style fits the names between 50 and 750.
    void setDefaultColumnWidth(int AWidth);

    int Count() const { return m_model->rowCount(); }
    QString ItemPath(int ARow) const;
    QString ItemCaption(int ARow) const;
    bool ItemIsFolder(int ARow) const;
    int SelectedRow() const;
    bool HasSelection() const { return SelectedRow() >= 0; }
    QString SelectedPath() const { return ItemPath(SelectedRow()); }
    QString SelectedCaption() const { return ItemCaption(SelectedRow()); }
    bool SelectedIsFolder() const { return ItemIsFolder(SelectedRow()); }
    void SelectRow(int ARow);
    // Selects the item with that path, compared without regard to letter case; false when none.
    bool SelectPath(const QString &APath);
    void ClearSelection();

    // A shortcut item: a ".lnk" file, or a link the file system keeps.
    static bool IsShortcut(const QFileInfo &AItem);

signals:
    void folderChanged(const QString &AFolder);
    // A mouse button was released over the list, other than the second click of a double click.
    void itemReleased();
    void itemDoubleClicked();
    // Enter on an item: the dialog's OK.
    void itemActivated();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fitColumns();

    QStandardItemModel *m_model;
    QFileIconProvider m_icons;
    QString m_path;
    QString m_filter;
    int m_viewStyle = vsReport;
    int m_defaultWidth = 250;
    bool m_doubleClick = false;
};
