#pragma once
#include "dialogs/PosSaver.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <functional>

namespace reg {
class RegistryStore;
}

// A path shortened to `maxWidth` by replacing its leading folders with "..." (then dropping the
// drive), measured by `width`.
QString MinimizeName(const QString &fileName, const std::function<int(const QString &)> &width, int maxWidth);

// One recent-item entry in a menu.
class TMRUMenuItem : public QAction
{
    Q_OBJECT
public:
    TMRUMenuItem(const QString &fullCaption, int number, QObject *parent)
        : QAction(parent), FullCaption(fullCaption), ItemNumber(number)
    { }
    QString FullCaption;
    int ItemNumber;
};

using TMRUClick = std::function<void(QObject *sender, const QString &fileName)>;

// An ordered list of recently used items (most recent first), mirrored as numbered menu
// entries, optionally kept in a registry key.
class TMRUFileList : public QObject
{
    Q_OBJECT
public:
    explicit TMRUFileList(QObject *owner);
    ~TMRUFileList() override;

    bool RemoveOnClick = true;
    bool AutoSave = true;
    QString AutoSaveName;
    QString AutoSaveKey = QStringLiteral("MRU Items");
    int HelpContext = 0;
    TMRUClick OnMRUItemClick;
    TNotifyEvent OnPopulateMenu;
    // The store Load and Save use (the machine's when unset).
    reg::RegistryStore *Store = nullptr;
    // Measures a caption in the menu font (the real menu font when unset).
    std::function<int(const QString &)> CaptionWidth;

    int Maximum() const { return m_maximum; }
    void setMaximum(int value);
    bool UseSubmenu() const { return m_useSubmenu; }
    void setUseSubmenu(bool value);
    bool InsertSeparator() const { return m_insertSeparator; }
    void setInsertSeparator(bool value);
    QString SubmenuName() const { return m_submenuName; }
    void setSubmenuName(const QString &value);
    QAction *FileMenu() const { return m_fileMenu; }
    void setFileMenu(QAction *value);
    int MaxCaptionWidth() const { return m_maxCaptionWidth; }
    void setMaxCaptionWidth(int value);
    const QStringList &Items() const { return m_items; }
    QMenu *ADDMenu() const { return m_addMenu; }
    // The menu entries the last rebuild made, in menu order (separator and submenu included).
    QList<QAction *> AddedActions() const;

    void AddItem(const QString &aFile);
    void InsertItem(int Index, const QString &aFile);
    void ReplaceItem(const QString &OldItem, const QString &NewItem);
    void RemoveItem(const QString &aFile);
    void AddStrings(const QStringList &Files);
    void AddStringList(const QStringList &Files) { AddStrings(Files); }
    void InsertStrings(const QStringList &Files);
    void RemoveAllItems();
    bool Load();
    bool Save();
    // Call once after configuring: a list with AutoSave loads itself.
    void Loaded();

private:
    void rebuild();
    void removeEntries();
    void trim();
    int indexOf(const QString &aFile) const;
    void itemClicked(TMRUMenuItem *item);
    QMenu *parentMenuOf(QAction *action) const;

    QStringList m_items;
    int m_maximum = 5;
    bool m_useSubmenu = false;
    bool m_insertSeparator = true;
    QString m_submenuName = QStringLiteral("Reopen");
    QPointer<QAction> m_fileMenu;
    int m_maxCaptionWidth = 200;
    int m_inhibit = 0;
    bool m_loaded = false;
    QPointer<QMenu> m_addMenu;
    QList<QPointer<QAction>> m_added;
    QPointer<QMenu> m_submenu;
};
