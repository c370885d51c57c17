/*
 * Forwards each call on the interface unchanged to a free function of the note windows, keeping no
 * state here.
 */
#include "app/noteoperations.h"

#include "notewin/manager.h"

NoteOperations::~NoteOperations() = default;

void NoteWindows::openNoteWindow(const QString& path)
{
    OpenNoteWindow(path, QString(), true);
}

void NoteWindows::newNote(const QString& category)
{
    NewNote(category);
}

void NoteWindows::closeNoteWindow(const QString& path, int mode)
{
    CloseNoteWindow(path, mode);
}

void NoteWindows::reopenNoteWindow(const QString& path)
{
    ReopenNoteWindow(path);
}

bool NoteWindows::deleteNote(const QString& path)
{
    return DeleteNote(path);
}

bool NoteWindows::saveOpenNoteWindows()
{
    // Unqualified, the name would find this method itself and recurse without end.
    return notewin::saveOpenNoteWindows();
}
