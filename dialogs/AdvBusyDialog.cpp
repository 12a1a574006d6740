/*
 * Runs a caller's job behind a modal busy window and passes the job's exception back to the
 * caller. Execute creates or reuses the form, applies the settings and runs it; CloseDialog ends
 * the run and moves the form to m_retired, which Execute empties of hidden forms afterwards. The
 * property accessors all go through m_settings together with the current form, which may be null.
 */
#include "dialogs/AdvBusyDialog.h"

#include "platform/rtl/MessagePump.h"

TAdvBusyDialog::TAdvBusyDialog(QObject *owner) : TZavAdvBasePanelDlgNP(owner) { }

TAdvBusyDialog::~TAdvBusyDialog() = default;

bool TAdvBusyDialog::ProgressVisible() const
{
    return m_settings.ProgressVisible(BusyForm());
}
void TAdvBusyDialog::setProgressVisible(bool value)
{
    m_settings.setProgressVisible(BusyForm(), value);
}
int TAdvBusyDialog::ProgressMax() const
{
    return m_settings.ProgressMax(BusyForm());
}
void TAdvBusyDialog::setProgressMax(int value)
{
    m_settings.setProgressMax(BusyForm(), value);
}
int TAdvBusyDialog::Progress() const
{
    return m_settings.Progress(BusyForm());
}
void TAdvBusyDialog::setProgress(int value)
{
    m_settings.setProgress(BusyForm(), value);
}
bool TAdvBusyDialog::CancelVisible() const
{
    return m_settings.CancelVisible(BusyForm());
}
void TAdvBusyDialog::setCancelVisible(bool value)
{
    m_settings.setCancelVisible(BusyForm(), value);
}
bool TAdvBusyDialog::Cancelled() const
{
    return m_settings.Cancelled(BusyForm());
}
void TAdvBusyDialog::setCancelled(bool value)
{
    m_settings.setCancelled(BusyForm(), value);
}
QString TAdvBusyDialog::StatusMessage() const
{
    return m_settings.StatusMessage(BusyForm());
}
void TAdvBusyDialog::setStatusMessage(const QString &value)
{
    m_settings.setStatusMessage(BusyForm(), value);
}
bool TAdvBusyDialog::UseTimer() const
{
    return m_settings.UseTimer(BusyForm());
}
void TAdvBusyDialog::setUseTimer(bool value)
{
    m_settings.setUseTimer(BusyForm(), value);
}

void TAdvBusyDialog::freeFinishedForms()
{
    // A form still on screen may be inside its modal run, so it stays until a later call.
    std::erase_if(m_retired, [](const std::unique_ptr<TdlgAdvBusy> &form) { return !form->isVisible(); });
}

bool TAdvBusyDialog::Execute()
{
    if (!OnExecute)
        throw eNoExecuteException(QStringLiteral("Busy Dialog OnExecute not assigned."));
    TdlgAdvBusy *f = BusyForm() ? BusyForm() : CreateForm<TdlgAdvBusy>();
    InitDialog();
    f->Job.ScreenCenter = ScreenCenter;
    f->Job.Tag = Tag;
    f->InitForm();
    m_settings.ApplyTo(f, OnExecute, FormStyle);
    // The form is already up, for instance when Execute is called again during a job: the new job
    // is posted to it rather than starting a second modal run.
    if (f->isVisible()) {
        f->PostJobMessage();
        return true;
    }
    // The form may be destroyed during the modal run; QPointer then turns null, where a plain
    // pointer would dangle.
    QPointer<TdlgAdvBusy> running = f;
    Execute_Int();
    // The failure is taken out before freeFinishedForms can delete the form holding it, and the
    // exchange clears it so that a reused form does not report it twice.
    std::exception_ptr failure = running ? std::exchange(running->Job.Failure, nullptr) : nullptr;
    freeFinishedForms();
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

void TAdvBusyDialog::CloseDialog()
{
    TdlgAdvBusy *f = BusyForm();
    if (!f)
        return;
    // The modal run is ended and pending messages are handled while fForm still owns the form;
    // only then is ownership moved. Deleting it here could destroy a form whose modal loop is
    // still on the call stack.
    f->done(rtl::mrOk);
    rtl::ProcessMessages();
    f->close();
    // The form is forgotten; it is freed once its modal run is over.
    m_retired.emplace_back(static_cast<TdlgAdvBusy *>(fForm.release()));
}

void TAdvBusyDialog::FocusOnDialog()
{
    if (fForm)
        fForm->setFocus();
}

#include "moc_AdvBusyDialog.cpp"
