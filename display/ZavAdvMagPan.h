#pragma once
#include <functional>
// The base pair of the floating tool windows that accompany a viewer (the magnifier and the pan
// window of every viewer kind): a dialog component that makes its form when shown and frees it
// when hidden, and a sizeable tool form with a zoom slider at the bottom that tells its owner
// when the user, not the program, closes it.
#include "dialogs/WindowMessage.h"
#include "dialogs/ZavAdvBaseDlgNP.h"

#include <QPointer>

class QLabel;
class QSlider;
class QTimer;

RTL_DECLARE_EXCEPTION(eZavMissingEvent, rtl::Exception)

// The message a tool window posts to its owner when the user closed it.
constexpr int kMagPanClosedMessage = WM_USER + 32;

class TfrmAdvMagPan_Base : public TdlgAdvBaseNP
{
    Q_OBJECT
public:
    static constexpr int kClientWidth = 262;
    static constexpr int kClientHeight = 188;
    // Placements are kept with the caption's height, which the first showing takes off again.
    static constexpr int kCaptionAdjustment = 28;

    explicit TfrmAdvMagPan_Base(QWidget *parent = nullptr);

    TZavAlignPanel *Panel1;
    QLabel *Label1;
    TZavAdvTrackBar *TrackBar1;
    QTimer *timResize;

    bool ShowTrackBar() const;
    void setShowTrackBar(bool value);
    // The form's size now.
    int SavedWidth() const { return width(); }
    int SavedHeight() const { return height(); }
    // The size to open at (-1: none).
    void setSavedSize(int width, int height);
    bool AllowCloseButton() const { return FAllowCloseButton; }
    void setAllowCloseButton(bool value);
    QObject *MessageHandle() const { return FMessageHandle; }
    void setMessageHandle(QObject *value) { FMessageHandle = value; }
    bool HaveShown() const { return fHaveShown; }
    bool ProgramClose() const { return FProgramClose; }
    void setProgramClose(bool value) { FProgramClose = value; }
    // True while a step of the form's own runs that lets events run (opening the drawing's
    // viewport does): freeing the form then would leave the step working on a freed form.
    bool InStep() const { return fSteps > 0; }
    // The form frees itself once its running step is over.
    void FreeAfterStep() { fFreeAfterStep = true; }

    void reject() override;

protected:
    void FormShow() override;
    void FormActivate() override;
    bool FormCloseQuery() override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The resize timer ran out: the user has stopped resizing.
    virtual void timResizeTimer();
    void applyWindowFlags();
    void layoutTrackBar();

    // Marks a step of the form's own for as long as it lives (steps may nest); see InStep.
    class Step
    {
    public:
        explicit Step(TfrmAdvMagPan_Base &form);
        ~Step();
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;

    private:
        TfrmAdvMagPan_Base &fForm;
    };

    bool fBusy = false;
    bool fHaveShown = false;
    bool FAllowCloseButton = false;
    QPointer<QObject> FMessageHandle;
    int FSavedWidth = -1;
    int FSavedHeight = -1;
    bool FProgramClose = false;

private:
    int fSteps = 0;
    bool fFreeAfterStep = false;
};

class TZavAdvMagPan_Base : public TZavAdvBaseDlgNP
{
    Q_OBJECT
public:
    explicit TZavAdvMagPan_Base(QObject *owner);
    ~TZavAdvMagPan_Base() override;

    // A form being built that is to be freed once built counts as gone.
    bool Visible() const { return fForm != nullptr && !fFreeWhenBuilt; }
    void setVisible(bool value);
    bool HaveShown() const;
    TfrmAdvMagPan_Base *PanWindow() const { return static_cast<TfrmAdvMagPan_Base *>(fForm.get()); }
    int SavedHeight() const;
    void setSavedHeight(int value) { FSavedHeight = value; }
    int SavedWidth() const;
    void setSavedWidth(int value) { FSavedWidth = value; }
    bool AllowCloseButton() const { return FAllowCloseButton; }
    void setAllowCloseButton(bool value);
    QObject *MessageHandle() const { return FMessageHandle; }
    void setMessageHandle(QObject *value);

    void InitDialog() override;
    virtual void ShowWindow();
    virtual void HideWindow();
    // Closes the form, keeping its size for the next showing.
    void CloseWindow();
    void Restore();
    void Minimize();

protected:
    // Closes and frees the form. While the form is being built it is freed once built instead, and
    // while a step of the form's own runs, once the step is over: neither works on a freed form.
    void closeAndFreeForm();
    // Runs build, which makes the form, unless there is a form: building can let events run (a hide
    // from the window system among them). False when the form was freed meanwhile and is gone. A
    // form being built is kept when it is asked for again meanwhile, even after a free.
    bool buildForm(const std::function<void()> &build);

    bool FAllowCloseButton = false;
    QPointer<QObject> FMessageHandle;
    int FSavedHeight = -1;
    int FSavedWidth = -1;

private:
    bool fBuildingForm = false;
    bool fFreeWhenBuilt = false;
};
