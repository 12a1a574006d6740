#pragma once
#include "dialogs/ShortcutCodes.h"
#include "platform/rtl/Color.h"

#include <QList>
#include <QString>
#include <array>

class QAction;
class TZavSaver;

// The takeoff window's keys in the control's section "Main": its frame and styles first, then
// its drawing area. Read and written only inside the saver's own restoring and saving events.
struct TakeoffSettings
{
    int lastDpi = 96;
    bool compressPdf = false;
    bool printMetaFiles = false;
    bool printStyle2nd = false;
    bool shareStyles = false;
    bool allowWriting = true;
    bool showStylePalette = false;
    bool autoHideStylePalette = true;
    bool showStyleLegend = false;
    bool showRoundingToolbar = false;
    bool showAllTakeoffs = true;
    rtl::TColor selectionColor = 16776960;

    bool showSnapToolbar = false;
    bool showViewToolbar = true;
    bool scrollBars = true;
    // Cross/Box, Shadow Cross, Thin Cross.
    std::array<bool, 3> cursors{false, false, true};
    bool scalePrompt = true;
    int snapAngle = 0;
    int snapGrid = 0;
    bool showClosePrompt = true;
    bool alwaysSaveChanges = false;
    QString drawingFilePath;
    bool multiPreview = false;
    bool suppressAcrobat = false;
    bool suppressAcceptDrawing = false;
    bool suppressScaleMessage = false;
    bool takeoffViewSelection = false;
    int soundAction = 0;
    QString soundFile;

    // screenDpi is the default of the last pixels per inch; defaultDrawingPath of the drawing
    // folder.
    void Restore(TZavSaver &saver, int screenDpi, const QString &defaultDrawingPath);
    void Save(TZavSaver &saver, int screenDpi) const;
};

// The eight shortcuts the window keeps for itself, which the shortcut editor refuses: F1, Alt+F,
// Alt+F4, Ctrl+C, Ctrl+S, Ctrl+V, Ctrl+X and Ctrl+Num 0.
inline constexpr std::array<TShortCut, 8> kReservedShortcuts{112, 32838, 32883, 16451, 16467, 16470, 16472, 16480};

// The keyboard shortcuts of the window's actions in "Keyboard Shortcuts": one key per visible
// action whose tag lies in 0 .. 999, its caption (ampersands kept) followed by " Shortcut".
// The tag is the action's kActionTagProperty.
bool ShortcutIsStored(const QAction &action);
QString ShortcutKey(const QAction &action);
void RestoreShortcuts(TZavSaver &saver, const QList<QAction *> &actions);
void SaveShortcuts(TZavSaver &saver, const QList<QAction *> &actions);
// An action whose keys are taken away for a while (a scale measurement) keeps its own keys in
// this property until they are given back; those are the keys saved meanwhile.
inline constexpr const char *kSuspendedShortcutsProperty = "suspendedShortcuts";
