/*
 * Shows a version's release notes until the user confirms them with OK. ExecuteFromBundledFile
 * reads the notes from the application folder and passes them to Execute, which first asks
 * HasSeenVersion and then runs the dialog modally. OK writes the version to the settings file,
 * where the next HasSeenVersion finds it. ReLayout places the controls on construction and on each
 * resize.
 */
#include "control/dlg_WhatsNew.h"

#include "platform/ini/IniFile.h"
#include "platform/rtl/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

namespace {

constexpr int kMargin = 12;
constexpr int kHeaderHeight = 24;
constexpr int kButtonArea = 44;
// The notes are a few pages of text; a larger file is not release notes.
constexpr qint64 kMaxNotesBytes = 4 * 1024 * 1024;

// HasSeenVersion reads this section and key and Execute writes them; changing either name makes
// the notes appear again for versions already confirmed.
const QString kSection = QStringLiteral("Update");
const QString kKey = QStringLiteral("LastSeenVersion");

} // namespace

TdlgWhatsNew::TdlgWhatsNew(QWidget *parent) : TdlgAdvBaseNP(parent)
{
    setWindowTitle(QStringLiteral("What's New"));
    setBorderStyle(bsSizeable);
    setMinimumSize(kMinClientWidth, kMinClientHeight);
    resize(kClientWidth, kClientHeight);

    lblHeader = new TZavAdvLabel(QStringLiteral("What's new in this release"), pnlDlgMain);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    QFont header(QStringLiteral("Tahoma"));
    header.setPixelSize(15);
    header.setBold(true);
    lblHeader->setFont(header);

    memNotes = new QPlainTextEdit(pnlDlgMain);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    memNotes->setReadOnly(true);
    memNotes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont notes(QStringLiteral("Consolas"));
    notes.setStyleHint(QFont::Monospace);
    notes.setPixelSize(12);
    memNotes->setFont(notes);

    btnCancel->hide();
    btnOK->setDefault(true);

    setINISection(QStringLiteral("WhatsNew Dialog"));
    // The stored placement is the window's, frame included.
    PosSaver->DefaultWidth = kClientWidth + 8;
    PosSaver->DefaultHeight = kClientHeight + 31;
    pnlDlgMain->OnResize = [this](QObject *) { ReLayout(); };
    ReLayout();
}

void TdlgWhatsNew::ReLayout()
{
    // With a client area of 560 by 420 the notes start at 12 + 24 + 6 = 42 and are 536 wide and
    // 420 - 42 - 44 = 334 high. The max calls keep a tiny window from producing negative sizes.
    const QRect client = pnlDlgMain->contentsRect();
    const int width = std::max(0, client.width() - 2 * kMargin);
    lblHeader->setGeometry(kMargin, kMargin, width, kHeaderHeight);
    const int notesTop = kMargin + kHeaderHeight + kMargin / 2;
    memNotes->setGeometry(kMargin, notesTop, width, std::max(0, client.height() - notesTop - kButtonArea));
    btnOK->move(client.width() - btnOK->width() - kMargin,
                client.height() - kButtonArea + (kButtonArea - btnOK->height()) / 2);
}

bool TdlgWhatsNew::HasSeenVersion(const QString &Version, const QString &INIFileName)
{
    // Without a settings file nothing was confirmed yet, so the notes count as unseen.
    if (INIFileName.isEmpty() || !QFileInfo::exists(INIFileName))
        return false;
    ini::IniFile settings(INIFileName);
    const QString seen = settings.readString(kSection, kKey, QString()).trimmed();
    // This tests equality, not order: one version is stored, so after confirming 9.0.2 a return to
    // 9.0.1 shows the notes again.
    return seen.compare(Version.trimmed(), Qt::CaseInsensitive) == 0;
}

int TdlgWhatsNew::Execute(const QString &Version, const QString &NotesText, const QString &INIFileName, bool *Shown)
{
    // Cleared before the first return, so the caller's flag is valid on every path.
    if (Shown)
        *Shown = false;
    if (HasSeenVersion(Version, INIFileName))
        return rtl::mrCancel;
    const QString version = Version.trimmed();
    TdlgWhatsNew dialog;
    // With no settings file there is nowhere to keep the window's placement, so the position saver
    // is switched off.
    if (INIFileName.isEmpty())
        dialog.PosSaver->Enabled = false;
    else
        dialog.setINIFile(INIFileName);
    dialog.memNotes->setPlainText(NotesText);
    dialog.lblHeader->setText(version.isEmpty() ? QStringLiteral("What's new in this release")
                                                : QStringLiteral("What's new in %1").arg(version));
    if (Shown)
        *Shown = true;
    const int result = dialog.exec();
    // Leaving the dialog any other way records nothing, and the notes come up again at the next
    // call.
    if (result == rtl::mrOk && !INIFileName.isEmpty()) {
        // The settings folder may not exist yet when the first version is recorded.
        QDir().mkpath(QFileInfo(INIFileName).absolutePath());
        ini::IniFile settings(INIFileName);
        settings.writeString(kSection, kKey, version);
        settings.updateFile();
    }
    return result;
}

int TdlgWhatsNew::ExecuteFromBundledFile(const QString &AppPath, const QString &Version, const QString &INIFileName,
                                         bool *Shown)
{
    // Cleared here as well, because the returns below never reach Execute.
    if (Shown)
        *Shown = false;
    QFile file(rtl::ToLocalPath(rtl::IncludeTrailingPathDelimiter(AppPath) + QStringLiteral("releasenotes.txt")));
    // The size is checked before reading, and exactly 4 MiB still passes. The read has the same
    // limit, so a file that grows in between cannot bring in more.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxNotesBytes)
        return rtl::mrCancel;
    const QString text = ini::decodeText(file.read(kMaxNotesBytes));
    if (text.trimmed().isEmpty())
        return rtl::mrCancel;
    return Execute(Version, text, INIFileName, Shown);
}
