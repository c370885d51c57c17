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
