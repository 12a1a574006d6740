#pragma once
#include "dialogs/ZavAdvMessageDlgForm.h"

// A message shown to the user; what the scripted message service receives.
struct TMessageRequest
{
    QString caption;
    QString message;
    rtl::TMsgDlgType type = rtl::TMsgDlgType::mtInformation;
    rtl::TMsgDlgButtons buttons;
    int helpContext = 0;
    rtl::TMsgDlgBtn defaultButton = rtl::mbClose;
};

// The one message box of the system.
class TZavAdvMessageDlg : public QObject
{
    Q_OBJECT
public:
    explicit TZavAdvMessageDlg(QObject *owner);
    ~TZavAdvMessageDlg() override;

    QString Caption;
    QPointer<TAdvFormStyler> FormStyler;
    QPointer<TImageList> ImageList;
    TOnHelpEvent OnHelp;
    rtl::TColor AppColor = 0;
    rtl::TMsgDlgButtons ButtonSet;
    rtl::TMsgDlgBtn DefaultButton = rtl::mbClose;
    rtl::TMsgDlgType DialogType = rtl::TMsgDlgType::mtInformation;
    std::optional<QFont> Font;
    int HelpContext = 0;
    QString HelpFile;
    QString Message;
    bool Wide = false;
    void SetWide(bool wide) { Wide = wide; }
    // Text measuring for the form (the form's font when unset).
    std::shared_ptr<TextMeasure> Measure;

    int ZavMessageDlg(const QString &ACaption, const QString &AMessage, rtl::TMsgDlgType ADialogType,
                      rtl::TMsgDlgButtons AButtonSet, int AHelpContext, rtl::TMsgDlgBtn ADefaultButton);
    int ZavMessageDlg(const QString &ACaption, const QString &AMessage, rtl::TMsgDlgType ADialogType,
                      rtl::TMsgDlgButtons AButtonSet, int AHelpContext);

    // The form of the message being shown (none otherwise).
    TdlgAdvMessage *Form() const { return m_form.get(); }

    // When a script is installed, messages go to it instead of the screen and its answer is the
    // modal result: tests answer every message box this way.
    using TMessageScript = std::function<int(const TMessageRequest &)>;
    static TMessageScript SetMessageScript(TMessageScript script);

protected:
    virtual void CopyToForm();

private:
    // Made for one message and freed after it. It is a child of the owner's window, which frees
    // this component (made before the form) before it could reach the form.
    std::unique_ptr<TdlgAdvMessage> m_form;
};
