#pragma once
// Telling a note file from any other file. The format has no mark of its own and any bytes read as
// a note, so a file that comes from outside the notes folder (a path on the command line, a second
// start's hand-over, the file association, an import, a load into a note window) is looked at
// first: a window opened on a text file, a picture or a program would overwrite it with its first
// save, an import would copy it in as a garbled note. Files in the notes folder are read as they
// are.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace notefilecheck {

// The largest font size the program writes: the Defaults page goes up to 1000 points and the font
// dialog to 512. 0 is the size of a record made without defaults, and what a settings file with
// "FontSize=0" gave every new note before such values were held to the page's range.
constexpr int kMaxFontSize = 1000;
// The largest width or height a window can have (Qt's QWIDGETSIZE_MAX); 0 stands for no stored
// size, which leaves a note window at its designed size.
constexpr int kMaxWindowSize = (1 << 24) - 1;
// Creation times are read from the clock: no note is older than 1 January 1980 (day 29221), and
// none was made more than this many days after the moment it is looked at (a sender's clock may be
// somewhat ahead).
constexpr double kFirstCreationDay = 29221.0;
constexpr double kDaysAheadOfClock = 366.0;

// Whether a byte of a name is a control character: below blank, DEL, or one of the five bytes that
// Windows-1252 leaves undefined (they stand for control characters of the same value). The note
// writer puts none in a name, a category or a font name.
bool isControlByte(char byte);

// Whether bytes can be the content of a note file, as the note writer makes them: the whole
// 817-byte header; a name and a category without control characters; a font name that is not
// empty and has none; both creation times from kFirstCreationDay to kDaysAheadOfClock days after
// the clock's time; the five flags 0 or 1; a font size from 0 to kMaxFontSize; a width and height
// from 0 to kMaxWindowSize. The body may hold anything. Every note file the program writes of its
// own passes.
bool canBeNoteFile(QByteArrayView bytes);

// Whether path names a file directly in the notes folder (the absolute path, with "." and ".."
// taken out, compared exactly; links are not followed).
bool isInNotesFolder(const QString& path);

// The bytes of the file at path, read as a note file is (FileOpenError when it cannot be), after
// refusing with NotANoteFileError a file from outside the notes folder that cannot be a note file.
QByteArray readNoteFileFrom(const QString& path);

} // namespace notefilecheck
