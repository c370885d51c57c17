// Small RTF documents and what the reader makes of them; the writer's form and its round trips.

#include "documentdump.h"
#include "platform/rtf/rtfplaintext.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

namespace {

// One table of small RTF documents drives two parameterised tests. The first reads a row into a
// QTextDocument, compares its dump with the expected one and checks that the streaming plain text
// gives the same text. The second writes that document, reads the result back and requires a
// second writing to give the same bytes. Many rows pass a body through r(), which adds a shared
// header; rows that test the header itself spell out the whole document. caseName() turns a row's
// name into its test name.
struct ReadCase
{
    // Must stay unique after caseName() has replaced the punctuation, since gtest refuses two
    // parameters with one name.
    const char* name;
    // A byte array rather than a C string, because a row may hold a NUL: the control bytes row
    // passes its length of 22, without which the data would end at the NUL.
    QByteArray rtf;
    // A run's formatting stands in braces before its text. A real newline parts paragraphs, while
    // a line break inside one shows as a backslash and n. A sign in front gives the paragraph's
    // kind: = centred, > right, | justified, * bullet, # numbered. So "={b,p=16}Title" is a
    // centred paragraph in bold at 16 points, from \fs32, which counts half points.
    QString dump; // dumpDocument of the result
};

// Font 0 is Arial, 1 Symbol and 2 MS Gothic. The colour table opens with an empty entry, so \cf1
// is red, \cf2 blue and \cf0 automatic. The blank after \fs24 ends that control word, so a body
// may start with a letter or digit. Its 12 points are not dumped, which is why plain rows show no
// p.
QByteArray r(const char* body)
{
    return QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                      "{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fnil\\fcharset128 MS Gothic;}}"
                      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\f0\\fs24 ") +
           body + '}';
}

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

const ReadCase kReadCases[] = {
    {"character formatting",
     r("a\\b b\\i c\\b0\\i0\\ul d\\ulnone\\strike e\\strike0\\super f\\nosupersub\\sub g\\sub0 h"),
     u("{f=Arial}a{b,f=Arial}b{b,i,f=Arial}c{u,f=Arial}d{s,f=Arial}e{^,f=Arial}f{_,f=Arial}g{f=Arial}h")},
    {"capitals are shown, not stored", r("\\caps Big\\caps0  \\scaps Small\\scaps0"),
     u("{caps,f=Arial}Big{f=Arial} {scaps,f=Arial}Small")},
    {"toggles with 0, ul0 and uldb", r("\\b1 a\\b0 b\\uldb c\\ul0 d"),
     u("{b,f=Arial}a{f=Arial}b{u,f=Arial}c{f=Arial}d")},
    {"font, size and colours", r("\\fs20 small\\f1\\fs48 big\\f0\\cf1 red\\cf0 auto\\highlight2 marked"),
     u("{f=Arial,p=10}small{f=Symbol,p=24}big{f=Arial,p=24,c=#ff0000}red{f=Arial,p=24}auto{f=Arial,p=24,h=#0000ff}"
       "marked")},
    {"groups restore formatting", r("a{\\b b{\\i c}d}e"),
     u("{f=Arial}a{b,f=Arial}b{b,i,f=Arial}c{b,f=Arial}d{f=Arial}e")},
    {"plain resets to the default font", r("\\f1\\b\\fs40 x\\plain y"), u("{b,f=Symbol,p=20}x{f=Arial}y")},
    {"paragraphs, line breaks and tabs", r("a\\line b\\tab c\\par d"), u("{f=Arial}a\\nb\tc\n{f=Arial}d")},
    {"a final par adds no paragraph", r("a\\par"), u("{f=Arial}a")},
    {"an empty paragraph before the final par stays", r("a\\par\\par"), u("{f=Arial}a\n")},
    {"alignment", r("\\pard\\qc c\\par\\pard\\qr r\\par\\pard\\qj j\\par\\pard l"),
     u("={f=Arial}c\n>{f=Arial}r\n|{f=Arial}j\n{f=Arial}l")},
    {"alignment holds until pard", r("\\qc a\\par b\\par\\pard c"), u("={f=Arial}a\n={f=Arial}b\n{f=Arial}c")},
    {"the alignment at the par counts", r("\\pard a\\qr\\par"), u(">{f=Arial}a")},
    {"rich-edit bullets",
     r("\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720 one\\par"
       "{\\pntext\\f1\\'B7\\tab}two\\par\\pard three"),
     u("* {f=Arial}one\n* {f=Arial}two\n{f=Arial}three")},
    {"numbered paragraphs", r("\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}x\\par\\pard y"),
     u("# {f=Arial}x\n{f=Arial}y")},
    {"word lists with listtext",
     "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23"
     "{\\leveltext\\'01\\u-3913 ?;}}\\listid7}{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid8}}"
     "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid8\\ls2}}"
     "\\pard\\ls1{\\listtext\\f0 \\'b7\\tab}dot\\par\\pard\\ls2{\\listtext 1.\\tab}num\\par\\pard plain}",
     u("* {}dot\n# {}num\n{}plain")},
    {"escapes and symbols",
     r("\\\\ \\{ \\} a\\~b\\_c\\-d\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet"),
     u("{f=Arial}\\ { } a\u00a0b\u2011cd\u2014\u2013\u2018\u2019\u201c\u201d\u2022")},
    {"unicode with uc", r("\\u8364?\\uc2\\u1046xx\\uc0\\u1047 z\\u-3913?"), u("{f=Arial}€ЖЗz\uf0b7?")},
    {"uc skips a hex escape as one character", r("\\uc1\\u233\\'e9x"), u("{f=Arial}éx")},
    {"uc holds per group", r("{\\uc2\\u233 ab}\\u233 cd"), u("{f=Arial}é\u00e9d")},
    {"surrogate pair", r("\\u-10179?\\u-8704?"), u("{f=Arial}😀")},
    {"code page bytes", r("\\'e9\\'80\\'9f"), u("{f=Arial}é€Ÿ")},
    {"ansicpg1251", "{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}", u("{}Аб")},
    {"ansicpg1250", "{\\rtf1\\ansi\\ansicpg1250 \\'b9}", u("{}ą")},
    {"shift-jis font", r("\\f2 \\'82\\'a0\\'83e"), u("{f=MS Gothic}あテ")},
    {"gbk document", "{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3}", u("{}你")},
    {"raw 8-bit bytes", r("caf\xe9"), u("{f=Arial}café")},
    {"control characters from u are no text", "{\\rtf1 a\\u10 ?b\\u0 ?\\u9 ?c}", u("{}ab\tc")},
    {"control bytes are no text", QByteArray("{\\rtf1 a\0b\x01\\'00\\'09c\x0b}", 22), u("{}ab\tc")},
    {"nested groups", r("{{{{{{{{{{deep}}}}}}}}}}"), u("{f=Arial}deep")},
    {"bin data with braces and backslashes", r("a{\\*\\pict\\bin6 }{\\}{ }b\\bin3 }}}c"), u("{f=Arial}abc")},
    {"a picture", r("x{\\pict\\pngblip\\picw10\\pich10 89504e470d0a1a0a7b7d5c}y"), u("{f=Arial}xy")},
    {"a picture in shppict and nonshppict",
     r("x{\\*\\shppict{\\pict\\pngblip 0011}}{\\nonshppict{\\pict\\wmetafile8 0022}}y"), u("{f=Arial}xy")},
    {"fields keep their result", r("see {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt {\\ul link}}} now"),
     u("{f=Arial}see {u,f=Arial}link{f=Arial} now")},
    {"objects keep their result", r("{\\object\\objemb{\\*\\objdata 01020304}{\\result shown}}"), u("{f=Arial}shown")},
    {"ignorable and unknown destinations", r("a{\\*\\foo hidden}{\\*\\generator x;}b\\foo12 c{\\bar d}"),
     u("{f=Arial}abcd")},
    {"known destinations without a star", r("{\\info{\\title T}}{\\header H}{\\footnote F}{\\fldinst X}x"),
     u("{f=Arial}x")},
    {"hidden text", r("a\\v hidden\\v0 b{\\v gone}c"), u("{f=Arial}abc")},
    {"upr takes its unicode part", r("{\\upr{ansi}{\\*\\ud{unicod\\u233 ?}}}"), u("{f=Arial}unicodé")},
    {"styles apply their formatting",
     "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s1\\qc\\b\\fs32 Heading;}"
     "{\\*\\cs2\\i Emphasis;}}\\pard\\s1 Title\\par\\pard\\plain x{\\cs2 em}}",
     u("={b,p=16}Title\n{}x{i}em")},
    {"font table without groups", "{\\rtf1{\\fonttbl\\f0\\fnil Arial;\\f1\\fnil Courier New;}\\f1 x}",
     u("{f=Courier New}x")},
    {"table cells", r("\\trowd\\cellx100\\cellx200\\intbl a\\cell b\\cell\\row after"),
     u("{f=Arial}a\tb\t\n{f=Arial}after")},
    {"unbalanced: missing closing braces", r("a{\\b b{\\i c").chopped(1), u("{f=Arial}a{b,f=Arial}b{b,i,f=Arial}c")},
    {"unbalanced: text after the document ends", "{\\rtf1 a}}}b", u("{}a")},
    {"a lone backslash at the end", "{\\rtf1 a\\", u("{}a")},
    {"a broken hex escape", "{\\rtf1 a\\'zb\\'4}", u("{}azb")},
    {"control word delimiter and numbers", "{\\rtf1 \\fs-5 a\\b1234567890123 b\\par1 c}", u("{}a{b}b\n{b}c")},
    {"backslash before line end is par", "{\\rtf1 a\\\nb}", u("{}a\n{}b")},
    {"leading blanks before the document", " \r\n{\\rtf1 x}", u("{}x")},
};

class ReadCases : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadCases, GiveTheExpectedDocument)
{
    const ReadCase& c = GetParam();
    QTextDocument document;
    // Nothing below means anything without a document, so a refused read ends this test.
    ASSERT_TRUE(rtf::read(c.rtf, document));
    EXPECT_EQ(dumpDocument(document).toStdString(), c.dump.toStdString());
    EXPECT_EQ(rtf::plainText(c.rtf).toStdString(), documentText(document).toStdString())
        << "the streaming plain text agrees with the document";
}

// The writer's first output is the reference here, not the row's own RTF, which may say the same
// thing in another form.
TEST_P(ReadCases, WriteReadWriteIsStable)
{
    const ReadCase& c = GetParam();
    QTextDocument first;
    // The result is not checked here, since GiveTheExpectedDocument asserts it for the same row.
    rtf::read(c.rtf, first);
    const QByteArray written = rtf::write(first);
    QTextDocument second;
    ASSERT_TRUE(rtf::read(written, second)) << written.constData();
    EXPECT_EQ(documentText(second).toStdString(), documentText(first).toStdString()) << written.constData();
    EXPECT_EQ(rtf::write(second).toStdString(), written.toStdString());
}

// gtest accepts only letters, digits and underscores in a parameter name, so "font, size and
// colours" becomes "font__size_and_colours", with one underscore for the comma and one for the
// blank.
std::string caseName(const ::testing::TestParamInfo<ReadCase>& info)
{
    std::string name;
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold.
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Rtf, ReadCases, ::testing::ValuesIn(kReadCases), caseName);

} // namespace
