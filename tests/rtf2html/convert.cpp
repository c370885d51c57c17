/*
 * Converts RTF in memory and cuts the resulting page down to its body, so that tests compare just
 * that.
 */
#include "convert.h"

#include <gtest/gtest.h>

namespace rtf2html::test {

std::string bodyOf(const std::string& page)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at = page.find("\r\n"); at != std::string::npos; at = page.find("\r\n", from)) {
        lines.push_back(page.substr(from, at - from));
        from = at + 2;
    }
    std::string body;
    for (size_t i = 5; i + 2 < lines.size(); ++i)
        body += (i > 5 ? "\n" : "") + lines[i];
    return body;
}

std::string body(const std::string& rtf, const std::vector<std::string>& options)
{
    try {
        return bodyOf(convertRtfBytes(rtf, "t.rtf", options));
    } catch (const ConvertError& e) {
        ADD_FAILURE() << "conversion ended with: " << e.what();
        return {};
    }
}

} // namespace rtf2html::test
