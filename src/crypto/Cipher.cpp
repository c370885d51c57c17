/*
 * Encrypts and decrypts buffers with a block cipher in several feedback modes, with Blowfish as
 * the concrete cipher. A key, given raw to Init or hashed from a password by InitKey, fills the
 * schedule in FContext and then sets the start vector; before that the buffer calls throw. runMode
 * picks the mode loop, which carries the register FChain from call to call and uses FScratch as
 * work space. Single blocks go through a replaceable class table, but Blowfish runs chained blocks
 * in its own loops when the table holds a matching pair. CipherInitialize selects the routines for
 * the processor.
 */
#include "crypto/Cipher.h"

#include "crypto/CryptConst.h"
#include "crypto/blowfishtables.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "block halves are read with a byte reversal of a native load, which needs a little-endian host");

// Decides what PrepareKey does with a key longer than the cipher takes: true throws ceKeySize,
// false uses only the first FMaxKeySize bytes.
bool StrictKeyLength = false;

namespace {

void noBlockWork(TCipher&, void*) {}

// A block size of 0 makes runMode return before it divides by the block size, so the base class
// processes no data.
void noSizes(int32_t& blockSize, int32_t& maxKeySize, int32_t& contextSize)
{
    blockSize = 0;
    maxKeySize = 0;
    contextSize = 0;
}

TCipher* createBlowfish(const std::string& password, TProtection* chained)
{
    return new TCipher_Blowfish(password, chained);
}

// The tables are not const because ReplaceVirtualMethod swaps their entries at run time; a swap
// concerns the whole class, not one object.
crypto::CipherMethodTable CipherMethods = {{&noBlockWork, &noBlockWork}};
crypto::CipherMethodTable BlowfishMethods = {
    {&TCipher_Blowfish::EncryptBlockNative, &TCipher_Blowfish::DecryptBlockNative}};

// An optional rather than a plain list, so that CipherFinalize can destroy the contents and a
// later CipherRegistry call can start afresh.
std::optional<crypto::ClassList>& cipherClassList()
{
    static std::optional<crypto::ClassList> list;
    return list;
}

// Counts nested starts: the first CipherInitialize does the work and the matching last
// CipherFinalize undoes it.
int cipherStarts = 0;

} // namespace

const crypto::CipherClass TCipher::Class = {{"TCipher", &TProtection::Class}, nullptr, &noSizes, &CipherMethods};
const crypto::CipherClass TCipher_Blowfish::Class = {
    {"TCipher_Blowfish", &TCipher::Class}, &createBlowfish, &TCipher_Blowfish::GetSizes, &BlowfishMethods};

void RaiseCipherError(int32_t code, const std::string& message)
{
    throw ECipherException(message, code);
}

// Replaces the first entry equal to oldMethod and leaves any further one alone. Returns false,
// with nothing changed, when the class has no table or the routine is not in it, for example
// because it was replaced before.
bool ReplaceVirtualMethod(const crypto::CipherClass& cls, crypto::BlockMethod oldMethod,
                          crypto::BlockMethod newMethod) noexcept
{
    if (!cls.Methods)
        return false;
    for (crypto::BlockMethod& entry : cls.Methods->Entries) {
        if (entry == oldMethod) {
            entry = newMethod;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// TCipher

TCipher::TCipher(const crypto::CipherClass& cls, TProtection* chained) : TProtection(chained), FMethods(cls.Methods)
{
    FKeyHashClass = &KeyHashClass();
    // The sizes come from the class record passed in, since a virtual call in this constructor
    // could not reach the derived class. The buffers below depend on them.
    cls.GetSizes(FBlockSize, FMaxKeySize, FContextSize);
    FInitVector = std::make_unique<uint8_t[]>(size_t(FBlockSize));
    FChain = std::make_unique<uint8_t[]>(size_t(FBlockSize));
    FScratch = std::make_unique<uint8_t[]>(size_t(FBlockSize));
    // Rounds the byte count up to whole 32-bit words: 4168 bytes give 1042 words, and 4169 would
    // give 1043.
    FContext = std::make_unique<uint32_t[]>(size_t(FContextSize + 3) / 4);
    WipeState();
}

TCipher::~TCipher()
{
    // Has to come first, while the buffers still exist: it overwrites the key schedule and the
    // registers before their memory is given back.
    WipeState();
    ReleaseProtection(FKeyHash);
    FKeyHash = nullptr;
}

// The base block routines change nothing, so the expected ciphertext is the test pattern itself.
const uint8_t* TCipher::KnownAnswer() const
{
    return TestPattern();
}

// The argument bit is a position, not a mask: bit 3 changes the value 8 in FStateFlags.
void TCipher::ChangeFlag(int bit, bool on)
{
    if (on)
        FStateFlags |= 1u << bit;
    else
        FStateFlags &= ~(1u << bit);
}

// Creates the hash on first use and again when the stored pointer no longer refers to a live
// THash. The cipher retains what it creates, and the destructor releases it.
THash& TCipher::KeyHash()
{
    if (IsLiveObject(FKeyHash, THash::Class))
        return *FKeyHash;
    if (!FKeyHashClass)
        FKeyHashClass = &KeyHashClass();
    FKeyHash = FKeyHashClass->Create(nullptr);
    RetainProtection(FKeyHash);
    return *FKeyHash;
}

void TCipher::InitKey(const std::string& password, const void* vector)
{
    THash& hash = KeyHash();
    hash.Start();
    hash.Update(password.data(), int32_t(password.size()));
    hash.Finish();
    // The digest is cut to the longest key the cipher takes, so a long digest does not raise
    // ceKeySize under StrictKeyLength.
    Init(hash.Digest(), std::min(hash.DigestSize(), FMaxKeySize), vector);
    // The digest is not needed any more; encrypting it in place leaves nothing of it behind.
    EncryptBuffer(hash.Digest(), hash.Digest(), hash.DigestSize());
    // Encrypting the digest moved the feedback register. Without this step the first message would
    // not start from the initial vector.
    ResetFeedback();
    // Set last because Init runs PrepareKey, whose WipeState clears this flag.
    ChangeFlag(kKeyFromPasswordFlag, true);
}

void TCipher::Init(const void*, int32_t, const void*) {}

// First step of a key set-up. The old key is gone before the size is checked, so a cipher whose
// new key is refused stays uninitialized. The size is corrected in place: negative becomes 0, and
// too long becomes FMaxKeySize unless StrictKeyLength makes it an error.
void TCipher::PrepareKey(int32_t& size)
{
    ChangeFlag(kInitializedFlag, false);
    WipeState();
    if (size < 0)
        size = 0;
    if (size > FMaxKeySize) {
        if (StrictKeyLength)
            RaiseCipherError(ceKeySize,
                             crypto::formatMessage(CryptConst::sInvalidKeySize, ClassName(), 0, FMaxKeySize));
        size = FMaxKeySize;
    }
}

// Last step of a key set-up, since without a given vector it needs the finished schedule. In that
// case the vector is the encryption of the 0xFF bytes WipeState left in FInitVector, so it depends
// on the key alone. A given vector must have FBlockSize readable bytes.
void TCipher::SetupVector(const void* vector)
{
    if (vector)
        std::memcpy(FInitVector.get(), vector, size_t(FBlockSize));
    else
        EncryptBlock(FInitVector.get());
    std::memcpy(FChain.get(), FInitVector.get(), size_t(FBlockSize));
    ChangeFlag(kInitializedFlag, true);
}

// Overwrites key material with 0xAA, then 0x55, then the resting values. Both flags are cleared
// first, so the buffer calls refuse to work until the next key set-up.
void TCipher::WipeState()
{
    ChangeFlag(kKeyFromPasswordFlag, false);
    ChangeFlag(kInitializedFlag, false);
    const size_t block = size_t(FBlockSize);
    const size_t context = size_t(FContextSize);
    for (uint8_t value : {uint8_t(0xAA), uint8_t(0x55)}) {
        crypto::wipeBytes(FInitVector.get(), block, value);
        crypto::wipeBytes(FChain.get(), block, value);
        crypto::wipeBytes(FScratch.get(), block, value);
        crypto::wipeBytes(FContext.get(), context, value);
    }
    // These final values matter: SetupVector encrypts the 0xFF bytes to derive a default vector.
    // Another value here would change the ciphertext of each key set up without a vector.
    crypto::wipeBytes(FInitVector.get(), block, 0xFF);
    crypto::wipeBytes(FChain.get(), block, 0xFF);
    crypto::wipeBytes(FScratch.get(), block, 0x00);
    crypto::wipeBytes(FContext.get(), context, 0x00);
}

// Returns the register to the initial vector, so that the next message starts as the first one
// did. The register's previous value is kept in FScratch, until the next operation that uses the
// scratch block; when the two are already equal, FScratch is left alone.
void TCipher::ResetFeedback()
{
    if (CompareBytes(FChain.get(), FInitVector.get(), FBlockSize) != 0) {
        std::memcpy(FScratch.get(), FChain.get(), size_t(FBlockSize));
        std::memcpy(FChain.get(), FInitVector.get(), size_t(FBlockSize));
    }
}

void TCipher::EncryptBuffer(const void* source, void* dest, int32_t size)
{
    // Checked before dest is touched: with no key set up the call throws and the output stays as
    // it was.
    if (!HasFlag(kInitializedFlag))
        RaiseCipherError(ceNotReady, crypto::formatMessage(CryptConst::sNotInitialized, ClassName()));
    runMode(static_cast<const uint8_t*>(source), static_cast<uint8_t*>(dest), size, false);
}

void TCipher::DecryptBuffer(const void* source, void* dest, int32_t size)
{
    if (!HasFlag(kInitializedFlag))
        RaiseCipherError(ceNotReady, crypto::formatMessage(CryptConst::sNotInitialized, ClassName()));
    runMode(static_cast<const uint8_t*>(source), static_cast<uint8_t*>(dest), size, true);
}

// Works on a copy, because EncryptBlock overwrites its argument and the mode loops still need the
// old register.
void TCipher::encryptFeedbackToScratch()
{
    std::memcpy(FScratch.get(), FChain.get(), size_t(FBlockSize));
    EncryptBlock(FScratch.get());
}

// Drops the first byte and appends last at the end: with 8-byte blocks, bytes 1 to 7 move to 0 to
// 6 and last becomes byte 7. memmove is needed because the ranges overlap.
void TCipher::shiftFeedback(uint8_t last)
{
    uint8_t* f = FChain.get();
    std::memmove(f, f + 1, size_t(FBlockSize - 1));
    f[FBlockSize - 1] = last;
}

// Runs one buffer through the current mode, continuing from the register the previous call left.
// Splitting a message over calls gives the same result in the chained modes only if each part but
// the last is a multiple of the block size, because a tail is handled differently from a block.
void TCipher::runMode(const uint8_t* source, uint8_t* dest, int32_t size, bool decrypt)
{
    if (size <= 0 || FBlockSize <= 0)
        return;
    // With 8-byte blocks, 21 bytes split into 16 for the block loop and a tail of 5.
    const int32_t whole = size - size % FBlockSize;
    // A tail in ECB has no block of its own to be encrypted in, and no rule would decrypt it back.
    if (FCipherMode == bcECB && whole != size)
        RaiseCipherError(ceBlockSize,
                         crypto::formatMessage(CryptConst::sNotWholeBlocks, ClassName(), FBlockSize, size));
    // These loops work on one buffer, so the input is first moved to dest. The other modes read
    // source directly, and the MAC modes never write to dest.
    const bool inPlace = FCipherMode == bcECB || (decrypt && (FCipherMode == bcXorChain || FCipherMode == bcCBC));
    if (inPlace && source != dest) {
        std::memmove(dest, source, size_t(size));
        source = dest;
    }
    switch (FCipherMode) {
    case bcXorChain:
    case bcCBC:
        if (decrypt)
            chainDecrypt(dest, whole, FCipherMode == bcXorChain);
        else
            chainEncrypt(source, dest, whole, FCipherMode == bcXorChain);
        chainTail(source + whole, dest + whole, size - whole);
        break;
    case bcCFB8:
        cfb8(source, dest, size, decrypt);
        break;
    case bcOFB8:
        ofb8(source, dest, size);
        break;
    case bcECB:
        ecb(dest, size, decrypt);
        break;
    // The MAC modes only move the feedback register, the same way in both directions.
    case bcXorChainMAC:
        xorChainMac(source, size);
        break;
    case bcCBCMAC:
        cbcMac(source, size);
        break;
    case bcCFB8MAC:
        cfb8Mac(source, size);
        break;
    default:
        break;
    }
}

// Each block is xored with the register and encrypted. The register then becomes the ciphertext
// block, or with xorChain the xor of itself and that block. The size must be a multiple of the
// block size.
void TCipher::chainEncrypt(const uint8_t* source, uint8_t* dest, int32_t size, bool xorChain)
{
    uint8_t* f = FChain.get();
    // A cipher with its own loop for whole blocks does all the work here, register included; false
    // means nothing was done and the loop below must run.
    if (ChainBlocks(source, dest, size, f, false, xorChain))
        return;
    const int32_t b = FBlockSize;
    for (int32_t i = 0; i < size; i += b) {
        XorBytes(source + i, f, b, dest + i);
        EncryptBlock(dest + i);
        if (xorChain)
            XorBytes(f, dest + i, b, f);
        else
            std::memcpy(f, dest + i, size_t(b));
    }
}

void TCipher::chainDecrypt(uint8_t* data, int32_t size, bool xorChain)
{
    uint8_t* f = FChain.get();
    if (ChainBlocks(data, data, size, f, true, xorChain))
        return;
    const int32_t b = FBlockSize;
    uint8_t* k = FScratch.get();
    for (int32_t i = 0; i < size; i += b) {
        std::memcpy(k, data + i, size_t(b)); // the ciphertext block, for the feedback
        DecryptBlock(data + i);
        XorBytes(data + i, f, b, data + i);
        if (xorChain)
            XorBytes(f, k, b, f);
        else
            std::memcpy(f, k, size_t(b));
    }
}

// The tail of modes 0 and 1, the same in both directions: the input xor E(F), and F := F xor E(F).
void TCipher::chainTail(const uint8_t* source, uint8_t* dest, int32_t size)
{
    // Without this check, a message of whole blocks would still advance the register once more.
    if (size <= 0)
        return;
    // The tail uses only the first size bytes of E(F), so ciphertext keeps the length of the
    // plaintext. The new register does not depend on the tail's data, which is why one routine
    // serves both directions.
    encryptFeedbackToScratch();
    XorBytes(source, FScratch.get(), size, dest);
    XorBytes(FChain.get(), FScratch.get(), FBlockSize, FChain.get());
}

// Spends one block encryption per byte, and the block cipher runs forward even when decrypting.
// The register takes in the ciphertext byte both ways: the output when encrypting, the input when
// decrypting.
void TCipher::cfb8(const uint8_t* source, uint8_t* dest, int32_t size, bool decrypt)
{
    const uint8_t* k = FScratch.get();
    for (int32_t i = 0; i < size; ++i) {
        encryptFeedbackToScratch();
        // Read before dest is written, because both may be the same buffer.
        const uint8_t in = source[i];
        const uint8_t out = uint8_t(in ^ k[0]);
        shiftFeedback(decrypt ? in : out);
        dest[i] = out;
    }
}

// The register is fed with the key stream instead of the data, so the same call encrypts and
// decrypts.
void TCipher::ofb8(const uint8_t* source, uint8_t* dest, int32_t size)
{
    const uint8_t* k = FScratch.get();
    for (int32_t i = 0; i < size; ++i) {
        encryptFeedbackToScratch();
        dest[i] = uint8_t(source[i] ^ k[0]);
        shiftFeedback(k[0]);
    }
}

void TCipher::ecb(uint8_t* data, int32_t size, bool decrypt)
{
    for (int32_t i = 0; i < size; i += FBlockSize) {
        if (decrypt)
            DecryptBlock(data + i);
        else
            EncryptBlock(data + i);
    }
}

// Moves the register exactly as encrypting the same data in bcXorChain would, tail step included,
// but discards the ciphertext. The caller's buffers stay unchanged.
void TCipher::xorChainMac(const uint8_t* source, int32_t size)
{
    const int32_t b = FBlockSize;
    uint8_t* f = FChain.get();
    uint8_t* k = FScratch.get();
    const int32_t whole = size - size % b;
    for (int32_t i = 0; i < whole; i += b) {
        XorBytes(source + i, f, b, k);
        EncryptBlock(k);
        XorBytes(f, k, b, f);
    }
    if (whole != size) {
        encryptFeedbackToScratch();
        XorBytes(f, k, b, f);
    }
}

// Leaves the same register as encryption in bcCBC. Since no ciphertext is written, the xor and the
// encryption can happen in the register itself.
void TCipher::cbcMac(const uint8_t* source, int32_t size)
{
    const int32_t b = FBlockSize;
    uint8_t* f = FChain.get();
    const int32_t whole = size - size % b;
    for (int32_t i = 0; i < whole; i += b) {
        XorBytes(source + i, f, b, f);
        EncryptBlock(f);
    }
    if (whole != size) {
        encryptFeedbackToScratch();
        XorBytes(f, FScratch.get(), b, f);
    }
}

void TCipher::cfb8Mac(const uint8_t* source, int32_t size)
{
    const uint8_t* k = FScratch.get();
    for (int32_t i = 0; i < size; ++i) {
        encryptFeedbackToScratch();
        // The xor is the ciphertext byte that cfb8 would write when encrypting, so both leave the
        // same register.
        shiftFeedback(uint8_t(source[i] ^ k[0]));
    }
}

void TCipher::StartAction(TProtectionAction action)
{
    if (!HasFlag(kInitializedFlag))
        RaiseCipherError(ceNotReady, crypto::formatMessage(CryptConst::sNotInitialized, ClassName()));
    // Wiping starts from a register filled by RandomizeBuffer with a clock seed. A digest action
    // keeps the register, which holds its running result; the remaining actions start at the
    // initial vector.
    if (action == actWipe)
        RandomizeBuffer(ClockSeed(), FChain.get(), FBlockSize);
    else if (action != actDigest)
        ResetFeedback();
    TProtection::StartAction(action);
}

void TCipher::FinishAction(TProtectionAction action)
{
    TProtection::FinishAction(action);
    if (action == actWipe)
        RandomizeBuffer(ClockSeed(), FChain.get(), FBlockSize);
    else if (action != actDigest)
        ResetFeedback();
}

void TCipher::ProcessChunk(void* data, int32_t size, TProtectionAction action)
{
    // Decoding mirrors encoding: here the cipher works before the base class sees the data, in the
    // other actions after it. Swapping either order would break the round trip when the base class
    // changes the data.
    if (action == actDecode) {
        if (ActionEnabled(action))
            DecryptBuffer(data, data, size);
        TProtection::ProcessChunk(data, size, action);
        return;
    }
    TProtection::ProcessChunk(data, size, action);
    if (ActionEnabled(action))
        EncryptBuffer(data, data, size);
}

// ---------------------------------------------------------------------------------------------
// Blowfish

namespace {

constexpr int kSBoxWords = 256;
constexpr int kPOffset = 4 * kSBoxWords; // P follows the four S-boxes in the schedule
constexpr int kDecryptGroup = 4;         // blocks decrypted together

inline uint32_t swapNative(uint32_t v)
{
    return __builtin_bswap32(v);
}

inline uint32_t swapCompat(uint32_t v)
{
    return ByteSwap32Compat(v);
}

// The third byte of x as an index. With the bit-field extract instruction it takes one step
// instead of two, and it lies on the path every round waits for.
template <bool Bextr> inline uint32_t thirdByte(uint32_t x)
{
#if defined(__x86_64__)
    if (Bextr) {
        uint32_t out;
        // The control word 0x0810 asks for 8 bits starting at bit 16, so 0x11223344 gives 0x22.
        // This instruction faults on processors without BMI1, so the Bextr variants may be
        // installed only after a check for it.
        __asm__("bextr %2, %1, %0" : "=r"(out) : "r"(x), "r"(0x0810u) : "cc");
        return out;
    }
#endif
    return (x >> 16) & 0xFF;
}

// The 16 rounds on the two halves of N blocks at once, which stay in registers throughout; memory
// is touched only to read the schedule. On return left and right hold the output halves in block
// order. Blocks that do not wait on each other (decryption in modes 0 and 1) go through several at
// a time, so that the table reads of one overlap the arithmetic of the others.
template <bool Decrypt, bool Bextr, int N>
inline void blowfishRounds(const uint32_t* __restrict schedule, uint32_t (&left)[N], uint32_t (&right)[N])
{
    const uint32_t* s0 = schedule;
    const uint32_t* s1 = schedule + kSBoxWords;
    const uint32_t* s2 = schedule + 2 * kSBoxWords;
    const uint32_t* s3 = schedule + 3 * kSBoxWords;
    const uint32_t* p = schedule + kPOffset;
    auto f = [=](uint32_t x) { return ((s0[x >> 24] + s1[thirdByte<Bextr>(x)]) ^ s2[(x >> 8) & 0xFF]) + s3[x & 0xFF]; };

    uint32_t l[N], r[N];
    for (int n = 0; n < N; ++n) {
        l[n] = left[n] ^ p[Decrypt ? 17 : 0];
        r[n] = right[n];
    }
#pragma GCC unroll 8
    // Two rounds per pass, so the halves trade roles without being swapped. Encryption uses
    // subkeys 1, 2 up to 15, 16; decryption uses 16, 15 down to 2, 1. Subkeys 0 and 17 are applied
    // outside the loop.
    for (int i = 0; i < 16; i += 2) {
        const uint32_t k1 = p[Decrypt ? 16 - i : 1 + i];
        const uint32_t k2 = p[Decrypt ? 15 - i : 2 + i];
        // The subkey goes in first, off the path that waits for the table reads.
#pragma GCC unroll 4
        for (int n = 0; n < N; ++n)
            r[n] = (r[n] ^ k1) ^ f(l[n]);
#pragma GCC unroll 4
        for (int n = 0; n < N; ++n)
            l[n] = (l[n] ^ k2) ^ f(r[n]);
    }
    for (int n = 0; n < N; ++n) {
        // The halves go out crosswise, because Blowfish undoes the swap of its last round.
        left[n] = r[n] ^ p[Decrypt ? 0 : 17];
        right[n] = l[n];
    }
}

template <bool Decrypt, bool Bextr = false>
inline void blowfishRounds(const uint32_t* __restrict schedule, uint32_t& left, uint32_t& right)
{
    uint32_t l[1] = {left}, r[1] = {right};
    blowfishRounds<Decrypt, Bextr, 1>(schedule, l, r);
    left = l[0];
    right = r[0];
}

template <uint32_t (*Swap)(uint32_t), bool Decrypt, bool Bextr = false>
inline void blowfishBlock(const uint32_t* __restrict schedule, uint8_t* block)
{
    // memcpy lets block have any alignment. Swap turns the stored bytes into the big-endian halves
    // Blowfish is defined on, and back again afterwards.
    uint32_t l, r;
    std::memcpy(&l, block, 4);
    std::memcpy(&r, block + 4, 4);
    l = Swap(l);
    r = Swap(r);
    blowfishRounds<Decrypt, Bextr>(schedule, l, r);
    l = Swap(l);
    r = Swap(r);
    std::memcpy(block, &l, 4);
    std::memcpy(block + 4, &r, 4);
}

inline uint32_t loadBigEndian(const uint8_t* bytes)
{
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return __builtin_bswap32(word);
}
inline void storeBigEndian(uint8_t* bytes, uint32_t word)
{
    word = __builtin_bswap32(word);
    std::memcpy(bytes, &word, 4);
}

} // namespace

TCipher_Blowfish::TCipher_Blowfish(const std::string& password, TProtection* chained) : TCipher(Class, chained)
{
    // The password is hashed here and not in the TCipher constructor, where the virtual Init would
    // still be the empty base version. With an empty password the object stays unusable until Init
    // is called.
    if (!password.empty())
        InitKey(password, nullptr);
}

void TCipher_Blowfish::GetSizes(int32_t& blockSize, int32_t& maxKeySize, int32_t& contextSize)
{
    blockSize = kBlockSize;
    maxKeySize = kMaxKeySize;
    contextSize = kContextSize;
}

const uint8_t* TCipher_Blowfish::KnownAnswer() const
{
    // The test pattern encrypted in bcECB under its own first 16 bytes as key.
    static const uint8_t answer[32] = {0x86, 0x6f, 0x5e, 0x72, 0xe5, 0x9a, 0x19, 0x51, 0x7e, 0xd7, 0x1b,
                                       0xb6, 0x15, 0x6c, 0x44, 0x68, 0x7c, 0x25, 0xd9, 0x0f, 0x2d, 0x69,
                                       0x2d, 0x8c, 0x72, 0x3d, 0x0f, 0xd9, 0x6a, 0x39, 0x03, 0x69};
    return answer;
}

void TCipher_Blowfish::EncryptBlockNative(TCipher& cipher, void* block)
{
    blowfishBlock<swapNative, false>(static_cast<TCipher_Blowfish&>(cipher).ContextWords(),
                                     static_cast<uint8_t*>(block));
}

void TCipher_Blowfish::DecryptBlockNative(TCipher& cipher, void* block)
{
    blowfishBlock<swapNative, true>(static_cast<TCipher_Blowfish&>(cipher).ContextWords(),
                                    static_cast<uint8_t*>(block));
}

void TCipher_Blowfish::EncryptBlockBextr(TCipher& cipher, void* block)
{
    blowfishBlock<swapNative, false, true>(static_cast<TCipher_Blowfish&>(cipher).ContextWords(),
                                           static_cast<uint8_t*>(block));
}

void TCipher_Blowfish::DecryptBlockBextr(TCipher& cipher, void* block)
{
    blowfishBlock<swapNative, true, true>(static_cast<TCipher_Blowfish&>(cipher).ContextWords(),
                                          static_cast<uint8_t*>(block));
}

void TCipher_Blowfish::EncryptBlockCompat(TCipher& cipher, void* block)
{
    blowfishBlock<swapCompat, false>(static_cast<TCipher_Blowfish&>(cipher).ContextWords(),
                                     static_cast<uint8_t*>(block));
}

void TCipher_Blowfish::DecryptBlockCompat(TCipher& cipher, void* block)
{
    blowfishBlock<swapCompat, true>(static_cast<TCipher_Blowfish&>(cipher).ContextWords(),
                                    static_cast<uint8_t*>(block));
}

namespace {

// Modes 0 and 1 over whole blocks. The register is kept as its two halves, so that the chain from
// one block to the next is one xor; the byte reversals of input and output stay off it.
template <bool Bextr, bool XorChain>
void encryptChained(const uint32_t* schedule, const uint8_t* source, uint8_t* dest, int32_t size, uint8_t* feedback)
{
    uint32_t fl = loadBigEndian(feedback), fr = loadBigEndian(feedback + 4);
    for (int32_t i = 0; i < size; i += 8) {
        uint32_t l = loadBigEndian(source + i) ^ fl;
        uint32_t r = loadBigEndian(source + i + 4) ^ fr;
        blowfishRounds<false, Bextr>(schedule, l, r);
        // At this point l and r hold the ciphertext, which is what both kinds of chain feed back.
        // The source block has already been read, so dest may be the same buffer.
        fl = XorChain ? fl ^ l : l;
        fr = XorChain ? fr ^ r : r;
        storeBigEndian(dest + i, l);
        storeBigEndian(dest + i + 4, r);
    }
    storeBigEndian(feedback, fl);
    storeBigEndian(feedback + 4, fr);
}

// Decryption has no chain between the block routines: P_i = D(C_i) xor F_i, where F_i is the
// previous ciphertext block (mode 1) or the xor of all before it (mode 0). So N blocks are read,
// decrypted together and only then written, which also makes it safe in place.
template <bool Bextr, bool XorChain, int N>
int32_t decryptChainedGroups(const uint32_t* schedule, uint8_t* data, int32_t size, uint32_t& fl, uint32_t& fr)
{
    int32_t i = 0;
    // Takes only full groups and returns the bytes done. With N = 4 and 72 bytes, two groups cover
    // 64, and the caller's second pass with N = 1 does the last 8.
    for (; i + 8 * N <= size; i += 8 * N) {
        uint32_t cl[N], cr[N], l[N], r[N];
        for (int n = 0; n < N; ++n) {
            l[n] = cl[n] = loadBigEndian(data + i + 8 * n);
            r[n] = cr[n] = loadBigEndian(data + i + 8 * n + 4);
        }
        blowfishRounds<true, Bextr, N>(schedule, l, r);
        for (int n = 0; n < N; ++n) {
            // The register has to advance block by block in order, since each plaintext needs the
            // value left by the block before it. The ciphertext comes from cl and cr because data
            // is being overwritten.
            storeBigEndian(data + i + 8 * n, l[n] ^ fl);
            storeBigEndian(data + i + 8 * n + 4, r[n] ^ fr);
            fl = XorChain ? fl ^ cl[n] : cl[n];
            fr = XorChain ? fr ^ cr[n] : cr[n];
        }
    }
    return i;
}

template <bool Bextr, bool XorChain>
void decryptChained(const uint32_t* schedule, uint8_t* data, int32_t size, uint8_t* feedback)
{
    uint32_t fl = loadBigEndian(feedback), fr = loadBigEndian(feedback + 4);
    const int32_t done = decryptChainedGroups<Bextr, XorChain, kDecryptGroup>(schedule, data, size, fl, fr);
    decryptChainedGroups<Bextr, XorChain, 1>(schedule, data + done, size - done, fl, fr);
    storeBigEndian(feedback, fl);
    storeBigEndian(feedback + 4, fr);
}

template <bool Bextr>
void chainBlocks(const uint32_t* schedule, const uint8_t* source, uint8_t* dest, int32_t size, uint8_t* feedback,
                 bool decrypt, bool xorChain)
{
    // Decryption ignores source and works in dest, where runMode has already placed the input.
    if (decrypt)
        (xorChain ? decryptChained<Bextr, true> : decryptChained<Bextr, false>)(schedule, dest, size, feedback);
    else
        (xorChain ? encryptChained<Bextr, true> : encryptChained<Bextr, false>)(schedule, source, dest, size, feedback);
}

// The key set-up's 521 encryptions of X, which stays in registers as its two big-endian halves.
template <bool Bextr> void fillSchedule(uint32_t* schedule)
{
    uint32_t* p = schedule + kPOffset;
    uint32_t l = 0, r = 0;
    for (int i = 0; i < 18 + 4 * kSBoxWords; i += 2) {
        // Each encryption already uses the words written by the earlier ones, so the order is part
        // of the algorithm. The first 9 results fill the 18 P words and the next 512 the S-boxes:
        // i = 16 writes P[16] and P[17], i = 18 the first two words of the first box.
        blowfishRounds<false, Bextr>(schedule, l, r);
        uint32_t* words = i < 18 ? p + i : schedule + (i - 18);
        words[0] = l;
        words[1] = r;
    }
}

} // namespace

bool TCipher_Blowfish::ChainBlocks(const uint8_t* source, uint8_t* dest, int32_t size, uint8_t* feedback, bool decrypt,
                                   bool xorChain)
{
    // Only for the class's own pairs of routines; any other routine in the table is always used.
    const auto& entries = Class.Methods->Entries;
    // Both entries are compared even though one direction is needed. If only one of them was
    // replaced, this returns false and the base loops call the table's routines block by block.
    const crypto::BlockMethod encrypt = entries[crypto::CipherMethodTable::EncryptBlockSlot];
    const crypto::BlockMethod decryptBlock = entries[crypto::CipherMethodTable::DecryptBlockSlot];
    if (encrypt == &EncryptBlockNative && decryptBlock == &DecryptBlockNative)
        chainBlocks<false>(ContextWords(), source, dest, size, feedback, decrypt, xorChain);
    else if (encrypt == &EncryptBlockBextr && decryptBlock == &DecryptBlockBextr)
        chainBlocks<true>(ContextWords(), source, dest, size, feedback, decrypt, xorChain);
    else
        return false;
    return true;
}

void TCipher_Blowfish::Init(const void* key, int32_t size, const void* vector)
{
    // Must precede everything else: it wipes the old schedule and may shorten size, which the key
    // loop below uses as its modulus.
    PrepareKey(size);
    if (size <= 0 || !key)
        return;
    const auto* k = static_cast<const uint8_t*>(key);
    uint32_t* schedule = ContextWords();
    std::memcpy(schedule, crypto::blowfishInitialS, sizeof crypto::blowfishInitialS);
    uint32_t* p = schedule + kPOffset;
    std::memcpy(p, crypto::blowfishInitialP, sizeof crypto::blowfishInitialP);

    for (int32_t i = 0, j = 0; i < 18; ++i) {
        // The key bytes are repeated cyclically and packed big-endian. A 5-byte key gives k0 k1 k2
        // k3, then k4 k0 k1 k2, then k3 k4 k0 k1.
        const uint32_t w = (uint32_t(k[j % size]) << 24) | (uint32_t(k[(j + 1) % size]) << 16) |
                           (uint32_t(k[(j + 2) % size]) << 8) | uint32_t(k[(j + 3) % size]);
        p[i] ^= w;
        j = (j + 4) % size;
    }

    alignas(8) uint8_t x[8] = {};
    const crypto::BlockMethod encrypt = Class.Methods->Entries[crypto::CipherMethodTable::EncryptBlockSlot];
    if (encrypt == &EncryptBlockNative) {
        fillSchedule<false>(schedule);
    } else if (encrypt == &EncryptBlockBextr) {
        fillSchedule<true>(schedule);
    } else {
        const TByteSwap32Proc swap = ByteSwap32Proc;
        auto next = [&](uint32_t& left, uint32_t& right) {
            // Does the same 521 steps as fillSchedule through the table's routine. x keeps the
            // last result in byte order as the next input, so each half is byte-swapped before it
            // is stored as a schedule word.
            EncryptBlock(x);
            uint32_t a, b;
            std::memcpy(&a, x, 4);
            std::memcpy(&b, x + 4, 4);
            left = swap(a);
            right = swap(b);
        };
        for (int i = 0; i < 9; ++i)
            next(p[2 * i], p[2 * i + 1]);
        for (int box = 0; box < 4; ++box) {
            uint32_t* s = schedule + box * kSBoxWords;
            for (int j = 0; j < 128; ++j)
                next(s[2 * j], s[2 * j + 1]);
        }
    }
    crypto::wipeBytes(x, sizeof x, 0);
    // Comes last, because a default vector is encrypted with the finished schedule and because
    // this call marks the cipher as ready.
    SetupVector(vector);
}

// ---------------------------------------------------------------------------------------------
// Registry and start-up

crypto::ClassList& CipherRegistry()
{
    auto& list = cipherClassList();
    if (!list)
        list.emplace();
    return *list;
}

bool RegisterCipherClass(const crypto::CipherClass* cls, const std::string& name, const std::string& description)
{
    return crypto::registerClassEntry(CipherRegistry(), cls, name, description);
}

void PurgeCiphersOfModule(crypto::ModuleHandle module)
{
    // Looks at the optional directly instead of calling CipherRegistry, which would create an
    // empty list just to purge it.
    if (auto& list = cipherClassList())
        crypto::purgeClassesOfModule(*list, module);
}

// The utilities and hashes start first, as the processor checks and InitKey build on them. Calls
// after the first only raise the count.
void CipherInitialize()
{
    if (cipherStarts++ > 0)
        return;
    CryptUtilInitialize();
    HashInitialize();
    // Both directions are replaced together, since ChainBlocks recognizes only matching pairs.
    // With the Compat pair it declines, and data goes block by block through the table. On a
    // restart after CipherFinalize the native entries are no longer there, so the replacements
    // change nothing.
    if (CpuFamily() <= 3) {
        ReplaceVirtualMethod(TCipher_Blowfish::Class, &TCipher_Blowfish::EncryptBlockNative,
                             &TCipher_Blowfish::EncryptBlockCompat);
        ReplaceVirtualMethod(TCipher_Blowfish::Class, &TCipher_Blowfish::DecryptBlockNative,
                             &TCipher_Blowfish::DecryptBlockCompat);
    } else if (crypto::cpuHasBitFieldExtract()) {
        ReplaceVirtualMethod(TCipher_Blowfish::Class, &TCipher_Blowfish::EncryptBlockNative,
                             &TCipher_Blowfish::EncryptBlockBextr);
        ReplaceVirtualMethod(TCipher_Blowfish::Class, &TCipher_Blowfish::DecryptBlockNative,
                             &TCipher_Blowfish::DecryptBlockBextr);
    }
    crypto::addModuleUnloadHook(PurgeCiphersOfModule);
    RegisterCipherClass(&TCipher_Blowfish::Class, std::string(), std::string());
}

void CipherFinalize()
{
    // An extra call at count 0 returns without lowering it. After two starts, the first call
    // leaves 1 and the second does the shutdown, which runs in reverse order: the unload hook goes
    // before the list it purges, and the utilities go last.
    if (cipherStarts <= 0 || --cipherStarts > 0)
        return;
    crypto::removeModuleUnloadHook(PurgeCiphersOfModule);
    cipherClassList().reset();
    HashFinalize();
    CryptUtilFinalize();
}
