/*
 * Loads a file in one pass on a single descriptor: open, check type and size, allocate, read.
 * Because the checks use fstat on the open descriptor, they concern the very file that is read,
 * even if the path is replaced meanwhile. Failures after or during any step leave through refuse,
 * and data receives the bytes only at the end.
 */
#include "platform/core/regularfile.h"

#include "platform/core/nativepath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace regularfile {

namespace {

// Clears data, so a caller never mistakes its earlier content for the file's; errorText may be
// null.
Status refuse(Status status, const QString& reason, QByteArray* data, QString* errorText)
{
    data->clear();
    if (errorText)
        *errorText = reason;
    return status;
}

QString systemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

Status read(const QString& path, qint64 maxBytes, QByteArray* data, QString* errorText)
{
    // Non-blocking, so that opening a FIFO returns at once; the type is checked before any read.
    const int fd = ::open(nativepath::encode(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Copied at once, as later calls may overwrite errno. Only ENOENT counts as Missing.
        const int error = errno;
        return refuse(error == ENOENT ? Status::Missing : Status::Unreadable, systemMessage(error), data, errorText);
    }
    // Closes the descriptor on every way out below, early refusals included.
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return refuse(Status::Unreadable, systemMessage(errno), data, errorText);
    if (!S_ISREG(st.st_mode))
        return refuse(Status::Unreadable, QStringLiteral("Not a regular file"), data, errorText);
    if (st.st_size > maxBytes)
        return refuse(Status::Unreadable, QStringLiteral("File too large (%1 bytes)").arg(qint64(st.st_size)), data,
                      errorText);

    QByteArray bytes;
    try {
        bytes.resize(qsizetype(st.st_size));
    } catch (const std::bad_alloc&) {
        return refuse(Status::Unreadable, systemMessage(ENOMEM), data, errorText);
    }
    // The size read at the start bounds the read: a file that keeps growing cannot hold it up.
    qsizetype got = 0;
    // One read may deliver less than asked, so got advances until the buffer is full; an
    // interrupted call is simply repeated.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return refuse(Status::Unreadable, systemMessage(errno), data, errorText);
        if (n == 0)
            break; // shrank meanwhile
        got += n;
    }
    bytes.truncate(got);
    *data = std::move(bytes);
    return Status::Ok;
}

} // namespace regularfile
