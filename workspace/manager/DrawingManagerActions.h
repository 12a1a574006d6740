#pragma once
// The drawing manager's actions as data: names, categories, captions, hints, shortcuts, help
// topics, tags and start states; and the shortcut rules that work on them apart from any widget.
#include "dialogs/ShortcutCodes.h"

#include <QHash>
#include <QString>
#include <vector>

struct ManagerActionSpec
{
    QString name;
    QString category;
    QString caption;
    QString hint;
    TShortCut shortcut = 0;
    int helpContext = 0;
    bool enabled = true;
    // -1 and 1000 keep the shortcut out of the settings; 0 stores it.
    int tag = 0;
    bool checkable = false;
    bool checked = false;
};

// Every action in list order.
const std::vector<ManagerActionSpec> &ManagerActionTable();
const ManagerActionSpec *FindManagerAction(const QString &name);

// Only actions whose tag lies in 0..999 keep their shortcut in the settings.
inline bool StoresShortcut(int tag)
{
    return tag >= 0 && tag < 1000;
}
// The settings key of an action's shortcut: its caption followed by " Shortcut".
inline QString ShortcutKey(const QString &caption)
{
    return caption + QStringLiteral(" Shortcut");
}

// The eight shortcuts the manager's shortcut editor refuses.
std::vector<TShortCut> ReservedManagerShortcuts();

// Which takeoff-window action each manager action takes its shortcut from.
struct TakeoffShortcutSource
{
    QString managerAction;
    QString takeoffAction;
};
const std::vector<TakeoffShortcutSource> &TakeoffShortcutSources();

// Gives an action a shortcut the owner answered: a nonzero one is first taken from every action
// that holds it; 0 leaves everything unchanged. shortcuts maps action names to shortcuts.
void AssignTakenShortcut(QHash<QString, int> &shortcuts, const QString &action, int shortcut);
