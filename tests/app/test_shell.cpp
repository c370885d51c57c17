#include "app/shell.h"

#include "app/commandline.h"
#include "app/handoverqueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <optional>
#include <pwd.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLocalServer>
#include <vector>

namespace {

QCoreApplication& app()
{
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so all of
    // them are static. The application is built at the first call and shared by the tests.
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
    // Alternates a wait of 5 ms for the result with up to 5 ms of events, for at most 20 seconds.
    while (future.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready && clock.elapsed() < 20000)
        app().processEvents(QEventLoop::AllEvents, 5);
    // An exception thrown inside the task comes out here, in the thread of the test.
    return future.get();
}

class PrivateFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application must exist before a test creates a server, and it is made here in the
        // main thread, where the events are run.
        app();
        ASSERT_TRUE(m_dir.isValid());
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0700);
    }
    QString folder() const { return m_dir.path(); }

    QTemporaryDir m_dir;
};

TEST_F(PrivateFolder, TheLockAdmitsOneHolder)
{
    // On the heap so that it can be destroyed in the middle of the test. Both locks live in one
    // process, so they can exclude each other only if the lock belongs to its holder object and
    // not to the process.
    auto first = std::make_unique<shell::InstanceLock>();
    shell::InstanceLock second;
    EXPECT_EQ(first->acquire(folder(), nullptr), shell::InstanceLock::Result::Acquired);
    EXPECT_EQ(second.acquire(folder(), nullptr), shell::InstanceLock::Result::HeldElsewhere);
    first.reset(); // the first instance ends, leaving its lock file behind
    // Uses the object that was refused before: a failed acquire must leave it fit for another try,
    // and the leftover lock file alone must not count as held.
    EXPECT_EQ(second.acquire(folder(), nullptr), shell::InstanceLock::Result::Acquired);
}

TEST_F(PrivateFolder, TheLockFollowsNoSymbolicLink)
{
    // Not created, so the link dangles. Opening the lock file through the link would create this
    // file, which the last check rules out.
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
    shell::HandOverServer server([&](const QByteArray& text) {
        received.append(text);
        return true;
    });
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
    shell::HandOverServer server([&](const QByteArray& text) {
        received.append(text);
        return true;
    });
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
    shell::HandOverServer server([&](const QByteArray& text) {
        received.append(text);
        return true;
    });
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
    shell::HandOverServer server([&](const QByteArray& text) {
        received.append(text);
        return true;
    });
    ASSERT_TRUE(server.listen(folder(), nullptr));
    const QString where = folder();
    auto sent = std::async(std::launch::async, [where] { return shell::SendText(where, "/SHOW", 5000); });
    EXPECT_TRUE(await(sent));
    EXPECT_EQ(received, QList<QByteArray>{QByteArray("/SHOW")});
}

TEST_F(PrivateFolder, AFailingHandlerStillAnswersThePeer)
{
    shell::HandOverServer server([](const QByteArray&) -> bool { throw std::runtime_error("Cannot open file"); });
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
    // Starts as true, so SendText must clear it itself when it finds no receiver.
    bool acknowledged = true;
    EXPECT_FALSE(shell::SendText(folder(), "/SHOW", 500, &acknowledged));
    EXPECT_FALSE(acknowledged);
}

TEST_F(PrivateFolder, TheRuntimeFolderMustBeClosedToOthers)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder()));
    QString error;
    // The fixture's folder has mode 0700 and is accepted. Canonical paths are compared because a
    // temporary path may run through a symbolic link.
    EXPECT_EQ(QDir(shell::runtimeFolder(&error)).canonicalPath(), QDir(folder()).canonicalPath())
        << error.toStdString();
    qputenv("XDG_RUNTIME_DIR", saved);
}

unsigned modeOf(const QString& path)
{
    struct stat st
    {
    };
    // lstat reports a symbolic link itself and not its target. 0xFFFF lies above the largest
    // possible result, 07777 or 0xFFF, so a missing file fails the comparisons made with it, the
    // masked ones too.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xFFFFu;
}

// A raw connection that sends nothing: what a flood of idle peers looks like. -1 when refused.
int idleConnection(const QString& socketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor and has to close it.
    return fd;
}

bool handsOver(const QString& folder, QList<QByteArray>& received, const QByteArray& text)
{
    const qsizetype before = received.size();
    auto sent = std::async(std::launch::async, [folder, text] {
        bool acknowledged = false;
        return shell::SendText(folder, text, 5000, &acknowledged) && acknowledged;
    });
    if (!await(sent))
        return false;
    // A queue answers before it carries the text out.
    QElapsedTimer clock;
    clock.start();
    while (received.size() == before && clock.elapsed() < 5000)
        app().processEvents(QEventLoop::AllEvents, 5);
    return received.size() == before + 1 && received.back() == text;
}

// Sets environment variables for the life of the object (an empty value unsets one).
class Environment
{
public:
    void set(const char* name, const QByteArray& value)
    {
        if (!m_saved.contains(name))
            m_saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~Environment()
    {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }

private:
    QMap<QByteArray, std::optional<QByteArray>> m_saved;
};

// Without XDG_RUNTIME_DIR the runtime folder is not the one in the temporary folder, named after
// the user, that stands in for it elsewhere and that any other user can make first: the lock and
// the socket go to a folder of the user's own in the cache folder, and the start says so on
// stderr, once.
TEST_F(PrivateFolder, ARuntimeFolderOthersCouldMakeGivesWayToOneOfOurOwn)
{
    const QString temporary = folder() + QStringLiteral("/tmp");
    const QString cache = folder() + QStringLiteral("/cache");
    const QString standIn =
        temporary + QStringLiteral("/runtime-") + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    ASSERT_TRUE(QDir().mkpath(standIn));
    Environment environment;
    environment.set("XDG_RUNTIME_DIR", QByteArray());
    environment.set("TMPDIR", QFile::encodeName(temporary));
    environment.set("XDG_CACHE_HOME", QFile::encodeName(cache));
    const QString fallback = cache + QLatin1Char('/') + QLatin1String(shell::kFallbackRuntimeFolderName);

    struct Case
    {
        const char* what;
        std::function<bool()> prepare;
    };
    const std::vector<Case> cases{
        {"open to others", [&] { return ::chmod(QFile::encodeName(standIn).constData(), 0755) == 0; }},
        // As root the folder can be given away; a folder of another user is what the other user made.
        {"another user's",
         [&] {
             return ::geteuid() == 0 && ::chmod(QFile::encodeName(standIn).constData(), 0700) == 0 &&
                    ::chown(QFile::encodeName(standIn).constData(), 65534, 65534) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.prepare())
            continue;
        QDir(fallback).removeRecursively();
        QString error;
        QString note;
        EXPECT_EQ(shell::runtimeFolder(&error, &note), fallback) << error.toStdString();
        EXPECT_EQ(modeOf(fallback), 0700u);
        EXPECT_TRUE(note.contains(fallback)) << note.toStdString();
        // The same folder again for a second start, and the lock and the socket work there.
        EXPECT_EQ(shell::runtimeFolder(&error), fallback);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(IsAnotherInstanceRunning());
        const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
        const QStringList ours =
            said.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^quillory: ")));
        EXPECT_EQ(ours.size(), 1) << said.toStdString();
        EXPECT_TRUE(said.contains(fallback)) << said.toStdString();
        QList<QByteArray> received;
        shell::HandOverServer server([&](const QByteArray& text) {
            received.append(text);
            return true;
        });
        ASSERT_TRUE(server.listen(fallback, nullptr));
        EXPECT_TRUE(handsOver(fallback, received, "/SHOW"));
    }

    // A usable runtime folder is taken as it is, without a word.
    environment.set("XDG_RUNTIME_DIR", QFile::encodeName(folder()));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(IsAnotherInstanceRunning());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string());

    // A fallback that is not ours either: the start is refused, and says why.
    environment.set("XDG_RUNTIME_DIR", QByteArray());
    ::chmod(QFile::encodeName(standIn).constData(), 0755);
    ASSERT_TRUE(QDir(fallback).removeRecursively());
    ASSERT_TRUE(QFile::link(folder(), fallback));
    QString error;
    EXPECT_TRUE(shell::runtimeFolder(&error).isEmpty());
    EXPECT_TRUE(error.startsWith(QStringLiteral("XDG_RUNTIME_DIR is not set. "))) << error.toStdString();
    EXPECT_TRUE(error.contains(fallback + QStringLiteral("\" is a symbolic link"))) << error.toStdString();
}

// The runtime folder from what the environment and the user database say: relative XDG values are
// ignored, a missing HOME is the user database's home folder, and every fallback and refusal names
// its real reason. The socket's path stays within what a local socket's address takes.
TEST_F(PrivateFolder, TheRuntimeFolderFollowsTheXdgRules)
{
    const QString root = folder();
    const auto made = [&](const char* name, mode_t mode) {
        const QString path = root + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), mode);
        return QFile::encodeName(path);
    };
    const QByteArray run = made("run", 0700);
    const QByteArray open = made("open", 0755);
    const QByteArray others = made("others", 0700);
    const bool canGiveAway = ::geteuid() == 0 && ::chown(others.constData(), 65534, 65534) == 0;
    const QByteArray link = QFile::encodeName(root) + "/link";
    ASSERT_TRUE(QFile::link(QString::fromLocal8Bit(run), QString::fromLocal8Bit(link)));
    const QByteArray file = QFile::encodeName(root) + "/file";
    QFile(QString::fromLocal8Bit(file)).open(QIODevice::WriteOnly);
    const QByteArray cache = QFile::encodeName(root) + "/cache";
    const QByteArray home = QFile::encodeName(root) + "/home";
    const QByteArray userHome = QFile::encodeName(root) + "/from-passwd";
    // Long enough that the socket's path in the fallback passes the 107 bytes of a socket address.
    const QByteArray longCache = QFile::encodeName(root) + '/' + QByteArray(100 - root.size(), 'c');
    const QString shortBase = QString::fromLocal8Bit(made("short", 0700));
    const auto fallbackIn = [](const QByteArray& cacheFolder) {
        return QString::fromLocal8Bit(cacheFolder) + QLatin1Char('/') +
               QLatin1String(shell::kFallbackRuntimeFolderName);
    };
    const QString shortSockets = shortBase + QStringLiteral("/quillory-%1/").arg(::geteuid());

    const struct Case
    {
        const char* what;
        shell::UserFolders from;
        QString folder;   // empty: refused
        QString says;     // in the note on the fallback, or in the refusal
        bool shortSocket; // the socket lies in the short folder, not in the runtime folder
    } cases[] = {
        {"a usable runtime folder", {run, cache, home, userHome}, QString::fromLocal8Bit(run), QString(), false},
        {"no runtime folder", {{}, cache, home, userHome}, fallbackIn(cache), "XDG_RUNTIME_DIR is not set", false},
        {"a relative runtime folder",
         {"run", cache, home, userHome},
         fallbackIn(cache),
         "XDG_RUNTIME_DIR \"run\" is not an absolute path",
         false},
        {"a runtime folder open to others",
         {open, cache, home, userHome},
         fallbackIn(cache),
         "\" is open to other users (mode 0755, not 0700)",
         false},
        {"a link for the runtime folder",
         {link, cache, home, userHome},
         fallbackIn(cache),
         "\" is a symbolic link",
         false},
        {"a file for the runtime folder",
         {file, cache, home, userHome},
         fallbackIn(cache),
         "\" is not a folder",
         false},
        {"a missing runtime folder",
         {QFile::encodeName(root) + "/missing", cache, home, userHome},
         fallbackIn(cache),
         "\" cannot be used. No such file or directory",
         false},
        {"another user's runtime folder",
         {others, cache, home, userHome},
         fallbackIn(cache),
         "\" belongs to another user (user id 65534)",
         false},
        {"a relative cache folder", {{}, "cache", home, userHome}, fallbackIn(home + "/.cache"), QString(), false},
        {"no HOME", {{}, {}, {}, userHome}, fallbackIn(userHome + "/.cache"), QString(), false},
        {"a relative HOME", {{}, {}, "home", userHome}, fallbackIn(userHome + "/.cache"), QString(), false},
        {"no home folder at all",
         {{}, {}, {}, {}},
         QString(),
         "XDG_RUNTIME_DIR is not set. No cache folder for this user",
         false},
        {"a long cache folder", {{}, longCache, home, userHome}, fallbackIn(longCache), QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (QByteArray(c.what).startsWith("another user's") && !canGiveAway)
            continue;
        QString error;
        QString note;
        const QString found = shell::runtimeFolder(c.from, &error, &note);
        EXPECT_EQ(found, c.folder) << error.toStdString();
        EXPECT_TRUE((c.folder.isEmpty() ? error : note).contains(c.says))
            << (c.folder.isEmpty() ? error : note).toStdString();
        if (found.isEmpty())
            continue;
        EXPECT_EQ(modeOf(found), 0700u);
        const QString socket = shell::SocketPath(found, &error, shortBase);
        if (c.shortSocket)
            EXPECT_TRUE(socket.startsWith(shortSockets)) << socket.toStdString() << error.toStdString();
        else
            EXPECT_EQ(socket, found + QStringLiteral("/quillory.socket"));
        EXPECT_LE(QFile::encodeName(socket).size(), 107);
    }
    // Nothing was made in the working folder or at the root.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("run")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("cache")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("home")));

    // Every long runtime folder has a socket of its own; the short folder is checked as the runtime
    // folder is, and a refusal names the length as well as what is wrong with it.
    const QString longFolder = fallbackIn(longCache);
    const QString otherLong = longFolder + QStringLiteral("-2");
    EXPECT_NE(shell::SocketPath(longFolder, nullptr, shortBase), shell::SocketPath(otherLong, nullptr, shortBase));
    ::chmod(QFile::encodeName(shortSockets).constData(), 0755);
    QString error;
    EXPECT_TRUE(shell::SocketPath(longFolder, &error, shortBase).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("is longer than the 107 bytes a local socket takes")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("\" is open to other users (mode 0755, not 0700)")))
        << error.toStdString();
}

// An instance whose runtime folder is too long for a socket's address is reached all the same.
TEST_F(PrivateFolder, ALongRuntimeFolderIsReached)
{
    const QString runtime = folder() + QLatin1Char('/') + QString(110, QLatin1Char('r'));
    ASSERT_TRUE(QDir().mkdir(runtime));
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    QList<QByteArray> received;
    shell::HandOverServer server([&](const QByteArray& text) {
        received.append(text);
        return true;
    });
    QString error;
    ASSERT_TRUE(server.listen(runtime, &error)) << error.toStdString();
    EXPECT_TRUE(handsOver(runtime, received, "/NEW "));
}

// Texts handed over while the instance starts: answered at once, carried out in order once the
// start-up is done; a second help and a text of blanks are dropped, and only so many wait.
TEST_F(PrivateFolder, HandOversDuringTheStartUpWaitForItsEnd)
{
    HandOverQueue queue;
    shell::HandOverServer server([&](const QByteArray& text) { return queue.receive(text); });
    ASSERT_TRUE(server.listen(folder(), nullptr));
    const QString where = folder();
    auto sent = std::async(std::launch::async, [where] {
        int answered = 0;
        for (const QByteArray text : {"/?", "/NEW ", "/HELP ", "  ", "/SHOW"}) {
            bool acknowledged = false;
            shell::SendText(where, text, 5000, &acknowledged);
            answered += acknowledged;
        }
        return answered;
    });
    EXPECT_EQ(await(sent), 5);
    EXPECT_EQ(queue.waitingCount(), 3);
    for (int i = 0; i < HandOverQueue::kMaxWaiting; ++i)
        queue.receive("/NEW ");
    EXPECT_EQ(queue.waitingCount(), HandOverQueue::kMaxWaiting);
    // A full queue refuses the next text, and its sender learns so.
    auto refused = std::async(std::launch::async, [where] { return SendToInstanceIn(where, "/NEW "); });
    EXPECT_EQ(await(refused), HandOverResult::NotTaken);
    EXPECT_EQ(queue.waitingCount(), HandOverQueue::kMaxWaiting);

    QList<QByteArray> ran;
    queue.start([&](const QByteArray& text) { ran.append(text); });
    EXPECT_TRUE(ran.isEmpty()); // not before the event loop runs
    QElapsedTimer clock;
    clock.start();
    while (ran.size() < HandOverQueue::kMaxWaiting && clock.elapsed() < 5000)
        app().processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(ran.size(), HandOverQueue::kMaxWaiting);
    EXPECT_EQ(ran.mid(0, 4), (QList<QByteArray>{"/?", "/NEW ", "/SHOW", "/NEW "}));
    EXPECT_TRUE(handsOver(folder(), ran, "/SHOW"));
}

// A help box that a hand-over opened runs the event loop until it is closed: the hand-overs that
// come meanwhile are answered, more help is dropped, and the rest is carried out after the box.
TEST_F(PrivateFolder, WhileAHandOverHoldsABoxOpenNoOtherBoxOpensInsideIt)
{
    HandOverQueue queue;
    shell::HandOverServer server([&](const QByteArray& text) { return queue.receive(text); });
    ASSERT_TRUE(server.listen(folder(), nullptr));
    const QString where = folder();
    QList<QByteArray> ran;
    int boxes = 0;
    int mostBoxes = 0;
    std::future<int> flood;
    bool flooded = false;
    queue.start([&](const QByteArray& text) {
        ran.append(text);
        if (!commandline::asksForHelp(text))
            return;
        ++boxes;
        mostBoxes = std::max(mostBoxes, boxes);
        if (!flooded) {
            flooded = true;
            // The user closes the first box once a flood of hand-overs has been answered.
            flood = std::async(std::launch::async, [where] {
                int answered = 0;
                for (int i = 0; i < 20; ++i) {
                    bool acknowledged = false;
                    shell::SendText(where, i == 10 ? "/NEW " : "/?", 5000, &acknowledged);
                    answered += acknowledged;
                }
                return answered;
            });
            QElapsedTimer clock;
            clock.start();
            while (flood.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && clock.elapsed() < 20000)
                app().processEvents(QEventLoop::AllEvents, 5);
        }
        --boxes;
    });
    auto first = std::async(std::launch::async, [where] {
        bool acknowledged = false;
        return shell::SendText(where, "/?", 30000, &acknowledged) && acknowledged;
    });
    EXPECT_TRUE(await(first));
    // Answered once queued: the box may open only now.
    QElapsedTimer clock;
    clock.start();
    while (!flooded && clock.elapsed() < 20000)
        app().processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(flooded);
    EXPECT_EQ(flood.get(), 20);
    clock.restart();
    while (ran.size() < 2 && clock.elapsed() < 5000)
        app().processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(ran, (QList<QByteArray>{"/?", "/NEW "}));
    EXPECT_EQ(mostBoxes, 1);
    // Once the box is gone, help opens one again.
    EXPECT_TRUE(handsOver(folder(), ran, "/?"));
}

TEST_F(PrivateFolder, LockAndSocketAreTheUsersAlone)
{
    const mode_t old = ::umask(0);
    shell::InstanceLock lock;
    ASSERT_EQ(lock.acquire(folder(), nullptr), shell::InstanceLock::Result::Acquired);
    shell::HandOverServer server([](const QByteArray&) { return true; });
    ASSERT_TRUE(server.listen(folder(), nullptr));
    ::umask(old);
    EXPECT_EQ(modeOf(shell::LockPath(folder())), 0600u);
    EXPECT_EQ(modeOf(shell::SocketPath(folder())) & 077, 0u);
    EXPECT_EQ(modeOf(folder()), 0700u);
}

TEST_F(PrivateFolder, ManyIdlePeersNeitherPileUpNorStopTheHandOver)
{
    QList<QByteArray> received;
    shell::HandOverServer server([&](const QByteArray& text) {
        received.append(text);
        return true;
    });
    ASSERT_TRUE(server.listen(folder(), nullptr));
    const QString path = shell::SocketPath(folder());
    auto flood = std::async(std::launch::async, [path] {
        std::vector<int> peers;
        for (int i = 0; i < shell::HandOverServer::kMaxPeers + 100; ++i)
            peers.push_back(idleConnection(path));
        return peers;
    });
    std::vector<int> peers = await(flood);
    for (int i = 0; i < 20; ++i)
        app().processEvents(QEventLoop::AllEvents, 5);
    EXPECT_LE(server.peerCount(), shell::HandOverServer::kMaxPeers);
    EXPECT_TRUE(handsOver(folder(), received, "/SHOW"));
    for (int fd : peers) {
        if (fd >= 0)
            ::close(fd);
    }
}

TEST_F(PrivateFolder, AServerThatStoppedListeningListensAgain)
{
    QList<QByteArray> received;
    shell::HandOverServer server([&](const QByteArray& text) {
        received.append(text);
        return true;
    });
    ASSERT_TRUE(server.listen(folder(), nullptr));
    // What Qt does when accepting a connection fails: it closes the server and removes the socket.
    auto* inner = server.findChild<QLocalServer*>();
    ASSERT_NE(inner, nullptr);
    inner->close();
    ASSERT_FALSE(server.isListening());
    QElapsedTimer clock;
    clock.start();
    while (!server.isListening() && clock.elapsed() < 5000)
        app().processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(server.isListening());
    EXPECT_TRUE(handsOver(folder(), received, "/NEW "));

    // The socket file removed under it (a cleaner of old files): listening goes on elsewhere.
    ASSERT_TRUE(QFile::remove(shell::SocketPath(folder())));
    clock.restart();
    while (!QFile::exists(shell::SocketPath(folder())) && clock.elapsed() < 5000)
        app().processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(handsOver(folder(), received, "/SHOW"));
}

// Two instances on one program folder that see different runtime folders: the second finds the
// first's runtime folder in the program folder's lock and hands over there.
TEST_F(PrivateFolder, TheProgramFolderLockLeadsASecondStartToTheFirst)
{
    QTemporaryDir program;
    QTemporaryDir otherRuntime;
    ::chmod(QFile::encodeName(otherRuntime.path()).constData(), 0700);
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder()));

    QList<QByteArray> received;
    shell::HandOverServer server([&](const QByteArray& text) {
        received.append(text);
        return true;
    });
    ASSERT_TRUE(server.listen(folder(), nullptr));
    QString holder;
    QString error;
    ASSERT_EQ(LockProgramFolder(program.path(), &holder, &error), ProgramFolderLock::Acquired) << error.toStdString();
    EXPECT_EQ(modeOf(shell::ProgramFolderLockPath(program.path())), 0600u);

    // The second start sees another runtime folder, and so another (free) instance lock.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(otherRuntime.path()));
    shell::InstanceLock second;
    EXPECT_EQ(second.acquire(otherRuntime.path(), nullptr), shell::InstanceLock::Result::Acquired);
    ASSERT_EQ(LockProgramFolder(program.path(), &holder, &error), ProgramFolderLock::HeldElsewhere);
    EXPECT_EQ(QDir(holder).canonicalPath(), QDir(folder()).canonicalPath());
    auto sent =
        std::async(std::launch::async, [holder] { return SendToInstanceIn(holder, "/SHOW") == HandOverResult::Taken; });
    EXPECT_TRUE(await(sent));
    EXPECT_EQ(received, QList<QByteArray>{"/SHOW"});

    // A lock that names a folder others can reach is not trusted.
    ::chmod(QFile::encodeName(folder()).constData(), 0755);
    EXPECT_TRUE(shell::runtimeFolderOfHolder(program.path()).isEmpty());
    ::chmod(QFile::encodeName(folder()).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", saved);
}

// Another user of the machine can neither hand text over nor read the lock. Needs root to make a
// user; elsewhere the modes checked above are what keeps others out.
TEST_F(PrivateFolder, AnotherUserCannotConnect)
{
    if (::geteuid() != 0 || ::access("/usr/sbin/useradd", X_OK) != 0)
        GTEST_SKIP() << "making a second user needs root and useradd";
    const QByteArray user = "qlytest" + QByteArray::number(::getpid());
    if (std::system(("/usr/sbin/useradd -M -N -s /usr/sbin/nologin " + user + " 2>/dev/null").constData()) != 0)
        GTEST_SKIP() << "useradd failed here";
    const auto removeUser =
        qScopeGuard([&] { std::system(("/usr/sbin/userdel " + user + " 2>/dev/null").constData()); });
    const QByteArray id = [&] {
        QFile passwd(QStringLiteral("/etc/passwd"));
        if (passwd.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : passwd.readAll().split('\n')) {
                const QList<QByteArray> fields = line.split(':');
                if (fields.size() > 3 && fields[0] == user)
                    return fields[2];
            }
        }
        return QByteArray();
    }();
    ASSERT_FALSE(id.isEmpty());

    shell::InstanceLock lock;
    ASSERT_EQ(lock.acquire(folder(), nullptr), shell::InstanceLock::Result::Acquired);
    QList<QByteArray> received;
    shell::HandOverServer server([&](const QByteArray& text) {
        received.append(text);
        return true;
    });
    ASSERT_TRUE(server.listen(folder(), nullptr));
    const QByteArray socketPath = QFile::encodeName(shell::SocketPath(folder()));
    const QByteArray lockPath = QFile::encodeName(shell::LockPath(folder()));

    const pid_t child = ::fork();
    if (child == 0) {
        // Only system calls from here: the parent has threads.
        if (::setgid(65534) != 0 || ::setuid(uid_t(id.toUInt())) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            ::_exit(1);
        if (::open(lockPath.constData(), O_RDONLY) >= 0)
            ::_exit(2);
        ::_exit(0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: connected, 2: read the lock, 3: could not become the user";
    for (int i = 0; i < 10; ++i)
        app().processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(received.isEmpty());
}

} // namespace
