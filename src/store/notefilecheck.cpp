#include "store/notefilecheck.h"

#include "platform/core/timestamp.h"
#include "store/misc.h"
#include "store/notefileformat.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace notefilecheck {
namespace {

bool isFlag(QByteArrayView bytes, int offset)
{
    return uchar(bytes[offset]) <= 1;
}

// The characters of the counted string at offset; its length byte cannot exceed the 255 bytes of
// its field, so the whole header holds them. What follows them in the field means nothing.
QByteArrayView countedText(QByteArrayView bytes, int offset)
{
    return bytes.sliced(offset + 1, uchar(bytes[offset]));
}

bool hasNoControlBytes(QByteArrayView text)
{
    return std::none_of(text.begin(), text.end(), isControlByte);
}

bool isCreationTime(double days, double latest)
{
    return std::isfinite(days) && days >= kFirstCreationDay && days <= latest;
}

bool within(int32_t value, int32_t maximum)
{
    return value >= 0 && value <= maximum;
}

} // namespace

bool isControlByte(char byte)
{
    const uchar b = uchar(byte);
    return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

bool canBeNoteFile(QByteArrayView bytes)
{
    if (bytes.size() < kNoteHeaderSize)
        return false;
    using namespace notefileformat;
    const QByteArrayView fontName = countedText(bytes, kFontName);
    if (!hasNoControlBytes(countedText(bytes, kName)) || !hasNoControlBytes(countedText(bytes, kCategory)) ||
        fontName.isEmpty() || !hasNoControlBytes(fontName))
        return false;
    for (const int flag : {kRolledUp, kOnTop, kToolbar, kRichText, kEncrypted}) {
        if (!isFlag(bytes, flag))
            return false;
    }
    TNoteRecord header;
    decodeHeader(bytes.first(kNoteHeaderSize), header);
    const double latest = timestamp::now() + kDaysAheadOfClock;
    return within(header.FontSize, kMaxFontSize) && within(header.Width, kMaxWindowSize) &&
           within(header.Height, kMaxWindowSize) && isCreationTime(header.Created, latest) &&
           isCreationTime(header.Created2, latest);
}

bool isInNotesFolder(const QString& path)
{
    return QFileInfo(path).absolutePath() == QDir::cleanPath(QFileInfo(NotesFolder()).absoluteFilePath());
}

QByteArray readNoteFileFrom(const QString& path)
{
    QByteArray bytes = ReadNoteFileBytes(path);
    if (!isInNotesFolder(path) && !canBeNoteFile(bytes))
        throw NotANoteFileError(path);
    return bytes;
}

} // namespace notefilecheck
