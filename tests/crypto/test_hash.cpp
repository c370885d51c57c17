/*
 * Checks the MD4 and MD5 classes against fixed RFC vectors and against libcrypto, which computes
 * the same digests independently. Some tests drive Start, Update, Finish and Digest by hand, while
 * others let DigestOfString or ProcessBuffer run the whole sequence. The later tests cover what
 * surrounds the digest: wiping on destruction, use of the hash as a data transform, keying through
 * a TMAC, and the class registry. The registry is shared by the whole process, so the test that
 * changes an entry puts it back before it ends.
 */
#include "crypto/Hash.h"

#include "cryptotestsupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace cryptotest;

namespace {

// Lower case matches the literals in the RFC table, and the null argument means that no TMAC keys
// the hash.
std::string hexDigest(const crypto::HashClass& cls, const std::string& data)
{
    return THash::DigestOfString(cls, data, nullptr, sfHexLower);
}

struct RfcCase
{
    const char* input;
    const char* md4;
    const char* md5;
};

// Padding adds at least nine bytes, so the inputs up to 26 bytes fit one 64-byte block, while
// those of 62 and 80 bytes need two.
const RfcCase kRfcSuite[] = {
    {"", "31d6cfe0d16ae931b73c59d7e0c089c0", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "bde52cb31de33e46245e05fbdbd6fb24", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "a448017aaf21d8525fc10ae87aa6729d", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "d9130a8164549fe818874806e1c7014b", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "043f8582f241db351ce627e153e7f0e4",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "e33b4ddc9c38f2199c3e7b164fcc0536", "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Hash, Md4AndMd5ReproduceTheRfcTestSuites)
{
    for (const RfcCase& c : kRfcSuite) {
        EXPECT_EQ(hexDigest(THash_MD4::Class, c.input), c.md4) << '"' << c.input << '"';
        EXPECT_EQ(hexDigest(THash_MD5::Class, c.input), c.md5) << '"' << c.input << '"';
    }
}

// Random inputs of random lengths, fed in random pieces, against libcrypto.
TEST(Hash, AgreesWithLibcryptoOnRandomInputsInRandomPieces)
{
    // If libcrypto lacks MD4, just that half of each round is skipped and MD5 is still compared.
    const bool haveMd4 = opensslHasDigest("MD4");
    if (!haveMd4)
        std::printf("libcrypto offers no MD4 (legacy provider missing): MD4 is checked by the RFC suite only\n");
    // The fixed seed makes a failing round repeatable. The piece sizes below draw from the same
    // generator, so a run that skips MD4 sees other inputs from then on.
    std::mt19937 rng(20261221);
    for (int round = 0; round < 3000; ++round) {
        // Every tenth round allows up to 4999 bytes and the others up to 299. A length of 0 can
        // occur, and then Update is not called at all.
        const size_t length = (round % 10 == 0) ? rng() % 5000 : rng() % 300;
        const Bytes input = randomBytes(rng, length);
        for (const crypto::HashClass* cls : {&THash_MD4::Class, &THash_MD5::Class}) {
            const bool md4 = cls == &THash_MD4::Class;
            if (md4 && !haveMd4)
                continue;
            crypto::Ref<THash> hash(cls->Create(nullptr));
            hash->Start();
            for (size_t done = 0; done < length;) {
                // A piece is 0 to 129 bytes long, so it can be empty or span more than two blocks.
                // The minimum keeps the last piece from reading past the input.
                const size_t piece = std::min<size_t>(length - done, rng() % 130);
                hash->Update(input.data() + done, int32_t(piece));
                done += piece;
            }
            hash->Finish();
            // The expected value is taken over the whole input in one call, so a match also shows
            // that the split into pieces has no effect.
            const Bytes expected = opensslDigest(md4 ? "MD4" : "MD5", input.data(), input.size());
            ASSERT_EQ(toHex(hash->Digest(), 16), toHex(expected)) << cls->Name << " length " << length;
        }
    }
}

TEST(Hash, BlockBoundariesAndRestart)
{
    // 55 bytes need one final block, 56 two; 64 fill one block during Update.
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u}) {
        const std::string input(length, 'q');
        const Bytes expected = opensslDigest("MD5", reinterpret_cast<const uint8_t*>(input.data()), input.size());
        EXPECT_EQ(THash::DigestOfString(THash_MD5::Class, input, nullptr, sfHex), toHex(expected)) << length;
    }

    crypto::Ref<THash_MD5> hash(new THash_MD5());
    hash->Start();
    hash->Update("something else", 14);
    hash->Finish();
    // The second Start has to discard everything left by the first message. The updates of size 0
    // and -5 must add nothing, so the result is the plain digest of "abc".
    hash->Start();
    hash->Update("abc", 3);
    hash->Update("", 0);
    hash->Update("ignored", -5);
    hash->Finish();
    EXPECT_EQ(BytesToFormatted(hash->Digest(), hash->DigestSize(), sfHexLower), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Hash, KeyHashIsMd5AndKnownAnswersAreDigestsOfTheTestPattern)
{
    // Compares addresses, so it demands the very class object of THash_MD5 and not one that merely
    // behaves like it.
    EXPECT_EQ(&KeyHashClass(), &THash_MD5::Class);
    EXPECT_EQ(KeyHashClass().DigestSize, 16);
    for (const char* name : {"MD4", "MD5"}) {
        if (!opensslHasDigest(name))
            continue;
        // The built-in known answer is compared with a digest that libcrypto computes over the
        // same pattern, so no literal has to be kept in step with the pattern.
        crypto::Ref<THash> hash((std::strcmp(name, "MD4") == 0 ? THash_MD4::Class : THash_MD5::Class).Create(nullptr));
        EXPECT_EQ(toHex(hash->KnownAnswer(), 16), toHex(opensslDigest(name, TestPattern(), kTestPatternSize))) << name;
    }
}

// Checks, as the memory is given back, that the digest bytes were zeroed by the destructor.
class ObservedMd4 final : public THash_MD4
{
public:
    // Both values are static because they are used after the object's destructor has run. The
    // offset must be set while the object is alive.
    static inline std::ptrdiff_t digestOffset = -1;
    static inline bool digestWasZero = false;

    static void* operator new(std::size_t size) { return ::operator new(size); }
    // Runs after the destructors and before the memory is released, which is the moment when the
    // wiped bytes can be looked at.
    static void operator delete(void* memory)
    {
        const auto* digest = static_cast<const uint8_t*>(memory) + digestOffset;
        digestWasZero = std::all_of(digest, digest + 16, [](uint8_t b) { return b == 0; });
        ::operator delete(memory);
    }
};

TEST(Hash, DestructionZeroesTheDigest)
{
    auto* hash = new ObservedMd4();
    // Stored as a distance from the start of the object, because operator delete receives just the
    // raw address. This needs the digest to lie inside the object itself.
    ObservedMd4::digestOffset = reinterpret_cast<uint8_t*>(hash->Digest()) - reinterpret_cast<uint8_t*>(hash);
    hash->Start();
    hash->Update("abc", 3);
    hash->Finish();
    // Without a digest that differs from zero beforehand, the check at the end would pass even if
    // nothing had been wiped.
    ASSERT_NE(toHex(hash->Digest(), 16), std::string(32, '0'));
    // No Ref holds the object, so Free destroys it here. The flag starts as false, so the test
    // also fails if the delete operator is not reached.
    hash->Free();
    EXPECT_TRUE(ObservedMd4::digestWasZero);
}

TEST(Hash, ActionsDigestScrambleAndMask)
{
    // actDigest feeds the hash and leaves the data alone; the digest stands after the run.
    crypto::Ref<THash_MD5> hash(new THash_MD5());
    std::string data = "abc";
    // ProcessBuffer runs the start and finish steps itself, so Start and Finish are not called
    // here. It returns the number of bytes handled.
    EXPECT_EQ(hash->ProcessBuffer(data.data(), 3, actDigest), 3);
    EXPECT_EQ(data, "abc");
    EXPECT_EQ(BytesToFormatted(hash->Digest(), 16, sfHexLower), "900150983cd24fb0d6963f7d28e17f72");

    // actEncode masks with a key stream that is the same in both directions.
    const std::string plain(40, 'x');
    // The length of 40 is no multiple of the 16-byte digest, so the round trip includes a shorter
    // tail. sfCopy keeps the masked bytes raw, hence the equal sizes.
    std::string masked = hash->ProcessString(plain, actEncode, sfCopy);
    EXPECT_NE(masked, plain);
    EXPECT_EQ(masked.size(), plain.size());
    EXPECT_EQ(hash->ProcessString(masked, actDecode, sfCopy), plain);

    // actScramble: each piece of 16 bytes becomes the digest after it was fed.
    std::string scrambled = plain;
    hash->ProcessBuffer(scrambled.data(), int32_t(scrambled.size()), actScramble);
    crypto::Ref<THash_MD5> check(new THash_MD5());
    check->Start();
    check->Update(plain.data(), 16);
    check->Finish();
    EXPECT_EQ(toHex(scrambled.substr(0, 16)), toHex(check->Digest(), 16));
    // Both pieces hold sixteen times 'x', yet they come out different because the hash runs on
    // from one piece to the next instead of restarting.
    EXPECT_NE(scrambled.substr(16, 16), scrambled.substr(0, 16));
}

TEST(Hash, AHashWithoutDigestLeavesDataAlone)
{
    // actDigest is left out of the loop because it leaves the data alone even for a hash that has
    // a digest, as the test above shows.
    crypto::Ref<THash> hash(THash::Class.Create(nullptr));
    std::string data = "unchanged";
    for (TProtectionAction action : {actEncode, actDecode, actScramble, actWipe})
        hash->ProcessBuffer(data.data(), int32_t(data.size()), action);
    EXPECT_EQ(data, "unchanged");
}

TEST(Hash, MacMasksTheStartWithTheSecretsDigest)
{
    // The raw pointer is handed to the hash and not freed here, so it must not be shared with a
    // second hash.
    auto* mac = new TMAC("secret");
    crypto::Ref<THash_MD5> keyed(new THash_MD5(mac));
    keyed->Start();
    keyed->Update("abc", 3);
    keyed->Finish();
    const std::string withSecret = toHex(keyed->Digest(), 16);
    // toHex writes upper case, so the literal does too. In lower case the two would differ by
    // their letters alone and the check would prove nothing.
    EXPECT_NE(withSecret, "90DAD17FCFF9DC007EECF3757E79146E");

    // A separate TMAC with the same secret must give the same digest, so the result depends on the
    // secret and not on the object.
    crypto::Ref<THash_MD5> again(new THash_MD5(new TMAC("secret")));
    again->Start();
    again->Update("abc", 3);
    again->Finish();
    EXPECT_EQ(toHex(again->Digest(), 16), withSecret);

    // A TMAC without a secret leaves the digest unkeyed.
    EXPECT_EQ(THash::DigestOfString(THash_MD5::Class, "abc", new TMAC(), sfHexLower),
              "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Hash, RegistryHoldsMd4AndMd5)
{
    const crypto::ClassList& list = HashRegistry();
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0].Text, "Message Digest 4=Hash");
    EXPECT_EQ(list[0].Object, &THash_MD4::Class);
    EXPECT_EQ(list[1].Text, "Message Digest 5=Hash");
    EXPECT_EQ(list[1].Object, &THash_MD5::Class);

    EXPECT_FALSE(RegisterHashClass(nullptr, "x", "y"));
    // A blank name falls back to "MD5", and registering a class that is already listed changes its
    // entry in place at index 1.
    EXPECT_TRUE(RegisterHashClass(&THash_MD5::Class, "  ", "renamed"));
    EXPECT_EQ(HashRegistry()[1].Text, "MD5=renamed");
    EXPECT_EQ(HashRegistry().size(), list.size());
    // Restores the original text, since later tests in the same process, or a repeated run of this
    // one, expect it.
    RegisterHashClass(&THash_MD5::Class, "Message Digest 5", "Hash");
}

} // namespace
