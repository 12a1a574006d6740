/*
 * The final form behind the control's interface: it builds the takeoff component, wires its events
 * to the form's dialogs and drive mapper, and adds the CAD settings to those the base form keeps.
 * Settings travel from the file into fields, from there to the component and into each new
 * project's fields, and back to the file when the form is destroyed. The overrides call the base
 * version and then add their own part, so a new setting needs a line in each of these steps. At
 * the end, a maker is registered through which the form is created.
 */
#include "control/ScribvaneIF_Adv.h"

#include "control/IFScribvaneXL.h"
#include "control/SVXLWhatsNewHook.h"
#include "control/TakeoffComponentAccessOSM.h"
#include "control/getVer.h"
#include "dialogs/ZavAdvCredits.h"
#include "dialogs/ZavAdvMessageDlg.h"
#include "model/ZavAdvDrawlistN.h"
#include "model/ZavDrawingList.h"
#include "platform/com/ComActivation.h"
#include "platform/ini/IniFile.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/RtlException.h"
#include "platform/shell/ShellFolders.h"
#include "workspace/scale/zavAdvscale_cad.h"
#include "workspace/scale/zavAdvscale_v2.h"

namespace {

const QString kMain = QStringLiteral("Main");

// The credits the about box's logo opens: the libraries this build of the control is made with.
const QStringList kCredits = {
    QStringLiteral("Scribvane XL"),
    QStringLiteral("Brennaveld"),
    QString(),
    QStringLiteral("Scribvane XL is built with the following software:"),
    QString(),
    QStringLiteral("Qt - The Qt Company Ltd and other contributors"),
    QStringLiteral("Poppler - PDF rendering library, the Poppler developers"),
    QStringLiteral("qpdf - Jay Berkenbilt and the qpdf contributors"),
    QStringLiteral("libgxps and cairo - XPS and vector graphics libraries"),
    QStringLiteral("LibTIFF - Sam Leffler, Silicon Graphics, Inc. and contributors"),
    QStringLiteral("libjpeg - the Independent JPEG Group"),
    QStringLiteral("zlib - Jean-loup Gailly and Mark Adler"),
    QStringLiteral("GraphicsMagick - the GraphicsMagick Group"),
    QStringLiteral("libcurl - Daniel Stenberg and contributors"),
    QStringLiteral("OpenSSL - the OpenSSL Project"),
    QStringLiteral("Boost - the Boost contributors"),
};

} // namespace

// Never returns: an entry without an implementation calls this, and the caller gets an exception
// naming the entry.
void TScribvane_IF_Adv::notAvailableYet(const char *entry)
{
    throw rtl::Exception(
        QStringLiteral("%1 is not available yet in this build of Scribvane XL.").arg(QLatin1String(entry)));
}

TakeoffWindowFactory &TScribvane_IF_Adv::TakeoffWindowMaker()
{
    // Made on the first call and shared by all forms. It is returned by reference, so a caller can
    // assign another factory, which forms constructed afterwards are given.
    static TakeoffWindowFactory maker = TZavAdvDigitizer_InterfaceOSM::DefaultWindowFactory();
    return maker;
}

// The base form has set the geometry tolerance before the component below is made.
TScribvane_IF_Adv::TScribvane_IF_Adv(QWidget *parent)
    : TScrib_IF_Adv(parent),
      ZavDigitizer_InterfaceOSM(std::make_unique<TZavAdvDigitizer_InterfaceOSM>(this, TakeoffWindowMaker()))
{
    setObjectName(QStringLiteral("Scribvane_IF"));
    IF_Takeoff().Caption = QStringLiteral("Digitizer Control ");
    // Asked at the moment of need, so a later change of the hint setting takes effect without
    // being handed over again.
    IF_Takeoff().OwnerShowHint = [this] { return ShowHints(); };
    IF_Takeoff().OnMessageEvent = [this](const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                         rtl::TMsgDlgButtons buttons, int helpContext, rtl::TMsgDlgBtn defaultButton,
                                         int &result, QObject *) {
        // Unlike the update check's messages, these keep the buttons, help context and default
        // button the component asked for.
        TZavAdvMessageDlg dialog(this);
        result = dialog.ZavMessageDlg(caption, text, type, buttons, helpContext, defaultButton);
    };
    // The takeoff component's folders (another style-sets file chosen in setup, its "Default"
    // file) reach the window through the form's drive mapper, as every other network path does.
    IF_Takeoff().OnMapRedirect = [this](const QString &redirect, QString &mapped, QObject *) {
        mapped = MapNetworkPath(redirect);
    };
    // The form works with the component's own list when it is of the expected type; otherwise it
    // makes one. This pointer owns nothing: the list belongs to the component or to fOwnDrawList.
    fDrawList = dynamic_cast<TZavAdvDrawListN *>(IF_Takeoff().DrawList());
    if (!fDrawList) {
        fOwnDrawList = std::make_unique<TZavAdvDrawListN>();
        fDrawList = fOwnDrawList.get();
    }
    setTakeoffComponent(std::make_unique<TakeoffComponentAccessOSM>(IF_Takeoff()));
    // The steps are held as functions, so a different one can be put in place of the form's own
    // method.
    MakeCellCurrentStep = [this] { MakeCellCurrent(); };
    RunScaleDialogStep = [this](bool NoCellReference, bool DualScale, bool ForManager) {
        return RunScaleDialog(NoCellReference, DualScale, ForManager);
    };
    ScaleDlg_CAD = std::make_unique<TZavAdvScaleDlg_CAD>(this);
    // Both scale dialogs report to the same handlers. The base form must have made its scale
    // dialog by now, as the loop uses both pointers unchecked.
    for (TZavAdvScaleDlg_base *dialog : {static_cast<TZavAdvScaleDlg_base *>(ScaleDlg.get()),
                                         static_cast<TZavAdvScaleDlg_base *>(ScaleDlg_CAD.get())}) {
        dialog->OnDigitizeScale = [this](QObject *sender) { return ScaleDlgDigitizeScale(sender); };
        dialog->OnChangeUnits = [this](QObject *sender, int units) { ScaleDlgChangeUnits(sender, units); };
    }

    ConnectTakeoffInterface(IF_Takeoff());
    SetUpScaleDialogs();
    IF_Takeoff().setAppProgram(QStringLiteral("Created with Scribvane XL from Brennaveld, Inc."));
    IF_Takeoff().OnExecuteTitleDialog = [this](int &result, QObject *) { ExecuteTitleDialog(result); };
    // The window loads every drawing through the control's one open dialog.
    IF_Takeoff().setOpenDialog(OpenDialog());

    QString server;
    // The install folder is that of the library registered for the control's class. Without a
    // registration the path is set empty.
    if (com::InprocServerPath(CLSID_IScribvane_IF, server) == com::S_OK)
        setInstallPath(rtl::ExtractFilePath(server));
    else
        setInstallPath(QString());

    // Uses the default units as they stand at this point; the field starts as 1.
    fCurrentCell_Info.Initialize(fDefaults.Units);
    Clear(false);
}

TScribvane_IF_Adv::~TScribvane_IF_Adv()
{
    // A form that never completed start-up has nothing of the user's to save: its fields would
    // only overwrite the stored settings with their defaults.
    if (fSaver1Restored) {
        // An exception leaving a destructor would end the host's process, so a failed save is
        // caught and told instead. Saving belongs here and not in the base destructor, where
        // virtual calls no longer reach this class and the CAD keys would be left out.
        try {
            SaveSettings();
        } catch (const std::exception &error) {
            TellSettingsNotSaved(error);
        }
    }
}

void TScribvane_IF_Adv::setHelpFile(const QString &value)
{
    TScrib_IF_Adv::setHelpFile(value);
    // The help file may be set before the CAD scale dialog exists.
    if (ScaleDlg_CAD)
        ScaleDlg_CAD->HelpFile = value;
}

QString TScribvane_IF_Adv::libraryVersion() const
{
    return ControlLibraryVersionText();
}

void TScribvane_IF_Adv::CompleteStartup()
{
    // The base step comes first because it reads the settings and settles the drawing folder
    // passed on below.
    TScrib_IF_Adv::CompleteStartup();
    IF_Takeoff().setDefaultDrawingFilePath(fDefaultDrawingFilePath);
}

void TScribvane_IF_Adv::ZavSaver1Restoring(const ini::IniFile &settings)
{
    // The style-sets file lies in the common documents folder, so all users of the machine share
    // it. The path is set before the base class restores its keys.
    fDefaultStyleFile = MapNetworkPath(shell::FolderFile(shell::ShellFolder::CommonDocuments,
                                                         QStringLiteral("Brennaveld\\Scribvane XL\\StyleSets.ini")));
    TScrib_IF_Adv::ZavSaver1Restoring(settings);
    // A missing key gives the default passed in: with an empty file, autoscale messages are not
    // suppressed and the three CAD options are on.
    auto boolOf = [&](const char *key, bool def) { return settings.readBool(kMain, QLatin1String(key), def); };
    fSuppressAutoscale = boolOf("Suppress Autoscale Messages", false);
    fCADDefaults.CADColor = boolOf("Default CAD Color", true);
    fCADDefaults.CADBonW = boolOf("Default CAD Black on White", true);
    fCADDefaults.CADThickLines = boolOf("Default CAD Thick Lines", true);
}

void TScribvane_IF_Adv::HandSettingsToComponent()
{
    TScrib_IF_Adv::HandSettingsToComponent();
    TZavAdvDigitizer_InterfaceOSM &c = IF_Takeoff();
    // These are copies: changing a field of the form later does not change the component until it
    // is handed over again.
    c.TakeoffCursorColorBlue = fTakeoffCursorColorBlue;
    c.SuppressAutoscale = fSuppressAutoscale;
    c.DefaultCADColor = fCADDefaults.CADColor;
    c.DefaultCADBonW = fCADDefaults.CADBonW;
    c.DefaultCADThickLines = fCADDefaults.CADThickLines;
}

void TScribvane_IF_Adv::ZavSaver1Saving(ini::IniFile &settings)
{
    TScrib_IF_Adv::ZavSaver1Saving(settings);
    // The key texts must match those used when restoring, letter for letter; a key that differs
    // would be written but its value never read back.
    auto putBool = [&](const char *key, bool value) { settings.writeBool(kMain, QLatin1String(key), value); };
    putBool("Suppress Autoscale Messages", fSuppressAutoscale);
    putBool("Default CAD Color", fCADDefaults.CADColor);
    putBool("Default CAD Black on White", fCADDefaults.CADBonW);
    putBool("Default CAD Thick Lines", fCADDefaults.CADThickLines);
}

void TScribvane_IF_Adv::LoadProjectDefaults()
{
    TScrib_IF_Adv::LoadProjectDefaults();
    // The project gets its own copies, so changing its CAD options leaves the defaults for later
    // projects alone.
    fProjectCADColor = fCADDefaults.CADColor;
    fProjectCADBonW = fCADDefaults.CADBonW;
    fProjectCADThickLines = fCADDefaults.CADThickLines;
}

void TScribvane_IF_Adv::AboutBoxDblClick()
{
    // The dialog is made on the first double-click and kept, with the form as its parent. What
    // stays the same is set once here.
    if (!CreditsDlg) {
        CreditsDlg = new TZavAdvCreditsDlg(this);
        CreditsDlg->Caption = QStringLiteral("ScribvaneXL Credits");
        CreditsDlg->OnMessageEvent = [this](const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                            rtl::TMsgDlgButtons buttons, int helpContext, rtl::TMsgDlgBtn defaultButton,
                                            int &result, QObject *) {
            TitleDlgMessageEvent(caption, text, type, buttons, helpContext, defaultButton, result);
        };
        CreditsDlg->HelpContext = 0;
        CreditsDlg->setINISection(QStringLiteral("Credits Dialog"));
        CreditsDlg->Credits = kCredits;
        // The credits take the control's theme, as its other windows do.
        CreditsDlg->FormStyler = afsMain;
    }
    // The settings file, font and help file can change between two openings, so they are set again
    // each time.
    CreditsDlg->setINIFile(fSettingsFile);
    CreditsDlg->SetFont(font());
    CreditsDlg->HelpFile = fHelpFile;
    if (Runs.Credits)
        Runs.Credits(*CreditsDlg);
    else
        CreditsDlg->Execute();
}

bool TScribvane_IF_Adv::IsSameDrawingType(int &OldType)
{
    return IF_Takeoff().IsSameDrawingType(OldType);
}

void RegisterScribvaneForm()
{
    // Each call of the maker gives a new form without a parent window, owned by whoever receives
    // the pointer. This function must run before the first form is asked for through the maker.
    SetScribvaneOperationsMaker([] { return std::make_unique<TScribvane_IF_Adv>(); });
}
