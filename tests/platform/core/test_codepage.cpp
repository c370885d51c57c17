#include "platform/core/codepage.h"

#include <gtest/gtest.h>

namespace {

TEST(Codepage, EveryByteDecodesToOneCharacterAndEncodesBack)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = cp1252::toUnicode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(cp1252::fromUnicode(text), all);
    EXPECT_EQ(cp1252::fromUtf16(cp1252::toUtf16(all.toStdString())), all.toStdString());
}

TEST(Codepage, KnownMappings)
{
    struct Case
    {
        unsigned char byte;
        char16_t ch;
    } const cases[] = {
        {0x00, 0x0000},
        {0x41, 0x0041},
        {0x7F, 0x007F},
        {0x80, 0x20AC},
        {0x85, 0x2026},
        {0x8A, 0x0160},
        {0x92, 0x2019},
        {0x99, 0x2122},
        {0x9F, 0x0178},
        {0xA0, 0x00A0},
        {0xE4, 0x00E4},
        {0xFF, 0x00FF},
        // The five bytes the code page leaves undefined become the C1 controls of the same value.
        {0x81, 0x0081},
        {0x8D, 0x008D},
        {0x8F, 0x008F},
        {0x90, 0x0090},
        {0x9D, 0x009D},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp1252::toChar(c.byte), c.ch) << int(c.byte);
        unsigned char back = 0;
        ASSERT_TRUE(cp1252::fromChar(c.ch, back)) << int(c.byte);
        EXPECT_EQ(back, c.byte);
    }
}

TEST(Codepage, CharactersWithoutAByteBecomeQuestionMarks)
{
    // U+0080..U+009F other than the five undefined positions have no byte: 0x80 is the euro sign.
    const QString text = QStringLiteral("a\u0080\u0100\u4E2D") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("z");
    EXPECT_EQ(cp1252::fromUnicode(text), QByteArray("a????z"));
    EXPECT_FALSE(cp1252::canEncode(QStringLiteral("\u0100")));
    EXPECT_TRUE(cp1252::canEncode(QStringLiteral("\u20AC\u00FF")));
}

} // namespace
