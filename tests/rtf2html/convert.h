#pragma once
// Helpers of the converter's tests: a conversion in memory and the body of the page it gives.

#include "rtf2html/r2hconv.h"

#include <chrono>
#include <string>
#include <vector>

namespace rtf2html::test {

// The lines between the page's head and its "</BODY>", joined by "\n".
std::string bodyOf(const std::string& page);

// The body of rtf converted with options; an error ending the conversion fails the test.
std::string body(const std::string& rtf, const std::vector<std::string>& options = {});

// What a conversion that ended gave.
struct Converted
{
    std::string page;       // the page, also when the conversion ended with its error
    std::string error;      // the message of the converter's error; empty when there was none
    std::string unexpected; // any other exception that left the converter
    double seconds = 0;     // how long the conversion took
};

// Far beyond what any input of the tests takes, also in the sanitizer build on a busy machine.
constexpr std::chrono::seconds kHangLimit{10};

// Converts rtf on a worker thread. A conversion that has not ended within limit is taken for a
// hang: the test fails naming what, and the test program ends there, since the worker cannot be
// stopped and the converter's state is shared.
Converted convertWithin(const std::string& rtf, const std::string& what, const std::vector<std::string>& options = {},
                        std::chrono::seconds limit = kHangLimit);

} // namespace rtf2html::test
