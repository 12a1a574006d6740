#pragma once
#include "platform/rtl/MessageDialogTypes.h"

#include <QString>
#include <functional>

namespace rtl {

// Shows a plain message box and returns the modal result. Tests and scripted runs install a
// service that answers without a window; by default a real box is shown.
using MessageService =
    std::function<int(const QString &caption, const QString &text, TMsgDlgType type, TMsgDlgButtons buttons)>;

void SetMessageService(MessageService service);
int ShowMessageBox(const QString &caption, const QString &text, TMsgDlgType type, TMsgDlgButtons buttons);

} // namespace rtl
