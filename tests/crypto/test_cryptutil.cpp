/*
 * Exercises the support layer of the crypto library: byte swapping selected by CPU family,
 * comparing, XORing and filling buffers, counted objects, progress reports, and the registries of
 * string formats, hashes and ciphers. The tests expect the library to be started before they run,
 * as the format list must already exist. Routine selection, the progress handler and the
 * registries are shared by the whole process, so a test that changes one of them puts it back
 * before it ends.
 */
#include "crypto/Cipher.h"
#include "crypto/CryptUtil.h"
#include "crypto/Hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Counts destructions in a static, because a deleted object can no longer be asked anything.
class Counted final : public TProtection
{
public:
    static inline int destroyed = 0;
    ~Counted() override { ++destroyed; }
};

TEST(SupportRoutines, ByteSwapsReverseTheBytes)
{
    // Both variants are called directly, so the test covers them whichever one the CPU has
    // selected.
    for (TByteSwap32Proc swap : {&ByteSwap32, &ByteSwap32Compat})
        EXPECT_EQ(swap(0x12345678u), 0x78563412u);
    const uint32_t source[3] = {0x01020304u, 0xA0B0C0D0u, 0x11223344u};
    for (TByteSwapBlockProc swapBlock : {&ByteSwapBlock, &ByteSwapBlockCompat}) {
        uint32_t words[3];
        std::memcpy(words, source, sizeof words);
        // Source and destination are the same array, so the swap must work in place.
        swapBlock(words, words, 3);
        EXPECT_EQ(words[0], 0x04030201u);
        EXPECT_EQ(words[1], 0xD0C0B0A0u);
        EXPECT_EQ(words[2], 0x44332211u);
        // A count of zero must touch nothing; swapping again would turn 0x04030201 back into
        // 0x01020304.
        swapBlock(words, words, 0);
        EXPECT_EQ(words[0], 0x04030201u);
    }
}

TEST(SupportRoutines, CpuFamilyChoosesTheByteSwapRoutines)
{
#if defined(__x86_64__)
    EXPECT_GT(CpuFamily(), 3);
#endif
    // Holds only while no other test has left a different family selected.
    EXPECT_EQ(CpuFamily(), DetectCpuFamily());
    EXPECT_EQ(ByteSwap32Proc, &ByteSwap32);
    crypto::selectCpuRoutines(3);
    EXPECT_EQ(CpuFamily(), 3);
    EXPECT_EQ(ByteSwap32Proc, &ByteSwap32Compat);
    EXPECT_EQ(ByteSwapBlockProc, &ByteSwapBlockCompat);
    crypto::selectCpuRoutines(6);
    EXPECT_EQ(CpuFamily(), 6);
    EXPECT_EQ(ByteSwap32Proc, &ByteSwap32);
    EXPECT_EQ(ByteSwapBlockProc, &ByteSwapBlock);
    // Restores the family of the real CPU, since the selection outlives this test.
    crypto::selectCpuRoutines(DetectCpuFamily());
}

TEST(SupportRoutines, CompareAndXorBytes)
{
    struct Case
    {
        const char* a;
        const char* b;
        int32_t count;
        int32_t expected;
    };
    // The "\x80" case pins down unsigned comparison: 128 is above 127 and gives 1, while signed
    // chars would compare -128 with 127 and give -1. With a count of 2, "abc" and "abd" are equal
    // because the third byte is not reached.
    for (const Case& c : {Case{"abc", "abd", 3, -1}, Case{"abc", "abd", 2, 0}, Case{"abc", "abd", 0, 0},
                          Case{"\x80", "\x7F", 1, 1}, Case{"abc", "abc", 3, 0}})
        EXPECT_EQ(CompareBytes(c.a, c.b, c.count), c.expected) << c.a << " " << c.b << " " << c.count;

    for (int32_t count : {0, 1, 3, 4, 7, 8, 13}) {
        uint8_t a[16], b[16], expected[16];
        for (int i = 0; i < 16; ++i) {
            a[i] = uint8_t(17 * i + 3);
            b[i] = uint8_t(101 * i + 9);
            // Bytes from count onwards must keep their old value, which exposes a write past the
            // end. For i = 1 the inputs are 20 and 110, so the XOR gives 122.
            expected[i] = i < count ? uint8_t(a[i] ^ b[i]) : a[i];
        }
        // The destination is also the first operand.
        XorBytes(a, b, count, a);
        EXPECT_EQ(0, std::memcmp(a, expected, 16)) << count;
    }
}

TEST(SupportRoutines, RandomizeBuffer)
{
    uint8_t byte = 0;
    EXPECT_EQ(RandomizeBuffer(0, &byte, 1), 1u);
    EXPECT_EQ(byte, 0);
    // With no buffer or a size of zero, the first argument comes back unchanged.
    EXPECT_EQ(RandomizeBuffer(1234, nullptr, 5), 1234u);
    EXPECT_EQ(RandomizeBuffer(1234, &byte, 0), 1234u);
    uint8_t a[16] = {}, b[16] = {};
    RandomizeBuffer(99, a, 16);
    RandomizeBuffer(99, b, 16);
    EXPECT_EQ(0, std::memcmp(a, b, 16));
    // Both buffers start as zeros, so without this check a routine that wrote nothing would pass
    // the comparison above.
    EXPECT_NE(std::string(reinterpret_cast<char*>(a), 16), std::string(16, '\0'));
}

TEST(CountedObjects, ReferencesDestroyAtZeroAndFreeRefusesWhileReferenced)
{
    Counted::destroyed = 0;
    auto* object = new Counted();
    EXPECT_EQ(object->RefCount(), 0);
    EXPECT_EQ(object->AddRef(), 1);
    // One reference is held, so Free throws and leaves the object alive.
    EXPECT_THROW(object->Free(), EInvalidPointer);
    EXPECT_EQ(Counted::destroyed, 0);
    EXPECT_TRUE(IsLiveObject(object, TProtection::Class));
    // Dropping the last reference destroys the object, so it must not be freed again.
    EXPECT_EQ(object->Release(), 0);
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_FALSE(IsLiveObject(object, TProtection::Class)); // by address only; nothing is read

    auto* unreferenced = new Counted();
    unreferenced->Free();
    EXPECT_EQ(Counted::destroyed, 2);
}

TEST(CountedObjects, IsLiveObjectKnowsClassesAndTheirBases)
{
    EXPECT_FALSE(IsLiveObject(nullptr, crypto::CountedObject::Class));
    crypto::Ref<TProtection> p(new TProtection());
    EXPECT_TRUE(IsLiveObject(p.get(), crypto::CountedObject::Class));
    EXPECT_TRUE(IsLiveObject(p.get(), TProtection::Class));
    // Shares the base class of TProtection but is not in its ancestry; a common base is not enough
    // for a match.
    const crypto::ClassInfo unrelated = {"TUnrelated", &crypto::CountedObject::Class};
    EXPECT_FALSE(IsLiveObject(p.get(), unrelated));
}

TEST(Progress, NoHandlerNoReportAndADeadObjectsHandlerIsNotCalled)
{
    ReportProgress(nullptr, 1, 2); // nothing set: nothing happens
    int calls = 0;
    auto* owner = new Counted();
    ProgressHandler.Routine = [&](crypto::CountedObject*, int64_t, int64_t) { ++calls; };
    // Ties the handler to the owner's lifetime: once the owner is freed, the routine is skipped
    // although it is still set.
    ProgressHandler.Object = owner;
    ReportProgress(nullptr, 1, 2);
    EXPECT_EQ(calls, 1);
    owner->Free();
    ReportProgress(nullptr, 1, 2);
    EXPECT_EQ(calls, 1);
    // The routine captures a local by reference, so it must not stay installed after the test
    // returns.
    ProgressHandler = crypto::ProgressEvent();
}

TEST(Modules, UnloadHooksAndTheModuleOfAClass)
{
    // Every class and format of the library lives in this test executable.
    const crypto::ModuleHandle self = crypto::moduleOfAddress(reinterpret_cast<const void*>(&CryptUtilInitialize));
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(crypto::moduleOfAddress(&TProtection::Class), self);
    EXPECT_EQ(crypto::moduleOfAddress(&TStringFormat_HEX::Class()), self);
    EXPECT_NE(crypto::moduleOfAddress(reinterpret_cast<const void*>(&std::strlen)), self);

    // Static, so that the lambda below can write to it without a capture.
    static crypto::ModuleHandle seen;
    seen = nullptr;
    crypto::ModuleUnloadHook hook = [](crypto::ModuleHandle module) { seen = module; };
    crypto::addModuleUnloadHook(hook);
    crypto::notifyModuleUnload(reinterpret_cast<crypto::ModuleHandle>(0x1000));
    EXPECT_EQ(seen, reinterpret_cast<crypto::ModuleHandle>(0x1000));
    crypto::removeModuleUnloadHook(hook);
    // Cleared so that a null afterwards proves the removed hook did not run.
    seen = nullptr;
    crypto::notifyModuleUnload(reinterpret_cast<crypto::ModuleHandle>(0x1000)); // no registry entry lives there
    EXPECT_EQ(seen, nullptr);
    ASSERT_NE(StringFormatList(), nullptr);
    EXPECT_EQ(StringFormatList()->size(), 6u);

    // Unloading the module that holds the classes takes them out of every registry.
    ASSERT_FALSE(HashRegistry().empty());
    ASSERT_FALSE(CipherRegistry().empty());
    // Only the notification is sent; the module stays loaded, so its classes can be registered
    // again below.
    crypto::notifyModuleUnload(self);
    // The list itself survives and is merely empty, unlike after the final shut-down, where it is
    // null.
    EXPECT_TRUE(StringFormatList()->empty());
    EXPECT_EQ(FindStringFormat(sfCopy), nullptr);
    EXPECT_TRUE(HashRegistry().empty());
    EXPECT_TRUE(CipherRegistry().empty());
    // Registered by hand because the library still counts as started, and a further start would
    // not refill the registries.
    RegisterStringFormats({&TStringFormat::Class(), &TStringFormat_HEX::Class(), &TStringFormat_HEXL::Class(),
                           &TStringFormat_MIME64::Class(), &TStringFormat_UU::Class(), &TStringFormat_XX::Class()});
    RegisterHashClass(&THash_MD4::Class, "Message Digest 4", "Hash");
    RegisterHashClass(&THash_MD5::Class, "Message Digest 5", "Hash");
    RegisterCipherClass(&TCipher_Blowfish::Class, "", "");
}

TEST(StartUp, CountedInitializeAndFinalize)
{
    ASSERT_NE(StringFormatList(), nullptr);
    CryptUtilInitialize(); // a second start does no work of its own
    EXPECT_EQ(StringFormatList()->size(), 6u);
    CryptUtilFinalize(); // balances the second start only
    ASSERT_NE(StringFormatList(), nullptr);
    EXPECT_NE(FindStringFormat(sfCopy), nullptr);
}

// The shut-down that balances the start of the test run frees every registry; the next start fills
// them again.
TEST(StartUp, ShutDownFreesTheRegistriesAndTheNextStartFillsThemAgain)
{
    CipherFinalize();
    EXPECT_EQ(StringFormatList(), nullptr);
    EXPECT_EQ(FindStringFormat(sfCopy), nullptr);
    // Looking up a format without a list yields null, but converting with one throws.
    EXPECT_THROW(BytesToFormatted(std::string("abc"), sfCopy), EStringFormat);
    EXPECT_TRUE(HashRegistry().empty());
    EXPECT_TRUE(CipherRegistry().empty());

    CipherInitialize();
    ASSERT_NE(StringFormatList(), nullptr);
    EXPECT_EQ(StringFormatList()->size(), 6u);
    // The bytes of "abc" are 0x61, 0x62 and 0x63, so a correct result also shows the hex format is
    // usable again.
    EXPECT_EQ(BytesToFormatted(std::string("abc"), sfHex), "616263");
    EXPECT_EQ(HashRegistry().size(), 2u);
    EXPECT_EQ(CipherRegistry().size(), 1u);
}

} // namespace
