#pragma once
// Helpers of the cipher library's tests: hex text, seeded random bytes, libcrypto as the oracle.

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace cryptotest {

using Bytes = std::vector<uint8_t>;

inline Bytes fromHex(const std::string& hex)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline std::string toHex(const uint8_t* data, size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (size_t i = 0; i < size; ++i) {
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 15];
    }
    return hex;
}
inline std::string toHex(const Bytes& bytes)
{
    return toHex(bytes.data(), bytes.size());
}
inline std::string toHex(const std::string& bytes)
{
    return toHex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

inline Bytes randomBytes(std::mt19937& rng, size_t size)
{
    Bytes bytes(size);
    for (auto& b : bytes)
        b = uint8_t(rng());
    return bytes;
}

// MD4 and Blowfish live in OpenSSL 3's legacy provider; loaded once for the whole test run and
// unloaded at its end (unloadProviders), so that a leak check of the run sees only our own memory.
struct LoadedProviders
{
    OSSL_PROVIDER* legacy = nullptr;
    OSSL_PROVIDER* defaults = nullptr;
    bool tried = false;
};
inline LoadedProviders& loadedProviders()
{
    static LoadedProviders providers;
    return providers;
}

inline bool loadLegacyProvider()
{
    LoadedProviders& providers = loadedProviders();
    if (!providers.tried) {
        providers.tried = true;
        providers.legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        providers.defaults = OSSL_PROVIDER_load(nullptr, "default");
    }
    return providers.legacy != nullptr && providers.defaults != nullptr;
}

inline void unloadProviders()
{
    LoadedProviders& providers = loadedProviders();
    for (OSSL_PROVIDER* provider : {providers.legacy, providers.defaults})
        if (provider)
            OSSL_PROVIDER_unload(provider);
    providers = LoadedProviders();
}

// The digest of data by libcrypto's algorithm name ("MD4", "MD5"); empty when unavailable.
inline Bytes opensslDigest(const char* name, const uint8_t* data, size_t size)
{
    loadLegacyProvider();
    EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    if (!md)
        return Bytes();
    Bytes digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    const bool ok = EVP_Digest(data, size, digest.data(), &length, md, nullptr) == 1;
    EVP_MD_free(md);
    if (!ok)
        return Bytes();
    digest.resize(length);
    return digest;
}

inline bool opensslHasDigest(const char* name)
{
    loadLegacyProvider();
    EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    EVP_MD_free(md);
    return md != nullptr;
}

} // namespace cryptotest
