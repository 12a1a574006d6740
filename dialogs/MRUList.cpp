/*
 * Keeps a bounded list of recent names and mirrors it as menu entries, with loading and saving
 * through a registry key. Changes go to m_items, are cut to the maximum, and then rebuild throws
 * away the old entries and makes new ones; m_inhibit holds that back during bulk additions. A
 * click comes back through itemClicked, which maps the entry's number to the list. Set the
 * maximum, the key names and the store before calling Loaded, because Load reads them and replaces
 * the whole list.
 */
#include "dialogs/MRUList.h"

#include "dialogs/zav_registry.h"

#include <QApplication>
#include <QFontMetrics>

QString MinimizeName(const QString &fileName, const std::function<int(const QString &)> &width, int maxWidth)
{
    // Backslash is the separator unless the name holds only forward slashes.
    const QChar sep = fileName.contains(u'\\') || !fileName.contains(u'/') ? QChar(u'\\') : QChar(u'/');
    const QString ellipsisDir = QString(sep) + QStringLiteral("...") + sep;
    const qsizetype cut = fileName.lastIndexOf(sep);
    QString dir = cut >= 0 ? fileName.left(cut + 1) : QString();
    const QString name = cut >= 0 ? fileName.mid(cut + 1) : fileName;
    QString drive;
    // The drive is split off so that folders can be cut while it stays in front.
    if (dir.size() >= 2 && dir[1] == u':') {
        drive = dir.left(2);
        dir.remove(0, 2);
    }
    QString result = fileName;
    // Each pass removes something, so this ends.
    while ((!dir.isEmpty() || !drive.isEmpty()) && width(result) > maxWidth) {
        // Trace for "C:\a\b\f.txt" when nothing fits: "C:\...\b\f.txt", "C:\...\f.txt",
        // "...\f.txt", "f.txt". The drive goes only once no named folder is left. The bare file
        // name is never cut, so the result can still be wider than maxWidth.
        if (dir == ellipsisDir) {
            drive.clear();
            dir = QStringLiteral("...") + sep;
        } else if (dir.isEmpty()) {
            drive.clear();
        } else {
            // Cut the first folder: "\a\b\" -> "\...\b\", "\...\b\" -> "\...\".
            const bool root = dir.startsWith(sep);
            QString s = root ? dir.mid(1) : dir;
            if (s.startsWith(QStringLiteral("...") + sep))
                s.remove(0, 4);
            const qsizetype p = s.indexOf(sep);
            s = p >= 0 ? QStringLiteral("...") + sep + s.mid(p + 1) : QString();
            if (root)
                s.prepend(sep);
            // For "C:\f.txt" the folder part is just "\" and cutting gives "\" again. Emptying it
            // lets the loop move on to the drive and end.
            if (s == dir) // nothing left to cut
                s = dir == ellipsisDir ? s : QString();
            dir = s;
        }
        result = drive + dir + name;
    }
    return result;
}

TMRUFileList::TMRUFileList(QObject *owner) : QObject(owner) { }

TMRUFileList::~TMRUFileList()
{
    // This runs during destruction, so a Store that was set must outlive the list.
    if (AutoSave)
        Save();
    removeEntries();
}

void TMRUFileList::Loaded()
{
    if (m_loaded)
        return;
    // Later calls do nothing, so a list changed since is not overwritten by the stored one.
    m_loaded = true;
    if (AutoSave)
        Load();
}

int TMRUFileList::indexOf(const QString &aFile) const
{
    // Case is ignored, so "A.TXT" and "a.txt" count as the same item.
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].compare(aFile, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TMRUFileList::trim()
{
    // The tail goes first, which is the least recently used end.
    while (m_items.size() > m_maximum)
        m_items.removeLast();
}

void TMRUFileList::AddItem(const QString &aFile)
{
    const int i = indexOf(aFile);
    // A known item moves to the top and keeps its old spelling instead of appearing twice.
    if (i >= 0)
        m_items.move(i, 0);
    else
        m_items.prepend(aFile);
    trim();
    if (m_inhibit == 0)
        rebuild();
}

void TMRUFileList::InsertItem(int Index, const QString &aFile)
{
    const int i = indexOf(aFile);
    // Index matters only for a new item; a known one goes to the top. A new one placed at the end
    // of a full list is cut off again by trim.
    if (i >= 0)
        m_items.move(i, 0);
    else
        m_items.insert(std::clamp<qsizetype>(Index, 0, m_items.size()), aFile);
    trim();
    if (m_inhibit == 0)
        rebuild();
}

void TMRUFileList::ReplaceItem(const QString &OldItem, const QString &NewItem)
{
    const int i = indexOf(OldItem);
    if (i < 0)
        return;
    // The new name takes over the old one's position rather than moving to the top.
    m_items[i] = NewItem;
    if (m_inhibit == 0)
        rebuild();
}

void TMRUFileList::RemoveItem(const QString &aFile)
{
    const int i = indexOf(aFile);
    if (i < 0)
        return;
    m_items.removeAt(i);
    rebuild();
}

void TMRUFileList::AddStrings(const QStringList &Files)
{
    // A counter instead of a flag, so bulk calls may nest. The menu is then built once for the
    // whole batch. Each file goes to the top, so adding "a", "b" leaves "b" first.
    ++m_inhibit;
    for (const QString &f : Files)
        AddItem(f);
    --m_inhibit;
    rebuild();
}

void TMRUFileList::InsertStrings(const QStringList &Files)
{
    ++m_inhibit;
    for (const QString &f : Files)
        InsertItem(0, f);
    --m_inhibit;
    rebuild();
}

void TMRUFileList::RemoveAllItems()
{
    removeEntries();
}

void TMRUFileList::setMaximum(int value)
{
    value = std::clamp(value, 0, 255);
    const bool lower = value < m_maximum;
    m_maximum = value;
    // Only a lower bound can drop items; raising it leaves list and menu as they are.
    if (lower) {
        trim();
        rebuild();
    }
}

void TMRUFileList::setUseSubmenu(bool value)
{
    m_useSubmenu = value;
    rebuild();
}

void TMRUFileList::setInsertSeparator(bool value)
{
    m_insertSeparator = value;
    rebuild();
}

void TMRUFileList::setSubmenuName(const QString &value)
{
    m_submenuName = value;
    if (m_useSubmenu)
        rebuild();
}

void TMRUFileList::setFileMenu(QAction *value)
{
    // rebuild returns early when there is no menu action, so passing null would otherwise leave
    // the old entries behind.
    removeEntries();
    m_fileMenu = value;
    rebuild();
}

void TMRUFileList::setMaxCaptionWidth(int value)
{
    m_maxCaptionWidth = value;
    rebuild();
}

QList<QAction *> TMRUFileList::AddedActions() const
{
    QList<QAction *> out;
    for (const auto &a : m_added)
        if (a)
            out.append(a);
    return out;
}

QMenu *TMRUFileList::parentMenuOf(QAction *action) const
{
    for (QObject *o : action->associatedObjects())
        if (auto *m = qobject_cast<QMenu *>(o))
            return m;
    return nullptr;
}

void TMRUFileList::removeEntries()
{
    for (const auto &a : m_added) {
        if (!a)
            continue;
        // Taking the action out of its widgets makes it vanish at once, while the object itself is
        // freed later.
        for (QObject *o : a->associatedObjects())
            if (auto *w = qobject_cast<QWidget *>(o))
                w->removeAction(a);
        // An entry may be removed from inside its own click; free it once that has returned.
        a->deleteLater();
    }
    m_added.clear();
    if (m_submenu)
        m_submenu->deleteLater();
    m_submenu = nullptr;
    m_addMenu = nullptr;
}

void TMRUFileList::rebuild()
{
    // Called before the menu check, so a list without a menu action still reports its changes.
    if (OnPopulateMenu)
        OnPopulateMenu(this);
    if (!m_fileMenu)
        return;
    removeEntries();
    if (m_items.isEmpty())
        return;
    QMenu *host = nullptr;
    QAction *before = nullptr;
    // A non-empty menu of the action's own gets the entries at its end, as a null position
    // appends. Otherwise they go into the menu that holds the action, just above it.
    if (m_fileMenu->menu() && !m_fileMenu->menu()->actions().isEmpty()) {
        host = m_fileMenu->menu();
    } else {
        host = parentMenuOf(m_fileMenu);
        before = m_fileMenu;
    }
    if (!host)
        return;
    auto insert = [&](QMenu *menu, QAction *a, QAction *pos) {
        menu->insertAction(pos, a);
        m_added.append(a);
    };
    if (m_insertSeparator) {
        auto *sep = new QAction(this);
        sep->setSeparator(true);
        insert(host, sep, before);
    }
    QMenu *target = host;
    QAction *targetBefore = before;
    if (m_useSubmenu) {
        // The menu has no parent, so removeEntries has to free it.
        m_submenu = new QMenu(m_submenuName);
        m_submenu->menuAction()->setProperty("helpContext", HelpContext);
        host->insertMenu(before, m_submenu);
        m_added.append(m_submenu->menuAction());
        target = m_submenu;
        targetBefore = nullptr;
    }
    m_addMenu = target;
    const QFontMetrics fm(QApplication::font("QMenu"));
    auto width = CaptionWidth ? CaptionWidth : [fm](const QString &s) { return fm.horizontalAdvance(s); };
    for (int i = 0; i < m_items.size(); ++i) {
        const QString full = QStringLiteral("&%1 %2").arg(i + 1).arg(m_items[i]);
        auto *item = new TMRUMenuItem(full, i + 1, this);
        // Width 0 means no limit and shows the numbered caption. Otherwise the shortened name
        // appears without its number.
        QString shown = m_maxCaptionWidth == 0 ? full : MinimizeName(m_items[i], width, m_maxCaptionWidth);
        // Qt reads a single & as a shortcut mark; doubling shows it literally. It comes after
        // measuring, so the extra characters don't count towards the width.
        if (m_maxCaptionWidth != 0)
            shown.replace(u'&', QStringLiteral("&&"));
        item->setText(shown);
        connect(item, &QAction::triggered, this, [this, item] { itemClicked(item); });
        insert(target, item, targetBefore);
    }
}

void TMRUFileList::itemClicked(TMRUMenuItem *item)
{
    const int i = item->ItemNumber - 1;
    if (i < 0 || i >= m_items.size())
        return;
    // Copied before the removal, since the index then points at another item. The clicked action
    // is still alive for the handler, because rebuild only schedules its deletion. The handler
    // runs after the item has left the list, so it can add it again at the top.
    const QString entry = m_items[i];
    if (RemoveOnClick) {
        m_items.removeAt(i);
        rebuild();
    }
    if (OnMRUItemClick)
        OnMRUItemClick(item, entry);
}

bool TMRUFileList::Load()
{
    if (AutoSaveName.isEmpty() || AutoSaveKey.isEmpty())
        return false;
    TZavRegistry r(Store);
    r.setRootKey(reg::HKEY_CURRENT_USER);
    QStringList entries;
    if (r.OpenKeyReadOnly(AutoSaveName + QLatin1Char('\\') + AutoSaveKey)) {
        QStringList names;
        r.GetValueNames(names);
        for (const QString &n : names) {
            // Joins name and value and keeps what follows the first "=": "F0" holding "C:\a.txt"
            // gives "C:\a.txt". The list order is the order in which the names are returned.
            const QString line = n + QLatin1Char('=') + r.RestoreString(n, QString());
            entries.append(line.mid(line.indexOf(u'=') + 1));
        }
    }
    // A key that can't be opened leaves an empty list and still counts as success; false means
    // only that a name is not configured.
    m_items = entries;
    trim();
    rebuild();
    return true;
}

bool TMRUFileList::Save()
{
    if (AutoSaveName.isEmpty() || AutoSaveKey.isEmpty())
        return false;
    TZavRegistry r(Store);
    r.setRootKey(reg::HKEY_CURRENT_USER);
    const QString key = AutoSaveName + QLatin1Char('\\') + AutoSaveKey;
    // Created before the delete and kept until the return, so it spans both the removal and the
    // writes.
    reg::RegistryStore::Batch batch(Store ? *Store : reg::RegistryStore::machine());
    // Clearing the key first removes values left from a longer list: going from five items to
    // three would otherwise keep F3 and F4.
    r.DeleteKey(key);
    if (!r.OpenKey(key, true))
        return true;
    try {
        for (int i = 0; i < m_items.size(); ++i)
            r.WriteString(QStringLiteral("F%1").arg(i), m_items[i]);
    } catch (const ERegistryException &) {
        // A store that cannot be written keeps what it had; the list itself is not lost.
    }
    return true;
}

#include "moc_MRUList.cpp"
