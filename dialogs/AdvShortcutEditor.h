#pragma once
#include "dialogs/AdvShortcutChange.h"
#include "dialogs/ZavAdvValueListEditor.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <array>
#include <span>

// An action's category and tag, which the shortcut list reads: actions tagged 1000 or more are
// not the user's to change.
inline constexpr const char *kActionCategoryProperty = "category";
inline constexpr const char *kActionTagProperty = "tag";

// Where the commands come from: the actions of an action list (the QActions its owner object
// holds, in order), else the items of a menu, else the items below a menu item.
struct ShortcutSources
{
    QPointer<QObject> ActionList;
    QPointer<QMenu> ShortcutMenu;
    QPointer<QAction> ShortcutItem;
    bool Recurse = false;
    bool ShowNotVisible = false;
    bool UseCategory = false;
};

// The commands and their shortcuts as the editor lists them, sorted by their lines'
// text, and the checks a new shortcut passes.
class ShortcutTable
{
public:
    struct Entry
    {
        QString Name;
        TShortCut ShortCut = 0;
        QPointer<QAction> Action;
    };
    enum class Change { Changed, AlreadyUsed, Reserved };

    void Load(const ShortcutSources &sources);
    const QList<Entry> &Entries() const { return m_entries; }
    // "name=shortcut text" per command, a blank for no shortcut.
    QStringList Lines() const;
    // The command's name as listed: its caption without the first "&", cut before "...".
    static QString CommandName(const QString &caption);

    // Gives entry `row` the shortcut unless another command has it or it is reserved.
    Change ChangeShortCut(int row, TShortCut shortCut, std::span<const TShortCut> reserved);
    // The message that refuses a change.
    static QString RefusalMessage(Change change, TShortCut shortCut);
    // Assigns every entry's shortcut to its command.
    void Apply() const;

private:
    void addMenuItems(const QList<QAction *> &items, const QString &prefix, bool recurse);
    void sort();

    QList<Entry> m_entries;
};

class TdlgAdvShortcutEditor : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    explicit TdlgAdvShortcutEditor(QWidget *parent = nullptr);

    ShortcutSources Sources;
    std::array<TShortCut, 256> UsedShortCuts{};
    int UsedShortCutsSize = 0;

    void LoadList();
    const ShortcutTable &Table() const { return m_table; }
    // Runs the change dialog for a data row of the grid.
    void ChangeRow(int row);
    // A shortcut captured for a data row: taken, or refused with its message.
    void ApplyCaptured(int row, TShortCut shortCut);

    TZavAdvValueListEditor *vleShortCut;
    TZavAdvGlowButton *btnChange;
    TdlgAdvShortcutChange *ChangeDialog;

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showLines();
    void layoutButtons();

    ShortcutTable m_table;
};

// Lets the user change the keyboard shortcuts of a window's commands. OK assigns them; Cancel
// leaves every shortcut as it was. It stores nothing itself.
class TAdvShortcutEditorDlg : public TZavAdvBasePanelDlgNP
{
    Q_OBJECT
public:
    explicit TAdvShortcutEditorDlg(QObject *owner);

    QPointer<QObject> ActionList;
    QPointer<QMenu> ShortcutMenu;
    QPointer<QAction> ShortcutItem;
    bool Recurse = false;
    bool ShowNotVisible = false;
    bool UseCategory = false;
    // Reserved combinations; outside 0..255 writes are ignored and reads give 0.
    TShortCut UsedShortCuts(int index) const;
    void setUsedShortCuts(int index, TShortCut shortCut);
    int UsedShortCutsSize = 0;

    // True in every case: the commands' shortcuts show what changed.
    bool Execute() override;

private:
    std::array<TShortCut, 256> m_used{};
};
