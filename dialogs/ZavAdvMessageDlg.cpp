/*
 * Shows one message at a time in a modal form and returns the modal result. ZavMessageDlg stores
 * its arguments in the component's fields, and CopyToForm then carries the fields to a newly made
 * form, which is freed once the message is answered. If a script is installed it supplies the
 * answer instead, and it is shared by all components of the program.
 */
#include "dialogs/ZavAdvMessageDlg.h"

#include "platform/shell/CursorGuard.h"

#include <QScopeGuard>

namespace {

TZavAdvMessageDlg::TMessageScript &script()
{
    static TZavAdvMessageDlg::TMessageScript s;
    return s;
}

} // namespace

TZavAdvMessageDlg::TZavAdvMessageDlg(QObject *owner) : QObject(owner) { }

TZavAdvMessageDlg::~TZavAdvMessageDlg() = default;

TZavAdvMessageDlg::TMessageScript TZavAdvMessageDlg::SetMessageScript(TMessageScript s)
{
    // The old script is handed back so that a caller can restore it later.
    auto previous = std::move(script());
    script() = std::move(s);
    return previous;
}

// The order matters in places. The theme precedes setDialogType, which paints the symbol on the
// panel's current colour, and setWide precedes setMessage, which counts lines from the form's
// width.
void TZavAdvMessageDlg::CopyToForm()
{
    TdlgAdvMessage *f = m_form.get();
    f->setAppColor(AppColor);
    if (Font)
        f->setFont(*Font);
    if (FormStyler) {
        f->afsDialog->Enabled = true;
        f->setTheme(FormStyler->Style());
    }
    f->HelpContext = HelpContext;
    f->HelpFile = HelpFile;
    // The Help button's click handler reads the context from this property, while F1 uses the
    // form's HelpContext, so both are set.
    f->btnHelp->setProperty("helpContext", HelpContext);
    f->OnHelp = OnHelp;
    f->setWindowTitle(Caption);
    f->setButtonSet(ButtonSet);
    f->setDefaultButton(DefaultButton);
    f->setImageList(ImageList);
    f->setDialogType(DialogType);
    f->setWide(Wide);
    f->setMessage(Message);
}

int TZavAdvMessageDlg::ZavMessageDlg(const QString &ACaption, const QString &AMessage, rtl::TMsgDlgType ADialogType,
                                     rtl::TMsgDlgButtons AButtonSet, int AHelpContext, rtl::TMsgDlgBtn ADefaultButton)
{
    Caption = ACaption;
    Message = AMessage;
    DialogType = ADialogType;
    ButtonSet = AButtonSet;
    HelpContext = AHelpContext;
    DefaultButton = ADefaultButton;
    // The fields above already hold the request by now, so they reflect the last message even when
    // a script answers it.
    if (script())
        return script()(TMessageRequest{ACaption, AMessage, ADialogType, AButtonSet, AHelpContext, ADefaultButton});

    if (!m_form) {
        // An owner that is not a widget gives a form without a parent window.
        QWidget *ownerWidget = qobject_cast<QWidget *>(parent());
        m_form = std::make_unique<TdlgAdvMessage>(ownerWidget ? ownerWidget->window() : nullptr, Measure);
    }
    // Frees the form after exec(), also when something throws, so Form() is null again between
    // messages.
    const auto freeForm = qScopeGuard([this] { m_form.reset(); });
    const shell::CursorGuard arrow(Qt::ArrowCursor);
    CopyToForm();
    const int result = m_form->exec();
    return result;
}

int TZavAdvMessageDlg::ZavMessageDlg(const QString &ACaption, const QString &AMessage, rtl::TMsgDlgType ADialogType,
                                     rtl::TMsgDlgButtons AButtonSet, int AHelpContext)
{
    // mbClose matches none of the form's buttons, so no button becomes the default and the main
    // panel takes the focus.
    return ZavMessageDlg(ACaption, AMessage, ADialogType, AButtonSet, AHelpContext, rtl::mbClose);
}

#include "moc_ZavAdvMessageDlg.cpp"
