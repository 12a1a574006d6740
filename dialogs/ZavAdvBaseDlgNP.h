#pragma once
#include "dialogs/ZavAdvBaseDlgNPForm.h"

#include <QFont>
#include <QPointer>
#include <memory>
#include <optional>

// The non-visual side of a dialog pair: owners configure it and run it with Execute; the
// descendant creates its form for the run and frees it afterwards.
class TZavAdvBaseDlgNP : public QObject
{
    Q_OBJECT
public:
    explicit TZavAdvBaseDlgNP(QObject *owner);
    ~TZavAdvBaseDlgNP() override;

    QString Caption;
    QPointer<TAdvFormStyler> FormStyler;
    TZavMessageDialogEvent OnMessageEvent;
    rtl::TColor AppColor = 0;
    std::optional<QFont> Font;
    void SetFont(const QFont &font) { Font = font; }
    QString HelpFile;
    bool ShowHints = false;
    int HelpContext = 0;

    virtual void setINIFile(const QString &value) { fINIFile = value; }
    virtual void setINISection(const QString &value) { fINISection = value; }
    virtual QString INIFile() const { return fINIFile; }
    virtual QString INISection() const { return fINISection; }
    virtual bool UseRegistry() const { return fUseRegistry; }
    virtual void setUseRegistry(bool value) { fUseRegistry = value; }
    virtual void setRegKey(const QString &value) { fRegKey = value; }
    virtual QString RegKey() const { return fRegKey; }
    bool UseINI() const { return !UseRegistry(); }
    void setUseINI(bool value) { setUseRegistry(!value); }

    virtual void InitDialog();
    virtual bool Execute();
    virtual int Execute_Int();

    // The form of the current run (none outside a run).
    TdlgAdvBaseNP *Form() const { return fForm.get(); }

    int DoMessageEvent(const QString &ACaption, const QString &AMessage, rtl::TMsgDlgType AMessageType,
                       rtl::TMsgDlgButtons AButtonSet, int AHelpContext, rtl::TMsgDlgBtn ADefaultButton);

protected:
    // The base steps of InitDialog on a form: help, settings, colours, caption, message route,
    // font and theme. A component whose form outlives a run gives it its own form.
    void InitForm(TdlgAdvBaseNP *form);
    // The parent widget for a form this component creates.
    QWidget *ownerWidget() const;
    // Makes the form of a run, owned by the component until FreeForm or the next form.
    template <class Form> Form *CreateForm()
    {
        auto form = std::make_unique<Form>(ownerWidget());
        Form *made = form.get();
        fForm = std::move(form);
        return made;
    }
    void FreeForm() { fForm.reset(); }
    // The form is also a child of the owner's window; that window frees this component (made
    // before the form) first, and with it the form.
    std::unique_ptr<TdlgAdvBaseNP> fForm;

private:
    QString fINIFile, fINISection, fRegKey;
    bool fUseRegistry = false;
};

class TZavAdvBasePanelDlgNP : public TZavAdvBaseDlgNP
{
    Q_OBJECT
public:
    using TZavAdvBaseDlgNP::TZavAdvBaseDlgNP;
};
