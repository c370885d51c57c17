// Throughput of Blowfish-CBC (both directions) and MD5 on 16- and 8192-byte inputs, and Blowfish
// key set-up time: ours beside libcrypto's (its low-level routines and its EVP interface). Each
// benchmark runs several times; the closing table gives libcrypto's median time over ours for each
// pair, so above 1 means ours is faster.

#include "crypto/Cipher.h"
#include "crypto/Hash.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>
#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/provider.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Shared by the benchmarks that set a key directly, so both libraries expand the same 16 bytes.
const uint8_t kKey[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                          0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87};

// A repeatable pattern, the same on each run: the first bytes are 7, 138 and 13 (269 modulo 256).
// As 131 is odd, any 256 consecutive bytes are all different.
std::vector<uint8_t> data(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 131 + 7);
    return bytes;
}

// Loads the providers once, on the first call, and keeps the answer. OpenSSL 3 has Blowfish in its
// legacy provider, and loading a provider explicitly turns off the automatic loading of the
// default one, so that is loaded by name as well; MD5 comes from it.
bool legacyLoaded()
{
    static const bool loaded = OSSL_PROVIDER_load(nullptr, "legacy") && OSSL_PROVIDER_load(nullptr, "default");
    return loaded;
}

// Works in place, so each pass takes the previous pass's output as its input. The key is set up
// before the loop and stays out of the time.
void OursBlowfishCbc(benchmark::State& state, bool decrypt)
{
    std::vector<uint8_t> buffer = data(size_t(state.range(0)));
    crypto::Ref<TCipher_Blowfish> cipher(new TCipher_Blowfish());
    cipher->Init(kKey, 16);
    cipher->FCipherMode = bcCBC;
    for (auto _ : state) {
        if (decrypt)
            cipher->DecryptBuffer(buffer.data(), buffer.data(), int32_t(buffer.size()));
        else
            cipher->EncryptBuffer(buffer.data(), buffer.data(), int32_t(buffer.size()));
        // Makes the compiler assume that memory is read here, so it can't drop the writes to the
        // buffer.
        benchmark::ClobberMemory();
    }
    // Total bytes, from which the library derives the throughput: 1000 passes over 8192 bytes
    // count as 8,192,000.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void LibcryptoBlowfishCbc(benchmark::State& state, bool decrypt)
{
    std::vector<uint8_t> buffer = data(size_t(state.range(0)));
    BF_KEY schedule;
    BF_set_key(&schedule, 16, kKey);
    // BF_cbc_encrypt writes the last cipher block back here, so the chain carries on from one pass
    // to the next.
    uint8_t iv[8] = {};
    for (auto _ : state) {
        BF_cbc_encrypt(buffer.data(), buffer.data(), long(buffer.size()), &schedule, iv,
                       decrypt ? BF_DECRYPT : BF_ENCRYPT);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void LibcryptoEvpBlowfishCbc(benchmark::State& state, bool decrypt)
{
    // Skipping must be followed by a return before any cipher is fetched, since the fetch of
    // BF-CBC needs the legacy provider.
    if (!legacyLoaded()) {
        state.SkipWithError("libcrypto's legacy provider is missing");
        return;
    }
    std::vector<uint8_t> buffer = data(size_t(state.range(0)));
    // One 8-byte block more than the input, the room EVP_CipherUpdate may need for its output.
    std::vector<uint8_t> out(buffer.size() + 8);
    EVP_CIPHER* bf = EVP_CIPHER_fetch(nullptr, "BF-CBC", nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    uint8_t iv[8] = {};
    EVP_CipherInit_ex2(ctx, bf, kKey, iv, decrypt ? 0 : 1, nullptr);
    // With padding on, decryption would hold back the last block until a final call, and none is
    // made here. Without it the input must be whole blocks, as 16 and 8192 bytes are.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    for (auto _ : state) {
        int length = 0;
        // Writes to a separate buffer, so the input stays the same on each pass, while the context
        // carries the chain on.
        EVP_CipherUpdate(ctx, out.data(), &length, buffer.data(), int(buffer.size()));
        benchmark::DoNotOptimize(length);
        benchmark::ClobberMemory();
    }
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(bf);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// Each pass is a complete digest, closing padding included. MD5 works on 64-byte blocks, so 16
// bytes cost one block and 8192 bytes cost 129: 128 of data and one of padding.
void OursMd5(benchmark::State& state)
{
    std::vector<uint8_t> buffer = data(size_t(state.range(0)));
    crypto::Ref<THash_MD5> hash(new THash_MD5());
    for (auto _ : state) {
        hash->Start();
        hash->Update(buffer.data(), int32_t(buffer.size()));
        hash->Finish();
        benchmark::DoNotOptimize(hash->Digest()[0]);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void LibcryptoMd5(benchmark::State& state)
{
    std::vector<uint8_t> buffer = data(size_t(state.range(0)));
    uint8_t digest[16];
    for (auto _ : state) {
        MD5_CTX ctx;
        MD5_Init(&ctx);
        MD5_Update(&ctx, buffer.data(), buffer.size());
        MD5_Final(digest, &ctx);
        benchmark::DoNotOptimize(digest[0]);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void LibcryptoEvpMd5(benchmark::State& state)
{
    std::vector<uint8_t> buffer = data(size_t(state.range(0)));
    // Fetched once outside the loop, so the lookup by name is not timed; each pass only resets the
    // context and hashes.
    EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    uint8_t digest[16];
    for (auto _ : state) {
        unsigned int length = 0;
        EVP_DigestInit_ex2(ctx, md, nullptr);
        EVP_DigestUpdate(ctx, buffer.data(), buffer.size());
        EVP_DigestFinal_ex(ctx, digest, &length);
        benchmark::DoNotOptimize(digest[0]);
    }
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// Runs Init again on one object, so the time holds the key set-up without an allocation.
void OursBlowfishKeySetup(benchmark::State& state)
{
    crypto::Ref<TCipher_Blowfish> cipher(new TCipher_Blowfish());
    for (auto _ : state) {
        cipher->Init(kKey, 16);
        benchmark::ClobberMemory();
    }
}

void LibcryptoBlowfishKeySetup(benchmark::State& state)
{
    BF_KEY schedule;
    for (auto _ : state) {
        BF_set_key(&schedule, 16, kKey);
        benchmark::DoNotOptimize(schedule.P[0]);
        benchmark::ClobberMemory();
    }
}

// What one note save or open pays before its first block: a cipher made from a password.
void OursCipherFromPassword(benchmark::State& state)
{
    // The cipher is allocated inside the loop, so that cost counts too. No libcrypto benchmark
    // shares this name, so it appears in the console table but not in the ratios.
    for (auto _ : state) {
        crypto::Ref<TCipher_Blowfish> cipher(new TCipher_Blowfish("password"));
        benchmark::DoNotOptimize(cipher.get());
    }
}

// Prints the console table, then libcrypto's median time over ours for each benchmark of ours that
// has a libcrypto twin of the same name and arguments. CPU time, as the machine may be shared.
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    // Keeps only the median aggregates. The key is built from the function name and arguments,
    // such as OursMd5/16, because the full run name also carries the repetition count and would be
    // harder to pair.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
                    run.GetAdjustedCPUTime();
        }
    }

    // The ratios wait until all benchmarks have run, because a twin may be reported after ours.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-34s %14s %14s %8s\n", "median CPU time (ns), ours vs", "ours", "libcrypto", "ratio");
        for (const auto& [name, ours] : m_medians) {
            // True unless the name starts with "Ours"; libcrypto's entries are reached only as
            // twins.
            if (name.rfind("Ours", 0) != 0)
                continue;
            for (const char* peer : {"Libcrypto", "LibcryptoEvp"}) {
                // Cuts the four letters of "Ours" and puts the peer's prefix in their place:
                // OursMd5/16 looks for LibcryptoMd5/16, then LibcryptoEvpMd5/16. A missing twin,
                // such as an EVP key set-up, just gives no row.
                const auto twin = m_medians.find(peer + name.substr(4));
                if (twin != m_medians.end() && ours > 0)
                    std::printf("%-34s %14.0f %14.0f %8.2f  (%s)\n", name.c_str(), ours, twin->second,
                                twin->second / ours, peer);
            }
        }
    }

private:
    // Median CPU time by benchmark name, in the benchmark's time unit. The table heading says ns,
    // which holds while no benchmark sets another unit. Rows come out in name order.
    std::map<std::string, double> m_medians;
};

// The closing table depends on this: without repetitions the library computes no median and the
// table stays empty. Nine is odd, so the median is the time of a real repetition.
void configure(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Repetitions(9)->ReportAggregatesOnly(true);
}

} // namespace

// The capture name becomes part of the benchmark's name, so it must be spelled alike for ours and
// libcrypto's or the pair is not found.
BENCHMARK_CAPTURE(OursBlowfishCbc, Encrypt, false)->Arg(16)->Arg(8192)->Apply(configure);
BENCHMARK_CAPTURE(LibcryptoBlowfishCbc, Encrypt, false)->Arg(16)->Arg(8192)->Apply(configure);
BENCHMARK_CAPTURE(LibcryptoEvpBlowfishCbc, Encrypt, false)->Arg(16)->Arg(8192)->Apply(configure);
BENCHMARK_CAPTURE(OursBlowfishCbc, Decrypt, true)->Arg(16)->Arg(8192)->Apply(configure);
BENCHMARK_CAPTURE(LibcryptoBlowfishCbc, Decrypt, true)->Arg(16)->Arg(8192)->Apply(configure);
BENCHMARK_CAPTURE(LibcryptoEvpBlowfishCbc, Decrypt, true)->Arg(16)->Arg(8192)->Apply(configure);
BENCHMARK(OursMd5)->Arg(16)->Arg(8192)->Apply(configure);
BENCHMARK(LibcryptoMd5)->Arg(16)->Arg(8192)->Apply(configure);
BENCHMARK(LibcryptoEvpMd5)->Arg(16)->Arg(8192)->Apply(configure);
BENCHMARK(OursBlowfishKeySetup)->Apply(configure);
BENCHMARK(LibcryptoBlowfishKeySetup)->Apply(configure);
BENCHMARK(OursCipherFromPassword)->Apply(configure);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the flags it knows, so whatever remains is a mistyped
    // option and ends the program before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CipherInitialize(); // the block routines for this processor, as the program runs them
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
