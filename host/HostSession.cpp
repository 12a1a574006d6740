#include "host/HostSession.h"

#include "host/WorkbookFile.h"

#include "platform/com/ComTypes.h"
#include "platform/rtl/MessageService.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kHostVersion = QStringLiteral("16.0");
constexpr int kHostVersionNumber = 16;
const QString kFirstSheet = QStringLiteral("Takeoff");

// The workbooks alike but for the drawing the project last showed, which follows the selected
// cell: looking at a cell of another drawing is no change of the workbook.
bool sameApartFromLastDrawing(Workbook a, Workbook b)
{
    static const QRegularExpression lastDrawing(QStringLiteral("(^|\r\n)LastDrawing=[^\r\n]*"));
    a.ProjectHeader.replace(lastDrawing, QString());
    b.ProjectHeader.replace(lastDrawing, QString());
    return a == b;
}

} // namespace

HostSession::HostSession(ControlClient &control) : m_control(control) { }

void HostSession::StartControl()
{
    m_control.Put(QStringLiteral("ExcelVersion"), kHostVersionNumber);
    m_control.Method(QStringLiteral("digitize_setVersion"), {{kHostVersion}, {true}});
}

void HostSession::NewWorkbook()
{
    m_workbook = Workbook();
    m_workbook.Sheets.push_back({kFirstSheet, {}});
    m_fileName.clear();
    m_fileDigest.clear();
    LoadProject();
    ReadProject();
    m_modified = false;
}

void HostSession::OpenWorkbook(const QString &path)
{
    QByteArray digest;
    Workbook opened = OpenWorkbookFile(path, &digest);
    m_workbook = std::move(opened);
    m_fileName = path;
    m_fileDigest = digest;
    LoadProject();
    // The project's texts as the control hands them back (its own order and defaults, which a
    // file written elsewhere may lack): what a command changes is told from these, so a command
    // that changed nothing leaves the workbook unmodified.
    ReadProject();
    m_modified = false;
}

void HostSession::SaveWorkbook(const QString &path)
{
    const bool ownFile =
        !m_fileName.isEmpty() && QFileInfo(path).absoluteFilePath() == QFileInfo(m_fileName).absoluteFilePath();
    const bool checked = ownFile && !m_fileDigest.isEmpty();
    // What is on disk when the estimator agreed to replace it: the file this session read or
    // wrote, or, saving under another name, what stood there when the name was chosen (nothing
    // for a new name), taken before anything else. Another change after that is asked about
    // again, so of two sessions saving under one new name at once the second is told instead of
    // replacing the first's workbook.
    QByteArray replaceable = checked ? m_fileDigest : WorkbookFileDigest(path);
    const bool newName = !checked && replaceable.isEmpty();
    ReadProject();
    const QString name = QFileInfo(path).fileName();
    // Everything that refuses the save is found before anything is written or asked.
    const QByteArray text = WriteWorkbookText(m_workbook);
    CheckWorkbookSize(path, text);
    CheckWorkbookWritable(path);
    const QString groupQuestion = WorkbookGroupChangeQuestion(path);
    if (!groupQuestion.isEmpty() &&
        rtl::ShowMessageBox(QStringLiteral("Save Workbook"), groupQuestion, rtl::TMsgDlgType::mtWarning,
                            rtl::mbYesNo) != rtl::mrYes)
        throw WorkbookFileError(QStringLiteral("The workbook \"%1\" was not saved: its group could not be kept. The "
                                               "file on disk is as it was.")
                                    .arg(name));
    for (;;) {
        QByteArray changed;
        {
            // From the look at the file until the new one is in place no other session saves it,
            // so a save made meanwhile is seen here and not silently replaced.
            const WorkbookSaveLock lock(path, m_lockWait);
            // Empty only when no file is there: one that cannot be read or is too large to be a
            // workbook is a change on disk like any other.
            const QByteArray onDisk = WorkbookFileDigest(path);
            if (onDisk.isEmpty() || onDisk == replaceable) {
                SaveWorkbookText(path, text);
                break;
            }
            changed = onDisk;
        }
        // Asked without the lock: another session's save does not wait for this answer.
        const int answer = rtl::ShowMessageBox(
            QStringLiteral("Save Workbook"),
            (newName ? QStringLiteral("A workbook \"%1\" was saved on disk by another person or program while this "
                                      "one was being saved under that name. Saving replaces it with this "
                                      "workbook.\n\nReplace the workbook on disk?")
                     : QStringLiteral("The workbook \"%1\" was changed on disk since it was opened or last saved "
                                      "here, perhaps by another person or program. Saving replaces those changes "
                                      "with this workbook.\n\nReplace the workbook on disk?"))
                .arg(name),
            rtl::TMsgDlgType::mtWarning, rtl::mbYesNo);
        if (answer != rtl::mrYes)
            throw WorkbookFileError(
                (newName ? QStringLiteral("The workbook \"%1\" was not saved: another person or program saved a "
                                          "workbook under that name meanwhile. The file on disk is as it was.")
                         : QStringLiteral("The workbook \"%1\" was not saved: it was changed on disk since it was "
                                          "opened or last saved here. The file on disk is as it was."))
                    .arg(name));
        replaceable = changed;
    }
    m_fileName = path;
    m_fileDigest = WorkbookDigest(text);
    m_modified = false;
}

void HostSession::LoadProject()
{
    if (m_workbook.ProjectHeader.isEmpty()) {
        m_control.Method(QStringLiteral("NewProject"));
    } else {
        m_control.Put(QStringLiteral("DefaultHeader"), m_workbook.ProjectHeader);
        m_control.Put(QStringLiteral("PathData"), m_workbook.PathData);
        for (int i = 0; i < m_workbook.DrawingLines.size(); ++i)
            m_control.Put(QStringLiteral("DrawingInfo"), m_workbook.DrawingLines.at(i), i);
    }
    for (const WorkbookSheet &sheet : m_workbook.Sheets)
        for (const WorkbookCell &cell : sheet.Cells)
            if (!cell.DrawingData.isEmpty())
                m_control.Method(QStringLiteral("Append"),
                                 {{CellSource(sheet.Name, cell.Reference)}, {cell.DrawingData}});
    m_control.Method(QStringLiteral("ApplyDefaults"));
}

void HostSession::ReadProject()
{
    m_workbook.ProjectHeader = m_control.GetText(QStringLiteral("DefaultHeader"));
    m_workbook.PathData = m_control.GetText(QStringLiteral("PathData"));
    const int count = m_control.GetLong(QStringLiteral("DrawingCount"));
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << m_control.GetText(QStringLiteral("DrawingInfo"), i);
    m_workbook.DrawingLines = lines;
}

void HostSession::SelectCell(const QString &sheet, const QString &reference)
{
    const WorkbookSheet *found = m_workbook.FindSheet(sheet);
    const WorkbookCell *cell = found ? found->Find(reference) : nullptr;
    m_control.Put(QStringLiteral("SRC"), CellSource(sheet, reference));
    m_control.Put(QStringLiteral("DrawingData"), cell ? cell->DrawingData : QString());
}

int HostSession::CellStyle(const QString &sheet, const QString &reference)
{
    SelectCell(sheet, reference);
    return m_control.GetLong(QStringLiteral("CellStyle"));
}

CommandOutcome HostSession::Run(HostCommand command, const QString &sheet, const QString &reference,
                                std::optional<int> style)
{
    const HostCommandInfo &info = CommandInfo(command);
    const QString entry = QString::fromLatin1(info.Entry);
    if (info.OnCell)
        SelectCell(sheet, reference);
    CommandOutcome outcome;
    // The cell's takeoff as the control now has it.
    auto keepTakeoff = [&] {
        WorkbookCell &cell = m_workbook.CellAt(sheet, reference);
        cell.DrawingData = m_control.GetText(QStringLiteral("DrawingData"));
        outcome.CellWritten = true;
        m_modified = true;
        return &cell;
    };
    switch (info.Shape) {
    case CommandShape::Takeoff: {
        std::vector<HostArgument> arguments{{0.0, true}};
        const HostValue result = m_control.Call(entry, com::DISPATCH_METHOD, arguments);
        outcome.Result = std::holds_alternative<int>(result) ? std::get<int>(result) : 0;
        outcome.Quantity = std::get<double>(arguments.front().Value);
        if (outcome.Result == kTakeoffDone) {
            WorkbookCell &cell = m_workbook.CellAt(sheet, reference);
            cell.Quantity = outcome.Quantity;
            cell.DrawingData = m_control.GetText(QStringLiteral("DrawingData"));
            outcome.CellWritten = true;
            m_modified = true;
        }
        break;
    }
    case CommandShape::ResultCode: {
        // A print job is opened and prepared for the cell first; the control ends it itself.
        if (command == HostCommand::Print) {
            m_control.Method(QStringLiteral("Print_Initiate"));
            m_control.Method(QStringLiteral("Print_Setup"));
            const QString data = m_workbook.CellAt(sheet, reference).DrawingData;
            if (!data.isEmpty())
                m_control.Method(QStringLiteral("Print_Append"), {HostArgument{data}});
        }
        const HostValue result = m_control.Method(entry);
        outcome.Result = std::holds_alternative<int>(result) ? std::get<int>(result) : 0;
        break;
    }
    case CommandShape::Boolean: {
        std::vector<HostArgument> arguments;
        if (command == HostCommand::DrawingManager)
            arguments.push_back({m_control.GetBool(QStringLiteral("NewCell"))});
        const HostValue result = m_control.Method(entry, arguments);
        outcome.Result = std::holds_alternative<bool>(result) && std::get<bool>(result) ? 1 : 0;
        break;
    }
    case CommandShape::Nothing:
        m_control.Method(entry);
        break;
    case CommandShape::WebPage:
        m_control.Put(entry, info.Page);
        break;
    case CommandShape::Rescale: {
        const WorkbookSheet *found = m_workbook.FindSheet(sheet);
        const WorkbookCell *cell = found ? found->Find(reference) : nullptr;
        if (!cell || cell->DrawingData.isEmpty())
            throw rtl::Exception(QStringLiteral("%1 holds no takeoff to measure again at another scale.")
                                     .arg(CellSource(sheet, reference)));
        // The new scale is chosen in the control's scale dialog for the cell; the takeoff is then
        // measured again at it.
        const HostValue chosen = m_control.Method(QStringLiteral("digitize_Scale"));
        outcome.Result = std::holds_alternative<int>(chosen) ? std::get<int>(chosen) : 0;
        if (outcome.Result != kTakeoffDone)
            break;
        std::vector<HostArgument> arguments{
            {m_control.GetLong(QStringLiteral("Units"))},  {m_control.GetText(QStringLiteral("Scale"))},
            {m_control.GetText(QStringLiteral("ScaleY"))}, {m_control.Get(QStringLiteral("Factor"))},
            {m_control.Get(QStringLiteral("Factory"))},
        };
        const HostValue quantity = m_control.Method(entry, arguments);
        const double value = std::holds_alternative<double>(quantity) ? std::get<double>(quantity) : kRescaleRefused;
        if (value == kRescaleRefused) {
            outcome.Result = kTakeoffNotDone;
            break;
        }
        outcome.Quantity = value;
        keepTakeoff()->Quantity = value;
        break;
    }
    case CommandShape::Restyle: {
        std::vector<HostArgument> arguments{{style ? *style : m_control.GetLong(QStringLiteral("CellStyle")), true}};
        m_control.Call(entry, com::DISPATCH_METHOD, arguments);
        outcome.Result = kTakeoffDone;
        keepTakeoff();
        break;
    }
    }
    // Scales, drawings and project settings may have changed: the workbook keeps the project's texts.
    if (info.OnCell && command != HostCommand::Print) {
        const Workbook before = m_workbook;
        ReadProject();
        m_modified = m_modified || !sameApartFromLastDrawing(before, m_workbook);
    }
    return outcome;
}
