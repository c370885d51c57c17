#pragma once
// Importing a file as a new note: the copy that the main window's "Import Note" makes in the notes
// folder before it gives the note its category.

#include <QString>

namespace noteimport {

// Copies the file at source into the notes folder under a new note file name and returns its path.
// The source is read and looked at first (notefilecheck::readNoteFileFrom: FileOpenError naming
// it, NotANoteFileError); nothing is made for a source that fails. The notes folder is made when
// missing (InOutError). The copy is written whole or not at all, and not over a file found at the new
// name; when it cannot be created or written, FileCreateError names the target.
QString copyIntoNotesFolder(const QString& source);

} // namespace noteimport
