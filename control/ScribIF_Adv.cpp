#include "control/ScribIF_Adv.h"

#include "control/SVXLWhatsNewHook.h"
#include "dialogs/ZavAdvMessageDlg.h"
#include "dialogs/Zav_MapDrive.h"
#include "display/zavAdvTitle.h"
#include "model/GeometryKernel.h"
#include "model/ZavCustomDrawList.h"
#include "platform/ini/IniFile.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/ModuleInfo.h"
#include "platform/rtl/RtlException.h"
#include "platform/rtl/UserFile.h"
#include "platform/shell/ShellFolders.h"
#include "platform/shell/WindowFit.h"
#include "workspace/interface/ZavAdvCustomDigitizerInterfaceVB.h"
#include "workspace/scale/zavAdvscale_v2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kSettingsRelative = QStringLiteral("Brennaveld\\Scribvane XL\\ScribvaneXL.ini");
const QString kMain = QStringLiteral("Main");

// The set a style-sets file that is missing reads as: one "Default" set with its black cross.
const QByteArray kBuiltInStyleSets = "[Default]=0\r\n  Default=0,0,0,1,2,1\r\n";
// Far more than any office's style sets; a larger file is not the installed one.
constexpr qint64 kMaxInstalledStyleSetsBytes = 4 * 1024 * 1024;

// The file name this library was installed under; the program file the version reader and the
// about box read is this library itself.
QString ControlLibraryFileName()
{
    const QString file = rtl::ModuleFileName(reinterpret_cast<const void *>(&ControlLibraryFileName));
    return rtl::ExtractFileName(file);
}

} // namespace

void TScrib_IF_Adv::InitGeometryTolerance()
{
    // Points the user means to be one (an arc ending where it began, a corner clicked twice
    // through a zoom) are seldom equal to the last bit; without a tolerance such an arc is
    // measured as a whole circle.
    SetGeometryTolerance(0.00001);
}

TScrib_IF_Adv::TScrib_IF_Adv(QWidget *parent) : QWidget(parent)
{
    InitGeometryTolerance();
    // The control's windows and dialogs open inside the host's screen whatever their design or
    // saved size.
    shell::FitWindowsWhenShown();
    afsMain = new TAdvFormStyler(this);
    fDriveMapper = new TZavDriveMapper(this);
    fDriveMapper->OnMessageEvent = [this](const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                          rtl::TMsgDlgButtons buttons, int helpContext, rtl::TMsgDlgBtn defaultButton,
                                          int &result, QObject *) {
        TitleDlgMessageEvent(caption, text, type, buttons, helpContext, defaultButton, result);
    };
    ApplyThemeStep = [this] { ApplyTheme(); };
    CreateTakeoffCursorsStep = [this] { CreateTakeoffCursors(); };
    ScaleDlg = std::make_unique<TZavAdvScaleDlg_v2>(this);
    fSettingsFile = UserSettingsFileName();
    EnsureSettingsFile(fSettingsFile, UserSettingsSeedName());
    EnsureSettingsFile(MachineSettingsFileName(), MachineSettingsSeedName());
    FillImageList();
}

TScrib_IF_Adv::~TScrib_IF_Adv()
{
    // An update the user chose to install when the workbook closes starts now; the next start
    // then knows the settings were written by an updated program.
    if (!FParameters.isEmpty()) {
        const int started = StartUpdater();
        if (started > 32) {
            ini::IniFile settings(fSettingsFile);
            settings.writeBool(kMain, QStringLiteral("Updated"), true);
            settings.updateFile();
            FParameters.clear();
        } else {
            message(QStringLiteral("Update Check"), QStringLiteral("Error %1 opening the updater.").arg(started),
                    rtl::TMsgDlgType::mtError);
        }
    }
    DestroyTakeoffCursors();
}

void TScrib_IF_Adv::ConnectTakeoffInterface(TZavAdvCustomDigitizerInterfaceVB &component)
{
    m_takeoffInterface = &component;
    component.setUseRegistry(false);
    component.setINISection(kMain);
    component.setINIFile(fSettingsFile);
    // The takeoff window's Help menu is the control's help.
    // A failure of the about box ends in a message: it cannot pass through the window's menu.
    component.setOnHelpAbout([this](QObject *) {
        try {
            ShowAboutBox();
        } catch (const rtl::Exception &e) {
            TZavAdvMessageDlg(this).ZavMessageDlg(QStringLiteral("About Scribvane XL"), e.message(),
                                                  rtl::TMsgDlgType::mtError, {rtl::mbOK}, 0);
        }
    });
    component.setOnHelpContents([this](QObject *) { HelpContents(); });
    component.setOnHelpIndex([this](QObject *) { HelpIndex(); });
}

int TScrib_IF_Adv::message(const QString &caption, const QString &text, rtl::TMsgDlgType type)
{
    TZavAdvMessageDlg dialog(this);
    return dialog.ZavMessageDlg(caption, text, type, {rtl::mbOK}, 0, rtl::mbOK);
}

int TScrib_IF_Adv::ask(const QString &caption, const QString &text, rtl::TMsgDlgType type, rtl::TMsgDlgButtons buttons,
                       int helpContext, rtl::TMsgDlgBtn defaultButton)
{
    TZavAdvMessageDlg dialog(this);
    return dialog.ZavMessageDlg(caption, text, type, buttons, helpContext, defaultButton);
}

void TScrib_IF_Adv::showFailure(const std::exception &error, int helpContext)
{
    const auto *own = dynamic_cast<const rtl::Exception *>(&error);
    ask(QString(), own ? own->message() : QString::fromUtf8(error.what()), rtl::TMsgDlgType::mtError, {rtl::mbOK},
        helpContext);
}

void TScrib_IF_Adv::TitleDlgMessageEvent(const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                         rtl::TMsgDlgButtons buttons, int helpContext, rtl::TMsgDlgBtn defaultButton,
                                         int &result)
{
    TZavAdvMessageDlg dialog(this);
    result = dialog.ZavMessageDlg(caption, text, type, buttons, helpContext, defaultButton);
}

TAdvTitleDlg &TScrib_IF_Adv::titleDialog()
{
    if (!TitleDlg) {
        TitleDlg = new TAdvTitleDlg(this);
        TitleDlg->Caption = QStringLiteral("Title Block Entries");
        TitleDlg->HelpContext = 1270;
        TitleDlg->setINIFile(fSettingsFile);
        TitleDlg->setINISection(QStringLiteral("Report Title Dialog"));
        TitleDlg->SetFont(font());
        TitleDlg->HelpFile = fHelpFile;
        // The form takes the theme, as every window of the control does.
        TitleDlg->FormStyler = afsMain;
        TitleDlg->OnMessageEvent = [this](const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                          rtl::TMsgDlgButtons buttons, int helpContext, rtl::TMsgDlgBtn defaultButton,
                                          int &result, QObject *) {
            TitleDlgMessageEvent(caption, text, type, buttons, helpContext, defaultButton, result);
        };
    }
    return *TitleDlg;
}

QString TScrib_IF_Adv::UserSettingsFileName()
{
    return shell::FolderFile(shell::ShellFolder::LocalAppData, kSettingsRelative);
}

QString TScrib_IF_Adv::UserSettingsSeedName()
{
    return shell::FolderFile(shell::ShellFolder::Documents, kSettingsRelative);
}

QString TScrib_IF_Adv::MachineSettingsSeedName()
{
    return shell::FolderFile(shell::ShellFolder::CommonDocuments, kSettingsRelative);
}

void TScrib_IF_Adv::EnsureSettingsFile(const QString &fileName, const QString &seedName)
{
    if (fileName.isEmpty() || QFileInfo::exists(fileName))
        return;
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // A failed copy (unreadable seed) leaves no file behind; an empty one is made instead.
    if (!(QFileInfo(seedName).isFile() && QFile::copy(seedName, fileName)))
        ini::IniFile::createEmpty(fileName);
}

int TScrib_IF_Adv::ThemeForHostVersion(int Version)
{
    if (Version == -1)
        return 20;
    if (Version >= 0 && Version <= 14)
        return 18;
    if (Version == 15)
        return 14;
    if (Version == 16)
        return 19;
    return 23;
}

QString TScrib_IF_Adv::MapNetworkPath(const QString &Path)
{
    if (!Path.startsWith(QLatin1String("\\\\")))
        return Path;
    const qsizetype cut = Path.lastIndexOf(u'\\') + 1;
    const QString folder = Path.left(std::min<qsizetype>(cut, 1024));
    const QString file = Path.mid(cut);
    const QString mapped = fDriveMapper->MapDrive(folder);
    if (mapped.isEmpty()) {
        ask(QStringLiteral("Map Drive"), QStringLiteral("Unable to map folder ") + folder, rtl::TMsgDlgType::mtError,
            {rtl::mbOK});
        return u'/' + file;
    }
    return mapped.endsWith(u'/') ? mapped + file : mapped + u'/' + file;
}

void TScrib_IF_Adv::setAppFile(const QString &value)
{
    fAppFile = value;
}

void TScrib_IF_Adv::setHelpFile(const QString &value)
{
    fHelpFile = value;
    // Every window of the control opens its help pages in the same file.
    if (m_takeoffInterface)
        m_takeoffInterface->setHelpFile(value);
    if (ScaleDlg)
        ScaleDlg->HelpFile = value;
    if (TitleDlg)
        TitleDlg->HelpFile = value;
}

void TScrib_IF_Adv::setInstallPath(const QString &value)
{
    fInstallPath = value;
    setAppFile(fInstallPath + ControlLibraryFileName());
    setHelpFile(fInstallPath + QStringLiteral("ScribvaneXL.chm"));
}

void TScrib_IF_Adv::setExcelVersion(int value)
{
    if (fExcelVersion == -1) {
        fTheme = ThemeForHostVersion(value);
        if (m_takeoffInterface)
            m_takeoffInterface->DefaultTheme = fTheme;
        fSetupTheme = fTheme;
    }
    fExcelVersion = value;
}

QString TScrib_IF_Adv::SRC()
{
    // The host reads back the reference it names the cell by, as before sheets were told apart.
    return TZavCustomDrawList::CellRowCol(fCurrentCell_Info.CellRef);
}

bool TScrib_IF_Adv::NewCell()
{
    return fCurrentCell_Info.TabletAction == taNone || fCurrentCell_Info.TabletAction == taDisplay;
}

bool TScrib_IF_Adv::IsSameScaleType(int &OldType)
{
    const int dual = fCurrentCell_Info.DualScale ? 1 : 0;
    if (OldType == -1) {
        OldType = dual;
        return true;
    }
    return OldType == dual;
}

void TScrib_IF_Adv::digitize_setVersion(const QString &Version, bool Use_XLAM)
{
    // What the about box shows of the host's add-in.
    fAboutHostVersion = Version;
    fAboutAddInFile =
        fInstallPath + (Use_XLAM ? QStringLiteral("ScribvaneXL_7.xlam") : QStringLiteral("ScribvaneXL.xla"));
    CompleteStartup();
    UpdateCheckPolicy();
}

void TScrib_IF_Adv::CompleteStartup()
{
    fDualScale = false;
    fDwgMgrTab = 0;
    if (!fSaver1Restored)
        RestoreSettings();
    const ini::IniFile machine(MachineSettingsFileName());
    fDefaultDrawingFilePath =
        MapNetworkPath(machine.readString(QStringLiteral("Folders"), QStringLiteral("Drawings"),
                                          shell::FolderFile(shell::ShellFolder::CommonDocuments,
                                                            QStringLiteral("Brennaveld\\Scribvane XL\\Drawings\\"))));
    if (fUpdated) {
        fUpdated = false;
        // Settings that cannot be written do not stop the control: the user is told, once.
        try {
            SaveSettings();
        } catch (const std::exception &error) {
            TellSettingsNotSaved(error);
        }
    }
    EnsureDefaultStyleFile();
    // A style file that is gone is not handed over: the component keeps the one it has, and
    // the user is told where to put it right. The shared default file that could not be made
    // (a folder nobody may write) is no fault of the user's: the window keeps its built-in style
    // sets without a warning.
    if (m_takeoffInterface) {
        if (!m_takeoffInterface->UseStyles() || QFileInfo::exists(fInternalStyleFile) ||
            fStyleFile == fDefaultStyleFile) {
            m_takeoffInterface->setStyleFile(fStyleFile);
            m_takeoffInterface->setInternalStyleFile(fInternalStyleFile);
        } else {
            ask(QStringLiteral("Style File"),
                QStringLiteral(
                    "Style file location is invalid. Please use Setup to find correct location for style file."),
                rtl::TMsgDlgType::mtWarning, {rtl::mbOK}, 0, rtl::mbOK);
        }
    }
    SetWhatsNewReady();
}

void TScrib_IF_Adv::EnsureDefaultStyleFile()
{
    if (fDefaultStyleFile.isEmpty() || fStyleFile != fDefaultStyleFile || fInternalStyleFile.isEmpty() ||
        QFileInfo::exists(fInternalStyleFile))
        return;
    // The installed style sets are the office's starting point; an installation without them
    // starts from the one set every style-sets file falls back to.
    QByteArray sets = kBuiltInStyleSets;
    const QString installed = fInstallPath.isEmpty() ? QString() : fInstallPath + QStringLiteral("StyleSets.ini");
    if (!installed.isEmpty() && rtl::NotARegularFileReason(installed).isEmpty()) {
        QFile file(installed);
        if (file.size() <= kMaxInstalledStyleSetsBytes && file.open(QIODevice::ReadOnly))
            sets = file.readAll();
    }
    // Every user of the machine shares this file: each may change it through Setup.
    QDir().mkpath(QFileInfo(fInternalStyleFile).absolutePath());
    rtl::WriteFileAtomically(fInternalStyleFile, sets, 0664);
}

void TScrib_IF_Adv::KeepUnreadableSettingsAside()
{
    QString why;
    {
        const ini::IniFile settings(fSettingsFile);
        why = settings.loadError();
    }
    if (why.isEmpty())
        return;
    QString keptAs;
    const rtl::FileWriteResult moved = rtl::KeepFileAside(fSettingsFile, keptAs);
    const QString text = moved
        ? QStringLiteral("%1. The file was kept aside as %2 and Scribvane XL starts with its default settings.")
              .arg(why, keptAs)
        : QStringLiteral("%1. The file could not be kept aside (%2); Scribvane XL starts with its default settings "
                         "and leaves the file as it is.")
              .arg(why, moved.reason);
    ask(QStringLiteral("Settings"), text, rtl::TMsgDlgType::mtWarning, {rtl::mbOK}, 0);
    // A file left in place refuses every save: that was said here already.
    fSettingsFailureTold = !moved;
}

void TScrib_IF_Adv::TellSettingsNotSaved(const std::exception &error)
{
    if (fSettingsFailureTold)
        return;
    fSettingsFailureTold = true;
    const auto *own = dynamic_cast<const rtl::Exception *>(&error);
    QString why = own ? own->message() : QString::fromUtf8(error.what());
    // A reason that ends its own sentence gets no second full stop.
    if (why.endsWith(u'.'))
        why.chop(1);
    ask(QStringLiteral("Settings"),
        why + QStringLiteral(". Changes to the settings are not kept until this is mended."),
        rtl::TMsgDlgType::mtWarning, {rtl::mbOK}, 0);
}

void TScrib_IF_Adv::RestoreSettings()
{
    KeepUnreadableSettingsAside();
    const ini::IniFile settings(fSettingsFile);
    fSettingsKnown.noteRead(settings);
    ZavSaver1Restoring(settings);
    HandSettingsToComponent();
    LoadProjectDefaults();
}

void TScrib_IF_Adv::ZavSaver1Restoring(const ini::IniFile &settings)
{
    auto boolOf = [&](const char *key, bool def) { return settings.readBool(kMain, QLatin1String(key), def); };
    auto intOf = [&](const char *key, int def) { return settings.readInteger(kMain, QLatin1String(key), def); };
    auto textOf = [&](const char *key, const QString &def) {
        return settings.readString(kMain, QLatin1String(key), def);
    };

    fUpdated = boolOf("Updated", true);
    fLastUpdateCheck = std::max(fLastUpdateCheck, intOf("Last Update Check", 0));
    fUseStyles = boolOf("Use Styles", true);
    fEnableAutoUpdate = boolOf("Auto Update Check", true);
    fDefaults.ReportTitle[0] = textOf("Report Title 1", QStringLiteral("Project:"));
    fDefaults.ReportTitle[1] = textOf("Report Title 2", QStringLiteral("Location:"));
    fDefaults.ReportTitle[2] = textOf("Report Title 3", QStringLiteral("Estimator:"));
    fAutoConvert = boolOf("Automatic Conversion", true);
    fStyleFile = textOf("Style File", fDefaultStyleFile);
    // The office's shared style sets are often on a server: the window reads them through the
    // connection, while the settings keep the name as the user gave it.
    fInternalStyleFile = MapNetworkPath(fStyleFile);
    fFastMode = boolOf("Fast Comment Selection", true);
    fOnlyShowTitleNew = boolOf("Only Show Title on New Project", false);
    fDefaults.Units = intOf("Default Units", 1);
    fDefaults.LengthRounding = intOf("Default Length Rounding", 0);
    fDefaults.RoundUp = boolOf("Default Round Up", false);
    fDefaults.DualScale = boolOf("Default Dual Scale", false);
    fDefaults.UseDualScale = boolOf("Default Use Dual Scale", false);
    fTheme = intOf("Theme", ThemeForHostVersion(fExcelVersion));
    fSetupTheme = fTheme;
    if (StyleOfTheme(fTheme) != afsMain->Style())
        ApplyTheme();
    fTakeoffCursorColorBlue = boolOf("Takeoff Cursor Color Blue", false);
    if (CreateTakeoffCursorsStep)
        CreateTakeoffCursorsStep();
    fSaver1Restored = true;
}

void TScrib_IF_Adv::HandSettingsToComponent()
{
    if (!m_takeoffInterface)
        return;
    TZavAdvCustomDigitizerInterfaceVB &c = *m_takeoffInterface;
    c.setUseStyles(fUseStyles);
    c.EnableAutoUpdate = fEnableAutoUpdate;
    c.ReportTitle1 = fDefaults.ReportTitle[0];
    c.ReportTitle2 = fDefaults.ReportTitle[1];
    c.ReportTitle3 = fDefaults.ReportTitle[2];
    c.AutoConvert = fAutoConvert;
    c.setFastMode(fFastMode);
    c.setOnlyShowTitleNew(fOnlyShowTitleNew);
    c.DefaultUnits = fDefaults.Units;
    c.DefaultLengthRounding = fDefaults.LengthRounding;
    c.DefaultRoundUp = fDefaults.RoundUp;
    c.DualScaleDefault = fDefaults.DualScale;
    c.UseDualScaleDefault = fDefaults.UseDualScale;
    c.SetupTheme = fSetupTheme;
}

void TScrib_IF_Adv::SaveSettings()
{
    ini::IniFile settings(fSettingsFile);
    ZavSaver1Saving(settings);
    QString error;
    if (!settings.updateFile(fSettingsKnown, &error))
        throw rtl::Exception(QStringLiteral("The settings could not be saved: ") + error);
}

void TScrib_IF_Adv::ZavSaver1Saving(ini::IniFile &settings)
{
    auto putBool = [&](const char *key, bool value) { settings.writeBool(kMain, QLatin1String(key), value); };
    auto putInt = [&](const char *key, int value) { settings.writeInteger(kMain, QLatin1String(key), value); };
    auto putText = [&](const char *key, const QString &value) {
        settings.writeString(kMain, QLatin1String(key), value);
    };
    putBool("Updated", fUpdated);
    putInt("Last Update Check", fLastUpdateCheck);
    putBool("Use Styles", fUseStyles);
    putBool("Auto Update Check", fEnableAutoUpdate);
    putText("Style File", fStyleFile);
    putBool("Only Show Title on New Project", fOnlyShowTitleNew);
    putText("Report Title 1", fDefaults.ReportTitle[0]);
    putText("Report Title 2", fDefaults.ReportTitle[1]);
    putText("Report Title 3", fDefaults.ReportTitle[2]);
    putBool("Fast Comment Selection", fFastMode);
    putInt("Theme", fSetupTheme);
    putInt("Default Units", fDefaults.Units);
    putInt("Default Length Rounding", fDefaults.LengthRounding);
    putBool("Default Round Up", fDefaults.RoundUp);
    putBool("Default Use Dual Scale", fDefaults.UseDualScale);
    putBool("Default Dual Scale", fDefaults.DualScale);
    putBool("Takeoff Cursor Color Blue", fTakeoffCursorColorBlue);
}

void TScrib_IF_Adv::LoadProjectDefaults()
{
    fProjectUnits = fDefaults.Units;
    fPrintCaption1 = fDefaults.ReportTitle[0];
    fPrintCaption2 = fDefaults.ReportTitle[1];
    fPrintCaption3 = fDefaults.ReportTitle[2];
    fProjectLengthRounding = fDefaults.LengthRounding;
    fProjectRoundUp = fDefaults.RoundUp;
    fUseDualScaleProject = fDefaults.UseDualScale;
    fDualScaleProject = fDefaults.DualScale;
}
