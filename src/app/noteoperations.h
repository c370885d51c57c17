#pragma once
// What the main window asks of the note windows: open a note file, start a new note. The note
// windows arrive in their own area; until then the program runs with NoNoteWindows, and the
// commands that would open a note window do nothing.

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

// The stand-in while the program has no note windows.
class NoNoteWindows final : public NoteOperations
{
public:
    void openNoteWindow(const QString&) override {}
    void newNote(const QString&) override {}
};
