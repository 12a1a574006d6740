/*
 * Lets programs reach each other's main windows through local sockets named after a window class.
 * The sending side connects, writes at most one request line and disconnects; the listener
 * accepts, reads whole lines and runs the matching callback. Both sides get the path from
 * WindowClassSocketPath, so they meet only when they share the class name and the runtime folder.
 */
#include "platform/shell/TopLevelWindows.h"

#include "platform/shell/ShellFolders.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace shell {

namespace {

// Applies to connecting and to writing separately, so one request can block its caller for about
// 500 ms.
constexpr int kConnectWaitMs = 250;
const QByteArray kCloseRequest = "close\n";
const QByteArray kForegroundRequest = "foreground\n";

QString runtimeFolder()
{
    // The same switch that moves every other folder keeps tests away from the real session.
    const QString root = qEnvironmentVariable(kFoldersRootVariable);
    QString folder = root.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                                    : QDir::cleanPath(root + QStringLiteral("/runtime"));
    if (folder.isEmpty())
        return {};
    // Runs on each path lookup, so even a search for a window creates the folder and sets it to
    // owner-only access again.
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

bool sendRequest(const QString &windowClass, const QByteArray &request)
{
    const QString path = WindowClassSocketPath(windowClass);
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kConnectWaitMs))
        return false;
    // An empty request is a pure probe: the connection alone proves that a listener exists, and no
    // callback runs there.
    if (!request.isEmpty()) {
        socket.write(request);
        if (!socket.waitForBytesWritten(kConnectWaitMs))
            return false;
    }
    socket.disconnectFromServer();
    // The request has been handed to the socket; the other program may not have acted on it yet.
    return true;
}

} // namespace

bool IsValidWindowClass(const QString &windowClass)
{
    if (windowClass.isEmpty() || windowClass.size() > 64)
        return false;
    // isLetterOrNumber also accepts letters such as "é", so the limit of 128 narrows it to ASCII.
    // A slash is refused, which keeps the name a single path component.
    for (const QChar c : windowClass)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_' && c != u'-' && c != u'.')
            return false;
    return windowClass != QLatin1String(".") && windowClass != QLatin1String("..");
}

QString WindowClassSocketPath(const QString &windowClass)
{
    if (!IsValidWindowClass(windowClass))
        return {};
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return {};
    return folder + QStringLiteral("/window-class-") + windowClass;
}

bool ListeningTopLevelWindows::FindWindow(const QString &windowClass)
{
    return sendRequest(windowClass, QByteArray());
}

bool ListeningTopLevelWindows::SetForegroundWindow(const QString &windowClass)
{
    return sendRequest(windowClass, kForegroundRequest);
}

bool ListeningTopLevelWindows::PostCloseMessage(const QString &windowClass)
{
    return sendRequest(windowClass, kCloseRequest);
}

WindowClassListener::WindowClassListener(const QString &windowClass, std::function<void()> onClose,
                                         std::function<void()> onForeground, QObject *parent)
    : QObject(parent), m_onClose(std::move(onClose)), m_onForeground(std::move(onForeground)),
      m_server(new QLocalServer(this))
{
    // Each early return below leaves the server closed, and isListening then answers false.
    const QString path = WindowClassSocketPath(windowClass);
    if (path.isEmpty())
        return;
    // A socket file that nobody answers on is left over from a program that ended abruptly;
    // a live one belongs to another window of the class, which keeps it.
    if (QFile::exists(path)) {
        if (sendRequest(windowClass, QByteArray()))
            return;
        QLocalServer::removeServer(path);
    }
    // Must be set before listen, which creates the socket with these access rights.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path))
        return;
    // Connecting after listen misses nothing, because new connections are reported from the event
    // loop, which cannot run in between.
    connect(m_server, &QLocalServer::newConnection, this, &WindowClassListener::acceptConnections);
}

WindowClassListener::~WindowClassListener()
{
    // Frees the class name for a later listener. A server that never listened has nothing to
    // close, so the live owner's socket stays.
    m_server->close();
}

bool WindowClassListener::isListening() const
{
    return m_server->isListening();
}

void WindowClassListener::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // The server owns the socket; this frees it as soon as the sender disconnects instead of
        // when the server goes.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Requests are single short lines; anything longer is not ours and ends the talk.
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine(64);
                // The comparison includes the line end. Closing is queued because it may destroy
                // this listener while the loop still uses the socket; with this as context, the
                // call is dropped if the listener goes first. The foreground callback runs
                // directly, so it must not destroy the listener.
                if (line == kCloseRequest && m_onClose)
                    QMetaObject::invokeMethod(
                        this, [this] { m_onClose(); }, Qt::QueuedConnection);
                else if (line == kForegroundRequest && m_onForeground)
                    m_onForeground();
            }
            // Only an unfinished line is left here: up to 64 bytes may wait for their line end,
            // and 65 end the connection.
            if (socket->bytesAvailable() > 64)
                socket->abort();
        });
    }
}

} // namespace shell
