// notefilescan: reads the start of every regular file under the folders given and counts the files
// that the check for a note file would take for notes. None of the system's programs, libraries,
// pictures or translations is a note, so every file counted is a fault of the check.
//
//   notefilescan [--every N] [--expect-none] FOLDER...
//
// Only the 817 header bytes are read: the check lets the body hold anything. Links are not
// followed (what they name is scanned where it lies), nor are other file systems entered.
// Unreadable files and folders are skipped. With --every N only every Nth file in the order of the
// walk is read, to keep a run short. With --expect-none the exit status is 1 when a file passed
// or no file at all could be read.

#include "store/misc.h"
#include "store/notefilecheck.h"

#include <QByteArray>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Scan
{
    long every = 1;
    long seen = 0;
    long read = 0;
    long skipped = 0;
    std::vector<std::string> passed;
};

Scan scan;

// The header of the regular file at path, or nothing when it cannot be read.
bool readHeader(const char* path, QByteArray& header)
{
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        header.resize(kNoteHeaderSize);
        const ssize_t n = ::pread(fd, header.data(), size_t(header.size()), 0);
        ok = n >= 0;
        header.truncate(ok ? qsizetype(n) : 0);
    }
    ::close(fd);
    return ok;
}

int visit(const char* path, const struct stat* st, int type, struct FTW*)
{
    if (type != FTW_F || !S_ISREG(st->st_mode))
        return 0;
    if (scan.seen++ % scan.every != 0)
        return 0;
    QByteArray header;
    if (!readHeader(path, header)) {
        ++scan.skipped;
        return 0;
    }
    ++scan.read;
    if (notefilecheck::canBeNoteFile(header))
        scan.passed.emplace_back(path);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool expectNone = false;
    std::vector<const char*> folders;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--every") == 0 && i + 1 < argc)
            scan.every = std::max(1L, std::strtol(argv[++i], nullptr, 10));
        else if (std::strcmp(argv[i], "--expect-none") == 0)
            expectNone = true;
        else
            folders.push_back(argv[i]);
    }
    if (folders.empty()) {
        std::fprintf(stderr, "usage: notefilescan [--every N] [--expect-none] FOLDER...\n");
        return 2;
    }
    for (const char* folder : folders) {
        if (::nftw(folder, visit, 64, FTW_PHYS | FTW_MOUNT) != 0)
            std::fprintf(stderr, "cannot walk %s: %s\n", folder, std::strerror(errno));
    }
    for (const std::string& path : scan.passed)
        std::printf("passes: %s\n", path.c_str());
    std::printf("folders:");
    for (const char* folder : folders)
        std::printf(" %s", folder);
    std::printf("\nfiles: %ld, every %ld read: %ld, unreadable: %ld, taken for notes: %zu\n", scan.seen, scan.every,
                scan.read, scan.skipped, scan.passed.size());
    if (expectNone && (scan.read == 0 || !scan.passed.empty()))
        return 1;
    return 0;
}
