/*
 * Gives the hash code its byte-level helpers: swapping, comparing, xoring, wiping and random
 * filling of buffers, along with message formatting and progress reports. Callers can reach the
 * byte swaps through two function pointers, which selectCpuRoutines sets together with the stored
 * family value. ProgressHandler is the other shared state, read by ReportProgress on its way to
 * the installed routine. No lock guards these globals, so set them before other threads read them.
 */
#include "crypto/CryptUtilRoutines.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

std::string crypto::formatMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Measuring uses up the copy, since a va_list cannot be walked twice; args stays fresh for the
    // writing pass. A negative result, vsnprintf's sign of failure, ends as an empty string.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(size_t(std::max(n, 0)), '\0');
    // The extra byte is for the terminator, which lands on the string's own closing null.
    if (n > 0)
        std::vsnprintf(text.data(), size_t(n) + 1, format, args);
    va_end(args);
    return text;
}

namespace {
int32_t CpuFamilyValue = 0;
} // namespace

// Both pointers start at the built-in versions, so calls through them work before
// selectCpuRoutines has run.
TByteSwap32Proc ByteSwap32Proc = ByteSwap32;
TByteSwapBlockProc ByteSwapBlockProc = ByteSwapBlock;
crypto::ProgressEvent ProgressHandler;

int32_t CpuFamily() noexcept
{
    return CpuFamilyValue;
}

int32_t DetectCpuFamily() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    // CPUID is there on every processor this builds for, so there is no flag register to probe first.
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Without function 1 the answer is 4, which makes selectCpuRoutines pick the built-in swaps.
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0)
        return 4;
    // Bits 8 to 11 hold the family: eax = 0x000306A9 gives 6.
    return int32_t((eax >> 8) & 0x0F);
#else
    return 4;
#endif
}

bool crypto::cpuHasBitFieldExtract() noexcept
{
#if defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0 && (ebx & (1u << 3)) != 0;
#else
    return false;
#endif
}

uint32_t ByteSwap32(uint32_t value) noexcept
{
    return __builtin_bswap32(value);
}

uint32_t ByteSwap32Compat(uint32_t value) noexcept
{
    // Exchange the two low bytes, rotate by 16, exchange the two low bytes again.
    value = (value & 0xFFFF0000u) | ((value & 0xFFu) << 8) | ((value >> 8) & 0xFFu);
    // 0x11223344 arrives here as 0x11224433 and leaves as 0x44331122; the last exchange makes it
    // 0x44332211.
    value = (value << 16) | (value >> 16);
    return (value & 0xFFFF0000u) | ((value & 0xFFu) << 8) | ((value >> 8) & 0xFFu);
}

void ByteSwapBlock(const uint32_t* source, uint32_t* dest, int32_t count) noexcept
{
    for (int32_t i = count - 1; i >= 0; --i)
        dest[i] = ByteSwap32(source[i]);
}

void ByteSwapBlockCompat(const uint32_t* source, uint32_t* dest, int32_t count) noexcept
{
    for (int32_t i = count - 1; i >= 0; --i)
        dest[i] = ByteSwap32Compat(source[i]);
}

void crypto::selectCpuRoutines(int32_t family) noexcept
{
    CpuFamilyValue = family;
    if (family > 3) {
        ByteSwap32Proc = ByteSwap32;
        ByteSwapBlockProc = ByteSwapBlock;
    } else {
        ByteSwap32Proc = ByteSwap32Compat;
        ByteSwapBlockProc = ByteSwapBlockCompat;
    }
}

int32_t CompareBytes(const void* a, const void* b, int32_t count) noexcept
{
    const auto* pa = static_cast<const uint8_t*>(a);
    const auto* pb = static_cast<const uint8_t*>(b);
    for (int32_t i = 0; i < count; ++i)
        if (pa[i] != pb[i])
            return int32_t(pa[i]) - int32_t(pb[i]);
    return 0;
}

void XorBytes(const void* a, const void* b, int32_t count, void* dest) noexcept
{
    if (count <= 0)
        return;
    const auto* pa = static_cast<const uint8_t*>(a);
    const auto* pb = static_cast<const uint8_t*>(b);
    auto* pd = static_cast<uint8_t*>(dest);
    // From the end: the odd bytes one at a time, then whole words.
    int32_t i = count;
    // With count 10, bytes 9 and 8 go singly, then the words at 4 and 0. The words are copied with
    // memcpy because the buffers may start at any address.
    while (i % 4 != 0) {
        --i;
        pd[i] = uint8_t(pa[i] ^ pb[i]);
    }
    while (i > 0) {
        i -= 4;
        uint32_t x, y;
        std::memcpy(&x, pa + i, 4);
        std::memcpy(&y, pb + i, 4);
        x ^= y;
        std::memcpy(pd + i, &x, 4);
    }
}

void crypto::wipeBytes(void* area, std::size_t count, uint8_t value) noexcept
{
    if (!area || count == 0)
        return;
    std::memset(area, value, count);
    // Keeps the stores: the compiler must assume the memory is read here.
    __asm__ __volatile__("" : : "r"(area) : "memory");
}

void ReportProgress(crypto::CountedObject* sender, int64_t current, int64_t maximum)
{
    if (!ProgressHandler.Routine)
        return;
    // A handler whose owner is gone is skipped silently; a null Object means there is no owner to
    // check.
    if (ProgressHandler.Object && !IsLiveObject(ProgressHandler.Object, crypto::CountedObject::Class))
        return;
    ProgressHandler.Routine(sender, current, maximum);
}

uint32_t RandomizeBuffer(uint32_t seed, void* area, int32_t count) noexcept
{
    if (!area || count <= 0)
        return seed;
    auto* bytes = static_cast<uint8_t*>(area);
    uint32_t state = seed;
    for (int32_t i = 0; i < count; ++i) {
        // The old contents feed the generator through its low byte, and the output is its top
        // byte. Seed 0 over two zero bytes gives states 1 and 0x08088406, so the buffer becomes 00
        // 08.
        state = (state & 0xFFFFFF00u) | ((state ^ bytes[i]) & 0xFFu);
        state = state * 134775813u + 1u;
        bytes[i] = uint8_t(state >> 24);
    }
    return state;
}

uint32_t ClockSeed() noexcept
{
    using namespace std::chrono;
    const auto now = system_clock::now().time_since_epoch();
    const uint64_t msOfDay = uint64_t(duration_cast<milliseconds>(now).count() % (24LL * 3600 * 1000));
    const uint64_t counter = uint64_t(steady_clock::now().time_since_epoch().count());
    return uint32_t(msOfDay) ^ uint32_t(counter) ^ uint32_t(counter >> 32);
}

const uint8_t* TestPattern() noexcept
{
    // The MD4 and MD5 known answers in Hash.cpp belong to exactly these bytes; changing one
    // invalidates both.
    static const uint8_t pattern[kTestPatternSize] = {
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
        0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87, 0x78, 0x69, 0x5A, 0x4B, 0x3C, 0x2D, 0x1E, 0x0F,
    };
    return pattern;
}

std::string crypto::trimBlanks(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    // The cast matters where char is signed: bytes from 0x80 up would be negative and get trimmed
    // as blanks. Text made only of blanks leaves begin equal to end and yields an empty string.
    while (begin < end && uint8_t(text[begin]) <= 0x20)
        ++begin;
    while (end > begin && uint8_t(text[end - 1]) <= 0x20)
        --end;
    return text.substr(begin, end - begin);
}
