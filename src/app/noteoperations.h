#pragma once
// What the main window asks of the note windows: open a note file, start a new note. The program
// runs with NoteWindows, the note windows' own operations; tests put recorders in its place.

#include <QString>

class NoteOperations
{
public:
    virtual ~NoteOperations();
    // Opens the window of an existing note file, or brings its open window to the front.
    virtual void openNoteWindow(const QString& path) = 0;
    // Starts a new note in category; an empty category means the default category.
    virtual void newNote(const QString& category) = 0;
};

// The note windows' operations (OpenNoteWindow, NewNote).
class NoteWindows final : public NoteOperations
{
public:
    void openNoteWindow(const QString& path) override;
    void newNote(const QString& category) override;
};
