#include "CryptUtil.h"

#include "CryptConst.h"
#include "CryptStream.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <unordered_set>

#include <dlfcn.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

std::string FormatMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(size_t(std::max(n, 0)), '\0');
    if (n > 0)
        std::vsnprintf(text.data(), size_t(n) + 1, format, args);
    va_end(args);
    return text;
}

bool TClass::InheritsFrom(const TClass& base) const noexcept
{
    for (const TClass* c = this; c; c = c->Parent)
        if (c == &base)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Modules

namespace {

std::mutex& moduleHookMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<TModuleUnloadHook>& moduleHooks()
{
    static std::vector<TModuleUnloadHook> hooks;
    return hooks;
}

} // namespace

TModuleHandle ModuleOfAddress(const void* address) noexcept
{
    Dl_info info;
    if (!address || ::dladdr(address, &info) == 0)
        return nullptr;
    return info.dli_fbase;
}

void AddModuleUnloadHook(TModuleUnloadHook hook)
{
    std::lock_guard lock(moduleHookMutex());
    moduleHooks().push_back(hook);
}

void RemoveModuleUnloadHook(TModuleUnloadHook hook)
{
    std::lock_guard lock(moduleHookMutex());
    auto& hooks = moduleHooks();
    auto it = std::find(hooks.rbegin(), hooks.rend(), hook);
    if (it != hooks.rend())
        hooks.erase(std::next(it).base());
}

void NotifyModuleUnload(TModuleHandle module)
{
    std::vector<TModuleUnloadHook> hooks;
    {
        std::lock_guard lock(moduleHookMutex());
        hooks = moduleHooks();
    }
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
        (*it)(module);
}

// ---------------------------------------------------------------------------------------------
// The counted object base and the live-object registry

namespace {

struct LiveObjects
{
    std::mutex mutex;
    std::unordered_set<const TCountedObject*> objects;
};

LiveObjects& liveObjects()
{
    static LiveObjects registry;
    return registry;
}

} // namespace

const TClass TCountedObject::Class = {"TObject", nullptr};

EInvalidPointer::EInvalidPointer() : std::runtime_error(CryptConst::sInvalidPointer) {}

TCountedObject::TCountedObject()
{
    LiveObjects& live = liveObjects();
    std::lock_guard lock(live.mutex);
    live.objects.insert(this);
}

TCountedObject::~TCountedObject()
{
    LiveObjects& live = liveObjects();
    std::lock_guard lock(live.mutex);
    live.objects.erase(this);
}

int32_t TCountedObject::AddRef() noexcept
{
    return m_refCount.fetch_add(1, std::memory_order_acq_rel) + 1;
}

int32_t TCountedObject::Release() noexcept
{
    const int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return count;
}

void TCountedObject::Free()
{
    if (RefCount() != 0)
        throw EInvalidPointer();
    delete this;
}

bool IsLiveObject(const TCountedObject* object, const TClass& cls) noexcept
{
    if (!object)
        return false;
    LiveObjects& live = liveObjects();
    std::lock_guard lock(live.mutex);
    if (live.objects.find(object) == live.objects.end())
        return false;
    return object->ClassType().InheritsFrom(cls);
}

// ---------------------------------------------------------------------------------------------
// Byte routines, processor family, progress, random fill

namespace {
int32_t CpuFamilyValue = 0;
int CryptUtilStarts = 0;
} // namespace

TByteSwap32Proc ByteSwap32Proc = ByteSwap32;
TByteSwapBlockProc ByteSwapBlockProc = ByteSwapBlock;
TProgressEvent ProgressHandler;

int32_t CpuFamily() noexcept
{
    return CpuFamilyValue;
}

int32_t DetectCpuFamily() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    // Every x86-64 processor has CPUID; the flag probes for 386 and 486 classes have nothing to find.
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0)
        return 4;
    return int32_t((eax >> 8) & 0x0F);
#else
    return 4;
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

void SelectCpuRoutines(int32_t family) noexcept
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

void WipeBytes(void* area, std::size_t count, uint8_t value) noexcept
{
    if (!area || count == 0)
        return;
    std::memset(area, value, count);
    // Keeps the stores: the compiler must assume the memory is read here.
    __asm__ __volatile__("" : : "r"(area) : "memory");
}

void ReportProgress(TCountedObject* sender, int64_t current, int64_t maximum)
{
    if (!ProgressHandler.Routine)
        return;
    if (ProgressHandler.Object && !IsLiveObject(ProgressHandler.Object, TCountedObject::Class))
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
    static const uint8_t pattern[kTestPatternSize] = {
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
        0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87, 0x78, 0x69, 0x5A, 0x4B, 0x3C, 0x2D, 0x1E, 0x0F,
    };
    return pattern;
}

std::string TrimBlanks(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && uint8_t(text[begin]) <= 0x20)
        ++begin;
    while (end > begin && uint8_t(text[end - 1]) <= 0x20)
        --end;
    return text.substr(begin, end - begin);
}

// ---------------------------------------------------------------------------------------------
// String formats

namespace {

// Plain pointers, not owning objects: the registries must outlive the static destructors of every
// unit that shuts down through them, whatever order those run in.
std::vector<TStringFormatClass>* FormatRegistry = nullptr;

const uint8_t* bytesOf(const void* p)
{
    return static_cast<const uint8_t*>(p);
}

// The upper-case form of c, folding only a to z.
char upCase(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

int32_t alphabetLength(const char* alphabet)
{
    return int32_t(std::strlen(alphabet));
}

} // namespace

int32_t DefaultFormatId() noexcept
{
    return DefaultFormatNumber;
}

int32_t IndexOfChar(char c, const char* table, int32_t count) noexcept
{
    for (int32_t i = 0; i < count; ++i)
        if (table[i] == c)
            return i;
    return -1;
}

std::string FormatNameFromClass(TStringFormatClass cls)
{
    if (!cls)
        return std::string();
    std::string name = cls->ClassName();
    const size_t underscore = name.find('_');
    return underscore == std::string::npos ? name : name.substr(underscore + 1);
}

const TStringFormat& TStringFormat::Class()
{
    static const TStringFormat instance;
    return instance;
}

std::string TStringFormat::TextToBytes(const char* text, int32_t length) const
{
    return std::string(text, size_t(length));
}

std::string TStringFormat::BytesToText(const void* data, int32_t length) const
{
    return std::string(static_cast<const char*>(data), size_t(length));
}

std::string TStringFormat::DisplayName() const
{
    if (this == &TStringFormat::Class())
        return CryptConst::sFmtCopy;
    return FormatNameFromClass(this);
}

bool TStringFormat::Accepts(const void*, int32_t, bool) const
{
    return true;
}

// Hexadecimal

const TStringFormat_HEX& TStringFormat_HEX::Class()
{
    static const TStringFormat_HEX instance;
    return instance;
}

const char* TStringFormat_HEX::Alphabet() const
{
    return "0123456789ABCDEFX$ abcdefhHx()[]{},;:-_/\\*+\"'\t\n\r";
}

std::string TStringFormat_HEX::DisplayName() const
{
    return CryptConst::sFmtHEX;
}

std::string TStringFormat_HEX::BytesToText(const void* data, int32_t length) const
{
    const char* alphabet = Alphabet();
    const uint8_t* bytes = bytesOf(data);
    std::string text(size_t(length) * 2, '\0');
    for (int32_t i = 0; i < length; ++i) {
        text[2 * size_t(i)] = alphabet[bytes[i] >> 4];
        text[2 * size_t(i) + 1] = alphabet[bytes[i] & 0x0F];
    }
    return text;
}

std::string TStringFormat_HEX::TextToBytes(const char* text, int32_t length) const
{
    char table[18];
    const char* alphabet = Alphabet();
    for (int i = 0; i < 18; ++i)
        table[i] = upCase(alphabet[i]);

    std::string bytes(size_t(length) / 2 + 1, '\0');
    size_t count = 0;
    int high = -1; // the first digit of a pair, while waiting for its partner
    bool prefixSeen = false;
    for (int32_t i = 0; i < length; ++i) {
        const int32_t position = IndexOfChar(upCase(text[i]), table, 18);
        if (position < 0)
            continue;
        if (position >= 16) {
            if (!prefixSeen) {
                prefixSeen = true;
                count = 0;
                high = -1;
            }
            continue;
        }
        if (high < 0) {
            high = position;
        } else {
            bytes[count++] = char((high << 4) | position);
            high = -1;
        }
    }
    bytes.resize(count);
    return bytes;
}

bool TStringFormat_HEX::Accepts(const void* data, int32_t length, bool formatted) const
{
    if (!formatted)
        return true;
    const char* alphabet = Alphabet();
    const int32_t n = alphabetLength(alphabet);
    const char* text = static_cast<const char*>(data);
    for (int32_t i = 0; i < length; ++i)
        if (IndexOfChar(text[i], alphabet, n) < 0)
            return false;
    return true;
}

const TStringFormat_HEXL& TStringFormat_HEXL::Class()
{
    static const TStringFormat_HEXL instance;
    return instance;
}

const char* TStringFormat_HEXL::Alphabet() const
{
    return "0123456789abcdefX$ ABCDEFhHx()[]{},;:-_/\\*+\"'\t\n\r";
}

std::string TStringFormat_HEXL::DisplayName() const
{
    return CryptConst::sFmtHEXL;
}

// Base 64

const TStringFormat_MIME64& TStringFormat_MIME64::Class()
{
    static const TStringFormat_MIME64 instance;
    return instance;
}

const char* TStringFormat_MIME64::Alphabet() const
{
    return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/= $()[]{},;:-_\\*\"'\t\n\r";
}

std::string TStringFormat_MIME64::DisplayName() const
{
    return CryptConst::sFmtMIME64;
}

std::string TStringFormat_MIME64::BytesToText(const void* data, int32_t length) const
{
    const char* alphabet = Alphabet();
    const uint8_t* bytes = bytesOf(data);
    std::string text(size_t((length + 2) / 3) * 4, '\0');
    size_t out = 0;
    int32_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        text[out++] = alphabet[(v >> 18) & 63];
        text[out++] = alphabet[(v >> 12) & 63];
        text[out++] = alphabet[(v >> 6) & 63];
        text[out++] = alphabet[v & 63];
    }
    const int32_t rest = length - i;
    if (rest > 0) {
        uint32_t v = uint32_t(bytes[i]) << 16;
        if (rest == 2)
            v |= uint32_t(bytes[i + 1]) << 8;
        text[out++] = alphabet[(v >> 18) & 63];
        text[out++] = alphabet[(v >> 12) & 63];
        text[out++] = rest == 2 ? alphabet[(v >> 6) & 63] : alphabet[64];
        text[out++] = alphabet[64];
    }
    text.resize(out);
    return text;
}

std::string TStringFormat_MIME64::TextToBytes(const char* text, int32_t length) const
{
    const char* alphabet = Alphabet();
    // One copy of the text: its significant characters as values, 64 standing for the pad.
    std::string values;
    values.reserve(size_t(length) + 3);
    for (int32_t i = 0; i < length; ++i) {
        const int32_t position = IndexOfChar(text[i], alphabet, 65);
        if (position >= 0)
            values.push_back(char(position));
    }
    while (values.size() % 4 != 0)
        values.push_back(char(64));

    int64_t remaining = int64_t(values.size()) * 3 / 4;
    std::string bytes(size_t(remaining), '\0');
    size_t out = 0;
    for (size_t g = 0; g < values.size() && remaining > 0; g += 4) {
        uint32_t value = 0;
        for (size_t k = 0; k < 4; ++k) {
            const int v = values[g + k];
            value = value * 64;
            if (v == 64)
                --remaining;
            else
                value += uint32_t(v);
        }
        const int64_t take = std::min<int64_t>(3, remaining);
        for (int64_t k = 0; k < take; ++k)
            bytes[out++] = char(value >> (16 - 8 * k));
        remaining -= 3;
    }
    bytes.resize(out);
    return bytes;
}

// UU and XX

const TStringFormat_UU& TStringFormat_UU::Class()
{
    static const TStringFormat_UU instance;
    return instance;
}

const char* TStringFormat_UU::Alphabet() const
{
    return "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_ \t\n\r";
}

std::string TStringFormat_UU::DisplayName() const
{
    return CryptConst::sFmtUU;
}

std::string TStringFormat_UU::BytesToText(const void* data, int32_t length) const
{
    const char* alphabet = Alphabet();
    const uint8_t* bytes = bytesOf(data);
    const int32_t lines = (length + 44) / 45;
    std::string text(size_t(lines) + size_t((length + 2) / 3) * 4 + 4, '\0');
    size_t out = 0;
    for (int32_t start = 0; start < length; start += 45) {
        const int32_t n = std::min(45, length - start);
        text[out++] = alphabet[n];
        for (int32_t g = 0; g < n; g += 3) {
            uint32_t v = 0;
            for (int32_t k = 0; k < 3; ++k)
                v = (v << 8) | (g + k < n ? bytes[start + g + k] : 0u);
            text[out++] = alphabet[(v >> 18) & 63];
            text[out++] = alphabet[(v >> 12) & 63];
            text[out++] = alphabet[(v >> 6) & 63];
            text[out++] = alphabet[v & 63];
        }
    }
    text.resize(out);
    return text;
}

std::string TStringFormat_UU::TextToBytes(const char* text, int32_t length) const
{
    const char* alphabet = Alphabet();
    std::string bytes(size_t(length), '\0');
    size_t out = 0;
    int32_t i = 0;
    while (i < length) {
        const int32_t n0 = IndexOfChar(text[i++], alphabet, 64);
        if (n0 < 0 || n0 > 45)
            throw EStringFormat(FormatMessage(CryptConst::sInvalidStringFormat, DisplayName().c_str()));
        int32_t n = n0;
        while (n > 0 && i < length) {
            uint32_t value = 0;
            int read = 0;
            while (read < 4 && i < length) {
                const int32_t v = IndexOfChar(text[i++], alphabet, 64);
                if (v < 0)
                    continue;
                value = value * 64 + uint32_t(v);
                ++read;
            }
            const int32_t take = std::min(3, n);
            for (int32_t k = 0; k < take; ++k)
                bytes[out++] = char(value >> (16 - 8 * k));
            n -= 3;
        }
    }
    bytes.resize(out);
    return bytes;
}

bool TStringFormat_UU::Accepts(const void* data, int32_t length, bool formatted) const
{
    if (!formatted)
        return true;
    const char* alphabet = Alphabet();
    const int32_t size = alphabetLength(alphabet);
    const char* text = static_cast<const char*>(data);
    int32_t due = 0;
    for (int32_t i = 0; i < length; ++i) {
        const int32_t position = IndexOfChar(text[i], alphabet, size);
        if (position < 0)
            return false;
        if (due == 0) {
            if (position > 45)
                return false;
            due = (4 * position + 2) / 3;
        } else if (position < 64) {
            --due;
        }
    }
    return due == 0;
}

const TStringFormat_XX& TStringFormat_XX::Class()
{
    static const TStringFormat_XX instance;
    return instance;
}

const char* TStringFormat_XX::Alphabet() const
{
    return "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz \"()[]'\t\n\r";
}

std::string TStringFormat_XX::DisplayName() const
{
    return CryptConst::sFmtXX;
}

// The registry and the conversions

const std::vector<TStringFormatClass>* StringFormatList() noexcept
{
    return FormatRegistry;
}

TStringFormatClass FindStringFormat(int32_t number) noexcept
{
    if (number == sfDefault)
        number = DefaultFormatId();
    if (!FormatRegistry)
        return nullptr;
    for (TStringFormatClass cls : *FormatRegistry)
        if (cls->FormatId() == number)
            return cls;
    return nullptr;
}

void RegisterStringFormats(const std::vector<TStringFormatClass>& classes)
{
    if (!FormatRegistry)
        FormatRegistry = new std::vector<TStringFormatClass>();
    for (TStringFormatClass cls : classes) {
        if (!cls || cls->FormatId() == -1)
            continue;
        TStringFormatClass existing = FindStringFormat(cls->FormatId());
        auto it = std::find(FormatRegistry->begin(), FormatRegistry->end(), existing);
        if (existing && it != FormatRegistry->end())
            *it = cls;
        else
            FormatRegistry->push_back(cls);
    }
}

void PurgeFormatsOfModule(TModuleHandle module)
{
    if (!FormatRegistry)
        return;
    auto& list = *FormatRegistry;
    for (size_t i = list.size(); i-- > 0;)
        if (ModuleOfAddress(list[i]) == module)
            list.erase(list.begin() + std::ptrdiff_t(i));
}

std::string BytesToFormatted(const void* data, int32_t length, int32_t number)
{
    if (!data || number == sfNone)
        return std::string();
    if (length < 0)
        length = int32_t(std::strlen(static_cast<const char*>(data)));
    if (length <= 0)
        return std::string();
    TStringFormatClass format = FindStringFormat(number);
    if (!format)
        throw EStringFormat(FormatMessage(CryptConst::sStringFormatExists, number));
    if (!format->Accepts(data, length, false))
        throw EStringFormat(FormatMessage(CryptConst::sInvalidFormatInput, format->DisplayName().c_str()));
    return format->BytesToText(data, length);
}

std::string FormattedToBytes(const char* text, int32_t length, int32_t number)
{
    if (!text || number == sfNone)
        return std::string();
    if (length < 0)
        length = int32_t(std::strlen(text));
    if (length <= 0)
        return std::string();
    TStringFormatClass format = FindStringFormat(number);
    if (!format)
        throw EStringFormat(FormatMessage(CryptConst::sStringFormatExists, number));
    if (!format->Accepts(text, length, true))
        throw EStringFormat(FormatMessage(CryptConst::sInvalidStringFormat, format->DisplayName().c_str()));
    return format->TextToBytes(text, length);
}

// ---------------------------------------------------------------------------------------------
// TProtection

const TClass TProtection::Class = {"TProtection", &TCountedObject::Class};

void RetainProtection(TProtection* p) noexcept
{
    if (IsLiveObject(p, TProtection::Class))
        p->AddRef();
}

int32_t ReleaseProtection(TProtection* p) noexcept
{
    if (IsLiveObject(p, TProtection::Class))
        return p->Release();
    return 0;
}

TProtection::TProtection(TProtection* chained)
{
    AttachProtection(chained);
    FEnabledActions = kAllProtectionActions;
}

TProtection::~TProtection()
{
    // Never raises: detaching cannot make a chain circular.
    ReleaseProtection(FChained);
    FChained = nullptr;
}

void TProtection::AttachProtection(TProtection* newChained)
{
    if (newChained == FChained)
        return;
    for (TProtection* link = newChained; link && IsLiveObject(link, TProtection::Class); link = link->FChained)
        if (link == this)
            throw EProtection(CryptConst::sProtectionCircular);
    TProtection* old = FChained;
    FChained = newChained;
    RetainProtection(newChained);
    ReleaseProtection(old);
}

TProtection* TProtection::LiveProtection() noexcept
{
    if (FChained && !IsLiveObject(FChained, TProtection::Class))
        FChained = nullptr;
    return FChained;
}

void TProtection::StartAction(TProtectionAction action)
{
    if (TProtection* chained = LiveProtection())
        chained->StartAction(action);
}

void TProtection::FinishAction(TProtectionAction action)
{
    if (TProtection* chained = LiveProtection())
        chained->FinishAction(action);
}

void TProtection::ProcessChunk(void* data, int32_t size, TProtectionAction action)
{
    if (TProtection* chained = LiveProtection())
        chained->ProcessChunk(data, size, action);
}

void TProtection::ProcessStream(TStream* source, TStream* dest, int64_t size, TProtectionAction action)
{
    if (!source)
        return;
    if (!dest)
        dest = source;
    if (size < 0) {
        size = source->Size();
        source->SetPosition(0);
    }
    StartAction(action);
    // From here on FinishAction runs, whatever happens.
    const int64_t total = size;
    struct FinishGuard
    {
        TProtection* self;
        TProtectionAction action;
        ~FinishGuard() noexcept(false)
        {
            ReportProgress(self, 0, 0);
            // A failing piece is already on its way out; its exception is the one to report.
            if (std::uncaught_exceptions() == 0)
                self->FinishAction(action);
            else
                try {
                    self->FinishAction(action);
                } catch (...) {
                }
        }
    };
    FinishGuard guard{this, action};
    ReportProgress(this, 0, total);
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kProcessPieceSize]());
    int64_t sourcePosition = source->Position();
    int64_t destPosition = dest->Position();
    if (action == actDigest) {
        while (size > 0) {
            const int64_t n = source->Read(buffer.get(), std::min<int64_t>(size, kProcessPieceSize));
            if (n <= 0)
                break;
            ProcessChunk(buffer.get(), int32_t(n), action);
            size -= n;
            ReportProgress(this, total - size, total);
        }
        return;
    }
    while (size > 0) {
        source->SetPosition(sourcePosition);
        const int64_t n = source->Read(buffer.get(), std::min<int64_t>(size, kProcessPieceSize));
        sourcePosition = source->Position();
        if (n <= 0)
            break;
        ProcessChunk(buffer.get(), int32_t(n), action);
        dest->SetPosition(destPosition);
        dest->Write(buffer.get(), n);
        destPosition = dest->Position();
        size -= n;
        ReportProgress(this, total - size, total);
    }
}

namespace {

// Whether two names name one file: the same name, or two names of one existing file (a link, or a
// name spelt another way). Linux file names are case-sensitive, so case alone never makes two
// names one file.
bool sameFile(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

} // namespace

void TProtection::ProcessFile(const std::string& sourceName, const std::string& destName, TProtectionAction action)
{
    const bool destBlank = TrimBlanks(destName).empty();
    std::unique_ptr<TFileStream> source;
    std::unique_ptr<TFileStream> ownDest;
    TStream* dest = nullptr;
    if (!sameFile(sourceName, destName) && (!destBlank || action == actDigest)) {
        source = std::make_unique<TFileStream>(sourceName, TFileStream::Mode::OpenRead);
        if (action == actDigest) {
            dest = source.get();
        } else {
            ownDest = std::make_unique<TFileStream>(destName, TFileStream::Mode::Create);
            dest = ownDest.get();
        }
    } else {
        source = std::make_unique<TFileStream>(sourceName, TFileStream::Mode::OpenReadWrite);
        dest = source.get();
    }
    ProcessStream(source.get(), dest, source->Size(), action);
    if (ownDest)
        ownDest->SetSize(ownDest->Position());
}

std::string TProtection::ProcessString(const std::string& s, TProtectionAction action, int32_t format)
{
    if (s.empty())
        return std::string();
    TMemoryStream stream(action == actDecode ? FormattedToBytes(s, format) : s);
    stream.SetPosition(0);
    ProcessStream(&stream, &stream, stream.Size(), action);
    if (action == actDecode)
        return stream.TakeData();
    return BytesToFormatted(stream.Data(), format);
}

int32_t TProtection::ProcessBuffer(void* buffer, int32_t size, TProtectionAction action)
{
    StartAction(action);
    try {
        ProcessChunk(buffer, size, action);
    } catch (...) {
        try {
            FinishAction(action);
        } catch (...) {
        }
        throw;
    }
    FinishAction(action);
    return size;
}

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down

void CryptUtilInitialize()
{
    if (CryptUtilStarts++ > 0)
        return;
    AddModuleUnloadHook(PurgeFormatsOfModule);
    SelectCpuRoutines(DetectCpuFamily());
    RegisterStringFormats({&TStringFormat::Class(), &TStringFormat_HEX::Class(), &TStringFormat_HEXL::Class(),
                           &TStringFormat_MIME64::Class(), &TStringFormat_UU::Class(), &TStringFormat_XX::Class()});
}

void CryptUtilFinalize()
{
    if (CryptUtilStarts <= 0 || --CryptUtilStarts > 0)
        return;
    RemoveModuleUnloadHook(PurgeFormatsOfModule);
    delete FormatRegistry;
    FormatRegistry = nullptr;
}

namespace {

// The unit's start-up at load time, before main; its shut-down at exit.
struct CryptUtilUnit
{
    CryptUtilUnit() { CryptUtilInitialize(); }
    ~CryptUtilUnit() { CryptUtilFinalize(); }
} cryptUtilUnit;

} // namespace

// ---------------------------------------------------------------------------------------------
// Class registries

bool RegisterClassEntry(TClassList& list, const TClass* cls, const std::string& name, const std::string& description)
{
    if (!cls)
        return false;
    std::string entryName = TrimBlanks(name);
    if (entryName.empty()) {
        entryName = cls->Name;
        if (!entryName.empty() && entryName[0] == 'T')
            entryName.erase(0, 1);
        const size_t underscore = entryName.find('_');
        if (underscore != std::string::npos)
            entryName.erase(0, underscore + 1);
    }
    std::string text = entryName + "=" + description;
    for (TClassListEntry& entry : list) {
        if (entry.Object == cls) {
            entry.Text = std::move(text);
            return true;
        }
    }
    list.push_back({std::move(text), cls});
    return true;
}

void PurgeClassesOfModule(TClassList& list, TModuleHandle module)
{
    for (size_t i = list.size(); i-- > 0;)
        if (ModuleOfAddress(list[i].Object) == module)
            list.erase(list.begin() + std::ptrdiff_t(i));
}
