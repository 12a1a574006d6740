#pragma once
#include "host/ControlClient.h"
#include "host/HostCommands.h"
#include "host/Workbook.h"
#include "host/WorkbookFile.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What a command gave: the entry's result (a Boolean as 1 or 0; 0 for an entry without one)
// and, for a takeoff, the quantity the control handed back. The cell holds the quantity only
// when the result was 1.
struct CommandOutcome
{
    int Result = 0;
    std::optional<double> Quantity;
    bool CellWritten = false;
};

// The host's side of a workbook with the control: it hands the control the workbook's texts in
// the host's usual order, runs the add-in's commands on a cell and keeps what the control hands
// back. Everything goes through the control's interface by name.
class HostSession
{
public:
    explicit HostSession(ControlClient &control);

    Workbook &workbook() { return m_workbook; }
    const Workbook &workbook() const { return m_workbook; }
    QString fileName() const { return m_fileName; }
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // The host announces its version: this completes the control's start-up.
    void StartControl();
    // An empty workbook with one sheet, and a new project in the control.
    void NewWorkbook();
    // Reads the file (nothing changes when it is damaged), then loads its project into the control
    // and keeps the project's texts as the control hands them back.
    void OpenWorkbook(const QString &path);
    // Reads the project texts back from the control and writes the file atomically. When the
    // workbook's own file was changed on disk since this session opened or last saved it (another
    // host saved it meanwhile), the estimator is asked first; without a "Yes" nothing is written
    // and WorkbookFileError says so.
    // A workbook too large to open again, one the user may not replace, and one whose group a
    // save by this user could not keep (unless the estimator says "Yes") are refused before
    // anything is written. While another session saves the same workbook the save waits, through
    // `lockWait` when set (see setLockWait).
    void SaveWorkbook(const QString &path);
    // What a save does while another session holds the workbook's save lock: the window keeps
    // answering and offers Cancel. Without it the save sleeps between looks.
    void setLockWait(WorkbookSaveLock::Wait wait) { m_lockWait = std::move(wait); }

    // The host's order for a workbook: the project header (or a new project), the folder lines,
    // every drawing's line, every stored cell, then the project's last drawing made current.
    void LoadProject();
    // The project header, folder lines and drawing lines, read back from the control.
    void ReadProject();
    // Makes the cell current in the control and loads its stored drawing data.
    void SelectCell(const QString &sheet, const QString &reference);
    // Selects the cell and runs the command on it; a takeoff's quantity and drawing data go
    // into the cell only on result 1. A command that acts on no cell selects none. The style a
    // restyle gives (the cell's own when none is given).
    CommandOutcome Run(HostCommand command, const QString &sheet, const QString &reference,
                       std::optional<int> style = std::nullopt);
    // Selects the cell and reads the style its takeoff has.
    int CellStyle(const QString &sheet, const QString &reference);

private:
    ControlClient &m_control;
    Workbook m_workbook;
    QString m_fileName;
    QByteArray m_fileDigest; // the workbook file's bytes as last read or written here
    bool m_modified = false;
    WorkbookSaveLock::Wait m_lockWait;
};
