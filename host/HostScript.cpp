// Host scripts: a session of the host without a person, one step a line.
//
// Words are separated by blanks; a word in double quotes keeps its blanks ("\"" and "\\" inside
// stand for a quote and a backslash). Empty lines and lines starting with "#" are skipped.
// Paths are relative to the script's folder. Numbers are written with ".".
//
//   new                                 an empty workbook and a new project in the control
//   open <workbook>                     opens a workbook file and loads its project into the control
//   save [<workbook>]                   reads the project back and saves (to the open file without a name)
//   select <Sheet>!<Cell> [<description>]
//                                       the cell later steps work on; made when the sheet lacks it
//   click <x> <y>                       viewer input for the next window the control shows:
//   double-click <x> <y>                a point of the drawing in drawing coordinates,
//   right-click <x> <y>
//   key <name>                          or a key by its name ("Return", "Escape", "Ctrl+Z"),
//   window-screenshot <file.png>        or a picture of that window as it is at this point
//   count | sectional-length | continuous-length | area | scale | open-drawing |
//   drawing-manager | print | setup | about
//                                       the add-in's command on the selected cell
//   expect result <n>                   the last command's result (a Boolean answers 1 or 0)
//   expect quantity <value> [<tolerance>]
//                                       the last takeoff's quantity, within the tolerance (0.0005 by default)
//   call <Entry> [<argument>...]        any entry of the interface as a method
//   get <Property> [<index>]            a property read, printed
//   put <Property> [<index>] <value>    a property write
//   screenshot <file.png>               a picture of the workbook window
//   resolution <drawing>                the drawing's resolution as the control keeps it
//   wait-for <file>                     waits until the file exists (at most a minute): another
//                                       session or a test tells this one to go on
//   remove <file>                       removes a file an earlier run left (a file only, never a
//                                       folder), so a run asks nothing an earlier one did not
//
// Points of click steps are in the shown drawing's own coordinates, from the top left of the
// sheet: a PDF page in pixels at the resolution its drawing line holds (the open dialog chose it
// when the drawing was added, a multiple of 72 dots per inch that keeps the page's longer side
// within about 10,000 pixels, so rarely 72 itself), a raster image in its pixels, a CAD drawing in
// its world units (y upwards). "resolution" prints that resolution once the drawing has been
// shown; read it before writing a PDF drawing's clicks.
//
// Arguments of call, get and put are numbers (a whole number is a long), true or false, or
// texts; a quoted word is always a text. The viewer input collected so far is handed to the
// control just before the next command or call; input still waiting at the end is a failure.
#include "host/HostScript.h"

#include "host/HostSession.h"
#include "host/StuckWindowWatch.h"
#include "platform/com/ComActivation.h"
#include "platform/rtl/NumberText.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeySequence>
#include <QRegularExpression>
#include <QThread>
#include <cmath>
#include <utility>

namespace {

// How long a wait-for step waits for its file before it fails.
constexpr int kWaitForFileMs = 60000;

struct Word
{
    QString Text;
    bool Quoted = false;
};

[[noreturn]] void fail(int line, const QString &why)
{
    throw HostScriptError(QStringLiteral("line %1: %2").arg(line).arg(why));
}

std::vector<Word> splitWords(const QString &text, int line)
{
    std::vector<Word> words;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i).isSpace()) {
            ++i;
            continue;
        }
        Word word;
        if (text.at(i) == u'"') {
            word.Quoted = true;
            for (++i;; ++i) {
                if (i >= text.size())
                    fail(line, QStringLiteral("a quoted text is not closed"));
                const QChar c = text.at(i);
                if (c == u'"') {
                    ++i;
                    break;
                }
                if (c == u'\\' && i + 1 < text.size() && (text.at(i + 1) == u'"' || text.at(i + 1) == u'\\'))
                    ++i;
                word.Text += text.at(i);
            }
            if (i < text.size() && !text.at(i).isSpace())
                fail(line, QStringLiteral("a quoted text runs into the next word"));
        } else {
            while (i < text.size() && !text.at(i).isSpace())
                word.Text += text.at(i++);
        }
        words.push_back(word);
    }
    return words;
}

double number(const Word &word, int line, const char *what)
{
    double value = 0;
    if (word.Quoted || !rtl::TryStrToFloat(word.Text, value) || !std::isfinite(value))
        fail(line, QStringLiteral("%1 \"%2\" is not a number").arg(QLatin1String(what), word.Text));
    return value;
}

HostValue argument(const Word &word)
{
    if (word.Quoted)
        return word.Text;
    if (word.Text == QLatin1String("true"))
        return true;
    if (word.Text == QLatin1String("false"))
        return false;
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]{1,9}$"));
    if (whole.match(word.Text).hasMatch())
        return word.Text.toInt();
    double value = 0;
    if (rtl::TryStrToFloat(word.Text, value) && std::isfinite(value))
        return value;
    return word.Text;
}

void needWords(const std::vector<Word> &words, int line, std::size_t least, std::size_t most, const char *usage)
{
    if (words.size() < least || words.size() > most)
        fail(line, QStringLiteral("usage: %1").arg(QLatin1String(usage)));
}

QString fileName(const Word &word, int line)
{
    if (word.Text.isEmpty())
        fail(line, QStringLiteral("the file name is empty"));
    return word.Text;
}

ScriptStep parseLine(const std::vector<Word> &words, int line)
{
    ScriptStep step;
    step.Line = line;
    const QString verb = words.front().Text;
    if (verb == QLatin1String("new")) {
        needWords(words, line, 1, 1, "new");
        step.Action = ScriptAction::New;
    } else if (verb == QLatin1String("open")) {
        needWords(words, line, 2, 2, "open <workbook>");
        step.Action = ScriptAction::Open;
        step.Path = fileName(words[1], line);
    } else if (verb == QLatin1String("save")) {
        needWords(words, line, 1, 2, "save [<workbook>]");
        step.Action = ScriptAction::Save;
        if (words.size() == 2)
            step.Path = fileName(words[1], line);
    } else if (verb == QLatin1String("select")) {
        needWords(words, line, 2, 3, "select <Sheet>!<Cell> [<description>]");
        step.Action = ScriptAction::Select;
        if (!SplitCellSource(words[1].Text, step.Sheet, step.Reference))
            fail(line, QStringLiteral("\"%1\" is not a sheet name, \"!\" and a cell reference").arg(words[1].Text));
        if (words.size() == 3)
            step.Description = words[2].Text;
    } else if (verb == QLatin1String("click") || verb == QLatin1String("double-click") ||
               verb == QLatin1String("right-click")) {
        needWords(words, line, 3, 3, "click|double-click|right-click <x> <y>");
        step.Action = ScriptAction::Input;
        step.Input.Kind = verb == QLatin1String("click") ? svi_Click
            : verb == QLatin1String("double-click")      ? svi_DoubleClick
                                                         : svi_RightClick;
        step.Input.X = number(words[1], line, "x");
        step.Input.Y = number(words[2], line, "y");
    } else if (verb == QLatin1String("key")) {
        needWords(words, line, 2, 2, "key <name>");
        const QKeySequence sequence(words[1].Text, QKeySequence::PortableText);
        if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
            fail(line, QStringLiteral("\"%1\" is not the name of a key").arg(words[1].Text));
        step.Action = ScriptAction::Input;
        step.Input.Kind = svi_Key;
        step.Input.KeyCode = sequence[0].toCombined();
    } else if (verb == QLatin1String("resolution")) {
        needWords(words, line, 2, 2, "resolution <drawing>");
        step.Action = ScriptAction::Resolution;
        const double drawing = number(words[1], line, "the drawing");
        if (drawing < 0 || drawing != std::floor(drawing))
            fail(line, QStringLiteral("\"%1\" is not a drawing number").arg(words[1].Text));
        step.Drawing = int(drawing);
    } else if (verb == QLatin1String("remove")) {
        needWords(words, line, 2, 2, "remove <file>");
        step.Action = ScriptAction::Remove;
        step.Path = fileName(words[1], line);
    } else if (verb == QLatin1String("wait-for")) {
        needWords(words, line, 2, 2, "wait-for <file>");
        step.Action = ScriptAction::WaitFor;
        step.Path = fileName(words[1], line);
    } else if (verb == QLatin1String("window-screenshot") || verb == QLatin1String("screenshot")) {
        needWords(words, line, 2, 2, "screenshot|window-screenshot <file.png>");
        step.Action = verb == QLatin1String("screenshot") ? ScriptAction::Screenshot : ScriptAction::Input;
        if (step.Action == ScriptAction::Input)
            step.Input.Kind = svi_Screenshot;
        step.Path = fileName(words[1], line);
    } else if (const HostCommandInfo *command = CommandByScriptWord(verb)) {
        needWords(words, line, 1, 1, command->ScriptWord);
        step.Action = ScriptAction::Command;
        step.Command = command->Command;
    } else if (verb == QLatin1String("expect")) {
        if (words.size() >= 2 && words[1].Text == QLatin1String("result")) {
            needWords(words, line, 3, 3, "expect result <n>");
            step.Action = ScriptAction::ExpectResult;
            step.Expected = number(words[2], line, "the result");
        } else if (words.size() >= 2 && words[1].Text == QLatin1String("quantity")) {
            needWords(words, line, 3, 4, "expect quantity <value> [<tolerance>]");
            step.Action = ScriptAction::ExpectQuantity;
            step.Expected = number(words[2], line, "the quantity");
            step.Tolerance = words.size() == 4 ? number(words[3], line, "the tolerance") : 0.0005;
            if (step.Tolerance < 0)
                fail(line, QStringLiteral("the tolerance is negative"));
        } else {
            fail(line, QStringLiteral("usage: expect result <n> | expect quantity <value> [<tolerance>]"));
        }
    } else if (verb == QLatin1String("call") || verb == QLatin1String("get") || verb == QLatin1String("put")) {
        step.Action = verb == QLatin1String("call") ? ScriptAction::Call
            : verb == QLatin1String("get")          ? ScriptAction::Get
                                                    : ScriptAction::Put;
        if (step.Action == ScriptAction::Get)
            needWords(words, line, 2, 3, "get <Property> [<index>]");
        else if (step.Action == ScriptAction::Put)
            needWords(words, line, 3, 4, "put <Property> [<index>] <value>");
        else
            needWords(words, line, 2, 18, "call <Entry> [<argument>...]");
        step.Entry = words[1].Text;
        for (std::size_t i = 2; i < words.size(); ++i)
            step.Arguments.push_back(argument(words[i]));
        if (step.Action != ScriptAction::Call &&
            step.Arguments.size() == (step.Action == ScriptAction::Get ? 1u : 2u) &&
            !std::holds_alternative<int>(step.Arguments.front()))
            fail(line, QStringLiteral("the index \"%1\" is not a whole number").arg(words[2].Text));
    } else {
        fail(line, QStringLiteral("unknown step \"%1\"").arg(verb.left(40)));
    }
    return step;
}

QString quantityText(double value)
{
    return rtl::FloatToStr(value);
}

} // namespace

bool ScriptStep::operator==(const ScriptStep &o) const
{
    return Line == o.Line && Action == o.Action && Command == o.Command && Path == o.Path && Sheet == o.Sheet &&
        Reference == o.Reference && Description == o.Description && Input.Kind == o.Input.Kind &&
        Input.KeyCode == o.Input.KeyCode && Input.X == o.Input.X && Input.Y == o.Input.Y && Entry == o.Entry &&
        Arguments == o.Arguments && Expected == o.Expected && Tolerance == o.Tolerance && Drawing == o.Drawing;
}

std::vector<ScriptStep> ParseHostScript(const QString &text)
{
    std::vector<ScriptStep> steps;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        steps.push_back(parseLine(splitWords(trimmed, i + 1), i + 1));
    }
    return steps;
}

ViewerInputSink LibraryViewerInputSink(const QString &libraryPath)
{
    return [libraryPath](const std::vector<ScribvaneViewerInput> &events) -> QString {
        auto queue = reinterpret_cast<ScribvaneQueueViewerInputFunction>(
            com::LoadedLibraryExport(libraryPath, kScribvaneQueueViewerInput));
        if (!queue)
            return QStringLiteral("the control library takes no scripted viewer input (it does not export %1)")
                .arg(QLatin1String(kScribvaneQueueViewerInput));
        const com::HRESULT hr = queue(events.data(), com::UINT(events.size()));
        return com::SUCCEEDED(hr) ? QString()
                                  : QStringLiteral("the control refused the viewer input (0x%1)")
                                        .arg(QString::number(static_cast<uint32_t>(hr), 16).toUpper());
    };
}

ViewerInputFailure LibraryViewerInputFailure(const QString &libraryPath)
{
    return [libraryPath]() -> QString {
        auto failure = reinterpret_cast<ScribvaneViewerInputFailureFunction>(
            com::LoadedLibraryExport(libraryPath, kScribvaneViewerInputFailure));
        const com::OLECHAR *text = failure ? failure() : nullptr;
        return text ? QString::fromUtf16(text) : QString();
    };
}

HostScriptRunner::HostScriptRunner(HostSession &session, ControlClient &control, QString baseFolder, QTextStream &out,
                                   ViewerInputSink sink)
    : m_session(session), m_control(control), m_baseFolder(std::move(baseFolder)), m_out(out), m_sink(std::move(sink))
{ }

QString HostScriptRunner::resolved(const QString &path) const
{
    return QDir(m_baseFolder).absoluteFilePath(path);
}

void HostScriptRunner::flushInput()
{
    if (m_pending.empty())
        return;
    const std::vector<PendingInput> pending = std::exchange(m_pending, {});
    std::vector<std::u16string> fileNames;
    fileNames.reserve(pending.size());
    std::vector<ScribvaneViewerInput> events;
    for (const PendingInput &input : pending) {
        fileNames.push_back(input.FileName.toStdU16String());
        events.push_back(input.Event);
        events.back().FileName = input.FileName.isEmpty() ? nullptr : fileNames.back().c_str();
    }
    const QString why = m_sink ? m_sink(events) : QStringLiteral("no viewer input can be handed to the control");
    if (!why.isEmpty())
        throw HostScriptError(why);
}

QString HostScriptRunner::runStep(const ScriptStep &step)
{
    switch (step.Action) {
    case ScriptAction::New:
        m_session.NewWorkbook();
        m_sheet.clear();
        return QStringLiteral("new workbook");
    case ScriptAction::Open:
        m_session.OpenWorkbook(resolved(step.Path));
        m_sheet.clear();
        return QStringLiteral("opened %1").arg(QDir::toNativeSeparators(resolved(step.Path)));
    case ScriptAction::Save: {
        const QString path = step.Path.isEmpty() ? m_session.fileName() : resolved(step.Path);
        if (path.isEmpty())
            throw HostScriptError(QStringLiteral("the workbook has no file yet: name one"));
        m_session.SaveWorkbook(path);
        return QStringLiteral("saved %1").arg(QDir::toNativeSeparators(path));
    }
    case ScriptAction::Select: {
        WorkbookCell &cell = m_session.workbook().CellAt(step.Sheet, step.Reference);
        if (!step.Description.isEmpty() && cell.Description != step.Description) {
            cell.Description = step.Description;
            m_session.setModified(true);
        }
        m_sheet = step.Sheet;
        m_reference = step.Reference;
        return CellSource(m_sheet, m_reference);
    }
    case ScriptAction::Input:
        if (!step.Path.isEmpty())
            QDir().mkpath(QFileInfo(resolved(step.Path)).absolutePath());
        m_pending.push_back({step.Input, step.Path.isEmpty() ? QString() : resolved(step.Path)});
        return QStringLiteral("queued");
    case ScriptAction::Screenshot: {
        if (!m_workbookPicture)
            throw HostScriptError(QStringLiteral("no workbook window is shown"));
        const QString path = resolved(step.Path);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!m_workbookPicture().save(path, "PNG"))
            throw HostScriptError(
                QStringLiteral("the picture could not be saved as %1").arg(QDir::toNativeSeparators(path)));
        return QStringLiteral("picture of the workbook saved as %1").arg(QDir::toNativeSeparators(path));
    }
    case ScriptAction::Remove: {
        const QString path = resolved(step.Path);
        const QFileInfo file(path);
        if (!file.exists() && !file.isSymLink())
            return QStringLiteral("%1 is not there").arg(QDir::toNativeSeparators(path));
        if (file.isDir() || !QFile::remove(path))
            throw HostScriptError(QStringLiteral("%1 could not be removed").arg(QDir::toNativeSeparators(path)));
        return QStringLiteral("removed %1").arg(QDir::toNativeSeparators(path));
    }
    case ScriptAction::WaitFor: {
        const QString path = resolved(step.Path);
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(path)) {
            if (waited.elapsed() > kWaitForFileMs)
                throw HostScriptError(QStringLiteral("%1 did not appear within %2 seconds")
                                          .arg(QDir::toNativeSeparators(path))
                                          .arg(kWaitForFileMs / 1000));
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
        }
        return QStringLiteral("%1 is there").arg(QDir::toNativeSeparators(path));
    }
    case ScriptAction::Command: {
        const HostCommandInfo &info = CommandInfo(step.Command);
        if (info.OnCell && m_sheet.isEmpty())
            throw HostScriptError(QStringLiteral("no cell is selected"));
        flushInput();
        const CommandOutcome outcome = m_session.Run(step.Command, m_sheet, m_reference);
        if (const QString why = m_inputFailure ? m_inputFailure() : QString(); !why.isEmpty())
            throw HostScriptError(why);
        m_lastResult = outcome.Result;
        m_lastQuantity = outcome.Quantity;
        QString answer = QStringLiteral("%1 %2 -> result %3")
                             .arg(QLatin1String(info.Title), CellSource(m_sheet, m_reference))
                             .arg(outcome.Result);
        if (outcome.Quantity)
            answer += QStringLiteral(", quantity %1").arg(quantityText(*outcome.Quantity));
        if (info.Shape == CommandShape::Takeoff && outcome.Result == kTakeoffFailed)
            throw HostScriptError(answer + QStringLiteral(": the takeoff failed"));
        return answer;
    }
    case ScriptAction::ExpectResult:
        if (!m_lastResult)
            throw HostScriptError(QStringLiteral("no command ran yet"));
        if (*m_lastResult != step.Expected)
            throw HostScriptError(QStringLiteral("result %1, expected %2").arg(*m_lastResult).arg(step.Expected));
        return QStringLiteral("result %1 as expected").arg(*m_lastResult);
    case ScriptAction::ExpectQuantity:
        if (!m_lastQuantity)
            throw HostScriptError(QStringLiteral("no takeoff ran yet"));
        if (!(std::abs(*m_lastQuantity - step.Expected) <= step.Tolerance))
            throw HostScriptError(
                QStringLiteral("quantity %1, expected %2 within %3")
                    .arg(quantityText(*m_lastQuantity), quantityText(step.Expected), quantityText(step.Tolerance)));
        return QStringLiteral("quantity %1 as expected").arg(quantityText(*m_lastQuantity));
    case ScriptAction::Call: {
        flushInput();
        std::vector<HostArgument> arguments;
        for (const HostValue &value : step.Arguments)
            arguments.push_back({value});
        const HostValue result = m_control.Call(step.Entry, com::DISPATCH_METHOD, arguments);
        if (const QString why = m_inputFailure ? m_inputFailure() : QString(); !why.isEmpty())
            throw HostScriptError(why);
        return step.Entry + QStringLiteral(" -> ") + HostValueText(result);
    }
    case ScriptAction::Resolution: {
        // Values 2 and 3 of a drawing line, after the key's "=", are its horizontal and vertical
        // resolution in dots per inch.
        const QString line = HostValueText(m_control.Get(QStringLiteral("DrawingInfo"), step.Drawing));
        const QStringList values = line.section(u'=', 1).split(u',');
        if (values.size() < 3)
            throw HostScriptError(QStringLiteral("drawing %1 has no drawing line").arg(step.Drawing));
        return QStringLiteral("drawing %1: %2 x %3 dots per inch").arg(step.Drawing).arg(values[1], values[2]);
    }
    case ScriptAction::Get: {
        const std::optional<int> index =
            step.Arguments.empty() ? std::nullopt : std::optional<int>(std::get<int>(step.Arguments.front()));
        return step.Entry + QStringLiteral(" = ") + HostValueText(m_control.Get(step.Entry, index));
    }
    case ScriptAction::Put: {
        const std::optional<int> index =
            step.Arguments.size() == 2 ? std::optional<int>(std::get<int>(step.Arguments.front())) : std::nullopt;
        m_control.Put(step.Entry, step.Arguments.back(), index);
        return step.Entry + QStringLiteral(" := ") + HostValueText(step.Arguments.back());
    }
    }
    return QString();
}

bool HostScriptRunner::Run(const std::vector<ScriptStep> &steps)
{
    for (const ScriptStep &step : steps) {
        try {
            const QString answer = runStep(step);
            if (const QString closed = m_watch ? m_watch->TakeClosedReason() : QString(); !closed.isEmpty())
                throw HostScriptError(closed);
            m_out << QStringLiteral("line %1: %2").arg(step.Line).arg(answer) << Qt::endl;
            if (m_afterStep)
                m_afterStep();
        } catch (const rtl::Exception &error) {
            m_out << QStringLiteral("line %1: FAILED: %2").arg(step.Line).arg(error.message()) << Qt::endl;
            return false;
        } catch (const std::exception &error) {
            m_out << QStringLiteral("line %1: FAILED: %2").arg(step.Line).arg(QString::fromLocal8Bit(error.what()))
                  << Qt::endl;
            return false;
        }
    }
    if (!m_pending.empty()) {
        m_out << QStringLiteral("FAILED: viewer input is left that no window took") << Qt::endl;
        return false;
    }
    return true;
}
