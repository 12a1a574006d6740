#pragma once
// One run of the setup dialog for its owner, the takeoff interface component with its takeoff
// window: the form is made, filled from the owner, shown modally, read back on OK (or the style
// sets reloaded on any other close) and freed.
#include "dialogs/ZavAdvControls.h"
#include "model/ZavStyleInfo.h"
#include "platform/rtl/MessageDialogTypes.h"
#include "workspace/setup/SetupOptions.h"

#include <QFont>
#include <QPointer>
#include <optional>

class QWidget;
class TSelectColorDlg;
class TStyleStringList;

// How the owner dresses the form for a run, besides the values it shows.
struct SetupFormSetup
{
    QWidget *parent = nullptr;
    QString HelpFile;
    // The takeoff window's settings; the form keeps its placement in the section "Setup".
    QString INIFile;
    bool UseRegistry = false;
    QString RegKey;
    bool ShowHints = true;
    // The control's install folder, ending with a separator.
    QString InstallPath;
    TTMSStyle Theme = tsWindows10;
    // Whether Acrobat may open PDF files here ("Use Acrobat" is disabled otherwise).
    bool EnableAcrobat = true;
    std::optional<QFont> Font;
    QPointer<TSelectColorDlg> SelectColorDialog;
    QPointer<TImageList> StyleImages;
    QPointer<TImageList> Images;
};

// What the setup dialog needs of its owner. The takeoff interface component implements it over
// itself, its takeoff window and the window's style set.
class SetupOwner
{
public:
    virtual ~SetupOwner() = default;

    // The window's settings are read first, so the values shown are current.
    virtual void RestoreWindowSettings() = 0;
    virtual SetupFormSetup FormSetup() = 0;
    // The values the component and the window hold now. The style files are not read from here:
    // both are the style set's current file.
    virtual SetupOptions Options() = 0;

    // The window's style set.
    virtual TStyleStringList *StyleList() = 0;
    virtual QString StyleSetFile() = 0;
    virtual void SetStyleSetFile(const QString &fileName) = 0;
    virtual void LoadStyleSets() = 0;
    virtual void SaveStyleSets() = 0;
    // The window's style file, and switching it: the window takes the file and then its mapped
    // form as its internal style file, which makes the style set load it.
    virtual QString WindowStyleFile() = 0;
    virtual void SetWindowStyleFiles(const QString &styleFile, const QString &internalStyleFile) = 0;
    // The mapped form of a folder; empty when the owner has no mapping.
    virtual QString MapRedirect(const QString &folder) = 0;
    // The takeoff window's keyboard-shortcut editor.
    virtual void EditMenuShortcuts() = 0;

    // After OK: the style new cells get when styles were just switched off, then every value
    // back to its holder in the dialog's order (the component's cell layer, the on-screen layer,
    // the multi-drawing layer), then the window's settings are saved.
    virtual void SetNewCellStyle(const TZavStyleInfo &style) = 0;
    virtual void ApplyOptions(const SetupOptions &options) = 0;
    virtual void SaveWindowSettings() = 0;

    // The component's message route (its OnMessageEvent); answers the modal result.
    virtual int ShowMessage(const QString &caption, const QString &text, rtl::TMsgDlgType type,
                            rtl::TMsgDlgButtons buttons) = 0;
};

// The style new cells get when the user stops using styles: a blue solid line of width 2, fill
// style 5 and the cross marker.
TZavStyleInfo StylesOffNewCellStyle();

// Runs the dialog: 1 OK, 2 Cancel (the form's modal result); 3 when anything failed, after the
// owner's message route has told the user what. The form is freed in every case.
int RunSetup(SetupOwner &owner);
