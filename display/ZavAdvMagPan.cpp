/*
 * Runs a floating tool window as a pair: a component that owns the form and outlives it, and the
 * form itself with its zoom slider. The component passes the saved size, close button setting and
 * message target to the form, and takes the size back when it closes it. Before closing, it marks
 * the close as the program's, so that the message to the owner is posted for other closes alone.
 * Freeing is put off while the form is being built or is inside a Step.
 */
#include "display/ZavAdvMagPan.h"

#include <QCloseEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QSlider>
#include <QTimer>
#include <utility>

TfrmAdvMagPan_Base::TfrmAdvMagPan_Base(QWidget *parent) : TdlgAdvBaseNP(parent)
{
    setBorderStyle(bsSizeToolWin);
    setWindowTitle(QStringLiteral("Scribvane Pan Window"));
    btnOK->hide();
    btnCancel->hide();
    Panel1 = new TZavAlignPanel(pnlDlgMain);
    Panel1->resize(kClientWidth, 26);
    SetAlign(Panel1, alBottom);
    // The filter lets the slider follow the panel's own resize events.
    Panel1->installEventFilter(this);
    Label1 = new QLabel(QStringLiteral("Zoom:"), Panel1);
    Label1->move(8, 6);
    Label1->adjustSize();
    TrackBar1 = new TZavAdvTrackBar(Qt::Horizontal, Panel1);
    TrackBar1->setRange(0, 100);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(5);
    timResize = new QTimer(this);
    timResize->setSingleShot(true);
    connect(timResize, &QTimer::timeout, this, [this] { timResizeTimer(); });
    PosSaver->DefaultWidth = kClientWidth;
    // The default height includes the caption, 188 + 28 = 216; FormActivate takes the 28 off
    // again.
    PosSaver->DefaultHeight = kClientHeight + kCaptionAdjustment;
    resize(kClientWidth, kClientHeight);
    applyWindowFlags();
    layoutTrackBar();
}

// Qt hides a window when its flags are set, so a visible one has to be shown again afterwards.
void TfrmAdvMagPan_Base::applyWindowFlags()
{
    const bool shown = isVisible();
    Qt::WindowFlags flags = Qt::Tool | Qt::WindowTitleHint;
    if (FAllowCloseButton)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    if (shown)
        show();
}

bool TfrmAdvMagPan_Base::ShowTrackBar() const
{
    // isVisible would be false for a panel whose form is not showing yet; isHidden tells whether
    // the panel itself was switched off.
    return !Panel1->isHidden();
}

void TfrmAdvMagPan_Base::setShowTrackBar(bool value)
{
    Panel1->setVisible(value);
}

void TfrmAdvMagPan_Base::setSavedSize(int width, int height)
{
    FSavedWidth = width;
    FSavedHeight = height;
}

void TfrmAdvMagPan_Base::setAllowCloseButton(bool value)
{
    // An unchanged value returns early, which keeps a visible window from being hidden and shown
    // for nothing.
    if (value == FAllowCloseButton)
        return;
    FAllowCloseButton = value;
    applyWindowFlags();
}

void TfrmAdvMagPan_Base::reject()
{
    // Escape does not close a tool window; only its close button or its owner does.
}

void TfrmAdvMagPan_Base::FormShow()
{
    TdlgAdvBaseNP::FormShow();
    // The styler's application colour, handed down from the viewer, marks the zoom slider.
    TrackBar1->FollowAppColor(AppColor());
    fHaveShown = true;
    // Cleared at each showing, or a mark left by an earlier program close would silence the
    // message when the user closes the window.
    FProgramClose = false;
}

// Sets the opening size once; later activations return at fActivated until FormCloseQuery clears
// it. A saved size counts if neither part is -1, and it takes precedence over the caption
// correction.
void TfrmAdvMagPan_Base::FormActivate()
{
    if (fActivated)
        return;
    const bool savedSize = FSavedWidth != -1 && FSavedHeight != -1;
    if (savedSize) {
        PosSaver->SetWindowHeight(FSavedHeight);
        PosSaver->SetWindowWidth(FSavedWidth);
    } else if (PosSaver->FirstRestore || fHeightAdjusted) {
        // Sizes kept here are the form's own: only the design default carries the caption.
        PosSaver->AdjustWindowHeight(-kCaptionAdjustment);
    }
    TdlgAdvBaseNP::FormActivate();
    PosSaver->UsePlacement = false;
}

bool TfrmAdvMagPan_Base::FormCloseQuery()
{
    // The size is noted before the base class decides, so it is kept even if the close is refused.
    FSavedWidth = width();
    FSavedHeight = height();
    const bool result = TdlgAdvBaseNP::FormCloseQuery();
    PosSaver->UsePlacement = true;
    fActivated = false;
    return result;
}

// A refused close leaves the window open and posts nothing. For an accepted one FProgramClose
// decides, so program code has to set it before calling close.
void TfrmAdvMagPan_Base::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    if (!FProgramClose)
        PostWindowMessage(FMessageHandle, kMagPanClosedMessage);
}

void TfrmAdvMagPan_Base::resizeEvent(QResizeEvent *event)
{
    TdlgAdvBaseNP::resizeEvent(event);
    // Each resize restarts the second, so timResizeTimer runs once, 1000 ms after the last one.
    timResize->start(1000);
}

void TfrmAdvMagPan_Base::timResizeTimer()
{
    timResize->stop();
}

// Fits the slider between the label and the panel's right edge. With the panel 262 wide and a
// label at 8 that is 40 wide, it starts at 64 and is 190 wide; a panel too narrow gives 0, not a
// negative width. Below 240 pixels the ticks are spaced wider.
void TfrmAdvMagPan_Base::layoutTrackBar()
{
    const int left = Label1->x() + Label1->width() + 16;
    TrackBar1->setGeometry(left, 0, std::max(0, Panel1->width() - 8 - left), Panel1->height());
    TrackBar1->setTickInterval(Panel1->width() >= 240 ? 5 : 10);
}

bool TfrmAdvMagPan_Base::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel1 && event->type() == QEvent::Resize)
        layoutTrackBar();
    return TdlgAdvBaseNP::eventFilter(watched, event);
}

TfrmAdvMagPan_Base::Step::Step(TfrmAdvMagPan_Base &form) : fForm(form)
{
    ++fForm.fSteps;
}

// Only the outermost step frees the form. deleteLater waits for the event loop, since code of the
// form may still be running when the step ends.
TfrmAdvMagPan_Base::Step::~Step()
{
    if (--fForm.fSteps == 0 && fForm.fFreeAfterStep)
        fForm.deleteLater();
}

TZavAdvMagPan_Base::TZavAdvMagPan_Base(QObject *owner) : TZavAdvBaseDlgNP(owner) { }

TZavAdvMagPan_Base::~TZavAdvMagPan_Base()
{
    // In a destructor this call reaches this class's own HideWindow, not an override in a derived
    // class.
    HideWindow();
    closeAndFreeForm();
}

void TZavAdvMagPan_Base::setVisible(bool value)
{
    if (value)
        ShowWindow();
    else if (fForm)
        HideWindow();
}

bool TZavAdvMagPan_Base::HaveShown() const
{
    return PanWindow() && PanWindow()->HaveShown();
}

// An existing form answers with its present height; the stored value serves when there is none.
int TZavAdvMagPan_Base::SavedHeight() const
{
    return PanWindow() ? PanWindow()->SavedHeight() : FSavedHeight;
}

int TZavAdvMagPan_Base::SavedWidth() const
{
    return PanWindow() ? PanWindow()->SavedWidth() : FSavedWidth;
}

void TZavAdvMagPan_Base::setAllowCloseButton(bool value)
{
    FAllowCloseButton = value;
    if (PanWindow())
        PanWindow()->setAllowCloseButton(value);
}

void TZavAdvMagPan_Base::setMessageHandle(QObject *value)
{
    FMessageHandle = value;
    if (PanWindow())
        PanWindow()->setMessageHandle(value);
}

void TZavAdvMagPan_Base::InitDialog()
{
    TZavAdvBaseDlgNP::InitDialog();
    if (PanWindow())
        PanWindow()->setSavedSize(FSavedWidth, FSavedHeight);
}

// Prepares a form that has already been made and does nothing without one. InitDialog hands over
// the saved size.
void TZavAdvMagPan_Base::ShowWindow()
{
    if (!PanWindow())
        return;
    InitDialog();
    PanWindow()->setAllowCloseButton(FAllowCloseButton);
    PanWindow()->setMessageHandle(FMessageHandle);
}

// Just marks the coming close as the program's; the closing itself is done by CloseWindow or
// closeAndFreeForm.
void TZavAdvMagPan_Base::HideWindow()
{
    if (HaveShown())
        PanWindow()->setProgramClose(true);
}

void TZavAdvMagPan_Base::CloseWindow()
{
    if (!HaveShown())
        return;
    // The size is read while the form is still open; the form stays owned here after closing.
    FSavedWidth = PanWindow()->width();
    FSavedHeight = PanWindow()->height();
    PanWindow()->setProgramClose(true);
    PanWindow()->close();
}

void TZavAdvMagPan_Base::closeAndFreeForm()
{
    if (!fForm)
        return;
    // Freeing now would pull the form from under the code building it, so the request is noted and
    // buildForm carries it out.
    if (fBuildingForm) {
        fFreeWhenBuilt = true;
        return;
    }
    TfrmAdvMagPan_Base *form = PanWindow();
    form->setProgramClose(true);
    if (form->isVisible()) {
        FSavedWidth = form->width();
        FSavedHeight = form->height();
        form->close();
    }
    // The form outlives its owner's pointer here: release gives it up without deleting, and the
    // last Step to end deletes it.
    if (form->InStep()) {
        // The component lets go of it at once: a new showing makes a new form.
        form->FreeAfterStep();
        (void)fForm.release();
        return;
    }
    FreeForm();
}

// A free requested during build is carried out afterwards, and false tells the caller not to touch
// the form. If another call finds the form in the meantime, it withdraws that request and the form
// stays.
bool TZavAdvMagPan_Base::buildForm(const std::function<void()> &build)
{
    if (fForm) {
        // The latest request wins: shown again while being built, it is not freed once built.
        fFreeWhenBuilt = false;
        return true;
    }
    fBuildingForm = true;
    fFreeWhenBuilt = false;
    {
        // Cleared even if build throws, and before the call to closeAndFreeForm below, which would
        // otherwise only note the request again.
        const auto built = qScopeGuard([this] { fBuildingForm = false; });
        build();
    }
    if (!std::exchange(fFreeWhenBuilt, false))
        return true;
    closeAndFreeForm();
    return false;
}

void TZavAdvMagPan_Base::Restore()
{
    // Removes the minimized bit alone, so a maximized state is kept.
    if (PanWindow())
        PanWindow()->setWindowState(PanWindow()->windowState() & ~Qt::WindowMinimized);
}

void TZavAdvMagPan_Base::Minimize()
{
    if (PanWindow())
        PanWindow()->setWindowState(PanWindow()->windowState() | Qt::WindowMinimized);
}
