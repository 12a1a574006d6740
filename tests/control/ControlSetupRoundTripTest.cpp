// Setup through the control the host starts, with its real takeoff component and window.
// Invariants:
// - every takeoff-window option chosen in setup and accepted with OK is the window's at once,
//   is in the settings after the window closed, and is what a new control's setup shows and its
//   window takes; the CAD display defaults likewise, each from its own key;
// - setup opens with the style file the control was given, so OK is not blocked by it;
// - turning style sets off gives new cells a blue solid line of width 2;
// - the line colour, fill and width the user picks in the window become the drawing list's
//   defaults for new cells, are kept under "Last ..." and are the next window's defaults;
// - a setup that fails answers 3, says why once and leaves no dialog behind.
#include "control/RealTakeoffWindow.h"
#include "dialogs/AdvFillStyle.h"
#include "dialogs/ZavAdvColorLookup.h"
#include "dialogs/ZavAdvFillStyleLookup.h"
#include "model/ZavDrawingList.h"
#include "platform/ini/IniFile.h"
#include "workspace/setup/dlg_AdvSetupOS_V4.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>

using realwindow::RealTakeoffWindow;

namespace {

const QByteArray kStyleSets = "[Default]=0\r\n"
                              "  Default=0,0,0,1,2,0\r\n"
                              "[Mine]=5\r\n"
                              "  Red=255,0,0,2,1,6,4,\r\n";

QString setting(const char *key)
{
    return ini::IniFile(TScrib_IF_Adv::UserSettingsFileName())
        .readString(QStringLiteral("Main"), QLatin1String(key), QStringLiteral("<missing>"));
}

// The control started by the host over settings of the user's that name a style-sets file of
// their own, and setup run on it.
class ControlSetup
{
public:
    explicit ControlSetup(const std::map<QString, QString> &stored = {})
    {
        styles = real.plans.filePath(QStringLiteral("StyleSets.ini"));
        QFile file(styles);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kStyleSets);
        file.close();
        ini::IniFile settings(TScrib_IF_Adv::UserSettingsFileName());
        settings.writeString(QStringLiteral("Main"), QStringLiteral("Style File"), styles);
        for (const auto &[key, value] : stored)
            settings.writeString(QStringLiteral("Main"), key, value);
        EXPECT_TRUE(settings.updateFile());
        real.restart();
        real.startUp();
    }

    // Runs setup: choose acts on the dialog once it shows, then OK (or Cancel) closes it.
    int setup(const std::function<void(TdlgAdvOSSetup_V4 &)> &choose, bool ok = true)
    {
        const QPointer<QTimer> poll = real.whenDialogShows<TdlgAdvOSSetup_V4>([&](TdlgAdvOSSetup_V4 &dialog) {
            shownStyleFile = dialog.edtStyleFile->text();
            choose(dialog);
            (ok ? dialog.btnOK : dialog.btnCancel)->click();
        });
        const int result = real.form->digitize_Setup();
        delete poll.data();
        return result;
    }

    // The window shows a drawing and is closed with OK, as after any takeoff; the host has
    // selected a cell, so the window may show the selected cells.
    void useTheWindow()
    {
        real.component().AddSelectedCell(QStringLiteral("B2"));
        ASSERT_TRUE(real.open("plan.pdf"));
    }

    TfrmAdvOSTakeoffMulti &window() { return real.window(); }

    RealTakeoffWindow real;
    QString styles;
    QString shownStyleFile;
};

void pick(QComboBox *box, int item)
{
    box->setCurrentIndex(item);
    emit box->activated(item);
}

struct Row
{
    const char *name;
    std::function<void(TdlgAdvOSSetup_V4 &)> choose;
    // The keys the window keeps the choice under, with the stored values.
    std::vector<std::pair<const char *, const char *>> stored;
    std::function<bool(TdlgAdvOSSetup_V4 &)> shown;
    std::function<bool(TfrmAdvOSTakeoffMulti &)> held;
    // A default the takeoff component keeps rather than the window.
    std::function<bool(TZavAdvDigitizer_InterfaceOSM &)> componentHeld = {};
};

bool anyWindow(TfrmAdvOSTakeoffMulti &)
{
    return true;
}

const Row kRows[] = {
    {"Show Layer List off",
     [](TdlgAdvOSSetup_V4 &d) { d.cbShowLayerList->click(); },
     {{"Show Layer Panel", "0"}},
     [](TdlgAdvOSSetup_V4 &d) { return !d.cbShowLayerList->isChecked(); },
     [](TfrmAdvOSTakeoffMulti &w) { return !w.ShowLayerPanel(); }},
    {"Enable Auto Scroll off",
     [](TdlgAdvOSSetup_V4 &d) { d.cbAutoScroll->click(); },
     {{"Enable Auto Scroll", "0"}},
     [](TdlgAdvOSSetup_V4 &d) { return !d.cbAutoScroll->isChecked(); },
     [](TfrmAdvOSTakeoffMulti &w) { return !w.EnableAutoScroll(); }},
    {"Rubberband width 3",
     [](TdlgAdvOSSetup_V4 &d) { d.seRubberbandWidth->setValue(3); },
     {{"Rubberband Width", "3"}},
     [](TdlgAdvOSSetup_V4 &d) { return d.seRubberbandWidth->value() == 3; },
     [](TfrmAdvOSTakeoffMulti &w) { return w.RubberbandWidth() == 3; }},
    {"Enable Tracing off",
     [](TdlgAdvOSSetup_V4 &d) { d.cbEnableTrace->click(); },
     {{"Enable Trace", "0"}},
     [](TdlgAdvOSSetup_V4 &d) { return !d.cbEnableTrace->isChecked(); },
     [](TfrmAdvOSTakeoffMulti &w) { return !w.EnableTrace(); }},
    {"Trace Resolution 0.2 in",
     [](TdlgAdvOSSetup_V4 &d) { pick(d.cmbTraceResolution, 2); },
     {{"Trace Resolution", "2"}},
     [](TdlgAdvOSSetup_V4 &d) { return d.cmbTraceResolution->currentIndex() == 2; },
     [](TfrmAdvOSTakeoffMulti &w) { return w.TraceResolution() == 2; }},
    {"Cursor Style Box Cross",
     [](TdlgAdvOSSetup_V4 &d) { d.grpCursorStyle->button(0)->click(); },
     {{"Cursor 1", "1"}, {"Cursor 2", "0"}, {"Cursor 3", "0"}},
     [](TdlgAdvOSSetup_V4 &d) { return d.grpCursorStyle->checkedId() == 0; },
     [](TfrmAdvOSTakeoffMulti &w) { return w.CursorStyle() == 0; }},
    {"Cursor Style Shadow Cross",
     [](TdlgAdvOSSetup_V4 &d) { d.grpCursorStyle->button(1)->click(); },
     {{"Cursor 1", "0"}, {"Cursor 2", "1"}, {"Cursor 3", "0"}},
     [](TdlgAdvOSSetup_V4 &d) { return d.grpCursorStyle->checkedId() == 1; },
     [](TfrmAdvOSTakeoffMulti &w) { return w.CursorStyle() == 1; }},
    {"Snap Angle 45 deg",
     [](TdlgAdvOSSetup_V4 &d) { pick(d.cmbSnapAngle, 2); },
     {{"Snap Angle", "2"}, {"Snap Grid", "0"}},
     [](TdlgAdvOSSetup_V4 &d) { return d.cmbSnapAngle->currentIndex() == 2; },
     [](TfrmAdvOSTakeoffMulti &w) { return w.cmbAngle->currentIndex() == 2 && w.cmbGrid->currentIndex() == 0; }},
    {"Snap Grid 1/2 inch",
     [](TdlgAdvOSSetup_V4 &d) { pick(d.cmbSnapGrid, 3); },
     {{"Snap Grid", "3"}, {"Snap Angle", "0"}},
     [](TdlgAdvOSSetup_V4 &d) { return d.cmbSnapGrid->currentIndex() == 3; },
     [](TfrmAdvOSTakeoffMulti &w) { return w.cmbGrid->currentIndex() == 3 && w.cmbAngle->currentIndex() == 0; }},
    {"Show Selected Cells",
     [](TdlgAdvOSSetup_V4 &d) { d.grpTakeoff->button(2)->click(); },
     {{"Takeoff View Selection", "1"}, {"Show All Takeoffs", "0"}},
     [](TdlgAdvOSSetup_V4 &d) { return d.grpTakeoff->checkedId() == 2; },
     [](TfrmAdvOSTakeoffMulti &w) { return w.actViewTakeoffSelection->isChecked(); }},
    {"Show Current Cell",
     [](TdlgAdvOSSetup_V4 &d) { d.grpTakeoff->button(0)->click(); },
     {{"Takeoff View Selection", "0"}, {"Show All Takeoffs", "0"}},
     [](TdlgAdvOSSetup_V4 &d) { return d.grpTakeoff->checkedId() == 0; },
     [](TfrmAdvOSTakeoffMulti &w) { return w.actViewTakeoffCurrent->isChecked(); }},
    // The CAD display defaults, one switched off and its neighbour left on: each is read from its
    // own key when the next control starts.
    {"Default CAD Color off",
     [](TdlgAdvOSSetup_V4 &d) { d.cbCADColor->click(); },
     {{"Default CAD Color", "0"}, {"Default CAD Black on White", "1"}},
     [](TdlgAdvOSSetup_V4 &d) { return !d.cbCADColor->isChecked() && d.cbCADBonW->isChecked(); },
     anyWindow,
     [](TZavAdvDigitizer_InterfaceOSM &c) { return !c.DefaultCADColor && c.DefaultCADBonW; }},
    {"Default CAD Black on White off",
     [](TdlgAdvOSSetup_V4 &d) { d.cbCADBonW->click(); },
     {{"Default CAD Black on White", "0"}, {"Default CAD Color", "1"}},
     [](TdlgAdvOSSetup_V4 &d) { return d.cbCADColor->isChecked() && !d.cbCADBonW->isChecked(); },
     anyWindow,
     [](TZavAdvDigitizer_InterfaceOSM &c) { return c.DefaultCADColor && !c.DefaultCADBonW; }},
};

} // namespace

TEST(ControlSetupRoundTrip, EveryTakeoffWindowOptionSurvivesOkTheWindowAndANewControl)
{
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.name);
        {
            ControlSetup control;
            ASSERT_EQ(control.setup(row.choose), 1);
            EXPECT_EQ(control.shownStyleFile, control.styles) << "setup opens with the control's style file";
            EXPECT_TRUE(control.real.said.empty()) << "nothing blocks or questions the OK";
            EXPECT_TRUE(row.held(control.window())) << "the window takes the choice at OK";
            if (row.componentHeld) {
                EXPECT_TRUE(row.componentHeld(control.real.component())) << "the component takes the choice at OK";
            }
            control.useTheWindow();
            EXPECT_TRUE(row.held(control.window())) << "closing the window keeps the choice";
            for (const auto &[key, value] : row.stored)
                EXPECT_EQ(setting(key), QLatin1String(value)) << key;

            control.real.restart();
            control.real.startUp();
            bool shown = false;
            EXPECT_EQ(control.setup([&](TdlgAdvOSSetup_V4 &d) { shown = row.shown(d); }, false), 2);
            EXPECT_TRUE(shown) << "a new control's setup shows the choice";
            EXPECT_EQ(control.shownStyleFile, control.styles);
            EXPECT_TRUE(row.held(control.window())) << "a new control's window takes the choice";
            if (row.componentHeld) {
                EXPECT_TRUE(row.componentHeld(control.real.component())) << "a new control's component takes it";
            }
        }
    }
}

// Without style sets the drawing list's defaults give new cells their line: a blue solid line of
// width 2 once the user stops using styles, even where the window had kept another one.
TEST(ControlSetupRoundTrip, TurningStylesOffGivesNewCellsTheBlueWidthTwoLine)
{
    ControlSetup control({{QStringLiteral("Use Styles"), QStringLiteral("1")},
                          {QStringLiteral("Last Line Color"), QStringLiteral("255")},
                          {QStringLiteral("Last Line Width"), QStringLiteral("5")},
                          {QStringLiteral("Last Fill Pattern"), QStringLiteral("1")}});
    TZavDrawingListOS &list = *control.window().DrawingList();
    list.setDefaultLineColor(0x00FF00);
    list.setDefaultLineWidth(5);
    list.setDefaultFillStyle(1);
    ASSERT_EQ(control.setup([](TdlgAdvOSSetup_V4 &d) { d.cbUseStyles->click(); }), 1);
    EXPECT_FALSE(control.real.component().UseStyles());
    EXPECT_EQ(list.DefaultLineColor(), 0xFF0000);
    EXPECT_EQ(list.DefaultLineWidth(), 2);
    EXPECT_EQ(list.DefaultLineStyle(), 0);
    EXPECT_EQ(list.DefaultFillStyle(), 5);
    EXPECT_EQ(list.DefaultPointStyle(), qyxpsCross);
    control.useTheWindow();
    EXPECT_EQ(setting("Last Line Color"), QStringLiteral("16711680"));
    EXPECT_EQ(setting("Last Line Width"), QStringLiteral("2"));
}

// Without style sets the line colour, fill and width picked in the window's style tools during a
// takeoff are what the next new cell gets: the drawing list's defaults take them at once, the
// window keeps them when it closes, and the next session's window starts from them.
TEST(ControlSetupRoundTrip, TheStyleTheUserPicksIsTheNextWindowsDefault)
{
    ControlSetup control(std::map<QString, QString>{{QStringLiteral("Use Styles"), QStringLiteral("0")}});
    control.useTheWindow();
    TZavAdvDigitizer_InterfaceOSM &c = control.real.component();
    TfrmAdvOSTakeoffMulti &w = control.window();
    c.setSRC(QStringLiteral("Sheet1!$C$4"));
    c.setUnits(kUnitsArchitectural);
    c.setScale(QStringLiteral("1/4\" = 1'"));
    w.Settings.scalePrompt = false;
    rtl::TColor picked = 0;
    bool ran = false;
    control.real.whenShown([&] {
        ran = true;
        w.ColorBox1->setFocus();
        w.ColorBox1->selectAll();
        QTest::keyClicks(w.ColorBox1, QStringLiteral("Green"));
        picked = w.ColorBox1->SelectedColor();
        w.seWidth->setValue(4);
        control.real.whenDialogShows<TdlgAdvFillStyle>([](TdlgAdvFillStyle &picker) {
            picker.setFillPattern(7);
            picker.btnOK->click();
        });
        w.FillStyleDisplay1->Button()->click();
        w.reject();
    });
    double area = 0;
    c.Digitize_Area(area);
    ASSERT_TRUE(ran) << "the takeoff window did not show";
    ASSERT_NE(picked, rtl::TColor(0xFF0000)) << "the colour field took the typed name";
    const TZavDrawingListOS &list = *w.DrawingList();
    EXPECT_EQ(list.DefaultLineColor(), picked);
    EXPECT_EQ(list.DefaultLineWidth(), 4);
    EXPECT_EQ(list.DefaultFillStyle(), 7);
    EXPECT_EQ(setting("Last Line Color"), QString::number(picked));
    EXPECT_EQ(setting("Last Line Width"), QStringLiteral("4"));
    EXPECT_EQ(setting("Last Fill Pattern"), QStringLiteral("7"));

    control.real.restart();
    control.real.startUp();
    control.useTheWindow();
    const TZavDrawingListOS &next = *control.window().DrawingList();
    EXPECT_EQ(next.DefaultLineColor(), picked);
    EXPECT_EQ(next.DefaultLineWidth(), 4);
    EXPECT_EQ(next.DefaultFillStyle(), 7);
}

// Setup that cannot read the window's settings (no settings file given) answers 3; the user is
// told why once, and no dialog is left behind.
TEST(ControlSetupRoundTrip, ASetupThatFailsAnswersThreeAndSaysWhy)
{
    ControlSetup control;
    control.real.component().setINIFile(QString());
    bool shown = false;
    EXPECT_EQ(control.setup([&](TdlgAdvOSSetup_V4 &) { shown = true; }), 3);
    EXPECT_FALSE(shown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(control.real.said.size(), 1u);
    EXPECT_EQ(control.real.said[0].type, rtl::TMsgDlgType::mtError);
    EXPECT_FALSE(control.real.said[0].message.isEmpty());
}
