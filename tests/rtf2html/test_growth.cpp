// Input whose time or memory used to grow far faster than the input, and memory running out: each
// conversion ends well within the hang limit, and what ends it early is the converter's error.

#include "convert.h"
#include "rtf2html/conversion.h"
#include "rtf2html/styledefinitions.h"
#include "support/allocationfailure.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rtf2html {
namespace {

std::string repeated(const std::string& text, int times)
{
    std::string s;
    s.reserve(text.size() * times);
    for (int i = 0; i < times; ++i)
        s += text;
    return s;
}

// Styles based on the two before them: merged in at once, the definitions double every few styles.
std::string stylesBasedOnTwo(int n)
{
    std::string rtf = "{\\rtf1{\\stylesheet{\\s0 \\b x;}{\\s1 \\i y;}";
    for (int k = 2; k < n; ++k)
        rtf += "{\\s" + std::to_string(k) + "\\sbasedon" + std::to_string(k - 2) + " \\sbasedon" +
               std::to_string(k - 1) + " \\ul z;}";
    return rtf + "}\\s" + std::to_string(n - 1) + " hello\\par}";
}

TEST(Growth, StylesBasedOnTwoStylesStayAsLargeAsTheirText)
{
    const std::string rtf = stylesBasedOnTwo(45);
    const test::Converted converted = test::convertWithin(rtf, "styles based on two styles");
    EXPECT_EQ(converted.error + converted.unexpected, "");
    EXPECT_EQ(test::bodyOf(converted.page), "<B><I><U>hello</U></I></B><BR>\n");

    HtmlSink sink;
    Conversion c(rtf, sink, {});
    c.run();
    for (int k = 0; k < 45; ++k)
        EXPECT_LE(c.style(k).Definition.size(), rtf.size()) << k;
    // A sheet that does not grow keeps the definitions as merged: the third style holds both
    // bases, the second one's words first.
    EXPECT_EQ(c.style(2).Definition, "\\i\\b\\ul");
    EXPECT_EQ(c.style(3).Definition, "\\i\\b\\ul\\i\\ul");
}

struct GrowthCase
{
    const char* name;
    std::string rtf;
    std::vector<std::string> options;
    std::string body; // a part of the page's body
};

struct Case
{
    const char* definition;
    const char* compact;
};

// The inputs at the sizes where each took seconds, before its reading stopped going over what it
// had read before.
std::vector<GrowthCase> growthCases()
{
    std::string manyWords = "{\\rtf1{\\stylesheet{\\s1";
    for (int i = 0; i < 64000; ++i)
        manyWords += "\\sa" + std::to_string(100000 + i);
    manyWords += " x;}}}";
    std::string sizes;
    for (int i = 0; i < 16000; ++i)
        sizes += "\\fs" + std::to_string(i);
    return {
        {"a style of 16,000 words used 4,000 times",
         "{\\rtf1{\\stylesheet{\\s1" + repeated("\\b", 16000) + " big;}}" + repeated("\\s1 x", 4000) + "}",
         {},
         "x</B>"},
        {"a style of 16,000 different sizes used 4,000 times",
         "{\\rtf1{\\stylesheet{\\s1" + sizes + " big;}}" + repeated("\\s1 x", 4000) + "}",
         {},
         "<FONT SIZE=+4>x"},
        {"a base named 16,000 times",
         "{\\rtf1{\\stylesheet{\\s1" + repeated("\\b", 16000) + " x;}{\\s2" + repeated("\\sbasedon1 ", 16000) +
             " y;}}\\s2 z}",
         {},
         "<B>z</B>"},
        {"one style number defined 16,000 times",
         "{\\rtf1{\\stylesheet" + repeated("{\\s1\\b x;}\n", 16000) + "} x}",
         {},
         " x"},
        {"one style with 64,000 different \\sa words", manyWords, {}, ""},
        {"the same after two \\sa words of which one begins the other",
         "{\\rtf1{\\stylesheet{\\s1\\sax1\\sax12" + manyWords.substr(manyWords.find("\\sa")),
         {},
         ""},
        {"a table row on one line",
         "{\\rtf1\\trowd " + repeated("{\\*\\a}\\widctlpar ", 32000) + "}",
         {},
         "<BR>\n<TABLE BORDER=2><TR><TD>"},
        {"font entries that hold a group", "{\\rtf1{\\fonttbl" + repeated("{\\f1 x{y};}", 64000) + "}}", {}, ""},
        {"16,000 colours, optimised",
         "{\\rtf1{\\colortbl;" + repeated("\\red1;", 16000) + "}" + repeated("{\\b x}", 16000) + "}",
         {"optimize"},
         "x</B>"},
    };
}

// Each of these took more than six seconds in the release build and ends in a fraction of one now:
// a limit far above that, also for the sanitizer build, and below the old times.
constexpr std::chrono::seconds kGrowthLimit{4};

TEST(Growth, RunsOfFormatWordsAreShortenedToWhatReadsTheSame)
{
    const Case cases[] = {
        {"\\b\\i\\b", "\\i\\b"},
        {"\\fs20\\fs22\\fs24", "\\fs22\\fs24"},    // a change on the way is kept
        {"\\fs20\\fs24\\fs024", "\\fs20\\fs024"},  // the same size, written otherwise
        {"\\v\\v0\\caps\\v", "\\caps\\v"},         // no tags: only the last value counts
        {"\\b\\par\\b", "\\b\\par\\b"},            // a paragraph end between them
        {"\\b\\b;\\b", "\\b;\\b"},                 // so does text
        {"\\b\\b\\*\\x\\b\\b", "\\b\\*\\x\\b\\b"}, // a destination: kept from there on
        {"\\i\\pict\\b\\b", "\\i\\pict\\b\\b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compactStyleDefinition(c.definition), c.compact) << c.definition;
}

TEST(Growth, InputsThatUsedToTakeTimeSquaredEndInTime)
{
    for (const GrowthCase& c : growthCases()) {
        const test::Converted converted = test::convertWithin(c.rtf, c.name, c.options, kGrowthLimit);
        EXPECT_EQ(converted.error + converted.unexpected, "") << c.name;
        const std::string body = test::bodyOf(converted.page);
        EXPECT_NE(body.find(c.body), std::string::npos)
            << c.name << ": " << body.substr(body.size() > 200 ? body.size() - 200 : 0);
    }
}

// The note's text, with tabs that grow eightfold on the page: the pending output grows large.
std::string tabs(int count)
{
    return "{\\rtf1 " + repeated("\\tab", count) + "}";
}

TEST(Growth, MemoryRunningOutIsTheConvertersError)
{
    const std::string rtf = tabs(100000);
    bool failedWhileReading = false;
    long skip = 0;
    for (;; ++skip) {
        AllocationFailure failure(1 << 20, skip);
        std::string page;
        std::string error;
        ConvertError::Kind kind = ConvertError::InOut;
        try {
            convertRtfBytes(rtf, "t.rtf", {}, &page);
        } catch (const ConvertError& e) {
            error = e.what();
            kind = e.kind();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "allocation " << skip << ": " << e.what() << " left the converter";
        }
        if (!failure.failed()) {
            EXPECT_EQ(error, "");
            break;
        }
        EXPECT_EQ(error, "Out of memory") << skip;
        if (kind != ConvertError::InOut) {
            // The reading ended: the page is finished all the same.
            failedWhileReading = true;
            EXPECT_EQ(kind, ConvertError::Resources) << skip;
            EXPECT_EQ(page.substr(page.size() - 18), "</BODY>\r\n</HTML>\r\n") << skip;
        }
    }
    EXPECT_GT(skip, 2); // the input, the pending text and the page were each that large
    EXPECT_TRUE(failedWhileReading);
}

TEST(Growth, ToolEndsWithStatusOneWhenMemoryRunsOut)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the process itself when memory runs out";
#else
    const std::string dir = ::testing::TempDir();
    const std::string in = dir + "/tabs.rtf", out = dir + "/tabs.htm";
    std::ofstream(in, std::ios::binary) << tabs(4 << 20); // 16 MB; its page would take 200 MB
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{160 << 20, 160 << 20};
        setrlimit(RLIMIT_AS, &limit);
        std::freopen("/dev/null", "w", stderr);
        execl(QUILLORY_RTF2HTML_TOOL, QUILLORY_RTF2HTML_TOOL, in.c_str(), out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    std::filesystem::remove(in);
    std::filesystem::remove(out);
#endif
}

} // namespace
} // namespace rtf2html
