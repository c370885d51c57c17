#include "store/misc.h"

#include "platform/core/atomicfile.h"
#include "platform/core/regularfile.h"
#include "store/loadednote.h"
#include "store/notebodycipher.h"
#include "store/notefilecheck.h"
#include "store/notefileformat.h"
#include "store/notenames.h"
#include "store/notewrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {

// The numbered input/output error (InOutError) for a folder that cannot be made: 5 for denied
// access, 112 for a full disk, 3 for a missing path.
int inOutErrorCode(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return 5; // access denied
    case ENOSPC:
        return 112; // disk full
    default:
        return 3; // path not found: a missing parent, or a file where the folder should be
    }
}

// Creates the folder of path when it is missing: that folder only, never its parents.
void makeFolderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return;
    const QString folder = path.left(slash);
    if (QFileInfo(folder).isDir())
        return;
    // The notes are the user's alone.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
        throw InOutError(inOutErrorCode(errno));
}

// A counted string as a note file holds it: a control character (a tab pasted into a name, a
// category from a hand-edited categories.ini) becomes a blank.
QByteArray withoutControls(QByteArray text)
{
    std::replace_if(text.begin(), text.end(), notefilecheck::isControlByte, ' ');
    return text;
}

// The header fields as the file gets them. A note file holds what the check for a note file takes,
// so that a note the program wrote is never refused where it is opened or imported from outside
// the notes folder: names without control characters, and a font name (a record without one, made
// from a default font that is not installed, names the first run's font).
TNoteRecord writtenHeader(const TNoteRecord& rec)
{
    TNoteRecord header = rec;
    header.Body.reset();
    header.Name = withoutControls(rec.Name);
    header.Category = withoutControls(rec.Category);
    header.FontName = withoutControls(rec.FontName);
    if (header.FontName.isEmpty())
        header.FontName = InitialDefaultNote().FontName;
    return header;
}

std::function<void(const QByteArray&)>& encodedNoteObserver()
{
    static std::function<void(const QByteArray&)> observer;
    return observer;
}

} // namespace

void notefile::setEncodedNoteObserver(std::function<void(const QByteArray& data)> observer)
{
    encodedNoteObserver() = std::move(observer);
}

QByteArray ReadNoteFileBytes(const QString& path)
{
    notewrites::waitForAll();
    // Only a regular file is read, and only one that fits in memory with room to spare: a FIFO
    // would hold the program up, a huge file would end it.
    QByteArray data;
    QString reason;
    if (regularfile::read(path, kMaxNoteFileBytes, &data, &reason) != regularfile::Status::Ok)
        throw FileOpenError(path, reason);
    return data;
}

void ReadNoteFile(TNoteRecord& rec, const QString& path)
{
    const QByteArray data = ReadNoteFileBytes(path);
    const bool wasLive = rec.hasBody();
    notefileformat::decodeHeader(data, rec);
    const QByteArrayView body =
        data.size() > kNoteHeaderSize ? QByteArrayView(data).sliced(kNoteHeaderSize) : QByteArrayView();
    rec.Body = SplitNoteText(body);

    // The record now holds path instead of the name it may have been handed.
    if (!wasLive || rec.FileName != path) {
        if (wasLive)
            notenames::release(rec.FileName);
        notenames::retain(path);
        rec.FileName = path;
    }
}

QByteArray EncodeNoteFile(const TNoteRecord& rec, const QByteArray& password)
{
    QByteArray data = notefileformat::encodeHeader(writtenHeader(rec));
    if (rec.Encrypted && !password.isEmpty()) {
        data += EncryptedNoteBody(NoteBodyText(rec), password);
        data += "\r\n";
    } else {
        data += NoteBodyText(rec);
    }
    if (encodedNoteObserver())
        encodedNoteObserver()(data);
    return data;
}

void notefile::throwReplaceFailure(const QString& path, const QString& message, atomicfile::Failure failure)
{
    if (failure == atomicfile::Failure::Create)
        throw FileCreateError(path, message);
    throw StreamWriteError();
}

void ReplaceFileContent(const QString& path, const QByteArray& data, atomicfile::FileKind kind)
{
    QString message;
    atomicfile::Failure failure = atomicfile::Failure::None;
    if (!atomicfile::write(path, data, &message, &failure, kind))
        notefile::throwReplaceFailure(path, message, failure);
}

void WriteNoteFileData(const QString& path, const QByteArray& data)
{
    makeFolderOf(path);
    ReplaceFileContent(path, data, atomicfile::FileKind::Note);
}

void WriteNoteFile(const TNoteRecord& rec, const QString& path, const QByteArray& password)
{
    // The body is ready before anything on disk is touched, so a failure here changes nothing.
    const QByteArray data = EncodeNoteFile(rec, password);
    // A write still queued for this note must not land over this one.
    notewrites::waitForAll();
    WriteNoteFileData(path, data);
}

void LoadNoteFile(const QString& path, TNoteRecord& rec)
{
    InitNoteRecord(DefaultNote, rec);
    ReadNoteFile(rec, path);
}

void SetNoteCategory(const QString& path, QByteArrayView category)
{
    LoadedNote note(path);
    note->Category = CountedString(category);
    WriteNoteFile(note.rec(), path);
}

void CreateNotesFolder()
{
    makeFolderOf(NotesFolder());
}
