#include "platform/core/nativepath.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString escapes(const char16_t* units)
{
    return QString::fromUtf16(units);
}

// Every file name comes back byte for byte, and what is UTF-8 reads as its characters.
TEST(NativePath, EveryNameComesBackByteForByte)
{
    const struct
    {
        QByteArray bytes;
        QString text; // empty: only the round trip is checked
    } cases[] = {
        {"/tmp/a b.note", QStringLiteral("/tmp/a b.note")},
        {"/tmp/caf\xc3\xa9.note", QStringLiteral("/tmp/caf\u00e9.note")},
        {"/tmp/caf\xe9.note", QStringLiteral("/tmp/caf") + QChar(0xDCE9) + QStringLiteral(".note")},
        {"\xf0\x90\x82\x80", QString::fromUcs4(U"\U00010080")}, // its low surrogate is DC80
        {"\xf0\x9f\x98\x80\xff", QString::fromUcs4(U"\U0001F600") + QChar(0xDCFF)},
        {"\xc0\xaf", escapes(u"\xdcc0\xdcaf")},           // an overlong slash
        {"\xed\xa0\x80", escapes(u"\xdced\xdca0\xdc80")}, // an encoded surrogate
        {"\xe2\x82", escapes(u"\xdce2\xdc82")},           // a sequence cut short
        {"\xf4\x90\x80\x80", {}},                         // above U+10FFFF
        {"\x80\x81\x9f\xa0\xc1\xf5\xfe", {}},
        {QByteArray(), QString()},
    };
    for (const auto& c : cases) {
        const QString decoded = nativepath::decode(c.bytes);
        EXPECT_EQ(nativepath::encode(decoded), c.bytes) << c.bytes.toHex().constData();
        if (!c.text.isEmpty()) {
            EXPECT_EQ(decoded, c.text) << c.bytes.toHex().constData();
        }
    }
    EXPECT_EQ(nativepath::encode(QStringLiteral("\u03b1\u03b2\u03b3 \u20ac")),
              QStringLiteral("\u03b1\u03b2\u03b3 \u20ac").toUtf8());
}

// The name of a file that is not UTF-8 names that file again.
TEST(NativePath, ANameThatIsNotUtf8NamesItsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray raw = QFile::encodeName(dir.path()) + "/caf\xe9.note";
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(::access(nativepath::encode(nativepath::decode(raw)).constData(), F_OK), 0);
}

} // namespace
