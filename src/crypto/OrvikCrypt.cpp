#include "crypto/OrvikCrypt.h"

#include "crypto/Cipher.h"
#include "crypto/CryptConst.h"

#include <limits>

namespace {

// Our code page maps every byte to one character and back (the undefined bytes to C1 controls), so
// the round trip of the decrypted text through UTF-16 is the identity and is left out.
bool endsWithMarker(const std::string& plain)
{
    return plain.size() >= kNoteTextMarkerSize &&
           plain.compare(plain.size() - kNoteTextMarkerSize, kNoteTextMarkerSize, NoteTextMarker) == 0;
}

} // namespace

std::string ByteToDec3(uint8_t value)
{
    const char digits[3] = {char('0' + value / 100), char('0' + value / 10 % 10), char('0' + value % 10)};
    return std::string(digits, 3);
}

int32_t Dec3ToInt(std::string_view s)
{
    auto fail = [&]() -> int32_t {
        throw EConvertError(crypto::formatMessage(CryptConst::sInvalidInteger, std::string(s).c_str()));
    };
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    if (i == s.size())
        return fail();
    int64_t value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return fail();
        value = value * 10 + (s[i] - '0');
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return fail();
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        return fail();
    return int32_t(value);
}

std::string BytesToDec3Text(std::string_view bytes)
{
    std::string digits;
    digits.reserve(bytes.size() * 3);
    for (char c : bytes)
        digits += ByteToDec3(uint8_t(c));
    return digits;
}

std::string Dec3TextToBytes(std::string_view digits)
{
    const size_t count = digits.size() / 3;
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i)
        bytes[i] = char(uint32_t(Dec3ToInt(digits.substr(3 * i, 3))) & 0xFF);
    return bytes;
}

std::string EncryptNoteText(std::string_view text, std::string_view password)
{
    crypto::Ref<TCipher_Blowfish> cipher(new TCipher_Blowfish(std::string(password)));
    cipher->FCipherMode = bcCBC;
    std::string plain;
    plain.reserve(text.size() + kNoteTextMarkerSize);
    plain.append(text).append(NoteTextMarker, kNoteTextMarkerSize);
    std::string encrypted = cipher->ProcessString(plain, actEncode, sfCopy);
    crypto::wipeBytes(plain.data(), plain.size(), 0);
    return BytesToDec3Text(encrypted);
}

std::string DecryptNoteText(std::string_view digits, std::string_view password)
{
    crypto::Ref<TCipher_Blowfish> cipher(new TCipher_Blowfish(std::string(password)));
    cipher->FCipherMode = bcCBC;
    std::string plain = cipher->ProcessString(Dec3TextToBytes(digits), actDecode, sfCopy);
    // Only the end counts: a right password always leaves the marker there, while a marker
    // anywhere in the garbage of a wrong one would pass far too often for a long note.
    if (!endsWithMarker(plain)) {
        crypto::wipeBytes(plain.data(), plain.size(), 0);
        return std::string(NoteTextMarker, kNoteTextMarkerSize);
    }
    plain.resize(plain.size() - kNoteTextMarkerSize);
    return plain;
}
