/*
 * Carries bytes between callers and either a string in memory or a POSIX file descriptor, behind
 * one interface. Each stream keeps a single position that reads and writes share and advance, so a
 * caller that writes and then wants to read the same bytes has to call SetPosition in between. A
 * failed open, read, write or resize of a file becomes one of the exceptions built at the top.
 */
#include "crypto/cryptstream.h"

#include "crypto/CryptConst.h"
#include "crypto/CryptUtil.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

EFOpenError::EFOpenError(const std::string& fileName, const std::string& systemMessage)
    : EStreamError(crypto::formatMessage(CryptConst::sFOpenError, fileName.c_str(), systemMessage.c_str()))
{
}

EFCreateError::EFCreateError(const std::string& fileName, const std::string& systemMessage)
    : EStreamError(crypto::formatMessage(CryptConst::sFCreateError, fileName.c_str(), systemMessage.c_str()))
{
}

EReadError::EReadError() : EStreamError(CryptConst::sReadError) {}

EWriteError::EWriteError() : EStreamError(CryptConst::sWriteError) {}

int64_t crypto::MemoryStream::Read(void* buffer, int64_t count)
{
    // The position may lie past the end, since SetPosition sets no upper limit, so the difference
    // is held at zero. With 10 bytes, position 8 and count 5, two bytes are copied.
    const int64_t available = std::max<int64_t>(0, Size() - m_position);
    const int64_t n = std::min(count, available);
    if (n <= 0)
        return 0;
    std::memcpy(buffer, m_data.data() + m_position, size_t(n));
    m_position += n;
    return n;
}

int64_t crypto::MemoryStream::Write(const void* buffer, int64_t count)
{
    if (count <= 0)
        return 0;
    // The string grows only when the write passes its end; within it, bytes are overwritten.
    // Starting past the end leaves a gap that resize fills with zero bytes: size 4, position 6 and
    // count 3 give size 9, with bytes 4 and 5 zero.
    if (m_position + count > Size())
        m_data.resize(size_t(m_position + count));
    std::memcpy(m_data.data() + m_position, buffer, size_t(count));
    m_position += count;
    return count;
}

void crypto::MemoryStream::SetSize(int64_t size)
{
    m_data.resize(size_t(std::max<int64_t>(0, size)));
    m_position = std::min(m_position, size);
}

crypto::FileStream::FileStream(const std::string& fileName, Mode mode)
{
    switch (mode) {
    case Mode::OpenRead:
        m_fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
        break;
    case Mode::OpenReadWrite:
        m_fd = ::open(fileName.c_str(), O_RDWR | O_CLOEXEC);
        break;
    case Mode::Create:
        m_fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        break;
    }
    if (m_fd < 0) {
        // errno is read first, before another call can change it.
        const std::string message = std::strerror(errno);
        if (mode == Mode::Create)
            throw EFCreateError(fileName, message);
        throw EFOpenError(fileName, message);
    }
}

crypto::FileStream::~FileStream()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int64_t crypto::FileStream::Read(void* buffer, int64_t count)
{
    auto* bytes = static_cast<char*>(buffer);
    int64_t done = 0;
    // read may return fewer bytes than asked for before the end, so only a result of 0 ends the
    // loop early.
    while (done < count) {
        const ssize_t n = ::read(m_fd, bytes + done, size_t(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EReadError();
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

int64_t crypto::FileStream::Write(const void* buffer, int64_t count)
{
    // A short write is an error here: a piece that did not reach the disk must not pass as done.
    const auto* bytes = static_cast<const char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_fd, bytes + done, size_t(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 counts as a failure too, or the loop could spin without progress.
        if (n <= 0)
            throw EWriteError();
        done += n;
    }
    return done;
}

int64_t crypto::FileStream::Position() const
{
    return ::lseek(m_fd, 0, SEEK_CUR);
}

void crypto::FileStream::SetPosition(int64_t position)
{
    ::lseek(m_fd, std::max<int64_t>(0, position), SEEK_SET);
}

int64_t crypto::FileStream::Size() const
{
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return 0;
    return st.st_size;
}

void crypto::FileStream::SetSize(int64_t size)
{
    // ftruncate leaves the file position where it was, even when that is past the new end.
    if (::ftruncate(m_fd, std::max<int64_t>(0, size)) != 0)
        throw EWriteError();
}
