#include "platform/core/nativepath.h"

namespace nativepath {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at the start of bytes, 0 when there is none: no overlong
// forms, no surrogates, nothing above U+10FFFF.
qsizetype validSequenceLength(QByteArrayView bytes)
{
    const auto at = [&](qsizetype i) { return uchar(bytes[i]); };
    const uchar lead = at(0);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (bytes.size() < length || at(1) < low || at(1) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xBF)
            return 0;
    }
    return length;
}

bool isEscape(char16_t c)
{
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF;
}

} // namespace

QString decode(QByteArrayView bytes)
{
    QString path;
    path.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype length = validSequenceLength(bytes.sliced(at));
        if (length == 0) {
            path += QChar(char16_t(kEscapeBase + uchar(bytes[at])));
            ++at;
            continue;
        }
        path += QString::fromUtf8(bytes.sliced(at, length));
        at += length;
    }
    return path;
}

QByteArray encode(QStringView path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype at = 0;
    while (at < path.size()) {
        // A run without escapes goes through Qt's encoder in one piece. The low half of a
        // surrogate pair is a character's, not an escape.
        qsizetype end = at;
        while (end < path.size()) {
            const char16_t c = path[end].unicode();
            if (QChar::isHighSurrogate(c) && end + 1 < path.size() && QChar::isLowSurrogate(path[end + 1].unicode())) {
                end += 2;
                continue;
            }
            if (isEscape(c))
                break;
            ++end;
        }
        bytes += path.sliced(at, end - at).toUtf8();
        if (end < path.size()) {
            bytes += char(path[end].unicode() - kEscapeBase);
            ++end;
        }
        at = end;
    }
    return bytes;
}

} // namespace nativepath
