/*
 * Checks the conversion between the raw text of a note and its list of lines. Splitting accepts
 * CR, LF and CRLF, while joining writes CRLF after every line, so text that goes through both
 * comes out with uniform line ends. The remaining tests cover the 255-byte limit of counted
 * strings and the ending that marks a received category.
 */
#include "store/misc.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase
{
    QByteArray text;
    NoteBody lines;
};

TEST(NoteBody, SplitsAtEveryKindOfLineBreakAndStopsAtNul)
{
    // A break ends a line and does not open a new one at the end of the text. CR followed by LF is
    // one break, but LF followed by CR is two, which gives an empty line between a and b. The
    // arrays with an explicit length carry a NUL inside the text.
    const SplitCase cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\n\n", {"", ""}},
        {"\r\n", {""}},
        {"a\n\rb", {"a", "", "b"}},
        {QByteArray("ab\0cd\r\nef", 9), {"ab"}},
        {QByteArray("\0abc", 4), {}},
        {"x\r\ny\n\0", {"x", "y"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(SplitNoteText(c.text), c.lines) << c.text.toStdString();
}

TEST(NoteBody, TextIsEveryLineFollowedByCrLf)
{
    EXPECT_EQ(JoinNoteLines({}), QByteArray());
    EXPECT_EQ(JoinNoteLines({"a", "b"}), QByteArray("a\r\nb\r\n"));
    EXPECT_EQ(JoinNoteLines({""}), QByteArray("\r\n"));

    TNoteRecord rec;
    EXPECT_EQ(NoteBodyText(rec), QByteArray()); // no body list at all
    SetNoteBodyText(rec, "one\ntwo");
    ASSERT_TRUE(rec.hasBody());
    EXPECT_EQ(NoteBodyText(rec), QByteArray("one\r\ntwo\r\n"));
}

TEST(NoteBody, CountedStringKeepsTheFirst255Bytes)
{
    EXPECT_EQ(CountedString(QByteArray(300, 'n')), QByteArray(255, 'n'));
    EXPECT_EQ(CountedString("short"), QByteArray("short"));
}

// The last two bytes decide, so a second blank after the bracket already fails.
TEST(ReceivedCategory, EndsWithBracketAndBlank)
{
    EXPECT_TRUE(IsReceivedCategory("[Received] "));
    EXPECT_TRUE(IsReceivedCategory("] "));
    EXPECT_FALSE(IsReceivedCategory("[Received]"));
    EXPECT_FALSE(IsReceivedCategory("]"));
    EXPECT_FALSE(IsReceivedCategory(""));
    EXPECT_FALSE(IsReceivedCategory("[Received]  "));
    EXPECT_FALSE(IsReceivedCategory("} "));
}

} // namespace
