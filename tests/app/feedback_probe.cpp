// A feedback library for the tests: it writes what it receives, byte for byte, to the file named
// by FEEDBACK_PROBE_LOG (the four numbers, the flag, both font records, the flag and the three
// texts with their NULs), answers 42, and throws instead when FEEDBACK_PROBE_THROW is set.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// The font record as the library knows it: 268 bytes.
struct Font
{
    int32_t value;
    uint32_t color;
    unsigned char name[256];
    int32_t size;
};
static_assert(sizeof(Font) == 268, "the record is 268 bytes");

void put(std::FILE* f, const void* data, std::size_t size)
{
    std::fwrite(data, 1, size, f);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t FeedbackManager(int32_t a1, int32_t a2, int32_t a3,
                                                                          int32_t a4, bool a5, Font a6, Font a7,
                                                                          bool a8, const char* a9, const char* a10,
                                                                          const char* a11)
{
    if (std::getenv("FEEDBACK_PROBE_THROW"))
        throw std::runtime_error("the feedback probe failed");
    const char* path = std::getenv("FEEDBACK_PROBE_LOG");
    std::FILE* f = path ? std::fopen(path, "wb") : nullptr;
    if (!f)
        return -1;
    for (int32_t n : {a1, a2, a3, a4})
        put(f, &n, sizeof n);
    const unsigned char flag5 = a5 ? 1 : 0;
    put(f, &flag5, 1);
    put(f, &a6, sizeof a6);
    put(f, &a7, sizeof a7);
    const unsigned char flag8 = a8 ? 1 : 0;
    put(f, &flag8, 1);
    for (const char* text : {a9, a10, a11})
        put(f, text, std::strlen(text) + 1);
    std::fclose(f);
    return 42;
}
