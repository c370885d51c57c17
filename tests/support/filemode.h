#pragma once
// The permissions of files a test made, and a umask set for a while.

#include <QFile>
#include <QString>

#include <sys/stat.h>

// The permission bits of the file at path (a link followed), 0xFFFF when there is none.
inline unsigned fileMode(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xFFFFu;
}

// Sets the process's umask for as long as the object lives.
class UmaskScope
{
public:
    explicit UmaskScope(mode_t mask) : m_saved(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_saved); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t m_saved;
};
