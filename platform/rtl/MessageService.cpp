/*
 * Shows a message box through an installed function or, without one, through Qt. Both take the
 * same arguments and answer with a modal result number. The installed function is one object for
 * the whole process, which SetMessageService replaces and ShowMessageBox consults on each call.
 */
#include "platform/rtl/MessageService.h"

#include <QApplication>
#include <QMessageBox>

namespace rtl {

namespace {
// The local static is built on first use, so a service can be installed even while other files'
// globals are being initialized.
MessageService &service()
{
    static MessageService s;
    return s;
}

int showWithQt(const QString &caption, const QString &text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    // QMessageBox needs a QApplication; with none, or only a QCoreApplication, the answer is
    // mrNone and no window is tried.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return mrNone;
    QMessageBox box;
    box.setWindowTitle(caption);
    box.setText(text);
    switch (type) {
    case TMsgDlgType::mtWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case TMsgDlgType::mtError:
        box.setIcon(QMessageBox::Critical);
        break;
    case TMsgDlgType::mtInformation:
        box.setIcon(QMessageBox::Information);
        break;
    case TMsgDlgType::mtConfirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case TMsgDlgType::mtCustom:
        break;
    }
    struct Map
    {
        TMsgDlgBtn button;
        QMessageBox::StandardButton qt;
        int result;
    };
    static const Map kMap[] = {
        {mbYes, QMessageBox::Yes, mrYes},
        {mbNo, QMessageBox::No, mrNo},
        {mbOK, QMessageBox::Ok, mrOk},
        {mbCancel, QMessageBox::Cancel, mrCancel},
        {mbAbort, QMessageBox::Abort, mrAbort},
        {mbRetry, QMessageBox::Retry, mrRetry},
        {mbIgnore, QMessageBox::Ignore, mrIgnore},
        {mbAll, QMessageBox::YesToAll, mrAll},
        {mbNoToAll, QMessageBox::NoToAll, mrNoToAll},
        {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
        {mbHelp, QMessageBox::Help, mrHelp},
        {mbClose, QMessageBox::Close, mrClose},
    };
    QMessageBox::StandardButtons set;
    for (const Map &m : kMap)
        if (buttons.contains(m.button))
            set |= m.qt;
    // An empty set still gets an OK button, whose click comes back as mrOk.
    box.setStandardButtons(set ? set : QMessageBox::StandardButtons(QMessageBox::Ok));
    // exec runs its own event loop until the box closes, so other handlers can run before it
    // returns.
    const int answer = box.exec();
    for (const Map &m : kMap)
        if (answer == m.qt)
            return m.result;
    return mrNone;
}
} // namespace

// Passing an empty function brings the Qt box back, because ShowMessageBox tests for one.
void SetMessageService(MessageService s)
{
    service() = std::move(s);
}

int ShowMessageBox(const QString &caption, const QString &text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    if (service())
        return service()(caption, text, type, buttons);
    return showWithQt(caption, text, type, buttons);
}

} // namespace rtl
