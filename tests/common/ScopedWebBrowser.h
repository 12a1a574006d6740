#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <utility>
#include <vector>

// The user's web browser for one scope: none at all, one the BROWSER variable names, or the
// desktop's handler of web addresses (an installed application its mimeapps.list names). The
// desktop settings of the machine the tests run on are out of sight meanwhile: every folder the
// desktop keeps its associations in lies below a fresh folder.
class ScopedWebBrowser
{
public:
    enum class Kind { None, Variable, Desktop };

    explicit ScopedWebBrowser(Kind kind)
    {
        const QDir root(m_root.path());
        for (const char *folder : {"config", "system-config", "data/applications", "system-data/applications"})
            root.mkpath(QLatin1String(folder));
        set("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")));
        set("XDG_CONFIG_DIRS", root.filePath(QStringLiteral("system-config")));
        set("XDG_DATA_HOME", root.filePath(QStringLiteral("data")));
        set("XDG_DATA_DIRS", root.filePath(QStringLiteral("system-data")));
        set("BROWSER", kind == Kind::Variable ? QStringLiteral("/bin/true %s") : QString());
        if (kind == Kind::Desktop) {
            write(root.filePath(QStringLiteral("config/mimeapps.list")),
                  "[Default Applications]\nx-scheme-handler/https=webbrowser.desktop;\n");
            write(root.filePath(QStringLiteral("data/applications/webbrowser.desktop")),
                  "[Desktop Entry]\nType=Application\nName=Web Browser\nExec=true %u\n");
        }
    }
    ~ScopedWebBrowser()
    {
        for (const auto &[name, value] : m_previous) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    ScopedWebBrowser(const ScopedWebBrowser &) = delete;
    ScopedWebBrowser &operator=(const ScopedWebBrowser &) = delete;

    QString root() const { return m_root.path(); }

private:
    void set(const char *name, const QString &value)
    {
        m_previous.emplace_back(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        qputenv(name, value.toUtf8());
    }
    static void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(name);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    QTemporaryDir m_root;
    std::vector<std::pair<const char *, QByteArray>> m_previous;
};
