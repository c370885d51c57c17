#pragma once
// The numbered string formats: each format is its class, found in a registry by its number.

#include "crypto/CryptUtilModules.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// String formats. A format is its class: one constant instance per class, with class-level
// operations that descendants replace. Registered by number.

class EStringFormat final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum : int32_t
{
    sfNone = 0,
    sfDefault = -1,
    sfCopy = 1,
    sfHex = 16,
    sfHexLower = 1016,
    sfBase64 = 4196,
    sfUU = 21845,
    sfXX = 22616,
};
constexpr int32_t DefaultFormatNumber = sfBase64;
int32_t DefaultFormatId() noexcept;

class TStringFormat
{
public:
    virtual ~TStringFormat() = default;
    TStringFormat(const TStringFormat&) = delete;
    TStringFormat& operator=(const TStringFormat&) = delete;

    static const TStringFormat& Class();

    virtual std::string TextToBytes(const char* text, int32_t length) const;
    virtual std::string BytesToText(const void* data, int32_t length) const;
    virtual std::string DisplayName() const;
    virtual int32_t FormatId() const { return sfCopy; }
    // formatted: true for text to be read, false for bytes to be written.
    virtual bool Accepts(const void* data, int32_t length, bool formatted) const;
    virtual const char* ClassName() const { return "TStringFormat"; }

protected:
    TStringFormat() = default;
};
namespace crypto {
using StringFormatClass = const TStringFormat*;
} // namespace crypto

class TStringFormat_HEX : public TStringFormat
{
public:
    static const TStringFormat_HEX& Class();
    std::string TextToBytes(const char* text, int32_t length) const override;
    std::string BytesToText(const void* data, int32_t length) const override;
    std::string DisplayName() const override;
    int32_t FormatId() const override { return sfHex; }
    bool Accepts(const void* data, int32_t length, bool formatted) const override;
    const char* ClassName() const override { return "TStringFormat_HEX"; }
    virtual const char* Alphabet() const;

protected:
    TStringFormat_HEX() = default;
};

class TStringFormat_HEXL final : public TStringFormat_HEX
{
public:
    static const TStringFormat_HEXL& Class();
    std::string DisplayName() const override;
    int32_t FormatId() const override { return sfHexLower; }
    const char* ClassName() const override { return "TStringFormat_HEXL"; }
    const char* Alphabet() const override;

private:
    TStringFormat_HEXL() = default;
};

class TStringFormat_MIME64 final : public TStringFormat_HEX
{
public:
    static const TStringFormat_MIME64& Class();
    std::string TextToBytes(const char* text, int32_t length) const override;
    std::string BytesToText(const void* data, int32_t length) const override;
    std::string DisplayName() const override;
    int32_t FormatId() const override { return sfBase64; }
    const char* ClassName() const override { return "TStringFormat_MIME64"; }
    const char* Alphabet() const override;

private:
    TStringFormat_MIME64() = default;
};

class TStringFormat_UU : public TStringFormat
{
public:
    static const TStringFormat_UU& Class();
    std::string TextToBytes(const char* text, int32_t length) const override;
    std::string BytesToText(const void* data, int32_t length) const override;
    std::string DisplayName() const override;
    int32_t FormatId() const override { return sfUU; }
    bool Accepts(const void* data, int32_t length, bool formatted) const override;
    const char* ClassName() const override { return "TStringFormat_UU"; }
    virtual const char* Alphabet() const;

protected:
    TStringFormat_UU() = default;
};

class TStringFormat_XX final : public TStringFormat_UU
{
public:
    static const TStringFormat_XX& Class();
    std::string DisplayName() const override;
    int32_t FormatId() const override { return sfXX; }
    const char* ClassName() const override { return "TStringFormat_XX"; }
    const char* Alphabet() const override;

private:
    TStringFormat_XX() = default;
};

// The registry, in registration order; none before the first registration and after shut-down.
const std::vector<crypto::StringFormatClass>* StringFormatList() noexcept;
crypto::StringFormatClass FindStringFormat(int32_t number) noexcept;
// Registers in array order; a class for a number already registered takes that class's place.
void RegisterStringFormats(const std::vector<crypto::StringFormatClass>& classes);
void PurgeFormatsOfModule(crypto::ModuleHandle module);

// A negative length means the data ends at its first zero byte.
std::string BytesToFormatted(const void* data, int32_t length, int32_t number);
std::string FormattedToBytes(const char* text, int32_t length, int32_t number);
inline std::string BytesToFormatted(const std::string& data, int32_t number)
{
    return BytesToFormatted(data.data(), int32_t(data.size()), number);
}
inline std::string FormattedToBytes(const std::string& text, int32_t number)
{
    return FormattedToBytes(text.data(), int32_t(text.size()), number);
}
// The class name less everything up to and including its first underscore; "" for none.
std::string FormatNameFromClass(crypto::StringFormatClass cls);
// Position of the first c among the first count characters of table, or -1.
int32_t IndexOfChar(char c, const char* table, int32_t count) noexcept;

namespace crypto {

// The six formats of the library, in the order the start-up registers them.
std::vector<StringFormatClass> builtInStringFormats();
// Frees the registry (the library's shut-down): StringFormatList() is none afterwards.
void freeStringFormatList();

} // namespace crypto
