#pragma once
// The hash side of the cipher library: THash, MD4 (RFC 1320), MD5 (RFC 1321), the keyed wrapper
// TMAC, the registry of hash classes and the key hash of the ciphers.

#include "crypto/CryptUtil.h"

#include <cstdint>
#include <string>

class THash;

namespace crypto {

// A hash class: its record, how to make one, and its digest length in bytes.
struct HashClass : ClassInfo
{
    THash* (*Create)(TProtection* chained);
    int32_t DigestSize;
};

} // namespace crypto

// Computes a digest of the bytes fed to it; as a protection object it digests, scrambles or masks
// data with a key stream made from its digest.
class THash : public TProtection
{
public:
    static const crypto::HashClass Class;
    const crypto::ClassInfo& ClassType() const noexcept override { return Class; }
    const crypto::HashClass& HashClass() const noexcept { return static_cast<const crypto::HashClass&>(ClassType()); }

    explicit THash(TProtection* chained = nullptr) : TProtection(chained) {}

    void StartAction(TProtectionAction action) override;
    void FinishAction(TProtectionAction action) override;
    void ProcessChunk(void* data, int32_t size, TProtectionAction action) override;

    // The digest the library's self-test expects of this class (of the test pattern's 32 bytes).
    virtual const uint8_t* KnownAnswer() const;
    virtual void Start();
    virtual void Update(const void* data, int32_t size);
    virtual void Finish();
    // DigestSize() bytes; valid after Finish until the next Start.
    virtual uint8_t* Digest();
    int32_t DigestSize() const noexcept { return HashClass().DigestSize; }

    // The digest of data by a new object of cls chained to chained, in string format format.
    static std::string DigestOfString(const crypto::HashClass& cls, const std::string& data, TProtection* chained,
                                      int32_t format);

protected:
    ~THash() override;
    // Tells the chained object that a digest starts or has finished.
    void NotifyProtection(bool starting);
};

class THash_MD4 : public THash
{
public:
    static const crypto::HashClass Class;
    const crypto::ClassInfo& ClassType() const noexcept override { return Class; }

    explicit THash_MD4(TProtection* chained = nullptr) : THash(chained) {}

    const uint8_t* KnownAnswer() const override;
    void Start() override;
    void Update(const void* data, int32_t size) override;
    void Finish() override;
    uint8_t* Digest() override { return FState; }

protected:
    ~THash_MD4() override;
    // Compresses count blocks of 64 bytes, in order, into the state.
    virtual void Compress(const uint8_t* blocks, int32_t count);

    uint64_t FByteCount = 0;
    uint8_t FBlock[64] = {};
    // A, B, C, D, each little-endian: the chaining state, and after Finish the digest.
    uint8_t FState[16] = {};
};

class THash_MD5 final : public THash_MD4
{
public:
    static const crypto::HashClass Class;
    const crypto::ClassInfo& ClassType() const noexcept override { return Class; }

    explicit THash_MD5(TProtection* chained = nullptr) : THash_MD4(chained) {}

    const uint8_t* KnownAnswer() const override;

protected:
    void Compress(const uint8_t* blocks, int32_t count) override;
};

// A keyed wrapper: chained behind a hash, it masks the hash's starting state with the digest of
// its secret and hands the finished digest to its own chained object to scramble.
class TMAC final : public TProtection
{
public:
    static const crypto::ClassInfo Class;
    const crypto::ClassInfo& ClassType() const noexcept override { return Class; }

    explicit TMAC(std::string secret = std::string(), TProtection* chained = nullptr);

    virtual void StartHash(THash& hash);
    virtual void FinishHash(THash& hash);

private:
    ~TMAC() override;
    std::string FSecret;
};

// The key hash of new ciphers: THash_MD5, never changed.
extern const crypto::HashClass& DefaultKeyHash;
const crypto::HashClass& KeyHashClass() noexcept;

bool RegisterHashClass(const crypto::HashClass* cls, const std::string& name, const std::string& description);
// The registry, made on first use; none after HashFinalize until the next use.
crypto::ClassList& HashRegistry();

void HashInitialize();
void HashFinalize();
void PurgeHashesOfModule(crypto::ModuleHandle module);
