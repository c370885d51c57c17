#include "crypto/CryptUtil.h"

#include "crypto/CryptConst.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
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

const TClass TCountedObject::Class = {"TCountedObject", nullptr};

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

bool CpuHasBitFieldExtract() noexcept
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

namespace cryptutil_detail {
// The format registry, kept with the formats.
extern std::vector<TStringFormatClass>* FormatRegistry;
} // namespace cryptutil_detail
using cryptutil_detail::FormatRegistry;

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
