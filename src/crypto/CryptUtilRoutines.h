#pragma once
// The small routines the hash and cipher classes share: processor family and byte reversal, byte
// comparison and combination, wiping, progress reports, the random fill and the test pattern.

#include "crypto/CryptUtilObjects.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

int32_t CpuFamily() noexcept;
// The processor family: on x86 the family field of CPUID function 1 (0-15, extended family not
// read); elsewhere 4, since the compiler's byte reversal is correct and fast on every target.
int32_t DetectCpuFamily() noexcept;

using TByteSwap32Proc = uint32_t (*)(uint32_t value);
using TByteSwapBlockProc = void (*)(const uint32_t* source, uint32_t* dest, int32_t count);
extern TByteSwap32Proc ByteSwap32Proc;
extern TByteSwapBlockProc ByteSwapBlockProc;

uint32_t ByteSwap32(uint32_t value) noexcept;
uint32_t ByteSwap32Compat(uint32_t value) noexcept;
// dest[i] := source[i] byte-reversed, from count-1 down to 0; dest may be source.
void ByteSwapBlock(const uint32_t* source, uint32_t* dest, int32_t count) noexcept;
void ByteSwapBlockCompat(const uint32_t* source, uint32_t* dest, int32_t count) noexcept;
// 0 when the first count bytes are equal (or count is 0 or less); else a[k] - b[k] (unsigned bytes)
// for the first k where they differ.
int32_t CompareBytes(const void* a, const void* b, int32_t count) noexcept;
// dest[i] := a[i] xor b[i] for i below count. dest may be a or b.
void XorBytes(const void* a, const void* b, int32_t count, void* dest) noexcept;

namespace crypto {

// Progress of a stream run: Routine gets (sender, current, maximum). When Object is set the routine
// is its method and runs only while Object is live.
struct ProgressEvent
{
    std::function<void(CountedObject* sender, int64_t current, int64_t maximum)> Routine;
    const CountedObject* Object = nullptr;
};

} // namespace crypto
extern crypto::ProgressEvent ProgressHandler;
void ReportProgress(crypto::CountedObject* sender, int64_t current, int64_t maximum);

// Overwrites count bytes with the linear congruential generator (134775813, 1) fed with the bytes;
// returns the generator's last state (seed when nothing was done).
uint32_t RandomizeBuffer(uint32_t seed, void* area, int32_t count) noexcept;
// Milliseconds of the UTC time of day xor both halves of the high-resolution counter.
uint32_t ClockSeed() noexcept;
// The library's fixed 32 bytes: the placeholder digest and known-answer vector of the base classes.
const uint8_t* TestPattern() noexcept;
constexpr int32_t kTestPatternSize = 32;

namespace crypto {

// printf-style formatting into a std::string (the messages of CryptConst).
std::string formatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True when the processor has the bit-field extract instruction (x86 BMI1).
bool cpuHasBitFieldExtract() noexcept;

// Sets CpuFamily's value and the two byte-swap routines for a processor family (start-up).
void selectCpuRoutines(int32_t family) noexcept;

// Overwrites count bytes with value in a way the compiler keeps (key material).
void wipeBytes(void* area, std::size_t count, uint8_t value) noexcept;

// Trims leading and trailing blanks and control characters (bytes up to 0x20).
std::string trimBlanks(const std::string& text);

} // namespace crypto
