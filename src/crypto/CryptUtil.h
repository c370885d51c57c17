#pragma once
// The cipher library's foundation: the reference-counted object base with its class records and
// live-object registry, module-unload hooks, byte routines, progress reports, the numbered string
// formats and TProtection, the base of every hash and cipher object.
//
// Strings are 8-bit byte strings (std::string). Sizes of byte buffers are signed 32-bit; a size of
// 0 or less processes nothing. Objects are used on one thread; only reference counts are atomic.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class TStream;

// printf-style formatting into a std::string (the messages of CryptConst).
std::string FormatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---------------------------------------------------------------------------------------------
// Class records. A class of the library is also a value: registries hold classes, the live-object
// test asks for a class, and the module-unload hooks ask in which module a class lives.

struct TClass
{
    const char* Name;     // the class name, e.g. "TCipher_Blowfish"
    const TClass* Parent; // none for the root

    // True when this class is base or derives from it.
    bool InheritsFrom(const TClass& base) const noexcept;
};

// ---------------------------------------------------------------------------------------------
// Modules. A module is a loaded executable or shared object, named by its base address as dladdr
// reports it. Code that unloads a module it loaded calls NotifyModuleUnload first, so that the
// registries drop the classes that live in it.

using TModuleHandle = const void*;
using TModuleUnloadHook = void (*)(TModuleHandle module);

// The module that holds address (code or static data), or none when no loaded module holds it.
TModuleHandle ModuleOfAddress(const void* address) noexcept;
void AddModuleUnloadHook(TModuleUnloadHook hook);
void RemoveModuleUnloadHook(TModuleUnloadHook hook);
// Runs every hook, most recently added first.
void NotifyModuleUnload(TModuleHandle module);

// ---------------------------------------------------------------------------------------------
// The reference-counted object base.

// Destroying an object that is still referenced.
class EInvalidPointer final : public std::runtime_error
{
public:
    EInvalidPointer();
};

// The count is 0 when construction has ended. AddRef and Release change it atomically; the Release
// that brings it to 0 destroys the object. Free destroys an object that nobody references and
// refuses (EInvalidPointer, the object stays) one that is referenced. Objects live on the heap only.
class TCountedObject
{
public:
    static const TClass Class;

    TCountedObject(const TCountedObject&) = delete;
    TCountedObject& operator=(const TCountedObject&) = delete;

    int32_t AddRef() noexcept;
    int32_t Release() noexcept;
    int32_t RefCount() const noexcept { return m_refCount.load(std::memory_order_acquire); }
    void Free();

    virtual const TClass& ClassType() const noexcept { return Class; }
    const char* ClassName() const noexcept { return ClassType().Name; }

protected:
    TCountedObject();
    virtual ~TCountedObject();

private:
    std::atomic<int32_t> m_refCount{0};
};

// True when object is not none and is a live object of cls or of a class derived from it. Every
// object is entered in a registry while it lives, so a stale pointer is recognised by its address
// alone; it is never read.
bool IsLiveObject(const TCountedObject* object, const TClass& cls) noexcept;

// An owning counted reference, for holding an object the C++ way.
template <class T> class TRef
{
public:
    TRef() = default;
    explicit TRef(T* object) : m_object(object)
    {
        if (m_object)
            m_object->AddRef();
    }
    TRef(const TRef& other) : TRef(other.m_object) {}
    TRef(TRef&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    TRef& operator=(TRef other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~TRef()
    {
        if (m_object)
            m_object->Release();
    }
    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Support routines.

int32_t CpuFamily() noexcept;
// The processor family: on x86 the family field of CPUID function 1 (0-15, extended family not
// read); elsewhere 4, since the compiler's byte reversal is correct and fast on every target.
int32_t DetectCpuFamily() noexcept;

// True when the processor has the bit-field extract instruction (x86 BMI1).
bool CpuHasBitFieldExtract() noexcept;

using TByteSwap32Proc = uint32_t (*)(uint32_t value);
using TByteSwapBlockProc = void (*)(const uint32_t* source, uint32_t* dest, int32_t count);
extern TByteSwap32Proc ByteSwap32Proc;
extern TByteSwapBlockProc ByteSwapBlockProc;

uint32_t ByteSwap32(uint32_t value) noexcept;
uint32_t ByteSwap32Compat(uint32_t value) noexcept;
// dest[i] := source[i] byte-reversed, from count-1 down to 0; dest may be source.
void ByteSwapBlock(const uint32_t* source, uint32_t* dest, int32_t count) noexcept;
void ByteSwapBlockCompat(const uint32_t* source, uint32_t* dest, int32_t count) noexcept;
// Sets CpuFamily's value and the two byte-swap routines for a processor family (start-up).
void SelectCpuRoutines(int32_t family) noexcept;

// 0 when the first count bytes are equal (or count is 0 or less); else a[k] - b[k] (unsigned bytes)
// for the first k where they differ.
int32_t CompareBytes(const void* a, const void* b, int32_t count) noexcept;
// dest[i] := a[i] xor b[i] for i below count. dest may be a or b.
void XorBytes(const void* a, const void* b, int32_t count, void* dest) noexcept;

// Overwrites count bytes with value in a way the compiler keeps (key material).
void WipeBytes(void* area, std::size_t count, uint8_t value) noexcept;

// Progress of a stream run: Routine gets (sender, current, maximum). When Object is set the routine
// is its method and runs only while Object is live.
struct TProgressEvent
{
    std::function<void(TCountedObject* sender, int64_t current, int64_t maximum)> Routine;
    const TCountedObject* Object = nullptr;
};
extern TProgressEvent ProgressHandler;
void ReportProgress(TCountedObject* sender, int64_t current, int64_t maximum);

// Overwrites count bytes with the linear congruential generator (134775813, 1) fed with the bytes;
// returns the generator's last state (seed when nothing was done).
uint32_t RandomizeBuffer(uint32_t seed, void* area, int32_t count) noexcept;
// Milliseconds of the UTC time of day xor both halves of the high-resolution counter.
uint32_t ClockSeed() noexcept;
// The library's fixed 32 bytes: the placeholder digest and known-answer vector of the base classes.
const uint8_t* TestPattern() noexcept;
constexpr int32_t kTestPatternSize = 32;

// Counted start-up and shut-down of this unit: only the first start and the shut-down that
// balances it do work. The hash and cipher units call them around their own.
void CryptUtilInitialize();
void CryptUtilFinalize();

// Trims leading and trailing blanks and control characters (bytes up to 0x20).
std::string TrimBlanks(const std::string& text);

// ---------------------------------------------------------------------------------------------
// String formats. A format is its class: one constant instance per class, with class-level
// operations that descendants replace. Registered by number.

class EStringFormat final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum : int32_t
{
    sfNone = 0,
    sfDefault = -1,
    sfCopy = 1,
    sfHex = 16,
    sfHexLower = 1016,
    sfBase64 = 4196,
    sfUU = 21845,
    sfXX = 22616,
};
constexpr int32_t DefaultFormatNumber = sfBase64;
int32_t DefaultFormatId() noexcept;

class TStringFormat
{
public:
    virtual ~TStringFormat() = default;
    TStringFormat(const TStringFormat&) = delete;
    TStringFormat& operator=(const TStringFormat&) = delete;

    static const TStringFormat& Class();

    virtual std::string TextToBytes(const char* text, int32_t length) const;
    virtual std::string BytesToText(const void* data, int32_t length) const;
    virtual std::string DisplayName() const;
    virtual int32_t FormatId() const { return sfCopy; }
    // formatted: true for text to be read, false for bytes to be written.
    virtual bool Accepts(const void* data, int32_t length, bool formatted) const;
    virtual const char* ClassName() const { return "TStringFormat"; }

protected:
    TStringFormat() = default;
};
using TStringFormatClass = const TStringFormat*;

class TStringFormat_HEX : public TStringFormat
{
public:
    static const TStringFormat_HEX& Class();
    std::string TextToBytes(const char* text, int32_t length) const override;
    std::string BytesToText(const void* data, int32_t length) const override;
    std::string DisplayName() const override;
    int32_t FormatId() const override { return sfHex; }
    bool Accepts(const void* data, int32_t length, bool formatted) const override;
    const char* ClassName() const override { return "TStringFormat_HEX"; }
    virtual const char* Alphabet() const;

protected:
    TStringFormat_HEX() = default;
};

class TStringFormat_HEXL final : public TStringFormat_HEX
{
public:
    static const TStringFormat_HEXL& Class();
    std::string DisplayName() const override;
    int32_t FormatId() const override { return sfHexLower; }
    const char* ClassName() const override { return "TStringFormat_HEXL"; }
    const char* Alphabet() const override;

private:
    TStringFormat_HEXL() = default;
};

class TStringFormat_MIME64 final : public TStringFormat_HEX
{
public:
    static const TStringFormat_MIME64& Class();
    std::string TextToBytes(const char* text, int32_t length) const override;
    std::string BytesToText(const void* data, int32_t length) const override;
    std::string DisplayName() const override;
    int32_t FormatId() const override { return sfBase64; }
    const char* ClassName() const override { return "TStringFormat_MIME64"; }
    const char* Alphabet() const override;

private:
    TStringFormat_MIME64() = default;
};

class TStringFormat_UU : public TStringFormat
{
public:
    static const TStringFormat_UU& Class();
    std::string TextToBytes(const char* text, int32_t length) const override;
    std::string BytesToText(const void* data, int32_t length) const override;
    std::string DisplayName() const override;
    int32_t FormatId() const override { return sfUU; }
    bool Accepts(const void* data, int32_t length, bool formatted) const override;
    const char* ClassName() const override { return "TStringFormat_UU"; }
    virtual const char* Alphabet() const;

protected:
    TStringFormat_UU() = default;
};

class TStringFormat_XX final : public TStringFormat_UU
{
public:
    static const TStringFormat_XX& Class();
    std::string DisplayName() const override;
    int32_t FormatId() const override { return sfXX; }
    const char* ClassName() const override { return "TStringFormat_XX"; }
    const char* Alphabet() const override;

private:
    TStringFormat_XX() = default;
};

// The registry, in registration order; none before the first registration and after shut-down.
const std::vector<TStringFormatClass>* StringFormatList() noexcept;
TStringFormatClass FindStringFormat(int32_t number) noexcept;
// Registers in array order; a class for a number already registered takes that class's place.
void RegisterStringFormats(const std::vector<TStringFormatClass>& classes);
void PurgeFormatsOfModule(TModuleHandle module);

// A negative length means the data ends at its first zero byte.
std::string BytesToFormatted(const void* data, int32_t length, int32_t number);
std::string FormattedToBytes(const char* text, int32_t length, int32_t number);
inline std::string BytesToFormatted(const std::string& data, int32_t number)
{
    return BytesToFormatted(data.data(), int32_t(data.size()), number);
}
inline std::string FormattedToBytes(const std::string& text, int32_t number)
{
    return FormattedToBytes(text.data(), int32_t(text.size()), number);
}
// The class name less everything up to and including its first underscore; "" for none.
std::string FormatNameFromClass(TStringFormatClass cls);
// Position of the first c among the first count characters of table, or -1.
int32_t IndexOfChar(char c, const char* table, int32_t count) noexcept;

// ---------------------------------------------------------------------------------------------
// The protection base class.

enum TProtectionAction : uint8_t
{
    actEncode = 0,
    actDecode = 1,
    actScramble = 2,
    actDigest = 3,
    actWipe = 4,
};
// A set of actions: bit n for action n.
using TProtectionActions = uint8_t;
constexpr TProtectionActions kAllProtectionActions = 0x1F;

// A chain that would become circular.
class EProtection final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Runs data through the object under an action, over a buffer, a stream, a file or a string. The
// three step operations (start, a piece, finish) are the descendants' work; the base hands each
// step to the chained object. A chained object is owned through its reference count.
class TProtection : public TCountedObject
{
public:
    static const TClass Class;
    const TClass& ClassType() const noexcept override { return Class; }

    explicit TProtection(TProtection* chained = nullptr);

    // Raises EProtection when the chain would lead back to this object.
    void AttachProtection(TProtection* newChained);
    // The chained object, or none; a link to an object that is no longer live is cleared first.
    TProtection* LiveProtection() noexcept;
    TProtection* Chained() const noexcept { return FChained; }
    TProtectionActions EnabledActions() const noexcept { return FEnabledActions; }
    bool ActionEnabled(TProtectionAction action) const noexcept
    {
        return action <= 7 && (FEnabledActions & (1u << action)) != 0;
    }

    virtual void StartAction(TProtectionAction action);
    virtual void FinishAction(TProtectionAction action);
    // Works on the size bytes at data in place.
    virtual void ProcessChunk(void* data, int32_t size, TProtectionAction action);
    // From source's position to dest's, in place when dest is none or source; at most size bytes,
    // the whole source from its start when size is negative. Pieces of kProcessPieceSize bytes.
    virtual void ProcessStream(TStream* source, TStream* dest, int64_t size, TProtectionAction action);
    // In place when the names name the same file, or when destName is blank (except actDigest).
    virtual void ProcessFile(const std::string& sourceName, const std::string& destName, TProtectionAction action);
    // actDecode reads s in the format and gives bytes; every other action takes bytes and gives
    // the format's text.
    virtual std::string ProcessString(const std::string& s, TProtectionAction action, int32_t format);
    virtual int32_t ProcessBuffer(void* buffer, int32_t size, TProtectionAction action);

    static constexpr int32_t kProcessPieceSize = 4096;

protected:
    ~TProtection() override;

    TProtection* FChained = nullptr;
    TProtectionActions FEnabledActions = 0;
};

// Take or drop one reference on p when it is a live TProtection; Release gives the count after the
// drop (0 when nothing was done).
void RetainProtection(TProtection* p) noexcept;
int32_t ReleaseProtection(TProtection* p) noexcept;

// ---------------------------------------------------------------------------------------------
// Class registries (hash and cipher classes): entries "name=description" with the class.

struct TClassListEntry
{
    std::string Text;
    const TClass* Object;
};
using TClassList = std::vector<TClassListEntry>;

// The registration rule of the hash and cipher registries: a name that is blank once trimmed is
// made from the class name (leading "T" dropped, then everything up to and including the first
// "_"); an entry of the same class is replaced, else the entry is appended. False without a class.
bool RegisterClassEntry(TClassList& list, const TClass* cls, const std::string& name, const std::string& description);
// Deletes, from the last entry to the first, every entry whose class lives in module.
void PurgeClassesOfModule(TClassList& list, TModuleHandle module);
