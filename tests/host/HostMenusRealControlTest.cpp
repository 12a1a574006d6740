// The host's menus with the real control library, activated through the registry as the host
// does it. Invariant: Help > Product Page, chosen with the keys a user presses (Alt+H, then P),
// reaches the control's web page entry, and when the control cannot open the page the host's
// window says the control's own reason.
#include "common/EventLoopWait.h"
#include "common/ScopedFoldersRoot.h"
#include "common/ScopedWebBrowser.h"
#include "control/ScribvaneXL_TLB.h"
#include "host/ControlClient.h"
#include "host/HostSession.h"
#include "host/StuckWindowWatch.h"
#include "host/WorkbookWindow.h"
#include "platform/com/ComActivation.h"
#include "platform/com/ComErrorInfo.h"
#include "platform/rtl/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

TEST(HostMenusRealControl, ProductPageFromTheHelpMenuSaysWhyThePageCannotOpen)
{
    ScopedFoldersRoot root;
    const ScopedWebBrowser browser(ScopedWebBrowser::Kind::None);
    ASSERT_TRUE(com::SUCCEEDED(com::RegisterServerLibrary(QStringLiteral(SCRIBVANE_LIBRARY_PATH))));
    std::unique_ptr<ControlClient> control = ControlClient::Activate(QString::fromLatin1(kScribvaneProgId));
    ASSERT_TRUE(control);
    QStringList said;
    rtl::SetMessageService([&](const QString &, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons) {
        said << text;
        return static_cast<int>(rtl::mrOk);
    });
    {
        // The control's release notes may come at any moment of a session, as they do for the
        // host: they are taken as read, and any other window nobody answers fails the test.
        StuckWindowWatch watch(60000);
        HostSession session(*control);
        WorkbookWindow window(session);
        window.show();
        // The release notes may take the activation for a moment: the window is made active
        // again once they have gone, as a user would click it.
        ASSERT_TRUE(testsupport::WaitFor([&] {
            if (!window.isActiveWindow() && !QApplication::activeModalWidget())
                window.activateWindow();
            return window.isActiveWindow();
        }));
        QTest::keyClick(&window, Qt::Key_H, Qt::AltModifier);
        QMenu *help = window.findChild<QMenu *>(QStringLiteral("HelpMenu"));
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(testsupport::WaitFor([&] { return help->isVisible(); }));
        if (const QString folder = qEnvironmentVariable("SCRIBVANE_SCREENSHOTS"); !folder.isEmpty()) {
            QDir().mkpath(folder);
            help->grab().save(QDir(folder).filePath(QStringLiteral("workbook-help-menu.png")));
        }
        QTest::keyClick(help, Qt::Key_P);
        EXPECT_TRUE(testsupport::WaitFor([&] { return !said.isEmpty(); }));
        // A fresh install names no web server: the control says which setting would.
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said.front().contains(QStringLiteral("The web pages of Scribvane XL are not configured")))
            << said.front().toStdString();
        EXPECT_TRUE(said.front().contains(QStringLiteral("\"Web Host\""))) << said.front().toStdString();
        window.hide();
        EXPECT_EQ(watch.TakeClosed().toStdString(), "") << "a window nobody answered was closed";
    }
    rtl::SetMessageService(nullptr);
    control.reset();
    com::Uninitialize();
}
