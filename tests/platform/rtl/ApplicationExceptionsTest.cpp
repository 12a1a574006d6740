// Invariants: a guarded handler lets nothing escape; what escapes goes to the application's
// exception event with its sender, and without one it is shown as an error box with the
// exception's message; messages come from rtl::Exception, other standard exceptions or neither.
#include "platform/rtl/ApplicationExceptions.h"
#include "platform/rtl/MessageService.h"
#include "platform/rtl/RtlException.h"

#include <QObject>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace rtl;

TEST(ApplicationExceptions, EscapingFailuresReachTheEventOrAnErrorBox)
{
    QObject sender;
    QObject *seenSender = nullptr;
    QString seenMessage;
    SetApplicationOnException([&](QObject *s, const std::exception_ptr &failure) {
        seenSender = s;
        seenMessage = ExceptionMessage(failure);
    });
    GuardedHandler(&sender, [] { throw Exception(QStringLiteral("Units not set")); });
    EXPECT_EQ(seenSender, &sender);
    EXPECT_EQ(seenMessage, QStringLiteral("Units not set"));

    SetApplicationOnException({});
    QString boxText;
    TMsgDlgType boxType = TMsgDlgType::mtCustom;
    SetMessageService([&](const QString &, const QString &text, TMsgDlgType type, TMsgDlgButtons) {
        boxText = text;
        boxType = type;
        return int(mrOk);
    });
    GuardedHandler(nullptr, [] { throw std::runtime_error("disk full"); });
    EXPECT_EQ(boxText, QStringLiteral("disk full"));
    EXPECT_EQ(boxType, TMsgDlgType::mtError);
    // Any further box fails the test, as the test main's own service does.
    SetMessageService([](const QString &caption, const QString &text, TMsgDlgType, TMsgDlgButtons) {
        ADD_FAILURE() << "unexpected message box: " << caption.toStdString() << ": " << text.toStdString();
        return int(mrOk);
    });

    EXPECT_EQ(ExceptionMessage(std::make_exception_ptr(42)), QStringLiteral("Unknown exception"));
    EXPECT_TRUE(ExceptionMessage(nullptr).isEmpty());
}
