// Invariants: with SCRIBVANE_FOLDERS_ROOT set every well-known folder lies below it, each in a
// folder of its own; stored relative paths with "\" join with "/"; the screen-metrics provider
// can be replaced and put back.
#include "platform/shell/ShellFolders.h"
#include "platform/shell/ScreenMetrics.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(ShellFolders, OneVariableRedirectsThemAll)
{
    // The root ends in a slash on purpose: the joined path expected below has a single slash after
    // scribvane-root, although the stored relative path begins with a separator too.
    qputenv(shell::kFoldersRootVariable, "/tmp/scribvane-root/");
    QSet<QString> seen;
    for (auto f :
         {shell::ShellFolder::LocalAppData, shell::ShellFolder::RoamingAppData, shell::ShellFolder::CommonAppData,
          shell::ShellFolder::Documents, shell::ShellFolder::CommonDocuments, shell::ShellFolder::Desktop}) {
        const QString p = shell::FolderPath(f);
        EXPECT_TRUE(p.startsWith(QLatin1String("/tmp/scribvane-root/"))) << p.toStdString();
        EXPECT_FALSE(p.endsWith(u'/'));
        seen.insert(p);
    }
    // A set drops duplicates, so two folders sharing one path would leave fewer than six.
    EXPECT_EQ(seen.size(), 6);
    EXPECT_EQ(shell::FolderFile(shell::ShellFolder::LocalAppData,
                                QStringLiteral("\\Brennaveld\\Scribvane XL\\ScribvaneXL.ini")),
              QStringLiteral("/tmp/scribvane-root/local/Brennaveld/Scribvane XL/ScribvaneXL.ini"));
    // Removed before the last check, which thereby also shows that the variable is read again on a
    // later call and not remembered from the first.
    qunsetenv(shell::kFoldersRootVariable);
    EXPECT_FALSE(shell::FolderPath(shell::ShellFolder::Documents).startsWith(QLatin1String("/tmp/scribvane-root")));
}

TEST(ScreenMetrics, ProviderCanBeReplaced)
{
    const int real = shell::ScreenMetrics().pixelsPerInch();
    // The desktop starts left of the main screen: it runs from x = -1920 for 4480 pixels, which is
    // 1920 to the left plus the screen's own 2560. The returned provider is kept to be put back
    // below.
    auto previous = shell::SetScreenMetrics(
        std::make_shared<shell::FixedScreenMetrics>(144, QRect(0, 0, 2560, 1440), QRect(-1920, 0, 4480, 1440)));
    EXPECT_EQ(shell::ScreenMetrics().pixelsPerInch(), 144);
    EXPECT_EQ(shell::ScreenMetrics().desktopRect(), QRect(-1920, 0, 4480, 1440));
    shell::SetScreenMetrics(previous);
    EXPECT_EQ(shell::ScreenMetrics().pixelsPerInch(), real);
}
