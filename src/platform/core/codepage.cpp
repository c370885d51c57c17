/*
 * Converts between Windows-1252 bytes and Unicode text. toChar and fromChar translate one
 * character through the kHigh table, and the string functions apply them in a loop or call each
 * other. The table is constant and nothing else is shared, so calls may come in any order.
 */
#include "platform/core/codepage.h"

#include <QStringDecoder>

namespace cp1252 {
namespace {

// 0x80..0x9F; the undefined positions hold their own value (C1 controls).
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char16_t toChar(unsigned char b)
{
    // Other bytes equal their code point; in this range 0x80 takes entry 0 and gives 0x20AC.
    if (b >= 0x80 && b <= 0x9F)
        return kHigh[b - 0x80];
    return b;
}

bool fromChar(char32_t c, unsigned char& b)
{
    // 0x80..0x9F must go through the table: 0x81 is found there at index 1, but 0x80 has no entry
    // and fails.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        b = static_cast<unsigned char>(c);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c) {
            b = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

QString toUnicode(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(toChar(static_cast<unsigned char>(bytes[i])));
    return out;
}

QByteArray fromUnicode(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A surrogate pair is one character and becomes one replacement byte.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        unsigned char b;
        // The condition runs first, so b is read only when fromChar has set it. A lone surrogate
        // has no byte and becomes the replacement.
        out.append(fromChar(c, b) ? static_cast<char>(b) : kReplacement);
    }
    return out;
}

std::u16string toUtf16(std::string_view bytes)
{
    std::u16string out(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        out[i] = toChar(static_cast<unsigned char>(bytes[i]));
    return out;
}

std::string fromUtf16(std::u16string_view text)
{
    const QByteArray bytes = fromUnicode(QStringView(text.data(), static_cast<qsizetype>(text.size())));
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Tests each UTF-16 unit alone; that suffices, as neither half of a surrogate pair has a byte.
// Empty text passes.
bool canEncode(QStringView text)
{
    for (QChar ch : text) {
        unsigned char b;
        if (!fromChar(ch.unicode(), b))
            return false;
    }
    return true;
}

} // namespace cp1252

QString cp1252::decodeTextFile(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end an error: a final lone 0xE9 sends the whole
    // text to Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return toUnicode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}
