#pragma once
// The note store: the note record, its .note file, the naming of new note files, the default
// settings for new notes and the button glyphs of the note windows.
//
// Text is Windows-1252 bytes throughout (QByteArray); file paths are QStrings. Every operation
// runs on the user-interface thread (WriteNoteFileData on any) and reports failures by throwing one
// of the exceptions below. Background writes of note files: store/notewrites.h.

#include "platform/core/atomicfile.h"
#include "platform/core/programfolder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

// ---------------------------------------------------------------------------------------------
// Errors. what() is UTF-8.

// Base of the store's file errors.
class NoteFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// "Cannot open file "<path>". <system message>": a note file that is missing or cannot be read.
class FileOpenError final : public NoteFileError
{
public:
    FileOpenError(const QString& path, const QString& systemMessage);
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// "Cannot create file "<path>". <system message>": a note file that cannot be created.
class FileCreateError final : public NoteFileError
{
public:
    FileCreateError(const QString& path, const QString& systemMessage);
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// "Stream write error": the data of a note file could not be written (full disk, I/O error).
class StreamWriteError final : public NoteFileError
{
public:
    StreamWriteError();
};

// ""<path>" is not a note file.": a file from outside the notes folder that cannot be a note file,
// refused before anything opens, copies or writes it (store/notefilecheck.h).
class NotANoteFileError final : public NoteFileError
{
public:
    explicit NotANoteFileError(const QString& path);
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// "I/O error <code>": the notes folder could not be created. The codes follow the run-time
// library's: 3 for a missing parent folder (or a file in the way), 5 for denied access.
class InOutError final : public NoteFileError
{
public:
    explicit InOutError(int code);
    int code() const { return m_code; }

private:
    int m_code;
};

// ---------------------------------------------------------------------------------------------
// The note record.

// Counted strings (Name, Category, FontName) hold at most this many bytes.
constexpr int kCountedStringMax = 255;

// The lines of a note's text, without line breaks.
using NoteBody = QList<QByteArray>;

// A plain record. Records are made, copied and freed through the operations below, which also keep
// track of the new file names that live records hold; a C++ copy of a record is just a snapshot.
struct TNoteRecord
{
    // Full path of the note's file; held in memory only, never written to the file. The whole path
    // is kept, however long: a path cut short would name another file.
    QString FileName;
    QByteArray Name;     // at most 255 bytes are stored; see CountedString()
    QByteArray Category; // at most 255 bytes are stored
    int32_t Reserved = 0;
    double Created = 0;  // days since 30 Dec 1899, local time
    double Created2 = 0; // a second creation stamp, never changed after InitNoteRecord
    QByteArray FontName; // at most 255 bytes are stored
    int32_t FontSize = 0;
    uint32_t FontColor = 0; // red in the low byte
    bool RolledUp = false;
    bool OnTop = false;
    bool Toolbar = false;
    bool RichText = false;
    bool Encrypted = false;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    // The body list, owned by the record: made by InitNoteRecord, LoadNoteFile and CopyNoteRecord,
    // refilled by ReadNoteFile, released by FreeNoteRecord. DefaultNote has none.
    std::optional<NoteBody> Body;

    bool hasBody() const { return Body.has_value(); }
};

// The first 255 bytes of text: what a counted string holds of a longer text.
QByteArray CountedString(QByteArrayView text);

// The body text: every line followed by CR LF; no lines (or no body list) give an empty text.
QByteArray NoteBodyText(const TNoteRecord& rec);
QByteArray JoinNoteLines(const NoteBody& lines);
// Sets the body from a text (making the body list when the record has none): split at CR LF, at a
// lone CR and at a lone LF, ending at the first NUL byte, no empty line for a final line break.
void SetNoteBodyText(TNoteRecord& rec, QByteArrayView text);
NoteBody SplitNoteText(QByteArrayView text);

// ---------------------------------------------------------------------------------------------
// The .note file: an 817-byte little-endian packed header (Name to Height), then the body bytes.

constexpr int kNoteHeaderSize = 817;

// Makes a new note record from the defaults: a new empty body list, the defaults' bounds, font,
// category, Reserved and flags, Created and Created2 from the clock, a date-and-time name and
// FileName a new, unused path in the notes folder (see NewNoteFilePath). Needs the program folder.
void InitNoteRecord(const TNoteRecord& defaults, TNoteRecord& rec);
// Reads the note file at path into rec: the header field by field as far as the file reaches (a
// short file leaves the rest of rec as it was), the rest of the file as the body, FileName := path.
// Throws FileOpenError, leaving rec unchanged, when the file cannot be opened. Makes the body list
// when rec has none.
// A file that is not a regular file or is larger than kMaxNoteFileBytes counts as unreadable.
void ReadNoteFile(TNoteRecord& rec, const QString& path);
constexpr qint64 kMaxNoteFileBytes = qint64(256) << 20;
// The bytes of the note file at path as ReadNoteFile reads them (once queued background writes have
// landed); throws FileOpenError when it cannot be read.
QByteArray ReadNoteFileBytes(const QString& path);
// Replaces the content of the file at path atomically, with WriteNoteFile's errors (FileCreateError,
// StreamWriteError); its folder must exist. kind says whose file it is (its mode, links).
void ReplaceFileContent(const QString& path, const QByteArray& data,
                        atomicfile::FileKind kind = atomicfile::FileKind::Private);
namespace notefile {
// Throws the error of an atomic replace of path that failed: FileCreateError with message when the
// file could not be created, StreamWriteError when its data could not be written out.
[[noreturn]] void throwReplaceFailure(const QString& path, const QString& message, atomicfile::Failure failure);
// Hands every note file EncodeNoteFile makes to observer, on the thread that made it: the tests
// look at each note the program writes. The program sets none; an empty function ends it. Set it
// while no note is being written.
void setEncodedNoteObserver(std::function<void(const QByteArray& data)> observer);
} // namespace notefile
// Writes rec as the note file at path. The body is encrypted when rec.Encrypted is set and password
// is not empty; otherwise the body text goes as it is (a locked note's stored digits line included).
// Creates the file's folder when missing (one level only: InOutError otherwise). The file is
// replaced atomically: on any failure the earlier file stays as it was. A new file is the user's
// alone; an existing one keeps its mode and group, and a link to a note is written through to the
// note (atomicfile::FileKind::Note). Throws FileCreateError when the file cannot be created and
// StreamWriteError when its data cannot be written out (no space, file too large, I/O error).
// rec.FileName is not changed. The file holds what the check for a note file takes
// (store/notefilecheck.h): control characters in the names are written as blanks, and a record
// without a font name names the first run's font.
void WriteNoteFile(const TNoteRecord& rec, const QString& path, const QByteArray& password = QByteArray());
// The two halves of WriteNoteFile: the file's bytes, made without touching the disk, and their
// writing (folder, atomic replace, the same errors). WriteNoteFileData may run on any thread and
// does not wait for queued background writes.
QByteArray EncodeNoteFile(const TNoteRecord& rec, const QByteArray& password = QByteArray());
void WriteNoteFileData(const QString& path, const QByteArray& data);
// InitNoteRecord(DefaultNote, rec), then ReadNoteFile(rec, path).
void LoadNoteFile(const QString& path, TNoteRecord& rec);
// Copies every field of src into dst; dst gets a new body list with src's body text.
void CopyNoteRecord(const TNoteRecord& src, TNoteRecord& dst);
// Releases rec's body list (and the file name it was handed, if unwritten).
void FreeNoteRecord(TNoteRecord& rec);
// Rewrites the note file at path with a new category (first 255 bytes), everything else as stored.
void SetNoteCategory(const QString& path, QByteArrayView category);
// True when name ends with "] " (a received category).
bool IsReceivedCategory(QByteArrayView name);

// ---------------------------------------------------------------------------------------------
// The notes folder and new note file names.

// The program folder the store works in; set by MiscInitialization (tests may set another).
void SetProgramFolder(const ProgramFolder& folder);
// The notes folder, with a trailing '/'. Throws std::logic_error when no program folder is set.
QString NotesFolder();

// The clock the store reads for new records (Created, Created2, Name, FileName). An empty function
// restores the system clock (QDateTime::currentDateTime).
void SetStoreClock(std::function<QDateTime()> clock);

// The file name for a note made at time t: "yymmddhhnnss", then the milliseconds with at least two
// digits, then ".note": 2004-03-07 09:05:02.005 gives "04030709050205.note", .500 "040307090502500.note".
QString NoteFileNameAt(const QDateTime& t);
// A new note's path in the notes folder: the name for the first millisecond from the clock's time
// on whose file does not exist and that no live record of this run was handed already.
QString NewNoteFilePath();
// The path, handed out by NewNoteFilePath to a caller that writes its file itself, is no longer
// held: the file now exists or was never made.
void ReleaseNoteFilePath(const QString& path);
// Creates the notes folder when it is missing (that folder only, as WriteNoteFile does); throws
// InOutError when it cannot.
void CreateNotesFolder();

// ---------------------------------------------------------------------------------------------
// Globals of the store, set up by MiscInitialization.

// The settings every new note record is made from. Never has a body list.
extern TNoteRecord DefaultNote;
// Tells a note window being opened to show its options panel with the focus on the name.
extern bool OpenWithOptions;
// The note windows' button glyphs, "BITMAP_1" to "BITMAP_10" (index i holds BITMAP_<i+1>):
// 0/1 pin off/on, 2/3 lock off/on, 4/5 options off/on, 6 font, 7 export, 8 import, 9 send.
// 16x16 24-bit pictures (RGB888), the last 15x16.
constexpr int kGlyphCount = 10;
extern std::array<QImage, kGlyphCount> GlyphTable;

// DefaultNote's values at start-up: category "Other", "Verdana" 8 pt black, 310 x 300, Left and
// Top -1, all flags off, no body.
TNoteRecord InitialDefaultNote();

// At program start: OpenWithOptions := false, GlyphTable loaded, DefaultNote := its initial values,
// the program folder set. Throws std::runtime_error when a glyph cannot be loaded.
void MiscInitialization(const ProgramFolder& programFolder);
// At program end: releases GlyphTable.
void MiscFinalization();
