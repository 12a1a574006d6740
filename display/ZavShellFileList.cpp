/*
 * Lists one folder in a four-column tree view, folders first and then the files that pass the
 * filter. setPath, setFilter and GoUp all end in Refresh, which rebuilds every row from disk; the
 * name item of each row carries the full path and a folder flag, and the item queries read them
 * back from there. Mouse and key handlers only emit signals about what the user did, leaving it to
 * the receiver to open a folder or take a file.
 */
#include "display/ZavShellFileList.h"

#include <QDateTime>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <algorithm>

namespace {

constexpr int PathRole = Qt::UserRole + 1;
constexpr int FolderRole = Qt::UserRole + 2;

QString sizeText(qint64 bytes)
{
    // The traditional format counts in steps of 1024, so 1048576 bytes show as "1 MB".
    return QLocale().formattedDataSize(bytes, 0, QLocale::DataSizeTraditionalFormat);
}

} // namespace

TZavShellFileList::TZavShellFileList(QWidget *parent) : QTreeView(parent), m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Type"), QStringLiteral("Date Modified")});
    // Comes after the labels, since they create the four columns whose visibility and width it
    // sets.
    setViewStyle(vsReport);
}

bool TZavShellFileList::IsShortcut(const QFileInfo &AItem)
{
    // The suffix test catches shortcut files on systems where they are ordinary files and not
    // links.
    return AItem.isSymLink() || AItem.suffix().compare(QLatin1String("lnk"), Qt::CaseInsensitive) == 0;
}

bool TZavShellFileList::setPath(const QString &AFolder)
{
    const QFileInfo info(AFolder);
    // A bad folder is refused before anything changes, so the old path and rows stay.
    if (AFolder.isEmpty() || !info.isDir())
        return false;
    // Cleaning gives one spelling per path, "/a/b/../c/" becoming "/a/c", so the comparison below
    // doesn't report a change for the same folder written differently.
    const QString folder = QDir::cleanPath(info.absoluteFilePath());
    const bool changed = folder != m_path;
    m_path = folder;
    // The rows are rebuilt before the signal, so a receiver already finds the new folder's items.
    // Setting the current folder again re-reads it without a signal.
    Refresh();
    if (changed)
        emit folderChanged(m_path);
    return true;
}

void TZavShellFileList::setFilter(const QString &AFilter)
{
    if (AFilter == m_filter)
        return;
    m_filter = AFilter;
    Refresh();
}

void TZavShellFileList::Refresh()
{
    // Removing the rows also drops the selection; a caller that wants it back can use SelectPath.
    m_model->removeRows(0, m_model->rowCount());
    if (m_path.isEmpty())
        return;
    QDir dir(m_path);
    // Without QDir::CaseSensitive the patterns match whatever the letter case.
    const QFileInfoList folders =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    // "*.pdf; *.tif" becomes the two patterns "*.pdf" and "*.tif". An empty filter leaves the list
    // empty, and QDir then returns all files. Folders are listed without patterns, so navigation
    // works under any filter.
    QStringList patterns;
    for (const QString &p : m_filter.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        patterns << p.trimmed();
    const QFileInfoList files = dir.entryInfoList(patterns, QDir::Files | QDir::NoDotAndDotDot,
                                                  QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    auto addRow = [this](const QFileInfo &fi, bool folder) {
        auto *name = new QStandardItem(m_icons.icon(fi), fi.fileName());
        name->setData(fi.absoluteFilePath(), PathRole);
        name->setData(folder, FolderRole);
        auto *size = new QStandardItem(folder ? QString() : sizeText(fi.size()));
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // "plan.pdf" gets the type "PDF File".
        auto *type =
            new QStandardItem(folder ? QStringLiteral("Folder") : fi.suffix().toUpper() + QStringLiteral(" File"));
        auto *date = new QStandardItem(QLocale().toString(fi.lastModified(), QLocale::ShortFormat));
        m_model->appendRow({name, size, type, date});
    };
    for (const QFileInfo &fi : folders)
        addRow(fi, true);
    for (const QFileInfo &fi : files)
        addRow(fi, false);
    fitColumns();
}

bool TZavShellFileList::GoUp()
{
    QDir dir(m_path);
    // The empty check comes first because a QDir on an empty path means the current directory. At
    // the root cdUp fails and the view stays as it is.
    return !m_path.isEmpty() && dir.cdUp() && setPath(dir.absolutePath());
}

void TZavShellFileList::setViewStyle(int AStyle)
{
    // Any value other than vsList falls back to the report style.
    m_viewStyle = AStyle == vsList ? vsList : vsReport;
    for (int c = 1; c < 4; ++c)
        setColumnHidden(c, m_viewStyle == vsList);
    header()->show();
    fitColumns();
}

void TZavShellFileList::setDefaultColumnWidth(int AWidth)
{
    m_defaultWidth = std::max(50, AWidth);
    fitColumns();
}

void TZavShellFileList::fitColumns()
{
    if (m_viewStyle == vsList) {
        resizeColumnToContents(0);
        // In list style the width follows the longest name within limits: a 900 pixel name column
        // is cut to 750, a 20 pixel one raised to 50. It depends on the rows, so Refresh calls
        // this again.
        setColumnWidth(0, std::clamp(columnWidth(0), 50, 750));
    } else {
        setColumnWidth(0, m_defaultWidth);
    }
}

QString TZavShellFileList::ItemPath(int ARow) const
{
    // item() returns null for a row past the end, so any row number may be passed and gives an
    // empty string.
    const QStandardItem *it = ARow >= 0 ? m_model->item(ARow, 0) : nullptr;
    return it ? it->data(PathRole).toString() : QString();
}

QString TZavShellFileList::ItemCaption(int ARow) const
{
    const QStandardItem *it = ARow >= 0 ? m_model->item(ARow, 0) : nullptr;
    return it ? it->text() : QString();
}

bool TZavShellFileList::ItemIsFolder(int ARow) const
{
    const QStandardItem *it = ARow >= 0 ? m_model->item(ARow, 0) : nullptr;
    return it && it->data(FolderRole).toBool();
}

int TZavShellFileList::SelectedRow() const
{
    // Single selection of whole rows means at most one entry here; -1 stands for none, which the
    // item queries accept.
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TZavShellFileList::SelectRow(int ARow)
{
    if (ARow < 0 || ARow >= m_model->rowCount()) {
        ClearSelection();
        return;
    }
    const QModelIndex index = m_model->index(ARow, 0);
    // Sets the current index together with the selection, so arrow keys continue from this row.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

bool TZavShellFileList::SelectPath(const QString &APath)
{
    const QString wanted = QDir::cleanPath(APath);
    // Compares against stored absolute paths, so a relative APath finds nothing. When names differ
    // only in letter case, the first row wins.
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (ItemPath(r).compare(wanted, Qt::CaseInsensitive) == 0) {
            SelectRow(r);
            return true;
        }
    return false;
}

void TZavShellFileList::ClearSelection()
{
    selectionModel()->clearSelection();
    // clearSelection leaves the current index in place, so it is reset separately.
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void TZavShellFileList::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first, so the selection is settled when itemReleased is received.
    QTreeView::mouseReleaseEvent(event);
    // The release that ends a double click is not a new selection.
    if (m_doubleClick) {
        m_doubleClick = false;
        return;
    }
    emit itemReleased();
}

void TZavShellFileList::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends press, release, double click, release; the flag makes the last release silent. It
    // is set even over empty space, where no item signal follows.
    m_doubleClick = true;
    // The shell's default command does not run: the dialog decides what a double click does.
    if (indexAt(event->position().toPoint()).isValid())
        emit itemDoubleClicked();
}

void TZavShellFileList::keyPressEvent(QKeyEvent *event)
{
    // With a selection, Enter ends here and the base class doesn't see it; without one it is
    // handled like any other key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && HasSelection()) {
        emit itemActivated();
        return;
    }
    QTreeView::keyPressEvent(event);
}
