// The open dialog's browsing: folders opened from the tree, the list, the places bar and the
// folder history; the file-name box; OK, Pages and Files; the preview panel and the bars' layout.
#include "display/dlg_ShellOpenAdv.h"

#include "display/VectorImage.h"
#include "display/ZavCAD.h"
#include "display/ZavShellFileList.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/MessagePump.h"
#include "platform/rtl/MessageService.h"
#include "platform/shell/CursorGuard.h"
#include "platform/shell/ShellFolders.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QSpinBox>
#include <QSplitter>
#include <QTreeView>

namespace {

// A typed name that exists, found without regard to letter case as on the system the drawings
// come from; empty when there is none or more than one candidate.
QString existingFile(const QString &AText, const QString &AFolder)
{
    const QString local = rtl::ToLocalPath(AText);
    const QString path = QDir::isAbsolutePath(local) ? local : QDir(AFolder).filePath(local);
    const QFileInfo exact(path);
    // An exact match wins before the folder is searched, so "Plan.tif" is found even when
    // "PLAN.tif" lies beside it.
    if (exact.isFile())
        return exact.absoluteFilePath();
    const QDir dir = exact.absoluteDir();
    if (!dir.exists())
        return QString();
    QString found;
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        if (fi.fileName().compare(exact.fileName(), Qt::CaseInsensitive) == 0) {
            // A second name that differs only in case makes the text ambiguous: with "Plan.tif"
            // and "PLAN.tif" present, typing "plan.tif" gives an empty result instead of an
            // arbitrary pick.
            if (!found.isEmpty())
                return QString();
            found = fi.absoluteFilePath();
        }
    return found;
}

} // namespace

// The list is moved first; when it refuses the folder, the history and the buttons stay as they
// were. What is remembered is the path the list reports, not the argument. With AAddToRecent false
// neither the folder history nor the position in it changes.
void TdlgShellOpenAdv::OpenFolder(const QString &AFolder, bool AAddToRecent)
{
    if (!JamShellList1->setPath(AFolder))
        return;
    if (AAddToRecent) {
        mruFolder->AddItem(JamShellList1->Path());
        fFolderListIndex = 0;
    }
    updateHistoryButtons();
}

// The index counts backwards in time, 0 being the newest folder. With three folders, index 0
// allows only Back, index 1 both and index 2 only Forward. An empty history disables both, since 0
// is not below -1. Run this after every change of the index or the list.
void TdlgShellOpenAdv::updateHistoryButtons()
{
    AeroWizardButton1->setForwardEnabled(fFolderListIndex > 0);
    AeroWizardButton1->setBackEnabled(fFolderListIndex < mruFolder->Items().size() - 1);
}

void TdlgShellOpenAdv::restartBorderTimer()
{
    timBorderDraw->start();
}

// Steps one folder towards the older end. It sets the list's path directly: going through
// OpenFolder would add the folder to the history again and reset the index to 0, which would lose
// the way forward.
void TdlgShellOpenAdv::BackClick()
{
    restartBorderTimer();
    if (fFolderListIndex >= mruFolder->Items().size() - 1)
        return;
    ++fFolderListIndex;
    JamShellList1->setPath(mruFolder->Items().at(fFolderListIndex));
    updateHistoryButtons();
}

// The mirror of BackClick: steps towards index 0, again without touching the history itself.
void TdlgShellOpenAdv::ForwardClick()
{
    restartBorderTimer();
    if (fFolderListIndex <= 0)
        return;
    --fFolderListIndex;
    JamShellList1->setPath(mruFolder->Items().at(fFolderListIndex));
    updateHistoryButtons();
}

void TdlgShellOpenAdv::rebuildRecentMenu()
{
    // The menu is built anew from the history, so entries of an earlier call do not pile up.
    popFolder->clear();
    for (const QString &folder : mruFolder->Items()) {
        // No automatic accelerators: an "&" in a folder name is shown as it is.
        QString caption = folder;
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *a = popFolder->addAction(caption);
        // The lambda holds its own copy of the undoubled path, so the entry still works when the
        // history list changes later. Choosing it counts as a new visit and resets the history
        // index to 0.
        connect(a, &QAction::triggered, this, [this, folder] { OpenFolder(folder, true); });
    }
}

void TdlgShellOpenAdv::PlacesClick(QObject *AButton)
{
    // In help mode the click is used up by the help and no folder is opened.
    if (CheckHelpMode(AButton->property("helpContext").toInt()))
        return;
    QString folder;
    if (AButton == sbMyDocs) {
        folder = shell::FolderPath(shell::ShellFolder::Documents);
    } else if (AButton == sbDesktop) {
        folder = shell::FolderPath(shell::ShellFolder::Desktop);
    } else if (AButton == sbMyComp) {
        // The computer: the root of the file system, not a folder worth remembering.
        OpenFolder(QDir::rootPath(), false);
        return;
    } else if (AButton == sbTemp) {
        // The temporary folder's variable, under either system's name; nothing when unset.
        folder = qEnvironmentVariable("TEMP");
        if (folder.isEmpty())
            folder = qEnvironmentVariable("TMPDIR");
        if (folder.isEmpty())
            return;
    } else if (AButton == sbCustom) {
        // Alt with a selection in the list reassigns the custom button instead of opening its
        // folder. The new target is the folder that contains the selected item, so a selected
        // "/jobs/a/plan.tif" offers "/jobs/a". It is stored only on Yes, and either answer ends
        // the click.
        if ((QApplication::keyboardModifiers() & Qt::AltModifier) && JamShellList1->HasSelection()) {
            const QString selected = rtl::ExtractFileDir(JamShellList1->SelectedPath());
            const int answer =
                rtl::ShowMessageBox(QStringLiteral("Change Folder"),
                                    QStringLiteral("Press Yes to change the folder for the ") + sbCustom->text() +
                                        QStringLiteral("button to ") + QLatin1Char('\n') + selected + QLatin1Char('.') +
                                        QStringLiteral("\n\n") + QStringLiteral("Otherwise Press No."),
                                    rtl::TMsgDlgType::mtConfirmation, {rtl::mbYes, rtl::mbNo});
            if (answer == rtl::mrYes)
                fCustomButtonPath = selected;
            return;
        }
        // Without a path of its own the custom button opens the documents folder. The stored path
        // is converted at each use, so it may be kept in the other system's notation.
        folder = fCustomButtonPath.isEmpty() ? shell::FolderPath(shell::ShellFolder::Documents)
                                             : rtl::ToLocalPath(fCustomButtonPath);
    }
    // Pending events are handled before the list is moved to the new folder.
    rtl::ProcessMessages();
    OpenFolder(folder, true);
}

// A drawing is accepted as if OK had been pressed, but only while OK is enabled; a folder or a
// link to one is opened. Nothing happens while the dialog is busy.
void TdlgShellOpenAdv::listDoubleClick()
{
    if (fBusy || !JamShellList1->HasSelection())
        return;
    const QString path = JamShellList1->SelectedPath();
    const QFileInfo item(path);
    if (!JamShellList1->SelectedIsFolder() && IsDrawingFile(path) && btnOK->isEnabled()) {
        OKClick(0);
        return;
    }
    if (JamShellList1->SelectedIsFolder()) {
        OpenFolder(path, true);
        return;
    }
    // A link to a folder opens that folder; a shortcut file of the other system cannot be read.
    if (TZavShellFileList::IsShortcut(item) && item.isSymLink()) {
        // A link whose target is missing or is a file fails the isDir test, and the double click
        // then does nothing.
        const QFileInfo target(item.symLinkTarget());
        if (target.isDir())
            OpenFolder(target.absoluteFilePath(), true);
    }
}

// Takes the patterns out of the chosen type's caption: "Scans (*.tif;*.pdf)" becomes
// "*.tif;*.pdf". Shortcuts are added to every filter so that links stay listed whatever type is
// chosen.
void TdlgShellOpenAdv::applyTypeFilter()
{
    QString text = TypeCb->currentText();
    int open = text.indexOf(QLatin1Char('('));
    if (open < 0) {
        JamShellList1->setFilter(QStringLiteral("*;*.lnk"));
        return;
    }
    text = text.mid(open + 1);
    // A second parenthesis means the first belonged to the description: "Scans (b/w) (*.tif)" is
    // cut to "b/w) (*.tif)" and then to "*.tif)".
    open = text.indexOf(QLatin1Char('('));
    if (open >= 0)
        text = text.mid(open + 1);
    // Drops the closing parenthesis, so the caption must end with it; trailing text or a space
    // would leave the parenthesis in the pattern.
    text.chop(1);
    JamShellList1->setFilter(text + QStringLiteral(";*.lnk"));
}

// Follows the typed text: a folder is opened, an existing file is selected in the list and
// previewed. Text that matches neither, such as a half-typed name, leaves the list alone.
void TdlgShellOpenAdv::fileNameEdited(const QString &AText)
{
    if (fBusy || AText.isEmpty())
        return;
    const QString local = rtl::ToLocalPath(AText);
    const QFileInfo typed(QDir::isAbsolutePath(local) ? local : QDir(JamShellList1->Path()).filePath(local));
    if (typed.isDir()) {
        // The folder already shown is not opened again, which would also enter it in the history
        // once more.
        if (QDir::cleanPath(typed.absoluteFilePath()) != JamShellList1->Path())
            OpenFolder(typed.absoluteFilePath(), true);
        return;
    }
    const QString file = existingFile(AText, JamShellList1->Path());
    if (file.isEmpty())
        return;
    const QString folder = QFileInfo(file).absolutePath();
    // The file's folder has to be showing before the file can be selected in the list.
    if (QDir::cleanPath(folder) != JamShellList1->Path())
        OpenFolder(folder, true);
    // The preview is queued, so it starts from the event loop after the edit's handler has
    // returned, and only when the list really selected the file.
    if (JamShellList1->SelectPath(file))
        QMetaObject::invokeMethod(this, &TdlgShellOpenAdv::PreviewSelected, Qt::QueuedConnection);
}

// The tag tells the buttons apart: 1 loads all pages, 2 all files, anything else just the
// selection. A selected folder or shortcut is handled as a double click; a drawing closes the
// dialog; otherwise the text in the name box is read as a pattern or a folder.
void TdlgShellOpenAdv::OKClick(int ATag)
{
    if (!JamShellList1->HasSelection())
        return;
    const QString path = JamShellList1->SelectedPath();
    const QFileInfo item(path);
    if (JamShellList1->SelectedIsFolder() || TZavShellFileList::IsShortcut(item)) {
        listDoubleClick();
        return;
    }
    fLoadAllPages = ATag == 1;
    fLoadAllFiles = ATag == 2;
    if (item.isFile() && IsDrawingFile(path) && btnOK->isEnabled()) {
        // The answer is not used here: the file is accepted whether or not the user agrees to
        // switch.
        if (EnableAcrobat && rtl::ExtractFileExt(path).compare(QLatin1String(".PDF"), Qt::CaseInsensitive) == 0)
            CheckChangeToVector();
        // The owners take the accepted page from the buffer as it stands: a page the preview drew
        // only at the panel's size is drawn at its proper resolution first.
        if (fVectorPreviewOnly && fLEADBufferContents == fo_Vector && path == fLoadedFileVector) {
            const shell::CursorGuard busy;
            // When the page cannot be drawn again the dialog stays open, so owners are not handed
            // the reduced preview.
            if (!SelectVectorPage(fLoadedPageVector, -1, false))
                return;
        }
        // The accepted file's folder becomes the initial path, and the settings are written before
        // the modal loop ends.
        fInitialPath = item.absolutePath();
        runSettings(true);
        done(rtl::mrOk);
        return;
    }
    const QString text = FilenameEd->text();
    if (text.isEmpty() || text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'))) {
        // A typed pattern replaces the filter of the type box until applyTypeFilter runs again; an
        // empty box lists everything.
        JamShellList1->setFilter(text.isEmpty() ? QStringLiteral("*") : text);
        return;
    }
    const QString local = rtl::ToLocalPath(text);
    if (QFileInfo(local).isDir()) {
        OpenFolder(local, true);
        FilenameEd->selectAll();
        return;
    }
    // The text is now tried as a subfolder of the listed folder. The delimiter keeps "/jobs" and
    // "a" from joining as "/jobsa".
    const QString joined = rtl::IncludeTrailingPathDelimiter(JamShellList1->Path()) + local;
    if (QFileInfo(joined).isDir()) {
        OpenFolder(joined, true);
        FilenameEd->selectAll();
    }
}

void TdlgShellOpenAdv::showPreviewPanel(bool AShow)
{
    auto *splitter = qobject_cast<QSplitter *>(pnlBrowser);
    // isHidden reads the panel's own flag; isVisible would be false for as long as the dialog
    // itself is not shown.
    if (AShow == !pnlPreview->isHidden())
        return;
    pnlPreview->setVisible(AShow);
    if (splitter && AShow) {
        QList<int> sizes = splitter->sizes();
        if (sizes.size() == 3) {
            // The preview takes its width from the list, not the tree: a list of 500 with a
            // preview of 224 shrinks to 276, but never below 100.
            sizes[1] = std::max(100, sizes[1] - fPreviewWidth);
            sizes[2] = fPreviewWidth;
            splitter->setSizes(sizes);
        }
    } else if (!AShow) {
        // The width is kept for the next showing; a hidden widget still reports its last size.
        fPreviewWidth = std::max(223, pnlPreview->width());
    }
    JamShellList1->setDefaultColumnWidth(AShow ? JamShellList1->width() / 2 : JamShellList1->width());
    // Both bars depend on what is shown now, and the button bar also on the preview's width and
    // the list's right edge, so they are laid out last.
    layoutTopBar();
    layoutButtonBar();
}

void TdlgShellOpenAdv::layoutTopBar()
{
    if (!pnlTop)
        return;
    const int barWidth = pnlTop->width();
    const int top = (pnlTop->height() - 30) / 2;
    AeroWizardButton1->move(8, (pnlTop->height() - AeroWizardButton1->height()) / 2);
    const int comboLeft = AeroWizardButton1->x() + AeroWizardButton1->width() + 8;
    JamShellCombo1->move(comboLeft, top + 4);
    struct Slot
    {
        QWidget *button;
        int gapBefore;
    };
    // Left to right order with the gap before each button. The gap of 1 makes List and Details
    // stand as a pair.
    const Slot order[] = {{MoveUpBtn, 8},  {NewFolderBtn, 8}, {ListBtn, 8},
                          {DetailsBtn, 1}, {PreviewBtn, 8},   {HelpBtn, 24}};
    const int buttonWidth = HelpBtn->width();
    if (barWidth - comboLeft - 5 * buttonWidth - 33 > 400) {
        JamShellCombo1->setFixedWidth(400);
        int left = comboLeft + 400;
        for (const Slot &s : order) {
            if (s.button->isHidden())
                continue;
            left += s.gapBefore;
            s.button->move(left, top);
            left += s.button->width();
        }
        return;
    }
    // Help keeps to the right edge; the others follow it leftwards and the box fills the rest.
    int right = barWidth - 8;
    // A gap is applied only when a further visible button follows on the left. With a bar of 500
    // and buttons of 30, Help starts at 462 and Preview at 462 - 24 - 30 = 408. Hidden buttons
    // take neither width nor gap.
    int gapAfter = 0;
    for (int i = int(std::size(order)) - 1; i >= 0; --i) {
        const Slot &s = order[i];
        if (s.button->isHidden())
            continue;
        right -= gapAfter;
        s.button->move(right - s.button->width(), top);
        right -= s.button->width();
        gapAfter = s.gapBefore;
    }
    JamShellCombo1->setFixedWidth(std::max(80, right - 8 - comboLeft));
}

void TdlgShellOpenAdv::layoutButtonBar()
{
    if (!pnlPage)
        return;
    const int barWidth = pnlButtons->contentsRect().width();
    const int rowHeight = btnOK->height();
    const int firstRow = 8, secondRow = firstRow + rowHeight + 1;
    // While the preview is shown the page panel takes the preview's width; otherwise it has a
    // fixed one.
    const int pageWidth = pnlPreview->isHidden() ? 276 : std::max(223, pnlPreview->width());
    pnlPage->setGeometry(barWidth - 8 - pageWidth, 4, pageWidth, 2 * rowHeight + 9);
    cmbLayouts->setFixedWidth(std::clamp(pageWidth - 16 - cmbLayouts->x(), 100, 200));
    // Pages and Files end where the file list ends; OK and Cancel stand 4 pixels left of them.
    const QPoint listRight =
        JamShellList1->mapTo(this, QPoint(JamShellList1->width(), 0)) - pnlButtons->mapTo(this, QPoint(0, 0));
    // The list and the buttons have different parents, so the list's edge is converted through the
    // dialog into the bar's coordinates. The limit keeps the buttons clear of the page panel.
    int right = std::min(listRight.x(), pnlPage->x() - 8);
    // Pages stands for both buttons here: when it is hidden, OK and Cancel move right into the
    // freed space.
    if (!OpenPagesBtn->isHidden()) {
        OpenPagesBtn->move(right - OpenPagesBtn->width(), firstRow);
        OpenFilesBtn->move(right - OpenFilesBtn->width(), secondRow);
        right -= OpenPagesBtn->width() + 4;
    }
    btnOK->move(right - btnOK->width(), firstRow);
    btnCancel->move(right - btnCancel->width(), secondRow);
    auto *nameLabel = pnlButtons->findChild<QLabel *>(QStringLiteral("lblFileName"));
    auto *typeLabel = pnlButtons->findChild<QLabel *>(QStringLiteral("lblFileType"));
    const int labelWidth = 90;
    const int boxLeft = 8 + labelWidth;
    // The boxes fill the space between labels and Cancel: with Cancel at 400 they are 400 - 8 - 98
    // = 294 wide.
    const int boxWidth = std::max(60, btnCancel->x() - 8 - boxLeft);
    if (nameLabel)
        nameLabel->setGeometry(8, firstRow, labelWidth, rowHeight);
    if (typeLabel)
        typeLabel->setGeometry(8, secondRow, labelWidth, rowHeight);
    FilenameEd->setGeometry(boxLeft, firstRow + (rowHeight - 24) / 2, boxWidth, 24);
    TypeCb->setGeometry(boxLeft, secondRow + (rowHeight - 24) / 2, boxWidth, 24);
}

// Only the documents button's caption is measured, and the size found is given to all five so that
// they look alike. It shrinks a point at a time and stops at 4 even if the text is still too wide.
void TdlgShellOpenAdv::fitPlacesFont()
{
    QFont f = sbMyDocs->font();
    const int room = sbMyDocs->width() - 2;
    while (f.pointSize() > 4 && QFontMetrics(f).horizontalAdvance(sbMyDocs->text()) > room)
        f.setPointSize(f.pointSize() - 1);
    for (QToolButton *b : {sbMyDocs, sbDesktop, sbMyComp, sbCustom, sbTemp})
        b->setFont(f);
}

bool TdlgShellOpenAdv::eventFilter(QObject *watched, QEvent *event)
{
    // A resized CAD preview lays its picture out again for its new size.
    // While the preview is shown the list's name column takes half the list.
    if (watched == JamShellList1 && event->type() == QEvent::Resize && pnlPreview && !pnlPreview->isHidden())
        JamShellList1->setDefaultColumnWidth(JamShellList1->width() / 2);
    // A hidden CAD panel is skipped, so no drawing is laid out that nobody sees.
    if (watched == fCADPanel && event->type() == QEvent::Resize && fCADPanel->isVisible()) {
        const shell::CursorGuard busy;
        fCADPanel->OpenDrawing();
    }
    // The event is passed on in every case; the filter only reacts to the new size and does not
    // consume it.
    return TdlgAdvBasePanelNP::eventFilter(watched, event);
}
