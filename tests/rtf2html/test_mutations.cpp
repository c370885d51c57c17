// The shared RTF corpus cut short and with bytes changed, as an imported or damaged rich note may
// hold it: every conversion ends (a hang fails the test with the input's name and cut point), and
// ends with a complete page, normally or with the converter's own error.

#include "convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace rtf2html {
namespace {

namespace fs = std::filesystem;

struct Plan
{
    size_t braceCuts; // cuts right after each of the first braces (the header tables)
    size_t evenCuts;  // cuts spread evenly over the file
    size_t flips;     // copies with a few bytes changed
};

// The files of the corpus's top level in full; the two large ones (a megabyte each, of one
// generator's kind) only sampled, to keep the pass short in the sanitizer build.
constexpr Plan kPlan{128, 48, 24};
constexpr Plan kLargePlan{16, 4, 2};

std::vector<fs::path> rtfFilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (fs::is_directory(folder))
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() == ".rtf")
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The inputs made from one file: name for the failure message and the bytes.
std::vector<std::pair<std::string, std::string>> mutationsOf(const std::string& name, const std::string& rtf,
                                                             const Plan& plan, std::mt19937& random)
{
    std::vector<std::pair<std::string, std::string>> inputs;
    auto cutAt = [&](size_t at) { inputs.emplace_back(name + " cut at " + std::to_string(at), rtf.substr(0, at)); };
    size_t braces = 0;
    for (size_t at = rtf.find('{'); at != std::string::npos && braces < plan.braceCuts; at = rtf.find('{', at + 1)) {
        cutAt(at + 1);
        ++braces;
    }
    for (size_t k = 1; k <= plan.evenCuts; ++k)
        cutAt(rtf.size() * k / (plan.evenCuts + 1));
    if (rtf.empty())
        return inputs;
    for (size_t k = 0; k < plan.flips; ++k) {
        std::string flipped = rtf;
        std::string where;
        for (int changes = 1 + random() % 4; changes > 0; --changes) {
            // Half of the changes fall into the first 4 KB, where the header tables are.
            const size_t range = k % 2 == 0 ? std::min<size_t>(rtf.size(), 4096) : rtf.size();
            const size_t at = random() % range;
            flipped[at] = static_cast<char>(random() % 256);
            where += " " + std::to_string(at);
        }
        inputs.emplace_back(name + " with bytes changed at" + where, std::move(flipped));
    }
    return inputs;
}

TEST(Mutations, CorpusCutShortAndChangedEndsWithACompletePage)
{
    const char* shared = std::getenv("QUILLORY_SHARED_DIR");
    ASSERT_NE(shared, nullptr) << "QUILLORY_SHARED_DIR names the folder of the RTF corpus";
    const fs::path corpus = fs::path(shared) / "rtf-corpus";
    const std::vector<fs::path> files = rtfFilesIn(corpus);
    const std::vector<fs::path> large = rtfFilesIn(corpus / "large");
    ASSERT_GE(files.size(), 40u) << corpus;

    std::mt19937 random(20240611); // fixed: every run makes the same inputs
    size_t count = 0;
    double longest = 0;
    std::string longestName;
    std::vector<std::pair<fs::path, Plan>> plans;
    for (const fs::path& path : files)
        plans.emplace_back(path, kPlan);
    for (const fs::path& path : large)
        plans.emplace_back(path, kLargePlan);
    for (const auto& [path, plan] : plans) {
        const std::string name = fs::relative(path, corpus).string();
        for (const auto& [what, rtf] : mutationsOf(name, readFile(path), plan, random)) {
            // The options of the program's own export.
            const test::Converted converted = test::convertWithin(rtf, what);
            ++count;
            if (converted.seconds > longest) {
                longest = converted.seconds;
                longestName = what;
            }
            EXPECT_EQ(converted.unexpected, "") << what;
            EXPECT_EQ(converted.page.compare(0, 8, "<HTML>\r\n"), 0) << what;
            const std::string tail = "</BODY>\r\n</HTML>\r\n";
            EXPECT_TRUE(converted.page.size() >= tail.size() &&
                        converted.page.compare(converted.page.size() - tail.size(), tail.size(), tail) == 0)
                << what;
        }
    }
    // The figures of the pass, for whoever looks at its speed; nothing is asserted about them.
    std::printf("mutation pass: %zu files (%zu sampled), %zu conversions within %lld s each; longest %.3f s: %s\n",
                plans.size(), large.size(), count, static_cast<long long>(test::kHangLimit.count()), longest,
                longestName.c_str());
}

} // namespace
} // namespace rtf2html
