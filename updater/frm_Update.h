#pragma once
#include "control/ZavUpdateService.h"
#include "dialogs/ZavAdvControls.h"
#include "dialogs/ZavAdvControlsLabels.h"
#include "platform/inet/InetClient.h"
#include "platform/shell/ShellExecute.h"
#include "platform/shell/TopLevelWindows.h"
#include "updater/UpdateStatement.h"

#include <QProgressBar>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <memory>

class TZavAdvMessageDlg;
class TZavHTTPGet;

enum TUpdateMessageState { tumsClose, tumsShow, tumsVirus, tumsDownload };

// What the downloader works with besides its command line.
struct TUpdaterEnvironment
{
    TZavUpdateService Service;
    // The maker's public key (PEM). Without it no downloaded file verifies, so none is started.
    QByteArray PublicKeyPem;
    // A PEM file of authorities to trust in place of the system's (empty: the system's).
    QString CertificateAuthorities;
    inet::Limits Limits;
    std::shared_ptr<shell::TopLevelWindows> Windows;
    shell::ShellExecuteFunction Launch;
    // Where the update file goes; empty: "Brennaveld/Updates" below the local application data.
    QString DownloadFolder;
};

// The downloader's one window: asks the user to let it close the host program, closes it,
// downloads the update file with its signed statement, and starts the file only when the maker
// signed it under its name for the version the check offered.
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kClientWidth = 368;
    static constexpr int kClientHeight = 170;
    static constexpr int kDefaultTheme = 20;
    // What the waits for the host program count to: 1500 ticks of 10 ms.
    static constexpr int kCloseTicks = 1500;

    TForm1(const QStringList &parameters, TUpdaterEnvironment environment, QWidget *parent = nullptr);
    ~TForm1() override;

    TZavAlignPanel *pnlForm;
    TZavAdvGroupBox *pnlButtons;
    TZavAdvGlowButton *btnOK;
    TZavAdvGlowButton *btnCancel;
    TZavAdvGroupBox *pnlLabels;
    TZavAdvLabel *lblClose;
    TZavAdvLabel *lblAV;
    TZavAdvGroupBox *pnlProgress;
    TZavAdvLabel *lblProgress;
    QProgressBar *ProgressBar;
    TZavAdvGroupBox *pnlDetails;
    TZavAdvEdit *AdvEdit1, *AdvEdit2, *AdvEdit3;
    TZavAdvOfficeCheckBox *AdvOfficeCheckBox1;
    TAdvFormStyler *afsUpdate;
    TAdvPanelStyler *apsUpdate;
    TZavAdvMessageDlg *ZavAdvMessageDlg;
    QTimer *timClose;

    QString FUpdateFile;
    QString FUpdateFilewithPath;
    QString FDownLoadURL;
    // The version the check offered; only a file the maker signed for it is started.
    TOfferedVersion FOfferedVersion;
    bool FCloseIt = true;
    int FTheme = kDefaultTheme;
    int FNewTheme = kDefaultTheme;
    int FUpdateFileSize = 0;
    QString FClassName, FAppName, FProgName;
    int FCloseCount = 0;
    bool FProgFound = false;
    // Set by Cancel or closing on the window's thread, read by the download's own thread.
    std::atomic<bool> FCancelled = false;
    TUpdateMessageState FMessageState = tumsClose;
    int FSizeDivisor = 1;
    int FCloseLimit = kCloseTicks;

    void btnOKClick();
    void btnCancelClick();
    void ShowDetails();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormCreate(const QStringList &parameters);
    void FormShow();
    void ApplyTheme();
    void StyleChanged();
    // Puts the window in the middle of the screen's work area.
    void CentreOnScreen();
    // The panels take the face of the form's style.
    void PaintFace();
    void SetPageText();
    void CloseHostProgram();
    void timCloseTimer();
    void pnlButtonsResize();
    void ShowPanels(bool labels, bool progress, bool details);
    bool Download();
    void StartUpdate();
    void GetFileStatus(int blockCount, bool &cancel);
    // Runs one download on a thread of its own while this window goes on handling events, so
    // Cancel and the window's painting never wait for the service. Rethrows what it threw.
    int FetchOffThread(TZavHTTPGet &http, const QString &fileURL, const QString &fileName);
    void ShowProgress();
    int ShowMessage(const QString &caption, const QString &text, rtl::TMsgDlgType type, bool wide);
    bool PrepareDestination();

    TUpdaterEnvironment m_env;
    bool m_shown = false;
    bool m_downloading = false;
    bool m_closing = false;
    // The blocks the download's thread has received so far, shown by ShowProgress.
    std::atomic<int> m_blocksReceived = 0;
    QTimer *m_progressTimer = nullptr;
};
