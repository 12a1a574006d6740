#include "platform/rtl/MessageService.h"

#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Test discovery runs this binary without the test environment, so the headless
    // platform is chosen here rather than left to ctest.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A real message box would wait for a click that never comes: tests that expect one
    // install their own scripted service; any other box is reported and answered at once.
    rtl::SetMessageService([](const QString &caption, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons) {
        std::fprintf(stderr, "unexpected message box: %s: %s\n", qPrintable(caption), qPrintable(text));
        return static_cast<int>(rtl::mrOk);
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
