#pragma once
#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "dialogs/ZavAdvControlsLabels.h"

class QPlainTextEdit;

// "What's New": the release notes of this version, shown once per version per machine. The
// version whose notes were confirmed with OK is kept in the machine-wide settings file.
class TdlgWhatsNew : public TdlgAdvBaseNP
{
    Q_OBJECT
public:
    static constexpr int kClientWidth = 560;
    static constexpr int kClientHeight = 420;
    static constexpr int kMinClientWidth = 480;
    static constexpr int kMinClientHeight = 380;

    explicit TdlgWhatsNew(QWidget *parent = nullptr);

    TZavAdvLabel *lblHeader;
    QPlainTextEdit *memNotes;

    // True when the settings file names this version (trimmed, any letter case) as seen.
    static bool HasSeenVersion(const QString &Version, const QString &INIFileName);
    // Shows the notes unless this version was seen (then 2, nothing shown); OK records the
    // version as seen in the settings file. Answers the modal result; Shown, when given, says
    // whether the notes window opened.
    static int Execute(const QString &Version, const QString &NotesText, const QString &INIFileName,
                       bool *Shown = nullptr);
    // The notes of "releasenotes.txt" in AppPath; 2 when it is missing, unreadable or blank.
    static int ExecuteFromBundledFile(const QString &AppPath, const QString &Version, const QString &INIFileName,
                                      bool *Shown = nullptr);

private:
    void ReLayout();
};
