#include "app/shell.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {

constexpr int kConnectTimeoutMs = 2000;
// How long a second start waits for the running instance to take its text. The receiver answers
// once it has acted, and a command such as the help box waits for the user.
constexpr int kAcknowledgementTimeoutMs = 10000;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The bytes of one connection collected so far.
const char* const kBufferProperty = "quilloryHandOverText";

} // namespace

QString RuntimeFolder(QString* errorText)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("No runtime folder for this user");
        return QString();
    }
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0) {
        if (errorText)
            *errorText = QStringLiteral("Cannot use the runtime folder \"%1\". %2").arg(folder, systemError());
        return QString();
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        if (errorText)
            *errorText =
                QStringLiteral("The runtime folder \"%1\" must be a folder of this user, closed to others").arg(folder);
        return QString();
    }
    return folder;
}

QString LockPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("quillory.lock"));
}

QString SocketPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("quillory.socket"));
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

InstanceLock::Result InstanceLock::acquire(const QString& folder, QString* errorText)
{
    const QByteArray path = QFile::encodeName(LockPath(folder));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errorText)
            *errorText = QStringLiteral("Cannot open the lock file \"%1\". %2").arg(LockPath(folder), systemError());
        return Result::Failed;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        if (errorText)
            *errorText = QStringLiteral("The lock file \"%1\" is not a file of this user").arg(LockPath(folder));
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        if (errorText && !held)
            *errorText = QStringLiteral("Cannot lock \"%1\". %2").arg(LockPath(folder), systemError());
        ::close(fd);
        return held ? Result::HeldElsewhere : Result::Failed;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    return Result::Acquired;
}

bool SendText(const QString& folder, const QByteArray& text, int timeoutMs, bool* acknowledged)
{
    if (acknowledged)
        *acknowledged = false;
    QLocalSocket socket;
    socket.connectToServer(SocketPath(folder));
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    QByteArray message = text;
    message.append('\0');
    socket.write(message);
    socket.flush();
    QElapsedTimer clock;
    clock.start();
    while (socket.bytesAvailable() < 1 && socket.state() == QLocalSocket::ConnectedState) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || !socket.waitForReadyRead(int(left)))
            break;
    }
    if (acknowledged)
        *acknowledged = socket.read(1) == QByteArray(1, kAcknowledgement);
    socket.disconnectFromServer();
    return true;
}

HandOverServer::HandOverServer(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler)) {}

HandOverServer::~HandOverServer() = default;

bool HandOverServer::listen(const QString& folder, QString* errorText)
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = SocketPath(folder);
    // The lock is ours, so a socket still there belongs to an instance that died.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        if (errorText)
            *errorText = m_server->errorString();
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &HandOverServer::newConnection);
    return true;
}

void HandOverServer::newConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Bound what Qt buffers for a peer that sends more than a text can hold.
        socket->setReadBufferSize(kMaxTextBytes + 1);
        socket->setProperty(kBufferProperty, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { finish(socket); });
        auto* timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, socket, &QObject::deleteLater);
        timer->start(kPeerTimeoutMs);
        readFrom(socket);
    }
}

void HandOverServer::readFrom(QLocalSocket* socket)
{
    if (!socket->property(kBufferProperty).isValid())
        return; // already handled
    QByteArray text = socket->property(kBufferProperty).toByteArray();
    while (text.size() < kMaxTextBytes && socket->bytesAvailable() > 0) {
        const QByteArray chunk = socket->read(kMaxTextBytes - text.size() + 1);
        const qsizetype nul = chunk.indexOf('\0');
        if (nul >= 0) {
            text += chunk.left(nul);
            socket->setProperty(kBufferProperty, text);
            finish(socket);
            return;
        }
        text += chunk;
    }
    socket->setProperty(kBufferProperty, text);
    if (text.size() >= kMaxTextBytes)
        finish(socket);
}

void HandOverServer::finish(QLocalSocket* socket)
{
    const QVariant collected = socket->property(kBufferProperty);
    if (!collected.isValid())
        return;
    socket->setProperty(kBufferProperty, QVariant());
    // The handler may run a modal loop; the peer's deadline must not delete the socket meanwhile.
    if (auto* timer = socket->findChild<QTimer*>())
        timer->stop();
    const QByteArray text = collected.toByteArray().left(kMaxTextBytes);
    // The peer is answered and the socket freed also when the handler fails (a note path that
    // cannot be opened): its error goes on to the application's handler, the peer need not wait.
    const auto done = qScopeGuard([socket] {
        if (socket->state() == QLocalSocket::ConnectedState) {
            socket->write(&kAcknowledgement, 1);
            socket->flush();
            socket->disconnectFromServer();
        }
        socket->deleteLater();
    });
    // Gone before its text ended: the text as far as it came, like a message of that length.
    if (m_handler)
        m_handler(text);
}

} // namespace shell

bool IsAnotherInstanceRunning()
{
    static shell::InstanceLock lock;
    QString error;
    const QString folder = shell::RuntimeFolder(&error);
    if (folder.isEmpty())
        throw std::runtime_error(error.toStdString());
    switch (lock.acquire(folder, &error)) {
    case shell::InstanceLock::Result::Acquired:
        return false;
    case shell::InstanceLock::Result::HeldElsewhere:
        return true;
    case shell::InstanceLock::Result::Failed:
        break;
    }
    throw std::runtime_error(error.toStdString());
}

bool SendToRunningInstance(const QByteArray& text)
{
    QString error;
    const QString folder = shell::RuntimeFolder(&error);
    if (folder.isEmpty())
        return false;
    return shell::SendText(folder, text, shell::kAcknowledgementTimeoutMs);
}
