// The control form's setup, printing, help and web entries. Invariants: an accepted setup takes
// the user's choices, saves them all (the new style file and cursor colour too) and applies a
// theme at once unless it goes back to an older family, which waits for the next start; a
// print job always ends and always gives the user's report titles back; the title dialog is
// asked only where the project wants it; web pages open only at https addresses on the hosts
// the settings name, and a browser command starts only its program; a page that cannot open
// names the missing setting or says that no web browser is set up; help opens the help book.
#include "ControlFormFakes.h"

#include "common/ScopedWebBrowser.h"
#include "control/SVXLWhatsNewHook.h"
#include "dialogs/ZavAdvAbout.h"
#include "dialogs/ZavAdvCredits.h"
#include "display/zavAdvTitle.h"
#include "platform/ini/IniFile.h"
#include "platform/registry/RegistryStore.h"
#include "platform/rtl/ModuleInfo.h"
#include "platform/shell/DesktopUrl.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>

using namespace controlfakes;

namespace {

using SetupEntries = FormWithProject;
using PrintEntries = FormWithProject;
using HelpAndWebEntries = FormWithProject;

// A fresh IniFile is made for each read, so a check sees what the file holds and not a value kept
// by an object the test wrote through. The "<missing>" default tells an absent key from one stored
// with an empty value.
QString setting(const QString &file, const char *key)
{
    return ini::IniFile(file).readString(QStringLiteral("Main"), QLatin1String(key), QStringLiteral("<missing>"));
}

// Records the addresses handed to the desktop instead of opening them.
class UrlRecorder
{
public:
    // A desktop that opens every address, or (answer false) none.
    explicit UrlRecorder(bool answer = true)
    {
        // SetUrlOpener hands back the opener it replaces, which is kept for the destructor. The
        // lambda holds this, so the recorder must stay where it is while installed. The returned
        // answer is what the caller takes as the desktop's success or refusal; the address is
        // recorded either way.
        m_previous = shell::SetUrlOpener([this, answer](const QUrl &url) {
            opened << url.toString();
            return answer;
        });
    }
    // The installed lambda points at this object, so it has to be taken out before the object
    // goes. Where two recorders overlap, the later one must go first, or the wrong opener is put
    // back.
    ~UrlRecorder() { shell::SetUrlOpener(m_previous); }
    QStringList opened;

private:
    shell::UrlOpener m_previous;
};

} // namespace

// Each row stores a theme, brings up a form over it and lets setup choose another. Three things
// are then compared: the theme setup was given, whether the theme step ran, and whether the user
// was told to wait.
TEST_F(SetupEntries, AThemeChangeAppliesAtOnceOrAtTheNextStart)
{
    struct Row
    {
        const char *name;
        int from, to;
        bool applied;
        bool told;
        int given = -1; // the theme setup starts from; -1: from
    };
    // A retired theme does not outlive the start: the setup starts from its replacement.
    const Row rows[] = {{"to an older family waits for the next start", 18, 5, false, true},
                        {"within the current family applies at once", 18, 21, true, false},
                        {"from an older family, replaced at the start", 5, 19, true, false, 20},
                        {"unchanged does nothing", 18, 18, false, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The test framework has already run SetUp once, so that form is closed first. The theme
        // must be in the file before the next SetUp, because the new form takes its starting theme
        // from there.
        TearDown();
        ini::IniFile settings(TScrib_IF_Adv::UserSettingsFileName());
        settings.writeInteger(QStringLiteral("Main"), QStringLiteral("Theme"), row.from);
        ASSERT_TRUE(settings.updateFile());
        SetUp();
        int applied = 0;
        // The counter stands in for the real theme step, so a row can tell a theme applied once
        // from one applied twice or not at all.
        form->ApplyThemeStep = [&] { ++applied; };
        // The fake setup plays the user: it changes the values it is handed and returns 1, the
        // answer for an accepted setup. In these tests 2 means cancelled and 3 failed.
        takeoff->Setup = [&](TakeoffSetupValues &values) {
            values.SetupTheme = row.to;
            return 1;
        };
        EXPECT_EQ(form->digitize_Setup(), 1);
        // Given holds the values as the form passed them in, before the lambda changed them. In
        // the third row 5 is stored, setup is given 20, and the user's choice is 19.
        EXPECT_EQ(takeoff->Given.SetupTheme, row.given == -1 ? row.from : row.given);
        EXPECT_EQ(applied, row.applied ? 1 : 0);
        if (row.told) {
            // The size is asserted, not just expected, because the following lines read shown[0],
            // which does not exist in an empty list.
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].caption, QStringLiteral("Change Theme"));
            EXPECT_EQ(shown[0].message,
                      QStringLiteral("The selected theme change will be applied the next time Excel is started."));
            EXPECT_EQ(shown[0].type, rtl::TMsgDlgType::mtInformation);
        } else {
            EXPECT_TRUE(shown.empty());
        }
        // The choice is stored at once even when it is applied later: the first row reads 5 back
        // although no theme step ran, which is how the next start can find it.
        EXPECT_EQ(setting(form->SettingsFileName(), "Theme"), QString::number(row.to));
    }
}

TEST_F(SetupEntries, AnAcceptedSetupSavesEveryChoice)
{
    form->setInstallPath(QStringLiteral("/opt/scribvane/"));
    int cursorsMade = 0;
    // Choosing the blue cursor has to rebuild the cursors. Given shows that the colour was off
    // before, so the one call counted here comes with a real change.
    form->CreateTakeoffCursorsStep = [&] { ++cursorsMade; };
    // The values are chosen to differ from what the form starts with where a check depends on it:
    // units go from 1 to 3 and the cursor colour from false to true. A save that was skipped would
    // leave the old value and fail below.
    takeoff->Setup = [](TakeoffSetupValues &values) {
        values.StyleFile = QStringLiteral("/srv/styles/StyleSets.ini");
        values.TakeoffCursorColorBlue = true;
        values.DefaultUnits = 3;
        values.ReportTitle[0] = QStringLiteral("Client:");
        values.DefaultCADColor = false;
        values.UseStyles = false;
        return 1;
    };
    EXPECT_EQ(form->digitize_Setup(), 1);
    EXPECT_EQ(takeoff->Given.InstallPath, QStringLiteral("/opt/scribvane/"));
    EXPECT_FALSE(takeoff->Given.TakeoffCursorColorBlue);
    EXPECT_EQ(cursorsMade, 1);
    // The running component must take the new style file as well as the settings; otherwise the
    // choice would count only from the next start.
    EXPECT_EQ(takeoff->InternalStyleFile, QStringLiteral("/srv/styles/StyleSets.ini"));
    const QString file = form->SettingsFileName();
    EXPECT_EQ(setting(file, "Style File"), QStringLiteral("/srv/styles/StyleSets.ini"));
    EXPECT_EQ(setting(file, "Takeoff Cursor Color Blue"), QStringLiteral("1"));
    EXPECT_EQ(setting(file, "Default Units"), QStringLiteral("3"));
    // The array counts from 0 and the keys from 1, so ReportTitle[0] is kept under "Report Title
    // 1". Flags are stored as the digits 1 and 0.
    EXPECT_EQ(setting(file, "Report Title 1"), QStringLiteral("Client:"));
    EXPECT_EQ(setting(file, "Default CAD Color"), QStringLiteral("0"));
    EXPECT_EQ(setting(file, "Use Styles"), QStringLiteral("0"));
    // The project takes the new defaults, but not the CAD display flags, which stay the
    // project's own.
    form->NewProject();
    // The header is read after NewProject, since it is the new project that takes the default
    // units. indexOf gives -1 when the text is absent, so the check asks only that the units line
    // is somewhere in the header.
    EXPECT_NE(form->DefaultHeader().indexOf(QStringLiteral("ProjectUnits=3")), -1);
    EXPECT_TRUE(shown.empty());
}

TEST_F(SetupEntries, ACancelledOrFailedSetupChangesNothing)
{
    struct Row
    {
        const char *name;
        std::function<int(TakeoffSetupValues &)> setup;
        int result;
        int messages;
    };
    // The comma expression in the cancelled row first sets the units to 3 and then returns 2, so
    // there is a change that has to be dropped. The failed row throws from inside setup, as a
    // broken dialog would.
    const Row rows[] = {
        {"cancelled", [](TakeoffSetupValues &v) { return v.DefaultUnits = 3, 2; }, 2, 0},
        {"failed", [](TakeoffSetupValues &) -> int { throw rtl::Exception(QStringLiteral("No style file.")); }, 3, 1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        takeoff->Setup = row.setup;
        // The exception must not leave digitize_Setup: it becomes the answer 3 and one error
        // message. A cancel gives 2 and stays silent.
        EXPECT_EQ(form->digitize_Setup(), row.result);
        EXPECT_EQ(int(shown.size()), row.messages);
        if (row.messages) {
            EXPECT_EQ(shown[0].message, QStringLiteral("No style file."));
            EXPECT_EQ(shown[0].type, rtl::TMsgDlgType::mtError);
        }
        // The units are still 1 after both rows. For the cancelled row this proves that the 3
        // written into the values did not reach the file.
        EXPECT_EQ(setting(form->SettingsFileName(), "Default Units"), QStringLiteral("1"));
    }
}

TEST_F(SetupEntries, TheTakeoffTestAsksTheComponent)
{
    takeoff->Exists = true;
    EXPECT_TRUE(form->digitize_Test());
    takeoff->Exists = false;
    EXPECT_FALSE(form->digitize_Test());
    // Without a component the two entries differ: the test answers false, while setup throws to
    // its caller. That is unlike a setup that fails inside the component, which is answered with
    // 3.
    form->setTakeoffComponent(nullptr);
    EXPECT_FALSE(form->digitize_Test());
    EXPECT_THROW(form->digitize_Setup(), rtl::Exception);
}

// Each row sets one way a job can go and checks the answer: 1 printed, 2 not printed, 3 failed.
// The checks after the call cover what has to hold on each way out: the job's end, the project's
// name and the stored titles.
TEST_F(PrintEntries, APrintJobEndsAndGivesTheReportTitlesBack)
{
    struct Row
    {
        const char *name;
        bool loaded;
        bool multiDrawing;
        bool onlyShowNew;
        int titleAnswer; // -1: the dialog must not be asked
        bool printFails;
        int result;
        const char *message;
        bool printed;
    };
    const Row rows[] = {
        {"no drawing shown", false, false, false, -1, false, 2, "", false},
        {"several drawings", true, true, false, -1, false, 2, "Print Error", false},
        {"the title dialog accepted", true, false, false, rtl::mrOk, false, 1, "", true},
        {"the title dialog cancelled", true, false, false, rtl::mrCancel, false, 2, "", false},
        {"titles asked only for a new project", true, false, true, -1, false, 1, "", true},
        {"the print fails", true, false, false, rtl::mrOk, true, 3, "", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        {
            // The setting decides whether the title dialog is asked, so it is written while no
            // form exists. The inner block ends this IniFile before SetUp makes the form that
            // reads the file.
            ini::IniFile settings(TScrib_IF_Adv::UserSettingsFileName());
            settings.writeBool(QStringLiteral("Main"), QStringLiteral("Only Show Title on New Project"),
                               row.onlyShowNew);
            ASSERT_TRUE(settings.updateFile());
        }
        SetUp();
        takeoff->Loaded = row.loaded;
        takeoff->MultiDrawing = row.multiDrawing;
        // Only the failing row replaces Print; the others keep the fake's own answer.
        if (row.printFails)
            takeoff->Print = []() -> int { throw rtl::Exception(QStringLiteral("The printer went away.")); };
        int madeCurrent = 0;
        form->MakeCellCurrentStep = [&] { ++madeCurrent; };
        int asked = 0;
        // The dialog's project name is changed whatever the answer is. With mrOk the project must
        // become "Hall B"; with mrCancel the same edit must be thrown away.
        form->Runs.TitleDialog = [&](TAdvTitleDlg &dialog) {
            ++asked;
            EXPECT_EQ(dialog.ProjectCaption, QStringLiteral("Job:"));
            EXPECT_EQ(dialog.Project, QStringLiteral("Hall"));
            dialog.Project = QStringLiteral("Hall B");
            return row.titleAnswer;
        };
        EXPECT_EQ(form->digitize_Print(), row.result);
        // The cell is made current once in each row, even when there is no drawing and nothing is
        // printed.
        EXPECT_EQ(madeCurrent, 1);
        EXPECT_EQ(asked, row.titleAnswer == -1 ? 0 : 1);
        // The recorded call carries the project's own captions, which stand in for the user's
        // report titles while the job prints. The failing row expects this record too, so the
        // titles were already swapped when the exception came.
        EXPECT_EQ(takeoff->Calls.contains(QStringLiteral("Print Job:|Where:|Who:")), row.printed)
            << takeoff->Calls.join(u'\n').toStdString();
        // A job is ended whenever a drawing is loaded, also after a cancel, a refusal for several
        // drawings or an exception. Without a drawing no end is expected.
        EXPECT_EQ(takeoff->Calls.contains(QStringLiteral("PrintTerminate")), row.loaded);
        if (*row.message) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].caption, QString::fromUtf8(row.message));
            EXPECT_EQ(shown[0].message,
                      QStringLiteral("Scribvane XL is unable to print takeoffs from multiple drawings."));
        } else if (row.printFails) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].message, QStringLiteral("The printer went away."));
        } else {
            EXPECT_TRUE(shown.empty());
        }
        // An accepted title stays even if the print then fails, so the failing row also expects
        // "Hall B". The carriage return in the other text marks the end of the line; without it
        // "Job=Hall" would also match "Job=Hall B".
        const bool renamed = row.titleAnswer == rtl::mrOk;
        EXPECT_NE(form->DefaultHeader().indexOf(renamed ? QStringLiteral("Job=Hall B") : QStringLiteral("Job=Hall\r")),
                  -1);
        // The user's report titles, not the project's captions, are what the settings keep.
        form->setTakeoffComponent(nullptr);
        // The form is destroyed before the file is read, so anything it saves on closing is
        // included. "Project:" is the user's title and "Job:" the project's caption, so a swap
        // left in place would show here.
        form.reset();
        EXPECT_EQ(setting(TScrib_IF_Adv::UserSettingsFileName(), "Report Title 1"), QStringLiteral("Project:"));
    }
}

// The printing calls are made one by one here, without digitize_Print, to see what each passes on
// to the component.
TEST_F(PrintEntries, CellsAreHandedToTheJob)
{
    form->Print_Initiate();
    form->Print_Setup();
    form->Print_Append(StoredCell(QStringLiteral("C7"), 1, taCount));
    form->Print_Append(QStringLiteral("//Drawing Data//\r\n1,=1,1/8,96,4,XL\r\n2,B9=1\r\n"));
    // The address comes in with dollar signs, as the host writes absolute cells, and is kept
    // without them: "Sheet1!$C$7" becomes "Sheet1!C7" in the selection.
    form->AddSelectedCell(QStringLiteral("Sheet1!$C$7"));
    // Other calls (the project's start dropping the window's copies of drawings) may come first.
    const QStringList printing = takeoff->Calls.filter(QRegularExpression(QStringLiteral("^Print")));
    // Only the first two printing calls are compared, and in order: the job is started before it
    // is set up, and both name the current cell.
    EXPECT_EQ(
        printing.mid(0, 2),
        (QStringList{QStringLiteral("PrintInitiate 1 SRC=Sheet1!B3"), QStringLiteral("PrintSetup SRC=Sheet1!B3")}));
    // Two appends are made and one entry is expected. It begins with the drawing's line "1,=1,"
    // and not with the "//Drawing Data//" heading.
    ASSERT_EQ(takeoff->Appended.size(), 1u);
    EXPECT_TRUE(takeoff->Appended[0].first.startsWith(QStringLiteral("1,=1,")));
    EXPECT_EQ(takeoff->Appended[0].second, QStringLiteral("Sheet1!B3")); // the cell with its sheet
    EXPECT_EQ(form->DrawList().CellSelection.count(), 1);
    EXPECT_EQ(form->DrawList().CellSelection[0], QStringLiteral("Sheet1!C7"));
}

// A page that cannot open says what the user can put right: the setting that names no host, or
// the web browser that is not set up.
TEST_F(HelpAndWebEntries, WebPagesOpenOnlyOnTheHostsTheSettingsName)
{
    struct Row
    {
        const char *name;
        const char *webHost;
        const char *meetingHost;
        // Page 0 is the meeting page and takes the meeting host; 1 and 2 are on the web host.
        // Another number, such as 3, opens nothing and raises no failure.
        int page;
        const char *opened; // empty: nothing opened
        const char *fails; // part of the failure's text; nullptr: no failure
        ScopedWebBrowser::Kind browser = ScopedWebBrowser::Kind::Variable;
    };
    const char *noWebHost = "\"Web Host\" in section \"Web Pages\"";
    // A host value must be a bare host name. One with a path or with a user name and password is
    // refused with the same text as an empty one, so the user is sent to the setting that needs
    // changing.
    const Row rows[] = {
        {"product page", "www.brennaveld.example", "", 1, "https://www.brennaveld.example/products/scribvane-xl/",
         nullptr},
        {"contact page", "www.brennaveld.example", "", 2, "https://www.brennaveld.example/support-training/contact/",
         nullptr},
        {"meeting page", "", "meet.brennaveld.example", 0, "https://meet.brennaveld.example/meeting/join-meeting",
         nullptr},
        {"another number", "www.brennaveld.example", "meet.brennaveld.example", 3, "", nullptr},
        {"no host set", "", "", 1, "", noWebHost},
        {"the meeting page without its host", "www.brennaveld.example", "", 0, "",
         "\"Meeting Host\" in section \"Web Pages\""},
        {"a host with a path", "evil.example/x?", "", 2, "", noWebHost},
        {"a host with credentials", "user:pw@evil.example", "", 1, "", noWebHost},
        {"no web browser", "www.brennaveld.example", "", 2, "", "No web browser is set up.",
         ScopedWebBrowser::Kind::None},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The form is not made again between rows, so the hosts have to be read when a page is
        // asked for. Both keys are written each time, so no host is left over from the row before.
        ini::IniFile settings(form->SettingsFileName());
        settings.writeString(QStringLiteral("Web Pages"), QStringLiteral("Web Host"), QString::fromUtf8(row.webHost));
        settings.writeString(QStringLiteral("Web Pages"), QStringLiteral("Meeting Host"),
                             QString::fromUtf8(row.meetingHost));
        ASSERT_TRUE(settings.updateFile());
        const ScopedWebBrowser browser(row.browser);
        UrlRecorder urls;
        QString failure;
        // ShellToWeb reports a page it cannot open by throwing. The text is caught here so that
        // the row can go on to check that nothing was opened.
        try {
            form->ShellToWeb(row.page);
        } catch (const rtl::Exception &e) {
            failure = e.message();
        }
        if (row.fails)
            EXPECT_TRUE(failure.contains(QString::fromUtf8(row.fails))) << failure.toStdString();
        else
            EXPECT_EQ(failure, QString());
        // This runs for the failing rows too: a refusal must come before any address reaches the
        // desktop.
        EXPECT_EQ(urls.opened, *row.opened ? QStringList{QString::fromUtf8(row.opened)} : QStringList());
    }
}

TEST_F(HelpAndWebEntries, TheBrowserCommandStartsOnlyItsProgram)
{
    struct Row
    {
        const char *name;
        // A missing key and an empty command are different cases: nullptr leaves the choice to the
        // desktop's browser, while "" is an error because no program can be found in it.
        const char *command; // nullptr: no key
        // The launcher answers with a number: here 42 counts as started, while 2 and 31 are error
        // codes that appear in the message. Code 2 has a text of its own and 31 falls back to "No
        // definition available."
        int launchAnswer;
        bool result;
        const char *program;
        const char *message;
        bool desktopOpens = true;
        ScopedWebBrowser::Kind browser = ScopedWebBrowser::Kind::Desktop;
    };
    const Row rows[] = {
        {"no browser registered: the desktop's", nullptr, 42, true, "", ""},
        {"no browser registered nor set up on the desktop", nullptr, 42, false, "",
         "No web browser is set up. Choose a default web browser in the desktop's settings, or name one in the "
         "BROWSER environment variable.",
         true, ScopedWebBrowser::Kind::None},
        {"the desktop's browser does not start", nullptr, 42, false, "",
         "Error opening browser - the desktop could not start its web browser.", false},
        {"a quoted program with arguments", "\"/opt/web browser/browse.exe\" -osint -url \"%1\"", 42, true,
         "/opt/web browser/browse.exe", ""},
        {"an unquoted program", "/usr/bin/browse.bin %1", 42, true, "/usr/bin/browse.bin", ""},
        {"an empty command", "", 42, false, "", "Error opening browser - could not locate browser"},
        {"a missing program", "\"/opt/gone.exe\" %1", 2, false, "/opt/gone.exe",
         "Error opening default browser. \nError 2: The specified file was not found.\n\n\"/opt/gone.exe\""},
        {"an unknown failure", "\"/opt/odd.exe\"", 31, false, "/opt/odd.exe",
         "Error opening default browser. \nError 31: No definition available.\n\n\"/opt/odd.exe\""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        reg::RegistryStore &store = reg::RegistryStore::machine();
        // The registry store is shared between rows, so the command of the row before is removed
        // first. Otherwise the rows without a key would find it.
        store.deleteTree(reg::HKEY_CLASSES_ROOT, QStringLiteral("http"));
        if (row.command) {
            ASSERT_TRUE(store.createKey(reg::HKEY_CLASSES_ROOT, QStringLiteral("http\\shell\\open\\command")));
            ASSERT_TRUE(store.setValue(reg::HKEY_CLASSES_ROOT, QStringLiteral("http\\shell\\open\\command"), QString(),
                                       reg::REG_SZ, reg::RegistryStore::encodeString(QString::fromUtf8(row.command))));
        }
        QStringList started;
        // The launcher is replaced, so no program is started. The arguments must be empty: from
        // "\"/opt/web browser/browse.exe\" -osint -url \"%1\"" only the quoted path is used, with
        // its space kept.
        form->Launch = [&](shell::ShellVerb, const QString &program, const QStringList &arguments) {
            started << program;
            EXPECT_TRUE(arguments.isEmpty());
            return row.launchAnswer;
        };
        const ScopedWebBrowser browser(row.browser);
        UrlRecorder desktop(row.desktopOpens);
        EXPECT_EQ(form->digitize_BrowseDwgFile(), row.result);
        // The failing launches still list their program, because the launcher was called and
        // answered with an error. An empty command must not get that far.
        EXPECT_EQ(started, *row.program ? QStringList{QString::fromUtf8(row.program)} : QStringList());
        // The desktop is asked for a blank page only when no command is registered and it has a
        // browser. The row where it refuses still records the address, since the recorder notes it
        // before answering false.
        EXPECT_EQ(desktop.opened,
                  row.command || row.browser == ScopedWebBrowser::Kind::None
                      ? QStringList()
                      : QStringList{QStringLiteral("about:blank")});
        if (*row.message) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].caption, QStringLiteral("Browse for Drawing"));
            EXPECT_EQ(shown[0].message, QString::fromUtf8(row.message));
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

TEST_F(HelpAndWebEntries, HelpOpensTheHelpBook)
{
    const QString folder = QDir(root.path()).filePath(QStringLiteral("install"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile book(QDir(folder).filePath(QStringLiteral("ScribvaneXL.chm")));
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    // The book is written as plain text whose Contents entry names a page beside it. Help is
    // expected to open that page and not the .chm file itself.
    book.write("[Help]\nContents=index.html\n");
    book.close();
    QFile page(QDir(folder).filePath(QStringLiteral("index.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    form->setInstallPath(folder + u'/');
    UrlRecorder urls;
    form->HelpContents();
    form->HelpIndex();
    // Contents and index each hand over one address, and both lead to the same page. Only the end
    // of the address is compared, because the test's root folder differs from run to run.
    ASSERT_EQ(urls.opened.size(), 2);
    EXPECT_TRUE(urls.opened[0].endsWith(QStringLiteral("/install/index.html"))) << urls.opened[0].toStdString();
    EXPECT_EQ(urls.opened[1], urls.opened[0]);
}

TEST_F(HelpAndWebEntries, TheAboutBoxShowsTheControlAndTheAddIn)
{
    const QString install = QDir(root.path()).filePath(QStringLiteral("install")) + u'/';
    ASSERT_TRUE(QDir().mkpath(install));
    // The expected name is worked out from the module that holds ControlLibraryFolder, so the
    // check follows the binary the test is built into. Only the file name is taken; the box must
    // show it under the install folder.
    const QString library =
        QFileInfo(rtl::ModuleFileName(reinterpret_cast<const void *>(&ControlLibraryFolder))).fileName();
    form->setInstallPath(install);
    struct Row
    {
        const char *name;
        bool addInInstalled;
        QString addIn;
    };
    const Row rows[] = {{"the add-in installed", true, install + QStringLiteral("ScribvaneXL_7.xlam")},
                        {"no add-in file", false, QString()}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The file is removed before each row, so that the second row really runs without the
        // add-in the first one made.
        QFile::remove(install + QStringLiteral("ScribvaneXL_7.xlam"));
        if (row.addInInstalled) {
            // Opening for writing is enough to create the file, which stays empty. It is closed at
            // the end of the block, before the About box looks for it.
            QFile addIn(install + QStringLiteral("ScribvaneXL_7.xlam"));
            ASSERT_TRUE(addIn.open(QIODevice::WriteOnly));
        }
        form->digitize_setVersion(QStringLiteral("16.0"), true);
        int credits = 0;
        form->Runs.Credits = [&](TZavAdvCreditsDlg &dialog) {
            ++credits;
            EXPECT_EQ(dialog.Caption, QStringLiteral("ScribvaneXL Credits"));
        };
        int shownBoxes = 0;
        // The checks run inside the step that would show the box, while the box still exists.
        // Counting the calls matters: if the step were not reached, none of these checks would run
        // and the row would pass unnoticed.
        form->Runs.AboutBox = [&](TQyxAdvAboutBox &box) {
            ++shownBoxes;
            EXPECT_EQ(box.ExeName, install + library);
            EXPECT_EQ(box.XLAName, row.addIn);
            EXPECT_EQ(box.XLAVersion, QStringLiteral("16.0"));
            EXPECT_EQ(box.Caption, QStringLiteral("About Scribvane XL"));
            EXPECT_EQ(box.INIFile(), form->SettingsFileName());
            EXPECT_NE(box.Versions, nullptr);
            // A double click on the box opens the credits. It is raised by hand here, which is why
            // one credits dialog is counted after digitize_HelpAbout returns.
            box.OnDoubleClick(&box);
        };
        form->digitize_HelpAbout();
        EXPECT_EQ(shownBoxes, 1);
        EXPECT_EQ(credits, 1);
    }
}

// The control's twenty toolbar pictures are drawn when it is made; CopyImage puts one on the
// clipboard, and an index outside the list an empty picture.
TEST_F(HelpAndWebEntries, CopyImageHandsOutTheToolbarPictures)
{
    ASSERT_EQ(form->ImageList1.size(), 20);
    for (const QImage &image : form->ImageList1) {
        ASSERT_EQ(image.size(), QSize(16, 16));
        int inked = 0;
        // A picture may have the right size and still be blank, so the pixels more than about half
        // opaque are counted. More than 8 of the 256 must be drawn.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                inked += image.pixelColor(x, y).alpha() > 128;
        EXPECT_GT(inked, 8);
    }
    struct Row
    {
        const char *name;
        int index;
        bool empty;
    };
    const Row rows[] = {
        {"the first", 0, false}, {"the last", 19, false}, {"past the list", 20, true}, {"negative", -1, true}};
    // The order of the rows matters: the last picture is still on the clipboard when index 20 is
    // asked for, so the empty result shows that CopyImage replaced it and did not merely skip the
    // copy.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        form->CopyImage(row.index);
        const QImage copied = QGuiApplication::clipboard()->image();
        EXPECT_EQ(copied.isNull(), row.empty);
        if (!row.empty) {
            EXPECT_EQ(copied.size(), QSize(16, 16));
        }
    }
}
