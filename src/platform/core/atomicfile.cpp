#include "platform/core/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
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

const QRegularExpression& temporaryPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^.+\\.~qly-[A-Za-z0-9]{6}\\.tmp$"));
    return pattern;
}

bool fail(Failure stage, int error, QString* errorText, Failure* failure)
{
    if (errorText)
        *errorText = QString::fromLocal8Bit(std::strerror(error));
    if (failure)
        *failure = stage;
    return false;
}

QByteArray randomPart()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray part(kRandomLength, '\0');
    for (char& c : part)
        c = alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))];
    return part;
}

// The permissions of the new content: the user's alone, or stricter when the old file had less.
mode_t modeFor(const QByteArray& target)
{
    struct stat st
    {
    };
    if (::stat(target.constData(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 0600;
    return 0600;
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
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? target.left(slash) : QByteArray(slash == 0 ? "/" : ".");
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool write(const QString& path, const QByteArray& data, QString* errorText, Failure* failure)
{
    if (failure)
        *failure = Failure::None;
    const QByteArray target = QFile::encodeName(path);
    struct stat st
    {
    };
    if (::stat(target.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return fail(Failure::Create, EISDIR, errorText, failure);
    const mode_t mode = modeFor(target);

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + kInfix + randomPart() + kSuffix;
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(Failure::Create, errno, errorText, failure);

    const auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        return fail(Failure::Write, error, errorText, failure);
    };
    if (::fchmod(fd, mode) != 0)
        return abandon(errno);
    if (!writeAll(fd, data))
        return abandon(errno);
    // The data reaches the disk before the name does: a crash never leaves a short file behind.
    if (::fsync(fd) != 0)
        return abandon(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return fail(Failure::Write, error, errorText, failure);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return fail(Failure::Write, error, errorText, failure);
    }
    syncFolderOf(target);
    return true;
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
