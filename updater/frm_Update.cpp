/*
 * Runs the updater's window from reading the parameters to handing the downloaded program to the
 * system. The constructor builds the panels and prepares the target folder; the first show then
 * queues either a close or the closing of the host program. After that, clicks on OK move
 * FMessageState from tumsShow through tumsVirus to tumsDownload, where the file is fetched,
 * checked and started. Each transfer has its own thread while a local event loop keeps the window
 * responsive, with progress and cancelling passed through FCancelled and m_blocksReceived. Closing
 * during a transfer becomes a cancel, because the waiting code still uses the form.
 */
#include "updater/frm_Update.h"

#include "control/ZavHTTP.h"
#include "dialogs/ZavAdvMessageDlg.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/MessagePump.h"
#include "platform/rtl/MessageService.h"
#include "platform/shell/ScreenMetrics.h"
#include "platform/shell/ShellFolders.h"
#include "platform/shell/WindowFit.h"
#include "updater/UpdateMessages.h"
#include "updater/UpdateParameters.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <algorithm>
#include <cerrno>
#include <exception>
#include <thread>
#include <unistd.h>

namespace {

// Used on both label pages: in the lower label at first, then in the upper one, when the lower one
// tells the user to press OK.
const QString kRecommendation =
    QStringLiteral("Brennaveld recommends disabling virus checking during the update process.");
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 33;
constexpr int kButtonPanelHeight = 49;
constexpr rtl::TColor kAppColor = rtl::MakeColor(14851584);
// The size of an update whose size is not known, as the progress bar's maximum.
constexpr int kUnknownSizeMaximum = 536870911;
// The system's code for a file name it cannot use.
constexpr int kInvalidName = 123;

constexpr QFile::Permissions kOthers =
    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// The folder a downloaded program starts from must be this user's alone.
bool isPrivateFolder(const QString &folder)
{
    const QFileInfo info(folder);
    // One group or other bit is enough to fail: mode 0700 passes, 0750 does not. The effective
    // user is compared because new files are created under that id.
    return info.isDir() && info.ownerId() == ::geteuid() && !(info.permissions() & kOthers);
}

// A borderless panel of the form, laid out by its alignment.
TZavAdvGroupBox *makePanel(const char *name, TAlign align, QWidget *parent)
{
    auto *panel = new TZavAdvGroupBox(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setShowBorder(false);
    SetAlign(panel, align);
    return panel;
}

TZavAdvGlowButton *makeButton(const QString &caption, QWidget *parent)
{
    auto *button = new TZavAdvGlowButton(caption, parent);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    return button;
}

} // namespace

TForm1::TForm1(const QStringList &parameters, TUpdaterEnvironment environment, QWidget *parent)
    : QWidget(parent), m_env(std::move(environment))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Scribvane XL Update"));
    resize(kClientWidth, kClientHeight);
    setMinimumSize(kClientWidth, kClientHeight);

    afsUpdate = new TAdvFormStyler(this);
    afsUpdate->AppColor = kAppColor;
    afsUpdate->setStyle(tsWindows10);
    apsUpdate = new TAdvPanelStyler(this);
    apsUpdate->FaceColor = rtl::clWhite;

    pnlForm = new TZavAlignPanel(this);
    pnlForm->setAutoFillBackground(true);
    // StyleChanged cannot be called yet because it also colours lblClose, which is created further
    // down. This call needs just the styler and pnlForm.
    PaintFace();
    pnlForm->setGeometry(rect());

    pnlButtons = makePanel("pnlButtons", alBottom, pnlForm);
    pnlButtons->resize(kClientWidth, kButtonPanelHeight);
    btnOK = makeButton(QStringLiteral("OK"), pnlButtons);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = makeButton(QStringLiteral("Cancel"), pnlButtons);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setDefault(true);
    // Set after both buttons exist, since the handler moves them.
    pnlButtons->OnResize = [this](QObject *) { pnlButtonsResize(); };
    connect(btnOK, &QPushButton::clicked, this, &TForm1::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TForm1::btnCancelClick);

    pnlLabels = makePanel("pnlLabels", alClient, pnlForm);
    lblClose = new TZavAdvLabel(QString(), pnlLabels);
    lblClose->setObjectName(QStringLiteral("lblClose"));
    lblClose->setWordWrap(true);
    lblClose->setGeometry(16, 12, kClientWidth - 32, 64);
    lblAV = new TZavAdvLabel(kRecommendation, pnlLabels);
    lblAV->setObjectName(QStringLiteral("lblAV"));
    lblAV->setWordWrap(true);
    lblAV->setGeometry(16, 80, kClientWidth - 32, 36);

    // The labels, progress and details panels fill the same area, so the latter two start hidden
    // and ShowPanels switches between them. Whether this one is hidden also tells btnCancelClick
    // what Cancel means.
    pnlProgress = makePanel("pnlProgress", alClient, pnlForm);
    lblProgress = new TZavAdvLabel(QString(), pnlProgress);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setGeometry(16, 24, kClientWidth - 32, 20);
    ProgressBar = new QProgressBar(pnlProgress);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(16, 52, kClientWidth - 32, 20);
    ProgressBar->setTextVisible(false);
    pnlProgress->hide();

    pnlDetails = makePanel("pnlDetails", alClient, pnlForm);
    const char *captions[] = {"URL:", "Filename:", "Size(KB):"};
    // Runs parallel to the captions. The entries point at the members themselves, so the loop sets
    // AdvEdit1 to AdvEdit3, with rows at 12, 38 and 64; the check box below takes the fourth row
    // at 90.
    TZavAdvEdit **edits[] = {&AdvEdit1, &AdvEdit2, &AdvEdit3};
    for (int i = 0; i < 3; ++i) {
        auto *label = new TZavAdvLabel(QString::fromLatin1(captions[i]), pnlDetails);
        label->setGeometry(16, 12 + i * 26, 64, 22);
        *edits[i] = new TZavAdvEdit(pnlDetails);
        (*edits[i])->setReadOnly(true);
        (*edits[i])->setGeometry(84, 12 + i * 26, kClientWidth - 100, 22);
    }
    AdvOfficeCheckBox1 = new TZavAdvOfficeCheckBox(QStringLiteral("License Version"), pnlDetails);
    AdvOfficeCheckBox1->setGeometry(84, 12 + 3 * 26, 160, 22);
    // Disabled because it only reports whether the file name contains "L_".
    AdvOfficeCheckBox1->setEnabled(false);
    pnlDetails->hide();

    ZavAdvMessageDlg = new TZavAdvMessageDlg(this);
    ZavAdvMessageDlg->Caption = QStringLiteral("Scribvane XL Update");
    ZavAdvMessageDlg->FormStyler = afsUpdate;

    // Not started here; CloseHostProgram runs it while it waits for the host's window to go.
    timClose = new QTimer(this);
    timClose->setInterval(10);
    connect(timClose, &QTimer::timeout, this, &TForm1::timCloseTimer);
    // The window reads the block counter at this pace, so the number of repaints does not grow
    // with the speed of the transfer.
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(50);
    connect(m_progressTimer, &QTimer::timeout, this, &TForm1::ShowProgress);

    StyleChanged();
    // Has to come last: it fills the edit boxes and may open the message dialog, which uses the
    // styler.
    FormCreate(parameters);
}

TForm1::~TForm1() = default;

int TForm1::ShowMessage(const QString &caption, const QString &text, rtl::TMsgDlgType type, bool wide)
{
    ZavAdvMessageDlg->SetWide(wide);
    const int result =
        ZavAdvMessageDlg->ZavMessageDlg(caption, text, type, rtl::TMsgDlgButtons{rtl::mbOK}, 0, rtl::mbOK);
    // The form has one dialog object for its messages, so the width is put back for the next one.
    ZavAdvMessageDlg->SetWide(false);
    return result;
}

void TForm1::FormCreate(const QStringList &parameters)
{
    // FCloseIt makes FormShow queue a close instead of starting the update. It is set for a wrong
    // parameter count here and for an unusable folder at the end.
    FCloseIt = parameters.size() != TUpdateParameters::kCount;
    if (FCloseIt) {
        ShowMessage(QStringLiteral("Download Information Error"), ParameterCountError(parameters),
                    rtl::TMsgDlgType::mtError, false);
        return;
    }
    QString serviceAddress = m_env.Service.Host;
    // 443 is the default port of https and is left out of the address; port 8443 would give
    // "host:8443".
    if (m_env.Service.Port != 443)
        serviceAddress += u':' + QString::number(m_env.Service.Port);
    const TUpdateParameters p = ParseUpdateParameters(parameters, serviceAddress);
    FDownLoadURL = p.DownLoadURL;
    FUpdateFile = p.UpdateFile;
    FOfferedVersion = p.OfferedVersion;
    FUpdateFileSize = p.UpdateFileSize;
    FNewTheme = p.NewTheme;
    FClassName = p.ClassName;
    FAppName = p.AppName;
    FProgName = p.ProgName;
    AdvEdit1->setText(FDownLoadURL);
    AdvEdit2->setText(FUpdateFile);
    AdvEdit3->setText(p.UpdateFileSizeText);
    // Download makes the same test to choose the account it logs in with.
    AdvOfficeCheckBox1->setChecked(FUpdateFile.contains(QLatin1String("L_")));
    setWindowTitle(FAppName + QStringLiteral(" Update"));
    FCloseIt = !PrepareDestination();
}

bool TForm1::PrepareDestination()
{
    // A folder set in the environment takes precedence over the one under the user's application
    // data.
    QString folder = m_env.DownloadFolder;
    if (folder.isEmpty()) {
        const QString base = shell::FolderPath(shell::ShellFolder::LocalAppData);
        if (base.isEmpty()) {
            ShowMessage(QStringLiteral("System Error"),
                        QStringLiteral("Error: ") + QString::number(errno) + QStringLiteral(" getting AppData path."),
                        rtl::TMsgDlgType::mtError, true);
            return false;
        }
        folder = base + QStringLiteral("/Brennaveld/Updates");
    }
    folder = rtl::IncludeTrailingPathDelimiter(folder);
    // mkpath returns just true or false. Clearing errno first keeps an older error number out of
    // the message.
    errno = 0;
    // Also succeeds when the folder already exists, possibly with wider permissions, so they are
    // set below on each run.
    bool ready = QDir().mkpath(folder);
    int error = errno;
    if (ready) {
        // Whatever starts from here must be the user's alone to change.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The result of setPermissions is not used; the folder itself is examined instead. That
        // also catches one owned by another user.
        ready = isPrivateFolder(folder);
        // mkpath succeeded in this case, so errno may hold nothing useful and a fitting code is
        // put in.
        if (!ready)
            error = EACCES;
    }
    if (!ready) {
        ShowMessage(QStringLiteral("System Error"),
                    QStringLiteral("Error: ") + QString::number(error) +
                        QStringLiteral(" creating destination folder:\n") + folder,
                    rtl::TMsgDlgType::mtError, true);
        return false;
    }
    // The folder ends in a delimiter by now, so the name can simply be appended.
    FUpdateFilewithPath = folder + FUpdateFile;
    return true;
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    pnlForm->setGeometry(rect());
    // A window can receive further show events, for instance after being hidden, but the start
    // sequence may run just once.
    if (!m_shown) {
        m_shown = true;
        // The show event comes before the window is put on the screen: it appears where it stays.
        CentreOnScreen();
        FormShow();
    }
}

void TForm1::CentreOnScreen()
{
    // The frame's allowance is added so that the window is centred together with its border and
    // title bar.
    QRect outer(QPoint(), size().grownBy(shell::WindowFrameAllowance(this)));
    outer.moveCenter(shell::ScreenMetrics().workArea().center());
    // A window's position is that of its frame.
    move(outer.topLeft());
}

void TForm1::PaintFace()
{
    QPalette palette = pnlForm->palette();
    palette.setColor(QPalette::Window, ZavColor(FormFaceColor(afsUpdate->Style())));
    pnlForm->setPalette(palette);
}

void TForm1::FormShow()
{
    ApplyTheme();
    SetPageText();
    // Both calls are queued so that the show event can finish first. CloseHostProgram runs an
    // event loop of its own and would otherwise do so inside that event.
    if (FCloseIt)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(this, &TForm1::CloseHostProgram, Qt::QueuedConnection);
}

void TForm1::ApplyTheme()
{
    if (FNewTheme == FTheme)
        return;
    if (const auto style = ThemeStyle(FNewTheme)) {
        afsUpdate->setStyle(*style);
        afsUpdate->Apply();
        StyleChanged();
    }
    // Recorded even when the number has no style, so the same number is not looked up again; the
    // window then keeps its current colours.
    FTheme = FNewTheme;
}

void TForm1::StyleChanged()
{
    PaintFace();
    lblClose->FontColor = CloseLabelColor(afsUpdate->Style());
    QPalette palette = lblClose->palette();
    palette.setColor(QPalette::WindowText, ZavColor(lblClose->FontColor));
    lblClose->setPalette(palette);
}

void TForm1::SetPageText()
{
    // The other states share the request to close the program. During the download that text goes
    // to labels that are hidden.
    if (FMessageState == tumsVirus) {
        lblClose->setText(kRecommendation);
        lblAV->setText(QStringLiteral("Press OK to start the update process."));
        return;
    }
    // Avoids repeating the name when both are equal: "cannot be updated if it is running".
    const QString running = FProgName == FAppName ? QStringLiteral("it") : FProgName;
    lblClose->setText(QStringLiteral("Please save your work and close ") + FProgName + QStringLiteral(".  ") +
                      FAppName + QStringLiteral(" cannot be updated if ") + running + QStringLiteral(" is running."));
}

void TForm1::CloseHostProgram()
{
    lblClose->setText(QStringLiteral("Closing ") + FProgName +
                      QStringLiteral(".  If prompted, please save your work."));
    // Without a Windows object the host counts as not running, and the wait is skipped.
    FProgFound = m_env.Windows && m_env.Windows->FindWindow(FClassName);
    if (FProgFound) {
        FCloseCount = 0;
        setCursor(Qt::WaitCursor);
        m_env.Windows->SetForegroundWindow(FClassName);
        m_env.Windows->PostCloseMessage(FClassName);
        timClose->start();
        // Waits without blocking the window until the host's window is gone, FCloseLimit ticks
        // have passed or this window is closed. The timer's tick every 10 ms wakes the call even
        // when nothing else happens, so the limit is noticed.
        while (FProgFound && FCloseCount < FCloseLimit && !m_closing)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        timClose->stop();
        unsetCursor();
    }
    // The user closed this window during the wait, so it must not be raised or moved on to the
    // next page.
    if (m_closing)
        return;
    raise();
    activateWindow();
    // Still set here means that the limit ran out.
    if (FProgFound) {
        // The host did not close (its user kept it open): end without a word.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    FMessageState = tumsShow;
    SetPageText();
}

void TForm1::timCloseTimer()
{
    // Each tick counts towards FCloseLimit and looks for the window afresh; clearing FProgFound is
    // what ends the waiting loop.
    ++FCloseCount;
    FProgFound = m_env.Windows && m_env.Windows->FindWindow(FClassName);
    if (!FProgFound)
        timClose->stop();
}

void TForm1::ShowPanels(bool labels, bool progress, bool details)
{
    pnlLabels->setVisible(labels);
    pnlProgress->setVisible(progress);
    pnlDetails->setVisible(details);
    // The panels are placed by alignment, so a change in which ones are visible needs a new
    // layout.
    pnlForm->Realign();
}

void TForm1::pnlButtonsResize()
{
    const int width = pnlButtons->contentsRect().width();
    const int top = (pnlButtons->height() - kButtonHeight) / 2;
    // isHidden tells whether the button itself was hidden. isVisible would also be false while the
    // window is not yet shown, and OK would then be left out of the first layout.
    if (btnOK->isHidden()) {
        btnCancel->move((width - btnCancel->width()) / 2, top);
        return;
    }
    // Centres the pair with a gap of 8. In a width of 400, Cancel starts at 204 and OK at 204 - 72
    // - 8 = 124, which leaves 124 free on either side.
    const int cancelLeft = width / 2 + 4;
    btnCancel->move(cancelLeft, top);
    btnOK->move(cancelLeft - btnCancel->width() - 8, top);
}

void TForm1::btnOKClick()
{
    switch (FMessageState) {
    case tumsShow:
        FMessageState = tumsVirus;
        ShowPanels(true, false, false);
        SetPageText();
        break;
    case tumsVirus: {
        // Set before the work begins, because Download processes events: a second click on OK in
        // the meantime falls into the empty cases below.
        FMessageState = tumsDownload;
        ShowPanels(false, true, false);
        SetPageText();
        bool downloaded = false;
        try {
            downloaded = Download();
        } catch (const rtl::Exception &e) {
            // The file could not be written; reported as the system reports file errors, and
            // the window stays open so the user can put it right and cancel or close.
            m_downloading = false;
            rtl::ShowMessageBox(windowTitle(), e.message(), rtl::TMsgDlgType::mtError, rtl::TMsgDlgButtons{rtl::mbOK});
            break;
        }
        // A download that returned false has already told the user why, so both outcomes end in
        // closing the window.
        if (downloaded)
            StartUpdate();
        close();
        break;
    }
    case tumsDownload:
    case tumsClose:
        break;
    }
}

void TForm1::btnCancelClick()
{
    // While the progress panel is up, the click just sets the flag that the transfer polls. The
    // window stays until the transfer has stopped.
    if (!pnlProgress->isHidden())
        FCancelled = true;
    else
        close();
}

// Called on the download's thread: it only records how far the file came and tells of a cancel;
// the window shows the progress on its own thread.
void TForm1::GetFileStatus(int blockCount, bool &cancel)
{
    // Relaxed order is enough, as the counter is a lone number and no other data is read on the
    // strength of it.
    m_blocksReceived.store(blockCount, std::memory_order_relaxed);
    cancel = FCancelled;
}

void TForm1::ShowProgress()
{
    const int blocks = m_blocksReceived.load(std::memory_order_relaxed);
    // QProgressBar ignores a value above its maximum, so without the cap the bar would stand still
    // short of the end when more blocks arrive than were offered.
    ProgressBar->setValue(std::min(blocks / FSizeDivisor, ProgressBar->maximum()));
}

// Runs one transfer on its own thread and returns its code once that thread has ended. The thread
// works on this method's local variables by reference, so the join must come before any way out.
int TForm1::FetchOffThread(TZavHTTPGet &http, const QString &fileURL, const QString &fileName)
{
    QEventLoop waiting;
    int code = 0;
    std::exception_ptr failure;
    std::atomic<bool> finished = false;
    std::thread transfer([&] {
        // An exception leaving a std::thread would end the whole program. It is carried over
        // instead and thrown again on the window's thread, where btnOKClick can catch it.
        try {
            code = http.GetInetFile(fileURL, fileName);
        } catch (...) {
            failure = std::current_exception();
        }
        // Set before the quit is queued, so a wait ended by that quit finds it true and is not
        // mistaken for the application quitting.
        finished = true;
        // Queued, so it ends the wait even when the transfer was over before the wait began.
        QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    waiting.exec();
    // The wait also ends when the application quits; the transfer is then stopped, not waited for.
    if (!finished)
        FCancelled = true;
    // After the join, code and failure can be read without a lock, since the thread that wrote
    // them is over.
    transfer.join();
    if (failure)
        std::rethrow_exception(failure);
    return code;
}

bool TForm1::Download()
{
    const bool licenseVersion = rtl::ExtractFileName(FUpdateFile).contains(QLatin1String("L_"));
    // The name comes from the command line and is appended to the folder, so anything but a plain
    // file name is refused before a file is touched.
    if (!rtl::IsPlainFileName(FUpdateFile)) {
        const TUpdateMessage m = DownloadResultMessage(kInvalidName, FDownLoadURL);
        ShowMessage(m.Caption, m.Text, m.Type, m.Wide);
        return false;
    }
    const QString statementFile = FUpdateFilewithPath + QStringLiteral(".sig");
    // Leftovers of an earlier run go first, so a failed transfer cannot leave an old file under
    // this name.
    QFile::remove(FUpdateFilewithPath);
    QFile::remove(statementFile);

    // Shortened in the middle, so that the start of a long name and its extension stay readable.
    lblProgress->setText(
        lblProgress->fontMetrics().elidedText(FUpdateFile, Qt::ElideMiddle, std::max(0, lblProgress->width())));
    FSizeDivisor = 1;
    ProgressBar->setMaximum(FUpdateFileSize < 0 ? kUnknownSizeMaximum : FUpdateFileSize);
    ProgressBar->setValue(0);
    FCancelled = false;
    ShowPanels(false, true, false);
    btnOK->hide();
    // Hiding OK does not resize the panel, so the layout is called by hand to centre Cancel.
    pnlButtonsResize();
    rtl::ProcessMessages();

    const TZavUpdateAccount &account = licenseVersion ? m_env.Service.LicenseDownload : m_env.Service.Download;
    TZavHTTPGet http(nullptr);
    http.Enabled = true;
    http.UserName = account.UserName;
    http.Password = account.Password;
    http.Header = QStringLiteral("Content-Type: application/x-www-form-urlencoded");
    http.Server = m_env.Service.Host;
    http.Port = m_env.Service.Port;
    http.Agent = QStringLiteral("Update Download");
    http.CertificateAuthorities = m_env.CertificateAuthorities;
    // A reply longer than the file offered, announced or not, is refused before it fills the disk.
    auto limitedTo = [this](qint64 bytes) {
        inet::Limits limits = m_env.Limits;
        // A negative limit in the environment means none is set, and min would keep it; the given
        // number is used instead. Otherwise the smaller of the two holds.
        limits.maxBodyBytes = limits.maxBodyBytes < 0 ? bytes : std::min(limits.maxBodyBytes, bytes);
        return limits;
    };
    http.Limits = limitedTo(UpdateDownloadLimit(FUpdateFileSize));
    http.OnGetFileStatus = [this](QObject *, int blocks, bool &cancel) { GetFileStatus(blocks, cancel); };
    http.CancelRequested = [this] { return FCancelled.load(); };
    // From here until both transfers are over, closeEvent turns a close into a cancel.
    m_downloading = true;
    // Reset before the timer starts, so that a tick cannot show an earlier count.
    m_blocksReceived = 0;
    m_progressTimer->start();
    int code = 0;
    try {
        code = FetchOffThread(http, FDownLoadURL, FUpdateFilewithPath);
    } catch (...) {
        // The timer is stopped on this way out too; otherwise it would go on ticking behind the
        // error box.
        m_progressTimer->stop();
        throw;
    }
    m_progressTimer->stop();
    // Picks up the blocks that arrived after the last tick.
    ShowProgress();
    // Kept now because the same object fetches the statement next and may change it.
    const QString reason = http.ErrorReason;
    bool statementFetched = false;
    if (code == 0) {
        // The signed statement lies beside the file on the service; only Cancel matters while it
        // comes.
        http.OnGetFileStatus = [this](QObject *, int, bool &cancel) { cancel = FCancelled; };
        http.Limits = limitedTo(TUpdateStatement::kMaxBytes);
        const int statementCode = FetchOffThread(http, FDownLoadURL + QStringLiteral(".sig"), statementFile);
        // A cancel here cancels the whole update. Another failure leaves code at 0 and the
        // statement empty, so the check below answers NotSigned and the user sees the verification
        // message, not a download error.
        if (statementCode == TZavHTTPGet::kCancelled)
            code = statementCode;
        statementFetched = statementCode == 0;
    }
    // Cleared before any message appears, so that a close from here on really closes the window.
    m_downloading = false;
    if (code != 0) {
        QFile::remove(FUpdateFilewithPath);
        QFile::remove(statementFile);
        const TUpdateMessage m = DownloadResultMessage(code, FDownLoadURL, reason);
        ShowMessage(m.Caption, m.Text, m.Type, m.Wide);
        return false;
    }
    QByteArray statement;
    if (statementFetched) {
        QFile in(statementFile);
        // Asks for one byte more than the limit, so an overlong statement fails the parser's size
        // test instead of being cut to a length that passes.
        if (in.open(QIODevice::ReadOnly))
            statement = in.read(TUpdateStatement::kMaxBytes + 1);
    }
    QFile::remove(statementFile);
    uint32_t statedVersion = 0;
    const TStatementCheck check = CheckUpdateStatement(statement, m_env.PublicKeyPem, FUpdateFile, FOfferedVersion,
                                                       FUpdateFilewithPath, &statedVersion);
    if (check != TStatementCheck::Valid) {
        // Deleted before the message opens, because each of the three texts says that the file has
        // been deleted.
        QFile::remove(FUpdateFilewithPath);
        TUpdateMessage m;
        // statedVersion is filled in this case, as the signature had already held. NotSigned and
        // Unreadable share the last text.
        if (check == TStatementCheck::OtherVersion)
            m = OtherVersionMessage(FUpdateFile, DottedVersion(statedVersion), OfferedVersionText(FOfferedVersion));
        else if (check == TStatementCheck::OtherFile)
            m = OtherFileMessage(FUpdateFile);
        else
            m = VerificationFailedMessage(FUpdateFile);
        ShowMessage(m.Caption, m.Text, m.Type, m.Wide);
        return false;
    }
    return true;
}

void TForm1::StartUpdate()
{
    // Stays the result when the test below fails, so the launch is not attempted and the refusal
    // is reported like one from the system.
    int result = shell::kShellAccessDenied;
    const QString folder = rtl::ExtractFilePath(FUpdateFilewithPath);
    // Tested again although PrepareDestination did so, because the folder may have changed during
    // the wait and the download.
    if (isPrivateFolder(folder) && QFileInfo(FUpdateFilewithPath).ownerId() == ::geteuid()) {
        // Replaces the file's permissions: the owner gains the right to execute it, and group and
        // others keep none.
        QFile::setPermissions(FUpdateFilewithPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        result = m_env.Launch ? m_env.Launch(shell::ShellVerb::RunAs, FUpdateFilewithPath, QStringList())
                              : shell::kShellOutOfResources;
    }
    // Follows the ShellExecute convention, in which values above 32 mean success. Either way the
    // caller then closes the window.
    if (result <= 32) {
        const TUpdateMessage m = StartFailedMessage(result, FUpdateFile);
        ShowMessage(m.Caption, m.Text, m.Type, m.Wide);
    }
}

void TForm1::ShowDetails()
{
    // Shows the values in use, not the raw parameters: a size that was not a number appears as the
    // default 1000.
    const QString text = QStringLiteral("Download URL: ") + FDownLoadURL + QStringLiteral("\nUpdate File: ") +
        FUpdateFile + QStringLiteral("\nUpdate File Size: ") + QString::number(FUpdateFileSize) +
        QStringLiteral("\nDestination Folder: ") + rtl::ExtractFileDir(FUpdateFilewithPath) +
        QStringLiteral("\nClass Name: ") + FClassName + QStringLiteral("\nApp Name: ") + FAppName +
        QStringLiteral("\nProgram Name: ") + FProgName;
    ShowMessage(QStringLiteral("Download Information"), text, rtl::TMsgDlgType::mtInformation, true);
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_I && event->modifiers() == Qt::AltModifier) {
        ShowDetails();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // pnlForm is not in a Qt layout, so it has to be fitted to the window by hand on each resize.
    pnlForm->setGeometry(rect());
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Closing while the file comes in is a cancel: the download stops at its next block and the
    // window closes after it.
    if (m_downloading) {
        FCancelled = true;
        event->ignore();
        return;
    }
    // Also ends the waiting loop in CloseHostProgram, which would otherwise run on for a closed
    // window.
    m_closing = true;
    QWidget::closeEvent(event);
}
