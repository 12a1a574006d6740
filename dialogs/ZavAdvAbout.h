#pragma once
#include "dialogs/ZavAdvBaseDlgNP.h"
#include "dialogs/ZavAdvControlsLabels.h"

#include <exception>

// Reads the version texts of a file: the about box is given one by its owner.
class VersionReader
{
public:
    virtual ~VersionReader() = default;
    virtual void setFileName(const QString &fileName) = 0;
    // Reads the version texts of the file named; a file that does not exist raises.
    virtual void Execute() = 0;
    virtual QString FileVerNum() const = 0;
    virtual QString ProdVerNum() const = 0;
    // The file version of the running library itself, whatever file is named.
    virtual QString InstanceVerNum() const = 0;
};

// The about form: the logo, the library's product version and the notice line.
class TZavAdvAbout_Base_Dlg : public TdlgAdvBaseNP
{
    Q_OBJECT
public:
    explicit TZavAdvAbout_Base_Dlg(QWidget *parent = nullptr);

    QString ExeName, XLAName, CopyRight;
    VersionReader *GetVersionInfo1 = nullptr;
    TNotifyEvent OnDoubleClick;
    // A failure of the reader while showing: the run ends and its owner raises it.
    std::exception_ptr Failure;

    TZavAdvGroupBox *Panel1;
    QLabel *ProgramIcon;
    TZavAdvLabel *labelVersion;
    TZavAdvLabel *lblCopyright;

protected:
    void FormShow() override;
    void FormActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The version texts read on showing; a failure ends the run.
    virtual void ShowVersions();
    void layoutPanel();
};

// The about form with the versions of the add-in and of the control library.
class TQyxAdvAbout_Dlg : public TZavAdvAbout_Base_Dlg
{
    Q_OBJECT
public:
    explicit TQyxAdvAbout_Dlg(QWidget *parent = nullptr);
    QString XLAVersion;

    TZavAdvLabel *lblP1, *lblV1; // the add-in
    TZavAdvLabel *lblP2, *lblV2; // the control library

protected:
    void ShowVersions() override;
};

class TZavAdvAboutBox_Base : public TZavAdvBaseDlgNP
{
    Q_OBJECT
public:
    explicit TZavAdvAboutBox_Base(QObject *owner);
    QString ExeName, XLAName, CopyRight;
    TNotifyEvent OnDoubleClick;
    // Not owned.
    VersionReader *Versions = nullptr;
};

// The about box the control's form owns.
class TQyxAdvAboutBox : public TZavAdvAboutBox_Base
{
    Q_OBJECT
public:
    explicit TQyxAdvAboutBox(QObject *owner);
    QString XLAVersion;
    // True; a version that cannot be read raises once the form is gone.
    bool Execute() override;
    void InitDialog() override;
};
