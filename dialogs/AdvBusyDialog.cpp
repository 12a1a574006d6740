#include "dialogs/AdvBusyDialog.h"

#include <QApplication>
#include <QEventLoop>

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
    Gauge = new QProgressBar(gbProgress);
    Gauge->setTextVisible(false);
    Gauge->setMaximum(0);
    Gauge->setValue(0);
    Gauge->hide();

    setButtonsAtBottom(true);
    btnOK->hide();
    btnCancel->ModalResult = 0; // Cancel asks the job to stop; it does not end the dialog
    btnCancel->setDefault(false);
    disconnect(btnCancel, &QPushButton::clicked, nullptr, nullptr);
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    lblCancelling = new QLabel(QStringLiteral("Cancelling. Please be patient."), pnlButtons);
    lblCancelling->setWordWrap(true);
    lblCancelling->setAlignment(Qt::AlignCenter);
    QPalette red = lblCancelling->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblCancelling->setPalette(red);
    lblCancelling->hide();
    pnlButtons->OnResize = [this](QObject *) { layoutButtons(); };
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);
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
    Job.Executing = false;
    Job.CancelPressed = false;
    Job.Failure = nullptr;
    Label3->hide();
}

void TdlgAdvBusy::setProgress(int value)
{
    if (Gauge->value() != value) {
        Gauge->setValue(value);
        ++m_gaugeUpdates;
    }
    if (Job.UseTimer) {
        Timer1->start();
        while (Timer1->isActive())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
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

void TdlgAdvBusy::setFormStyle(TFormStyle style)
{
    const bool onTop = style == fsStayOnTop;
    if (onTop == bool(windowFlags() & Qt::WindowStaysOnTopHint) || isVisible())
        return;
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

void TdlgAdvBusy::CancelClick()
{
    Job.CancelPressed = true;
    lblCancelling->show();
    btnCancel->hide();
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

void TdlgAdvBusy::PostJobMessage()
{
    if (m_posted)
        return;
    m_posted = true;
    QMetaObject::invokeMethod(this, [this] {
        m_posted = false;
        JobMessage();
    }, Qt::QueuedConnection);
}

void TdlgAdvBusy::JobMessage()
{
    if (!Job.OnExecute || Job.Executing) {
        done(rtl::mrAbort);
        return;
    }
    Job.Executing = true;
    try {
        Job.OnExecute(this);
    } catch (...) {
        Job.CancelPressed = true;
        Job.Failure = std::current_exception();
        done(rtl::mrAbort);
    }
}

// ---- component ----

TAdvBusyDialog::TAdvBusyDialog(QObject *owner) : TZavAdvBasePanelDlgNP(owner) {}

TAdvBusyDialog::~TAdvBusyDialog()
{
    for (auto &f : m_retired)
        delete f.data();
    delete fForm.data();
}

bool TAdvBusyDialog::ProgressVisible() const { return fForm ? BusyForm()->ProgressVisible() : m_progressVisible; }
void TAdvBusyDialog::setProgressVisible(bool value)
{
    m_progressVisible = value;
    if (fForm)
        BusyForm()->setProgressVisible(value);
}
int TAdvBusyDialog::ProgressMax() const { return fForm ? BusyForm()->ProgressMax() : m_progressMax; }
void TAdvBusyDialog::setProgressMax(int value)
{
    m_progressMax = value;
    if (fForm)
        BusyForm()->setProgressMax(value);
}
int TAdvBusyDialog::Progress() const { return fForm ? BusyForm()->Progress() : m_progress; }
void TAdvBusyDialog::setProgress(int value)
{
    m_progress = value;
    if (fForm)
        BusyForm()->setProgress(value);
}
bool TAdvBusyDialog::CancelVisible() const { return fForm ? BusyForm()->CancelVisible() : m_cancelVisible; }
void TAdvBusyDialog::setCancelVisible(bool value)
{
    m_cancelVisible = value;
    if (fForm)
        BusyForm()->setCancelVisible(value);
}
bool TAdvBusyDialog::Cancelled() const { return fForm ? BusyForm()->Job.CancelPressed : false; }
void TAdvBusyDialog::setCancelled(bool value)
{
    if (fForm)
        BusyForm()->Job.CancelPressed = value;
}
QString TAdvBusyDialog::StatusMessage() const { return fForm ? BusyForm()->StatusMessage() : QString(); }
void TAdvBusyDialog::setStatusMessage(const QString &value)
{
    if (fForm)
        BusyForm()->setStatusMessage(value);
}
bool TAdvBusyDialog::UseTimer() const { return fForm ? BusyForm()->Job.UseTimer : m_useTimer; }
void TAdvBusyDialog::setUseTimer(bool value)
{
    m_useTimer = value;
    if (fForm)
        BusyForm()->Job.UseTimer = value;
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
    f->Job.OnExecute = OnExecute;
    f->setProgressMax(m_progressMax);
    f->Gauge->setValue(m_progress);
    f->setProgressVisible(m_progressVisible);
    f->setFormStyle(FormStyle);
    f->setCancelVisible(m_cancelVisible);
    f->Job.UseTimer = m_useTimer;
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
