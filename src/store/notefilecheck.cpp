#include "store/notefilecheck.h"

#include "store/misc.h"
#include "store/notefileformat.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace notefilecheck {
namespace {

bool isFlag(QByteArrayView bytes, int offset)
{
    return uchar(bytes[offset]) <= 1;
}

bool isDate(double days)
{
    return std::isfinite(days) && days >= kFirstDay && days < kDayAfterLast;
}

bool within(int32_t value, int32_t maximum)
{
    return value >= 0 && value <= maximum;
}

} // namespace

bool canBeNoteFile(QByteArrayView bytes)
{
    // A counted string's length byte cannot exceed the 255 bytes of its field, so the strings need
    // no test once the whole header is there.
    if (bytes.size() < kNoteHeaderSize)
        return false;
    using namespace notefileformat;
    for (const int flag : {kRolledUp, kOnTop, kToolbar, kRichText, kEncrypted}) {
        if (!isFlag(bytes, flag))
            return false;
    }
    TNoteRecord header;
    decodeHeader(bytes.first(kNoteHeaderSize), header);
    return within(header.FontSize, kMaxFontSize) && within(header.Width, kMaxWindowSize) &&
           within(header.Height, kMaxWindowSize) && isDate(header.Created) && isDate(header.Created2);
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
