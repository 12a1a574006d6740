#include "dialogs/ZavAdvStyleSet.h"
#include "dialogs/AdvStyleSetDlg.h"

#include "platform/rtl/FileNames.h"
#include "platform/shell/ShellFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <climits>
#include <utility>

TZavAdvStyleSet::TZavAdvStyleSet(QObject *owner)
    : TZavAdvBasePanelDlgNP(owner), fSetList(std::make_unique<TStyleStringList>())
{
    // What the editor's form shows unless the owner says otherwise.
    Caption = QStringLiteral("Style Sets");
    HelpContext = 3050;
    setINISection(QStringLiteral("Style Set Dialog"));
}

TZavAdvStyleSet::~TZavAdvStyleSet()
{
    fSetList->clear();
}

const TZavAdvStyleSet::LineIndex &TZavAdvStyleSet::lineIndex() const
{
    const TStyleStringList &lines = *fSetList;
    if (fLineIndex.Stamp == lines.stamp() && fLineIndex.Stamp != 0)
        return fLineIndex;
    LineIndex index;
    index.Highest = lines.isEmpty() ? 0 : INT_MIN;
    for (int p = 0; p < lines.count(); ++p) {
        const QString &line = lines[p];
        const int key = StyleLineIndex(line, p);
        index.Highest = std::max(index.Highest, key);
        if (index.FirstLine.contains(key))
            continue;
        index.FirstLine.insert(key, p);
        if (IsStyleLine(line))
            index.Styles.insert(key, ParseStyleLine(line, p));
    }
    index.Stamp = lines.stamp();
    fLineIndex = std::move(index);
    return fLineIndex;
}

int TZavAdvStyleSet::lineWithIndex(int index) const
{
    return lineIndex().FirstLine.value(index, -1);
}

void TZavAdvStyleSet::parseSelectedLine()
{
    if (fSelectedLine < 0 || fSelectedLine >= fSetList->count())
        return;
    const QString &line = std::as_const(*fSetList)[fSelectedLine];
    fStyleName = StyleLineHead(line);
    fCurrent = ParseStyleLine(line, fSelectedLine);
}

void TZavAdvStyleSet::setStyleIndex(int index)
{
    if (index < 0)
        return;
    const int line = lineWithIndex(index);
    fSelectedLine = line >= 0 ? line : fDefaultLine;
    parseSelectedLine();
}

void TZavAdvStyleSet::LoadDefaultStyle()
{
    if (fDefaultLine < 0 || fDefaultLine >= fSetList->count())
        return;
    const TZavStyleInfo parsed = ParseStyleLine(std::as_const(*fSetList)[fDefaultLine], fDefaultLine);
    fDefault.LineColor = parsed.LineColor;
    fDefault.PointStyle = parsed.PointStyle;
    fDefault.LineStyle = parsed.LineStyle;
    fDefault.LineWidth = parsed.LineWidth;
    fDefault.FillStyle = parsed.FillStyle;
    fDefault.PointText = parsed.PointText;
}

int TZavAdvStyleSet::MaxIndex() const
{
    return lineIndex().Highest;
}

QString TZavAdvStyleSet::GetPointText(int styleIndex) const
{
    const LineIndex &index = lineIndex();
    const auto it = index.Styles.constFind(styleIndex);
    return it != index.Styles.cend() ? it->PointText : QString();
}

bool TZavAdvStyleSet::FindStyle(int index, TZavStyleInfo &info) const
{
    const LineIndex &lines = lineIndex();
    const auto it = lines.Styles.constFind(index);
    if (it == lines.Styles.cend())
        return false;
    info = *it;
    return true;
}

bool TZavAdvStyleSet::LoadStyleSets()
{
    // Read whole before anything changes, so a file that cannot be read leaves the lines.
    TStyleStringList loaded;
    if (StyleFile.isEmpty() || !QFileInfo::exists(rtl::ToLocalPath(StyleFile))) {
        loaded.add(QStringLiteral("[Default]=0"));
        loaded.add(QStringLiteral("  Default=0,0,0,1,2,1"));
    } else {
        loaded.LoadFromFile(StyleFile);
        loaded.prepareLoadedLines();
    }
    // The same list object: the editor and the owners keep pointing at it. What was read is kept
    // too: a save writes only what changed since, over the shared file as it is then.
    fLoadedSetList = loaded;
    *fSetList = std::move(loaded);
    return true;
}

void TZavAdvStyleSet::SaveStyleSets()
{
    // Without a file name there is nothing to write to or reload from: the lines stay as they
    // are in memory.
    if (StyleFile.isEmpty())
        return;
    if (ReadOnlyStyles()) {
        LoadStyleSets();
        return;
    }
    try {
        fSetList->SaveChangesToFile(StyleFile, fLoadedSetList);
        fLoadedSetList = *fSetList;
    } catch (const StyleFileError &failure) {
        reportFailure(QStringLiteral("Save Style Sets"), failure);
    }
}

std::unique_ptr<StyleSetEditor> TZavAdvStyleSet::CreateEditor()
{
    return std::make_unique<StyleSetDialogEditor>(this, CreateForm<TdlgAdvStyleSet>());
}

bool TZavAdvStyleSet::Execute()
{
    // The editor's form is freed with the run, also on failure.
    const auto free = qScopeGuard([this] { FreeForm(); });
    std::unique_ptr<StyleSetEditor> editor = CreateEditor();
    if (!editor)
        return false;
    editor->OnBackup = [this](QObject *) { BackupStyles(); };
    editor->OnRestore = [this](QObject *) { RestoreStyles(); };
    // Edits to a shared file that may not be written would be dropped at the save: the user
    // sees the styles but cannot change them.
    editor->Initialize(fSetList.get(), StyleIndex(), !ReadOnlyStyles());
    if (!editor->run())
        return false;
    if (const int index = editor->StyleIndex(); index >= 0)
        setStyleIndex(index);
    if (editor->StylesChanged())
        SaveStyleSets();
    return true;
}

QString TZavAdvStyleSet::BackupFileName()
{
    return shell::FolderFile(shell::ShellFolder::LocalAppData,
                             QStringLiteral("\\Brennaveld\\Scribvane XL\\StyleSets.ini"));
}

void TZavAdvStyleSet::BackupStyles()
{
    const QString backup = BackupFileName();
    const QString caption = QStringLiteral("Backup Style Sets");
    try {
        QDir().mkpath(QFileInfo(backup).absolutePath());
        fSetList->SaveToFile(backup);
    } catch (const StyleFileError &failure) {
        reportFailure(caption, failure);
        return;
    }
    inform(caption, QStringLiteral("Styles are backed up in ") + backup + u'.', rtl::TMsgDlgType::mtInformation);
}

void TZavAdvStyleSet::RestoreStyles()
{
    const QString backup = BackupFileName();
    const QString caption = QStringLiteral("Restore Styles");
    // A restore writes the style-sets file, which a shared file that may not be written forbids.
    if (ReadOnlyStyles()) {
        inform(caption,
               QStringLiteral("The style sets are shared and may not be written here; ") + StyleFile +
                   QStringLiteral(" was not restored."),
               rtl::TMsgDlgType::mtWarning);
        return;
    }
    if (!QFileInfo::exists(backup)) {
        inform(caption, QStringLiteral("Backup file ") + backup + QStringLiteral(" does not exist."),
               rtl::TMsgDlgType::mtInformation);
        return;
    }
    try {
        fSetList->RestoreFromFile(StyleFile, backup);
    } catch (const StyleFileError &failure) {
        reportFailure(caption, failure);
        return;
    }
    inform(caption, QStringLiteral("Styles have been restored from ") + backup + u'.', rtl::TMsgDlgType::mtInformation);
}

void TZavAdvStyleSet::reportFailure(const QString &caption, const StyleFileError &failure)
{
    if (!OnMessageEvent)
        throw failure;
    DoMessageEvent(caption, failure.message(), rtl::TMsgDlgType::mtError, {rtl::mbOK}, 0, rtl::mbOK);
}

void TZavAdvStyleSet::inform(const QString &caption, const QString &message, rtl::TMsgDlgType type)
{
    DoMessageEvent(caption, message, type, {rtl::mbOK}, 0, rtl::mbOK);
}

#include "moc_ZavAdvStyleSet.cpp"
