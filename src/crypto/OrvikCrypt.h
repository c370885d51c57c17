#pragma once
// Note text encryption: the text of a locked note becomes the encrypted note body, one line of
// decimal digits (three per ciphertext byte), and back, under the note's password.
//
// The recipe a stored note depends on: key = MD5 of the password's bytes (16 bytes, no salt);
// Blowfish in CBC from the vector E(FF FF FF FF FF FF FF FF), reset for every call; a last partial
// block is the input xor the first bytes of E(last ciphertext block, or the vector); no padding.
// The plaintext is the text followed by NoteTextMarker.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Appended to a note's text before it is encrypted and looked for after decryption: the test of a
// right password. Stored notes depend on these three bytes: NEVER change them.
inline constexpr char NoteTextMarker[] = {'\x1E', 'Q', '\x1F', '\0'};
inline constexpr std::size_t kNoteTextMarkerSize = 3;

// A text that is not an integer: "'<text>' is not a valid integer value".
class EConvertError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The digit string of text encrypted under password. Raises ECipherException (ceNotReady) for an
// empty password.
std::string EncryptNoteText(std::string_view text, std::string_view password);
// The note text when the password is right, else NoteTextMarker alone. Raises EConvertError for a
// digit group that is not a number, and ECipherException for an empty password (unless the digits
// hold no byte).
std::string DecryptNoteText(std::string_view digits, std::string_view password);

// value as three decimal digits with leading zeros.
std::string ByteToDec3(uint8_t value);
// s as a signed decimal integer; EConvertError when it is not one.
int32_t Dec3ToInt(std::string_view s);
std::string BytesToDec3Text(std::string_view bytes);
// One byte per whole group of three characters (the low 8 bits of its value); characters after
// the last whole group are ignored.
std::string Dec3TextToBytes(std::string_view digits);

#ifdef QT_CORE_LIB
#include <QByteArray>

// The same for the byte arrays of the Qt side.
inline QByteArray EncryptNoteText(const QByteArray& text, const QByteArray& password)
{
    return QByteArray::fromStdString(EncryptNoteText(std::string_view(text.constData(), size_t(text.size())),
                                                     std::string_view(password.constData(), size_t(password.size()))));
}
inline QByteArray DecryptNoteText(const QByteArray& digits, const QByteArray& password)
{
    return QByteArray::fromStdString(DecryptNoteText(std::string_view(digits.constData(), size_t(digits.size())),
                                                     std::string_view(password.constData(), size_t(password.size()))));
}
#endif
