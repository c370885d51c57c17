// Arbitrary digit strings and passwords through note decryption: only the documented exceptions.
// Input: the password up to the first NUL byte, the digits after it.
#include "crypto/OrvikCrypt.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string_view password = split == std::string_view::npos ? std::string_view() : input.substr(0, split);
    const std::string_view digits = split == std::string_view::npos ? input : input.substr(split + 1);
    try {
        const std::string bytes = Dec3TextToBytes(digits);
        if (bytes.size() != digits.size() / 3)
            std::abort();
    } catch (const std::exception&) {
    }
    try {
        DecryptNoteText(digits, password);
    } catch (const std::exception&) {
    }
    return 0;
}
