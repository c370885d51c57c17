#pragma once
// What the main window asks of the note windows: open a note file, start a new note, close, reopen
// and delete a note's window. The program runs with NoteWindows, the note windows' own operations;
// tests put recorders in its place.

#include <QString>

class NoteOperations
{
public:
    virtual ~NoteOperations();
    // Opens the window of an existing note file, or brings its open window to the front.
    virtual void openNoteWindow(const QString& path) = 0;
    // Starts a new note in category; an empty category means the default category.
    virtual void newNote(const QString& category) = 0;
    // Closes the note's open window, if any, without saving: mode 0 at once, mode 1 once control is
    // back in the event loop.
    virtual void closeNoteWindow(const QString& path, int mode) = 0;
    // Closes the note's open window without saving and opens the note again from its file; nothing
    // when the note has no open window.
    virtual void reopenNoteWindow(const QString& path) = 0;
    // Asks the user, closes the note's window and deletes its file; true when it was deleted.
    virtual bool deleteNote(const QString& path) = 0;
    // At program end: every open note window saves what it has not saved yet, and the failures are
    // shown once all are written; true when every note is on disk.
    virtual bool saveOpenNoteWindows() = 0;
};

// The note windows' operations (OpenNoteWindow, NewNote, CloseNoteWindow, ReopenNoteWindow,
// DeleteNote, notewin::saveOpenNoteWindows).
class NoteWindows final : public NoteOperations
{
public:
    void openNoteWindow(const QString& path) override;
    void newNote(const QString& category) override;
    void closeNoteWindow(const QString& path, int mode) override;
    void reopenNoteWindow(const QString& path) override;
    bool deleteNote(const QString& path) override;
    bool saveOpenNoteWindows() override;
};
