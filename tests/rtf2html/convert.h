#pragma once
// Helpers of the converter's tests: a conversion in memory and the body of the page it gives.

#include "rtf2html/r2hconv.h"

#include <string>
#include <vector>

namespace rtf2html::test {

// The lines between the page's head and its "</BODY>", joined by "\n".
std::string bodyOf(const std::string& page);

// The body of rtf converted with options; an error ending the conversion fails the test.
std::string body(const std::string& rtf, const std::vector<std::string>& options = {});

} // namespace rtf2html::test
