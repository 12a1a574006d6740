// The host program: the workbook window, or with --script a whole session without a person.
//
//   ScribvaneHost [--register <library>] [<workbook>]
//   ScribvaneHost [--register <library>] --script <script> [--input-timeout <seconds>] [<workbook>]
//
// --register does what a registration tool does before the control is created: the library
// writes its class, ProgID and path into the registry. A workbook named on the command line is
// opened first. A script's results go to standard output; the exit code is 0 when every step
// succeeded, 1 when one failed and 2 when the control could not be created or the command line
// is wrong. In a script session a window of the control that waits longer than the input timeout
// (30 seconds unless given) for input the script does not give, such as an unforeseen message
// box, is closed and its step fails naming the window's title and texts; so for the control's
// whole life: one closed while the control starts or the workbook first opens fails the session
// before its first step ("start: FAILED: ..."), one closed while the control ends fails it after
// its last ("end: FAILED: ..."), and the exit code is 1.
#include "control/ScribvaneXL_TLB.h"
#include "host/ControlClient.h"
#include "host/HostApplication.h"
#include "host/HostScript.h"
#include "host/HostSession.h"
#include "host/StuckWindowWatch.h"
#include "host/WorkbookWindow.h"
#include "platform/com/ComActivation.h"
#include "platform/com/ComErrorInfo.h"
#include "platform/rtl/MessageService.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextStream>
#include <optional>

namespace {

// The workbook window is shown during a session too: on a display the estimator watches the cells
// fill, and offscreen its picture can still be taken.
int runScript(HostSession &session, ControlClient &control, const QString &scriptPath, const QString &workbook,
              StuckWindowWatch *watch)
{
    QTextStream out(stdout);
    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly)) {
        out << "The script \"" << scriptPath << "\" cannot be read: " << file.errorString() << Qt::endl;
        return 2;
    }
    std::vector<ScriptStep> steps;
    try {
        steps = ParseHostScript(QString::fromUtf8(file.readAll()));
        if (!workbook.isEmpty())
            session.OpenWorkbook(workbook);
        else
            session.NewWorkbook();
    } catch (const rtl::Exception &error) {
        out << QFileInfo(scriptPath).fileName() << ": " << error.message() << Qt::endl;
        return 1;
    }
    if (const QString closed = watch ? watch->TakeClosedReason() : QString(); !closed.isEmpty()) {
        out << "start: FAILED: " << closed << Qt::endl;
        return 1;
    }
    WorkbookWindow window(session);
    window.refresh();
    window.show();
    HostScriptRunner runner(session, control, QFileInfo(scriptPath).absolutePath(), out,
                            LibraryViewerInputSink(control.LibraryPath()));
    runner.setAfterStep([&window] { window.refresh(); });
    runner.setStuckWindowWatch(watch);
    runner.setInputFailure(LibraryViewerInputFailure(control.LibraryPath()));
    runner.setWorkbookPicture([&window] { return window.grab().toImage(); });
    return runner.Run(steps) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    HostApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Scribvane Host"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A workbook that drives the Scribvane XL control."));
    parser.addHelpOption();
    const QCommandLineOption registerOption(
        QStringLiteral("register"), QStringLiteral("Registers the control library first."), QStringLiteral("library"));
    const QCommandLineOption scriptOption(QStringLiteral("script"), QStringLiteral("Runs a host script and exits."),
                                          QStringLiteral("script"));
    const QCommandLineOption timeoutOption(
        QStringLiteral("input-timeout"),
        QStringLiteral("Seconds a window of the control may wait for input the script does not give (30)."),
        QStringLiteral("seconds"), QStringLiteral("30"));
    parser.addOption(registerOption);
    parser.addOption(scriptOption);
    parser.addOption(timeoutOption);
    parser.addPositionalArgument(QStringLiteral("workbook"), QStringLiteral("The workbook to open."));
    parser.process(app);
    const QString workbook = parser.positionalArguments().value(0);
    const bool scripted = parser.isSet(scriptOption);
    QTextStream err(stderr);

    // A session without a person has nobody to answer a box: the message goes to the output.
    if (scripted)
        rtl::SetMessageService([&err](const QString &caption, const QString &text, rtl::TMsgDlgType,
                                      rtl::TMsgDlgButtons) {
            err << "message: " << (caption.isEmpty() ? QString() : caption + QStringLiteral(": ")) << text << Qt::endl;
            return static_cast<int>(rtl::mrOk);
        });
    auto fatal = [&](const QString &text) {
        if (scripted)
            err << text << Qt::endl;
        else
            rtl::ShowMessageBox(QStringLiteral("Scribvane Host"), text, rtl::TMsgDlgType::mtError,
                                rtl::TMsgDlgButtons{rtl::mbOK});
        return 2;
    };

    if (parser.isSet(registerOption)) {
        const QString library = QFileInfo(parser.value(registerOption)).absoluteFilePath();
        const com::HRESULT hr = com::RegisterServerLibrary(library);
        if (com::FAILED(hr)) {
            com::ErrorRecord record;
            com::TakeErrorRecord(record);
            return fatal(QStringLiteral("The control library \"%1\" could not be registered: %2")
                             .arg(library,
                                  record.Description.isEmpty()
                                      ? QStringLiteral("error 0x") + QString::number(uint32_t(hr), 16)
                                      : record.Description));
        }
        // A registration that had to mend something (a damaged registry store kept aside) says so.
        com::ErrorRecord notice;
        if (com::TakeErrorRecord(notice) && !notice.Description.isEmpty()) {
            if (scripted)
                err << "message: " << notice.Description << Qt::endl;
            else
                rtl::ShowMessageBox(QStringLiteral("Scribvane Host"), notice.Description,
                                    rtl::TMsgDlgType::mtInformation, rtl::TMsgDlgButtons{rtl::mbOK});
        }
    }

    // Watches from before the control is made until after it is gone: a box at its start or in its
    // end would wait for ever as surely as one during a step.
    std::optional<StuckWindowWatch> watch;
    const int inputTimeoutMs = qRound(parser.value(timeoutOption).toDouble() * 1000);
    if (scripted && inputTimeoutMs > 0)
        watch.emplace(inputTimeoutMs);
    int code = 0;
    {
        std::unique_ptr<ControlClient> control;
        try {
            control = ControlClient::Activate(QString::fromLatin1(kScribvaneProgId));
        } catch (const rtl::Exception &error) {
            return fatal(error.message());
        }
        // An exception escaping an event handler goes to the control's crash log while the
        // control is here.
        app.HandEventExceptionsTo(control->LibraryPath());
        const auto handOffEnds = qScopeGuard([&app] { app.HandEventExceptionsTo(QString()); });
        HostSession session(*control);
        try {
            session.StartControl();
        } catch (const rtl::Exception &error) {
            return fatal(error.message());
        }
        if (scripted) {
            code = runScript(session, *control, parser.value(scriptOption), workbook, watch ? &*watch : nullptr);
        } else {
            WorkbookWindow window(session);
            try {
                session.NewWorkbook();
            } catch (const rtl::Exception &error) {
                return fatal(error.message());
            }
            window.refresh();
            if (!workbook.isEmpty())
                window.openWorkbook(workbook);
            window.show();
            code = app.exec();
        }
    }
    com::Uninitialize();
    if (const QString closed = watch ? watch->TakeClosedReason() : QString(); !closed.isEmpty()) {
        QTextStream(stdout) << "end: FAILED: " << closed << Qt::endl;
        code = std::max(code, 1);
    }
    return code;
}
