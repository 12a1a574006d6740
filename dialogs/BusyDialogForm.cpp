/*
 * Builds the busy window and starts its job once the window is up. Showing or activating it leads
 * to FormActivate, which queues the job message unless a job is already executing. The job runs on
 * the GUI thread, so setProgress and setStatusMessage pump messages to let the window repaint and
 * Cancel be clicked. InitForm has to come before another run, as it resets the job's flags.
 */
#include "dialogs/BusyDialogForm.h"

#include "dialogs/PosSaver.h"
#include "platform/rtl/MessagePump.h"
#include "platform/shell/ScreenMetrics.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

// Draws on a 64-unit grid scaled to the wanted side: at 32 the factor is 0.5, so the 3-unit pen
// comes out 1.5 pixels wide.
QPixmap HourglassPicture(int side)
{
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = side / 64.0;
    p.scale(s, s);
    p.setPen(QPen(QColor(0x55, 0x3A, 0x1E), 3));
    p.drawLine(14, 6, 50, 6);
    p.drawLine(14, 58, 50, 58);
    QPainterPath glass;
    glass.moveTo(18, 8);
    glass.lineTo(46, 8);
    glass.lineTo(34, 32);
    glass.lineTo(46, 56);
    glass.lineTo(18, 56);
    glass.lineTo(30, 32);
    glass.closeSubpath();
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
    p.setBrush(QColor(0xE8, 0xF0, 0xF8));
    p.drawPath(glass);
    QPainterPath sand;
    sand.moveTo(22, 55);
    sand.lineTo(42, 55);
    sand.lineTo(32, 42);
    sand.closeSubpath();
    p.fillPath(sand, QColor(0xE0, 0xB0, 0x40));
    return pm;
}

TdlgBusy::TdlgBusy(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("dlgBusy"));
    setWindowTitle(QStringLiteral("Calculating"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(10);
    setFont(f);
    setContentsMargins(8, 8, 8, 8);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Base));
    setPalette(pal);

    imgHourglass = new QLabel(this);
    imgHourglass->setPixmap(HourglassPicture(64));
    imgHourglass->setFixedSize(64, 64);
    Label1 = new QLabel(QStringLiteral("Please wait."), this);
    Label1->setAlignment(Qt::AlignCenter);
    Label3 = new QLabel(this);
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setMinimumHeight(36);
    pnlProgress = new QWidget(this);
    pnlProgress->setFixedHeight(24);
    Gauge = NewBusyGauge(pnlProgress);
    pnlBottom = new QWidget(this);
    pnlBottom->setFixedHeight(49);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), pnlBottom);
    btnCancel->setFixedSize(81, 41);
    // Without autoDefault, Enter does not press Cancel.
    btnCancel->setAutoDefault(false);
    lblCancelling = NewCancellingNotice(pnlBottom);
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    Timer1 = NewBusyTimer(this);

    // Top to bottom: the hourglass, "Please wait.", the status line filling its row, the gauge,
    // and the bottom row with Cancel and the cancelling notice in one place, centred.
    auto *rows = new QVBoxLayout(this);
    // With no constraint the layout sets no minimum size on the window, so the exact height
    // changes in setCancelVisible take effect.
    rows->setSizeConstraint(QLayout::SetNoConstraint);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    auto *hourglass = new QHBoxLayout;
    hourglass->addSpacing(8);
    hourglass->addWidget(imgHourglass);
    hourglass->addStretch();
    rows->addLayout(hourglass);
    rows->addWidget(Label1);
    rows->addWidget(Label3, 1);
    auto *gauge = new QVBoxLayout(pnlProgress);
    gauge->setContentsMargins(0, 0, 0, 0);
    gauge->addWidget(Gauge);
    rows->addWidget(pnlProgress);
    auto *bottom = new QGridLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(lblCancelling, 0, 0);
    bottom->addWidget(btnCancel, 0, 0, Qt::AlignCenter);
    rows->addWidget(pnlBottom);
    resize(360, 225);
}

void TdlgBusy::InitForm()
{
    const auto &m = shell::ScreenMetrics();
    QRect area = m.screenRect();
    QWidget *main = TFormPosSaver::ApplicationMainForm();
    if (!Job.ScreenCenter && main && main != this)
        area = main->geometry();
    // On a 1920 by 1080 screen starting at 0, 0, a 360 by 225 window goes to 780, 427; the half
    // pixel is dropped.
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    Job.Reset();
    Label3->clear();
}

void TdlgBusy::setProgressVisible(bool visible)
{
    // Just the gauge is hidden; pnlProgress keeps its 24 pixels, so the window height stays the
    // same.
    Gauge->setVisible(visible);
}

// The message pumping and the timed wait happen even when the value is unchanged, so with UseTimer
// a call takes about half a second or more.
void TdlgBusy::setProgress(int value)
{
    Job.MoveGauge(Gauge, value);
    rtl::ProcessMessages();
    Job.WaitForTimer(Timer1);
}

void TdlgBusy::setCancelVisible(bool visible)
{
    // The test keeps a repeated call from changing the height again. The row starts out visible,
    // so hiding it first takes the window from 225 to 176.
    if (visible != CancelVisible()) {
        pnlBottom->setVisible(visible);
        resize(width(), height() + (visible ? 49 : -49));
    }
    // Undoes an earlier Cancel, even when the row's visibility did not change.
    btnCancel->show();
    lblCancelling->hide();
}

void TdlgBusy::setStatusMessage(const QString &message)
{
    Label3->setText(message);
    rtl::ProcessMessages();
}

void TdlgBusy::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Waits for the event loop, and starts the job even if the window never becomes active. The
    // window may have closed by then, hence the test.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            FormActivate();
    });
}

void TdlgBusy::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TdlgBusy::FormActivate()
{
    lblCancelling->hide();
    // Run ends the form with mrAbort if a job is executing, so activation during a job must not
    // post again.
    if (!Job.Executing)
        PostJobMessage();
}

#include "moc_BusyDialogForm.cpp"
