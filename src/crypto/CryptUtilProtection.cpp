/*
 * Drives data through a chain of counted objects as a start, a run of pieces and a finish. The
 * string and file drivers prepare streams and hand over to ProcessStream, which cuts the data into
 * pieces; the buffer driver passes its data on as a single piece. The step operations here only
 * forward to the chained object, whose liveness is tested again at each step. The link owns one
 * reference, taken on attaching and dropped on replacement or destruction.
 */
#include "crypto/CryptUtilProtection.h"

#include "crypto/CryptConst.h"
#include "crypto/CryptUtilFormats.h"
#include "crypto/CryptUtilRoutines.h"
#include "crypto/cryptstream.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>

// ---------------------------------------------------------------------------------------------
// TProtection

const crypto::ClassInfo TProtection::Class = {"TProtection", &crypto::CountedObject::Class};

void RetainProtection(TProtection* p) noexcept
{
    // The test looks p up by address before touching it, so null and stale pointers are ignored.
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
    // With A chained to B and B to C, attaching A to C walks A, B, C and raises at C, before any
    // link or count has changed.
    for (TProtection* link = newChained; link && IsLiveObject(link, TProtection::Class); link = link->FChained)
        if (link == this)
            throw EProtection(CryptConst::sProtectionCircular);
    TProtection* old = FChained;
    FChained = newChained;
    // Retaining comes first because old may hold the only reference to newChained. With A to B to
    // C, attaching C to A lifts C to 2, then B's destruction takes it back to 1.
    RetainProtection(newChained);
    ReleaseProtection(old);
}

TProtection* TProtection::LiveProtection() noexcept
{
    // The object is already gone, so the link is cleared without a release.
    if (FChained && !IsLiveObject(FChained, TProtection::Class))
        FChained = nullptr;
    return FChained;
}

void TProtection::StartAction(TProtectionAction action)
{
    // An override that should still run the chain must call this base version or forward the step
    // itself.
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

void TProtection::ProcessStream(crypto::Stream* source, crypto::Stream* dest, int64_t size, TProtectionAction action)
{
    if (!source)
        return;
    if (!dest)
        dest = source;
    // The rewind comes before the positions are read below, so an in-place run also writes from 0,
    // while a separate dest keeps its own position.
    if (size < 0) {
        size = source->Size();
        source->SetPosition(0);
    }
    // If this raises, FinishAction is not called, as the guard does not exist yet.
    StartAction(action);
    // From here on FinishAction runs, whatever happens.
    const int64_t total = size;
    struct FinishGuard
    {
        TProtection* self;
        TProtectionAction action;
        // Destructors are noexcept by default; without noexcept(false) an exception from
        // FinishAction would end the program.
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
    const auto buffer = std::make_unique<uint8_t[]>(kProcessPieceSize);
    int64_t sourcePosition = source->Position();
    int64_t destPosition = dest->Position();
    // A digest writes nothing back, so it reads straight on without seeking.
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
    // Source and dest may be one stream with one position, so both places are kept here and
    // restored before each read and write. 10000 bytes go as 4096, 4096 and 1808 when reads are
    // full; a short read advances by what it gave, and an empty one ends the run without an error.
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
    const bool destBlank = crypto::trimBlanks(destName).empty();
    std::unique_ptr<crypto::FileStream> source;
    std::unique_ptr<crypto::FileStream> ownDest;
    crypto::Stream* dest = nullptr;
    // Encoding a.bin to b.bin opens two files; a blank or equivalent destName takes the else
    // branch and rewrites the source. A digest never opens destName: source stands in as dest and
    // is not written by the base ProcessStream.
    if (!sameFile(sourceName, destName) && (!destBlank || action == actDigest)) {
        source = std::make_unique<crypto::FileStream>(sourceName, crypto::FileStream::Mode::OpenRead);
        if (action == actDigest) {
            dest = source.get();
        } else {
            ownDest = std::make_unique<crypto::FileStream>(destName, crypto::FileStream::Mode::Create);
            dest = ownDest.get();
        }
    } else {
        source = std::make_unique<crypto::FileStream>(sourceName, crypto::FileStream::Mode::OpenReadWrite);
        dest = source.get();
    }
    // The destination ends after the bytes written, also when the run fails part way.
    try {
        ProcessStream(source.get(), dest, source->Size(), action);
    } catch (...) {
        if (ownDest) {
            // A failure to trim is swallowed so that the caller gets the first exception.
            try {
                ownDest->SetSize(ownDest->Position());
            } catch (...) {
            }
        }
        throw;
    }
    if (ownDest)
        ownDest->SetSize(ownDest->Position());
}

std::string TProtection::ProcessString(const std::string& s, TProtectionAction action, int32_t format)
{
    // Empty input returns before any step runs, so StartAction and FinishAction are not called
    // either.
    if (s.empty())
        return std::string();
    crypto::MemoryStream stream(action == actDecode ? FormattedToBytes(s, format) : s);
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
    // Kept outside the try, so a FinishAction that raises is not called a second time.
    FinishAction(action);
    return size;
}
