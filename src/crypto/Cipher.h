#pragma once
// The block cipher side of the cipher library: TCipher with its eight chaining modes, key set-up
// from raw bytes or from a password through the key hash, wiping of key material, ECipherException,
// the registry of cipher classes and the one concrete cipher, TCipher_Blowfish.

#include "crypto/CryptUtil.h"
#include "crypto/Hash.h"

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

class TCipher;

// ---------------------------------------------------------------------------------------------
// Errors

// FailureCode values of ECipherException, with their messages in CryptConst.
enum : int32_t
{
    ceKeySize = 2,   // sInvalidKeySize: a key longer than the cipher takes, with StrictKeyLength set
    ceNotReady = 3,  // sNotInitialized: used before a key was set
    ceBlockSize = 4, // sNotWholeBlocks: bcECB over a length that is not a whole number of blocks
};

class ECipherException final : public std::runtime_error
{
public:
    ECipherException(const std::string& message, int32_t failureCode)
        : std::runtime_error(message), m_failureCode(failureCode)
    {
    }
    int32_t FailureCode() const noexcept { return m_failureCode; }

private:
    int32_t m_failureCode;
};

[[noreturn]] void RaiseCipherError(int32_t code, const std::string& message);

// ---------------------------------------------------------------------------------------------
// Cipher classes

// The block routines of a cipher class, called through this table so that start-up can put
// another routine in place (ReplaceVirtualMethod) without touching compiled code.
namespace crypto {
using BlockMethod = void (*)(TCipher& cipher, void* block);

struct CipherMethodTable
{
    enum Slot
    {
        EncryptBlockSlot,
        DecryptBlockSlot,
        SlotCount
    };
    std::array<BlockMethod, SlotCount> Entries;
};

struct CipherClass : ClassInfo
{
    // Makes a cipher of the class, keyed when password is not empty; none for an abstract class.
    TCipher* (*Create)(const std::string& password, TProtection* chained);
    void (*GetSizes)(int32_t& blockSize, int32_t& maxKeySize, int32_t& contextSize);
    CipherMethodTable* Methods;
};

} // namespace crypto

// Scans cls's method table for oldMethod and puts newMethod in its place. The table is plain data
// of this library, so no memory protection needs changing. False when the table has no such entry.
bool ReplaceVirtualMethod(const crypto::CipherClass& cls, crypto::BlockMethod oldMethod,
                          crypto::BlockMethod newMethod) noexcept;

// ---------------------------------------------------------------------------------------------
// TCipher

enum TBlockChaining : uint8_t
{
    bcXorChain = 0,
    bcCBC = 1,
    bcCFB8 = 2,
    bcOFB8 = 3,
    bcECB = 4,
    bcXorChainMAC = 5,
    bcCBCMAC = 6,
    bcCFB8MAC = 7,
};

// Raise ceKeySize for an over-long key instead of cutting it; never set by the program.
extern bool StrictKeyLength;

class TCipher : public TProtection
{
public:
    static const crypto::CipherClass Class;
    const crypto::ClassInfo& ClassType() const noexcept override { return Class; }
    const crypto::CipherClass& CipherClass() const noexcept
    {
        return static_cast<const crypto::CipherClass&>(ClassType());
    }

    void StartAction(TProtectionAction action) override;
    void FinishAction(TProtectionAction action) override;
    void ProcessChunk(void* data, int32_t size, TProtectionAction action) override;

    // Key from a password: its key-hash digest (cut to the largest key) through Init.
    void InitKey(const std::string& password, const void* vector = nullptr);
    // Key from raw bytes and an initial vector of one block (none: the encryption of an all-0xFF
    // block under the new key). A descendant calls PrepareKey first and SetupVector last.
    virtual void Init(const void* key, int32_t size, const void* vector = nullptr);

    // Run the current mode over size bytes; source and dest may be the same buffer.
    void EncryptBuffer(const void* source, void* dest, int32_t size);
    void DecryptBuffer(const void* source, void* dest, int32_t size);

    void EncryptBlock(void* block) { FMethods->Entries[crypto::CipherMethodTable::EncryptBlockSlot](*this, block); }
    void DecryptBlock(void* block) { FMethods->Entries[crypto::CipherMethodTable::DecryptBlockSlot](*this, block); }

    virtual void ChangeFlag(int bit, bool on);
    bool HasFlag(int bit) const noexcept { return (FStateFlags & (1u << bit)) != 0; }
    virtual void ResetFeedback();
    virtual void WipeState();
    // The expected output of the library's self-test for this cipher.
    virtual const uint8_t* KnownAnswer() const;
    THash& KeyHash();

    TBlockChaining FCipherMode = bcXorChain;

    int32_t BlockSize() const noexcept { return FBlockSize; }
    int32_t MaxKeySize() const noexcept { return FMaxKeySize; }
    int32_t ContextSize() const noexcept { return FContextSize; }
    const uint8_t* InitVector() const noexcept { return FInitVector.get(); }
    const uint8_t* Feedback() const noexcept { return FChain.get(); }
    const uint8_t* Scratch() const noexcept { return FScratch.get(); }
    const uint8_t* Context() const noexcept { return reinterpret_cast<const uint8_t*>(FContext.get()); }

    static constexpr int kKeyFromPasswordFlag = 0;
    static constexpr int kInitializedFlag = 1;

protected:
    // The concrete class's constructor completes construction: it calls InitKey when it was given
    // a password, which it can only do once the object is of its class.
    TCipher(const crypto::CipherClass& cls, TProtection* chained);
    ~TCipher() override;

    void PrepareKey(int32_t& size);
    // Modes 0 and 1 over size bytes of whole blocks, with feedback the register, for a class that
    // can do it faster than block by block; false leaves it to the base class. Decryption runs in
    // place (source is dest).
    virtual bool ChainBlocks(const uint8_t*, uint8_t*, int32_t, uint8_t* /*feedback*/, bool /*decrypt*/,
                             bool /*xorChain*/)
    {
        return false;
    }
    virtual void SetupVector(const void* vector);
    uint32_t* ContextWords() noexcept { return FContext.get(); }

private:
    void runMode(const uint8_t* source, uint8_t* dest, int32_t size, bool decrypt);
    // One routine per chaining mode. The decrypting ones of modes 0, 1 and 4 work in place.
    void chainEncrypt(const uint8_t* source, uint8_t* dest, int32_t size, bool xorChain);
    void chainDecrypt(uint8_t* data, int32_t size, bool xorChain);
    void chainTail(const uint8_t* source, uint8_t* dest, int32_t size);
    void cfb8(const uint8_t* source, uint8_t* dest, int32_t size, bool decrypt);
    void ofb8(const uint8_t* source, uint8_t* dest, int32_t size);
    void ecb(uint8_t* data, int32_t size, bool decrypt);
    void xorChainMac(const uint8_t* source, int32_t size);
    void cbcMac(const uint8_t* source, int32_t size);
    void cfb8Mac(const uint8_t* source, int32_t size);
    void encryptFeedbackToScratch();
    void shiftFeedback(uint8_t last);

    THash* FKeyHash = nullptr;
    const crypto::HashClass* FKeyHashClass = nullptr;
    int32_t FMaxKeySize = 0;
    int32_t FBlockSize = 0;
    int32_t FContextSize = 0;
    std::unique_ptr<uint8_t[]> FScratch;
    std::unique_ptr<uint8_t[]> FInitVector;
    std::unique_ptr<uint8_t[]> FChain;
    std::unique_ptr<uint32_t[]> FContext;
    uint32_t FStateFlags = 0;
    crypto::CipherMethodTable* FMethods;
};

// ---------------------------------------------------------------------------------------------
// Blowfish: 64-bit blocks, keys of 1 to 56 bytes, 16 rounds; block halves big-endian.

class TCipher_Blowfish final : public TCipher
{
public:
    static const crypto::CipherClass Class;
    const crypto::ClassInfo& ClassType() const noexcept override { return Class; }

    // Keyed through InitKey when password is not empty; otherwise not initialised.
    explicit TCipher_Blowfish(const std::string& password = std::string(), TProtection* chained = nullptr);

    static void GetSizes(int32_t& blockSize, int32_t& maxKeySize, int32_t& contextSize);
    const uint8_t* KnownAnswer() const override;
    // A key of 0 bytes (or a negative size) leaves the cipher not initialised.
    void Init(const void* key, int32_t size, const void* vector = nullptr) override;

    // The block routines: with the processor's byte reversal, the same with its bit-field extract
    // (start-up puts them in place where the processor has it), and without either.
    static void EncryptBlockNative(TCipher& cipher, void* block);
    static void DecryptBlockNative(TCipher& cipher, void* block);
    static void EncryptBlockBextr(TCipher& cipher, void* block);
    static void DecryptBlockBextr(TCipher& cipher, void* block);
    static void EncryptBlockCompat(TCipher& cipher, void* block);
    static void DecryptBlockCompat(TCipher& cipher, void* block);

    static constexpr int32_t kBlockSize = 8;
    static constexpr int32_t kMaxKeySize = 56;
    static constexpr int32_t kContextSize = 4168; // S0..S3 (4 x 256 words), then P[0..17]

protected:
    bool ChainBlocks(const uint8_t* source, uint8_t* dest, int32_t size, uint8_t* feedback, bool decrypt,
                     bool xorChain) override;

private:
    ~TCipher_Blowfish() override = default;
};

bool RegisterCipherClass(const crypto::CipherClass* cls, const std::string& name, const std::string& description);
crypto::ClassList& CipherRegistry();

void CipherInitialize();
void CipherFinalize();
void PurgeCiphersOfModule(crypto::ModuleHandle module);
