// Invariants: a web browser counts as set up when the BROWSER variable names an installed program
// or the desktop's association files name an installed application for web addresses; a name
// of a program or application that is not installed, or nothing at all, is no browser.
#include "common/ScopedWebBrowser.h"
#include "platform/shell/DesktopUrl.h"

#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

TEST(WebBrowserSetUp, OnlyAnInstalledBrowserCounts)
{
    ASSERT_FALSE(QFileInfo(QStringLiteral("/etc/alternatives/x-www-browser")).exists())
        << "the tests run without a system browser";
    const auto write = [](const QString &name, const QByteArray &bytes) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(bytes);
    };
    struct Row
    {
        const char *name;
        ScopedWebBrowser::Kind kind;
        std::function<void(const QString &root)> change; // applied below the scope's folder
        bool setUp;
    };
    const Row rows[] = {
        {"nothing", ScopedWebBrowser::Kind::None, nullptr, false},
        {"the BROWSER variable", ScopedWebBrowser::Kind::Variable, nullptr, true},
        {"a BROWSER program that is not installed", ScopedWebBrowser::Kind::None,
         [](const QString &) { qputenv("BROWSER", "no-such-browser-program %s"); }, false},
        {"the desktop's handler", ScopedWebBrowser::Kind::Desktop, nullptr, true},
        {"a desktop handler that is not installed", ScopedWebBrowser::Kind::Desktop,
         [](const QString &root) { QFile::remove(root + QStringLiteral("/data/applications/webbrowser.desktop")); },
         false},
        {"an association for other files only", ScopedWebBrowser::Kind::None,
         [&](const QString &root) {
             write(root + QStringLiteral("/config/mimeapps.list"),
                   "[Default Applications]\ntext/html=editor.desktop\n");
             write(root + QStringLiteral("/data/applications/editor.desktop"), "[Desktop Entry]\nType=Application\n");
         },
         false},
        {"the system's defaults list", ScopedWebBrowser::Kind::None,
         [&](const QString &root) {
             write(root + QStringLiteral("/system-data/applications/defaults.list"),
                   "[Default Applications]\nx-scheme-handler/http=org-web.desktop\n");
             QDir().mkpath(root + QStringLiteral("/system-data/applications/org"));
             write(root + QStringLiteral("/system-data/applications/org/web.desktop"),
                   "[Desktop Entry]\nType=Application\n");
         },
         true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScopedWebBrowser browser(row.kind);
        if (row.change)
            row.change(browser.root());
        EXPECT_EQ(shell::WebBrowserSetUp(), row.setUp);
    }
}
