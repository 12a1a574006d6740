#include "dialogs/BusyDialog.h"

#include "platform/shell/ScreenMetrics.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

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

// ---- first-generation form ----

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
    Label1 = new QLabel(QStringLiteral("Please wait."), this);
    Label1->setAlignment(Qt::AlignCenter);
    Label3 = new QLabel(this);
    Label3->setAlignment(Qt::AlignCenter);
    pnlProgress = new QWidget(this);
    Gauge = NewBusyGauge(pnlProgress);
    pnlBottom = new QWidget(this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), pnlBottom);
    btnCancel->setFixedSize(81, 41);
    btnCancel->setAutoDefault(false);
    lblCancelling = NewCancellingNotice(pnlBottom);
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    Timer1 = NewBusyTimer(this);
    resize(360, 225);
}

void TdlgBusy::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const QRect area = contentsRect();
    imgHourglass->setGeometry(area.left() + 8, area.top(), 64, 64);
    Label1->setGeometry(area.left(), area.top() + 64, area.width(), 24);
    Label3->setGeometry(area.left(), area.top() + 90, area.width(), 36);
    pnlProgress->setGeometry(area.left(), area.top() + 128, area.width(), 24);
    Gauge->setGeometry(0, 0, pnlProgress->width(), pnlProgress->height());
    pnlBottom->setGeometry(area.left(), area.bottom() + 1 - 49, area.width(), 49);
    layoutBottom();
}

void TdlgBusy::layoutBottom()
{
    const int w = pnlBottom->width();
    btnCancel->move((w - btnCancel->width()) / 2, (49 - btnCancel->height()) / 2);
    lblCancelling->setGeometry(0, 0, w, 49);
}

void TdlgBusy::InitForm()
{
    const auto &m = shell::ScreenMetrics();
    QRect area = m.screenRect();
    QWidget *main = TFormPosSaver::ApplicationMainForm();
    if (!Job.ScreenCenter && main && main != this)
        area = main->geometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    Job.Reset();
    Label3->clear();
}

void TdlgBusy::setProgressVisible(bool visible)
{
    Gauge->setVisible(visible);
}

void TdlgBusy::setProgress(int value)
{
    Job.MoveGauge(Gauge, value);
    ProcessPendingMessages();
    Job.WaitForTimer(Timer1);
}

void TdlgBusy::setCancelVisible(bool visible)
{
    if (visible != CancelVisible()) {
        pnlBottom->setVisible(visible);
        resize(width(), height() + (visible ? 49 : -49));
    }
    btnCancel->show();
    lblCancelling->hide();
}

void TdlgBusy::setStatusMessage(const QString &message)
{
    Label3->setText(message);
    ProcessPendingMessages();
}

void TdlgBusy::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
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
    if (!Job.Executing)
        PostJobMessage();
}

// ---- first-generation component ----

TBusyDialog::TBusyDialog(QObject *owner) : QObject(owner)
{
    createForm();
}

TBusyDialog::~TBusyDialog()
{
    delete m_form.data();
}

void TBusyDialog::createForm()
{
    auto *w = qobject_cast<QWidget *>(parent());
    m_form = new TdlgBusy(w ? w->window() : nullptr);
}

bool TBusyDialog::ProgressVisible() const
{
    return m_settings.ProgressVisible(m_form);
}
void TBusyDialog::setProgressVisible(bool value)
{
    m_settings.setProgressVisible(m_form, value);
}
int TBusyDialog::ProgressMax() const
{
    return m_settings.ProgressMax(m_form);
}
void TBusyDialog::setProgressMax(int value)
{
    m_settings.setProgressMax(m_form, value);
}
int TBusyDialog::Progress() const
{
    return m_settings.Progress(m_form);
}
void TBusyDialog::setProgress(int value)
{
    m_settings.setProgress(m_form, value);
}
bool TBusyDialog::CancelVisible() const
{
    return m_settings.CancelVisible(m_form);
}
void TBusyDialog::setCancelVisible(bool value)
{
    m_settings.setCancelVisible(m_form, value);
}
bool TBusyDialog::Cancelled() const
{
    return m_settings.Cancelled(m_form);
}
void TBusyDialog::setCancelled(bool value)
{
    m_settings.setCancelled(m_form, value);
}
QString TBusyDialog::StatusMessage() const
{
    return m_settings.StatusMessage(m_form);
}
void TBusyDialog::setStatusMessage(const QString &value)
{
    m_settings.setStatusMessage(m_form, value);
}
bool TBusyDialog::UseTimer() const
{
    return m_settings.UseTimer(m_form);
}
void TBusyDialog::setUseTimer(bool value)
{
    m_settings.setUseTimer(m_form, value);
}

void TBusyDialog::Execute()
{
    if (!OnExecute)
        throw eNoExecuteException(QStringLiteral("Busy Dialog OnExecute not assigned."));
    if (!m_form)
        createForm();
    TdlgBusy *f = m_form;
    f->Job.ScreenCenter = ScreenCenter;
    f->Job.Tag = Tag;
    f->InitForm();
    f->setWindowTitle(DialogCaption);
    m_settings.ApplyTo(f, OnExecute, FormStyle);
    if (f->isVisible()) {
        f->PostJobMessage();
        return;
    }
    f->exec();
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
