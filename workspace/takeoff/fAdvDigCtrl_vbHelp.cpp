#include "dialogs/AdvStyleLegend.h"
#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "model/TakeoffConstants.h"
#include "model/ZavAdvDrawlistOS.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/ScreenMetrics.h"
#include "workspace/takeoff/fAdvDigCtrl_vb.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

namespace {
constexpr const char *kHelpContextProperty = "helpContext";
constexpr const char *kPreviousCheckedProperty = "previousChecked";

} // namespace

void TfrmAdvDigCtrl_VB::SetHelpContext(QObject *object, int context)
{
    object->setProperty(kHelpContextProperty, context);
}

int TfrmAdvDigCtrl_VB::HelpContextOf(const QObject *object)
{
    return object ? object->property(kHelpContextProperty).toInt() : 0;
}

void TfrmAdvDigCtrl_VB::setHelpMode(bool on)
{
    fHelpMode = on;
    if (on)
        setCursor(Qt::WhatsThisCursor);
    else
        unsetCursor();
    btnHelpMode->setDown(on);
}

bool TfrmAdvDigCtrl_VB::HelpRequested(int HelpContext)
{
    if (!fHelpMode)
        return false;
    TdlgAdvBaseNP::OpenHelp(HelpFile, HelpContext);
    setHelpMode(false);
    return true;
}

// Every action runs its handler through here, so that in help mode the same click, key or menu
// item opens the action's topic and leaves the takeoff as it was.
void TfrmAdvDigCtrl_VB::onExecute(QAction *action, std::function<void()> handler)
{
    // An action of an exclusive group gives the check back to the one it took it from.
    if (QActionGroup *group = action->actionGroup())
        connect(action, &QAction::toggled, group, [group, action](bool on) {
            if (!on)
                group->setProperty(kPreviousCheckedProperty, QVariant::fromValue<QObject *>(action));
        });
    connect(action, &QAction::triggered, this, [this, action, handler = std::move(handler)](bool checked) {
        if (fHelpMode) {
            QActionGroup *group = action->actionGroup();
            auto *previous =
                group ? qobject_cast<QAction *>(group->property(kPreviousCheckedProperty).value<QObject *>()) : nullptr;
            if (group && group->isExclusive() && checked && previous && previous != action)
                previous->setChecked(true);
            else if (action->isCheckable())
                action->setChecked(!checked);
            HelpRequested(HelpContextOf(action));
            return;
        }
        handler();
    });
}

// In help mode a press on a control, a field or an empty spot of a tool bar opens the topic of
// the nearest one that has a topic; the press does not reach the control.
bool TfrmAdvDigCtrl_VB::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pnlStylePaletteDock && event->type() == QEvent::Enter)
        StylePaletteDockEntered();
    if (!fHelpMode || event->type() != QEvent::MouseButtonPress)
        return QDialog::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this || widget == btnHelpMode)
        return QDialog::eventFilter(watched, event);
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *button = qobject_cast<QToolButton *>(w); button && button->defaultAction())
            return QDialog::eventFilter(watched, event);
        if (const int context = w == this ? HelpContext : HelpContextOf(w); context != 0) {
            HelpRequested(context);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAdvDigCtrl_VB::showEvent(QShowEvent *event)
{
    qApp->installEventFilter(this);
    FCurrentDPI = ScreenDpi();
    // A placement saved on a screen of another resolution is scaled to this one, once per read
    // of the settings.
    if (fHaveRestored && !fPlacementScaled) {
        fPlacementScaled = true;
        TPlacementRect &r = FormPosSaver1->WindowPlacement.rcNormalPosition;
        if (Settings.lastDpi > 0 && Settings.lastDpi != FCurrentDPI) {
            const double f = static_cast<double>(FCurrentDPI) / Settings.lastDpi;
            const int width = rtl::RoundToInt(r.width() * f), height = rtl::RoundToInt(r.height() * f);
            r.Left = rtl::RoundToInt(r.Left * f);
            r.Top = rtl::RoundToInt(r.Top * f);
            r.Right = r.Left + width;
            r.Bottom = r.Top + height;
        }
        if (r.width() > 0 && r.height() > 0)
            FormPosSaver1->PlaceWindow(this);
    }
    QDialog::showEvent(event);
}

void TfrmAdvDigCtrl_VB::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    StyleLegend->StyleLegendHide();
    QDialog::hideEvent(event);
}

// A minimised window takes its legend along; restored, the legend opens again where it belongs.
void TfrmAdvDigCtrl_VB::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        if (isMinimized() && StyleLegend->LegendVisible()) {
            const bool wanted = Settings.showStyleLegend;
            StyleLegend->StyleLegendClose();
            Settings.showStyleLegend = wanted;
            fLegendMinimized = true;
        } else if (!isMinimized() && std::exchange(fLegendMinimized, false) && Settings.showStyleLegend) {
            StyleLegend->StyleLegendOpen(fDrawList->CurrentCellList(), pnlMain);
        }
    }
    QDialog::changeEvent(event);
}

void TfrmAdvDigCtrl_VB::DpiChanged(int newDpi)
{
    if (newDpi <= 0 || FCurrentDPI <= 0)
        return;
    const double f = static_cast<double>(newDpi) / FCurrentDPI;
    setMinimumSize(rtl::RoundToInt(minimumWidth() * f), rtl::RoundToInt(minimumHeight() * f));
    FCurrentDPI = newDpi;
}

void TfrmAdvDigCtrl_VB::setTheme(TTMSStyle value)
{
    if (value == fTheme)
        return;
    fTheme = value;
    afsTakeoff->setStyle(value);
    const QString border = rtl::ToQColor(GetStyleBorderColor(value)).name();
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w))
            w->setStyleSheet(QStringLiteral("border: 1px solid %1;").arg(border));
}
