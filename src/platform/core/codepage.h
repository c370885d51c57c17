#pragma once
// Windows-1252, the code page of every byte the program stores: note files, the settings file and
// categories.ini. Text is kept as these bytes throughout and becomes a QString only at the UI edge.
//
// Decoding maps every byte to one character. The five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the C1 control characters of the same value, as Windows
// itself does, so that every byte string survives a decode/encode round trip unchanged.
// Encoding maps a character that has no byte to '?'.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace cp1252 {

constexpr char kReplacement = '?';

// The character that byte b stands for.
char16_t toChar(unsigned char b);
// The byte for character c, or false when the code page has none.
bool fromChar(char32_t c, unsigned char& b);

QString toUnicode(QByteArrayView bytes);
QByteArray fromUnicode(QStringView text);

std::u16string toUtf16(std::string_view bytes);
std::string fromUtf16(std::u16string_view text);

// True when every character of text has a byte in the code page.
bool canEncode(QStringView text);

// A text file from outside the note store (one the user loads into a note): UTF-8 when it is valid
// UTF-8 (a leading byte-order mark dropped), else Windows-1252.
QString decodeTextFile(QByteArrayView bytes);

} // namespace cp1252
