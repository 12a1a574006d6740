/*
 * Runs the setup dialog once from start to end: the owner's stored settings are restored, the form
 * is dressed and filled, shown modally, and its values go back to the owner on OK. The options
 * read before the dialog opens are kept until it closes, because the write-back compares them with
 * the new ones. A std::exception at any step ends the run with a message and the answer 3.
 */
#include "workspace/setup/SetupRun.h"

#include "dialogs/SelectColorDlg.h"
#include "platform/shell/CursorGuard.h"
#include "workspace/setup/dlg_AdvSetupOS_V4.h"

#include <memory>

namespace {

void dress(TdlgAdvOSSetup_V4 &form, const SetupFormSetup &setup)
{
    form.HelpFile = setup.HelpFile;
    form.setINIFile(setup.INIFile);
    form.setINISection(QStringLiteral("Setup"));
    form.setUseINI(!setup.UseRegistry);
    form.setRegKey(setup.RegKey);
    form.ShowHints = setup.ShowHints;
    form.InstallPath = setup.InstallPath;
    form.SetTheme(setup.Theme);
    form.setEnableAcrobat(setup.EnableAcrobat);
    if (setup.Font)
        form.setFont(*setup.Font);
    form.setSelectColorDialog(setup.SelectColorDialog);
    form.setStyleImages(setup.StyleImages);
    form.setImages(setup.Images);
}

void connectOwner(TdlgAdvOSSetup_V4 &form, SetupOwner &owner)
{
    form.setSetList(owner.StyleList());
    // The list is fetched again after a possible switch, so the form receives the owner's current
    // list even when the file name did not change.
    form.OnChangeStyleFile = [&owner](const QString &newStyleFile, TStyleStringList *&newSetList, QObject *) {
        if (owner.WindowStyleFile() != newStyleFile)
            owner.SetWindowStyleFiles(newStyleFile, owner.MapRedirect(newStyleFile));
        newSetList = owner.StyleList();
    };
    form.OnEditMenuShortcuts = [&owner](QObject *) { owner.EditMenuShortcuts(); };
}

void apply(SetupOwner &owner, const SetupOptions &before, const TdlgAdvOSSetup_V4 &form)
{
    const SetupOptions after = form.options();
    owner.SetStyleSetFile(after.StyleFile);
    // Only the change from on to off sets the new cell style; styles that were already off leave
    // it alone.
    if (before.UseStyles && !after.UseStyles)
        owner.SetNewCellStyle(StylesOffNewCellStyle());
    owner.ApplyOptions(after);
    if (after.UseStyles && form.StylesChanged())
        owner.SaveStyleSets();
    owner.SaveWindowSettings();
}

} // namespace

TZavStyleInfo StylesOffNewCellStyle()
{
    TZavStyleInfo style;
    // This is the blue the header speaks of: the high byte of the colour value is blue, not red.
    style.LineColor = 0xFF0000;
    style.LineWidth = 2;
    style.LineStyle = 0;
    style.FillStyle = 5;
    style.PointStyle = qyxpsCross;
    return style;
}

int RunSetup(SetupOwner &owner)
{
    // Declared outside the try block so the handler can free the form before the message appears.
    std::unique_ptr<TdlgAdvOSSetup_V4> form;
    try {
        owner.RestoreWindowSettings();
        const SetupFormSetup setup = owner.FormSetup();
        form = std::make_unique<TdlgAdvOSSetup_V4>(setup.parent);
        dress(*form, setup);
        SetupOptions before = owner.Options();
        before.StyleFile = before.InternalStyleFile = owner.StyleSetFile();
        connectOwner(*form, owner);
        form->setOptions(before);
        int result;
        {
            // The inner block ends this guard's life when exec returns, before the busy guard is
            // made.
            const shell::CursorGuard arrow(Qt::ArrowCursor);
            result = form->exec();
        }
        const shell::CursorGuard busy;
        if (result == rtl::mrOk)
            apply(owner, before, *form);
        else
            owner.LoadStyleSets();
        return result;
    } catch (const std::exception &failure) {
        // Setup failed part way: the user learns what failed, and the answer says it did.
        form.reset();
        owner.ShowMessage(QStringLiteral("Scribvane XL Setup"), QString::fromUtf8(failure.what()),
                          rtl::TMsgDlgType::mtError, {rtl::mbOK});
        return 3;
    }
}
