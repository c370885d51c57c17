// The HTML writer: line cuts, the optimiser, linked addresses and the string routines.

#include "rtf2html/htmlwriter.h"
#include "rtf2html/mdfuncs.h"

#include <gtest/gtest.h>

namespace rtf2html {
namespace {

// Returns the pieces of the text that end in CRLF, without the CRLF. A last piece with no line end
// is dropped, so the tests check that part through PendingHtml.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
        lines.push_back(text.substr(from, at - from));
        // Steps over both characters of the CRLF, so two line ends in a row give an empty string
        // between them.
        from = at + 2;
    }
    return lines;
}

// Text stays pending until a tag allows a cut. With b, BR, x, P, y pending, one line goes out up
// to the P and y stays; with y, BR, z, BR, q pending, two lines go out and q stays.
TEST(Writer, EmitHtmlCutsLines)
{
    HtmlSink sink;
    HtmlWriter w(sink, {});
    w.EmitHtml("");
    EXPECT_EQ(w.PendingHtml(), "");
    w.EmitHtml("a");
    w.EmitHtml("<BR>");
    w.EmitHtml("b");
    EXPECT_EQ(linesOf(sink.text()), std::vector<std::string>{"a<BR>"});
    EXPECT_EQ(w.PendingHtml(), "b");
    w.EmitHtml("<BR>x<P>y");
    EXPECT_EQ(linesOf(sink.text()), (std::vector<std::string>{"a<BR>", "b<BR>x<P>"}));
    w.EmitHtml("<BR>z<BR>q");
    EXPECT_EQ(linesOf(sink.text()), (std::vector<std::string>{"a<BR>", "b<BR>x<P>", "y<BR>", "z<BR>"}));
    EXPECT_EQ(w.PendingHtml(), "q");
}

TEST(Writer, LongPendingTextIsWrittenWhenItEndsInATag)
{
    const std::string hundred(100, 'x');
    struct Case
    {
        std::string text;
        bool written;
    };
    // The three tagged texts are all 101 characters long, so the ending alone decides: a closing B
    // lets the text out, while a closing UL or A holds it back. Plain text stays pending at 100
    // and at 101 characters.
    const Case cases[] = {
        {hundred, false},
        {std::string(97, 'x') + "</B>", true},
        {std::string(96, 'x') + "</UL>", false},
        {std::string(97, 'x') + "</A>", false},
        {std::string(101, 'x'), false},
    };
    for (const Case& c : cases) {
        HtmlSink sink;
        HtmlWriter w(sink, {});
        w.EmitHtml(c.text);
        EXPECT_EQ(!sink.text().empty(), c.written) << c.text;
    }
    // A long text ending in "</UL>" still meets the "<UL>" that follows it.
    HtmlSink sink;
    HtmlWriter w(sink, {});
    w.EmitHtml(std::string(100, 'x') + "</UL>");
    // The closing UL and this opening one cancel out in the pending text, which works only because
    // the closing tag has not gone to the sink yet.
    w.EmitHtml("<UL>y<BR>");
    EXPECT_EQ(linesOf(sink.text()), std::vector<std::string>{std::string(100, 'x') + "y<BR>"});
}

TEST(Writer, OptimiserPasses)
{
    HtmlSink sink;
    HtmlWriter plain(sink, {});
    // Without options the empty B pair stays, but UL pairs go. Removing the inner close and open
    // brings the outer two together, so the removal has to be repeated.
    EXPECT_EQ(plain.OptimizeHtml("<B></B></UL></UL><UL><UL>x<UL></UL>"), "<B></B>x");
    HtmlWriter optimize(sink, {true, false});
    EXPECT_EQ(optimize.OptimizeHtml("<B></B>a</B><B>b<I></I><U></U>"), "ab");
    EXPECT_EQ(optimize.OptimizeHtml("<SUP></SUP><SUB></SUB><S></S>a</SUP><SUP></SUB><SUB></S><S>"), "a");
    EXPECT_EQ(
        optimize.OptimizeHtml("<CENTER></CENTER>a</CENTER><CENTER><DIV ALIGN=right></DIV>b</DIV><DIV ALIGN=right>"),
        "ab");
    EXPECT_EQ(optimize.OptimizeHtml("<B><I></I></B>"), "");
    optimize.AddFontSizePatterns();
    optimize.AddColorPattern("#FF0000");
    optimize.AddFontFacePatterns("Arial");
    // The pattern at the front of the list runs first. It takes the colour element's closing tag
    // together with the face tag after it, before the colour pair can be removed as empty.
    EXPECT_EQ(optimize.OptimizeHtml("<FONT SIZE=+1></FONT><FONT COLOR=\"#FF0000\"></FONT>"
                                    "<FONT FACE=\"Arial\">a</FONT><FONT FACE=\"Arial\">b</FONT>"),
              "<FONT COLOR=\"#FF0000\">ab</FONT>"); // the face change also ends the colour element
    EXPECT_EQ(optimize.optimizePatterns().size(), 10u);
    EXPECT_EQ(optimize.optimizePatterns().front(), "</FONT><FONT FACE=\"Arial\">");
    // With the second option set, a face adds just its empty pair and no pattern that joins
    // neighbouring elements.
    HtmlWriter definite(sink, {true, true});
    definite.AddFontFacePatterns("Arial");
    EXPECT_EQ(definite.optimizePatterns(), std::vector<std::string>{"<FONT FACE=\"Arial\"></FONT>"});
}

TEST(Writer, LinkUrls)
{
    struct Case
    {
        const char* line;
        const char* linked;
    };
    // An address runs up to a blank, a comma, a tag or the end of the text. A full stop is kept as
    // part of it, and so is an escaped ampersand. Upper case and https addresses stay unlinked.
    const Case cases[] = {
        {"see http://a.org/x, then", "see <A HREF=\"http://a.org/x\">http://a.org/x</A>, then"},
        {"at http://a.org/x. Next", "at <A HREF=\"http://a.org/x.\">http://a.org/x.</A> Next"},
        {"end http://a.org", "end <A HREF=\"http://a.org\">http://a.org</A>"},
        {"tag http://a.org<BR>", "tag <A HREF=\"http://a.org\">http://a.org</A><BR>"},
        {"HTTP://A.ORG https://b.org", "HTTP://A.ORG https://b.org"},
        {"q http://a.org/?x=1&amp;y=2", "q <A HREF=\"http://a.org/?x=1&amp;y=2\">http://a.org/?x=1&amp;y=2</A>"},
    };
    for (const Case& c : cases) {
        std::string s = c.line;
        HtmlWriter::LinkUrls(s);
        EXPECT_EQ(s, c.linked);
    }
}

TEST(Writer, ReplaceString)
{
    EXPECT_EQ(ReplaceString("aa", "", "aaa"), "a");
    // The arguments are pattern, replacement, text. The result is not scanned again: abb becomes
    // ab, and the new ab is left alone.
    EXPECT_EQ(ReplaceString("ab", "a", "abb"), "ab");
    // An empty pattern matches nowhere and gives the text back unchanged.
    EXPECT_EQ(ReplaceString("", "x", "abc"), "abc");
    EXPECT_EQ(ReplaceString("b", "bb", "abc"), "abbc");
    // Lists of different lengths leave the text as it was.
    EXPECT_EQ(ReplaceStrings({"a", "b", "c"}, {"x", "y"}, "abc"), "abc");
    // The pairs are applied one after the other on the whole text: ab becomes bb, then cc.
    EXPECT_EQ(ReplaceStrings({"a", "b"}, {"b", "c"}, "ab"), "cc");
}

} // namespace
} // namespace rtf2html
