/*
 * Runs TProtection's string, buffer, stream and file drivers with a subclass that logs each step
 * and shifts each byte by one, so results can be worked out by hand. A run consists of a start,
 * pieces of at most 4096 bytes and a finish, which follows even when a piece throws. Further tests
 * cover linked protection objects: how steps pass down the chain, who owns the links, and why a
 * circle is refused. The progress handler is global, so tests install it through a guard object.
 */
#include "crypto/CryptUtil.h"
#include "crypto/cryptstream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records every step it runs and adds 1 to every byte it encodes (subtracts for decode).
class Recorder final : public TProtection
{
public:
    // The log is held by plain pointer and must outlive the recorder. Pieces count from 0, so the
    // default of -1 matches none and nothing fails.
    explicit Recorder(std::vector<std::string>* log, TProtection* chained = nullptr, int failAtPiece = -1)
        : TProtection(chained), m_log(log), m_failAtPiece(failAtPiece)
    {
    }
    // Shared by all recorders, so a test that reads it has to reset it first.
    static inline int destroyed = 0;

    void StartAction(TProtectionAction action) override
    {
        m_log->push_back("start " + std::to_string(action));
        TProtection::StartAction(action);
    }
    void FinishAction(TProtectionAction action) override
    {
        m_log->push_back("finish " + std::to_string(action));
        TProtection::FinishAction(action);
    }
    void ProcessChunk(void* data, int32_t size, TProtectionAction action) override
    {
        // Logged before the possible throw, so the failing piece appears in the log too.
        m_log->push_back("chunk " + std::to_string(size));
        // The count runs on over several runs of the same recorder, as StartAction does not reset
        // it.
        if (m_pieces++ == m_failAtPiece)
            throw std::runtime_error("piece failed");
        auto* bytes = static_cast<uint8_t*>(data);
        if (action == actEncode || action == actDecode)
            for (int32_t i = 0; i < size; ++i)
                bytes[i] = uint8_t(bytes[i] + (action == actEncode ? 1 : -1));
        // The bytes are changed before the base class passes them on, so a chained object works on
        // this object's output.
        TProtection::ProcessChunk(data, size, action);
    }

private:
    // Being private, it rules out recorders on the stack or a direct delete by a test; they go
    // through reference counting instead.
    ~Recorder() override { ++destroyed; }
    std::vector<std::string>* m_log;
    int m_failAtPiece;
    int m_pieces = 0;
};

struct ProgressLog
{
    ProgressLog()
    {
        // The handler captures this, so the destructor must clear it, or later runs would call
        // into a dead object.
        ProgressHandler.Routine = [this](crypto::CountedObject*, int64_t current, int64_t maximum) {
            reports.push_back(std::to_string(current) + "/" + std::to_string(maximum));
        };
    }
    ~ProgressLog() { ProgressHandler = crypto::ProgressEvent(); }
    std::vector<std::string> reports;
};

TEST(Protection, StringDriverWithoutWorkOfItsOwnCopies)
{
    crypto::Ref<TProtection> p(new TProtection());
    EXPECT_EQ(p->ProcessString("abc", actEncode, sfCopy), "abc");
    EXPECT_EQ(p->ProcessString("abc", actDecode, sfCopy), "abc");
    // The format applies to the encoded side: encoding writes hex, decoding reads it, and the
    // plain side stays raw.
    EXPECT_EQ(p->ProcessString("abc", actEncode, sfHex), "616263");
    EXPECT_EQ(p->ProcessString("616263", actDecode, sfHex), "abc");
    EXPECT_EQ(p->EnabledActions(), kAllProtectionActions);

    std::vector<std::string> log;
    crypto::Ref<Recorder> r(new Recorder(&log));
    EXPECT_EQ(r->ProcessString("", actEncode, sfCopy), "");
    // An empty string returns without even a start step.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(r->ProcessString("abc", actEncode, sfCopy), "bcd");
    // The number after "start" is the value of the action, 0 for actEncode.
    EXPECT_EQ(log, (std::vector<std::string>{"start 0", "chunk 3", "finish 0"}));
}

TEST(Protection, PiecesOf4096BytesWithProgressReports)
{
    std::vector<std::string> log;
    crypto::Ref<Recorder> r(new Recorder(&log));
    ProgressLog progress;
    crypto::MemoryStream stream(std::string(10000, 'a'));
    stream.SetPosition(500); // a negative size starts from the beginning
    // Without a destination, the stream is rewritten in place.
    r->ProcessStream(&stream, nullptr, -1, actEncode);
    EXPECT_EQ(log, (std::vector<std::string>{"start 0", "chunk 4096", "chunk 4096", "chunk 1808", "finish 0"}));
    // One report comes before the first piece and one after each piece, and a closing 0/0 marks
    // the end of the run.
    EXPECT_EQ(progress.reports,
              (std::vector<std::string>{"0/10000", "4096/10000", "8192/10000", "10000/10000", "0/0"}));
    EXPECT_EQ(stream.Data(), std::string(10000, 'b'));
}

TEST(Protection, StreamDriverSizesAndDestinations)
{
    std::vector<std::string> log;
    crypto::Ref<Recorder> r(new Recorder(&log));
    r->ProcessStream(nullptr, nullptr, -1, actEncode);
    EXPECT_TRUE(log.empty());

    // From the current positions, at most size bytes; a size beyond the end stops there.
    crypto::MemoryStream source(std::string("0123456789"));
    crypto::MemoryStream dest(std::string("xxxxxxxxxx"));
    source.SetPosition(4);
    dest.SetPosition(2);
    // Takes "456" from position 4 and writes "567" at position 2. The streams then stand at 7 and
    // 5, where the next call goes on.
    r->ProcessStream(&source, &dest, 3, actEncode);
    EXPECT_EQ(dest.Data(), "xx567xxxxx");
    r->ProcessStream(&source, &dest, 100, actEncode);
    // Just "789" is left of the 100 bytes asked for. Adding one turns '9' into ':', the next ASCII
    // character.
    EXPECT_EQ(dest.Data(), "xx56789:xx");
    EXPECT_EQ(log.back(), "finish 0");

    // actDigest reads the source and never writes the destination.
    crypto::MemoryStream other(std::string("unchanged"));
    source.SetPosition(0);
    r->ProcessStream(&source, &other, -1, actDigest);
    EXPECT_EQ(other.Data(), "unchanged");
    EXPECT_EQ(source.Data(), "0123456789");
}

TEST(Protection, AFailingPieceStillFinishesAndReports)
{
    std::vector<std::string> log;
    // Index 1 makes the second piece throw, so the remaining 808 of the 9000 bytes are not
    // processed, yet the finish step and the closing report still come.
    crypto::Ref<Recorder> r(new Recorder(&log, nullptr, 1));
    ProgressLog progress;
    crypto::MemoryStream stream(std::string(9000, 'a'));
    EXPECT_THROW(r->ProcessStream(&stream, nullptr, -1, actEncode), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"start 0", "chunk 4096", "chunk 4096", "finish 0"}));
    EXPECT_EQ(progress.reports.back(), "0/0");

    log.clear();
    crypto::Ref<Recorder> once(new Recorder(&log, nullptr, 0));
    char buffer[4] = {};
    EXPECT_THROW(once->ProcessBuffer(buffer, 4, actEncode), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"start 0", "chunk 4", "finish 0"}));
}

TEST(Protection, ChainsForwardEveryStepAndOwnTheirLinks)
{
    std::vector<std::string> inner, outer;
    Recorder::destroyed = 0;
    {
        auto* chained = new Recorder(&inner);
        crypto::Ref<Recorder> holder(new Recorder(&outer, chained));
        EXPECT_EQ(chained->RefCount(), 1);
        EXPECT_EQ(holder->LiveProtection(), chained);
        char buffer[3] = {'a', 'b', 'c'};
        EXPECT_EQ(holder->ProcessBuffer(buffer, 3, actEncode), 3);
        EXPECT_EQ(std::string(buffer, 3), "cde"); // both added one
        EXPECT_EQ(inner, (std::vector<std::string>{"start 0", "chunk 3", "finish 0"}));
        // The holder owns the chained object, so freeing it directly must be refused, or the
        // holder would keep a dangling link.
        EXPECT_THROW(chained->Free(), EInvalidPointer);

        // The count is 1, so releasing the old link before taking the new one would destroy the
        // object that is being attached.
        holder->AttachProtection(chained); // the same link: nothing changes
        EXPECT_EQ(chained->RefCount(), 1);
    }
    // The count was set to 0 above, because recorders of earlier tests add to it as well.
    EXPECT_EQ(Recorder::destroyed, 2); // the holder took its chained object with it
}

TEST(Protection, CircularChainsAreRefused)
{
    std::vector<std::string> log;
    crypto::Ref<Recorder> a(new Recorder(&log));
    // An object linked to itself is the shortest circle.
    EXPECT_THROW(a->AttachProtection(a.get()), EProtection);
    auto* b = new Recorder(&log);
    auto* c = new Recorder(&log, b);
    a->AttachProtection(c); // a -> c -> b
    try {
        // This would close the circle a -> c -> b -> a, in which each step would be forwarded
        // without end and no count could drop to zero.
        b->AttachProtection(a.get());
        ADD_FAILURE() << "no exception";
    } catch (const EProtection& e) {
        EXPECT_STREQ(e.what(), "Circular Protection detected, Protection Object is invalid.");
    }
    // The refusal must come before any link is changed, so both ends are checked.
    EXPECT_EQ(b->Chained(), nullptr);
    EXPECT_EQ(a->Chained(), c);
    a->AttachProtection(nullptr); // releases c, which releases b
    EXPECT_EQ(a->Chained(), nullptr);
}

TEST(Protection, FormatErrorsOfTheStringDriver)
{
    std::vector<std::string> log;
    crypto::Ref<Recorder> r(new Recorder(&log));
    // Decoding has to read its input format first, so an unknown number fails before the run
    // starts.
    EXPECT_THROW(r->ProcessString("zz", actDecode, sfHexLower + 1), EStringFormat);
    EXPECT_TRUE(log.empty()); // raised before any step
    // Encoding needs the format just for its output, so the steps have already run when the error
    // is raised.
    EXPECT_THROW(r->ProcessString("zz", actEncode, 2), EStringFormat);
    EXPECT_EQ(log.back(), "finish 0"); // raised after the run
}

class FileDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array is needed, because mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/quillory-crypto-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }
    std::string path(const char* name) const { return m_dir + "/" + name; }
    static void write(const std::string& path, const std::string& data)
    {
        std::ofstream(path, std::ios::binary) << data;
    }
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string m_dir;
};

TEST_F(FileDriver, NewDestinationInPlaceAndDigest)
{
    std::vector<std::string> log;
    crypto::Ref<Recorder> r(new Recorder(&log));
    write(path("a"), "abc");
    // Longer than the new content, so any old bytes left in the destination would show up in the
    // comparison.
    write(path("b"), "a much longer old content");
    r->ProcessFile(path("a"), path("b"), actEncode);
    EXPECT_EQ(read(path("b")), "bcd");
    EXPECT_EQ(read(path("a")), "abc");

    r->ProcessFile(path("a"), "  ", actEncode); // blank destination: in place
    EXPECT_EQ(read(path("a")), "bcd");
    r->ProcessFile(path("a"), path("a"), actEncode); // the same file: in place
    EXPECT_EQ(read(path("a")), "cde");

    // Linux names that differ in case are two files: the source stays, the destination is made.
    r->ProcessFile(path("a"), path("A"), actDecode);
    EXPECT_EQ(read(path("a")), "cde");
    EXPECT_EQ(read(path("A")), "bcd");

    log.clear();
    // An empty destination means in place, but a digest run must still leave the file as it was.
    // Its action has the value 3.
    r->ProcessFile(path("a"), "", actDigest);
    EXPECT_EQ(read(path("a")), "cde");
    EXPECT_EQ(log, (std::vector<std::string>{"start 3", "chunk 3", "finish 3"}));

    try {
        r->ProcessFile(path("missing"), path("c"), actEncode);
        ADD_FAILURE() << "no exception";
    } catch (const EFOpenError& e) {
        // The message carries the path and the system's own error text.
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path("missing") + "\". No such file or directory");
    }
    // Here the source exists but the destination's folder does not, which raises the create error
    // instead of the open error.
    EXPECT_THROW(r->ProcessFile(path("a"), path("no/such/dir"), actEncode), EFCreateError);
}

} // namespace
