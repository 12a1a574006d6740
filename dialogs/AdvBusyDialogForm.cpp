/*
 * Builds the themed window shown while a job runs, and steers that job through the form's Job
 * member. Activation posts the job, and the setters then update the gauge, the status line and the
 * cancel row. Cancel passes the request to Job and leaves the window open.
 */
#include "dialogs/AdvBusyDialogForm.h"

#include "platform/rtl/MessagePump.h"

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

    // Three boxes from the top of the main panel, 8 pixels apart: the hourglass beside "Please
    // wait.", the status line centred in its box, the gauge.
    pnlDlgMain->alignLayout()->setContentsMargins(8, 8, 8, 8);
    pnlDlgMain->alignLayout()->setSpacing(8);
    auto box = [this](int height, int margin) {
        auto *b = new TZavAdvGroupBox(pnlDlgMain);
        b->resize(b->width(), height);
        SetAlign(b, alTop);
        b->alignLayout()->setContentsMargins(margin, margin, margin, margin);
        b->alignLayout()->setSpacing(margin);
        return b;
    };
    // The height is the 64 pixel picture plus a margin of 8 above and below: 64 + 16 = 80.
    gbHourglass = box(80, 8);
    imgHourglass = new QLabel(gbHourglass);
    imgHourglass->setPixmap(HourglassPicture(64));
    imgHourglass->resize(64, 64);
    SetAlign(imgHourglass, alLeft);
    Label1 = new QLabel(QStringLiteral("Please wait."), gbHourglass);
    Label1->setAlignment(Qt::AlignCenter);
    SetAlign(Label1, alClient);
    gbStatus = box(48, 4);
    Label3 = new QLabel(gbStatus);
    Label3->setAlignment(Qt::AlignCenter);
    Label3->hide();
    SetAlign(Label3, alClient);
    gbProgress = box(32, 6);
    Gauge = NewBusyGauge(gbProgress);
    SetAlign(Gauge, alClient);

    setButtonsAtBottom(true);
    btnOK->hide();
    btnCancel->ModalResult = 0; // Cancel asks the job to stop; it does not end the dialog
    btnCancel->setDefault(false);
    // Drops every handler on the click, those of the base form included. It has to come before the
    // connect below, which it would otherwise undo as well.
    disconnect(btnCancel, &QPushButton::clicked, nullptr, nullptr);
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    lblCancelling = NewCancellingNotice(pnlButtons);
    SetAlign(lblCancelling, alClient);
    pnlButtons->OnResize = [this](QObject *) { layoutButtons(); };
    Timer1 = NewBusyTimer(this);
    // Centres the button for the present size, without waiting for a first resize.
    layoutButtons();
}

void TdlgAdvBusy::layoutButtons()
{
    const int w = pnlButtons->width(), h = pnlButtons->height();
    btnCancel->move((w - btnCancel->width()) / 2, (h - btnCancel->height()) / 2);
}

void TdlgAdvBusy::InitForm()
{
    // Label3 is hidden but keeps its text, so StatusMessage still returns the previous message
    // until a new one is set.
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
    // The height changes only when the row really appears or goes, so repeated calls do not add
    // up. With a row 20 high, hiding it takes the window from 307 to 287.
    if (visible != CancelVisible()) {
        const int row = pnlButtons->height();
        pnlButtons->setVisible(visible);
        resize(width(), height() + (visible ? row : -row));
        pnlDialog->Realign();
    }
    // Done even when the row's visibility stays the same: it puts the Cancel button back in place
    // of the cancelling notice.
    btnCancel->show();
    lblCancelling->hide();
}

void TdlgAdvBusy::setStatusMessage(const QString &message)
{
    Label3->setText(message);
    Label3->setVisible(!message.isEmpty());
    // Lets the new text be painted while the job keeps this thread busy. Other waiting events,
    // such as a click on Cancel, may be handled inside this call too.
    rtl::ProcessMessages();
}

void TdlgAdvBusy::FormActivate()
{
    TdlgAdvBasePanelNP::FormActivate();
    if (!isVisible())
        return;
    lblCancelling->hide();
    // Activation comes again whenever the user returns to the window; a job already executing must
    // not be posted a second time.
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

#include "moc_AdvBusyDialogForm.cpp"
