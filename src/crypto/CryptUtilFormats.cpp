/*
 * Converts between raw bytes and text through a registry of format objects looked up by number.
 * BytesToFormatted and FormattedToBytes are the entry points: they settle the length, find the
 * format, ask its Accepts whether the input will do, and only then call BytesToText or
 * TextToBytes. Each format is a single static object that describes its characters in one alphabet
 * string, digits first and tolerated extra characters after them, so a character's position
 * decides how it is treated. The registry is shared state: registering, purging by module and
 * freeing all change what later conversions find.
 */
#include "crypto/CryptUtilFormats.h"

#include "crypto/CryptUtilRoutines.h"

#include "crypto/CryptConst.h"
#include "platform/core/ascii.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Gives an unsigned view, so that shifting a byte of 0x80 or more yields a valid, non-negative
// alphabet index.
const uint8_t* bytesOf(const void* p)
{
    return static_cast<const uint8_t*>(p);
}

// Counts the whole alphabet, tolerated characters included; the Accepts methods search this full
// range, while the decoders search just the digits and special marks at its front.
int32_t alphabetLength(const char* alphabet)
{
    return int32_t(std::strlen(alphabet));
}

// The registry, none once the library has shut down. It holds the built-in formats from its first
// use, so that conversions work before the start-up has registered them.
std::optional<std::vector<crypto::StringFormatClass>>& formatRegistry()
{
    // The outer optional tells a freed registry apart from an empty one. Lookups treat the freed
    // state as finding nothing, and RegisterStringFormats is what leaves it again.
    static std::optional<std::vector<crypto::StringFormatClass>> registry{crypto::builtInStringFormats()};
    return registry;
}

} // namespace

// Hands out the addresses of the static instances, so the registry holds pointers it doesn't own
// and must not delete.
std::vector<crypto::StringFormatClass> crypto::builtInStringFormats()
{
    return {&TStringFormat::Class(),        &TStringFormat_HEX::Class(), &TStringFormat_HEXL::Class(),
            &TStringFormat_MIME64::Class(), &TStringFormat_UU::Class(),  &TStringFormat_XX::Class()};
}

void crypto::freeStringFormatList()
{
    // Drops the list but not the format objects. Afterwards StringFormatList and FindStringFormat
    // return null until formats are registered again.
    formatRegistry().reset();
}

int32_t DefaultFormatId() noexcept
{
    return DefaultFormatNumber;
}

// Returns the first match, or -1 when there is none. The count sets which part of an alphabet is
// searched: 64 finds base-64 digits alone, 65 also finds the pad, and the full length finds the
// tolerated characters too.
int32_t IndexOfChar(char c, const char* table, int32_t count) noexcept
{
    for (int32_t i = 0; i < count; ++i)
        if (table[i] == c)
            return i;
    return -1;
}

std::string FormatNameFromClass(crypto::StringFormatClass cls)
{
    if (!cls)
        return std::string();
    std::string name = cls->ClassName();
    // Keeps what follows the first underscore, so a class name of TStringFormat_HEX gives HEX; a
    // name without one is returned whole.
    const size_t underscore = name.find('_');
    return underscore == std::string::npos ? name : name.substr(underscore + 1);
}

const TStringFormat& TStringFormat::Class()
{
    static const TStringFormat instance;
    return instance;
}

std::string TStringFormat::TextToBytes(const char* text, int32_t length) const
{
    return std::string(text, size_t(length));
}

std::string TStringFormat::BytesToText(const void* data, int32_t length) const
{
    return std::string(static_cast<const char*>(data), size_t(length));
}

std::string TStringFormat::DisplayName() const
{
    // Comparing addresses works because the base format has one instance. A descendant that
    // doesn't override DisplayName gets the name part of its class instead.
    if (this == &TStringFormat::Class())
        return CryptConst::sFmtCopy;
    return FormatNameFromClass(this);
}

bool TStringFormat::Accepts(const void*, int32_t, bool) const
{
    return true;
}

// Hexadecimal

const TStringFormat_HEX& TStringFormat_HEX::Class()
{
    static const TStringFormat_HEX instance;
    return instance;
}

const char* TStringFormat_HEX::Alphabet() const
{
    // Positions 0 to 15 are the digits by value, 16 and 17 the prefix marks X and $, and the rest
    // are characters the decoder skips. Moving anything within the first 18 changes how text is
    // decoded.
    return "0123456789ABCDEFX$ abcdefhHx()[]{},;:-_/\\*+\"'\t\n\r";
}

std::string TStringFormat_HEX::DisplayName() const
{
    return CryptConst::sFmtHEX;
}

std::string TStringFormat_HEX::BytesToText(const void* data, int32_t length) const
{
    const char* alphabet = Alphabet();
    const uint8_t* bytes = bytesOf(data);
    std::string text(size_t(length) * 2, '\0');
    // Each byte becomes two digits, high half first: 0x4A gives 4 and then A.
    for (int32_t i = 0; i < length; ++i) {
        text[2 * size_t(i)] = alphabet[bytes[i] >> 4];
        text[2 * size_t(i) + 1] = alphabet[bytes[i] & 0x0F];
    }
    return text;
}

std::string TStringFormat_HEX::TextToBytes(const char* text, int32_t length) const
{
    char table[18];
    const char* alphabet = Alphabet();
    // Both the table and the input are upper-cased, so letters match in either case even when
    // Alphabet returns lower-case digits.
    for (int i = 0; i < 18; ++i)
        table[i] = ascii::toUpper(alphabet[i]);

    // Room for one byte per digit pair; the real count is set at the end, since skipped characters
    // and prefixes yield nothing.
    std::string bytes(size_t(length) / 2 + 1, '\0');
    size_t count = 0;
    int high = -1; // the first digit of a pair, while waiting for its partner
    bool prefixSeen = false;
    for (int32_t i = 0; i < length; ++i) {
        const int32_t position = IndexOfChar(ascii::toUpper(text[i]), table, 18);
        if (position < 0)
            continue;
        // The first prefix mark discards what was read before it. In 0x41 the leading 0 waits as a
        // high digit, x clears it, and 4 and 1 then give the byte 0x41. Later marks are just
        // skipped.
        if (position >= 16) {
            if (!prefixSeen) {
                prefixSeen = true;
                count = 0;
                high = -1;
            }
            continue;
        }
        // A byte is stored only when its second digit arrives, so a lone digit at the end adds
        // nothing.
        if (high < 0) {
            high = position;
        } else {
            bytes[count++] = char((high << 4) | position);
            high = -1;
        }
    }
    bytes.resize(count);
    return bytes;
}

bool TStringFormat_HEX::Accepts(const void* data, int32_t length, bool formatted) const
{
    // Any bytes can be written as digits, so just the text direction is checked. It tests
    // characters alone, not the number of digits or the place of a prefix.
    if (!formatted)
        return true;
    const char* alphabet = Alphabet();
    const int32_t n = alphabetLength(alphabet);
    const char* text = static_cast<const char*>(data);
    for (int32_t i = 0; i < length; ++i)
        if (IndexOfChar(text[i], alphabet, n) < 0)
            return false;
    return true;
}

const TStringFormat_HEXL& TStringFormat_HEXL::Class()
{
    static const TStringFormat_HEXL instance;
    return instance;
}

const char* TStringFormat_HEXL::Alphabet() const
{
    // The same layout as the upper-case alphabet, with digits, two prefix marks, then skipped
    // characters, but with lower-case digits in front.
    return "0123456789abcdefX$ ABCDEFhHx()[]{},;:-_/\\*+\"'\t\n\r";
}

std::string TStringFormat_HEXL::DisplayName() const
{
    return CryptConst::sFmtHEXL;
}

// Base 64

const TStringFormat_MIME64& TStringFormat_MIME64::Class()
{
    static const TStringFormat_MIME64 instance;
    return instance;
}

const char* TStringFormat_MIME64::Alphabet() const
{
    // Positions 0 to 63 are the digit values and 64 is the pad character; both directions rely on
    // that index. What follows is ignored when decoding.
    return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/= $()[]{},;:-_\\*\"'\t\n\r";
}

std::string TStringFormat_MIME64::DisplayName() const
{
    return CryptConst::sFmtMIME64;
}

std::string TStringFormat_MIME64::BytesToText(const void* data, int32_t length) const
{
    const char* alphabet = Alphabet();
    const uint8_t* bytes = bytesOf(data);
    std::string text(size_t((length + 2) / 3) * 4, '\0');
    size_t out = 0;
    int32_t i = 0;
    // Takes whole groups of three bytes, 24 bits, as four 6-bit digits from the top down. One or
    // two leftover bytes are handled after the loop.
    for (; i + 3 <= length; i += 3) {
        const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        text[out++] = alphabet[(v >> 18) & 63];
        text[out++] = alphabet[(v >> 12) & 63];
        text[out++] = alphabet[(v >> 6) & 63];
        text[out++] = alphabet[v & 63];
    }
    const int32_t rest = length - i;
    if (rest > 0) {
        // The leftover bytes sit at the top of the 24 bits with zeros below. The single byte 0x41
        // gives 0x410000, whose first two digits are 16 and 16, so the text is QQ==.
        uint32_t v = uint32_t(bytes[i]) << 16;
        if (rest == 2)
            v |= uint32_t(bytes[i + 1]) << 8;
        text[out++] = alphabet[(v >> 18) & 63];
        text[out++] = alphabet[(v >> 12) & 63];
        text[out++] = rest == 2 ? alphabet[(v >> 6) & 63] : alphabet[64];
        text[out++] = alphabet[64];
    }
    text.resize(out);
    return text;
}

std::string TStringFormat_MIME64::TextToBytes(const char* text, int32_t length) const
{
    const char* alphabet = Alphabet();
    // One copy of the text: its significant characters as values, 64 standing for the pad.
    std::string values;
    values.reserve(size_t(length) + 3);
    for (int32_t i = 0; i < length; ++i) {
        const int32_t position = IndexOfChar(text[i], alphabet, 65);
        if (position >= 0)
            values.push_back(char(position));
    }
    // Text without its closing pads is completed here, so QQ decodes like QQ==, and the group loop
    // can read four values at a time.
    while (values.size() % 4 != 0)
        values.push_back(char(64));

    // Starts from three bytes for every four values, and each pad met takes one off. For QQ== that
    // is 3, then 1 after two pads, so one byte, 0x41, is written.
    int64_t remaining = int64_t(values.size()) * 3 / 4;
    std::string bytes(size_t(remaining), '\0');
    size_t out = 0;
    for (size_t g = 0; g < values.size() && remaining > 0; g += 4) {
        uint32_t value = 0;
        for (size_t k = 0; k < 4; ++k) {
            const int v = values[g + k];
            // The shift happens for a pad as well, which keeps the real digits in their places
            // within the 24 bits.
            value = value * 64;
            if (v == 64)
                --remaining;
            else
                value += uint32_t(v);
        }
        const int64_t take = std::min<int64_t>(3, remaining);
        for (int64_t k = 0; k < take; ++k)
            bytes[out++] = char(value >> (16 - 8 * k));
        remaining -= 3;
    }
    bytes.resize(out);
    return bytes;
}

// UU and XX

const TStringFormat_UU& TStringFormat_UU::Class()
{
    static const TStringFormat_UU instance;
    return instance;
}

const char* TStringFormat_UU::Alphabet() const
{
    // Positions 0 to 63 are the digit values, and the length character of a line uses the same
    // scale. The blanks from position 64 on carry no value.
    return "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_ \t\n\r";
}

std::string TStringFormat_UU::DisplayName() const
{
    return CryptConst::sFmtUU;
}

std::string TStringFormat_UU::BytesToText(const void* data, int32_t length) const
{
    const char* alphabet = Alphabet();
    const uint8_t* bytes = bytesOf(data);
    const int32_t lines = (length + 44) / 45;
    // One length character per line and four digits per started group of three, plus slack: 46
    // bytes make 2 lines and 16 groups, so 70 characters are set aside and the unused ones are cut
    // at the end.
    std::string text(size_t(lines) + size_t((length + 2) / 3) * 4 + 4, '\0');
    size_t out = 0;
    for (int32_t start = 0; start < length; start += 45) {
        const int32_t n = std::min(45, length - start);
        // Each line opens with its byte count, 1 to 45, as a digit. Lines follow one another with
        // no break between them, so this count is what tells a decoder where the next line starts.
        text[out++] = alphabet[n];
        for (int32_t g = 0; g < n; g += 3) {
            uint32_t v = 0;
            // Bytes past the end of the line count as zero, so the last group still has four
            // digits. The single byte 0x41 becomes !00`` in this alphabet: count 1, digits 16 and
            // 16, then two zeros.
            for (int32_t k = 0; k < 3; ++k)
                v = (v << 8) | (g + k < n ? bytes[start + g + k] : 0u);
            text[out++] = alphabet[(v >> 18) & 63];
            text[out++] = alphabet[(v >> 12) & 63];
            text[out++] = alphabet[(v >> 6) & 63];
            text[out++] = alphabet[v & 63];
        }
    }
    text.resize(out);
    return text;
}

std::string TStringFormat_UU::TextToBytes(const char* text, int32_t length) const
{
    const char* alphabet = Alphabet();
    std::string bytes(size_t(length), '\0');
    size_t out = 0;
    int32_t i = 0;
    while (i < length) {
        // A line must start with a digit of 0 to 45. Blanks lie outside the 64 searched, so one in
        // this place raises EStringFormat.
        const int32_t n0 = IndexOfChar(text[i++], alphabet, 64);
        if (n0 < 0 || n0 > 45)
            throw EStringFormat(crypto::formatMessage(CryptConst::sInvalidStringFormat, DisplayName().c_str()));
        int32_t n = n0;
        while (n > 0 && i < length) {
            uint32_t value = 0;
            int read = 0;
            while (read < 4 && i < length) {
                const int32_t v = IndexOfChar(text[i++], alphabet, 64);
                // Characters without a value are passed over inside a group and don't count
                // towards its four digits.
                if (v < 0)
                    continue;
                value = value * 64 + uint32_t(v);
                ++read;
            }
            // The line's count, not the digits, decides how many bytes a group yields: with 1 byte
            // left, just the top 8 bits of the 24 are kept and the padding is dropped.
            const int32_t take = std::min(3, n);
            for (int32_t k = 0; k < take; ++k)
                bytes[out++] = char(value >> (16 - 8 * k));
            n -= 3;
        }
    }
    bytes.resize(out);
    return bytes;
}

bool TStringFormat_UU::Accepts(const void* data, int32_t length, bool formatted) const
{
    if (!formatted)
        return true;
    const char* alphabet = Alphabet();
    const int32_t size = alphabetLength(alphabet);
    const char* text = static_cast<const char*>(data);
    // Digits still expected in the current line; at 0 the next character is taken as a length.
    int32_t due = 0;
    for (int32_t i = 0; i < length; ++i) {
        const int32_t position = IndexOfChar(text[i], alphabet, size);
        if (position < 0)
            return false;
        if (due == 0) {
            if (position > 45)
                return false;
            // Digits that n bytes need without padding: 1 gives 2, 3 gives 4, 45 gives 60. The
            // padding digits the encoder adds after them are zeros, and each then passes as the
            // length of an empty line.
            due = (4 * position + 2) / 3;
        } else if (position < 64) {
            --due;
        }
    }
    // Text that ends in the middle of a line is refused.
    return due == 0;
}

const TStringFormat_XX& TStringFormat_XX::Class()
{
    static const TStringFormat_XX instance;
    return instance;
}

const char* TStringFormat_XX::Alphabet() const
{
    // The same layout as UU, 64 digits by value and then blanks, so code working by position
    // serves either alphabet.
    return "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz \"()[]'\t\n\r";
}

std::string TStringFormat_XX::DisplayName() const
{
    return CryptConst::sFmtXX;
}

// The registry and the conversions

const std::vector<crypto::StringFormatClass>* StringFormatList() noexcept
{
    const auto& registry = formatRegistry();
    return registry ? &*registry : nullptr;
}

crypto::StringFormatClass FindStringFormat(int32_t number) noexcept
{
    // sfDefault is resolved at each lookup, so the number DefaultFormatId gives at that moment
    // applies.
    if (number == sfDefault)
        number = DefaultFormatId();
    const auto& registry = formatRegistry();
    if (!registry)
        return nullptr;
    for (crypto::StringFormatClass cls : *registry)
        if (cls->FormatId() == number)
            return cls;
    return nullptr;
}

void RegisterStringFormats(const std::vector<crypto::StringFormatClass>& classes)
{
    auto& registry = formatRegistry();
    if (!registry)
        registry.emplace();
    for (crypto::StringFormatClass cls : classes) {
        // Null entries and formats numbered -1 are passed over, not registered.
        if (!cls || cls->FormatId() == -1)
            continue;
        crypto::StringFormatClass existing = FindStringFormat(cls->FormatId());
        auto it = std::find(registry->begin(), registry->end(), existing);
        // A format with a number already in use takes over that place in the list, so registering
        // the built-in ones again adds no duplicates.
        if (existing && it != registry->end())
            *it = cls;
        else
            registry->push_back(cls);
    }
}

void PurgeFormatsOfModule(crypto::ModuleHandle module)
{
    auto& registry = formatRegistry();
    if (!registry)
        return;
    auto& list = *registry;
    // Runs from the back so that an erase moves only entries already examined. Without this purge
    // the list would keep pointers into a module that is gone.
    for (size_t i = list.size(); i-- > 0;)
        if (crypto::moduleOfAddress(list[i]) == module)
            list.erase(list.begin() + std::ptrdiff_t(i));
}

std::string BytesToFormatted(const void* data, int32_t length, int32_t number)
{
    // Null data, sfNone and empty input give an empty string before the lookup, so an unknown
    // number raises no error for them.
    if (!data || number == sfNone)
        return std::string();
    // A negative length means zero-terminated data. Binary data needs its real length, since
    // strlen stops at the first zero byte.
    if (length < 0)
        length = int32_t(std::strlen(static_cast<const char*>(data)));
    if (length <= 0)
        return std::string();
    crypto::StringFormatClass format = FindStringFormat(number);
    if (!format)
        throw EStringFormat(crypto::formatMessage(CryptConst::sStringFormatExists, number));
    if (!format->Accepts(data, length, false))
        throw EStringFormat(crypto::formatMessage(CryptConst::sInvalidFormatInput, format->DisplayName().c_str()));
    return format->BytesToText(data, length);
}

std::string FormattedToBytes(const char* text, int32_t length, int32_t number)
{
    if (!text || number == sfNone)
        return std::string();
    if (length < 0)
        length = int32_t(std::strlen(text));
    if (length <= 0)
        return std::string();
    crypto::StringFormatClass format = FindStringFormat(number);
    if (!format)
        throw EStringFormat(crypto::formatMessage(CryptConst::sStringFormatExists, number));
    // The check comes before decoding because some decoders quietly skip characters they don't
    // know; a refusal here names the format in the error.
    if (!format->Accepts(text, length, true))
        throw EStringFormat(crypto::formatMessage(CryptConst::sInvalidStringFormat, format->DisplayName().c_str()));
    return format->TextToBytes(text, length);
}
