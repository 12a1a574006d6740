// The host's application object with the real control library activated through the registry.
// Invariants: an exception that escapes an event handler of the host's thread reaches the
// control, which writes its crash log (the exception's class and message) and shows the message;
// the event counts as taken and the program carries on, taking the next event as usual.
#include "host/HostApplication.h"
#include "common/EventLoopWait.h"
#include "common/ScopedFoldersRoot.h"
#include "control/ScribvaneXL_TLB.h"
#include "host/ControlClient.h"
#include "platform/com/ComActivation.h"
#include "platform/shell/ShellFolders.h"

#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// An object whose event handler fails on the first event and takes the ones after it.
class FailingReceiver : public QObject
{
public:
    int taken = 0;
    bool failed = false;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (!failed) {
            failed = true;
            throw std::runtime_error("The cell went away.");
        }
        ++taken;
        return true;
    }
};

} // namespace

TEST(HostApplication, AnExceptionEscapingAnEventHandlerIsLoggedAndShownByTheControlAndTheHostGoesOn)
{
    ScopedFoldersRoot root;
    HostApplication *app = HostApplication::Instance();
    ASSERT_TRUE(app);
    ASSERT_TRUE(com::SUCCEEDED(com::RegisterServerLibrary(QStringLiteral(SCRIBVANE_LIBRARY_PATH))));
    std::unique_ptr<ControlClient> control = ControlClient::Activate(QString::fromLatin1(kScribvaneProgId));
    ASSERT_TRUE(control);
    app->HandEventExceptionsTo(control->LibraryPath());

    // The control's message box is answered as soon as it shows; its texts are kept.
    QStringList shown;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        QString texts;
        for (const QLabel *label : box->findChildren<QLabel *>())
            texts += label->text() + u'\n';
        shown << texts;
        box->done(1);
    });
    answer.start();

    FailingReceiver receiver;
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    EXPECT_TRUE(testsupport::WaitFor([&] { return receiver.taken == 1; }));
    answer.stop();
    app->HandEventExceptionsTo(QString());

    EXPECT_TRUE(receiver.failed);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("The cell went away."))) << shown[0].toStdString();
    const QDir crashes(
        shell::FolderFile(shell::ShellFolder::RoamingAppData, QStringLiteral("Brennaveld/ScribvaneXL/crashdumps")));
    const QStringList logs = crashes.entryList({QStringLiteral("*.log")}, QDir::Files);
    ASSERT_EQ(logs.size(), 1) << crashes.path().toStdString();
    QFile log(crashes.filePath(logs[0]));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(content.contains(QStringLiteral("Message: The cell went away."))) << content.toStdString();
    EXPECT_TRUE(content.contains(QStringLiteral("runtime_error"))) << content.toStdString();
    control.reset();
}
