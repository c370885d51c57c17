#pragma once
// TProtection, the base of every hash and cipher object, with its drivers over buffers, streams,
// files and strings.

#include "crypto/CryptUtilObjects.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace crypto {
class Stream;
} // namespace crypto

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
class TProtection : public crypto::CountedObject
{
public:
    static const crypto::ClassInfo Class;
    const crypto::ClassInfo& ClassType() const noexcept override { return Class; }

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
    virtual void ProcessStream(crypto::Stream* source, crypto::Stream* dest, int64_t size, TProtectionAction action);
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
