// Input that used to reach outside the converter's tables, run script in the page, or never end.

#include "convert.h"
#include "rtf2html/conversion.h"
#include "rtf2html/htmlwriter.h"

#include <gtest/gtest.h>

namespace rtf2html {
namespace {

using test::body;

// An address goes into the page twice, and only the copy in the HREF attribute needs its quotes
// turned into entities. In the visible text a quote is harmless and stays as it is.
TEST(Faults, AddressWithAQuoteStaysInsideItsAttribute)
{
    const std::string html = body("{see http://x\"onmouseover=\"alert(1) now\\par}");
    EXPECT_EQ(html, "see <A HREF=\"http://x&quot;onmouseover=&quot;alert(1)\">http://x\"onmouseover=\"alert(1)</A> "
                    "now<BR>\n");
    std::string raw = "http://a\\'3cb\\'3e&c";
    EXPECT_EQ(body("{" + raw + "}"), "http://a&lt;b&gt;&amp;c"); // the last line is written unlinked
    // LinkUrls() changes a line of finished HTML in place. A "<" starts markup and therefore ends
    // the address, and the rest of the line is left alone.
    std::string line = "http://a<b>&c\"d";
    HtmlWriter::LinkUrls(line);
    EXPECT_EQ(line, "<A HREF=\"http://a\">http://a</A><b>&c\"d");
    // A ">" does not end the address. It is escaped in the attribute and kept in the text.
    line = "http://a>&c\"d";
    HtmlWriter::LinkUrls(line);
    EXPECT_EQ(line, "<A HREF=\"http://a&gt;&amp;c&quot;d\">http://a>&c\"d</A>");
}

// The title comes from the file name given, so markup characters in a name must become entities
// too.
TEST(Faults, TitleIsEscaped)
{
    const std::string page = convertRtfBytes("", "a\"<script>&.rtf", {});
    EXPECT_NE(page.find("<TITLE>a&quot;&lt;script&gt;&amp;.rtf</TITLE>"), std::string::npos);
}

// A number past the table is taken back to the last entry, so \cf99 gives colour 1. A negative
// number is reported as it stands. With no table at all \cf0 fails as well: the last index of an
// empty list is 0 - 1 = -1. In both cases the page is still completed.
TEST(Faults, ColourNumbers)
{
    EXPECT_EQ(body("{{\\colortbl;\\red9\\green0\\blue0;}\\cf99 x}"), "<FONT COLOR=\"#090000\">x</FONT>");
    for (const char* rtf : {"{{\\colortbl;\\red9\\green0\\blue0;}\\cf-1 x}", "{\\cf0 x}"}) {
        std::string page;
        try {
            convertRtfBytes(rtf, "t.rtf", {}, &page);
            ADD_FAILURE() << rtf;
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.kind(), ConvertError::ListIndex) << rtf;
            EXPECT_EQ(std::string(e.what()),
                      std::string(rtf[1] == '{' ? "List index out of bounds (-1)" : "List index out of bounds (-1)"));
        }
        EXPECT_EQ(page.substr(page.size() - 18), "</BODY>\r\n</HTML>\r\n");
    }
    try {
        convertRtfBytes("{{\\colortbl;\\red9\\green0\\blue0;}\\cf-5 x}", "t.rtf", {});
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (-5)");
    }
    // Components past a byte are clamped, not written as three digits.
    EXPECT_EQ(body("{{\\colortbl\\red999\\green0\\blue0;}\\cf0 x}"), "<FONT COLOR=\"#FF0000\">x</FONT>");
}

// Slot 300 is the last one. Style 301 is dropped, so its \i appears nowhere and \s301 in the text
// changes nothing.
TEST(Faults, StyleNumbersPastTheStyleSheet)
{
    HtmlSink sink;
    Conversion c("{\\stylesheet{\\s300\\b Last;}{\\s301\\i Past;}{\\s99999999999\\ul Huge;}}", sink, {});
    c.run();
    EXPECT_EQ(c.style(300).Definition, "\\b\\ul"); // a number too large for an integer goes to slot 300
    EXPECT_EQ(body("{{\\stylesheet{\\s300\\b Last;}}\\s301 x\\s300 y}"), "x<B>y</B>");
}

// The definition of style 1 contains \s1 itself; applying it must not start the same style again
// without end.
TEST(Faults, StyleThatNamesItselfEnds)
{
    const std::string html = body("{{\\stylesheet{\\s1\\s1\\b Loop;}}\\s1 x}");
    EXPECT_EQ(html, "<B>x</B>");
}

// The 210 fonts go past the last slot, 200. Those that do not fit must not overwrite it, so it
// still holds F200.
TEST(Faults, FontSlotsPastTheTable)
{
    std::string rtf = "{{\\fonttbl";
    for (int i = 0; i < 210; ++i)
        rtf += "{\\f" + std::to_string(i) + " F" + std::to_string(i) + ";}";
    rtf += "}\\f205 x}";
    EXPECT_EQ(body(rtf), "<FONT FACE=\"F200\">x</FONT>"); // font 205 is not stored: the last slot's name
    EXPECT_EQ(FontTable()[200].Name, "F200");
}

// Inside the row 40 groups are opened and 45 braces close, more than even the outer group accounts
// for. Within a table the surplus is ignored, so "y" and "z" still appear, whereas outside one it
// would end the conversion.
TEST(Faults, DeepNestingInAndOutsideTables)
{
    std::string deep = "{\\trowd ";
    for (int i = 0; i < 40; ++i)
        deep += "{\\b ";
    deep += "x";
    for (int i = 0; i < 45; ++i)
        deep += "}";
    deep += "y\\cell\\row\\pard\\pard z}";
    EXPECT_EQ(body(deep), "<BR>\n<TABLE BORDER=2><TR><TD><B>x</B>y</TD></TR></TABLE><BR>\nz");
    // Nesting as deep as the input goes costs no stack.
    const std::string groups = std::string(200000, '{') + "\\b a" + std::string(200000, '}');
    EXPECT_EQ(body(groups), "<B>a</B>");
}

// A row cut off by the end of the input is written once and its open tags stay open. Text after
// the last \cell, here "b", does not appear.
TEST(Faults, TableAtTheEndOfTheInputIsNotConvertedTwice)
{
    EXPECT_EQ(body("{\\rtf1 \\trowd a"), "<BR>\n<TABLE BORDER=2><TR><TD>a");
    EXPECT_EQ(body("{\\rtf1 \\trowd a\\cell b"), "<BR>\n<TABLE BORDER=2><TR><TD>a</TD>");
}

TEST(Faults, TruncatedAndUnbalancedInputGivesACompletePage)
{
    for (const char* rtf :
         {"{\\rtf1{\\fonttbl{\\f0 Ar", "{\\rtf1{\\colortbl;\\red", "{\\rtf1{\\stylesheet{\\s1 x",
          "{\\rtf1{\\*\\pn\\pnlvlbody{\\pntxta", "{\\rtf1{\\pict 0101", "{\\b x}}}}", "}}}",
          "{\\rtf1\\trowd\\pard{\\*\\bkmkstart", "\\", "{\\rtf1 {\\stylesheet{\\s1 a;}{", "\\stylesheet{",
          "\\stylesheet{\n", "\\stylesheet{\r\n", "{\\rtf1{\\stylesheet{\\s1 a;}\n{"}) {
        // The input doubles as the label, so a hang names the text that caused it.
        const test::Converted converted = test::convertWithin(rtf, rtf);
        // Both messages are empty only if the conversion ended without an exception of either
        // sort.
        EXPECT_EQ(converted.error + converted.unexpected, "") << rtf;
        const std::string& page = converted.page;
        EXPECT_EQ(page.substr(0, 8), "<HTML>\r\n") << rtf;
        EXPECT_EQ(page.substr(page.size() - 18), "</BODY>\r\n</HTML>\r\n") << rtf;
    }
}

} // namespace
} // namespace rtf2html

namespace rtf2html {
namespace {

// The blank after \s1 is its delimiter: it is dropped, and the text starts with its full first
// letter.
TEST(Faults, TextAfterAStyleReferenceIsKept)
{
    EXPECT_EQ(test::body("{{\\stylesheet{\\s1\\b\\fs28 Big;}}\\s1 text}"), "<B><FONT SIZE=+1>text</FONT></B>");
}

// The nested group must not cut the definition short: \i after it still reaches "Hello", and the
// \info group that follows is skipped as usual.
TEST(Faults, StyleWithAGroupRightAfterItsNumberEndsTheStyleSheet)
{
    EXPECT_EQ(
        test::body("{{\\stylesheet{\\s1{\\*\\hyphen2}\\i\\snext1 Default;}\n}\n{\\info{\\comment x}}\n\\s1 Hello}"),
        "<I>Hello</I>");
}

// All three tables stand on a single line with no line end. The last entry of each is used to show
// that none was lost. The tags come out as bold, colour, face, whatever the order of \f1, \cf2 and
// \s2.
TEST(Faults, HeaderTablesOnTheLastLineAreReadWhole)
{
    EXPECT_EQ(test::body("{{\\fonttbl{\\f0 A;}{\\f1 B;}}{\\colortbl;\\red1\\green0\\blue0;\\red2\\green0\\blue0;}"
                         "{\\stylesheet{\\s1\\i I;}{\\s2\\b B;}}\\f1\\cf2\\s2 x}"),
              "<B><FONT COLOR=\"#020000\"><FONT FACE=\"B\">x</FONT></FONT></B>");
}

} // namespace
} // namespace rtf2html
