#pragma once
// Character tests and case folding on the ASCII range, the same in every area: only the letters a
// to z fold, so that a byte of Windows-1252 above 0x7F (and any character beyond ASCII) compares as
// itself whatever the locale. Free of Qt for the areas that use standard C++ only; the Qt forms
// come with the Qt core library.

namespace ascii {

// c with a to z made A to Z; every other character as it is.
constexpr char toUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
constexpr char16_t toUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}

// A blank or a control character: a byte of value 32 or below.
constexpr bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// The value of a hexadecimal digit (either case), -1 for any other character.
constexpr int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The lower-case hexadecimal digit of value (0 to 15).
constexpr char lowerHexDigit(int value)
{
    return "0123456789abcdef"[value & 15];
}

} // namespace ascii

#ifdef QT_CORE_LIB
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ascii {

inline QByteArray toUpper(QByteArray text)
{
    for (char& c : text)
        c = toUpper(c);
    return text;
}

inline QString toUpper(QString text)
{
    for (QChar& c : text)
        c = QChar(toUpper(char16_t(c.unicode())));
    return text;
}

// True when text holds nothing but blanks and control characters (see isBlank).
inline bool isBlank(QByteArrayView text)
{
    for (const char c : text) {
        if (!isBlank(c))
            return false;
    }
    return true;
}

// text without the blanks and control characters at either end.
inline QByteArray trimmedBlanks(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toByteArray();
}

} // namespace ascii
#endif
