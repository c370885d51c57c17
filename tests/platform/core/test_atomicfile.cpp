#include "platform/core/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/filesizelimit.h"

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(AtomicFile, WritesAndReplaces)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.note"));
    ASSERT_TRUE(atomicfile::write(path, "first"));
    ASSERT_TRUE(atomicfile::write(path, "second, longer"));
    EXPECT_EQ(readAll(path), QByteArray("second, longer"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary left behind
}

TEST(AtomicFile, WriteFailureLeavesTheOldContent)
{
    // A file-size limit makes the write fail part-way, as a full disk would, even for root. The
    // small case is smaller than Qt's write buffer, where the failure only shows at the flush.
    for (const qsizetype size : {qsizetype(3000), qsizetype(1 << 20)}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.note"));
        ASSERT_TRUE(atomicfile::write(path, "old"));
        {
            FileSizeLimit limit(2000);
            QString error;
            atomicfile::Failure failure = atomicfile::Failure::None;
            EXPECT_FALSE(atomicfile::write(path, QByteArray(size, 'x'), &error, &failure)) << size;
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(failure, atomicfile::Failure::Write);
        }
        EXPECT_EQ(readAll(path), QByteArray("old")) << size;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }
}

TEST(AtomicFile, MissingFolderFails)
{
    QTemporaryDir dir;
    atomicfile::Failure failure = atomicfile::Failure::None;
    EXPECT_FALSE(atomicfile::write(dir.filePath(QStringLiteral("no/such/a.note")), "x", nullptr, &failure));
    EXPECT_EQ(failure, atomicfile::Failure::Create);
}

unsigned modeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xFFFFu;
}

TEST(AtomicFile, NewContentIsTheUsersAloneUnlessTheFileWasStricter)
{
    QTemporaryDir dir;
    const mode_t old = ::umask(022);
    const QString path = dir.filePath(QStringLiteral("a.note"));
    ASSERT_TRUE(atomicfile::write(path, "first"));
    EXPECT_EQ(modeOf(path), 0600u);
    // A file that others could read is closed to them by the next write.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    ASSERT_TRUE(atomicfile::write(path, "second"));
    EXPECT_EQ(modeOf(path), 0600u);
    // A read-only file stays read-only.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0400), 0);
    ASSERT_TRUE(atomicfile::write(path, "third"));
    EXPECT_EQ(modeOf(path), 0400u);
    EXPECT_EQ(readAll(path), QByteArray("third"));
    ::umask(old);
}

TEST(AtomicFile, LeftoversOfAKilledWriteAreRemovedAndNothingElse)
{
    QTemporaryDir dir;
    const QString notes = dir.path();
    const auto make = [&](const QString& name) {
        QFile f(QDir(notes).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    const QStringList leftovers = {QStringLiteral("210101000000001.note.~qly-Ab3dEf.tmp"),
                                   QStringLiteral("quillory.ini.~qly-ZZZZZZ.tmp")};
    const QStringList kept = {QStringLiteral("210101000000001.note"), QStringLiteral("mine.tmp"),
                              QStringLiteral("a.note.~qly-short.tmp"), QStringLiteral("a.note.~qly-Ab3dEf.tmp.note")};
    for (const QString& name : leftovers + kept)
        make(name);
    EXPECT_TRUE(atomicfile::isTemporaryName(leftovers.first()));
    // A temporary younger than this start may belong to a write still under way.
    EXPECT_EQ(atomicfile::removeLeftovers(notes, QDateTime::currentDateTime().addSecs(-60)), 0);
    EXPECT_EQ(atomicfile::removeLeftovers(notes, QDateTime::currentDateTime().addSecs(60)), 2);
    QStringList left = QDir(notes).entryList(QDir::Files);
    left.sort();
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(left, expected);
}

TEST(AtomicFile, ATemporaryOfItsOwnFormIsWhatAWriteLeavesWhileUnderWay)
{
    // A write killed between creating its temporary and the rename leaves exactly such a file: a
    // child process is stopped by a file-size limit signal in the middle of writing.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.note"));
    const pid_t child = ::fork();
    if (child == 0) {
        struct rlimit limit = {100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_DFL);
        atomicfile::write(path, QByteArray(4096, 'x'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(atomicfile::isTemporaryName(left.first())) << left.first().toStdString();
    EXPECT_EQ(atomicfile::removeLeftovers(dir.path(), QDateTime::currentDateTime().addSecs(1)), 1);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
