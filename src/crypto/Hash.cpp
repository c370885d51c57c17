/*
 * Computes MD4 and MD5 digests and lets a hash object act as one layer in a chain of protection
 * objects. Data flows from Update through a 64-byte buffer into Compress, and Finish pads the
 * message and leaves the digest in the same bytes that held the running state. Start and Finish
 * tell the chained object, which lets TMAC key the starting state and a chained protection
 * scramble the result. A fresh digest therefore needs Start, any number of Update calls, then
 * Finish. The list of registered classes is built on demand and dropped when the last HashFinalize
 * balances the first HashInitialize.
 */
#include "crypto/Hash.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Its address fills the Create field of a class record, so code holding only the record can make
// the object. The caller takes charge of the new object, as DigestOfString does with a Ref.
template <class T> THash* createHash(TProtection* chained)
{
    return new T(chained);
}

// Assembling the word from single bytes gives the same value on any byte order and needs no
// alignment: 01 02 03 04 becomes 0x04030201.
inline uint32_t load32le(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void store32le(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// n must lie between 1 and 31; with 0 the right shift would be by 32, which is undefined.
inline uint32_t rotl(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// Being optional, the list can be destroyed by HashFinalize and made again later, and
// PurgeHashesOfModule can see that there is none without creating it.
std::optional<crypto::ClassList>& hashClassList()
{
    static std::optional<crypto::ClassList> list;
    return list;
}

int hashStarts = 0;

} // namespace

// The last field is what DigestSize() returns, so it must match the number of bytes behind
// Digest(). Zero here keeps the base class's placeholder out of masking, scrambling and comparison
// of lengths.
const crypto::HashClass THash::Class = {{"THash", &TProtection::Class}, &createHash<THash>, 0};
const crypto::HashClass THash_MD4::Class = {{"THash_MD4", &THash::Class}, &createHash<THash_MD4>, 16};
const crypto::HashClass THash_MD5::Class = {{"THash_MD5", &THash_MD4::Class}, &createHash<THash_MD5>, 16};
const crypto::ClassInfo TMAC::Class = {"TMAC", &TProtection::Class};

const crypto::HashClass& DefaultKeyHash = THash_MD5::Class;

const crypto::HashClass& KeyHashClass() noexcept
{
    return DefaultKeyHash;
}

// ---------------------------------------------------------------------------------------------
// THash

// Each class with a digest of its own zeroes it in its destructor: while this one runs, the object
// is a plain THash, whose digest has no bytes.
THash::~THash() = default;

const uint8_t* THash::KnownAnswer() const
{
    return TestPattern();
}

void THash::Start()
{
    NotifyProtection(true);
}

void THash::Update(const void*, int32_t) {}

void THash::Finish()
{
    NotifyProtection(false);
}

uint8_t* THash::Digest()
{
    // The base class has no digest of its own: its size is 0, and the placeholder is the pattern.
    static uint8_t placeholder[kTestPatternSize];
    // The pattern is copied anew on each call, so whatever a caller wrote into the shared buffer
    // does not last.
    std::memcpy(placeholder, TestPattern(), sizeof placeholder);
    return placeholder;
}

void THash::NotifyProtection(bool starting)
{
    TProtection* chained = LiveProtection();
    if (!chained)
        return;
    // A TMAC wants both events: the start to key the state, the finish to pass the digest on.
    // Other chained objects act only at the finish, where they scramble the digest in place.
    if (auto* mac = dynamic_cast<TMAC*>(chained)) {
        if (starting)
            mac->StartHash(*this);
        else
            mac->FinishHash(*this);
        return;
    }
    if (!starting)
        chained->ProcessBuffer(Digest(), DigestSize(), actScramble);
}

void THash::StartAction(TProtectionAction action)
{
    Start();
    // For a wipe the digest bytes are replaced with random ones. In MD4 and MD5 those bytes are
    // the chaining state, so the overwriting stream starts from an unpredictable point instead of
    // the fixed constants. This must follow Start, which would reset them.
    if (action == actWipe)
        RandomizeBuffer(ClockSeed(), Digest(), DigestSize());
    TProtection::StartAction(action);
}

void THash::FinishAction(TProtectionAction action)
{
    TProtection::FinishAction(action);
    // Only a digest run has a result to keep. After the other actions Start puts the state back to
    // its initial value, so nothing of the key stream carries into the next run.
    if (action == actDigest)
        Finish();
    else
        Start();
}

void THash::ProcessChunk(void* data, int32_t size, TProtectionAction action)
{
    // The inherited step comes first for the other actions but last for decoding, so that layers
    // are undone in the reverse of the order in which they were applied.
    if (action != actDecode)
        TProtection::ProcessChunk(data, size, action);
    const int32_t digestSize = DigestSize();
    // A class without a digest has nothing to mask or scramble with.
    if (ActionEnabled(action) && data && size > 0) {
        auto* bytes = static_cast<uint8_t*>(data);
        if (action == actDigest) {
            Update(bytes, size);
        } else if (digestSize > 0) {
            for (int32_t done = 0; done < size;) {
                // A 16-byte digest cuts 40 bytes of data into pieces of 16, 16 and 8; the last
                // uses only the front of the digest.
                const int32_t n = std::min(digestSize, size - done);
                // Here the data itself goes into the hash and is replaced by the digest, so it
                // cannot be recovered. There is no Start between pieces: state and byte count run
                // on, and a piece's output depends on the pieces before it.
                if (action == actScramble || action == actWipe) {
                    Update(bytes + done, n);
                    Finish();
                    std::memcpy(bytes + done, Digest(), size_t(n));
                } else {
                    // The stream is made by hashing the previous digest, never the data. Encoding
                    // and decoding thus produce the same stream, and a second xor restores the
                    // text. The whole digest is fed back even when fewer than 16 bytes remain to
                    // be masked.
                    Update(Digest(), digestSize);
                    Finish();
                    XorBytes(bytes + done, Digest(), n, bytes + done);
                }
                done += n;
            }
        }
    }
    if (action == actDecode)
        TProtection::ProcessChunk(data, size, action);
}

std::string THash::DigestOfString(const crypto::HashClass& cls, const std::string& data, TProtection* chained,
                                  int32_t format)
{
    crypto::Ref<THash> hash(cls.Create(chained));
    hash->Start();
    hash->Update(data.data(), int32_t(data.size()));
    hash->Finish();
    // The text must be built while the Ref still holds the object, because the destructor zeroes
    // the digest.
    return BytesToFormatted(hash->Digest(), hash->DigestSize(), format);
}

// ---------------------------------------------------------------------------------------------
// MD4 and MD5

const uint8_t* THash_MD4::KnownAnswer() const
{
    static const uint8_t answer[16] = {0x5c, 0x03, 0x5f, 0x5d, 0x90, 0x13, 0x8f, 0xf9,
                                       0x4a, 0x1f, 0xcc, 0xa0, 0xb5, 0x9a, 0xb5, 0x4d};
    return answer;
}

const uint8_t* THash_MD5::KnownAnswer() const
{
    static const uint8_t answer[16] = {0x98, 0x41, 0x4a, 0x61, 0x33, 0x32, 0x17, 0xbb,
                                       0x74, 0x0f, 0x9a, 0x10, 0xd1, 0x20, 0xf6, 0xca};
    return answer;
}

THash_MD4::~THash_MD4()
{
    crypto::wipeBytes(FState, sizeof FState, 0);
    crypto::wipeBytes(FBlock, sizeof FBlock, 0);
}

void THash_MD4::Start()
{
    std::memset(FBlock, 0, sizeof FBlock);
    // The words are stored low byte first, so after Finish the state can be handed out as the
    // digest without conversion.
    store32le(FState + 0, 0x67452301u);
    store32le(FState + 4, 0xEFCDAB89u);
    store32le(FState + 8, 0x98BADCFEu);
    store32le(FState + 12, 0x10325476u);
    FByteCount = 0;
    // This has to come last: a chained TMAC xors its key into the state, and the assignments above
    // would erase it.
    NotifyProtection(true);
}

void THash_MD4::Update(const void* data, int32_t size)
{
    if (size <= 0)
        return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The fill level is derived from the total, so it must be taken before the total grows. With
    // 10 bytes buffered and 100 arriving, 54 complete the block, which is compressed, and the
    // other 46 are kept for later.
    const int32_t used = int32_t(FByteCount % 64);
    FByteCount += uint64_t(size);
    if (used > 0) {
        if (size < 64 - used) {
            std::memcpy(FBlock + used, bytes, size_t(size));
            return;
        }
        std::memcpy(FBlock + used, bytes, size_t(64 - used));
        Compress(FBlock, 1);
        bytes += 64 - used;
        size -= 64 - used;
    }
    // Whole blocks are compressed straight from the caller's memory; only a remainder below 64
    // bytes is copied. The buffer is empty at this point, so that remainder goes to its start.
    if (size >= 64) {
        Compress(bytes, size / 64);
        bytes += size - size % 64;
        size %= 64;
    }
    if (size > 0)
        std::memcpy(FBlock, bytes, size_t(size));
}

void THash_MD4::Finish()
{
    // The buffer is never full between calls, so used is at most 63 and there is room for the 0x80
    // byte.
    const int32_t used = int32_t(FByteCount % 64);
    FBlock[used] = 0x80;
    std::memset(FBlock + used + 1, 0, size_t(63 - used));
    // The length needs the last 8 bytes. With 55 bytes used the marker sits at 55 and one block is
    // enough; with 56 it sits at 56, so this block goes out and a second, zeroed one carries the
    // length.
    if (used + 1 > 56) {
        Compress(FBlock, 1);
        std::memset(FBlock, 0, sizeof FBlock);
    }
    // The bit count wraps modulo 2^64, as the MD4 and MD5 padding rules allow, and is written low
    // byte first.
    const uint64_t bits = FByteCount * 8;
    for (int i = 0; i < 8; ++i)
        FBlock[56 + i] = uint8_t(bits >> (8 * i));
    Compress(FBlock, 1);
    crypto::wipeBytes(FBlock, sizeof FBlock, 0);
    // The digest must be complete before this call, since the chained object may change it in
    // place. FByteCount is left as it is; only Start sets it back to zero.
    NotifyProtection(false);
}

// Being virtual, this is the one step of the digest that THash_MD5 replaces; buffering, padding
// and the initial state are shared.
void THash_MD4::Compress(const uint8_t* blocks, int32_t count)
{
    for (const uint8_t* block = blocks; count-- > 0; block += 64) {
        uint32_t x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = load32le(block + 4 * i);
        uint32_t a = load32le(FState), b = load32le(FState + 4), c = load32le(FState + 8), d = load32le(FState + 12);

// F takes a bit from y where x is 1 and from z where x is 0; G is the majority of the three bits.
#define MD4_F(x, y, z) (((x) & (y)) | (~(x) & (z)))
#define MD4_G(x, y, z) (((x) & (y)) | ((x) & (z)) | ((y) & (z)))
#define MD4_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD4_R1(a, b, c, d, k, s) a = rotl(a + MD4_F(b, c, d) + x[k], s)
#define MD4_R2(a, b, c, d, k, s) a = rotl(a + MD4_G(b, c, d) + x[k] + 0x5A827999u, s)
#define MD4_R3(a, b, c, d, k, s) a = rotl(a + MD4_H(b, c, d) + x[k] + 0x6ED9EBA1u, s)
        for (int k = 0; k < 16; k += 4) {
            MD4_R1(a, b, c, d, k, 3);
            MD4_R1(d, a, b, c, k + 1, 7);
            MD4_R1(c, d, a, b, k + 2, 11);
            MD4_R1(b, c, d, a, k + 3, 19);
        }
        // This round walks the message as a 4 by 4 table by columns: words 0, 4, 8, 12, then 1, 5,
        // 9, 13, and so on.
        for (int k = 0; k < 4; ++k) {
            MD4_R2(a, b, c, d, k, 3);
            MD4_R2(d, a, b, c, k + 4, 5);
            MD4_R2(c, d, a, b, k + 8, 9);
            MD4_R2(b, c, d, a, k + 12, 13);
        }
        // The starting words are 0, 2, 1, 3, and the offsets 0, 8, 4, 12 are added to each: the
        // first pass reads 0, 8, 4, 12 and the second 2, 10, 6, 14.
        static const int order3[4] = {0, 2, 1, 3};
        for (int k : order3) {
            MD4_R3(a, b, c, d, k, 3);
            MD4_R3(d, a, b, c, k + 8, 9);
            MD4_R3(c, d, a, b, k + 4, 11);
            MD4_R3(b, c, d, a, k + 12, 15);
        }
#undef MD4_F
#undef MD4_G
#undef MD4_H
#undef MD4_R1
#undef MD4_R2
#undef MD4_R3

        // Adding the old state to the result is part of the algorithm; storing only a to d would
        // make the step reversible and the digest wrong.
        store32le(FState, load32le(FState) + a);
        store32le(FState + 4, load32le(FState + 4) + b);
        store32le(FState + 8, load32le(FState + 8) + c);
        store32le(FState + 12, load32le(FState + 12) + d);
    }
}

void THash_MD5::Compress(const uint8_t* blocks, int32_t count)
{
    // The state stays in registers from one block to the next.
    uint32_t sa = load32le(FState), sb = load32le(FState + 4), sc = load32le(FState + 8), sd = load32le(FState + 12);
    for (const uint8_t* block = blocks; count-- > 0; block += 64) {
        // The message words are read where they lie, each when its step needs it.
        auto x = [block](int k) { return load32le(block + 4 * k); };
        uint32_t a = sa, b = sb, c = sc, d = sd;

        // Each step waits on b, the newest word: the forms below keep the operations that need it to
        // one or two, the rest is done beforehand. G's two terms have no bit in common, so they add.
#define MD5_STEP(f, a, b, c, d, k, t, s) a = b + rotl(a + x(k) + t + f(b, c, d), s)
// Selects like MD4's F, y where x is 1 and z where it is 0, but x, the newest word, is used only
// once.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MD5_G(x, y, z) (((y) & ~(z)) + ((x) & (z)))
        // G's half without b joins the sum before the half that waits for b.
#define MD5_STEP_G(a, b, c, d, k, t, s) a = b + rotl(((a + x(k) + t) + ((c) & ~(d))) + ((b) & (d)), s)
#define MD5_H(x, y, z) ((x) ^ ((y) ^ (z)))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))
        // Instead of moving four values after each step, the argument order rotates, so the word
        // just computed is the second argument of the next step. The steps must stay in this
        // sequence.
        MD5_STEP(MD5_F, a, b, c, d, 0, 0xd76aa478u, 7);
        MD5_STEP(MD5_F, d, a, b, c, 1, 0xe8c7b756u, 12);
        MD5_STEP(MD5_F, c, d, a, b, 2, 0x242070dbu, 17);
        MD5_STEP(MD5_F, b, c, d, a, 3, 0xc1bdceeeu, 22);
        MD5_STEP(MD5_F, a, b, c, d, 4, 0xf57c0fafu, 7);
        MD5_STEP(MD5_F, d, a, b, c, 5, 0x4787c62au, 12);
        MD5_STEP(MD5_F, c, d, a, b, 6, 0xa8304613u, 17);
        MD5_STEP(MD5_F, b, c, d, a, 7, 0xfd469501u, 22);
        MD5_STEP(MD5_F, a, b, c, d, 8, 0x698098d8u, 7);
        MD5_STEP(MD5_F, d, a, b, c, 9, 0x8b44f7afu, 12);
        MD5_STEP(MD5_F, c, d, a, b, 10, 0xffff5bb1u, 17);
        MD5_STEP(MD5_F, b, c, d, a, 11, 0x895cd7beu, 22);
        MD5_STEP(MD5_F, a, b, c, d, 12, 0x6b901122u, 7);
        MD5_STEP(MD5_F, d, a, b, c, 13, 0xfd987193u, 12);
        MD5_STEP(MD5_F, c, d, a, b, 14, 0xa679438eu, 17);
        MD5_STEP(MD5_F, b, c, d, a, 15, 0x49b40821u, 22);

        // The word index advances by 5 modulo 16 here, starting at 1: 1, 6, 11, 0. The third round
        // advances by 3 from 5, the fourth by 7 from 0.
        MD5_STEP_G(a, b, c, d, 1, 0xf61e2562u, 5);
        MD5_STEP_G(d, a, b, c, 6, 0xc040b340u, 9);
        MD5_STEP_G(c, d, a, b, 11, 0x265e5a51u, 14);
        MD5_STEP_G(b, c, d, a, 0, 0xe9b6c7aau, 20);
        MD5_STEP_G(a, b, c, d, 5, 0xd62f105du, 5);
        MD5_STEP_G(d, a, b, c, 10, 0x02441453u, 9);
        MD5_STEP_G(c, d, a, b, 15, 0xd8a1e681u, 14);
        MD5_STEP_G(b, c, d, a, 4, 0xe7d3fbc8u, 20);
        MD5_STEP_G(a, b, c, d, 9, 0x21e1cde6u, 5);
        MD5_STEP_G(d, a, b, c, 14, 0xc33707d6u, 9);
        MD5_STEP_G(c, d, a, b, 3, 0xf4d50d87u, 14);
        MD5_STEP_G(b, c, d, a, 8, 0x455a14edu, 20);
        MD5_STEP_G(a, b, c, d, 13, 0xa9e3e905u, 5);
        MD5_STEP_G(d, a, b, c, 2, 0xfcefa3f8u, 9);
        MD5_STEP_G(c, d, a, b, 7, 0x676f02d9u, 14);
        MD5_STEP_G(b, c, d, a, 12, 0x8d2a4c8au, 20);

        MD5_STEP(MD5_H, a, b, c, d, 5, 0xfffa3942u, 4);
        MD5_STEP(MD5_H, d, a, b, c, 8, 0x8771f681u, 11);
        MD5_STEP(MD5_H, c, d, a, b, 11, 0x6d9d6122u, 16);
        MD5_STEP(MD5_H, b, c, d, a, 14, 0xfde5380cu, 23);
        MD5_STEP(MD5_H, a, b, c, d, 1, 0xa4beea44u, 4);
        MD5_STEP(MD5_H, d, a, b, c, 4, 0x4bdecfa9u, 11);
        MD5_STEP(MD5_H, c, d, a, b, 7, 0xf6bb4b60u, 16);
        MD5_STEP(MD5_H, b, c, d, a, 10, 0xbebfbc70u, 23);
        MD5_STEP(MD5_H, a, b, c, d, 13, 0x289b7ec6u, 4);
        MD5_STEP(MD5_H, d, a, b, c, 0, 0xeaa127fau, 11);
        MD5_STEP(MD5_H, c, d, a, b, 3, 0xd4ef3085u, 16);
        MD5_STEP(MD5_H, b, c, d, a, 6, 0x04881d05u, 23);
        MD5_STEP(MD5_H, a, b, c, d, 9, 0xd9d4d039u, 4);
        MD5_STEP(MD5_H, d, a, b, c, 12, 0xe6db99e5u, 11);
        MD5_STEP(MD5_H, c, d, a, b, 15, 0x1fa27cf8u, 16);
        MD5_STEP(MD5_H, b, c, d, a, 2, 0xc4ac5665u, 23);

        MD5_STEP(MD5_I, a, b, c, d, 0, 0xf4292244u, 6);
        MD5_STEP(MD5_I, d, a, b, c, 7, 0x432aff97u, 10);
        MD5_STEP(MD5_I, c, d, a, b, 14, 0xab9423a7u, 15);
        MD5_STEP(MD5_I, b, c, d, a, 5, 0xfc93a039u, 21);
        MD5_STEP(MD5_I, a, b, c, d, 12, 0x655b59c3u, 6);
        MD5_STEP(MD5_I, d, a, b, c, 3, 0x8f0ccc92u, 10);
        MD5_STEP(MD5_I, c, d, a, b, 10, 0xffeff47du, 15);
        MD5_STEP(MD5_I, b, c, d, a, 1, 0x85845dd1u, 21);
        MD5_STEP(MD5_I, a, b, c, d, 8, 0x6fa87e4fu, 6);
        MD5_STEP(MD5_I, d, a, b, c, 15, 0xfe2ce6e0u, 10);
        MD5_STEP(MD5_I, c, d, a, b, 6, 0xa3014314u, 15);
        MD5_STEP(MD5_I, b, c, d, a, 13, 0x4e0811a1u, 21);
        MD5_STEP(MD5_I, a, b, c, d, 4, 0xf7537e82u, 6);
        MD5_STEP(MD5_I, d, a, b, c, 11, 0xbd3af235u, 10);
        MD5_STEP(MD5_I, c, d, a, b, 2, 0x2ad7d2bbu, 15);
        MD5_STEP(MD5_I, b, c, d, a, 9, 0xeb86d391u, 21);
#undef MD5_STEP
#undef MD5_F
#undef MD5_G
#undef MD5_STEP_G
#undef MD5_H
#undef MD5_I

        // The sums become the starting values of the next block; FState is written only once,
        // after the last block.
        sa += a;
        sb += b;
        sc += c;
        sd += d;
    }
    store32le(FState, sa);
    store32le(FState + 4, sb);
    store32le(FState + 8, sc);
    store32le(FState + 12, sd);
}

// ---------------------------------------------------------------------------------------------
// TMAC

TMAC::TMAC(std::string secret, TProtection* chained) : TProtection(chained), FSecret(std::move(secret)) {}

TMAC::~TMAC()
{
    // The wiping has to precede clear(), after which size() is 0 and wipeBytes would return
    // without touching anything.
    crypto::wipeBytes(FSecret.data(), FSecret.size(), 0xAA);
    crypto::wipeBytes(FSecret.data(), FSecret.size(), 0x55);
    crypto::wipeBytes(FSecret.data(), FSecret.size(), 0x00);
    FSecret.clear();
}

void TMAC::StartHash(THash& hash)
{
    // Without a secret the hash keeps its normal starting state, though FinishHash still passes
    // the digest on.
    if (FSecret.empty())
        return;
    // The secret is hashed with the same class as the message, so both lengths agree. The helper
    // hash is chained to this object's own successor, not to this object, which would call
    // StartHash again without end.
    std::string s = THash::DigestOfString(hash.HashClass(), FSecret, LiveProtection(), sfCopy);
    const int32_t n = std::min<int32_t>(int32_t(s.size()), hash.DigestSize());
    // Digest() is the live chaining state at this moment, so the xor changes everything computed
    // from the message afterwards.
    XorBytes(hash.Digest(), s.data(), n, hash.Digest());
    crypto::wipeBytes(s.data(), s.size(), 0xAA);
    crypto::wipeBytes(s.data(), s.size(), 0x55);
    crypto::wipeBytes(s.data(), s.size(), 0x00);
}

void TMAC::FinishHash(THash& hash)
{
    if (TProtection* chained = LiveProtection())
        chained->ProcessBuffer(hash.Digest(), hash.DigestSize(), actScramble);
}

// ---------------------------------------------------------------------------------------------
// Registry and start-up

crypto::ClassList& HashRegistry()
{
    auto& list = hashClassList();
    if (!list)
        list.emplace();
    return *list;
}

bool RegisterHashClass(const crypto::HashClass* cls, const std::string& name, const std::string& description)
{
    return crypto::registerClassEntry(HashRegistry(), cls, name, description);
}

void PurgeHashesOfModule(crypto::ModuleHandle module)
{
    // Goes around HashRegistry on purpose: that would create an empty list just to purge it.
    if (auto& list = hashClassList())
        crypto::purgeClassesOfModule(*list, module);
}

void HashInitialize()
{
    // Calls are counted, and only the first does the work. The utilities are started before the
    // hook and the two classes are registered.
    if (hashStarts++ > 0)
        return;
    CryptUtilInitialize();
    crypto::addModuleUnloadHook(PurgeHashesOfModule);
    RegisterHashClass(&THash_MD4::Class, "Message Digest 4", "Hash");
    RegisterHashClass(&THash_MD5::Class, "Message Digest 5", "Hash");
}

void HashFinalize()
{
    // After two initializations the first call only lowers the count from 2 to 1 and the second
    // tears down. A surplus call returns before the decrement, so the count cannot fall below
    // zero.
    if (hashStarts <= 0 || --hashStarts > 0)
        return;
    // The hook goes first, so no module unload can reach the list while it is being destroyed; the
    // utilities, started first, are stopped last.
    crypto::removeModuleUnloadHook(PurgeHashesOfModule);
    hashClassList().reset();
    CryptUtilFinalize();
}
