#pragma once
// One running instance per user. The first start holds a lock on a file in the user's runtime
// folder and listens on a local socket beside it; a later start finds the lock taken, hands its
// command text to the socket and ends. Both live in a folder that only the user can reach.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace shell {

// Where the runtime folder is looked for: the environment's XDG_RUNTIME_DIR, XDG_CACHE_HOME and
// HOME (empty when unset) and the home folder the user database gives this user.
struct UserFolders
{
    QByteArray runtimeDir;
    QByteArray cacheHome;
    QByteArray home;
    QByteArray userHome;

    static UserFolders ofProcess();
};

// The user's runtime folder (XDG_RUNTIME_DIR), checked: a real folder, not a symbolic link, owned
// by this user and closed to everybody else. When it is unset, relative (the XDG rules ignore a
// relative value), missing or fails the check, the folder kFallbackRuntimeFolderName in the user's
// cache folder (XDG_CACHE_HOME when absolute, else .cache in the home folder: HOME, or when that
// is unset the user database's), made and checked the same way (the temporary folder that stands
// in for a missing runtime folder elsewhere can be made first by another user; nobody else can
// make this one); fallbackNote then says why and which folder is used. Empty, with the reasons in
// errorText, when both fail.
QString runtimeFolder(const UserFolders& from, QString* errorText, QString* fallbackNote = nullptr);
// The same for this process's environment and user.
QString runtimeFolder(QString* errorText, QString* fallbackNote = nullptr);
constexpr char kFallbackRuntimeFolderName[] = "quillory-runtime";

// The name of the lock file inside the runtime folder.
QString LockPath(const QString& folder);
// Where the socket of the instance with that runtime folder lies: inside the folder, unless that
// path is longer than a local socket's address takes (sun_path, 108 bytes with the closing NUL).
// Then in a short folder of this user's own in shortBase, "quillory-<uid>", made and checked as
// the runtime folder is, under a name made from the runtime folder's path, so that every runtime
// folder keeps a socket of its own. Empty, with the reason in errorText, when that folder cannot
// be used.
QString SocketPath(const QString& folder, QString* errorText = nullptr,
                   const QString& shortBase = QStringLiteral("/tmp"));

// The instance lock; held from a successful acquire until the object is gone.
class InstanceLock final
{
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Result
    {
        Acquired,
        HeldElsewhere,
        Failed
    };
    Result acquire(const QString& folder, QString* errorText);
    // The same on any lock file of this user.
    Result acquireFile(const QString& path, QString* errorText);
    // Replaces what the held lock file says (the runtime folder of its holder).
    bool record(const QByteArray& text);

private:
    int m_fd = -1;
};

// The lock that keeps a second instance off one program folder, whatever runtime folder it sees:
// a file of this user, 0600, in the program folder, saying the holder's runtime folder.
QString ProgramFolderLockPath(const QString& programFolder);
// The runtime folder that the lock of programFolder names, checked like runtimeFolder; empty when
// the file names none that this user can trust.
QString runtimeFolderOfHolder(const QString& programFolder);

// Hands text over: sends it with its terminating NUL and waits up to timeoutMs for the receiver's
// answer. False when no receiver was found (nothing is sent then); acknowledged tells whether the
// receiver took the text: false when it refused it, ended the connection without an answer or did
// not answer in time.
bool SendText(const QString& folder, const QByteArray& text, int timeoutMs, bool* acknowledged = nullptr);

// The receiving side: every complete text goes to the handler, then the peer gets its answer, the
// acknowledgement when the handler took the text (or failed carrying it out), the refusal when it
// could not take it, and the connection ends. A peer gets at most kMaxTextBytes bytes read and a
// few seconds to send them; a peer dropped before its text was handled gets no answer.
class HandOverServer final : public QObject
{
    Q_OBJECT
public:
    // True when the text was taken: carried out, or kept to be carried out.
    using Handler = std::function<bool(const QByteArray& text)>;

    explicit HandOverServer(Handler handler, QObject* parent = nullptr);
    ~HandOverServer() override;

    // Listens on the folder's socket, replacing a socket left by an instance that died. Call only
    // while holding the instance lock.
    bool listen(const QString& folder, QString* errorText);

    // The longest path the system takes (PATH_MAX with its NUL, so the blank after it fits too).
    static constexpr qsizetype kMaxTextBytes = 4096;
    static constexpr int kPeerTimeoutMs = 5000;
    // Peers held at once: a flood of idle connections would use up the process's descriptors,
    // and Qt then closes the server. The oldest idle peer goes when a new one comes past this. A
    // burst of second starts (a desktop opening many notes at once) stays well below it, and as
    // many connections wait to be accepted.
    static constexpr int kMaxPeers = 256;
    bool isListening() const;
    int peerCount() const;

private:
    bool listenAgain();
    void dropOldestIdlePeer();
    void newConnection();
    void readFrom(QLocalSocket* socket);
    void finish(QLocalSocket* socket);

    Handler m_handler;
    QString m_path;
    QLocalServer* m_server = nullptr;
    QList<QLocalSocket*> m_peers; // in the order they came
};

constexpr char kAcknowledgement = '\x06';
constexpr char kRefusal = '\x15';

} // namespace shell

// The process-wide instance test: true when another instance of this user holds the lock. The
// lock, when taken here, stays held until the process ends. Throws std::runtime_error when the
// runtime folder is unusable.
bool IsAnotherInstanceRunning();

// What became of a hand-over.
enum class HandOverResult
{
    Taken,      // the running instance carried it out or keeps it to carry it out
    NotTaken,   // it was reached but did not take the text (refused, dropped, no answer in time)
    NotReached, // no running instance listens
};

// Hands text to the running instance. One that is still starting gets a few seconds to listen.
HandOverResult SendToRunningInstance(const QByteArray& text);

// The second lock, on the program folder (see ProgramFolderLockPath).
enum class ProgramFolderLock
{
    Acquired,
    HeldElsewhere, // another instance works on this folder; holderRuntimeFolder says where it listens
    Unavailable,   // no lock file can be made here (a read-only folder): nothing to protect
};
ProgramFolderLock LockProgramFolder(const QString& programFolder, QString* holderRuntimeFolder, QString* errorText);

// Hands text to the instance that listens in runtimeFolder, waiting a little for it to listen.
HandOverResult SendToInstanceIn(const QString& runtimeFolder, const QByteArray& text);
