// The manager's window: its actions as the table gives them (captions, hints as spelled, shortcuts,
// help topics, start states, tags), the shortcuts it stores and takes from the takeoff window, its
// settings with their keys and defaults, the tab it opens on, and the owner's calling order with
// the events each step raises.
#include "dialogs/AdvShortcutEditor.h"
#include "dialogs/PosSaver.h"
#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "platform/ini/IniFile.h"
#include "workspace/manager/DrawingManagerActions.h"
#include "workspace/manager/ManagerFixture.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

// The rows sample 17 of the table's 33 actions on a manager that has been neither filled nor
// shown, so enabled is the start state. Two shortcuts occur twice: Alt+S for Scale... and Zoom to
// Selection, and Alt+R for Rotate... and the rectangle highlight.
TEST(DrawingManagerWindow, ActionsFollowTheTable)
{
    struct Row
    {
        const char *name, *caption, *hint, *shortcut;
        int help;
        bool enabled;
        int tag;
    };
    const Row rows[] = {
        {"actOK", "E&xit (OK)", "Close Window, Accepting Changes", "", 6790, true, -1},
        {"actCancel", "Close (Cancel)", "Close Window, Discarding Changes", "Alt+F4", 6800, true, -1},
        {"actHelp", "Help", "Open Scribvane XL Help", "", 1520, true, 1000},
        {"actDefault", "Default", "Restore Default Settings", "", 6540, true, 0},
        {"actDeleteAll", "Hide All", "Hide all drawings w/o takeoffs", "", 6090, false, 0},
        {"actUndeleteAll", "Show All", "Show all drawings", "", 6080, false, 0},
        {"actShowHidden", "Show Hidden", "", "", 6860, true, 1000},
        {"actOpenDrawing", "Load...", "Open a Drawing", "Alt+O", 6120, true, 0},
        {"actScaleDrawing", "Scale...", "Scale Selected Drawing", "Alt+S", 6140, false, 0},
        {"actRotateDrawing", "Rotate...", "Rotate/Deskew Selected Drawing", "Alt+R", 6130, false, 0},
        {"actFitInWindow", "Fit in Window", "Fit Drawing in Window", "Alt+F", 6360, false, 0},
        {"actZoomSel", "Zoom to Selection", "Zoom to Selection", "Alt+S", 4430, false, 0},
        {"actAddComment", "Add Comment", "Add a Comment", "Ctrl+Alt+C", 6310, false, 0},
        {"actAddHighlight", "Add Highlight", "Add a Highlight", "Ctrl+Alt+H", 0, false, -1},
        {"actAddHighlightCircleCR", "Circle - Center && Radius", "Add a Highlight Circle - Center && Radius",
         "Ctrl+Alt+E", 6320, false, 0},
        {"actAddHighlightRectangle", "Rectangle", "Add a Highlight Rectangle - 3 Pts", "Alt+R", 6350, false, 0},
        {"actClose", "End Arrow/Close Highlight", "", "Enter", 0, false, 0},
    };
    ManagerFixture f;
    EXPECT_EQ(ManagerActionTable().size(), 33u);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QAction *a = f.manager->Action(QLatin1String(row.name));
        // An assertion, because the checks that follow go through the pointer; a missing action
        // ends the whole test, not only its row.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), row.caption);
        EXPECT_EQ(a->statusTip(), QString::fromLatin1(row.hint));
        // The key sequence is turned into a shortcut number and then into text, so the spelling is
        // compared, and an action without a shortcut gives an empty text.
        EXPECT_EQ(ShortCutToText(ShortCutFromKeySequence(a->shortcut())), row.shortcut);
        EXPECT_EQ(a->property("helpContext").toInt(), row.help);
        EXPECT_EQ(a->isEnabled(), row.enabled);
        EXPECT_EQ(a->property("tag").toInt(), row.tag);
    }
}

TEST(DrawingManagerWindow, SetToTakeoffWindowMovesATakenShortcut)
{
    ManagerFixture f;
    std::vector<QString> asked;
    // Answers for one takeoff action and leaves the others at 0. Alt+S belongs at first to both
    // Scale... and Zoom to Selection; once the takeoff window claims it for actZoomSelection, the
    // manager's actZoomSel has it and Scale... gives it up.
    f.manager->OnGetShortcut = [&](const QString &name, int &shortcut, QObject *sender) {
        EXPECT_EQ(sender, f.manager.get());
        asked.push_back(name);
        if (name == "actZoomSelection")
            shortcut = scAlt | 'S';
    };
    f.manager->SetShortcutsToTakeoffWindow();
    EXPECT_EQ(asked,
              (std::vector<QString>{"actZoomMax", "actZoomSelection", "actAnnotate", "actSelectObject", "actHighlight",
                                    "actClose", "actCancel"}));
    EXPECT_TRUE(f.manager->Action("actScaleDrawing")->shortcut().isEmpty()) << "Scale... lost Alt+S";
    EXPECT_EQ(ShortCutToText(ShortCutFromKeySequence(f.manager->Action("actZoomSel")->shortcut())), "Alt+S");
    EXPECT_EQ(ShortCutToText(ShortCutFromKeySequence(f.manager->Action("actFitInWindow")->shortcut())), "Alt+F")
        << "an answer of 0 leaves the action as it is";
}

// Works on one settings file in three steps: restoring while nothing is stored, saving other
// values and looking at the raw keys, then restoring what was saved.
TEST(DrawingManagerWindow, SettingsReadTheirDefaultsAndComeBackAsSaved)
{
    TempSettings settings;
    const QStringList captions{"Load...", "Circle - Center && Radius"};
    DrawingManagerSettings read;
    {
        TZavSaver store(nullptr);
        store.IniName = settings.file();
        store.IniSection = "Drawing Manager";
        store.OpenFiles();
        // The second argument is the resolution to fall back on when none is stored, hence 120
        // below. The captions tell which shortcuts to read, each under its caption followed by
        // "Shortcut".
        read.Restore(store, 120, captions);
        store.closeFiles(true);
    }
    EXPECT_EQ(read.lastPixelsPerInch, 120);
    EXPECT_EQ(read.defaultTab, 0);
    EXPECT_EQ(read.listPanelSize, 330);
    EXPECT_EQ(read.layerPanelWidth, 78);
    EXPECT_TRUE(read.showLayerPanel);
    EXPECT_TRUE(read.showAllDrawings);
    // -1 stands for no stored shortcut, which differs from a stored 0, an action that is meant to
    // have none.
    EXPECT_EQ(read.shortcuts.value("Load..."), -1);

    // Each value set here differs from the default checked above, so reading it back cannot
    // succeed by falling back.
    DrawingManagerSettings written;
    written.lastPixelsPerInch = 144;
    written.defaultTab = 2;
    written.shortcuts = {{"Load...", scCtrl | 'L'}, {"Circle - Center && Radius", 0}};
    written.listPanelSize = 410;
    written.layerPanelWidth = 150;
    written.showLayerPanel = false;
    written.showAllDrawings = false;
    {
        TZavSaver store(nullptr);
        store.IniName = settings.file();
        store.IniSection = "Drawing Manager";
        store.OpenFiles();
        written.Save(store);
        // The store has to be closed before the file is opened again below, so that the reader
        // finds the saved values on disk.
        store.closeFiles(true);
    }
    ini::IniFile file(settings.file());
    EXPECT_EQ(file.readString("Drawing Manager", "Load... Shortcut", ""), QString::number(scCtrl | 'L'));
    EXPECT_EQ(file.readString("Drawing Manager", "Circle - Center && Radius Shortcut", ""), "0");
    EXPECT_EQ(file.readString("Drawing Manager", "Show All Drawings", ""), "0");
    EXPECT_EQ(file.readString("Drawing Manager", "Last Screen Pixels per Inch", ""), "144");
    {
        TZavSaver store(nullptr);
        store.IniName = settings.file();
        store.IniSection = "Drawing Manager";
        store.OpenFiles();
        // The fallback is now 96 while 144 is expected, which shows that the stored value wins.
        read.Restore(store, 96, captions);
        store.closeFiles(true);
    }
    EXPECT_EQ(read.lastPixelsPerInch, 144);
    EXPECT_EQ(read.defaultTab, 2);
    EXPECT_EQ(read.shortcuts, written.shortcuts);
    EXPECT_EQ(read.listPanelSize, 410);
    EXPECT_EQ(read.layerPanelWidth, 150);
    EXPECT_FALSE(read.showLayerPanel);
    EXPECT_FALSE(read.showAllDrawings);
}

TEST(DrawingManagerWindow, StoredShortcutsReplaceTheActionsOwnUnlessMissing)
{
    ManagerFixture f;
    {
        ini::IniFile file(f.settings.file());
        file.writeString("Drawing Manager", "Load... Shortcut", QString::number(scCtrl | 'L'));
        file.writeString("Drawing Manager", "Scale... Shortcut", "-1");
        file.writeString("Drawing Manager", "Show All Drawings", "0");
        // The keys must be written out before RestoreSettings() reads the same file through the
        // manager.
        file.updateFile();
    }
    f.fill(Plans(2));
    f.manager->RestoreSettings();
    EXPECT_EQ(ShortCutToText(ShortCutFromKeySequence(f.manager->Action("actOpenDrawing")->shortcut())), "Ctrl+L");
    // The stored -1 counts as missing, so the action keeps its own Alt+S.
    EXPECT_EQ(ShortCutToText(ShortCutFromKeySequence(f.manager->Action("actScaleDrawing")->shortcut())), "Alt+S");
    EXPECT_FALSE(f.manager->Action("actShowHidden")->isChecked()) << "Show Hidden ends at the stored state";
    // The state is switched against the stored 0, so the 1 read back below has to come from
    // SaveSettings().
    f.manager->Action("actShowHidden")->setChecked(true);
    f.manager->SaveSettings();
    ini::IniFile file(f.settings.file());
    EXPECT_EQ(file.readString("Drawing Manager", "Show All Drawings", ""), "1");
    EXPECT_EQ(file.readString("Drawing Manager", "Load... Shortcut", ""), QString::number(scCtrl | 'L'));
    EXPECT_TRUE(file.readString("Drawing Manager", "Show Hidden Shortcut", "none") == "none")
        << "tag 1000 keeps its shortcut out of the settings";
}

TEST(DrawingManagerWindow, OpeningTabFollowsTabDisplayThenTheOwner)
{
    // defaultTab is the stored setting: 1 is Project, 2 is Drawings, and 0 leaves the choice to
    // the owner's visibleTab. The result counts pages from 0, so setting 1 gives page 0 and
    // setting 2 gives page 1.
    struct Row
    {
        const char *name;
        int defaultTab, visibleTab, expected;
    };
    const Row rows[] = {
        {"Project", 1, 1, 0},
        {"Drawings whatever the owner says", 2, 0, 1},
        {"Default with the owner's Drawings", 0, 1, 1},
        {"Default with the owner's Project", 0, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OpeningTab(row.defaultTab, row.visibleTab), row.expected);
    }
    // Each edge is multiplied by 144 / 96 = 1.5, so 10 becomes 15 and 810 becomes 1215.
    EXPECT_EQ(ScalePlacementToResolution({10, 20, 810, 620}, 96, 144), (TPlacementRect{15, 30, 1215, 930}));
}

// Plays the owner's part with handlers that write into one log, so the events and their order can
// be compared. The two index conversions leave their argument alone and so act as identity.
TEST(DrawingManagerWindow, TheOwnersCallingOrderRaisesEachEventWithTheManagerAsSender)
{
    ManagerFixture f;
    TdlgAdvDwgMgr_OS &m = *f.manager;
    auto record = [&](const QString &what, QObject *sender) {
        EXPECT_EQ(sender, &m) << what.toStdString();
        f.log.push_back(what);
    };
    // Step 1: the nine events.
    m.OnGetDefaults = [&](QObject *s) {
        record("defaults", s);
        m.setJob("Default job");
    };
    m.OnGetShortcut = [&](const QString &name, int &, QObject *s) { record("shortcut " + name, s); };
    m.OnScaleDrawing = [&](int units, QObject *s) { record(QStringLiteral("scale %1").arg(units), s); };
    m.OnVisibleToAbsolute = [&](int &, QObject *s) { record("toAbsolute", s); };
    m.OnAbsoluteToVisible = [&](int &, QObject *s) { record("toVisible", s); };
    // The owner adds the opened drawing itself: with two drawings listed, index 2 is one past the
    // end and makes a third.
    m.OnOpenDrawing = [&](QObject *s) {
        record("open", s);
        m.setDrawingInfo(2, QStringLiteral("new.tif,1,0="));
    };
    m.OnRotateDrawing = [&](QObject *s) { record("rotate", s); };
    m.OnBrowseDrawingFile = [&](QString &, int &, int &result, bool single, bool manager, QObject *s) {
        EXPECT_TRUE(single);
        EXPECT_TRUE(manager);
        result = 0;
        record("browse", s);
    };
    m.OnResizeTif = [&](double &, QObject *s) { record("resize", s); };
    m.setVisibleTab(1);
    // Step 2: project data.
    m.setJob("Tower");
    m.setPrintCaption1("Job:");
    m.setDefaultUnits(kUnitsEngineering);
    m.setDualScaleDefault(false);
    EXPECT_EQ(m.lblJob->text(), "Job:");
    EXPECT_EQ(m.rgUnits->ItemIndex(), 1);
    // Step 3: drawings.
    f.fill(Plans(2));
    EXPECT_EQ(m.GetCellCount(1), 0);
    // Two drawings have the indexes 0 and 1; an index past the end throws instead of returning a
    // count of 0.
    EXPECT_THROW(m.GetCellCount(2), rtl::Exception);
    // Step 4: the current drawing is listed and shown (its file is missing here).
    m.Action("actShowHidden")->setChecked(false);
    m.SetDrawingIndex(1);
    // The fixture's MissingFile handler notes the file and answers false, so no browse event
    // appears in this step's log.
    EXPECT_EQ(f.missingFiles, QStringList{"C:\\Plans\\b.tif"});
    EXPECT_EQ(f.log, (std::vector<QString>{"toVisible", "toAbsolute", "toVisible"}));
    f.log.clear();

    // While shown: each request raises its event.
    m.Execute("actDefault");
    m.SetShortcutsToTakeoffWindow();
    // Scale... and Rotate... start disabled and no drawing file could be loaded, so they are
    // enabled by hand for the commands to go through.
    m.Action("actScaleDrawing")->setEnabled(true);
    m.Execute("actScaleDrawing");
    m.Execute("actOpenDrawing");
    m.Action("actRotateDrawing")->setEnabled(true);
    m.Execute("actRotateDrawing");
    // With the answer changed to true, the same missing file now leads to the browse event, the
    // last entry in the log.
    f.manager->ManagerPrompts.MissingFile = [](const PromptSetup &, const QString &) { return true; };
    m.ShowSelectedDrawing(true);
    // Only this beginning is compared entry by entry; open and rotate are counted below, wherever
    // they fall in the log.
    const std::vector<QString> expected{"defaults",
                                        "shortcut actZoomMax",
                                        "shortcut actZoomSelection",
                                        "shortcut actAnnotate",
                                        "shortcut actSelectObject",
                                        "shortcut actHighlight",
                                        "shortcut actClose",
                                        "shortcut actCancel",
                                        "scale 1",
                                        "toAbsolute"};
    // Guards the iterator range on the next line, which would run past the end of a shorter log.
    ASSERT_GE(f.log.size(), expected.size());
    EXPECT_EQ(std::vector<QString>(f.log.begin(), f.log.begin() + expected.size()), expected);
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), QString("open")), 1);
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), QString("rotate")), 1);
    EXPECT_EQ(f.log.back(), "browse");
    EXPECT_EQ(m.Job(), "Default job");
    // The drawing opened by the owner takes the project's initial settings.
    EXPECT_EQ(m.DrawingList()->Count(), 3);
    // The defaults given in step 2 have to reach a drawing that was added later through
    // setDrawingInfo().
    m.DrawingList()->setDrawingNo(2);
    EXPECT_EQ(m.DrawingList()->Units_Dwg(), kUnitsEngineering);
    EXPECT_FALSE(m.DrawingList()->DualScale_Dwg());
    EXPECT_EQ(m.GetCellCount(2), 0);

    // Step 6: OK reads everything back.
    m.done(rtl::mrOk);
    EXPECT_EQ(m.result(), rtl::mrOk);
    // The job set by the defaults handler replaced "Tower" and has to survive the reading back on
    // OK.
    EXPECT_EQ(m.Job(), "Default job");
    EXPECT_EQ(m.PrintCaption1(), "Job:");
}

TEST(DrawingManagerWindow, AWorkbookWithoutDrawingsLeavesOnlyLoadToUse)
{
    ManagerFixture f;
    f.fill({});
    // Index 0 names no drawing in an empty list; the call has to cope with that and must not ask
    // for a missing file.
    f.manager->SetDrawingIndex(0);
    for (const char *action : {"actDeleteAll", "actUndeleteAll", "actDrawingInfo", "actScaleDrawing"})
        EXPECT_FALSE(f.manager->Action(QLatin1String(action))->isEnabled()) << action;
    EXPECT_TRUE(f.manager->Action("actOpenDrawing")->isEnabled());
    EXPECT_TRUE(f.missingFiles.isEmpty());
}

TEST(DrawingManagerWindow, AClickInHelpModeOpensTheTopicAndChangesNothing)
{
    ManagerFixture f;
    std::vector<int> topics;
    // The router is shared by all windows and the lambda refers to the local topics, so the
    // previous router has to be put back before the test ends. Only EXPECT checks stand in
    // between, so a failed check does not skip that.
    const THelpRouter previous =
        TdlgAdvBaseNP::SetHelpRouter([&](const QString &, int context) { topics.push_back(context); });
    f.fill(Plans(2));
    f.manager->Action("actShowHidden")->setChecked(true);
    f.manager->SetDrawingIndex(0);
    // A disabled check box ignores clicks, so it is enabled by hand to make sure the click
    // arrives.
    f.manager->cbHidden->setEnabled(true);
    f.manager->setHelpMode(true);
    f.manager->cbHidden->click();
    EXPECT_FALSE(f.manager->cbHidden->isChecked()) << "the check box is as it was";
    EXPECT_FALSE(f.hidden(0));
    EXPECT_FALSE(f.manager->HelpMode()) << "one topic ends help mode";

    // Help mode ended with the first topic and has to be switched on again for the second click.
    f.manager->setHelpMode(true);
    f.manager->Action("actShowHidden")->trigger();
    EXPECT_TRUE(f.manager->Action("actShowHidden")->isChecked()) << "a toggle that only opened help goes back";
    f.manager->Execute("actHelp");
    f.manager->HelpContextProject = 5900;
    f.manager->HelpContextDrawing = 5910;
    // F1 follows the page on view: page 1 asks for HelpContextDrawing, 5910, and not for the
    // project's 5900.
    f.manager->pager->setCurrentIndex(1);
    QTest::keyClick(f.manager.get(), Qt::Key_F1);
    TdlgAdvBaseNP::SetHelpRouter(previous);
    // In order: the check box, the Show Hidden action with its help number from the table, the
    // Help command, which asks for topic 0, and F1.
    EXPECT_EQ(topics, (std::vector<int>{6070, 6860, 0, 5910}));
}

TEST(DrawingManagerWindow, TheShortcutEditorRefusesTheEightReservedShortcuts)
{
    ManagerFixture f;
    QStringList reserved;
    for (int i = 0; i < f.manager->ShortcutEditor->UsedShortCutsSize; ++i)
        reserved << ShortCutToText(f.manager->ShortcutEditor->UsedShortCuts(i));
    EXPECT_EQ(reserved, (QStringList{"F1", "Alt+F", "Alt+F4", "Ctrl+C", "Ctrl+S", "Ctrl+V", "Ctrl+X", "Ctrl+Num 0"}));
    EXPECT_EQ(f.manager->ShortcutEditor->INISection(), "Manager Shortcut Editor");
    // The editor keeps its own section but shares the manager's settings file, which the fixture
    // set through SetINIFile().
    EXPECT_EQ(f.manager->ShortcutEditor->INIFile(), f.settings.file());
}
