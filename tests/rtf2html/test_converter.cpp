// The group reader, header tables, rendering and control words, as RTF in and HTML out.

#include "convert.h"
#include "rtf2html/conversion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace rtf2html {
namespace {

using test::body;

// One conversion and the body expected of it. The html uses "\n" between lines, as bodyOf() joins
// them, not the "\r\n" of the page itself.
struct Case
{
    const char* name;
    const char* rtf;
    const char* html;
};

// A mismatch is reported under the case's name and the remaining cases still run. They share one
// process, so a font table read by one case is still there for the next; a case that depends on a
// font should define it itself.
void runCases(const std::vector<Case>& cases, const std::vector<std::string>& options = {})
{
    for (const Case& c : cases)
        EXPECT_EQ(body(c.rtf, options), c.html) << c.name;
}

// Pins the frame that bodyOf() counts on: five lines before the body, here one empty line, and two
// after it.
TEST(Converter, EmptyFileGivesHeadEmptyLineAndTail)
{
    EXPECT_EQ(convertRtfBytes("", "note.rtf", {}),
              "<HTML>\r\n<HEAD>\r\n<TITLE>note.rtf</TITLE>\r\n</HEAD>\r\n"
              "<BODY TEXT=\"#000000\" BGCOLOR=\"#FFFFFF\" LINK=\"#3333FF\" VLINK=\"#999999\" ALINK=\"#FF0000\">\r\n"
              "\r\n</BODY>\r\n</HTML>\r\n");
}

// Text attributes open lazily, when text needs them, and close in reverse order. That is why
// switching bold on twice, or off before any text, leaves no empty tags in the expected output.
TEST(Converter, GroupsDelimitersAndSymbols)
{
    // Sizes are in half points and map to relative steps: 24 gives +0, 26 and 28 give +1, 40 still
    // +2 but 42 already +3. A bare \fs gives the smallest step, while a negative one gives no tag.
    // Under \caps an escaped umlaut is raised but an escaped plain letter is not: \'e4 becomes the
    // capital entity, \'61 stays "a".
    runCases({
        {"bold group", "{\\rtf1 {\\b bold} plain}", "<B>bold</B> plain"},
        {"one blank is the delimiter", "{\\b  two}", "<B> two</B>"},
        {"a line end is the delimiter", "{\\b\nword}", "<B>word</B>"},
        {"bold switched on and off lazily", "{a\\b b\\b0 c}", "a<B>b</B>c"},
        {"b twice is one change", "{\\b\\b x\\b0\\b0 y}", "<B>x</B>y"},
        {"hex escape", "{\\'e4\\'41\\'3c}", "&auml;A&lt;"},
        {"escapes of markup stay text", "{\\'3cscript\\'3ealert(1)\\'3c/script\\'3e \\'26amp;}",
         "&lt;script&gt;alert(1)&lt;/script&gt; &amp;amp;"},
        {"control symbols", "{\\{\\}\\\\\\~\\_\\-x}", "{}\\&nbsp;-x"},
        {"hidden control symbols", "{\\v \\{\\}\\\\\\~\\_\\'e4x\\v0 y}", "y"},
        {"caps group", "{{\\caps a}b}", "Ab"},
        {"caps and entities", "{\\caps a\\'e4\\'61\\'c4}", "A&Auml;a&Auml;"},
        {"escaping of text", "{<>&\"}", "&lt;&gt;&amp;\""},
        {"all attributes in order",
         "{{\\colortbl;\\red255\\green0\\blue0;}{\\fonttbl{\\f0 Arial;}}\\b\\i\\ul\\cf1\\f0\\fs28 x}",
         "<B><I><U><FONT COLOR=\"#FF0000\"><FONT FACE=\"Arial\"><FONT SIZE=+1>x</FONT></FONT></FONT></U></I></B>"},
        {"picture skipped", "{\\rtf1 a{\\pict\\wmetafile8 0102ff}b}", "a<P>\n[*** picture ***]<P>\nb"},
        {"info and unknown destinations give nothing", "{a{\\info{\\title T}}{\\*\\generator G;}b}", "ab"},
        {"bookmarks", "{\\rtf1 x{\\*\\bkmkstart a}y{\\*\\bkmkend a}z\\par w{\\*\\bkmkstart b}}",
         "x<P>\nyz<BR>\nw<P>\n"},
        {"special characters", "{\\tab\\emdash\\endash\\emspace\\enspace\\lquote\\rdblquote}",
         "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;---&nbsp;&nbsp;&nbsp;'\""},
        {"line and page also hidden", "{\\v\\line\\page\\tab}", "<BR>\n<BR>\n<HR><BR>\n"},
        {"sizes", "{\\fs16 a\\fs18 b\\fs24 c\\fs26 d\\fs40 e\\fs42 f\\fs58 g\\fs-3 h\\fs i}",
         "<FONT SIZE=-2>a</FONT><FONT SIZE=-1>b</FONT><FONT SIZE=+0>c</FONT><FONT SIZE=+1>d</FONT>"
         "<FONT SIZE=+2>e</FONT><FONT SIZE=+3>f</FONT><FONT SIZE=+4>g</FONT>h<FONT SIZE=-2>i</FONT>\n"},
        {"super and subscript", "{\\up6 a\\nosupersub b\\dn4 c}", "<SUP>a</SUP>b<SUB>c</SUB>"},
        {"closing brace too many ends the conversion", "{a}}b", "a"},
        {"the byte 26 ends the input", "{a\x1a b}", "a"},
        {"missing closing brace", "{\\b a\nb", "<B>ab</B>"},
        {"brace ending a line, then empty lines", "{\\b{\n\n\nx}}", "<B>x</B>"},
        {"plain closes at once", "{\\b a\\plain b}", "<B>a</B>b"},
    });
}

// Alignment tags are closed before each paragraph's line break and opened again for the next one,
// while bullet lists stay open across paragraphs until \pard.
TEST(Converter, ParagraphsAlignmentAndBullets)
{
    // Numbering depends on the order of words: \pndec before \pnstart3 gives 3 and then 4, but
    // \pnstart3 before \pndec gives no number, only the text that follows it, and that on the
    // first paragraph alone. The last case goes from 2147483647 to 2147483648, so the counter has
    // to be wider than 32 signed bits.
    runCases({
        {"paragraph end in centred bold text", "{\\rtf1\\qc\\b one\\par two}",
         "<CENTER><B>one</B></CENTER><BR>\n<CENTER><B>two</B>"},
        {"right aligned", "{\\qr a\\par\\pard b}", "<DIV ALIGN=right>a</DIV><BR>\nb"},
        {"bullet items",
         "{\\rtf1 {\\pntext\\f0\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720 one\\par "
         "two\\par\\pard end}",
         "<UL><LI type=disc><UL>one</LI><LI type=disc>two</LI></UL></UL>end"},
        {"numbered from pnstart", "{\\rtf1 {\\*\\pn\\pnlvlbody\\pndec\\pnstart3{\\pntxta .}}first\\par second}",
         "3.first<BR>\n4.second"},
        {"text after number without blank", "{{\\*\\pn\\pnlvlbody\\pndec\\pnstart3{\\pntxta.}}first}", "3.first"},
        {"pnstart before the number style",
         "{\\rtf1 {\\*\\pn\\pnlvlbody\\pnstart3\\pndec{\\pntxta .}}first\\par second}", ".first<BR>\nsecond"},
        {"parentheses around the number", "{{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxtb (}{\\pntxta )}}a\\par b}",
         "(1)a<BR>\n(2)b"},
        {"numbered on past the largest integer",
         "{\\rtf1\\ansi \\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart2147483647{\\pntxta .}}x\\par y\\par}",
         "2147483647.x<BR>\n2147483648.y<BR>\n"},
    });
}

// A left margin is shown as nested lists, and the pairs give the depth expected for each.
TEST(Converter, MarginLists)
{
    // The order of the words matters. \fi-360 before \li720 lowers the depth from 3 to 2, but
    // after it changes nothing, and a second \li in the same paragraph is ignored: \li720\li2000
    // stays at 3.
    const std::vector<std::pair<const char*, int>> margins = {
        {"\\li720", 3},         {"\\li285", 1},         {"\\li284", 1},    {"\\li0", 0},
        {"\\fi-360\\li720", 2}, {"\\li720\\fi-360", 3}, {"\\li10000", 21}, {"\\li720\\li2000", 3},
    };
    for (const auto& [words, levels] : margins) {
        const std::string html = body(std::string("{\\pard") + words + " x\\par}");
        std::string expected;
        for (int i = 0; i < levels; ++i)
            expected += "<UL>";
        expected += "x<BR>\n";
        for (int i = 0; i < levels; ++i)
            expected += "</UL>";
        EXPECT_EQ(html, expected) << words;
    }
    // Repeating the same margin after \pard keeps the lists open: both paragraphs share one set of
    // three levels instead of closing and reopening them.
    EXPECT_EQ(body("{\\rtf1\\pard\\li720 a\\par\\pard\\li720 b\\par}"), "<UL><UL><UL>a<BR>\nb<BR>\n</UL></UL></UL>");
}

// Covers colours, fonts and styles as the body text uses them, including tables that are empty or
// broken across lines. Text with semicolons after a colour table checks that reading stops at the
// table's brace and does not swallow "hello;" as one more entry.
TEST(Converter, HeaderTables)
{
    // An entry ends at its semicolon, so a leading one makes colour 0 the automatic colour,
    // written as black, and the first \red entry becomes colour 1. Without it, \cf0 is the first
    // real entry: 0, 128, 0 gives 008000. For contents, the link "#1-1" and the anchor "1-1" must
    // agree; the second number counts on, so the next contents paragraph links to "#1-2". The
    // anchor wraps only the heading's first letter.
    runCases({
        {"colour table with empty first entry", "{{\\colortbl;\\red255\\green0\\blue0;}\\cf1 r\\cf0 k}",
         "<FONT COLOR=\"#FF0000\">r</FONT><FONT COLOR=\"#000000\">k</FONT>"},
        {"same after a blank", "{{\\colortbl ;\\red255\\green0\\blue0;}\\cf1 r}", "<FONT COLOR=\"#FF0000\">r</FONT>"},
        {"the automatic colour alone", "{\\rtf1 {\\colortbl;}x\\cf0 k}", "x<FONT COLOR=\"#000000\">k</FONT>"},
        {"the automatic colour alone after a blank", "{\\colortbl ;}", ""},
        {"the automatic colour alone, then a style sheet", "{{\\colortbl;}{\\stylesheet{\\s1\\i I;}}\\s1 x}",
         "<I>x</I>"},
        {"the automatic colour ending its line", "{{\\colortbl;\n\\red255\\green0\\blue0;}\\cf1 r}",
         "<FONT COLOR=\"#FF0000\">r</FONT>"},
        {"the automatic colour, its brace on the next line",
         "{\\rtf1\\ansi{\\colortbl;\n}\n\\pard hello; world\\par\n}", "hello; world<BR>\n"},
        {"the last colour, its brace on the next line",
         "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\n}\n\\pard hello; world\\cf1 r\\par\n}",
         "hello; world<FONT COLOR=\"#FF0000\">r</FONT><BR>\n"},
        {"a blank before the table's brace", "{{\\colortbl;\\red1\\green0\\blue0; }a; b}", "a; b"},
        {"an empty colour table", "{{\\colortbl}a; b}", "a; b"},
        {"without the empty entry", "{{\\colortbl\\red0\\green128\\blue0;}\\cf0 g}",
         "<FONT COLOR=\"#008000\">g</FONT>"},
        {"red without digits", "{{\\colortbl\\red\\green0\\blue255;}\\cf0 g}", "<FONT COLOR=\"#0000FF\">g</FONT>"},
        {"colour past the table takes the last",
         "{{\\colortbl;\\red1\\green0\\blue0;\\red2\\green0\\blue0;\\red3\\green0\\blue0;}\\cf7 x}",
         "<FONT COLOR=\"#030000\">x</FONT>"},
        {"font table with panose group",
         "{{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1{\\*\\panose 02020603050405020304}Times New Roman;}}\\f1 "
         "x\\f0 y}",
         "<FONT FACE=\"Times New Roman\">x</FONT><FONT FACE=\"Arial\">y</FONT>"},
        {"style with bold and size", "{{\\stylesheet{\\s1\\b\\fs28 Big;}}\\s1 Text}",
         "<B><FONT SIZE=+1>Text</FONT></B>"},
        {"heading and table of contents",
         "{\\rtf1{\\stylesheet{\\s1 heading 1;}{\\s2 toc 1;}}\\s2 Entry\\par\\pard\\s1 Head\\par}",
         "<A HREF=\"#1-1\">Entry</A><BR>\n<A NAME=\"1-1\">H</A>ead<BR>\n"},
        {"second toc paragraph", "{{\\stylesheet{\\s1 heading 1;}{\\s2 toc 1;}}\\s2 A\\par B}",
         "<A HREF=\"#1-1\">A</A><BR>\n<A HREF=\"#1-2\">B</A>"},
        {"toc without heading style marks nothing", "{{\\stylesheet{\\s2 toc 1;}}\\s2 Entry}", "Entry"},
    });
}

// The font table is state shared by all conversions in the process. Fonts take slots in the order
// they are read, whatever their numbers, and a shorter table overwrites only the slots it fills.
// The steps below build on each other and must keep their order.
TEST(Converter, FontTableSlotsCarryOverBetweenConversions)
{
    body("{{\\fonttbl{\\f0 A;}{\\f1 B;}{\\f2 C;}{\\f3 D;}{\\f4 E;}}}");
    // Two fonts replace A and B in slots 0 and 1, so C, D and E remain. \f3 therefore still finds
    // D below, although the document using it has no font table.
    body("{{\\fonttbl{\\f7 X;}{\\f8 Y;}}}");
    EXPECT_EQ(FontTable()[0].Name, "X");
    EXPECT_EQ(FontTable()[1].Number, 8);
    EXPECT_EQ(FontTable()[2].Name, "C");
    EXPECT_EQ(FontTable()[4].Name, "E");
    EXPECT_EQ(body("{\\f3 x}"), "<FONT FACE=\"D\">x</FONT>");
    // With noFonts the table is only read over, and font words change nothing.
    EXPECT_EQ(body("{{\\fonttbl{\\f0 Z;}}\\f3 x\\fs24 y}", {"noFonts"}), "x<FONT SIZE=+0>y</FONT>");
    EXPECT_EQ(FontTable()[0].Name, "X");
    // The alternative name of a font replaces its own.
    body("{{\\fonttbl{\\f2\\fnil Foo{\\*\\falt Bar};}{\\f3 Baz;}}}");
    // Slots are filled from 0 again: font 2 lands in slot 0 and font 3 in slot 1.
    EXPECT_EQ(FontTable()[0].Name, "Bar");
    EXPECT_EQ(FontTable()[1].Name, "Baz");
}

// A style's definition keeps the words that affect the output and drops the others, such as
// \sb240, \keepn and \cgrid. A style based on another starts with that one's definition.
TEST(Converter, StyleDefinitionsMerged)
{
    HtmlSink sink;
    Conversion c(
        "{\\stylesheet{\\nowidctlpar\\widctlpar\\adjustright \\fs20\\cgrid\\snext0 Normal;}"
        "{\\s1\\sb240\\sa60\\keepn\\widctlpar\\adjustright \\b\\f1\\fs28\\kerning28\\cgrid\\sbasedon0 \\snext0 "
        "heading 1;}{\\s2\\li360 Base;}{\\s3\\li720\\i\\fs20\\sbasedon2 Inner;}{\\*\\cs10 Char;}"
        "{\\s4 Gr\\'e4n;}}}",
        sink, {});
    c.run();
    EXPECT_EQ(c.style(0).Name, "Normal");
    EXPECT_EQ(c.style(0).Definition, "\\fs20");
    EXPECT_EQ(c.style(1).Name, "heading 1");
    // The base's \fs20 comes first and the style's own \fs28 last, so applying the words from left
    // to right ends with 28.
    EXPECT_EQ(c.style(1).Definition, "\\fs20\\b\\f1\\fs28");
    EXPECT_EQ(c.headingStyle(1), 1);
    // Style 2 contributes nothing visible here: its \li360 gives way to the \li720 of style 3
    // itself.
    EXPECT_EQ(c.style(3).Definition, "\\li720\\i\\fs20");
    // Number 10 belongs to a character style (\cs10), which must not be stored as a paragraph
    // style.
    EXPECT_EQ(c.style(10).Name, "");
    // The name holds the decoded single byte 0xE4, not an HTML entity.
    EXPECT_EQ(c.style(4).Name, "Gr\xe4"
                               "n");
}

// The word is matched as a prefix, so removing \sa also removes \sautoupd with all its letters.
// Digits go with the word, but a blank after it stays.
TEST(Converter, RemoveControlWordTakesParametersAndLongerWords)
{
    std::string text = "\\sa120\\b\\sautoupd\\sa120 x";
    Conversion::RemoveControlWord("\\sa", text);
    EXPECT_EQ(text, "\\b x");
    // A removal that leaves part of a longer word goes on with what that leaves.
    text = "\\sa1\\sa12\\sa2";
    // Taking out \sa1 also cuts it from \sa12, which leaves "2\sa2"; then \sa2 goes and the "2"
    // remains.
    Conversion::RemoveControlWord("\\sa", text);
    EXPECT_EQ(text, "2");
    // Once \sa1 is out, the \s before it and the "a" after it join into a new \sa, which is
    // removed as well. Only the blank is left.
    text = "\\sa1 \\s\\sa1a";
    Conversion::RemoveControlWord("\\sa", text);
    EXPECT_EQ(text, " ");
    EXPECT_EQ(Conversion::ColorEntryToHtml("\\red0\\green128\\blue0"), "#008000");
    EXPECT_EQ(ByteToHex(255), "FF");
    // A single digit is padded with a zero, which the six-digit colour values need.
    EXPECT_EQ(ByteToHex(10), "0A");
}

// An invalid escape stops the conversion with an exception, yet the page passed by pointer has
// been finished by then: open tags are closed and the tail is written.
TEST(Converter, BadHexEndsTheConversionWithACompletePage)
{
    for (const char* rtf : {"{\\rtf1 \\b ab\\'zz cd}", "{\\b ab\\'e", "{\\b ab\\'4g cd}"}) {
        std::string page;
        try {
            convertRtfBytes(rtf, "t.rtf", {}, &page);
            ADD_FAILURE() << "no error for " << rtf;
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.kind(), ConvertError::Conversion);
            EXPECT_NE(std::string(e.what()).find("is not a valid integer value"), std::string::npos);
        }
        // The text before the escape is kept and "cd" after it is not converted.
        EXPECT_EQ(test::bodyOf(page), "<B>ab</B>") << rtf;
        // The two closing lines are 18 characters long: 7 + 2 for BODY and 7 + 2 for HTML.
        EXPECT_EQ(page.substr(page.size() - 18), "</BODY>\r\n</HTML>\r\n");
    }
    try {
        convertRtfBytes("{\\'zz}", "t.rtf", {});
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'z' is not a valid integer value");
    }
}

// The message quotes the first character that is no hex digit, so \'4g names "g". When the input
// or the line ends too early it quotes what there was, "e" or nothing; the "c" of the next line is
// not taken as the second digit. Table rows and style sheets give the same message.
TEST(Converter, BadHexNamesWhatItFound)
{
    const std::pair<const char*, const char*> cases[] = {
        {"{\\'zz}", "'z'"},
        {"{\\'4g}", "'g'"},
        {"{\\b ab\\'e", "'e'"},
        {"{\\b ab\\'", "''"},
        {"{ab\\'e\ncd}", "'e'"},
        {"{\\trowd a\\'e", "'e'"},
        {"{\\stylesheet{\\s1 a\\'e", "'e'"},
    };
    for (const auto& [rtf, found] : cases) {
        try {
            convertRtfBytes(rtf, "t.rtf", {});
            ADD_FAILURE() << "no error for " << rtf;
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.kind(), ConvertError::Conversion) << rtf;
            EXPECT_EQ(e.what(), std::string(found) + " is not a valid integer value") << rtf;
        }
    }
}

// Goes through real files named by path. They are opened in binary mode so that the "\r\n"
// bodyOf() splits on arrives unchanged.
TEST(Converter, FileEntryWritesThePageAndReportsMissingInput)
{
    const std::string dir = ::testing::TempDir();
    const std::string in = dir + "/in.rtf", out = dir + "/out.htm";
    FILE* f = std::fopen(in.c_str(), "wb");
    std::fputs("{\\rtf1 {\\b x}\r\n}", f);
    std::fclose(f);
    ConvertRtfToHtml(in, out, {});
    f = std::fopen(out.c_str(), "rb");
    char buf[4096];
    const size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    EXPECT_EQ(test::bodyOf(std::string(buf, n)), "<B>x</B>");
    EXPECT_THROW(ConvertRtfToHtml(dir + "/missing.rtf", out, {}), ConvertError);
}

// The HTML export hands over the RTF it wrote and the page's temporary as open files: what their
// names show since, another file put there or a link, is not what is read or written.
TEST(Converter, DescriptorEntryUsesTheFilesItHoldsNotWhatTheirNamesNowShow)
{
    const std::string dir = ::testing::TempDir();
    const std::string in = dir + "/held.rtf", other = dir + "/other.rtf";
    const std::string out = dir + "/held.htm", victim = dir + "/victim.txt";
    const auto put = [](const std::string& path, const char* text) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(text, f);
        std::fclose(f);
    };
    std::filesystem::remove(in); // the links an earlier run left
    std::filesystem::remove(out);
    put(in, "{\\rtf1 {\\b kept}\r\n}");
    // The descriptor is taken before the name is replaced, so it goes on referring to the first
    // file even after that name is removed.
    const int fd = ::open(in.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_GT(::lseek(fd, 0, SEEK_END), 0); // read from its start, wherever the writer left it
    put(other, "{\\rtf1 swapped}");
    std::filesystem::remove(in);
    std::filesystem::create_symlink(other, in);
    // O_EXCL refuses an existing name, even a dangling link, which is why out had to be removed at
    // the start.
    const int page = ::open(out.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(page, 0);
    put(victim, "the user's own file");
    std::filesystem::remove(out);
    std::filesystem::create_symlink(victim, out);

    ConvertRtfToHtml(fd, in, page, out, {});
    char buf[4096];
    // pread() takes its own offset, so it reads from the start wherever the conversion left the
    // file position.
    const ssize_t n = ::pread(page, buf, sizeof buf, 0);
    ASSERT_GT(n, 0);
    const std::string written(buf, size_t(n));
    EXPECT_EQ(test::bodyOf(written), "<B>kept</B>");
    // The name passed beside the descriptor still matters: it becomes the title, although the
    // content does not come from it.
    EXPECT_NE(written.find("<TITLE>" + in + "</TITLE>"), std::string::npos) << written;
    FILE* f = std::fopen(victim.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    const size_t v = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    EXPECT_EQ(std::string(buf, v), "the user's own file");
    // For a closed descriptor fcntl() would return -1, so equality shows that it is open and has
    // kept its close-on-exec flag.
    EXPECT_EQ(::fcntl(fd, F_GETFD), FD_CLOEXEC); // both still the caller's
    EXPECT_EQ(::fcntl(page, F_GETFD), FD_CLOEXEC);
    ::close(fd);

    // A folder can be opened read-only, so the error has to come from the conversion rather than
    // from open().
    const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    try {
        ConvertRtfToHtml(folder, dir, page, out, {});
        ADD_FAILURE() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.kind(), ConvertError::InOut);
        EXPECT_EQ(e.what(), "Cannot open file \"" + dir + "\". Is a directory");
    }
    ::close(folder);
    ::close(page);
}

TEST(Converter, FolderAsInputIsAnInputOutputError)
{
    const std::string dir = ::testing::TempDir() + "/folder.rtf", out = ::testing::TempDir() + "/folder.htm";
    std::filesystem::create_directories(dir);
    // Without this, a page left by an earlier run would make the check for an untouched output
    // fail.
    std::filesystem::remove(out);
    const std::string message = "Cannot open file \"" + dir + "\". Is a directory";
    try {
        ConvertRtfToHtml(dir, out, {});
        ADD_FAILURE() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.kind(), ConvertError::InOut);
        EXPECT_EQ(e.what(), message);
    }
    EXPECT_FALSE(std::filesystem::exists(out)); // an input that cannot be read leaves the output untouched

    // The tool tells it and ends with status 1.
    FILE* tool = popen(("'" QUILLORY_RTF2HTML_TOOL "' '" + dir + "' '" + out + "' 2>&1").c_str(), "r");
    ASSERT_NE(tool, nullptr);
    std::string said;
    char buffer[4096];
    // Reads to the end of the pipe before pclose(), so the tool can write everything it has to
    // say.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, tool)) > 0;)
        said.append(buffer, n);
    const int status = pclose(tool);
    // WEXITSTATUS means something only for a process that exited normally, hence WIFEXITED first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(said, message + "\n");
}

} // namespace
} // namespace rtf2html
