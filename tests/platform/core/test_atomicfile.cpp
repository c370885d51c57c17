#include "platform/core/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace
