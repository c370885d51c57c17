#include "atomicfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "filesizelimit.h"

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
    // A file-size limit makes the write fail part-way, as a full disk would, even for root.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.note"));
    ASSERT_TRUE(atomicfile::write(path, "old"));
    {
        FileSizeLimit limit(4096);
        QString error;
        EXPECT_FALSE(atomicfile::write(path, QByteArray(1 << 20, 'x'), &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(readAll(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(AtomicFile, MissingFolderFails)
{
    QTemporaryDir dir;
    EXPECT_FALSE(atomicfile::write(dir.filePath(QStringLiteral("no/such/a.note")), "x"));
}

} // namespace
