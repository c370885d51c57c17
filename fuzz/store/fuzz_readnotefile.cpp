// Any bytes read as a note file: no crash, and what was read writes back and reads again the same
// (the names as the writer puts them: control characters as blanks, always a font name); bytes
// that can be a note file still can once written back.
#include "store/misc.h"
#include "store/notefilecheck.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

const QString& scratchFolder()
{
    // This runs once, on the first call, so the folder exists and is set as the program folder
    // before any note is read. The process id in the name keeps fuzzers running side by side out
    // of each other's files.
    static const QString folder = [] {
        const QString path = QDir::tempPath() + QStringLiteral("/quillory-fuzz-%1/").arg(::getpid());
        QDir().mkpath(path);
        SetProgramFolder(ProgramFolder(path, QStringLiteral("quillory")));
        return path;
    }();
    return folder;
}

void check(bool condition)
{
    // An abort is what the fuzzer records as a crash, and unlike assert it stays in builds that
    // define NDEBUG.
    if (!condition)
        std::abort();
}

// A name as the writer puts it in the file.
QByteArray written(QByteArray text)
{
    std::replace_if(text.begin(), text.end(), notefilecheck::isControlByte, ' ');
    return text;
}

bool sameBits(double a, double b)
{
    // Compares the bytes, since == would report a NaN that came back unchanged as different, and
    // would take -0.0 for 0.0.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = scratchFolder() + QStringLiteral("input.note");
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly));
        check(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    TNoteRecord rec;
    LoadNoteFile(path, rec);

    const QString copy = scratchFolder() + QStringLiteral("copy.note");
    WriteNoteFile(rec, copy);
    TNoteRecord back;
    ReadNoteFile(back, copy);
    const QByteArray fontName = rec.FontName.isEmpty() ? InitialDefaultNote().FontName : written(rec.FontName);
    check(back.Name == written(rec.Name) && back.Category == written(rec.Category) && back.FontName == fontName);
    check(back.Reserved == rec.Reserved && sameBits(back.Created, rec.Created) &&
          sameBits(back.Created2, rec.Created2));
    check(back.FontSize == rec.FontSize && back.FontColor == rec.FontColor);
    check(back.RolledUp == rec.RolledUp && back.OnTop == rec.OnTop && back.Toolbar == rec.Toolbar &&
          back.RichText == rec.RichText && back.Encrypted == rec.Encrypted);
    check(back.Left == rec.Left && back.Top == rec.Top && back.Width == rec.Width && back.Height == rec.Height);
    check(back.Body == rec.Body);
    const bool canBeNote = notefilecheck::canBeNoteFile(QByteArrayView(data, qsizetype(size)));
    check(!canBeNote || notefilecheck::canBeNoteFile(ReadNoteFileBytes(copy)));
    FreeNoteRecord(back);
    FreeNoteRecord(rec);
    return 0;
}
