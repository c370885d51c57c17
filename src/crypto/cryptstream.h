#pragma once
// The byte streams the protection drivers run over: in memory and on disk.

#include <cstdint>
#include <stdexcept>
#include <string>

// Errors of the streams; their messages are those the program shows for any failing file or stream.
class EStreamError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
class EFOpenError final : public EStreamError
{
public:
    EFOpenError(const std::string& fileName, const std::string& systemMessage);
};
class EFCreateError final : public EStreamError
{
public:
    EFCreateError(const std::string& fileName, const std::string& systemMessage);
};
class EReadError final : public EStreamError
{
public:
    EReadError();
};
class EWriteError final : public EStreamError
{
public:
    EWriteError();
};

namespace crypto {

class Stream
{
public:
    virtual ~Stream() = default;
    // Up to count bytes; fewer only at the end of the stream.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    // All count bytes, or EWriteError.
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    virtual int64_t Position() const = 0;
    virtual void SetPosition(int64_t position) = 0;
    virtual int64_t Size() const = 0;
    virtual void SetSize(int64_t size) = 0;
};

class MemoryStream final : public Stream
{
public:
    MemoryStream() = default;
    explicit MemoryStream(std::string data) : m_data(std::move(data)) {}

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Position() const override { return m_position; }
    void SetPosition(int64_t position) override { m_position = position < 0 ? 0 : position; }
    int64_t Size() const override { return int64_t(m_data.size()); }
    void SetSize(int64_t size) override;

    const std::string& Data() const { return m_data; }
    std::string TakeData() { return std::move(m_data); }

private:
    std::string m_data;
    int64_t m_position = 0;
};

class FileStream final : public Stream
{
public:
    enum class Mode
    {
        OpenRead,      // existing file, read only
        OpenReadWrite, // existing file, read and write
        Create,        // created, or emptied when it exists; write only
    };
    // EFOpenError or EFCreateError when the file cannot be opened.
    FileStream(const std::string& fileName, Mode mode);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Position() const override;
    void SetPosition(int64_t position) override;
    int64_t Size() const override;
    void SetSize(int64_t size) override;

private:
    int m_fd = -1;
};

} // namespace crypto
