#include "platform/core/atomicfile.h"

#include "platform/core/nativepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace atomicfile {

namespace {

// "<target>.~qly-<six letters or digits>.tmp": a name no note file, settings file or category
// list has, so that leftovers can be told from the user's files.
const char kInfix[] = ".~qly-";
const char kSuffix[] = ".tmp";
constexpr int kRandomLength = 6;
// As many links as the system itself follows in one path.
constexpr int kMaxLinks = 40;

const QRegularExpression& temporaryPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^.+\\.~qly-[A-Za-z0-9]{6}\\.tmp$"));
    return pattern;
}

QByteArray randomPart()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray part(kRandomLength, '\0');
    for (char& c : part)
        c = alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))];
    return part;
}

// The folder a path lies in.
QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArray(slash == 0 ? "/" : ".");
}

// Whether the system would follow the link at path, whose status is link: one in a sticky folder
// that everyone may write (/tmp) only when it is the user's own or the folder owner's, so that no
// other user can steer a write through a link planted there. False with errno set otherwise.
bool mayFollow(const QByteArray& path, const struct stat& link)
{
    if (link.st_uid == ::geteuid())
        return true;
    struct stat folder
    {
    };
    if (::stat(folderOf(path).constData(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    if (!shared || link.st_uid == folder.st_uid)
        return true;
    errno = EACCES;
    return false;
}

// Follows a chain of symbolic links at path to the file it ends in (path itself when it is no
// link), which need not exist; a relative link counts from its own folder. False with errno set
// when a link cannot be read, may not be followed (mayFollow) or the chain does not end.
bool resolveLinks(QByteArray& path)
{
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat st
        {
        };
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        if (!mayFollow(path, st))
            return false;
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.constData(), link.data(), size_t(link.size()));
        if (n < 0)
            return false;
        if (n >= link.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        link.truncate(n);
        if (!link.startsWith('/')) {
            const QByteArray folder = folderOf(path);
            link = folder.endsWith('/') ? folder + link : folder + '/' + link;
        }
        path = link;
    }
    errno = ELOOP;
    return false;
}

// The permissions of the new content, given the old file's status (null when there is none), or
// -1 for a new document, which takes those that the umask (or the folder's default ACL) gives any
// new file of the user's.
int modeFor(const struct stat* old, FileKind kind)
{
    switch (kind) {
    case FileKind::Private:
        return old ? int(old->st_mode & 0600) : 0600;
    case FileKind::Note:
        return old ? int(old->st_mode & 0777) : 0600;
    case FileKind::Document:
        break;
    }
    return old ? int(old->st_mode & 0777) : -1;
}

// The new content stays with the old file's group (a report shared with a team). A group that
// cannot be kept (one the user is not in) gets no more than everyone else, so that the user's own
// group is not given what was meant for another.
int keepGroup(int fd, const struct stat& old, int mode)
{
    struct stat now
    {
    };
    if (::fstat(fd, &now) == 0 && now.st_gid == old.st_gid)
        return mode;
    if (::fchown(fd, uid_t(-1), old.st_gid) == 0)
        return mode;
    return (mode & ~070) | ((mode & 07) << 3);
}

bool writeAll(int fd, const QByteArray& data)
{
    const char* at = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be synced changes nothing for the caller.
void syncFolderOf(const QByteArray& target)
{
    const int fd = ::open(folderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

Replacement::Replacement(const QString& path, FileKind kind) : m_target(nativepath::encode(path))
{
    struct stat st
    {
    };
    if (::stat(m_target.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        fail(Failure::Create, EISDIR);
        return;
    }
    if (kind != FileKind::Private && !resolveLinks(m_target)) {
        fail(Failure::Create, errno);
        return;
    }
    struct stat old
    {
    };
    const bool exists = ::stat(m_target.constData(), &old) == 0 && S_ISREG(old.st_mode);
    int mode = modeFor(exists ? &old : nullptr, kind);
    // A new document is created as the user's other new files are; otherwise the temporary stays
    // closed to others until it has its mode.
    const mode_t createMode = mode < 0 ? 0666 : 0600;
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_temporary = m_target + kInfix + randomPart() + kSuffix;
        m_fd = ::open(m_temporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        m_temporary.clear();
        fail(Failure::Create, errno);
        return;
    }
    if (exists)
        mode = keepGroup(m_fd, old, mode);
    if (mode >= 0 && ::fchmod(m_fd, mode_t(mode)) != 0) {
        const int error = errno;
        abandon();
        fail(Failure::Write, error);
    }
}

Replacement::~Replacement()
{
    abandon();
}

QString Replacement::temporaryPath() const
{
    return nativepath::decode(m_temporary);
}

int Replacement::duplicateDescriptor() const
{
    if (m_fd < 0) {
        errno = EBADF;
        return -1;
    }
    return ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
}

bool Replacement::write(const QByteArray& data)
{
    if (m_fd < 0)
        return false;
    if (writeAll(m_fd, data))
        return true;
    const int error = errno;
    abandon();
    return fail(Failure::Write, error);
}

bool Replacement::commit()
{
    if (m_fd < 0)
        return false;
    // The data reaches the disk before the name does: a crash never leaves a short file behind.
    if (::fsync(m_fd) != 0) {
        const int error = errno;
        abandon();
        return fail(Failure::Write, error);
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 || ::rename(m_temporary.constData(), m_target.constData()) != 0) {
        const int error = errno;
        abandon();
        return fail(Failure::Write, error);
    }
    m_temporary.clear();
    syncFolderOf(m_target);
    return true;
}

bool Replacement::fail(Failure stage, int error)
{
    m_errorText = QString::fromLocal8Bit(std::strerror(error));
    m_failure = stage;
    return false;
}

void Replacement::abandon()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

bool write(const QString& path, const QByteArray& data, QString* errorText, Failure* failure, FileKind kind)
{
    Replacement replacement(path, kind);
    const bool written = replacement.isOpen() && replacement.write(data) && replacement.commit();
    if (!written && errorText)
        *errorText = replacement.errorText();
    if (failure)
        *failure = replacement.failure();
    return written;
}

bool isTemporaryName(const QString& fileName)
{
    return temporaryPattern().match(fileName).hasMatch();
}

int removeLeftovers(const QString& folder, const QDateTime& since)
{
    int removed = 0;
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // Never through a link, never a file still being written by someone since this start.
        if (entry.isSymLink() || !isTemporaryName(entry.fileName()) || entry.lastModified() >= since)
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace atomicfile
