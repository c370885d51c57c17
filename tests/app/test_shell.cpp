#include "app/shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "test_shell";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// Runs the event loop until the future is ready (or a deadline passes) and returns its value.
template <typename T> T await(std::future<T>& future)
{
    QElapsedTimer clock;
    clock.start();
    while (future.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready && clock.elapsed() < 20000)
        app().processEvents(QEventLoop::AllEvents, 5);
    return future.get();
}

class PrivateFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app();
        ASSERT_TRUE(m_dir.isValid());
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0700);
    }
    QString folder() const { return m_dir.path(); }

    QTemporaryDir m_dir;
};

TEST_F(PrivateFolder, TheLockAdmitsOneHolder)
{
    auto first = std::make_unique<shell::InstanceLock>();
    shell::InstanceLock second;
    EXPECT_EQ(first->acquire(folder(), nullptr), shell::InstanceLock::Result::Acquired);
    EXPECT_EQ(second.acquire(folder(), nullptr), shell::InstanceLock::Result::HeldElsewhere);
    first.reset(); // the first instance ends, leaving its lock file behind
    EXPECT_EQ(second.acquire(folder(), nullptr), shell::InstanceLock::Result::Acquired);
}

TEST_F(PrivateFolder, TheLockFollowsNoSymbolicLink)
{
    const QString target = folder() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QFile::link(target, shell::LockPath(folder())));
    shell::InstanceLock lock;
    QString error;
    EXPECT_EQ(lock.acquire(folder(), &error), shell::InstanceLock::Result::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(PrivateFolder, TextIsHandedOverAndAcknowledgedAfterItWasHandled)
{
    QList<QByteArray> received;
    shell::HandOverServer server([&](const QByteArray& text) { received.append(text); });
    ASSERT_TRUE(server.listen(folder(), nullptr));

    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(shell::SocketPath(folder())).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "the socket is open to other users";

    const QString where = folder();
    auto sent = std::async(std::launch::async, [where] {
        bool acknowledged = false;
        const bool found = shell::SendText(where, "/tmp/a b.note ", 5000, &acknowledged);
        return found && acknowledged;
    });
    EXPECT_TRUE(await(sent));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.front(), QByteArray("/tmp/a b.note "));
}

TEST_F(PrivateFolder, APeerIsReadOnlyUpToTheBound)
{
    QList<QByteArray> received;
    shell::HandOverServer server([&](const QByteArray& text) { received.append(text); });
    ASSERT_TRUE(server.listen(folder(), nullptr));

    const QString path = shell::SocketPath(folder());
    auto flood = std::async(std::launch::async, [path] {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(2000))
            return QByteArray("not connected");
        socket.write(QByteArray(100000, 'A'));
        socket.waitForBytesWritten(100);
        QByteArray answer;
        QElapsedTimer clock;
        clock.start();
        while (answer.isEmpty() && clock.elapsed() < 5000) {
            if (socket.waitForReadyRead(100))
                answer += socket.readAll();
            else if (socket.state() != QLocalSocket::ConnectedState)
                break;
        }
        return answer;
    });
    EXPECT_EQ(await(flood), QByteArray(1, shell::kAcknowledgement));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.front(), QByteArray(shell::HandOverServer::kMaxTextBytes, 'A'));
}

TEST_F(PrivateFolder, APeerThatLeavesEarlyGivesWhatItSent)
{
    QList<QByteArray> received;
    shell::HandOverServer server([&](const QByteArray& text) { received.append(text); });
    ASSERT_TRUE(server.listen(folder(), nullptr));

    const QString path = shell::SocketPath(folder());
    auto sent = std::async(std::launch::async, [path] {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(2000))
            return false;
        socket.write("/NE");
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
        return true;
    });
    EXPECT_TRUE(await(sent));
    QElapsedTimer clock;
    clock.start();
    while (received.isEmpty() && clock.elapsed() < 5000)
        app().processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.front(), QByteArray("/NE"));
}

TEST_F(PrivateFolder, AStaleSocketIsReplaced)
{
    // What a killed instance leaves: a socket file that nobody listens on.
    const QByteArray path = QFile::encodeName(shell::SocketPath(folder()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(path)));
    EXPECT_FALSE(shell::SendText(folder(), "/SHOW", 500));

    QList<QByteArray> received;
    shell::HandOverServer server([&](const QByteArray& text) { received.append(text); });
    ASSERT_TRUE(server.listen(folder(), nullptr));
    const QString where = folder();
    auto sent = std::async(std::launch::async, [where] { return shell::SendText(where, "/SHOW", 5000); });
    EXPECT_TRUE(await(sent));
    EXPECT_EQ(received, QList<QByteArray>{QByteArray("/SHOW")});
}

TEST_F(PrivateFolder, AFailingHandlerStillAnswersThePeer)
{
    shell::HandOverServer server([](const QByteArray&) { throw std::runtime_error("Cannot open file"); });
    ASSERT_TRUE(server.listen(folder(), nullptr));
    const QString where = folder();
    auto sent = std::async(std::launch::async, [where] {
        bool acknowledged = false;
        QElapsedTimer clock;
        clock.start();
        shell::SendText(where, "/tmp/missing.note ", 5000, &acknowledged);
        return acknowledged && clock.elapsed() < 4000;
    });
    // The handler's error reaches the loop that ran it, as it reaches the application's handler.
    int errors = 0;
    QElapsedTimer clock;
    clock.start();
    while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready && clock.elapsed() < 20000) {
        try {
            app().processEvents(QEventLoop::AllEvents, 5);
        } catch (const std::runtime_error&) {
            ++errors;
        }
    }
    EXPECT_TRUE(sent.get());
    EXPECT_EQ(errors, 1);
}

TEST_F(PrivateFolder, NoReceiverMeansNothingIsSent)
{
    bool acknowledged = true;
    EXPECT_FALSE(shell::SendText(folder(), "/SHOW", 500, &acknowledged));
    EXPECT_FALSE(acknowledged);
}

TEST_F(PrivateFolder, TheRuntimeFolderMustBeClosedToOthers)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder()));
    QString error;
    EXPECT_EQ(QDir(shell::RuntimeFolder(&error)).canonicalPath(), QDir(folder()).canonicalPath())
        << error.toStdString();
    qputenv("XDG_RUNTIME_DIR", saved);
}

} // namespace
