/*
 * Packs a record's fields into the fixed-size header and reads them back. Numbers are taken apart
 * and rebuilt with shifts, lowest byte first, so the layout does not depend on the machine's byte
 * order. Decoding lays the file's bytes over an encoding of the record's present values, so a
 * number that the file cuts off midway keeps its old upper bytes.
 */
#include "store/notefileformat.h"

#include <cstring>

namespace notefileformat {
namespace {

// Stores a length byte, then the text, cut at the largest length one byte can hold. The bytes
// after a shorter text keep the zeros that encodeHeader filled in.
void putCounted(QByteArray& header, int offset, const QByteArray& text)
{
    const qsizetype n = std::min<qsizetype>(text.size(), kCountedStringMax);
    header[offset] = char(n);
    std::memcpy(header.data() + offset + 1, text.constData(), size_t(n));
}

// 310 is stored as the bytes 54, 1, 0, 0.
void putU32(QByteArray& header, int offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        header[offset + i] = char((value >> (8 * i)) & 0xFF);
}

void putDouble(QByteArray& header, int offset, double value)
{
    uint64_t bits;
    // Copies the bit pattern; a cast to uint64_t would convert the value and lose its fraction.
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        header[offset + i] = char((bits >> (8 * i)) & 0xFF);
}

QByteArray getCounted(const QByteArray& header, int offset)
{
    // Where char is signed, a length of 200 would read as -56 without uchar.
    const int n = uchar(header[offset]);
    return header.mid(offset + 1, n);
}

uint32_t getU32(const QByteArray& header, int offset)
{
    uint32_t value = 0;
    // The cast comes before the shift because a byte of 128 or more, shifted by 24, does not fit
    // an int.
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(uchar(header[offset + i])) << (8 * i);
    return value;
}

double getDouble(const QByteArray& header, int offset)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= uint64_t(uchar(header[offset + i])) << (8 * i);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

QByteArray encodeHeader(const TNoteRecord& rec)
{
    QByteArray header(kNoteHeaderSize, '\0');
    putCounted(header, kName, rec.Name);
    putCounted(header, kCategory, rec.Category);
    putU32(header, kReserved, uint32_t(rec.Reserved));
    putDouble(header, kCreated, rec.Created);
    putDouble(header, kCreated2, rec.Created2);
    putCounted(header, kFontName, rec.FontName);
    putU32(header, kFontSize, uint32_t(rec.FontSize));
    putU32(header, kFontColor, rec.FontColor);
    header[kRolledUp] = char(rec.RolledUp);
    header[kOnTop] = char(rec.OnTop);
    header[kToolbar] = char(rec.Toolbar);
    header[kRichText] = char(rec.RichText);
    header[kEncrypted] = char(rec.Encrypted);
    putU32(header, kLeft, uint32_t(rec.Left));
    putU32(header, kTop, uint32_t(rec.Top));
    putU32(header, kWidth, uint32_t(rec.Width));
    putU32(header, kHeight, uint32_t(rec.Height));
    return header;
}

void decodeHeader(QByteArrayView bytes, TNoteRecord& rec)
{
    // A full-size buffer lets the getters read whole fields from a short file. If the file ends
    // after the first byte of Height, that byte is 10 and the record held 300 (44, 1, 0, 0),
    // Height becomes 266.
    QByteArray header = encodeHeader(rec);
    const qsizetype n = std::min<qsizetype>(bytes.size(), kNoteHeaderSize);
    // An empty file has no data pointer at all, and memcpy must not be handed a null source.
    if (n > 0)
        std::memcpy(header.data(), bytes.data(), size_t(n));

    // Only the fields that the bytes reach are taken; the rest of rec stays as it was.
    const auto reached = [n](int offset) { return offset < n; };
    if (reached(kName))
        rec.Name = getCounted(header, kName);
    if (reached(kCategory))
        rec.Category = getCounted(header, kCategory);
    if (reached(kReserved))
        rec.Reserved = int32_t(getU32(header, kReserved));
    if (reached(kCreated))
        rec.Created = getDouble(header, kCreated);
    if (reached(kCreated2))
        rec.Created2 = getDouble(header, kCreated2);
    if (reached(kFontName))
        rec.FontName = getCounted(header, kFontName);
    if (reached(kFontSize))
        rec.FontSize = int32_t(getU32(header, kFontSize));
    if (reached(kFontColor))
        rec.FontColor = getU32(header, kFontColor);
    // Any byte other than zero reads as true, as a Boolean byte does.
    if (reached(kRolledUp))
        rec.RolledUp = header[kRolledUp] != 0;
    if (reached(kOnTop))
        rec.OnTop = header[kOnTop] != 0;
    if (reached(kToolbar))
        rec.Toolbar = header[kToolbar] != 0;
    if (reached(kRichText))
        rec.RichText = header[kRichText] != 0;
    if (reached(kEncrypted))
        rec.Encrypted = header[kEncrypted] != 0;
    // Four bytes of 255 come back as -1, which encodeHeader had cast to unsigned.
    if (reached(kLeft))
        rec.Left = int32_t(getU32(header, kLeft));
    if (reached(kTop))
        rec.Top = int32_t(getU32(header, kTop));
    if (reached(kWidth))
        rec.Width = int32_t(getU32(header, kWidth));
    if (reached(kHeight))
        rec.Height = int32_t(getU32(header, kHeight));
}

} // namespace notefileformat
