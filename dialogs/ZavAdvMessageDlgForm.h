#pragma once
#include "dialogs/FormScaling.h"
#include "dialogs/ZavAdvControls.h"
#include "dialogs/ZavAdvControlsLabels.h"
#include "platform/rtl/MessageDialogTypes.h"

#include <QDialog>
#include <QFont>
#include <array>
#include <functional>
#include <memory>
#include <optional>

using TOnHelpEvent = std::function<void(int helpContext, QObject *sender)>;

// Measures text in the message form's font; tests put a fake in its place.
class TextMeasure
{
public:
    virtual ~TextMeasure() = default;
    virtual int textHeight(const QString &text) const = 0;
    virtual int textWidth(const QString &text) const = 0;
};

class FontTextMeasure : public TextMeasure
{
public:
    explicit FontTextMeasure(const QFont &font) : m_font(font) { }
    int textHeight(const QString &text) const override;
    int textWidth(const QString &text) const override;

private:
    QFont m_font;
};

// The message text laid out for a form: padded to at least four lines, the label sized to the
// lines, the form made tall enough (never lower than it is).
struct MessageLayout
{
    QString text;
    int lineCount = 0;
    int labelWidth = 0;
    int labelHeight = 0;
    int formHeight = 0;
};
MessageLayout LayoutMessage(const QString &message, const TextMeasure &measure, int formHeight,
                            int mainPanelClientWidth, int labelLeft);

// Left edges of Yes, No, OK, Cancel and Help in the button panel; -1 for a hidden button.
enum TMessageButtonSlot { slotYes, slotNo, slotOK, slotCancel, slotHelp };
std::array<int, 5> LayoutMessageButtons(rtl::TMsgDlgButtons set, int panelWidth, int buttonWidth);

// The message form, made for one message and freed after it.
class TdlgAdvMessage : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 300;
    static constexpr int kDesignHeight = 197;
    static constexpr int kWideMaximum = 750;

    explicit TdlgAdvMessage(QWidget *parent = nullptr, std::shared_ptr<TextMeasure> measure = nullptr);
    ~TdlgAdvMessage() override;

    TAdvFormStyler *afsDialog;
    TZavAlignPanel *pnlDialog;
    TZavAdvGroupBox *pnlDlgMain;
    QLabel *Image1;
    TZavAdvLabel *Label1;
    TZavAdvGroupBox *pnlButtons;
    TZavAdvGlowButton *btnYes, *btnNo, *btnCancel, *btnOK, *btnHelp;
    TImageList *ImageList1;

    void setAppColor(rtl::TColor color) { afsDialog->AppColor = color; }
    void setButtonSet(rtl::TMsgDlgButtons set);
    void setDefaultButton(rtl::TMsgDlgBtn button);
    void setDialogType(rtl::TMsgDlgType type);
    void setImageList(TImageList *images);
    void setMessage(const QString &message);
    void setTheme(TTMSStyle style) { afsDialog->setStyle(style); }
    void setWide(bool wide);
    int HelpContext = 0;
    QString HelpFile;
    TOnHelpEvent OnHelp;
    rtl::TMsgDlgButtons ButtonSet() const { return m_buttons; }
    // The symbol drawn for the dialog type: 0 error, 1 warning, 2 information.
    int ShownSymbol() const { return m_symbol; }
    int LineCount() const { return m_lineCount; }

    void reject() override; // the close button and Escape answer Cancel (2)
    // The screen's logical resolution changed: constraints scale and the suggested rectangle is
    // taken; the controls keep their sizes. Called by itself while the form is shown.
    void ResolutionChanged(int newPpi, const QRect &suggested);
    int LastPixelsPerInch() const { return m_lastPpi; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void layoutButtons();
    std::shared_ptr<TextMeasure> m_measure;
    rtl::TMsgDlgButtons m_buttons;
    int m_symbol = 2;
    int m_lineCount = 0;
    int m_lastPpi = 96;
    TLogicalDpiFollower m_dpi;
};
