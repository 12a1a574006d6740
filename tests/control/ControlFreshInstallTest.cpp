// A fresh installation through the control as the host creates it: empty settings folders, and
// nothing of the office's but what the control's install folder holds beside the library.
// Invariants:
// - start-up makes the shared style-sets file from the installed one, so Setup opens without a
//   warning, is accepted with OK, and what was chosen is what a new control shows;
// - another style-sets file browsed to in Setup shows its sets at once and keeps them in the
//   window after Cancel;
// - the print preview's style legend shows each style the takeoffs use, on screen and in the PDF,
//   and custom count markers keep their text;
// - each takeoff prints in the style it was taken in, whichever style the window has selected;
// - Help > Contents opens the installed help book's contents page in the desktop's browser, and
//   every help context the book lists opens a page of it; a missing book is said, not ignored;
// - printing a project without a drawing answers 2 and shows nothing.
#include "common/PdfProbes.h"
#include "control/RealTakeoffWindow.h"
#include "display/fAdvPrntPrvwOSM.h"
#include "display/zavAdvTitle.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/DesktopUrl.h"
#include "platform/shell/Help.h"
#include "workspace/setup/dlg_AdvSetupOS_V4.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QScopeGuard>
#include <QTest>

using realwindow::RealTakeoffWindow;

namespace {

QString sharedStyleFile()
{
    return shell::FolderFile(shell::ShellFolder::CommonDocuments,
                             QStringLiteral("Brennaveld\\Scribvane XL\\StyleSets.ini"));
}

QByteArray fileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write(bytes);
}

// Runs Setup through the control: choose acts on the dialog once it shows, then OK (or Cancel).
// An OK the dialog refuses is recorded and the dialog cancelled, so the run always ends.
struct SetupRun
{
    int result = 0;
    bool shown = false;
    bool okRefused = false;
};

SetupRun runSetup(RealTakeoffWindow &real, const std::function<void(TdlgAdvOSSetup_V4 &)> &choose, bool ok = true)
{
    SetupRun run;
    const QPointer<QTimer> poll = real.whenDialogShows<TdlgAdvOSSetup_V4>([&](TdlgAdvOSSetup_V4 &dialog) {
        run.shown = true;
        choose(dialog);
        (ok ? dialog.btnOK : dialog.btnCancel)->click();
        if (dialog.isVisible()) {
            run.okRefused = true;
            dialog.btnCancel->click();
        }
    });
    run.result = real.form->digitize_Setup();
    delete poll.data();
    return run;
}

// Every message the control showed, one a line, readable when a test fails.
std::string said(const RealTakeoffWindow &real)
{
    std::string out;
    for (const TMessageRequest &m : real.said)
        out += (m.caption + QStringLiteral(": ") + m.message).toStdString() + '\n';
    return out;
}

QAction *helpItem(TfrmAdvOSTakeoffMulti &window, const QString &caption)
{
    for (QAction *item : window.mnuHelp->actions())
        if (item->text() == caption)
            return item;
    return nullptr;
}

// The pages the desktop was asked to open, instead of opening them.
struct OpenedPages
{
    QList<QUrl> urls;
    shell::UrlOpener previous = shell::SetUrlOpener([this](const QUrl &url) {
        urls << url;
        return true;
    });
    ~OpenedPages() { shell::SetUrlOpener(previous); }
};

// The office's style sets: "Doors", a green custom count marker "D1" of width 2, index 6, and
// "Windows", a blue marker of width 2, index 7.
constexpr char kOfficeStyles[] = "[Default]=0\r\n  Default=0,0,0,1,2,1\r\n[Office]=5\r\n"
                                 "  Doors=40960,-1,0,2,1,6,4,D1\r\n  Windows=16711680,1,0,2,1,7,4\r\n";

// Starts the control with the office's style sets as the user's style file.
void startWithOfficeStyles(RealTakeoffWindow &real)
{
    const QString officeFile = real.plans.filePath(QStringLiteral("StyleSets.ini"));
    writeFile(officeFile, kOfficeStyles);
    {
        ini::IniFile settings(TScrib_IF_Adv::UserSettingsFileName());
        settings.writeString(QStringLiteral("Main"), QStringLiteral("Style File"), officeFile);
        ASSERT_TRUE(settings.updateFile());
    }
    real.startUp();
}

// A count on the cell in the style of that index (a negative one leaves the window's own), two
// clicks on the shown plan; then step, when given, in the window, which is closed with its Close
// button afterwards so the count is kept.
void countInStyle(RealTakeoffWindow &real, const QString &cell, int style, std::initializer_list<TZavRealPoint> points,
                  const std::function<void(TfrmAdvOSTakeoffMulti &)> &step = {})
{
    TZavAdvDigitizer_InterfaceOSM &c = real.component();
    c.setSRC(cell);
    c.setUnits(kUnitsArchitectural);
    c.setScale(QStringLiteral("1/4\" = 1'"));
    real.window().Settings.scalePrompt = false;
    bool shown = false;
    real.whenShown([&] {
        shown = true;
        TfrmAdvOSTakeoffMulti &w = real.window();
        if (style >= 0) {
            EXPECT_TRUE(w.SelectStyle(style)) << "the office's style is in the window's list";
            w.ApplySelectedStyle();
        }
        TZavCustomViewer *viewer = w.SelectedViewer();
        for (const TZavRealPoint &p : points)
            QTest::mouseClick(viewer->PointerSurface(), Qt::LeftButton, Qt::NoModifier,
                              viewer->PointDrawingToScreen(p));
        if (step)
            step(w);
        if (w.isVisible())
            w.actClose->trigger();
    });
    double count = 0;
    c.Digitize_Count(count);
    EXPECT_TRUE(shown) << "the takeoff window did not show";
    EXPECT_EQ(count, double(points.size()));
}

// Opens the print preview from the takeoff window, runs look in it, then closes it.
void inThePrintPreview(RealTakeoffWindow &real, TfrmAdvOSTakeoffMulti &w,
                       const std::function<void(TfrmAdvPrintPrvwOSM &)> &look)
{
    bool shown = false;
    real.whenDialogShows<TfrmAdvPrintPrvwOSM>([&](TfrmAdvPrintPrvwOSM &preview) {
        shown = true;
        look(preview);
        preview.sbClose->click();
    });
    // The titles are asked for once a project.
    real.whenDialogShows<TfrmAdvTitle>([](TfrmAdvTitle &title) { title.btnOK->click(); },
                                       testsupport::WindowWait::MayNotShow);
    w.actFilePrintExecute();
    EXPECT_TRUE(shown) << "the print preview did not show";
}

// Exports the preview's page into the PDF file through its PDF button and the file dialog.
void exportPdf(RealTakeoffWindow &real, TfrmAdvPrintPrvwOSM &preview, const QString &pdf)
{
    real.whenDialogShows<QFileDialog>([&](QFileDialog &save) { testsupport::AnswerFileDialog(save, pdf); });
    preview.sbPDF->click();
}

bool greenish(const QColor &c)
{
    return c.green() > 110 && c.red() < 90 && c.blue() < 90;
}

bool blueish(const QColor &c)
{
    return c.blue() > 150 && c.red() < 90 && c.green() < 90;
}

int pixelsWhere(const QImage &image, bool (*colour)(const QColor &))
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += colour(image.pixelColor(x, y));
    return n;
}

} // namespace

TEST(ControlFreshInstall, SetupIsAcceptedAndItsChoiceSurvivesARestart)
{
    RealTakeoffWindow real;
    const QString installed = ControlLibraryFolder() + QStringLiteral("StyleSets.ini");
    ASSERT_TRUE(QFileInfo::exists(installed)) << "the style sets are installed beside the library";
    ASSERT_FALSE(QFileInfo::exists(sharedStyleFile()));
    real.startUp();
    EXPECT_EQ(said(real), "");
    EXPECT_EQ(fileBytes(sharedStyleFile()), fileBytes(installed)) << "made from the installed style sets";
    EXPECT_EQ(real.window().ZavStyleSet1->StyleFile, sharedStyleFile());

    const SetupRun first = runSetup(real, [](TdlgAdvOSSetup_V4 &d) {
        EXPECT_TRUE(d.cbUseStyles->isChecked());
        EXPECT_EQ(d.edtStyleFile->text(), sharedStyleFile());
        d.cbShowLayerList->click();
    });
    ASSERT_TRUE(first.shown);
    EXPECT_FALSE(first.okRefused);
    EXPECT_EQ(first.result, 1);
    EXPECT_EQ(said(real), "") << "no warning about the style file, no refused OK";

    real.restart();
    real.startUp();
    ASSERT_TRUE(real.open("plan.pdf"));
    EXPECT_FALSE(real.window().ShowLayerPanel()) << "the choice is the next control's";
    bool shownOff = false;
    const SetupRun second = runSetup(
        real, [&](TdlgAdvOSSetup_V4 &d) { shownOff = !d.cbShowLayerList->isChecked(); }, false);
    EXPECT_EQ(second.result, 2);
    EXPECT_TRUE(shownOff);
    EXPECT_EQ(said(real), "");
}

// Start-up makes the shared style-sets file from the install folder's, byte for byte and with
// rights every user of the machine can write; an install folder without one gives the one set
// every file falls back to. The installed file of the first row differs from that fallback, so a
// start-up that never read it shows.
TEST(ControlFreshInstall, StartUpMakesTheSharedStyleSetsFromTheInstalledOnes)
{
    const QByteArray fallback = "[Default]=0\r\n  Default=0,0,0,1,2,1\r\n";
    const QByteArray office = "[Default]=0\r\n  Default=0,0,0,1,2,1\r\n[Office]=5\r\n  Doors=40960,-1,0,2,1,6,4,D1\r\n";
    struct Row
    {
        const char *name;
        QByteArray installed; // empty: no file installed
        QByteArray shared;
    };
    const Row rows[] = {
        {"the office's sets installed", office, office},
        {"none installed", QByteArray(), fallback},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RealTakeoffWindow real;
        QTemporaryDir install;
        if (!row.installed.isEmpty())
            writeFile(install.filePath(QStringLiteral("StyleSets.ini")), row.installed);
        real.form->setInstallPath(install.path() + QLatin1Char('/'));
        ASSERT_FALSE(QFileInfo::exists(sharedStyleFile()));
        real.startUp();
        EXPECT_EQ(fileBytes(sharedStyleFile()), row.shared);
        EXPECT_EQ(QFileInfo(sharedStyleFile()).permissions() &
                      (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                       QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther)
            << "0664: every user may change it through Setup";
    }
}

TEST(ControlFreshInstall, BrowsingToTheOfficesStyleSetsShowsThemAndCancelKeepsThemInTheWindow)
{
    RealTakeoffWindow real;
    QTemporaryDir office;
    ASSERT_TRUE(office.isValid());
    const QString officeFile = office.filePath(QStringLiteral("StyleSets.ini"));
    writeFile(officeFile, "[Default]=0\r\n  Default=0,0,0,1,2,1\r\n[Office]=5\r\n  Doors=40960,-1,0,2,1,6,4,D1\r\n");
    real.startUp();

    bool officeShown = false;
    const SetupRun run = runSetup(
        real,
        [&](TdlgAdvOSSetup_V4 &d) {
            real.whenDialogShows<QFileDialog>(
                [&](QFileDialog &browse) { testsupport::AnswerFileDialog(browse, officeFile); });
            d.btnBrowseStyleFile->click();
            EXPECT_EQ(d.edtStyleFile->text(), officeFile);
            officeShown = d.SetList() && d.SetList()->indexOfName(QStringLiteral("[Office]")) >= 0;
        },
        false);
    EXPECT_EQ(run.result, 2);
    EXPECT_TRUE(officeShown) << "the style editor shows the browsed file's sets";
    TfrmAdvOSTakeoffMulti &w = real.window();
    EXPECT_EQ(w.ZavStyleSet1->StyleFile, officeFile);
    EXPECT_GE(w.ZavStyleSet1->SetList()->indexOfName(QStringLiteral("[Office]")), 0)
        << w.ZavStyleSet1->SetList()->text().toStdString();
    EXPECT_EQ(real.component().StyleFile(), officeFile);
    EXPECT_EQ(said(real), "");
}

// The legend and the marker texts through the print preview of a count on the sample plan,
// taken in the office's custom-marker style.
TEST(ControlFreshInstall, ThePreviewsStyleLegendShowsOnScreenAndInThePdf)
{
    RealTakeoffWindow real;
    startWithOfficeStyles(real);
    ASSERT_TRUE(real.open("plan.pdf"));
    const QString pdf = real.plans.filePath(QStringLiteral("legend.pdf"));
    int greenWithout = -1, greenWith = -1;
    countInStyle(real, QStringLiteral("Sheet1!$B$2"), 6, {{150, 150}, {450, 300}}, [&](TfrmAdvOSTakeoffMulti &w) {
        inThePrintPreview(real, w, [&](TfrmAdvPrintPrvwOSM &preview) {
            EXPECT_TRUE(preview.sbStyles->isEnabled());
            if (preview.sbStyles->isChecked())
                preview.sbStyles->click();
            QApplication::processEvents();
            greenWithout = pixelsWhere(preview.grab().toImage(), greenish);
            preview.sbStyles->click();
            QApplication::processEvents();
            const QImage shown = preview.grab().toImage();
            if (qEnvironmentVariableIsSet("SCRIBVANE_KEEP_SCREENSHOTS"))
                shown.save(qEnvironmentVariable("SCRIBVANE_KEEP_SCREENSHOTS") + QStringLiteral("/preview-legend.png"));
            greenWith = pixelsWhere(shown, greenish);
            exportPdf(real, preview, pdf);
        });
    });
    EXPECT_GT(greenWithout, 0) << "the count is drawn in its style's green";
    EXPECT_GT(greenWith, greenWithout) << "the legend's row shows the style's sample on screen";
    const QString text = pdfprobe::PageText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Doors"))) << "the legend names the style: " << text.toStdString();
    EXPECT_GE(text.count(QStringLiteral("D1")), 2) << "the markers keep their text: " << text.toStdString();
    EXPECT_EQ(said(real), "");
}

// A takeoff the host measured before any style was chosen names the style set itself (the
// sample project's takeoffs all do): the legend still gives it a row, under the set's name.
TEST(ControlFreshInstall, ATakeoffInNoChosenStyleHasItsLegendRow)
{
    RealTakeoffWindow real;
    real.startUp();
    ASSERT_TRUE(real.open("plan.pdf"));
    const QString pdf = real.plans.filePath(QStringLiteral("default-legend.pdf"));
    countInStyle(real, QStringLiteral("Sheet1!$B$2"), -1, {{150, 150}, {450, 300}}, [&](TfrmAdvOSTakeoffMulti &w) {
        // As the sample workbook stores it.
        w.ZavDrawListOS1->CurrentCellList()->setStyle(0);
        inThePrintPreview(real, w, [&](TfrmAdvPrintPrvwOSM &preview) {
            if (!preview.sbStyles->isChecked())
                preview.sbStyles->click();
            exportPdf(real, preview, pdf);
        });
    });
    const QString text = pdfprobe::PageText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Default"))) << "the legend row names the set: " << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("efault]"))) << text.toStdString();
    EXPECT_EQ(said(real), "");
}

// Two counts in two styles, printed while the second one's style is the window's: each is
// printed in its own style's colour, and neither takes the one selected.
TEST(ControlFreshInstall, EachTakeoffPrintsInTheStyleItWasTakenIn)
{
    RealTakeoffWindow real;
    startWithOfficeStyles(real);
    ASSERT_TRUE(real.open("plan.pdf"));
    const QString pdf = real.plans.filePath(QStringLiteral("styles.pdf"));
    countInStyle(real, QStringLiteral("Sheet1!$B$2"), 6, {{150, 150}, {450, 300}});
    countInStyle(real, QStringLiteral("Sheet1!$B$3"), 7, {{200, 400}, {500, 450}}, [&](TfrmAdvOSTakeoffMulti &w) {
        ASSERT_EQ(w.ZavStyleSet1->StyleIndex(), 7);
        inThePrintPreview(real, w, [&](TfrmAdvPrintPrvwOSM &preview) {
            // The takeoffs alone: no legend row adds its own colours.
            if (preview.sbStyles->isChecked())
                preview.sbStyles->click();
            exportPdf(real, preview, pdf);
        });
    });
    const QImage page = pdfprobe::RenderPage(pdf, 144);
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(pixelsWhere(page, greenish), 0) << "the doors are green";
    EXPECT_GT(pixelsWhere(page, blueish), 0) << "the windows are blue";
    EXPECT_GE(pdfprobe::PageText(pdf).count(QStringLiteral("D1")), 2) << "the doors keep their marker text";
    EXPECT_EQ(said(real), "");
}

TEST(ControlFreshInstall, HelpContentsOpensTheInstalledHelpBook)
{
    RealTakeoffWindow real;
    // The desktop's help, as the shipped program has it; the desktop itself is asked for nothing.
    const THelpRouter recorder = TdlgAdvBaseNP::SetHelpRouter(nullptr);
    const auto restoreRouter = qScopeGuard([&] { TdlgAdvBaseNP::SetHelpRouter(recorder); });
    OpenedPages opened;
    real.startUp();
    QAction *contents = helpItem(real.window(), QStringLiteral("&Contents..."));
    ASSERT_NE(contents, nullptr);
    contents->trigger();
    const QString page = ControlLibraryFolder() + QStringLiteral("help/index.html");
    ASSERT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(page)});
    EXPECT_TRUE(fileBytes(page).contains("<h1>Scribvane XL Help</h1>"));
    EXPECT_EQ(said(real), "");

    // Without the book the user learns that the help is not installed.
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    real.form->setInstallPath(empty.path() + u'/');
    opened.urls.clear();
    contents->trigger();
    EXPECT_TRUE(opened.urls.isEmpty());
    ASSERT_EQ(real.said.size(), 1u);
    EXPECT_EQ(real.said[0].caption, QStringLiteral("Help"));
    EXPECT_TRUE(real.said[0].message.startsWith(QStringLiteral("The help of Scribvane XL is not installed")))
        << real.said[0].message.toStdString();
}

// The book lists the help contexts of the windows and dialogs; each opens a page of the book, at
// a part of it that exists.
TEST(ControlFreshInstall, EveryHelpContextOfTheInstalledBookOpensAPartOfIt)
{
    const QString book = ControlLibraryFolder() + QStringLiteral("ScribvaneXL.chm");
    const QStringList contexts = ini::IniFile(book).readSection(QStringLiteral("Contexts"));
    ASSERT_GE(contexts.size(), 40);
    for (const int context : {182, 1160, 263, 2000, 2100, 2500, 3050, 5500, 5900, 1380})
        EXPECT_TRUE(contexts.contains(QString::number(context))) << context;
    const QString folder = ControlLibraryFolder() + QStringLiteral("help/");
    for (const QString &context : contexts) {
        SCOPED_TRACE(context.toStdString());
        const QUrl page = shell::HelpPage(book, context.toInt());
        ASSERT_FALSE(page.isEmpty());
        EXPECT_TRUE(page.toLocalFile().startsWith(folder)) << page.toString().toStdString();
        const QString entry = ini::IniFile(book).readString(QStringLiteral("Contexts"), context, QString());
        EXPECT_TRUE(entry.startsWith(page.toLocalFile().mid(ControlLibraryFolder().size())))
            << "the context's own page, not the contents page: " << entry.toStdString();
        if (page.hasFragment()) {
            const QByteArray anchor = QStringLiteral("id=\"%1\"").arg(page.fragment()).toUtf8();
            EXPECT_TRUE(fileBytes(page.toLocalFile()).contains(anchor)) << page.toString().toStdString();
        }
    }
}

TEST(ControlFreshInstall, PrintingAProjectWithoutADrawingAnswersTwoAndShowsNothing)
{
    RealTakeoffWindow real;
    real.startUp();
    // A new workbook, as the host starts one: a new project and its defaults, no drawing; then
    // the same workbook saved and opened again by the host's next session.
    real.form->NewProject();
    real.form->ApplyDefaults();
    const QString header = real.form->DefaultHeader();
    const QString paths = real.form->PathData();
    real.restart();
    real.startUp();
    real.form->setDefaultHeader(header);
    real.form->setPathData(paths);
    real.form->ApplyDefaults();
    real.form->setSRC(QStringLiteral("Sheet1!$B$2"));
    QStringList dialogs;
    const QPointer<QTimer> poll = real.whenDialogShows<QDialog>([&](QDialog &dialog) {
        dialogs << dialog.windowTitle();
        dialog.reject();
    });
    real.form->Print_Initiate();
    real.form->Print_Setup();
    EXPECT_EQ(real.form->digitize_Print(), 2);
    delete poll.data();
    EXPECT_EQ(dialogs, QStringList());
    EXPECT_EQ(said(real), "");
}
