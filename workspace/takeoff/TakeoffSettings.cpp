/*
 * Carries the takeoff window's options and the shortcuts of its actions to and from a TZavSaver.
 * Restore and Save must use the same key texts, or a saved value is not found again and the
 * default takes its place. The shortcut functions share ShortcutIsStored and ShortcutKey, so
 * reading and writing agree on which actions take part and under which key.
 */
#include "workspace/takeoff/TakeoffSettings.h"

#include "dialogs/AdvShortcutEditor.h"
#include "dialogs/PosSaver.h"

#include <QAction>

void TakeoffSettings::Restore(TZavSaver &saver, int screenDpi, const QString &defaultDrawingPath)
{
    // Save writes the screen's value at that moment and not this field, so a later Restore finds
    // the resolution that was in force at the last save.
    lastDpi = saver.restoreInteger(QStringLiteral("Last Screen Pixels per Inch"), screenDpi);
    compressPdf = saver.restoreBool(QStringLiteral("Compress PDF Files"), false);
    // This option has no key here or in Save, so it is off after each Restore.
    printMetaFiles = false;
    printStyle2nd = saver.restoreBool(QStringLiteral("Print Styles 2nd Page"), false);
    shareStyles = saver.restoreBool(QStringLiteral("Share Styles"), false);
    // The default depends on shareStyles, which must be read first. With no stored value for this
    // key, shared styles give false and unshared ones true.
    allowWriting = saver.restoreBool(QStringLiteral("Allow Writing"), !shareStyles);
    showStylePalette = saver.restoreBool(QStringLiteral("Show Style Panel"), false);
    autoHideStylePalette = saver.restoreBool(QStringLiteral("Auto Hide Style Palette"), true);
    showStyleLegend = saver.restoreBool(QStringLiteral("Show Style Legend"), false);
    showRoundingToolbar = saver.restoreBool(QStringLiteral("Show Rounding Toolbar"), false);
    showAllTakeoffs = saver.restoreBool(QStringLiteral("Show All Takeoffs"), true);
    selectionColor = static_cast<rtl::TColor>(saver.restoreInteger(QStringLiteral("Selection Color"), 16776960));

    showSnapToolbar = saver.restoreBool(QStringLiteral("Show Snap Toolbar"), false);
    const bool viewToolbarUpdate = saver.restoreBool(QStringLiteral("Show View Toolbar Update"), false);
    const bool viewToolbar = saver.restoreBool(QStringLiteral("Show View Toolbar"), true);
    // The stored choice counts only when the update key is true, and Save always writes that key
    // as true. Settings without it show the toolbar, even if the toolbar itself was stored as
    // hidden.
    showViewToolbar = viewToolbarUpdate ? viewToolbar : true;
    scrollBars = saver.restoreBool(QStringLiteral("Scroll Bars"), true);
    cursors[0] = saver.restoreBool(QStringLiteral("Cursor 1"), false);
    cursors[1] = saver.restoreBool(QStringLiteral("Cursor 2"), false);
    cursors[2] = saver.restoreBool(QStringLiteral("Cursor 3"), true);
    // At least one cursor has to be on. If all three are stored as off, the third is chosen, which
    // is also the one that is on by default.
    if (!cursors[0] && !cursors[1] && !cursors[2])
        cursors[2] = true;
    scalePrompt = saver.restoreBool(QStringLiteral("Prompt for Scale"), true);
    snapAngle = saver.restoreInteger(QStringLiteral("Snap Angle"), 0);
    snapGrid = saver.restoreInteger(QStringLiteral("Snap Grid"), 0);
    showClosePrompt = saver.restoreBool(QStringLiteral("Show Close Save Prompt"), true);
    alwaysSaveChanges = saver.restoreBool(QStringLiteral("Always Save Changes"), false);
    drawingFilePath = saver.restoreString(QStringLiteral("Drawing File Path"), defaultDrawingPath);
    // The key text has to match the one in Save letter for letter, spelling included, or the
    // stored choice is lost.
    multiPreview = saver.restoreBool(QStringLiteral("Multiiple Drawing Preview"), false);
    suppressAcrobat = saver.restoreBool(QStringLiteral("Suppress Acrobat Messages"), false);
    suppressAcceptDrawing = saver.restoreBool(QStringLiteral("Suppress Accept Drawing Dialog"), false);
    suppressScaleMessage = saver.restoreBool(QStringLiteral("Suppress Print Scale Warning"), false);
    takeoffViewSelection = saver.restoreBool(QStringLiteral("Takeoff View Selection"), false);
    soundAction = saver.restoreInteger(QStringLiteral("Takeoff Point Sound"), 0);
    soundFile = saver.restoreString(QStringLiteral("Takeoff Sound File"), QString());
}

void TakeoffSettings::Save(TZavSaver &saver, int screenDpi) const
{
    saver.saveInteger(QStringLiteral("Last Screen Pixels per Inch"), screenDpi);
    saver.saveBool(QStringLiteral("Share Styles"), shareStyles);
    saver.saveBool(QStringLiteral("Allow Writing"), allowWriting);
    saver.saveBool(QStringLiteral("Show Style Panel"), showStylePalette);
    saver.saveBool(QStringLiteral("Auto Hide Style Palette"), autoHideStylePalette);
    saver.saveBool(QStringLiteral("Show Style Legend"), showStyleLegend);
    saver.saveBool(QStringLiteral("Show Rounding Toolbar"), showRoundingToolbar);
    saver.saveBool(QStringLiteral("Show All Takeoffs"), showAllTakeoffs);
    saver.saveBool(QStringLiteral("Compress PDF Files"), compressPdf);
    saver.saveBool(QStringLiteral("Print Styles 2nd Page"), printStyle2nd);
    saver.saveInteger(QStringLiteral("Selection Color"), static_cast<int>(selectionColor));

    saver.saveBool(QStringLiteral("Scroll Bars"), scrollBars);
    saver.saveBool(QStringLiteral("Cursor 1"), cursors[0]);
    saver.saveBool(QStringLiteral("Cursor 2"), cursors[1]);
    saver.saveBool(QStringLiteral("Cursor 3"), cursors[2]);
    saver.saveBool(QStringLiteral("Prompt for Scale"), scalePrompt);
    saver.saveBool(QStringLiteral("Show Snap Toolbar"), showSnapToolbar);
    saver.saveBool(QStringLiteral("Show View Toolbar"), showViewToolbar);
    saver.saveBool(QStringLiteral("Show View Toolbar Update"), true);
    saver.saveInteger(QStringLiteral("Snap Angle"), snapAngle);
    saver.saveInteger(QStringLiteral("Snap Grid"), snapGrid);
    saver.saveBool(QStringLiteral("Show Close Save Prompt"), showClosePrompt);
    saver.saveBool(QStringLiteral("Always Save Changes"), alwaysSaveChanges);
    saver.saveString(QStringLiteral("Drawing File Path"), drawingFilePath);
    saver.saveBool(QStringLiteral("Multiiple Drawing Preview"), multiPreview);
    saver.saveBool(QStringLiteral("Suppress Acrobat Messages"), suppressAcrobat);
    saver.saveBool(QStringLiteral("Suppress Accept Drawing Dialog"), suppressAcceptDrawing);
    saver.saveBool(QStringLiteral("Suppress Print Scale Warning"), suppressScaleMessage);
    saver.saveBool(QStringLiteral("Takeoff View Selection"), takeoffViewSelection);
    saver.saveInteger(QStringLiteral("Takeoff Point Sound"), soundAction);
    saver.saveString(QStringLiteral("Takeoff Sound File"), soundFile);
}

bool ShortcutIsStored(const QAction &action)
{
    // An action without the tag property gives an invalid QVariant, whose toInt is 0, so it counts
    // as stored. Hidden actions are left out of both reading and writing.
    const int tag = action.property(kActionTagProperty).toInt();
    return tag >= 0 && tag < 1000 && action.isVisible();
}

QString ShortcutKey(const QAction &action)
{
    // The key follows the caption: an action that is renamed no longer finds its stored shortcut,
    // and two actions with the same caption share one key.
    return action.text() + QStringLiteral(" Shortcut");
}

void RestoreShortcuts(TZavSaver &saver, const QList<QAction *> &actions)
{
    for (QAction *action : actions) {
        if (!ShortcutIsStored(*action))
            continue;
        // A missing key gives -1, which leaves the action's present shortcut alone. The range is
        // checked before the cast, so a value such as 70000 is skipped rather than turned into
        // some other key.
        const int code = saver.restoreInteger(ShortcutKey(*action), -1);
        if (code >= 0 && code <= 0xFFFF)
            action->setShortcut(ShortCutToKeySequence(static_cast<TShortCut>(code)));
    }
}

void SaveShortcuts(TZavSaver &saver, const QList<QAction *> &actions)
{
    for (const QAction *action : actions) {
        if (!ShortcutIsStored(*action))
            continue;
        // While an action's keys are suspended, its own keys are in the property, so they are
        // saved from there and a save in the meantime does not lose them. Only the first sequence
        // is stored; for an empty list value(0) gives an empty QKeySequence instead of reading
        // past the end.
        const QVariant suspended = action->property(kSuspendedShortcutsProperty);
        const QList<QKeySequence> keys =
            suspended.isValid() ? suspended.value<QList<QKeySequence>>() : action->shortcuts();
        saver.saveInteger(ShortcutKey(*action), ShortCutFromKeySequence(keys.value(0)));
    }
}
