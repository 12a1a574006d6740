// Invariants: the window saver stores the normal rectangle at 96 pixels per inch and restores it
// scaled; a hooked form restores when shown and saves when closed; the placement setters change
// only the record; the stored "Top" decides the first restore.
#include "TestSupport.h"
#include "dialogs/PosSaver.h"
#include "platform/ini/IniFile.h"

#include <QTemporaryDir>
#include <QWidget>

// Saving multiplies pixels by 96 over the screen's density, and restoring multiplies by the new
// density over 96. The width goes into the file as 600 * 96 / 120 = 480 and comes back as 480 *
// 144 / 96 = 720.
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
        ScopedScreen m(120);
        form.setGeometry(120, 60, 600, 450);
        saver.Save();
    }
    EXPECT_EQ(ReadFileBytes(ini),
              QByteArray("[frmWindow]\r\nTop=48\r\nLeft=96\r\nWidth=480\r\nHeight=360\r\nWindowState=0\r\n"));
    {
        ScopedScreen m(144);
        // A geometry unlike the saved one, so the check below passes only if Restore really moved
        // the form.
        form.setGeometry(0, 0, 10, 10);
        saver.Restore();
        EXPECT_EQ(form.geometry(), QRect(144, 72, 720, 540));
        EXPECT_FALSE(saver.FirstRestore);
    }
}

TEST(FormPosSaver, HookedFormRestoresOnShowAndSavesOnClose)
{
    QTemporaryDir dir;
    ScopedScreen m(96);
    QWidget form;
    form.setObjectName(QStringLiteral("frmHooked"));
    TFormPosSaver saver(&form);
    saver.IniName = dir.filePath(QStringLiteral("hook.ini"));
    saver.DefaultCenter = true;
    saver.DefaultWidth = 400;
    saver.DefaultHeight = 300;
    // The default size has to be set before this call, which centres it: (1920 - 400) / 2 = 760
    // and (1080 - 300) / 2 = 390.
    saver.Loaded();
    EXPECT_EQ(QPoint(saver.DefaultLeft, saver.DefaultTop), QPoint(760, 390));
    int restored = 0;
    saver.Restoring = [&](QObject *) { ++restored; };
    form.show();
    EXPECT_EQ(restored, 1);
    // No settings file exists yet, so the defaults are used and this counts as a first restore.
    EXPECT_TRUE(saver.FirstRestore);
    EXPECT_EQ(saver.WindowPlacement.rcNormalPosition, (TPlacementRect{760, 390, 1160, 690}));
    saver.PlaceWindow(&form);
    form.close();
    ini::IniFile f(saver.IniName);
    // -9 is what a missing key would give, so 760 and 400 can come only from the save made on
    // closing.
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
    // The rectangle holds edges, not sizes: bottom went to 20 + 60 = 80 and now goes to 70. The
    // position call after it moves left and top and leaves right and bottom at 60 and 70.
    s.AdjustWindowHeight(-10);
    s.SetWindowPosition(QPoint(5, 6));
    EXPECT_EQ(s.WindowPlacement.rcNormalPosition, (TPlacementRect{5, 6, 60, 70}));
    s.SetWindowState(wsMaximized);
    EXPECT_EQ(s.WindowPlacement.showCmd, SW_SHOWMAXIMIZED);
    EXPECT_EQ(s.WindowPlacement.ptMaxPosition, QPoint(0, 0));
    s.setWindowSize(QSize(30, 40));
    EXPECT_EQ(s.WindowSize(), QSize(30, 40));
}

// A stored Top of -1 drops the whole section in favour of the defaults. A missing or unreadable
// Top falls back alone: Left=50 is still read, and with a stored width of 400 the right edge is
// 450.
TEST(FormPosSaver, StoredTopDecidesTheFirstRestore)
{
    QTemporaryDir dir;
    ScopedScreen m(96, QRect(0, 0, 1024, 768));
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
        // Closed before the saver reads the file, since buffered text might not have reached it
        // yet.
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
