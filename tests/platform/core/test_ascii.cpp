/*
 * Checks the ASCII helpers for upper-casing, blanks and hex digits, mostly with characters just
 * inside and just outside each range, where a wrong comparison would show.
 */
#include "platform/core/ascii.h"

#include <gtest/gtest.h>

namespace {

TEST(Ascii, UpperCasingFoldsOnlyAToZ)
{
    // The literal is split after \xff because the A that follows would otherwise be read as
    // another hex digit of the escape.
    EXPECT_EQ(ascii::toUpper(QByteArray("abz\xe9\xff"
                                        "AZ09`{")),
              QByteArray("ABZ\xe9\xff"
                         "AZ09`{"));
    // Beyond ASCII nothing folds, whatever the locale would make of it.
    EXPECT_EQ(ascii::toUpper(QString::fromUtf8("az é ß ı")), QString::fromUtf8("AZ é ß ı"));
    static_assert(ascii::toUpper('q') == 'Q' && ascii::toUpper('@') == '@' && ascii::toUpper('[') == '[');
}

TEST(Ascii, BlanksAreCodesUpTo32)
{
    // Empty text counts as blank.
    EXPECT_TRUE(ascii::isBlank(QByteArrayView("")));
    EXPECT_TRUE(ascii::isBlank(QByteArrayView(" \t\r\n\x01\x1f")));
    EXPECT_FALSE(ascii::isBlank(QByteArrayView(" x ")));
    EXPECT_FALSE(ascii::isBlank(QByteArrayView("\x7f")));
    // Where char is signed this byte is negative, so a plain "<= 32" would wrongly accept it.
    EXPECT_FALSE(ascii::isBlank(QByteArrayView("\xa0")));
    EXPECT_EQ(ascii::trimmedBlanks("\t /HELP \r\n"), QByteArray("/HELP"));
    EXPECT_EQ(ascii::trimmedBlanks(" a b "), QByteArray("a b"));
    EXPECT_EQ(ascii::trimmedBlanks(" \x01 "), QByteArray());
}

TEST(Ascii, HexDigitsBothWays)
{
    const char digits[] = "0123456789abcdefABCDEF";
    const int values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i)
        EXPECT_EQ(ascii::hexValue(digits[i]), values[i]) << digits[i];
    for (const char c : {'g', 'G', '/', ':', '@', '`', ' ', '\xff'})
        EXPECT_EQ(ascii::hexValue(c), -1) << c;
    for (int v = 0; v < 16; ++v)
        EXPECT_EQ(ascii::hexValue(ascii::lowerHexDigit(v)), v);
    // Only the low four bits count: 0xab gives 0xb.
    EXPECT_EQ(ascii::lowerHexDigit(0xab), 'b');
}

} // namespace
