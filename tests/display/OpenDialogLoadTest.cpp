// Invariants of the open dialog's load routes (no window is shown):
// - each route loads the file and page asked for, and a second call for the same file and page
//   returns at once without reading anything (Reloaded stays false);
// - raster headers are checked before anything is decoded; failures give their texts
//   verbatim through the dialog's message event or its message dialog;
// - a CAD drawing's missing external reference is asked for once, and the relative answer, stored
//   with backslashes, is found from the drawing's folder;
// - every kind of file the control's filter offers counts as a drawing file.
#include "common/RasterFixtures.h"
#include "common/ScopedFoldersRoot.h"
#include "common/TestFiles.h"
#include "dialogs/TestSupport.h"
#include "display/OpeningFixtures.h"
#include "display/VectorImage.h"
#include "display/ZavCAD.h"
#include "display/dlg_Resolve.h"
#include "display/dlg_ShellOpenAdv.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Calls the dialog's load routes directly and checks the image, document or CAD graphic each one
// leaves behind. A test builds a fresh LoadRig, calls a route with a file and a page, then reads
// the loaded page, Reloaded() and the rig's messages. The rig gathers in one list what arrives
// through the dialog's event and through the message dialog, and replies to both with answer,
// which a test may change before the call. The message script is shared by the whole process, so
// the rig puts the previous one back when it goes.
struct LoadRig
{
    ScopedFoldersRoot folders;
    TdlgShellOpenAdv dlg;
    std::vector<TMessageRequest> messages; // through the message event and the message dialog
    // Both handlers read this when a message arrives, so a test can change it after the rig is
    // built, as the Acrobat reminder test does with Yes.
    int answer = rtl::mrOk;
    TZavAdvMessageDlg::TMessageScript previous;

    LoadRig()
    {
        dlg.OnMessageEvent = [this](const QString &caption, const QString &message, rtl::TMsgDlgType type,
                                    rtl::TMsgDlgButtons buttons, int help, rtl::TMsgDlgBtn def, int &result,
                                    QObject *) {
            messages.push_back({caption, message, type, buttons, help, def});
            result = answer;
        };
        // SetMessageScript hands back the script it replaces, which is kept for the destructor.
        previous = TZavAdvMessageDlg::SetMessageScript([this](const TMessageRequest &r) {
            messages.push_back(r);
            return answer;
        });
    }
    // The script captures this rig, so leaving it installed would let a later message write into a
    // destroyed object.
    ~LoadRig() { TZavAdvMessageDlg::SetMessageScript(previous); }
    // Finds a block by its exact name, or answers null. It follows CADGraphic() unchecked, so call
    // it only after LoadCAD has succeeded. The pointer refers into the graphic's own list and
    // should not be kept across another load.
    const cad::CadBlock *block(const QString &name) const
    {
        for (const cad::CadBlock &b : dlg.CADGraphic()->Blocks)
            if (b.Name == name)
                return &b;
        return nullptr;
    }
};

// If the fixtures could not be made, this fails with the cause; the path is returned regardless,
// so the load that follows fails too.
QString fixture(const QString &name)
{
    EXPECT_FALSE(openingfixtures::dir().isEmpty()) << "the fixtures could not be written (python3-ezdxf)";
    return openingfixtures::path(name);
}

} // namespace

TEST(OpenDialogLoad, EachRouteLoadsItsPageAndASecondLoadReturnsAtOnce)
{
    struct Case
    {
        const char *name;
        std::function<bool(TdlgShellOpenAdv &)> load;
        TZavOpenType kind;
        int page;
        std::function<void(TdlgShellOpenAdv &)> check;
    };
    // Raster and PDF pages count from 1, while the CAD cases pass 0 and expect 0 back. The pages
    // of sheets.tif differ in width, 240 for page 1 and 280 for page 2, so the width shows which
    // page was really read.
    const Case cases[] = {
        {"multi-page TIFF, page 2", [](TdlgShellOpenAdv &d) { return d.LoadLead(fixture("sheets.tif"), 2); }, fo_LEAD,
         2,
         [](TdlgShellOpenAdv &d) {
             EXPECT_EQ(d.LeadImage()->BitmapWidth(), 280);
             EXPECT_EQ(d.LeadImage()->BitmapBits(), 8);
             EXPECT_EQ(d.LeadImage()->DrawingBitmap().width(), 280);
             EXPECT_TRUE(d.MultiplePage());
             EXPECT_EQ(d.DPI(), 300);
         }},
        {"multi-page TIFF, page 1", [](TdlgShellOpenAdv &d) { return d.LoadLead(fixture("sheets.tif"), 1); }, fo_LEAD,
         1, [](TdlgShellOpenAdv &d) { EXPECT_EQ(d.LeadImage()->BitmapWidth(), 240); }},
        {"two-page PDF, page 2",
         [](TdlgShellOpenAdv &d) { return d.LoadVector(fixture("set.pdf"), 2, -1, false) == 1; }, fo_Vector, 2,
         [](TdlgShellOpenAdv &d) {
             EXPECT_EQ(d.LeadImage()->Page(), 2);
             EXPECT_FALSE(d.LeadImage()->DrawingBitmap().isNull());
             EXPECT_TRUE(d.MultiplePage());
         }},
        {"layered PDF from the main form",
         [](TdlgShellOpenAdv &d) { return d.LoadVector(fixture("layers.pdf"), 1, -1, true) == 1; }, fo_Vector, 1,
         [](TdlgShellOpenAdv &d) {
             EXPECT_TRUE(d.LeadImage()->IsVector());
             EXPECT_EQ(d.LeadImage()->LayerCount(), 4);
             EXPECT_EQ(d.LeadImage()->GetPageLayerCount(0), 3);
         }},
        {"DXF with three layouts, one empty",
         [](TdlgShellOpenAdv &d) { return d.LoadCAD(fixture("layouts.dxf"), 0, false); }, fo_CAD, 0,
         [](TdlgShellOpenAdv &d) {
             ASSERT_NE(d.CADGraphic(), nullptr);
             EXPECT_EQ(d.CADGraphic()->Layouts.size(), 3u);
             // A layout without entities still counts among the three and can be read; it is not
             // dropped on loading.
             EXPECT_EQ(d.CADGraphic()->layoutContent(2).Entities.size(), 0u);
             EXPECT_EQ(d.DefaultLayout(), 0);
         }},
        {"DWG of the installed examples (saved showing a paper layout)",
         [](TdlgShellOpenAdv &d) { return d.LoadCAD(QStringLiteral("/usr/share/z88/b16_n.dwg"), 0, false); }, fo_CAD, 0,
         [](TdlgShellOpenAdv &d) {
             ASSERT_NE(d.CADGraphic(), nullptr);
             // The drawing was saved with layout 1 current, yet the dialog's default stays 0, so
             // the saved choice does not decide what is shown first.
             EXPECT_EQ(d.CADGraphic()->CurrentLayout, 1);
             EXPECT_EQ(d.DefaultLayout(), 0); // the model layout
             EXPECT_GT(d.CADGraphic()->Layers.size(), 3u);
         }},
        {"HPGL plot file", [](TdlgShellOpenAdv &d) { return d.LoadCAD(fixture("plot.plt"), 0, false); }, fo_CAD, 0,
         [](TdlgShellOpenAdv &d) {
             ASSERT_NE(d.CADGraphic(), nullptr);
             EXPECT_EQ(d.CADGraphic()->Version, QStringLiteral("HPGL/2"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new dialog. With a shared one, a file and page remembered from an
        // earlier case could turn the first load into one that reads nothing.
        LoadRig rig;
        ASSERT_TRUE(c.load(rig.dlg));
        EXPECT_TRUE(rig.dlg.Reloaded());
        EXPECT_EQ(rig.dlg.LastOpen(), c.kind);
        EXPECT_EQ(rig.dlg.LoadedPage(), c.page);
        c.check(rig.dlg);
        // The same call again must still report success, so callers need not care whether the file
        // was read. Only Reloaded() tells the two apart.
        ASSERT_TRUE(c.load(rig.dlg));
        EXPECT_FALSE(rig.dlg.Reloaded()) << "the second load read the file again";
        // gtest evaluates the streamed text only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(rig.messages.empty()) << rig.messages.front().message.toStdString();
    }
}

TEST(OpenDialogLoad, APageOfMinusOneOpensTheDocumentOnly)
{
    LoadRig rig;
    // The answer -1 means the document is open but no page was loaded; a loaded page answers 1.
    // The file is remembered even so, with -1 as its page.
    EXPECT_EQ(rig.dlg.LoadVector(fixture("set.pdf"), -1, -1, false), -1);
    EXPECT_EQ(rig.dlg.LoadedFileVector(), fixture("set.pdf"));
    EXPECT_EQ(rig.dlg.LoadedPageVector(), -1);
    ASSERT_EQ(rig.dlg.LoadVector(fixture("set.pdf"), 1, -1, false), 1);
    // Forgetting the page makes the next load of the same page read it again.
    ASSERT_EQ(rig.dlg.LoadVector(fixture("set.pdf"), 1, -1, false), 1);
    EXPECT_FALSE(rig.dlg.Reloaded());
    // The remembered pair goes from (set.pdf, 1) to (set.pdf, -1), so a request for page 1 no
    // longer matches and the page is read again.
    rig.dlg.setLoadedPage(-1);
    ASSERT_EQ(rig.dlg.LoadVector(fixture("set.pdf"), 1, -1, false), 1);
    EXPECT_TRUE(rig.dlg.Reloaded());
}

TEST(OpenDialogLoad, FailuresGiveTheirMessagesVerbatim)
{
    QTemporaryDir dir;
    // The header claims 200000 by 200000, or 40 billion pixels. Decoding before the check would
    // try to make room for them all.
    const QString huge = dir.filePath("huge.tif");
    ASSERT_TRUE(testsupport::WriteFileBytes(huge, rasterfixtures::tiffHeaderClaiming(200000, 200000)));
    const QString missingTif = dir.filePath("missing.tif");
    const QString missingPdf = dir.filePath("missing.pdf");
    const QString stretched = dir.filePath("stretched.tif");
    QImage img(40, 20, QImage::Format_Grayscale8);
    img.fill(255);
    // Qt keeps the resolution in dots per metre: 11811 x 0.0254 is 299.9994 and 7874 x 0.0254 is
    // 199.9996. The dialog has to round these to give the 300 and 200 in its message.
    img.setDotsPerMeterX(11811); // 300 dpi
    img.setDotsPerMeterY(7874); // 200 dpi
    ASSERT_TRUE(img.save(stretched));

    struct Case
    {
        const char *name;
        std::function<bool(TdlgShellOpenAdv &)> load;
        QString caption, message;
        rtl::TMsgDlgType type;
    };
    // Each function answers whether the load succeeded and is expected to answer false. The DGN
    // case is turned round with "!": there the drawing itself does load, and the unsupported
    // reference only brings an information message.
    const Case cases[] = {
        {"an absurd raster header is refused before decoding", [&](TdlgShellOpenAdv &d) { return d.LoadLead(huge, 1); },
         "Error Opening Drawing",
         "Error 44 occurred opening the drawing file \n" + huge + "\n\nInvalid Image Dimensions",
         rtl::TMsgDlgType::mtError},
        {"a missing raster file", [&](TdlgShellOpenAdv &d) { return d.LoadLead(missingTif, 1); },
         "Error Opening Drawing", "Error 10 occurred opening the drawing file \n" + missingTif + "\n\nFile not found",
         rtl::TMsgDlgType::mtError},
        {"different resolutions", [&](TdlgShellOpenAdv &d) { return d.LoadLead(stretched, 1); },
         "Error Opening Drawing",
         "This drawing has a horizontal resolution of 300 dpi and a vertical resolution of 200 dpi. Scribvane XL does  "
         "not support drawings with different horizontal and vertical resolutions.",
         rtl::TMsgDlgType::mtError},
        {"a missing PDF", [&](TdlgShellOpenAdv &d) { return d.LoadVector(missingPdf, 1, -1, false) == 1; }, "PDF Error",
         "File not found (411)", rtl::TMsgDlgType::mtError},
        {"Acrobat is not on this system", [&](TdlgShellOpenAdv &d) { return d.LoadPDF(fixture("set.pdf"), 1); },
         "File Open Error", "Error opening document " + fixture("set.pdf") + ".", rtl::TMsgDlgType::mtError},
        {"a DGN reference is not supported",
         [&](TdlgShellOpenAdv &d) { return !d.LoadCAD(fixture("dgn_ref.dxf"), 0, false); },
         "Unsupported Reference Type", "Scribvane XL does not support DGN files.", rtl::TMsgDlgType::mtInformation},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoadRig rig;
        EXPECT_FALSE(c.load(rig.dlg));
        // Exactly one message per failure: a route that reported through both the event and the
        // message dialog would leave two entries. ASSERT also guards the indexing below.
        ASSERT_EQ(rig.messages.size(), 1u);
        EXPECT_EQ(rig.messages[0].caption, c.caption);
        EXPECT_EQ(rig.messages[0].message, c.message);
        EXPECT_EQ(rig.messages[0].type, c.type);
    }
    LoadRig rig;
    // This is the condition behind the LoadPDF case above, which fails because Acrobat is not
    // available.
    EXPECT_FALSE(rig.dlg.AcrobatEnabled());
}

TEST(OpenDialogLoad, AMissingReferenceIsAskedForAndItsRelativeAnswerFound)
{
    LoadRig rig;
    QStringList asked;
    // Registered before LoadCAD, because the load stops inside the prompt until it is answered.
    whenModal<TdlgResolve>([&](TdlgResolve *prompt) {
        asked << prompt->windowTitle();
        // The prompt gets the drawing's own folder as its base, so a relative answer resolves from
        // there and not from the program's current folder.
        EXPECT_EQ(prompt->FBasePath, QFileInfo(fixture("host.dxf")).absolutePath());
        // What Browse stores for a file found below the drawing's folder.
        prompt->FFileName = QStringLiteral(".\\xref\\part.dxf");
        prompt->done(rtl::mrOk);
    });
    ASSERT_TRUE(rig.dlg.LoadCAD(fixture("host.dxf"), 0, false));
    // A list with one entry shows that the accepted answer was found; a failed lookup that asked
    // again would add a second.
    EXPECT_EQ(asked, QStringList{"Missing External Reference - part.dxf"});
    const cad::CadBlock *part = rig.block("PART");
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(part->XRefLoaded);
    // The stored ".\xref\part.dxf" is turned to forward slashes and joined to the folder of
    // host.dxf, giving the real path of the file.
    EXPECT_EQ(part->XRefLoadedPath, fixture("xref/part.dxf"));
    // The folder of the found reference joins the search folders of the graphic.
    EXPECT_TRUE(rig.dlg.CADGraphic()->XRefSearchFolders.contains(QFileInfo(fixture("xref/part.dxf")).absolutePath()));
}

TEST(OpenDialogLoad, IgnoreAllAsksNoFurtherQuestionAndAReloadAsksNone)
{
    LoadRig rig;
    int prompts = 0;
    whenModal<TdlgResolve>([&](TdlgResolve *prompt) {
        ++prompts;
        prompt->btnIgnoreAll->click();
    });
    // The load succeeds although its references stay unresolved: ignoring them leaves the drawing
    // usable.
    ASSERT_TRUE(rig.dlg.LoadCAD(fixture("two_refs.dxf"), 0, false));
    EXPECT_EQ(prompts, 1);
    // The last argument marks a reload. The same drawing loaded with false does prompt, as the
    // test above shows, so the count must stay at 1 here.
    ASSERT_TRUE(rig.dlg.LoadCAD(fixture("host.dxf"), 0, true));
    EXPECT_EQ(prompts, 1);
    // The reference is passed over in silence and not resolved: its block is there but stays
    // marked as not loaded.
    EXPECT_FALSE(rig.block("PART")->XRefLoaded);
}

TEST(OpenDialogLoad, PathsLongerThanTheOldBufferLoad)
{
    LoadRig rig;
    QTemporaryDir dir;
    QString folder = dir.path();
    // Each pass adds 38 characters, so a 20-character start takes eight passes and ends at 324.
    // Splitting the length over several folders keeps each name within the usual limit of 255.
    while (folder.size() < 300)
        folder += QStringLiteral("/a folder with a long name for the job");
    const QString sheet = folder + QStringLiteral("/sheets.tif");
    ASSERT_TRUE(testsupport::WriteFileBytes(sheet, testsupport::ReadFileBytes(fixture("sheets.tif"))));
    ASSERT_TRUE(rig.dlg.LoadLead(sheet, 2));
    // Both records must hold the whole path, so a load that worked but cut the name short would
    // still fail.
    EXPECT_EQ(rig.dlg.LoadedDrawing(), sheet);
    EXPECT_EQ(rig.dlg.LeadImage()->FullFileName(), sheet);
}

TEST(OpenDialogLoad, DrawingFilesAreEveryKindTheFilterOffers)
{
    // The control's filter: DWF and DWFx, DWG, DXF, CALS, HPGL, CMP, JPEG, PDF, PNG, PostScript, TIFF,
    // bitmaps, metafiles, XPS and OpenXPS; and the plot-file names the CAD kit reads.
    for (const char *name : {"a.dwf", "a.dwfx", "a.dwg", "a.DXF", "a.cal", "a.plt", "a.cmp",  "a.jpeg",
                             "a.jpg", "a.pdf",  "a.png", "a.eps", "a.ps",  "a.tif", "a.tiff", "a.bmp",
                             "a.wmf", "a.hpgl", "a.hgl", "a.gl2", "a.prn", "a.xps", "a.OXPS"})
        EXPECT_TRUE(TdlgShellOpenAdv::IsDrawingFile(name)) << name;
    // Near misses on both sides: "p" and "xp" are beginnings of known extensions and "tiffx" is
    // one with a letter added. The whole extension has to match, and an empty one does not count.
    for (const char *name : {"a.txt", "a.exe", "a.lnk", "a", "a.", "a.p", "a.tiffx", "a.xp"})
        EXPECT_FALSE(TdlgShellOpenAdv::IsDrawingFile(name)) << name;
}

TEST(OpenDialogLoad, PostScriptFromTheFilterOpens)
{
    LoadRig rig;
    QTemporaryDir dir;
    const QString ps = dir.filePath("detail.ps");
    // The .ps file holds EPS data, and it opens by the raster route, LoadLead, like the TIFF
    // files.
    ASSERT_TRUE(testsupport::WriteFileBytes(ps, rasterfixtures::smallEps()));
    EXPECT_TRUE(rig.dlg.LoadLead(ps, 1));
    EXPECT_GT(rig.dlg.LeadImage()->BitmapWidth(), 0);
}

TEST(OpenDialogLoad, ResizeTargetsTryTheFactorsInOrderThenHalve)
{
    struct Case
    {
        const char *name;
        int w, h;
        double multiplier;
        double factor;
        int tw, th;
    };
    // A multiplier of -1 asks for a factor to be chosen by the longer side. For 60000, 0.9 gives
    // 54000, which is still too large, and 0.8 gives 48000. For 1000000, even 0.3 gives 300000, so
    // halving starts again from 1: 1/16 gives 62500 and 1/32 gives 31250, which fits. The shorter
    // side takes the same factor with the fraction dropped: 1000 / 32 is 31.25, so 31.
    const Case cases[] = {
        {"60000 x 30000 picks 0.8", 60000, 30000, -1, 0.8, 48000, 24000},
        {"55000 wide picks 0.9", 55000, 100, -1, 0.9, 49500, 90},
        {"160000 wide picks 0.3", 160000, 100, -1, 0.3, 48000, 30},
        {"too wide for 0.3: halved until it fits", 1000000, 1000, -1, 1.0 / 32, 31250, 31},
        {"55000 tall picks 0.9", 100, 55000, -1, 0.9, 90, 49500},
        {"160000 tall picks 0.3", 100, 160000, -1, 0.3, 30, 48000},
        {"too tall for 0.3: halved until it fits", 1000, 1000000, -1, 1.0 / 32, 31, 31250},
        {"a given factor", 1000, 500, 0.5, 0.5, 500, 250},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The calculation is static and needs no image, so sizes far too large to load can be
        // tried.
        const TResizeTarget t = TdlgShellOpenAdv::ResizeTarget(c.w, c.h, c.multiplier);
        EXPECT_DOUBLE_EQ(t.Factor, c.factor);
        EXPECT_EQ(t.Width, c.tw);
        EXPECT_EQ(t.Height, c.th);
    }
}

TEST(OpenDialogLoad, ResizeOnlyWhenNeededOrAsked)
{
    LoadRig rig;
    ASSERT_TRUE(rig.dlg.LoadLead(fixture("sheets.tif"), 3));
    // The multiplier goes in and comes out by reference: -1 asks the dialog to choose, and 1 comes
    // back because this page is small enough as it is.
    double multiplier = -1;
    rig.dlg.ResizeTIF(multiplier, false);
    EXPECT_EQ(multiplier, 1);
    EXPECT_EQ(rig.dlg.LeadImage()->BitmapWidth(), 320);
    multiplier = 0.5;
    rig.dlg.ResizeTIF(multiplier, false);
    EXPECT_EQ(multiplier, 0.5);
    EXPECT_EQ(rig.dlg.LeadImage()->BitmapWidth(), 160);
    // The resolution shrinks with the pixels, so the drawing keeps its real size: 160 pixels at
    // 150 dpi measure the same as 320 at 300.
    EXPECT_EQ(rig.dlg.LeadImage()->BitmapXRes(), 150);
    // The same factor again changes nothing.
    rig.dlg.ResizeTIF(multiplier, false);
    EXPECT_EQ(rig.dlg.LeadImage()->BitmapWidth(), 160);

    // No file of this name is written by the test, so the call is checked for what it records, not
    // for anything read from disk.
    rig.dlg.ConvertToRaster(QStringLiteral("saved.tif"), 1);
    EXPECT_EQ(rig.dlg.LoadedDrawing(), QStringLiteral("saved.tif"));
    EXPECT_EQ(rig.dlg.AcrobatMultiplier(), 1.0);
}

TEST(OpenDialogLoad, TheAcrobatReminderCountsDownOnlyWithAHandler)
{
    LoadRig rig;
    QTemporaryDir dir;
    const QString ini = dir.filePath("settings.ini");
    ASSERT_TRUE(testsupport::WriteFileBytes(ini, "[Open Dialog]\r\nAcrobat Nag Count=3\r\n"));
    rig.dlg.setINISection(QStringLiteral("Open Dialog"));
    rig.dlg.setINIFile(ini);
    // Restore() brings the count of 3 from the file into the dialog, so the section and the file
    // must be set before it.
    rig.dlg.PosSaver->Restore();
    // This call must not use up the count. The three calls with a handler take it from 3 to 0, and
    // the question comes on the third; had this one counted, it would come on the second.
    EXPECT_FALSE(rig.dlg.CheckChangeToVector()); // no handler: never asked
    int switched = 0;
    rig.answer = rtl::mrYes;
    rig.dlg.OnChangeToVector = [&](QObject *) { ++switched; };
    EXPECT_FALSE(rig.dlg.CheckChangeToVector());
    EXPECT_FALSE(rig.dlg.CheckChangeToVector());
    EXPECT_TRUE(rig.messages.empty());
    EXPECT_TRUE(rig.dlg.CheckChangeToVector()); // the third PDF: asked, and answered Yes
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.messages[0].caption, QStringLiteral("Open Drawing"));
    // The handler runs once, on the Yes answer; the two silent calls before it must not switch
    // anything.
    EXPECT_EQ(switched, 1);
    EXPECT_FALSE(rig.dlg.CheckChangeToVector()); // once per showing
}
