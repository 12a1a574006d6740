/*
 * Runs the style side of the setup dialog: which style controls show, which style file is in
 * force, and its backup and restoration. The edit box holds the path on display and
 * InternalStyleFile the one in force; ApplyStyleFile brings them together by asking the owner to
 * switch and putting the list it returns into the style editor. Browsing and restoring the
 * installed styles both write the edit box first and then call it. OkClick lets the dialog close
 * only when styles are off or the displayed file exists.
 */
#include "dialogs/ZavAdvMessageDlg.h"
#include "dialogs/ZavAdvStyleSet.h"
#include "platform/rtl/FileNames.h"
#include "workspace/setup/dlg_AdvSetup_Base.h"

#include <QDir>
#include <QFileInfo>

namespace {

// An empty name and a folder both count as missing. The name goes through ToLocalPath first, so
// callers pass it as stored.
bool styleFileExists(const QString &fileName)
{
    return !fileName.isEmpty() && QFileInfo(rtl::ToLocalPath(fileName)).isFile();
}

} // namespace

void TdlgAdvSetup_Base::setUseStyles(bool value)
{
    cbUseStyles->setChecked(value);
    UpdateStyleControls(false);
}

void TdlgAdvSetup_Base::setShareStyles(bool value)
{
    cbShareStyles->setChecked(value);
    UpdateStyleControls(false);
}

// The Styles tab needs styles in use and, when they are shared, permission to write: use and share
// without writing hides it, and ticking "Allow Writing" or clearing "Share Styles" brings it back.
// The missing-file warning looks at the file in force, and only on first activation, so ordinary
// clicks do not repeat it.
void TdlgAdvSetup_Base::UpdateStyleControls(bool firstActivation)
{
    const bool use = cbUseStyles->isChecked();
    const bool share = cbShareStyles->isChecked();
    pager->setTabVisible(static_cast<int>(SetupPage::Styles), use && !(share && !cbAllowWriting->isChecked()));
    pnlStyleInfo->setVisible(use);
    cbShowStylePalette->setVisible(use);
    cbAutoHideStylePalette->setVisible(use);
    cbAllowWriting->setVisible(use && share);
    if (firstActivation && use && !styleFileExists(InternalStyleFile))
        message(QStringLiteral("Style File"),
                QStringLiteral("Style file location is invalid. Please find the correct location for style file."),
                rtl::TMsgDlgType::mtWarning, {rtl::mbOK}, rtl::mbOK);
}

void TdlgAdvSetup_Base::InitialiseStyleFrame()
{
    if (!frmStyleSet->SetList)
        return;
    frmStyleSet->Initialize();
    // Styles that are not shared can always be edited; shared ones need "Allow Writing".
    frmStyleSet->setAllowEdit(!cbShareStyles->isChecked() || cbAllowWriting->isChecked());
    frmStyleSet->setPanelStyle(StyleFramePanelStyle(Theme()));
}

void TdlgAdvSetup_Base::pageChanged(int index)
{
    const auto styles = static_cast<int>(SetupPage::Styles);
    // fLastPage still names the page being left, so it is updated only after this test. OkClick
    // makes the same ReloadList call, because closing the dialog from the Styles page changes no
    // tab.
    if (fLastPage == styles && index != styles && frmStyleSet->SetList)
        frmStyleSet->ReloadList();
    fLastPage = index;
    btnBackup->setVisible(index == styles);
    btnRestore->setVisible(index == styles);
    if (index == styles)
        InitialiseStyleFrame();
}

void TdlgAdvSetup_Base::BrowseStyleFileClick()
{
    SetupFileRequest request;
    request.caption = QStringLiteral("Style File");
    request.folder = QFileInfo(rtl::ToLocalPath(edtStyleFile->text())).absolutePath();
    request.fileName = QStringLiteral("StyleSets.ini");
    request.defaultSuffix = QStringLiteral("ini");
    request.filter = QStringLiteral("INI files (*.ini *.INI)");
    // An empty ChooseFile is treated like a cancelled choice.
    const QString chosen = ChooseFile ? ChooseFile(this, request) : QString();
    if (chosen.isEmpty())
        return;
    // Only the folder counts: the style sets are always "StyleSets.ini" in it.
    const QString candidate =
        rtl::IncludeTrailingPathDelimiter(rtl::ExtractFilePath(chosen)) + QStringLiteral("StyleSets.ini");
    // Starts as the file in force, so a folder without StyleSets.ini puts that path back in the
    // edit box and skips ApplyStyleFile. Picking Other.ini in a folder that does hold
    // StyleSets.ini selects the latter.
    QString result = InternalStyleFile;
    if (styleFileExists(candidate))
        result = candidate;
    else
        message(QStringLiteral("Invalid Style File"),
                QStringLiteral("The selected style file (") + candidate +
                    QStringLiteral(") does not exist. Reverting to previous file."),
                rtl::TMsgDlgType::mtWarning, {rtl::mbOK});
    edtStyleFile->setText(result);
    if (result != InternalStyleFile)
        ApplyStyleFile();
}

// Takes its input from the edit box, so callers set that first. With no OnChangeStyleFile handler
// only InternalStyleFile changes and the editor keeps its list.
void TdlgAdvSetup_Base::ApplyStyleFile()
{
    const QString previous = InternalStyleFile;
    InternalStyleFile = edtStyleFile->text();
    if (!OnChangeStyleFile)
        return;
    // Passed by reference and preset to the current list, so a handler that does not assign it
    // keeps the present one. SetList is replaced only after the handler returns normally.
    TStyleStringList *list = frmStyleSet->SetList;
    try {
        OnChangeStyleFile(InternalStyleFile, list, this);
    } catch (const std::exception &failure) {
        // The owner could not switch to the new file: its message says why, and the file in
        // force stays.
        InternalStyleFile = previous;
        edtStyleFile->setText(previous);
        message(QStringLiteral("Style File"), QString::fromUtf8(failure.what()), rtl::TMsgDlgType::mtError,
                {rtl::mbOK});
        return;
    }
    frmStyleSet->SetList = list;
    if (list)
        frmStyleSet->Initialize();
}

void TdlgAdvSetup_Base::BackupClick()
{
    const QString backup = TZavAdvStyleSet::BackupFileName();
    const QString caption = QStringLiteral("Backup Styles");
    try {
        if (!frmStyleSet->SetList)
            throw StyleFileError(QStringLiteral("There are no styles to back up."));
        // The backup folder may not exist yet, so it is created before saving.
        QDir().mkpath(QFileInfo(backup).absolutePath());
        frmStyleSet->SetList->SaveToFile(backup);
    } catch (const rtl::Exception &failure) {
        message(caption, failure.message(), rtl::TMsgDlgType::mtError, {rtl::mbOK});
        return;
    }
    message(caption, QStringLiteral("Styles are backed up in ") + backup + u'.', rtl::TMsgDlgType::mtInformation,
            {rtl::mbOK});
}

void TdlgAdvSetup_Base::RestoreClick()
{
    const QString backup = TZavAdvStyleSet::BackupFileName();
    const QString caption = QStringLiteral("Restore Styles");
    if (!QFileInfo::exists(backup)) {
        message(caption, QStringLiteral("Backup file ") + backup + QStringLiteral(" does not exist."),
                rtl::TMsgDlgType::mtInformation, {rtl::mbOK});
        return;
    }
    try {
        if (!frmStyleSet->SetList)
            throw StyleFileError(QStringLiteral("There are no styles to restore."));
        // The target comes first and the source second: the backup is written over the style file
        // in force.
        frmStyleSet->SetList->RestoreFromFile(InternalStyleFile, backup);
    } catch (const rtl::Exception &failure) {
        message(caption, failure.message(), rtl::TMsgDlgType::mtError, {rtl::mbOK});
        return;
    }
    // Reached only with a list present and the restore done; the editor is set up again to show
    // the restored sets.
    frmStyleSet->Initialize();
    message(caption, QStringLiteral("Styles have been restored from ") + backup + u'.', rtl::TMsgDlgType::mtInformation,
            {rtl::mbOK});
}

void TdlgAdvSetup_Base::RestoreInstalledStyles()
{
    const QString caption = QStringLiteral("Scribvane XL");
    if (message(caption, QStringLiteral("Are you sure you want to restore the styles to the installed values?"),
                rtl::TMsgDlgType::mtWarning, rtl::mbYesNo) != rtl::mrYes)
        return;
    const QString target = DefaultStyleFile();
    try {
        QDir().mkpath(QFileInfo(target).absolutePath());
        // Copied through a temporary file, so a failed copy leaves the shared file whole.
        TStyleStringList copier;
        // InstallPath is joined without a separator, so it must already end in one. The copy uses
        // a list of its own; the editor's list changes only through ApplyStyleFile below.
        copier.RestoreFromFile(target, InstallPath + QStringLiteral("StyleSets.ini"));
    } catch (const rtl::Exception &) {
        message(caption, QStringLiteral("Restoring the styles failed."), rtl::TMsgDlgType::mtError, {rtl::mbOK});
        return;
    }
    edtStyleFile->setText(target);
    ApplyStyleFile();
}

void TdlgAdvSetup_Base::OkClick()
{
    // Tests the text in the edit box, so a path typed by hand is checked as well. A failure
    // returns before ReloadList and leaves the dialog open.
    if (cbUseStyles->isChecked() && !styleFileExists(edtStyleFile->text())) {
        message(QStringLiteral("Style File Error"),
                QStringLiteral("Style file does not exist. Please correct before leaving Setup."),
                rtl::TMsgDlgType::mtError, {rtl::mbOK});
        return;
    }
    if (ActivePage() == SetupPage::Styles && frmStyleSet->SetList)
        frmStyleSet->ReloadList();
    done(rtl::mrOk);
}
