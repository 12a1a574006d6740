#pragma once
// The one main of every test program: the headless platform without printers, the application
// object the suite needs, and a message service under which any message box a test did not script fails it.
#include "platform/rtl/MessageService.h"
#include "platform/shell/ShellFolders.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

template <typename Application> int RunAllTests(int argc, char **argv)
{
    // Test discovery runs the program without the test environment, so the headless platform is
    // chosen here rather than left to ctest.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test may reach a real printer: the print system is pointed at a server that does not
    // exist, so every machine shows the suite no printer at all.
    qputenv("CUPS_SERVER", "/nonexistent/scribvane-test-print-server");
    // Settings, stores, crash logs and the sockets of listening windows go below a folder of this
    // run's own, never the real home or session, so two runs on one machine never meet. A folder
    // given from outside (a parent test process, or the test's environment) is kept.
    QTemporaryDir folders;
    if (qEnvironmentVariableIsEmpty(shell::kFoldersRootVariable) && folders.isValid())
        qputenv(shell::kFoldersRootVariable, QFile::encodeName(folders.path()));
    // Windows fit the screen they open on: the headless screen is a full-HD desktop's, not the
    // platform's own small one, so a window keeps the size a test gives it.
    QTemporaryDir screenFolder;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && screenFolder.isValid()) {
        const QString screen = screenFolder.filePath(QStringLiteral("screen.json"));
        QFile file(screen);
        if (file.open(QIODevice::WriteOnly) &&
            file.write("{\"screens\":[{\"name\":\"screen\",\"x\":0,\"y\":0,\"width\":1920,\"height\":1080,"
                       "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}\n") > 0) {
            file.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screen));
        }
    }
    Application app(argc, argv);
    // A real message box would wait for a click that never comes. Tests that expect one install
    // their own scripted service; any other box fails the running test and is answered at once.
    rtl::SetMessageService([](const QString &caption, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons) {
        ADD_FAILURE() << "unexpected message box: " << caption.toStdString() << ": " << text.toStdString();
        return static_cast<int>(rtl::mrOk);
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace testsupport
