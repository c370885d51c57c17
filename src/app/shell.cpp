#include "app/shell.h"

#include "platform/core/nativepath.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace shell {

namespace {

constexpr int kConnectTimeoutMs = 2000;
// How long a second start waits for the running instance to take its text. The receiver answers
// as soon as the text is queued, which takes long only while its event loop is held up.
constexpr int kAcknowledgementTimeoutMs = 10000;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// How long a second start tries to reach a running instance that has not begun to listen yet.
constexpr int kReachTimeoutMs = 3000;
constexpr int kReachRetryMs = 100;

// The bytes of one connection collected so far.
const char* const kBufferProperty = "quilloryHandOverText";

// A real folder, not a symbolic link, owned by this user and closed to everybody else; what
// names the folder in errorText ("runtime folder", "socket folder") goes with the reason.
QString checkedPrivateFolder(const QString& folder, const char* what, QString* errorText)
{
    const auto refuse = [&](const QString& reason) {
        if (errorText)
            *errorText = QStringLiteral("The %1 \"%2\" %3").arg(QLatin1String(what), folder, reason);
        return QString();
    };
    struct stat st
    {
    };
    if (::lstat(nativepath::encode(folder).constData(), &st) != 0)
        return refuse(QStringLiteral("cannot be used. %1").arg(systemError()));
    if (S_ISLNK(st.st_mode))
        return refuse(QStringLiteral("is a symbolic link"));
    if (!S_ISDIR(st.st_mode))
        return refuse(QStringLiteral("is not a folder"));
    if (st.st_uid != ::geteuid())
        return refuse(QStringLiteral("belongs to another user (user id %1)").arg(st.st_uid));
    if ((st.st_mode & 077) != 0)
        return refuse(QStringLiteral("is open to other users (mode %1, not 0700)")
                          .arg(uint(st.st_mode & 07777), 4, 8, QLatin1Char('0')));
    return folder;
}

// Makes folder (its parent must exist) closed to others when it is missing, then checks it.
QString madePrivateFolder(const QString& folder, const char* what, QString* errorText)
{
    if (::mkdir(nativepath::encode(folder).constData(), 0700) != 0 && errno != EEXIST) {
        if (errorText)
            *errorText =
                QStringLiteral("Cannot create the %1 \"%2\". %3").arg(QLatin1String(what), folder, systemError());
        return QString();
    }
    return checkedPrivateFolder(folder, what, errorText);
}

bool isAbsolute(const QByteArray& path)
{
    return path.startsWith('/');
}

// The user's cache folder by the XDG rules: a relative XDG_CACHE_HOME is ignored, and the home
// folder is the user database's when HOME is unset (or no absolute path either).
QString cacheFolder(const UserFolders& from, QString* errorText)
{
    if (isAbsolute(from.cacheHome))
        return nativepath::decode(from.cacheHome);
    const QByteArray home = isAbsolute(from.home) ? from.home : from.userHome;
    if (!isAbsolute(home)) {
        if (errorText)
            *errorText = QStringLiteral("No cache folder for this user: neither XDG_CACHE_HOME nor HOME is an absolute "
                                        "path, and the user database names no home folder");
        return QString();
    }
    return QDir::cleanPath(nativepath::decode(home) + QStringLiteral("/.cache"));
}

// A folder of this user's own in the user's cache folder, made closed to others.
QString fallbackRuntimeFolder(const UserFolders& from, QString* errorText)
{
    const QString cache = cacheFolder(from, errorText);
    if (cache.isEmpty())
        return QString();
    const QString folder = QDir(cache).filePath(QString::fromLatin1(kFallbackRuntimeFolderName));
    QDir().mkpath(cache);
    return madePrivateFolder(folder, "runtime folder", errorText);
}

// The longest path a local socket's address holds, without its closing NUL.
constexpr qsizetype kMaxSocketPathBytes = qsizetype(sizeof(sockaddr_un::sun_path)) - 1;

} // namespace

UserFolders UserFolders::ofProcess()
{
    UserFolders folders;
    folders.runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    folders.cacheHome = qgetenv("XDG_CACHE_HOME");
    folders.home = qgetenv("HOME");
    if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_dir)
        folders.userHome = QByteArray(user->pw_dir);
    return folders;
}

QString runtimeFolder(const UserFolders& from, QString* errorText, QString* fallbackNote)
{
    QString reason;
    if (from.runtimeDir.isEmpty()) {
        reason = QStringLiteral("XDG_RUNTIME_DIR is not set");
    } else if (!isAbsolute(from.runtimeDir)) {
        reason =
            QStringLiteral("XDG_RUNTIME_DIR \"%1\" is not an absolute path").arg(nativepath::decode(from.runtimeDir));
    } else {
        const QString checked = checkedPrivateFolder(nativepath::decode(from.runtimeDir), "runtime folder", &reason);
        if (!checked.isEmpty())
            return checked;
    }
    QString fallbackError;
    const QString fallback = fallbackRuntimeFolder(from, &fallbackError);
    if (fallback.isEmpty()) {
        if (errorText)
            *errorText = reason + QStringLiteral(". ") + fallbackError;
        return QString();
    }
    if (fallbackNote)
        *fallbackNote = QStringLiteral("%1: using \"%2\" in its place").arg(reason, fallback);
    return fallback;
}

QString runtimeFolder(QString* errorText, QString* fallbackNote)
{
    return runtimeFolder(UserFolders::ofProcess(), errorText, fallbackNote);
}

QString LockPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("quillory.lock"));
}

QString SocketPath(const QString& folder, QString* errorText, const QString& shortBase)
{
    const QString inside = QDir(folder).filePath(QStringLiteral("quillory.socket"));
    const qsizetype length = nativepath::encode(inside).size();
    if (length <= kMaxSocketPathBytes)
        return inside;
    QString reason;
    const QString shortFolder = madePrivateFolder(
        QDir(shortBase).filePath(QStringLiteral("quillory-%1").arg(::geteuid())), "socket folder", &reason);
    if (!shortFolder.isEmpty()) {
        const QByteArray name =
            QCryptographicHash::hash(nativepath::encode(folder), QCryptographicHash::Sha256).toHex().left(16);
        const QString path = QDir(shortFolder).filePath(QString::fromLatin1(name + ".socket"));
        if (nativepath::encode(path).size() <= kMaxSocketPathBytes)
            return path;
        reason = QStringLiteral("\"%1\" is too long as well").arg(path);
    }
    if (errorText)
        *errorText = QStringLiteral("The socket's path in the runtime folder, \"%1\", is longer than the %2 bytes a "
                                    "local socket takes (%3 bytes). %4")
                         .arg(inside)
                         .arg(kMaxSocketPathBytes)
                         .arg(length)
                         .arg(reason);
    return QString();
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

InstanceLock::Result InstanceLock::acquire(const QString& folder, QString* errorText)
{
    return acquireFile(LockPath(folder), errorText);
}

InstanceLock::Result InstanceLock::acquireFile(const QString& lockPath, QString* errorText)
{
    const QByteArray path = nativepath::encode(lockPath);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errorText)
            *errorText = QStringLiteral("Cannot open the lock file \"%1\". %2").arg(lockPath, systemError());
        return Result::Failed;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        if (errorText)
            *errorText = QStringLiteral("The lock file \"%1\" is not a file of this user").arg(lockPath);
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        if (errorText && !held)
            *errorText = QStringLiteral("Cannot lock \"%1\". %2").arg(lockPath, systemError());
        ::close(fd);
        return held ? Result::HeldElsewhere : Result::Failed;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    // Closed to others also where the file was made under a lax umask or by an older version.
    ::fchmod(fd, 0600);
    return Result::Acquired;
}

bool InstanceLock::record(const QByteArray& text)
{
    if (m_fd < 0 || ::ftruncate(m_fd, 0) != 0)
        return false;
    return ::pwrite(m_fd, text.constData(), size_t(text.size()), 0) == ssize_t(text.size());
}

QString ProgramFolderLockPath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral(".quillory.lock"));
}

QString runtimeFolderOfHolder(const QString& programFolder)
{
    // Read without following a link, and only from a file of this user: a folder that others may
    // write must not point a second start at somebody else's socket.
    const int fd = ::open(nativepath::encode(ProgramFolderLockPath(programFolder)).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QString();
    struct stat st
    {
    };
    QByteArray text(4096, '\0');
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
        n = ::pread(fd, text.data(), size_t(text.size()), 0);
    ::close(fd);
    if (n <= 0)
        return QString();
    text.truncate(n);
    return checkedPrivateFolder(nativepath::decode(text), "runtime folder", nullptr);
}

bool SendText(const QString& folder, const QByteArray& text, int timeoutMs, bool* acknowledged)
{
    if (acknowledged)
        *acknowledged = false;
    const QString path = SocketPath(folder);
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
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
    // The refusal, a connection ended without an answer and no answer in time all mean the text
    // was not taken.
    if (acknowledged)
        *acknowledged = socket.read(1) == QByteArray(1, kAcknowledgement);
    socket.disconnectFromServer();
    return true;
}

HandOverServer::HandOverServer(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler)) {}

HandOverServer::~HandOverServer()
{
    // Peers first, while this object is whole.
    delete m_server;
}

bool HandOverServer::listen(const QString& folder, QString* errorText)
{
    delete m_server;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A burst of second starts waits to be accepted instead of finding the queue full.
    m_server->setListenBacklogSize(kMaxPeers);
    m_path = SocketPath(folder, errorText);
    if (m_path.isEmpty()) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &HandOverServer::newConnection);
    if (!listenAgain()) {
        if (errorText)
            *errorText = m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return false;
    }
    // Qt closes the server and removes its socket when accepting fails (no descriptors left):
    // later starts would then find nobody, for the rest of the run. The same when the socket file
    // went (a cleaner of old files in the runtime folder). Both take the socket out of its folder,
    // which is watched, so the program sleeps until the folder changes.
    auto* watcher = new QFileSystemWatcher(QStringList{QFileInfo(m_path).absolutePath()}, this);
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (!m_server)
            return;
        struct stat st
        {
        };
        const bool socketThere = ::lstat(nativepath::encode(m_path).constData(), &st) == 0 && S_ISSOCK(st.st_mode);
        if (m_server->isListening() && socketThere)
            return;
        m_server->close();
        listenAgain();
    });
    return true;
}

bool HandOverServer::listenAgain()
{
    // The lock is ours, so a socket still there belongs to an instance that died.
    QLocalServer::removeServer(m_path);
    return m_server->listen(m_path);
}

bool HandOverServer::isListening() const
{
    return m_server && m_server->isListening();
}

int HandOverServer::peerCount() const
{
    return int(m_peers.size());
}

void HandOverServer::dropOldestIdlePeer()
{
    // Idle: still collecting its text. A peer whose text is being handled stays.
    for (QLocalSocket* socket : std::as_const(m_peers)) {
        if (!socket->property(kBufferProperty).isValid())
            continue;
        m_peers.removeOne(socket);
        socket->setProperty(kBufferProperty, QVariant());
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        return;
    }
}

void HandOverServer::newConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        m_peers.append(socket);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_peers.removeOne(socket); });
        if (m_peers.size() > kMaxPeers)
            dropOldestIdlePeer();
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
    bool taken = true;
    const auto done = qScopeGuard([socket, &taken] {
        if (socket->state() == QLocalSocket::ConnectedState) {
            socket->write(taken ? &kAcknowledgement : &kRefusal, 1);
            socket->flush();
            socket->disconnectFromServer();
        }
        socket->deleteLater();
    });
    // Gone before its text ended: the text as far as it came, like a message of that length.
    if (m_handler)
        taken = m_handler(text);
}

} // namespace shell

bool IsAnotherInstanceRunning()
{
    static shell::InstanceLock lock;
    QString error;
    QString fallbackNote;
    const QString folder = shell::runtimeFolder(&error, &fallbackNote);
    if (folder.isEmpty())
        throw std::runtime_error(error.toStdString());
    // Said once per start, here, where every start begins.
    if (!fallbackNote.isEmpty())
        std::fprintf(stderr, "quillory: %s\n", fallbackNote.toLocal8Bit().constData());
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

HandOverResult SendToRunningInstance(const QByteArray& text)
{
    QString error;
    const QString folder = shell::runtimeFolder(&error);
    if (folder.isEmpty())
        return HandOverResult::NotReached;
    return SendToInstanceIn(folder, text);
}

HandOverResult SendToInstanceIn(const QString& runtimeFolder, const QByteArray& text)
{
    // The instance holds its lock before it listens: give one that is starting a moment. Only a
    // text that was not sent is sent again.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        bool taken = false;
        if (shell::SendText(runtimeFolder, text, shell::kAcknowledgementTimeoutMs, &taken))
            return taken ? HandOverResult::Taken : HandOverResult::NotTaken;
        if (clock.elapsed() >= shell::kReachTimeoutMs)
            return HandOverResult::NotReached;
        QThread::msleep(shell::kReachRetryMs);
    }
}

ProgramFolderLock LockProgramFolder(const QString& programFolder, QString* holderRuntimeFolder, QString* errorText)
{
    static shell::InstanceLock lock;
    holderRuntimeFolder->clear();
    switch (lock.acquireFile(shell::ProgramFolderLockPath(programFolder), errorText)) {
    case shell::InstanceLock::Result::Acquired: {
        QString error;
        const QString folder = shell::runtimeFolder(&error);
        lock.record(nativepath::encode(folder));
        return ProgramFolderLock::Acquired;
    }
    case shell::InstanceLock::Result::HeldElsewhere:
        // The holder names its runtime folder right after it took the lock.
        for (int attempt = 0; attempt < 10 && holderRuntimeFolder->isEmpty(); ++attempt) {
            if (attempt > 0)
                QThread::msleep(shell::kReachRetryMs);
            *holderRuntimeFolder = shell::runtimeFolderOfHolder(programFolder);
        }
        return ProgramFolderLock::HeldElsewhere;
    case shell::InstanceLock::Result::Failed:
        break;
    }
    return ProgramFolderLock::Unavailable;
}
