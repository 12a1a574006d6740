/*
 * Provides the common modal form: a white panel with OK and Cancel, saved window placement,
 * scaling to the screen's resolution, and help on F1. The first show loads the placement saver
 * before the window appears; showing then runs FormShow and queues FormActivate, which places the
 * window once. Descendants set their size and saver defaults in their constructors, before that
 * first show. Help requests from all forms pass through one replaceable router.
 */
#include "dialogs/ZavAdvBaseDlgNPForm.h"

#include "dialogs/ZavAdvMessageDlg.h"
#include "platform/shell/DesktopUrl.h"
#include "platform/shell/Help.h"
#include "platform/shell/ScreenMetrics.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTimer>

namespace {

THelpRouter desktopHelp()
{
    return [](const QString &helpFile, int context) { TdlgAdvBaseNP::ShowDesktopHelp(helpFile, context); };
}

// Built on first use and shared by all forms. It is returned by reference so that SetHelpRouter
// can exchange it.
THelpRouter &helpRouter()
{
    static THelpRouter router = desktopHelp();
    return router;
}

TZavAdvGlowButton *makeButton(const QString &caption, int result, QWidget *parent)
{
    auto *b = new TZavAdvGlowButton(caption, parent);
    b->ModalResult = result;
    b->setFixedSize(72, 33);
    return b;
}

// The form's hint switch: while it is off, no control of the form shows its tooltip. Tooltips go
// to the control under the mouse, which shows its own unless it has none, so the switch watches
// the application's events rather than the form's.
class HintSwitch : public QObject
{
public:
    // A child of the form, so it goes away with it and m_form needs no check.
    explicit HintSwitch(TdlgAdvBaseNP *form) : QObject(form), m_form(form)
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip || m_form->ShowHints)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        // Returning true swallows the tooltip. A separate window opened from the form has a
        // different window() and keeps its hints.
        return widget && widget->window() == m_form;
    }

private:
    TdlgAdvBaseNP *m_form;
};

} // namespace

TdlgAdvBaseNP::TdlgAdvBaseNP(QWidget *parent) : QDialog(parent)
{
    new HintSwitch(this);
    setBorderStyle(bsDialog);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    resize(kDesignWidth, kDesignHeight);

    afsDialog = new TAdvFormStyler(this);
    afsDialog->setStyle(tsWindows10);
    apsDialog = new TAdvPanelStyler(this);
    ilBase = new TImageList(this, QSize(16, 16));

    new TZavAlignLayout(this);
    pnlDialog = new TZavAlignPanel(this);
    pnlDialog->setAutoFillBackground(true);
    QPalette pal = pnlDialog->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pnlDialog->setPalette(pal);
    SetAlign(pnlDialog, alClient);
    pnlDlgMain = new TZavAdvGroupBox(pnlDialog);
    pnlDlgMain->setShowBorder(false);
    SetAlign(pnlDlgMain, alClient);
    // Resizes of the main panel arrive in eventFilter, which puts the buttons back in the corner.
    pnlDlgMain->installEventFilter(this);

    btnOK = makeButton(QStringLiteral("OK"), rtl::mrOk, pnlDlgMain);
    btnOK->setImage(ilBase, 0);
    btnCancel = makeButton(QStringLiteral("Cancel"), rtl::mrCancel, pnlDlgMain);
    btnCancel->setImage(ilBase, 1);
    btnCancel->setDefault(true);
    placeButtonsOnMainPanel();

    PosSaver = new TFormPosSaver(this);
    PosSaver->setObjectName(QStringLiteral("PosSaver"));
    PosSaver->DefaultCenter = true;
    PosSaver->DefaultWidth = kDesignWidth;
    PosSaver->DefaultHeight = kDesignHeight;
    PosSaver->Restoring = [this](QObject *sender) { PosSaverRestoring(sender); };
    PosSaver->Saving = [this](QObject *sender) { PosSaverSaving(sender); };
    // A settings file that cannot be written reaches the user through the form's own route.
    PosSaver->OnMessageEvent = [this](const QString &caption, const QString &message, rtl::TMsgDlgType type,
                                      rtl::TMsgDlgButtons buttons, int helpContext, rtl::TMsgDlgBtn def, int &result,
                                      QObject *) {
        result = DoMessageEvent(caption, message, type, buttons, helpContext, def);
    };

    // Inside a constructor a descendant's override cannot be reached, and the qualified name makes
    // that plain. PosSaver must exist by now, because FormCreate writes to it.
    TdlgAdvBaseNP::FormCreate();
}

TdlgAdvBaseNP::~TdlgAdvBaseNP()
{
    // A form destroyed while shown is hidden by the destructor; that is not a close to save.
    removeEventFilter(PosSaver);
    // The panel is deleted later, by the QWidget destructor, when this class's part of the form is
    // already gone. Its last events must not be filtered through the form.
    pnlDlgMain->removeEventFilter(this);
}

void TdlgAdvBaseNP::FormCreate()
{
    fActivated = false;
    fWin8Style = false;
    fCurrentStyle = tsCustom;
    setRegKey(QString());
    setUseINI(true);
    // The button images follow the screen through Qt's own scaling of icons.
    fLastPixelsPerInch = shell::ScreenMetrics().pixelsPerInch();
}

// Keeps 8 pixels between the buttons and to the right and bottom edges. In a panel of 340 by 300,
// Cancel (72 by 33) goes to (260, 259) and OK to (180, 259). A button that has been given another
// parent is left alone.
void TdlgAdvBaseNP::placeButtonsOnMainPanel()
{
    const QSize panel = pnlDlgMain->size();
    if (btnCancel->parentWidget() == pnlDlgMain)
        btnCancel->move(panel.width() - btnCancel->width() - 8, panel.height() - btnCancel->height() - 8);
    if (btnOK->parentWidget() == pnlDlgMain)
        btnOK->move(panel.width() - btnCancel->width() - btnOK->width() - 16, panel.height() - btnOK->height() - 8);
}

bool TdlgAdvBaseNP::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pnlDlgMain && event->type() == QEvent::Resize)
        placeButtonsOnMainPanel();
    // The resize is passed on, not consumed, so the panel still handles it itself.
    return QDialog::eventFilter(watched, event);
}

void TdlgAdvBaseNP::setBorderStyle(TFormBorderStyle style)
{
    m_borderStyle = style;
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style == bsDialog || style == bsSingle)
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    if (style == bsSizeable)
        flags |= Qt::WindowMinMaxButtonsHint;
    // Qt hides a visible window when its flags change, so the style belongs before showing; a
    // later call needs a new show.
    setWindowFlags(flags);
    setSizeGripEnabled(false);
}

void TdlgAdvBaseNP::setAppColor(rtl::TColor color)
{
    if (afsDialog->AppColor != color)
        afsDialog->AppColor = color;
}

void TdlgAdvBaseNP::SetTheme(TTMSStyle style)
{
    afsDialog->setStyle(style);
}

void TdlgAdvBaseNP::setINIFile(const QString &value)
{
    PosSaver->IniName = value;
}
void TdlgAdvBaseNP::setRegKey(const QString &value)
{
    PosSaver->RegKey = value;
}
void TdlgAdvBaseNP::setUseINI(bool value)
{
    // The saver stores the opposite flag: INI on means registry off.
    PosSaver->UseRegistry = !value;
}
void TdlgAdvBaseNP::setINISection(const QString &value)
{
    PosSaver->IniSection = value;
}

// The result stays 0 without a handler. While a component runs the form, InitForm has pointed the
// handler at that component.
int TdlgAdvBaseNP::DoMessageEvent(const QString &ACaption, const QString &AMessage, rtl::TMsgDlgType AMessageType,
                                  rtl::TMsgDlgButtons AButtonSet, int AHelpContext, rtl::TMsgDlgBtn ADefaultButton)
{
    int result = 0;
    if (OnMessageEvent)
        OnMessageEvent(ACaption, AMessage, AMessageType, AButtonSet, AHelpContext, ADefaultButton, result, this);
    return result;
}

// The size limits are scaled before the geometry, because setGeometry is held within them: going
// from 144 to 96, the old minimum could keep the window too large. The new resolution is stored
// last and is the base of the next change, so the steps build on each other and not on the design
// size.
void TdlgAdvBaseNP::ResolutionChanged(int newPpi, const QRect &suggested)
{
    const int oldPpi = fLastPixelsPerInch > 0 ? fLastPixelsPerInch : 96;
    ScaleSizeConstraints(this, newPpi, oldPpi);
    setGeometry(suggested);
    RescaleControls(this, newPpi, oldPpi);
    fLastPixelsPerInch = newPpi;
}

// Hands back the previous router so that a caller can restore it later. An empty router brings
// back the desktop help, so there is one to call at any time.
THelpRouter TdlgAdvBaseNP::SetHelpRouter(THelpRouter router)
{
    auto previous = std::move(helpRouter());
    helpRouter() = router ? std::move(router) : desktopHelp();
    return previous;
}

void TdlgAdvBaseNP::OpenHelp(const QString &helpFile, int context)
{
    helpRouter()(helpFile, context);
}

// Text stays empty only when the page was opened, and then no message appears. An empty page gives
// one of two texts, depending on whether a help file was named; a page that does not open gives
// the third.
void TdlgAdvBaseNP::ShowDesktopHelp(const QString &helpFile, int context)
{
    const QUrl page = shell::HelpPage(helpFile, context);
    QString text;
    if (page.isEmpty())
        text = helpFile.isEmpty()
            ? QStringLiteral("The help of Scribvane XL is not installed.")
            : QStringLiteral("The help of Scribvane XL is not installed: the help book %1 or its contents page is "
                             "missing. Reinstall Scribvane XL to restore it.")
                  .arg(QDir::toNativeSeparators(helpFile));
    else if (!shell::OpenUrl(page))
        text = QStringLiteral("The help page %1 could not be opened. Set up a web browser on the desktop to read the "
                              "help.")
                   .arg(page.toLocalFile());
    if (!text.isEmpty())
        TZavAdvMessageDlg(nullptr).ZavMessageDlg(QStringLiteral("Help"), text, rtl::TMsgDlgType::mtError, {rtl::mbOK},
                                                 0);
}

void TdlgAdvBaseNP::PosSaverRestoring(QObject *)
{
    const auto &metrics = shell::ScreenMetrics();
    // A reference into the saver's placement: the fitted rectangle replaces the one PosSaver
    // holds.
    TPlacementRect &rc = PosSaver->WindowPlacement.rcNormalPosition;
    rc = placement::FitDialogToDesign(rc, QSize(PosSaver->DefaultWidth, PosSaver->DefaultHeight),
                                      PosSaver->PixelsPerInch, metrics.pixelsPerInch(), metrics.desktopRect(),
                                      m_borderStyle == bsDialog);
}

void TdlgAdvBaseNP::PosSaverSaving(QObject *)
{
    PosSaver->saveBool(QStringLiteral("Height Adjusted"), true);
    PosSaver->saveInteger(QStringLiteral("Last Screen Pixels per Inch"), shell::ScreenMetrics().pixelsPerInch());
}

void TdlgAdvBaseNP::setVisible(bool visible)
{
    if (visible && !m_loaded) {
        // The saver is configured once the descendant has set its design size.
        m_loaded = true;
        // Runs on the first show only, and before QDialog::setVisible, so the saver is ready when
        // showEvent and FormShow run. Execute_Int counts on this when it asks for a failure.
        PosSaver->Loaded();
    }
    QDialog::setVisible(visible);
}

void TdlgAdvBaseNP::FormShow()
{
    fCurrentStyle = afsDialog->Style();
}

// Reached from both showEvent's timer and changeEvent, whichever comes first. The flag makes the
// placement happen once, so a window the user has moved does not jump back when it is activated
// again.
void TdlgAdvBaseNP::FormActivate()
{
    if (fActivated)
        return;
    if (PosSaver->UsePlacement && PosSaver->Enabled)
        PosSaver->PlaceWindow(this);
    fActivated = true;
}

// Asked by closeEvent only: code that calls done() or reject() directly ends the form without this
// question.
bool TdlgAdvBaseNP::FormCloseQuery()
{
    return true;
}

void TdlgAdvBaseNP::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
    // Works from the geometry at the moment of the change, and from the resolution the form was
    // last scaled to.
    m_dpi.follow(this,
                 [this](int ppi) { ResolutionChanged(ppi, ScaledAtCorner(geometry(), ppi, fLastPixelsPerInch)); });
    // Activation is not reported by every platform; showing counts as activating.
    QTimer::singleShot(0, this, [this] {
        // The form may have been closed before the timer fires; it is not placed then.
        if (isVisible())
            FormActivate();
    });
}

void TdlgAdvBaseNP::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // This event also comes when the window loses activation, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TdlgAdvBaseNP::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // QDialog answers the close of a visible dialog with reject(), so closing the window ends the
    // run as mrCancel.
    QDialog::closeEvent(event);
}

void TdlgAdvBaseNP::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        // A form without a help file offers no help.
        if (!HelpFile.isEmpty())
            helpRouter()(HelpFile, HelpContext);
        // F1 is used up here even without a help file; other keys go on to QDialog, which handles
        // Escape and Enter.
        return;
    }
    QDialog::keyPressEvent(event);
}

void TdlgAdvBaseNP::done(int result)
{
    QDialog::done(result);
}

// Replaces QDialog's own Rejected code, so that callers can compare the result with the rtl
// values.
void TdlgAdvBaseNP::reject()
{
    done(rtl::mrCancel);
}

#include "moc_ZavAdvBaseDlgNPForm.cpp"
