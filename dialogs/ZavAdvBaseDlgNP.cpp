#include "dialogs/ZavAdvBaseDlgNP.h"

#include "platform/rtl/Rounding.h"
#include "platform/shell/ScreenMetrics.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

namespace {

THelpRouter &helpRouter()
{
    static THelpRouter router;
    return router;
}

struct ArrowCursorScope
{
    ArrowCursorScope() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowCursorScope() { QApplication::restoreOverrideCursor(); }
};

TZavAdvGlowButton *makeButton(const QString &caption, int result, QWidget *parent)
{
    auto *b = new TZavAdvGlowButton(caption, parent);
    b->ModalResult = result;
    b->setFixedSize(72, 33);
    return b;
}

} // namespace

// ---- form ----

TdlgAdvBaseNP::TdlgAdvBaseNP(QWidget *parent) : QDialog(parent)
{
    setBorderStyle(bsDialog);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    resize(kDesignWidth, kDesignHeight);

    afsDialog = new TAdvFormStyler(this);
    afsDialog->setStyle(tsWindows10);
    apsDialog = new TAdvPanelStyler(this);
    ilBase = new TImageList(this, QSize(16, 16));

    pnlDialog = new TZavAlignPanel(this);
    pnlDialog->setAutoFillBackground(true);
    QPalette pal = pnlDialog->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pnlDialog->setPalette(pal);
    pnlDialog->setGeometry(rect());
    pnlDlgMain = new TZavAdvGroupBox(pnlDialog);
    pnlDlgMain->setShowBorder(false);
    SetAlign(pnlDlgMain, alClient);

    btnOK = makeButton(QStringLiteral("OK"), rtl::mrOk, pnlDlgMain);
    btnOK->setImage(ilBase, 0);
    btnCancel = makeButton(QStringLiteral("Cancel"), rtl::mrCancel, pnlDlgMain);
    btnCancel->setImage(ilBase, 1);
    btnCancel->setDefault(true);
    btnOK->move(kDesignWidth - 2 * (72 + 8), kDesignHeight - 33 - 8);
    btnCancel->move(kDesignWidth - 72 - 8, kDesignHeight - 33 - 8);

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

    TdlgAdvBaseNP::FormCreate();
}

TdlgAdvBaseNP::~TdlgAdvBaseNP()
{
    // A form destroyed while shown is hidden by the destructor; that is not a close to save.
    removeEventFilter(PosSaver);
}

void TdlgAdvBaseNP::FormCreate()
{
    fActivated = false;
    fWin8Style = false;
    fCurrentStyle = tsCustom;
    setRegKey(QString());
    setUseINI(true);
    const int ppi = shell::ScreenMetrics().pixelsPerInch();
    fLastPixelsPerInch = ppi;
    // The button images are drawn at 96 pixels per inch and follow the screen.
    if (ppi != 96) {
        const QSize s = ilBase->size();
        auto *scaled = new TImageList(
            this, QSize(rtl::RoundToInt(s.width() * ppi / 96.0), rtl::RoundToInt(s.height() * ppi / 96.0)));
        for (int i = 0; i < ilBase->count(); ++i)
            scaled->add(ilBase->image(i).scaled(scaled->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        delete ilBase;
        ilBase = scaled;
        btnOK->setImage(ilBase, 0);
        btnCancel->setImage(ilBase, 1);
    }
}

void TdlgAdvBaseNP::setBorderStyle(TFormBorderStyle style)
{
    m_borderStyle = style;
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style == bsDialog || style == bsSingle)
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    if (style == bsSizeable)
        flags |= Qt::WindowMinMaxButtonsHint;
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
    PosSaver->UseRegistry = !value;
}
void TdlgAdvBaseNP::setINISection(const QString &value)
{
    PosSaver->IniSection = value;
}

int TdlgAdvBaseNP::DoMessageEvent(const QString &ACaption, const QString &AMessage, rtl::TMsgDlgType AMessageType,
                                  rtl::TMsgDlgButtons AButtonSet, int AHelpContext, rtl::TMsgDlgBtn ADefaultButton)
{
    int result = 0;
    if (OnMessageEvent)
        OnMessageEvent(ACaption, AMessage, AMessageType, AButtonSet, AHelpContext, ADefaultButton, result, this);
    return result;
}

void TdlgAdvBaseNP::ResolutionChanged(int newPpi, const QRect &suggested)
{
    const int ppi = fLastPixelsPerInch > 0 ? fLastPixelsPerInch : 96;
    const double r = static_cast<double>(newPpi) / ppi;
    auto scale = [r](int v) { return v >= QWIDGETSIZE_MAX ? v : rtl::RoundToInt(v * r); };
    setMaximumSize(scale(maximumWidth()), scale(maximumHeight()));
    setMinimumSize(scale(minimumWidth()), scale(minimumHeight()));
    setGeometry(suggested);
    fLastPixelsPerInch = newPpi;
}

THelpRouter TdlgAdvBaseNP::SetHelpRouter(THelpRouter router)
{
    auto previous = std::move(helpRouter());
    helpRouter() = std::move(router);
    return previous;
}

void TdlgAdvBaseNP::PosSaverRestoring(QObject *)
{
    const auto &metrics = shell::ScreenMetrics();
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
        PosSaver->Loaded();
    }
    QDialog::setVisible(visible);
}

void TdlgAdvBaseNP::FormShow()
{
    fCurrentStyle = afsDialog->Style();
}

void TdlgAdvBaseNP::FormActivate()
{
    if (fActivated)
        return;
    if (PosSaver->UsePlacement && PosSaver->Enabled)
        PosSaver->PlaceWindow(this);
    fActivated = true;
}

bool TdlgAdvBaseNP::FormCloseQuery()
{
    return true;
}

void TdlgAdvBaseNP::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
    // Activation is not reported by every platform; showing counts as activating.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            FormActivate();
    });
}

void TdlgAdvBaseNP::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TdlgAdvBaseNP::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TdlgAdvBaseNP::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        // A form without a help file offers no help.
        if (!HelpFile.isEmpty() && helpRouter())
            helpRouter()(HelpFile, HelpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TdlgAdvBaseNP::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    pnlDialog->setGeometry(rect());
}

void TdlgAdvBaseNP::done(int result)
{
    QDialog::done(result);
}

void TdlgAdvBaseNP::reject()
{
    done(rtl::mrCancel);
}

// ---- panel form ----

PanelButtonsLayout LayoutPanelButtons(bool bottomAligned, QSize panel, QSize ok, QSize cancel)
{
    PanelButtonsLayout l;
    if (bottomAligned) {
        const int top = (panel.height() - ok.height()) / 2;
        const int cancelLeft = panel.width() - ok.width() - 8;
        l.cancel = QPoint(cancelLeft, top);
        l.ok = QPoint(cancelLeft - cancel.width() - 8, top);
    } else {
        const int left = (panel.width() - ok.width()) / 2;
        l.ok = QPoint(left, 8);
        l.cancel = QPoint(left, 8 + ok.height() + 8);
    }
    return l;
}

TdlgAdvBasePanelNP::TdlgAdvBasePanelNP(QWidget *parent) : TdlgAdvBaseNP(parent)
{
    pnlButtons = new TZavAdvGroupBox(pnlDialog);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->setShowBorder(false);
    pnlButtons->resize(88, pnlDialog->height());
    SetAlign(pnlButtons, alRight);
    btnOK->setParent(pnlButtons);
    btnCancel->setParent(pnlButtons);
    btnOK->show();
    btnCancel->show();
    pnlButtons->OnResize = [this](QObject *sender) { pnlButtonsResize(sender); };
    pnlButtonsResize(pnlButtons);
    setTabOrder(btnOK, btnCancel);
}

void TdlgAdvBasePanelNP::pnlButtonsResize(QObject *)
{
    const auto l = LayoutPanelButtons(GetAlign(pnlButtons) == alBottom, pnlButtons->contentsRect().size(),
                                      btnOK->size(), btnCancel->size());
    btnOK->move(l.ok);
    btnCancel->move(l.cancel);
}

void TdlgAdvBasePanelNP::setButtonsAtBottom(bool bottom)
{
    if (bottom)
        pnlButtons->resize(pnlButtons->width(), 49);
    else
        pnlButtons->resize(88, pnlButtons->height());
    SetAlign(pnlButtons, bottom ? alBottom : alRight);
    pnlButtonsResize(pnlButtons);
}

// ---- component ----

TZavAdvBaseDlgNP::TZavAdvBaseDlgNP(QObject *owner) : QObject(owner) { }

TZavAdvBaseDlgNP::~TZavAdvBaseDlgNP() = default;

QWidget *TZavAdvBaseDlgNP::ownerWidget() const
{
    auto *w = qobject_cast<QWidget *>(parent());
    return w ? w->window() : nullptr;
}

void TZavAdvBaseDlgNP::InitDialog()
{
    TdlgAdvBaseNP *form = fForm;
    if (!form)
        return;
    form->HelpContext = HelpContext;
    form->HelpFile = HelpFile;
    form->setINIFile(INIFile());
    form->setAppColor(AppColor);
    form->setINISection(INISection());
    form->setRegKey(RegKey());
    form->ShowHints = ShowHints;
    form->setUseINI(!UseRegistry());
    form->SetDialogCaption(Caption);
    form->OnMessageEvent = [this](const QString &caption, const QString &message, rtl::TMsgDlgType type,
                                  rtl::TMsgDlgButtons buttons, int helpContext, rtl::TMsgDlgBtn def, int &result,
                                  QObject *) {
        result = DoMessageEvent(caption, message, type, buttons, helpContext, def);
    };
    if (Font)
        form->setFont(*Font);
    if (FormStyler) {
        form->afsDialog->Enabled = true;
        form->SetTheme(FormStyler->Style());
    }
}

int TZavAdvBaseDlgNP::DoMessageEvent(const QString &ACaption, const QString &AMessage, rtl::TMsgDlgType AMessageType,
                                     rtl::TMsgDlgButtons AButtonSet, int AHelpContext, rtl::TMsgDlgBtn ADefaultButton)
{
    int result = 0;
    if (OnMessageEvent)
        OnMessageEvent(ACaption, AMessage, AMessageType, AButtonSet, AHelpContext, ADefaultButton, result, this);
    return result;
}

int TZavAdvBaseDlgNP::Execute_Int()
{
    if (!fForm)
        return rtl::mrCancel;
    InitDialog();
    int result = rtl::mrCancel;
    auto pending = std::make_shared<std::exception_ptr>();
    {
        ArrowCursorScope cursor;
        // A dialog whose settings cannot be opened ends at once; its failure goes to the caller.
        QPointer<TdlgAdvBaseNP> form = fForm;
        QTimer::singleShot(0, form, [form, pending] {
            if (form && (*pending = form->PosSaver->TakeFailure()))
                form->done(rtl::mrCancel);
        });
        result = fForm->exec();
    }
    std::exception_ptr failure = *pending;
    if (!failure && fForm)
        failure = fForm->PosSaver->TakeFailure();
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

bool TZavAdvBaseDlgNP::Execute()
{
    return Execute_Int() == rtl::mrOk;
}

#include "moc_ZavAdvBaseDlgNP.cpp"
