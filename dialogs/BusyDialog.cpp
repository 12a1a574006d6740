/*
 * Runs a caller's job behind a modal window and relays settings to that window through m_settings.
 * Execute prepares the form and enters its modal loop; showing the form queues the job, which then
 * runs inside that loop. A job that returns normally leaves the window open, so the loop goes on
 * until something such as CloseDialog ends it.
 */
#include "dialogs/BusyDialog.h"

TBusyDialog::TBusyDialog(QObject *owner) : QObject(owner)
{
    createForm();
}

TBusyDialog::~TBusyDialog() = default;

void TBusyDialog::createForm()
{
    auto *w = qobject_cast<QWidget *>(parent());
    m_form = std::make_unique<TdlgBusy>(w ? w->window() : nullptr);
}

bool TBusyDialog::ProgressVisible() const
{
    return m_settings.ProgressVisible(m_form.get());
}
void TBusyDialog::setProgressVisible(bool value)
{
    m_settings.setProgressVisible(m_form.get(), value);
}
int TBusyDialog::ProgressMax() const
{
    return m_settings.ProgressMax(m_form.get());
}
void TBusyDialog::setProgressMax(int value)
{
    m_settings.setProgressMax(m_form.get(), value);
}
int TBusyDialog::Progress() const
{
    return m_settings.Progress(m_form.get());
}
void TBusyDialog::setProgress(int value)
{
    m_settings.setProgress(m_form.get(), value);
}
bool TBusyDialog::CancelVisible() const
{
    return m_settings.CancelVisible(m_form.get());
}
void TBusyDialog::setCancelVisible(bool value)
{
    m_settings.setCancelVisible(m_form.get(), value);
}
bool TBusyDialog::Cancelled() const
{
    return m_settings.Cancelled(m_form.get());
}
void TBusyDialog::setCancelled(bool value)
{
    m_settings.setCancelled(m_form.get(), value);
}
QString TBusyDialog::StatusMessage() const
{
    return m_settings.StatusMessage(m_form.get());
}
// InitForm clears the status line, so the text has to be set from within the run.
void TBusyDialog::setStatusMessage(const QString &value)
{
    m_settings.setStatusMessage(m_form.get(), value);
}
bool TBusyDialog::UseTimer() const
{
    return m_settings.UseTimer(m_form.get());
}
void TBusyDialog::setUseTimer(bool value)
{
    m_settings.setUseTimer(m_form.get(), value);
}

void TBusyDialog::Execute()
{
    if (!OnExecute)
        throw eNoExecuteException(QStringLiteral("Busy Dialog OnExecute not assigned."));
    if (!m_form)
        createForm();
    TdlgBusy *f = m_form.get();
    // ScreenCenter must reach the job before InitForm, which reads it to place the window.
    f->Job.ScreenCenter = ScreenCenter;
    f->Job.Tag = Tag;
    f->InitForm();
    f->setWindowTitle(DialogCaption);
    m_settings.ApplyTo(f, OnExecute, FormStyle);
    // A form already showing gets the job queued and this call returns at once, without waiting
    // for the job or raising its failure.
    if (f->isVisible()) {
        f->PostJobMessage();
        return;
    }
    f->exec();
    // The exchange empties Failure before the throw, so the form does not hold on to the
    // exception.
    if (m_form && m_form->Job.Failure)
        std::rethrow_exception(std::exchange(m_form->Job.Failure, nullptr));
}

void TBusyDialog::CloseDialog()
{
    if (m_form)
        m_form->done(rtl::mrOk);
}

void TBusyDialog::FocusOnDialog()
{
    if (m_form)
        m_form->setFocus();
}

#include "moc_BusyDialog.cpp"
