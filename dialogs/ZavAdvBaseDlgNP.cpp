/*
 * Runs a form modally for a component that holds its settings, and turns the form's result into a
 * return value or an exception. A descendant creates the form first; Execute then goes through
 * Execute_Int, which calls InitDialog to pass the settings on before the form is shown. Messages
 * raised by the form come back through the component's own handler.
 */
#include "dialogs/ZavAdvBaseDlgNP.h"

#include "platform/shell/CursorGuard.h"

#include <QTimer>

TZavAdvBaseDlgNP::TZavAdvBaseDlgNP(QObject *owner) : QObject(owner) { }

TZavAdvBaseDlgNP::~TZavAdvBaseDlgNP() = default;

QWidget *TZavAdvBaseDlgNP::ownerWidget() const
{
    auto *w = qobject_cast<QWidget *>(parent());
    return w ? w->window() : nullptr;
}

void TZavAdvBaseDlgNP::InitDialog()
{
    InitForm(fForm.get());
}

void TZavAdvBaseDlgNP::InitForm(TdlgAdvBaseNP *form)
{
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
    // The handler captures this component, which must outlive any message the form raises.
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

// Returns 0 when no handler is set, so the message is then not shown and callers get no button.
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
    QPointer<TdlgAdvBaseNP> form = fForm.get();
    {
        const shell::CursorGuard arrow(Qt::ArrowCursor);
        // A dialog whose settings cannot be opened ends at once; its failure goes to the caller.
        QTimer::singleShot(0, form, [form, pending] {
            if (form && (*pending = form->PosSaver->TakeFailure()))
                form->done(rtl::mrCancel);
        });
        result = form->exec();
    }
    std::exception_ptr failure = *pending;
    // Picks up a failure that came after the timer's check. It is rethrown only here, outside the
    // event loop and after the cursor guard has ended.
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
