#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

// Other programs' main windows, found and closed by their window class. There is no desktop-wide
// list of window classes to walk, so a program makes its main window findable by listening on a
// local socket named after the class (WindowClassListener); "found" means the listener answered.
// The sockets live in the user's runtime folder, which only the user can enter.
namespace shell {

class TopLevelWindows
{
public:
    virtual ~TopLevelWindows() = default;
    virtual bool FindWindow(const QString &windowClass) = 0;
    virtual bool SetForegroundWindow(const QString &windowClass) = 0;
    // Asks the window to close, as its close box would; returns once the request is delivered.
    virtual bool PostCloseMessage(const QString &windowClass) = 0;
};

// The windows of this user's programs that listen under their class.
class ListeningTopLevelWindows : public TopLevelWindows
{
public:
    bool FindWindow(const QString &windowClass) override;
    bool SetForegroundWindow(const QString &windowClass) override;
    bool PostCloseMessage(const QString &windowClass) override;
};

// True for a class name that can name a socket: letters, digits, "_", "-" and ".", at most 64.
bool IsValidWindowClass(const QString &windowClass);
// The socket a window of that class listens on; empty for an invalid class.
QString WindowClassSocketPath(const QString &windowClass);

// Makes a program's main window findable under `windowClass` while this object lives. A close
// request runs onClose later from the event loop (the window closes as its close box would, so it
// may still ask to save); a foreground request runs onForeground.
class WindowClassListener : public QObject
{
    Q_OBJECT
public:
    WindowClassListener(const QString &windowClass, std::function<void()> onClose, std::function<void()> onForeground,
                        QObject *parent = nullptr);
    ~WindowClassListener() override;
    // False when the class is invalid or another live window already listens under it.
    bool isListening() const;

private:
    void acceptConnections();
    std::function<void()> m_onClose;
    std::function<void()> m_onForeground;
    QLocalServer *m_server;
};

} // namespace shell
