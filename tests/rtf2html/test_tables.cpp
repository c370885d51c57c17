// RTF tables and the look-ahead after each row.

#include "convert.h"

#include <gtest/gtest.h>

namespace rtf2html {
namespace {

using test::body;

// After \row the converter reads ahead to see whether another row follows. \intbl after \pard,
// even with \widctlpar between them, continues the same table; \pard followed by other content
// closes it and writes a line break.
TEST(Tables, RowsCellsAndLookAhead)
{
    struct Case
    {
        const char* name;
        const char* rtf;
        const char* html;
    };
    // Inside a table \par becomes a line break within the cell, while margins and style references
    // are ignored: \li720 opens no list and the bold style leaves a plain. Formatting is closed at
    // the end of a cell, so its tags never span two cells. If the input ends right after \row, the
    // TABLE element is left open, as there is nothing to look ahead to.
    const Case cases[] = {
        {"a row, then paragraphs after the table",
         "{\\rtf1\n\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row\n\\pard after\\par\\pard more\\par}",
         "<BR>\n<TABLE BORDER=2><TR><TD>a</TD><TD>b</TD></TR></TABLE><BR>\nafter<BR>\nmore<BR>\n"},
        {"trowd followed directly by a word", "{\\trowd\\trgaph108 x\\cell\\row\\pard\\pard y}",
         "<BR>\n<TABLE BORDER=2><TR><TD>x</TD></TR></TABLE><BR>\ny"},
        {"the table goes on after pard intbl", "{\\trowd a\\cell\\row\\pard\\intbl c\\cell\\row\\pard\\pard z}",
         "<BR>\n<TABLE BORDER=2><TR><TD>a</TD></TR><TR><TD>c</TD></TR></TABLE><BR>\nz"},
        {"widctlpar before intbl goes on", "{\\trowd a\\cell\\row\\pard\\widctlpar\\intbl c\\cell\\row\\pard\\pard z}",
         "<BR>\n<TABLE BORDER=2><TR><TD>a</TD></TR><TR><TD>c</TD></TR></TABLE><BR>\nz"},
        {"widctlpar without intbl ends it", "{\\trowd a\\cell\\row\\pard\\widctlpar\\adjustright z}",
         "<BR>\n<TABLE BORDER=2><TR><TD>a</TD></TR></TABLE><BR>\nz"},
        {"text after row without a cell is dropped", "{\\trowd a\\cell\\row   \\trowd b\\cell\\row\\pard\\pard z}",
         "<BR>\n<TABLE BORDER=2><TR><TD>a</TD></TR><TR><TD>b</TD></TR></TABLE><BR>\nz"},
        {"bold in a cell", "{\\trowd \\b a\\cell b\\cell\\row\\pard\\pard z}",
         "<BR>\n<TABLE BORDER=2><TR><TD><B>a</B></TD><TD>b</TD></TR></TABLE><BR>\nz"},
        {"par in the first and a later cell", "{\\trowd a\\par a\\cell b\\par b\\cell\\row\\pard\\pard z}",
         "<BR>\n<TABLE BORDER=2><TR><TD>a<BR>\na</TD><TD>b<BR>\nb</TD></TR></TABLE><BR>\nz"},
        {"no margin lists and no styles in a table",
         "{{\\stylesheet{\\s2\\b Bold;}}\\trowd \\li720\\s2 a\\cell\\row\\pard\\pard z}",
         "<BR>\n<TABLE BORDER=2><TR><TD>a</TD></TR></TABLE><BR>\nz"},
        {"bookmark cut out while looking ahead", "{\\trowd a\\cell\\row\\pard{\\*\\bkmkstart m}{\\b x}\\pard z}",
         "<BR>\n<TABLE BORDER=2><TR><TD>a</TD></TR></TABLE><BR>\n</B><B>x</B>z"},
        {"table at the end of the input stays open", "{\\trowd a\\cell\\row}",
         "<BR>\n<TABLE BORDER=2><TR><TD>a</TD></TR>"},
    };
    // The row's name is streamed so that a failure shows which table it came from.
    for (const Case& c : cases)
        EXPECT_EQ(body(c.rtf), c.html) << c.name;
}

TEST(Tables, NestedGroupsRestoreTheirFormats)
{
    std::string rtf = "{\\trowd ";
    // Nineteen nested groups each switch bold on again, yet one B element is expected because
    // repeating \b changes nothing.
    for (int i = 0; i < 19; ++i)
        rtf += "{\\b ";
    rtf += "x";
    for (int i = 0; i < 19; ++i)
        rtf += "}";
    rtf += "y\\cell\\row\\pard\\pard z}";
    // Once the nineteen groups are closed, the format from before the first is back, so y is plain
    // although it stands in the same cell.
    EXPECT_EQ(body(rtf), "<BR>\n<TABLE BORDER=2><TR><TD><B>x</B>y</TD></TR></TABLE><BR>\nz");
}

} // namespace
} // namespace rtf2html
