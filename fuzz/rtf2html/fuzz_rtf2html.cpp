// Any bytes through the RTF-to-HTML converter: it ends, and the page is complete whether the
// conversion ended normally or with its error.

#include "rtf2html/format.h"
#include "rtf2html/r2hconv.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rtf2html::FontTable() = {}; // each input on its own, as after the program's start
    const std::string rtf(reinterpret_cast<const char*>(data), size);
    for (const auto& options : {std::vector<std::string>{}, std::vector<std::string>{"optimize"}}) {
        std::string page;
        try {
            rtf2html::convertRtfBytes(rtf, "fuzz.rtf", options, &page);
        } catch (const rtf2html::ConvertError&) {
        }
        const std::string tail = "</BODY>\r\n</HTML>\r\n";
        if (page.compare(0, 8, "<HTML>\r\n") != 0 || page.size() < tail.size() ||
            page.compare(page.size() - tail.size(), tail.size(), tail) != 0)
            std::abort();
    }
    return 0;
}
