#pragma once
// Telling a note file from any other file. The format has no mark of its own and any bytes read as
// a note, so a file that comes from outside the notes folder (a path on the command line, a second
// start's hand-over, the file association, an import) is looked at first: a window opened on a text
// file would overwrite it with its first save, an import would copy it in as a garbled note.
// Files in the notes folder are read as they are.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace notefilecheck {

// The largest font size the program writes: the Defaults page goes up to 1000 points and the font
// dialog to 512. 0 is the size of a record made without defaults, and what a settings file with
// "FontSize=0" gives every new note.
constexpr int kMaxFontSize = 1000;
// The largest width or height a window can have (Qt's QWIDGETSIZE_MAX); 0 stands for no stored
// size, which leaves a note window at its designed size.
constexpr int kMaxWindowSize = (1 << 24) - 1;
// Timestamps are dates from 1 January 0001 (day -693593) to 31 December 9999 (day 2958465).
constexpr double kFirstDay = -693593.0;
constexpr double kDayAfterLast = 2958466.0;

// Whether bytes can be the content of a note file: the whole 817-byte header, the five flags 0 or
// 1, a font size from 0 to kMaxFontSize, a width and height from 0 to kMaxWindowSize, and both
// creation times dates. Every note file the program writes of its own passes.
bool canBeNoteFile(QByteArrayView bytes);

// Whether path names a file directly in the notes folder (the absolute path, with "." and ".."
// taken out, compared exactly; links are not followed).
bool isInNotesFolder(const QString& path);

// The bytes of the file at path, read as a note file is (FileOpenError when it cannot be), after
// refusing with NotANoteFileError a file from outside the notes folder that cannot be a note file.
QByteArray readNoteFileFrom(const QString& path);

} // namespace notefilecheck
