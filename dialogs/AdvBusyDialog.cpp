#include "dialogs/AdvBusyDialog.h"

TdlgAdvBusy::TdlgAdvBusy(QWidget *parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvBusy"));
    setWindowTitle(QStringLiteral("Calculating"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setMinimumSize(454, 279);
    setMaximumSize(640, 480);
    resize(454, 307);
    PosSaver->DefaultWidth = 454;
    PosSaver->DefaultHeight = 307;

    gbHourglass = new TZavAdvGroupBox(pnlDlgMain);
    imgHourglass = new QLabel(gbHourglass);
    imgHourglass->setPixmap(HourglassPicture(64));
    Label1 = new QLabel(QStringLiteral("Please wait."), gbHourglass);
    Label1->setAlignment(Qt::AlignCenter);
    gbStatus = new TZavAdvGroupBox(pnlDlgMain);
    Label3 = new QLabel(gbStatus);
    Label3->setAlignment(Qt::AlignCenter);
    Label3->hide();
    gbProgress = new TZavAdvGroupBox(pnlDlgMain);
    Gauge = NewBusyGauge(gbProgress);

    setButtonsAtBottom(true);
    btnOK->hide();
    btnCancel->ModalResult = 0; // Cancel asks the job to stop; it does not end the dialog
    btnCancel->setDefault(false);
    disconnect(btnCancel, &QPushButton::clicked, nullptr, nullptr);
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    lblCancelling = NewCancellingNotice(pnlButtons);
    pnlButtons->OnResize = [this](QObject *) { layoutButtons(); };
    Timer1 = NewBusyTimer(this);
    layoutButtons();
    layoutBoxes();
}

void TdlgAdvBusy::layoutButtons()
{
    const int w = pnlButtons->width(), h = pnlButtons->height();
    btnCancel->move((w - btnCancel->width()) / 2, (h - btnCancel->height()) / 2);
    lblCancelling->setGeometry(0, 0, w, h);
}

void TdlgAdvBusy::layoutBoxes()
{
    const int w = pnlDlgMain->width() > 0 ? pnlDlgMain->width() : width();
    gbHourglass->setGeometry(8, 8, w - 16, 80);
    imgHourglass->setGeometry(8, 8, 64, 64);
    Label1->setGeometry(80, 8, gbHourglass->width() - 88, 64);
    gbStatus->setGeometry(8, 96, w - 16, 48);
    Label3->setGeometry(4, 4, gbStatus->width() - 8, gbStatus->height() - 8);
    gbProgress->setGeometry(8, 152, w - 16, 32);
    Gauge->setGeometry(6, 6, gbProgress->width() - 12, gbProgress->height() - 12);
}

void TdlgAdvBusy::resizeEvent(QResizeEvent *event)
{
    TdlgAdvBasePanelNP::resizeEvent(event);
    layoutBoxes();
    layoutButtons();
}

void TdlgAdvBusy::InitForm()
{
    Job.Reset();
    Label3->hide();
}

void TdlgAdvBusy::setProgress(int value)
{
    Job.MoveGauge(Gauge, value);
    Job.WaitForTimer(Timer1);
}

void TdlgAdvBusy::setCancelVisible(bool visible)
{
    if (visible != CancelVisible()) {
        const int row = pnlButtons->height();
        pnlButtons->setVisible(visible);
        resize(width(), height() + (visible ? row : -row));
        pnlDialog->Realign();
    }
    btnCancel->show();
    lblCancelling->hide();
}

void TdlgAdvBusy::setStatusMessage(const QString &message)
{
    Label3->setText(message);
    Label3->setVisible(!message.isEmpty());
    Label3->setGeometry(4, 4, gbStatus->width() - 8, gbStatus->height() - 8);
    ProcessPendingMessages();
}

void TdlgAdvBusy::FormActivate()
{
    TdlgAdvBasePanelNP::FormActivate();
    if (!isVisible())
        return;
    lblCancelling->hide();
    if (!Job.Executing)
        PostJobMessage();
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

void TdlgAdvBusy::PosSaverRestoring(QObject *sender)
{
    TdlgAdvBasePanelNP::PosSaverRestoring(sender);
    // A busy window never comes back minimised or maximised.
    if (PosSaver->WindowState != wsNormal)
        PosSaver->SetWindowState(wsNormal);
}

// ---- component ----

TAdvBusyDialog::TAdvBusyDialog(QObject *owner) : TZavAdvBasePanelDlgNP(owner) { }

TAdvBusyDialog::~TAdvBusyDialog()
{
    for (auto &f : m_retired)
        delete f.data();
    delete fForm.data();
}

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
    for (auto it = m_retired.begin(); it != m_retired.end();) {
        if (!*it || !(*it)->isVisible()) {
            delete it->data();
            it = m_retired.erase(it);
        } else {
            ++it;
        }
    }
}

bool TAdvBusyDialog::Execute()
{
    if (!OnExecute)
        throw eNoExecuteException(QStringLiteral("Busy Dialog OnExecute not assigned."));
    if (!fForm)
        fForm = new TdlgAdvBusy(ownerWidget());
    TdlgAdvBusy *f = BusyForm();
    InitDialog();
    f->Job.ScreenCenter = ScreenCenter;
    f->Job.Tag = Tag;
    f->InitForm();
    m_settings.ApplyTo(f, OnExecute, FormStyle);
    if (f->isVisible()) {
        f->PostJobMessage();
        return true;
    }
    QPointer<TdlgAdvBusy> running = f;
    Execute_Int();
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
    f->done(rtl::mrOk);
    ProcessPendingMessages();
    f->close();
    // The form is forgotten; it is freed once its modal run is over.
    m_retired.push_back(f);
    fForm = nullptr;
}

void TAdvBusyDialog::FocusOnDialog()
{
    if (fForm)
        fForm->setFocus();
}

#include "moc_AdvBusyDialog.cpp"
