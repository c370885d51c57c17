#pragma once
// Helpers for the store's tests: a temporary program folder, and note file bytes built by hand
// (offsets written out, independent of the store's own encoder).

#include "store/misc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its folder.
        ASSERT_TRUE(m_dir.isValid());
        SetProgramFolder(ProgramFolder(m_dir.path(), QStringLiteral("quillory")));
    }
    // The clock is set through a free function and would otherwise carry over into the next test.
    void TearDown() override { SetStoreClock({}); }

    // Ends in a slash, so callers append a file name directly.
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QString notesFolder() const { return folder() + QStringLiteral("Notes/"); }

    // An unreadable file and an empty one both give an empty array.
    static QByteArray readBytes(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.readAll();
    }
    // A failed assertion here leaves only this helper; the calling test goes on.
    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QTemporaryDir m_dir;
};

// Little-endian field writers for hand-built headers.
inline void putCounted(QByteArray& bytes, int offset, const QByteArray& text)
{
    // One length byte, then the text without a terminator: the 12 bytes of the sample name put 12
    // at offset 0 and the text at 1 to 12. The array must already be large enough, as memcpy does
    // not grow it.
    bytes[offset] = char(text.size());
    std::memcpy(bytes.data() + offset + 1, text.constData(), size_t(text.size()));
}
inline void putInt32(QByteArray& bytes, int offset, uint32_t value)
{
    // Shifting puts the lowest byte first whatever the host's byte order: -7 becomes F9 FF FF FF.
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char(value >> (8 * i));
}
inline void putDouble(QByteArray& bytes, int offset, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    for (int i = 0; i < 8; ++i)
        bytes[offset + i] = char(bits >> (8 * i));
}

// A record with every header field set to a value of its own.
inline TNoteRecord sampleRecord()
{
    TNoteRecord rec;
    rec.Name = "Shopping \xE9t\xE9";
    rec.Category = "Home";
    rec.Reserved = -7;
    rec.Created = 38053.378495891;
    rec.Created2 = 38053.378495902;
    rec.FontName = "Verdana";
    rec.FontSize = 11;
    rec.FontColor = 0x00123456;
    rec.RolledUp = true;
    rec.OnTop = false;
    rec.Toolbar = true;
    rec.RichText = false;
    rec.Encrypted = true;
    rec.Left = -20;
    rec.Top = 40;
    rec.Width = 310;
    rec.Height = 0x00030201; // within the largest size a window can have
    rec.Body = NoteBody{"a", "b"};
    return rec;
}

// The header of sampleRecord(), byte for byte.
inline QByteArray sampleHeader()
{
    QByteArray h(817, '\0');
    putCounted(h, 0, "Shopping \xE9t\xE9");
    putCounted(h, 256, "Home");
    putInt32(h, 512, uint32_t(-7));
    putDouble(h, 516, 38053.378495891);
    putDouble(h, 524, 38053.378495902);
    putCounted(h, 532, "Verdana");
    putInt32(h, 788, 11);
    putInt32(h, 792, 0x00123456);
    h[796] = 1;
    h[797] = 0;
    h[798] = 1;
    h[799] = 0;
    h[800] = 1;
    putInt32(h, 801, uint32_t(-20));
    putInt32(h, 805, 40);
    putInt32(h, 809, 310);
    putInt32(h, 813, 0x00030201);
    return h;
}

// Timestamps compared bit for bit, so that a NaN read from a damaged file compares equal to itself.
inline uint64_t bitsOf(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return bits;
}

// Body and FileName are not part of the header, so callers check them separately.
inline void expectSameHeaderFields(const TNoteRecord& a, const TNoteRecord& b)
{
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Category, b.Category);
    EXPECT_EQ(a.Reserved, b.Reserved);
    EXPECT_EQ(bitsOf(a.Created), bitsOf(b.Created));
    EXPECT_EQ(bitsOf(a.Created2), bitsOf(b.Created2));
    EXPECT_EQ(a.FontName, b.FontName);
    EXPECT_EQ(a.FontSize, b.FontSize);
    EXPECT_EQ(a.FontColor, b.FontColor);
    EXPECT_EQ(a.RolledUp, b.RolledUp);
    EXPECT_EQ(a.OnTop, b.OnTop);
    EXPECT_EQ(a.Toolbar, b.Toolbar);
    EXPECT_EQ(a.RichText, b.RichText);
    EXPECT_EQ(a.Encrypted, b.Encrypted);
    EXPECT_EQ(a.Left, b.Left);
    EXPECT_EQ(a.Top, b.Top);
    EXPECT_EQ(a.Width, b.Width);
    EXPECT_EQ(a.Height, b.Height);
}
