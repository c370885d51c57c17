/*
 * Pins down how KeyFile parses integers, looks up keys by section, and writes values back without
 * disturbing the rest of the text.
 */
#include "app/keyfile.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyFile, IntegersAreDecimalOrHexadecimal)
{
    // Decimal input must fit a signed int, so 2147483648 fails, while hexadecimal may use all 32
    // bits: $FFFFFFFF gives -1, and 0x1FFFFFFFF, which needs 33, fails. A prefix without digits
    // fails too.
    const struct
    {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"0", true, 0},
        {"255", true, 255},
        {"-1", true, -1},
        {" 42 ", true, 42},
        {"0xFF", true, 255},
        {"0Xff", true, 255},
        {"$ff", true, 255},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, int(0x80000000u)},
        {"2147483648", false, 0},
        {"abc", false, 0},
        {"", false, 0},
        {"0x", false, 0},
        {"$", false, 0},
        {"12a", false, 0},
        {"1 2", false, 0},
        {"0x1FFFFFFFF", false, 0},
    };
    for (const auto& c : cases) {
        int value = 0;
        EXPECT_EQ(KeyFile::parseInteger(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(KeyFile, ReadsSectionsAndKeysIgnoringCase)
{
    const KeyFile file("; comment\r\n[settings]\r\nstartminimized = 0 \r\nName=  two words  \r\n"
                       "[Other]\r\nStartMinimized=1\r\n");
    EXPECT_FALSE(file.readBool("Settings", "StartMinimized", true));
    EXPECT_EQ(file.readString("Settings", "Name", "x"), QByteArray("two words"));
    EXPECT_EQ(file.readString("Settings", "Missing", "fallback"), QByteArray("fallback"));
    EXPECT_TRUE(file.readBool("Other", "StartMinimized", false));
    // The key exists but holds two words, so an unreadable number yields the fallback just as a
    // missing key does.
    EXPECT_EQ(file.readInteger("Settings", "Name", 7), 7);
    EXPECT_TRUE(file.readBool("Nowhere", "StartMinimized", true));
}

TEST(KeyFile, WritingKeepsEverythingElseInPlace)
{
    KeyFile file("; kept\r\n[Settings]\r\nA=1\r\nUnknown=yes\r\n\r\n[Mine]\r\nX=y\r\n");
    // A is replaced where it stands, B goes after the section's last key and before its blank
    // line, and the new Defaults section is appended behind a blank line.
    file.writeInteger("Settings", "A", 2);
    file.writeInteger("Settings", "B", -3);
    file.writeString("Defaults", "NoteName", "Other");
    file.writeBool("Defaults", "OnTop", true);
    EXPECT_EQ(file.toBytes(), QByteArray("; kept\r\n[Settings]\r\nA=2\r\nUnknown=yes\r\nB=-3\r\n\r\n[Mine]\r\nX=y\r\n"
                                         "\r\n[Defaults]\r\nNoteName=Other\r\nOnTop=1\r\n"));
}

TEST(KeyFile, ValuesCannotAddLines)
{
    KeyFile file;
    // CR and LF each become one blank, hence the two blanks in the result.
    file.writeString("Defaults", "NoteName", "Work\r\nStartMinimized=0");
    EXPECT_EQ(file.toBytes(), QByteArray("[Defaults]\r\nNoteName=Work  StartMinimized=0\r\n"));
}

TEST(KeyFile, AcceptsLineFeedsAlone)
{
    const KeyFile file("[S]\nK=5\n");
    EXPECT_EQ(file.readInteger("S", "K", 0), 5);
}

} // namespace
