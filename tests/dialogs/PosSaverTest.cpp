// Invariants: a saver's values land byte-exact in its section of the settings file and read
// back with their defaults; reads and writes outside an open store raise the saver's texts; a
// settings file that cannot be written is reported through the owner's message route and the
// old file is left whole; window placement is a pure function of (stored values, resolutions,
// screen) and the window saver stores the normal rectangle at 96 pixels per inch.
#include "dialogs/PosSaver.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/ScreenMetrics.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString fixture(const char *name)
{
    return QStringLiteral(SCRIBVANE_FIXTURES_DIR "/ini/") + QLatin1String(name);
}

struct ScopedMetrics
{
    explicit ScopedMetrics(int ppi, QRect screen = QRect(0, 0, 1920, 1080), QRect desktop = QRect())
        : previous(shell::SetScreenMetrics(std::make_shared<shell::FixedScreenMetrics>(ppi, screen, desktop)))
    { }
    ~ScopedMetrics() { shell::SetScreenMetrics(previous); }
    std::shared_ptr<shell::ScreenMetricsProvider> previous;
};

struct Owner
{
    QObject object;
    Owner() { object.setObjectName(QStringLiteral("frmOwner")); }
};

} // namespace

TEST(ZavSaver, SavingEventsRoundTripByteExactAgainstFixture)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ScribvaneXL.ini"));
    QFile::copy(fixture("settings.ini"), path);
    Owner owner;
    TZavSaver main(&owner.object);
    main.IniName = path;
    main.IniSection = QStringLiteral("MAIN");
    bool after = false;
    main.Saving = [&](QObject *) {
        main.saveBool(QStringLiteral("show layer panel"), false);
        main.saveInteger(QStringLiteral("Top"), 130);
        main.saveString(QStringLiteral("Last Drawing"), QStringLiteral("\\\\server\\share\\B 2.tif"));
    };
    main.AfterSaving = [&](QObject *) {
        after = true;
        // The store is closed (and written) before the after-event.
        EXPECT_THROW(main.saveInteger(QStringLiteral("x"), 1), ePosSaverException);
    };
    main.Save();
    EXPECT_TRUE(after);

    TZavSaver dialog(&owner.object);
    dialog.IniName = path;
    owner.object.setObjectName(QStringLiteral("New Dialog")); // empty section: the owner's name
    dialog.Saving = [&](QObject *) { dialog.saveInteger(QStringLiteral("Width"), 340); };
    dialog.Save();
    EXPECT_EQ(readAll(path), readAll(fixture("settings_after.ini")));

    main.Restoring = [&](QObject *) {
        EXPECT_EQ(main.restoreString(QStringLiteral("Default Folder"), QString()),
                  QStringLiteral("C:\\Plans\\A-101.pdf"));
        EXPECT_FALSE(main.restoreBool(QStringLiteral("Show Layer Panel"), true));
        EXPECT_EQ(main.restoreInteger(QStringLiteral("top"), 0), 130);
        EXPECT_EQ(main.restoreInteger(QStringLiteral("Missing"), 17), 17);
    };
    main.Restore();
    const QByteArray before = readAll(path);
    main.Restore(); // reading changes nothing on disk
    EXPECT_EQ(readAll(path), before);
}

TEST(ZavSaver, OutsideTheEventsEveryAccessRaises)
{
    Owner owner;
    TZavSaver s(&owner.object);
    struct Case
    {
        std::function<void()> call;
        const char *text;
    };
    const Case cases[] = {
        {[&] { s.saveInteger(QStringLiteral("A"), 1); }, "Trying to save outside Saving Event"},
        {[&] { s.saveString(QStringLiteral("A"), QStringLiteral("x")); }, "Trying to save outside Saving Event"},
        {[&] { s.saveBool(QStringLiteral("A"), true); }, "Trying to save outside Saving Event"},
        {[&] { s.restoreInteger(QStringLiteral("A"), 1); }, "Trying to save outside Restoring Event"},
        {[&] { s.restoreString(QStringLiteral("A"), QString()); }, "Trying to save outside Restoring Event"},
        {[&] { s.restoreBool(QStringLiteral("A"), true); }, "Trying to save outside Restoring Event"},
        {[&] { s.eraseValue(QStringLiteral("A")); }, "Trying to save outside Restoring Event"},
        {[&] { s.eraseKey(QStringLiteral("A")); }, "Trying to save outside Restoring Event"},
        {[&] { s.OpenFiles(); }, "frmOwner - INI file not assigned."},
        {[&] {
             s.UseRegistry = true;
             s.OpenFiles();
         },
         "frmOwner - Registry key not assigned."},
    };
    for (const Case &c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no failure for " << c.text;
        } catch (const ePosSaverException &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.text));
        }
    }
}

TEST(ZavSaver, ExplicitOpenAndCloseNest)
{
    QTemporaryDir dir;
    Owner owner;
    TZavSaver s(&owner.object);
    s.IniName = dir.filePath(QStringLiteral("sub/new.ini"));
    EXPECT_TRUE(s.OpenFiles());
    EXPECT_TRUE(QFileInfo::exists(s.IniName)); // created empty
    EXPECT_FALSE(s.OpenFiles());
    s.saveString(QStringLiteral("Empty"), QString());
    s.closeFiles(false);
    EXPECT_EQ(s.restoreString(QStringLiteral("Empty"), QStringLiteral("def")), QString());
    s.closeFiles(true);
    EXPECT_THROW(s.restoreString(QStringLiteral("Empty"), QString()), ePosSaverException);
    EXPECT_EQ(readAll(s.IniName), QByteArray("[frmOwner]\r\nEmpty=\r\n"));
}

TEST(ZavSaver, UnwritableSettingsAreReportedAndTheOldFileKept)
{
    QTemporaryDir dir;
    // A settings file too large to read is never replaced by what the saver knows.
    const QString path = dir.filePath(QStringLiteral("huge.ini"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[frmOwner]\r\nTop=1\r\n");
        f.write(QByteArray(ini::kMaxIniFileBytes, ';'));
    }
    const qint64 size = QFileInfo(path).size();
    Owner owner;
    TZavSaver s(&owner.object);
    s.IniName = path;
    QStringList messages;
    s.OnMessageEvent = [&](const QString &caption, const QString &message, rtl::TMsgDlgType type, rtl::TMsgDlgButtons,
                           int, rtl::TMsgDlgBtn, int &result, QObject *sender) {
        messages << caption + QLatin1String(": ") + message;
        EXPECT_EQ(type, rtl::TMsgDlgType::mtError);
        EXPECT_EQ(sender, &s);
        result = rtl::mrOk;
    };
    s.Saving = [&](QObject *) { s.saveInteger(QStringLiteral("Top"), 2); };
    s.Save();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QLatin1String("Save Settings: The settings could not be saved.")));
    EXPECT_EQ(QFileInfo(path).size(), size);

    // A folder that cannot exist (its parent is a file) is reported the same way.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    s.IniName = dir.filePath(QStringLiteral("blocker/settings.ini"));
    s.Save();
    EXPECT_EQ(messages.size(), 2);
}

TEST(ZavSaver, RegistryModeKeepsTypedValues)
{
    QTemporaryDir dir;
    qputenv("SCRIBVANE_FOLDERS_ROOT", QFile::encodeName(dir.path()));
    Owner owner;
    TZavSaver s(&owner.object);
    s.UseRegistry = true;
    s.setRegRootKey(_CURRENT_USER);
    EXPECT_EQ(s.rootKeyValue(), 0x80000001u);
    s.RegKey = QStringLiteral("Software\\Brennaveld\\Test");
    s.Saving = [&](QObject *) {
        s.saveInteger(QStringLiteral("Top"), -5);
        s.saveBool(QStringLiteral("Flag"), true);
        s.saveString(QStringLiteral("Path"), QStringLiteral("C:\\Plans"));
        s.saveString(QStringLiteral("Empty"), QString());
    };
    s.Save();
    s.Restoring = [&](QObject *) {
        EXPECT_EQ(s.restoreInteger(QStringLiteral("Top"), 0), -5);
        EXPECT_TRUE(s.restoreBool(QStringLiteral("Flag"), false));
        EXPECT_EQ(s.restoreString(QStringLiteral("Path"), QString()), QStringLiteral("C:\\Plans"));
        EXPECT_EQ(s.restoreString(QStringLiteral("Empty"), QStringLiteral("def")), QStringLiteral("def"));
        EXPECT_EQ(s.restoreInteger(QStringLiteral("Path"), 9), 9); // wrong type gives the default
    };
    s.Restore();
    qunsetenv("SCRIBVANE_FOLDERS_ROOT");
}

// ---- placement ----

TEST(Placement, SavedAtOneResolutionRestoresScaledAtAnother)
{
    const auto keys = placement::Save(TPlacementRect{120, 60, 720, 510}, 96, 120);
    EXPECT_EQ(keys, (placement::SavedKeys{48, 96, 480, 360}));
    placement::StoredWindowKeys stored{false, keys.Top, keys.Left, keys.Width, keys.Height, 0};
    struct Case
    {
        int ppi;
        TPlacementRect expected;
    };
    const Case cases[] = {
        {96, {96, 48, 576, 408}},
        {120, {120, 60, 720, 510}},
        {144, {144, 72, 864, 612}},
    };
    for (const Case &c : cases) {
        const auto r = placement::Restore(stored, {}, 96, c.ppi, QSize(1920, 1080), false, {});
        EXPECT_EQ(r.placement.rcNormalPosition, c.expected) << c.ppi;
        EXPECT_FALSE(r.firstRestore);
    }
}

TEST(Placement, EdgeCasesOfRestore)
{
    const placement::Defaults d{10, 20, 300, 200};
    const TPlacementRect defaults{10, 20, 310, 220};
    const QSize screen(1024, 768);
    struct Case
    {
        const char *name;
        placement::StoredWindowKeys keys;
        int ppi;
        TPlacementRect expected;
        bool first;
        uint32_t show;
    };
    const Case cases[] = {
        {"empty section: unscaled defaults", {true, {}, {}, {}, {}, {}}, 144, defaults, true, SW_SHOWNORMAL},
        {"top -1: first restore and defaults", {false, -1, 50, 400, 300, 0}, 96, defaults, true, SW_SHOWNORMAL},
        {"left beyond the screen", {false, 100, 1100, 400, 300, 0}, 96, defaults, false, SW_SHOWNORMAL},
        {"top beyond the screen at 144", {false, 600, 100, 400, 300, 0}, 144, defaults, false, SW_SHOWNORMAL},
        {"maximised keeps the normal rectangle",
         {false, 100, 50, 400, 300, 2},
         96,
         {50, 100, 450, 400},
         false,
         SW_SHOWMAXIMIZED},
        {"wider than the screen: shrunk and centred",
         {false, 10, 10, 1500, 300, 0},
         96,
         {0, 234, 1024, 534},
         false,
         SW_SHOWNORMAL},
        {"too large at 120: shrunk both ways",
         {false, 0, 0, 1000, 700, 0},
         120,
         {0, 0, 1024, 768},
         false,
         SW_SHOWNORMAL},
        {"off the bottom edge: centred",
         {false, 500, 100, 400, 300, 1},
         96,
         {312, 234, 712, 534},
         false,
         SW_SHOWMINIMIZED},
    };
    for (const Case &c : cases) {
        const auto r = placement::Restore(c.keys, d, 96, c.ppi, screen, false, {});
        EXPECT_EQ(r.placement.rcNormalPosition, c.expected) << c.name;
        EXPECT_EQ(r.firstRestore, c.first) << c.name;
        EXPECT_EQ(r.placement.showCmd, c.show) << c.name;
        EXPECT_EQ(r.placement.length, 44u);
    }
}

TEST(Placement, DialogsWithAFixedBorderReopenAtDesignSize)
{
    const QRect desktop(0, 0, 1920, 1080);
    struct Case
    {
        const char *name;
        TPlacementRect restored;
        int ppi;
        bool dialog;
        TPlacementRect expected;
    };
    const Case cases[] = {
        {"96 ppi", {100, 100, 600, 700}, 96, true, {100, 100, 440, 460}},
        {"120 ppi", {100, 100, 600, 700}, 120, true, {100, 100, 525, 550}},
        {"144 ppi", {100, 100, 600, 700}, 144, true, {100, 100, 610, 640}},
        {"resizable keeps its size", {100, 100, 600, 700}, 120, false, {100, 100, 600, 700}},
        {"beyond the right edge shifts left", {1700, 100, 1800, 200}, 96, true, {1580, 100, 1920, 460}},
        {"beyond the bottom shifts up", {10, 1000, 20, 1010}, 96, true, {10, 720, 350, 1080}},
        {"design size already: not moved", {1700, 900, 2040, 1260}, 96, true, {1700, 900, 2040, 1260}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(placement::FitDialogToDesign(c.restored, QSize(340, 360), 96, c.ppi, desktop, c.dialog), c.expected)
            << c.name;
}

TEST(Placement, CentredDefaultIsClampedToTheScreen)
{
    EXPECT_EQ(placement::CenteredDefault(QSize(400, 300), {}, QSize(1024, 768), true), QPoint(312, 234));
    EXPECT_EQ(placement::CenteredDefault(QSize(2000, 300), {}, QSize(1024, 768), true), QPoint(0, 234));
    EXPECT_EQ(placement::CenteredDefault(QSize(400, 300), QRect(900, 600, 400, 400), QSize(1024, 768), false),
              QPoint(624, 468));
}

TEST(FormPosSaver, WindowSavedAt120RestoresAt144)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("win.ini"));
    QWidget form;
    form.setObjectName(QStringLiteral("frmWindow"));
    TFormPosSaver saver(&form);
    saver.IniName = ini;
    saver.UsePlacement = false;
    saver.DefaultWidth = 300;
    saver.DefaultHeight = 200;
    {
        ScopedMetrics m(120);
        form.setGeometry(120, 60, 600, 450);
        saver.Save();
    }
    EXPECT_EQ(readAll(ini),
              QByteArray("[frmWindow]\r\nTop=48\r\nLeft=96\r\nWidth=480\r\nHeight=360\r\nWindowState=0\r\n"));
    {
        ScopedMetrics m(144);
        form.setGeometry(0, 0, 10, 10);
        saver.Restore();
        EXPECT_EQ(form.geometry(), QRect(144, 72, 720, 540));
        EXPECT_FALSE(saver.FirstRestore);
    }
}

TEST(FormPosSaver, HookedFormRestoresOnShowAndSavesOnClose)
{
    QTemporaryDir dir;
    ScopedMetrics m(96);
    QWidget form;
    form.setObjectName(QStringLiteral("frmHooked"));
    TFormPosSaver saver(&form);
    saver.IniName = dir.filePath(QStringLiteral("hook.ini"));
    saver.DefaultCenter = true;
    saver.DefaultWidth = 400;
    saver.DefaultHeight = 300;
    saver.Loaded();
    EXPECT_EQ(QPoint(saver.DefaultLeft, saver.DefaultTop), QPoint(760, 390));
    int restored = 0;
    saver.Restoring = [&](QObject *) { ++restored; };
    form.show();
    EXPECT_EQ(restored, 1);
    EXPECT_TRUE(saver.FirstRestore);
    EXPECT_EQ(saver.WindowPlacement.rcNormalPosition, (TPlacementRect{760, 390, 1160, 690}));
    saver.PlaceWindow(&form);
    form.close();
    ini::IniFile f(saver.IniName);
    EXPECT_EQ(f.readInteger(QStringLiteral("frmHooked"), QStringLiteral("Left"), -9), 760);
    EXPECT_EQ(f.readInteger(QStringLiteral("frmHooked"), QStringLiteral("Width"), -9), 400);
}

TEST(FormPosSaver, PlacementSettersChangeOnlyTheRecord)
{
    QWidget form;
    TFormPosSaver s(&form);
    s.WindowPlacement.rcNormalPosition = {10, 20, 110, 220};
    s.SetWindowWidth(50);
    s.SetWindowHeight(60);
    s.AdjustWindowHeight(-10);
    s.SetWindowPosition(QPoint(5, 6));
    EXPECT_EQ(s.WindowPlacement.rcNormalPosition, (TPlacementRect{5, 6, 60, 70}));
    s.SetWindowState(wsMaximized);
    EXPECT_EQ(s.WindowPlacement.showCmd, SW_SHOWMAXIMIZED);
    EXPECT_EQ(s.WindowPlacement.ptMaxPosition, QPoint(0, 0));
    s.setWindowSize(QSize(30, 40));
    EXPECT_EQ(s.WindowSize(), QSize(30, 40));
}

TEST(FormPosSaver, StoredTopDecidesTheFirstRestore)
{
    QTemporaryDir dir;
    ScopedMetrics m(96, QRect(0, 0, 1024, 768));
    struct Case
    {
        QByteArray section;
        bool first;
        TPlacementRect rect;
    };
    const Case cases[] = {
        {"Top=-1\r\nLeft=50\r\nWidth=400\r\nHeight=300\r\n", true, {10, 20, 310, 220}},
        {"Left=50\r\nWidth=400\r\nHeight=300\r\n", true, {50, 20, 450, 320}},
        {"Top=40\r\nLeft=50\r\n", false, {50, 40, 350, 240}},
        {"Top=garbage\r\nLeft=50\r\n", true, {50, 20, 350, 220}},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("f%1.ini").arg(n++));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[frmWindow]\r\n" + c.section);
        f.close();
        QWidget form;
        form.setObjectName(QStringLiteral("frmWindow"));
        TFormPosSaver saver(&form);
        saver.IniName = path;
        saver.DefaultLeft = 10;
        saver.DefaultTop = 20;
        saver.DefaultWidth = 300;
        saver.DefaultHeight = 200;
        saver.Restore();
        EXPECT_EQ(saver.FirstRestore, c.first) << c.section.constData();
        EXPECT_EQ(saver.WindowPlacement.rcNormalPosition, c.rect) << c.section.constData();
    }
}

TEST(ZavSaver, AStoreLeftOpenIsWrittenWhenTheSaverGoes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("open.ini"));
    {
        Owner owner;
        TZavSaver s(&owner.object);
        s.IniName = path;
        s.OpenFiles();
        s.saveInteger(QStringLiteral("Kept"), 7);
    }
    EXPECT_EQ(readAll(path), QByteArray("[frmOwner]\r\nKept=7\r\n"));
}
