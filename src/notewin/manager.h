#pragma once
// The open-note list and the operations through which the rest of the program opens, creates,
// closes, reopens and deletes notes, each note named by the path of its file.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/dialogs.h"

#include <cstdint>

class TfNote;
struct TNoteRecord;

// What the note windows need of the main window. The main window sets its implementation once at
// start (SetMainWindowServices) and keeps it alive until the last note window has closed.
class MainWindowServices
{
public:
    virtual ~MainWindowServices() = default;
    // A full build of the notes tree and of both tray note submenus from the notes folder.
    virtual void rebuildNotesTree() = 0;
    // Whether "Prompt for Name when creating a new note" is ticked.
    virtual bool promptForName() const = 0;
    // The main window's save dialog (title, filter, chosen filter, folder, file name as last used),
    // which the note export shares with the main window.
    virtual FileDialogState& saveDialogState() = 0;
    // The texts of the tree's category roots, in tree order (the received category included).
    virtual QList<QByteArray> categoryNames() const = 0;
};

void SetMainWindowServices(MainWindowServices* services);
MainWindowServices* GetMainWindowServices();

// One entry per open note window, in the order the windows were opened: the note file's path, a
// comma and the window's handle in decimal. Paths go in, and are looked up, made absolute and with
// symbolic links resolved, so that every way of naming a file finds the one note; they compare
// exactly, as the file system does.
extern QStringList OpenNotes;

// A note window's handle: a number of our own, unique for the run.
using NoteHandle = std::uint64_t;

// The open-note list is empty at start and after the end. (The note file list, NoteFiles, belongs
// to the notes tree builder, which fills it.)
void InitNoteLists();
void FinalizeNoteLists();
namespace notewin {

// At program end, before the windows go: each open note window runs its save check once more, so
// that what changed since its last check, or what a failed save could not write, is not lost. The
// saves that fail are shown in error boxes once every window has saved; the result is false then.
bool saveOpenNoteWindows();

} // namespace notewin

void RegisterOpenNote(const QString& entry);
bool FindOpenNote(const QString& path, NoteHandle& handle);
void UnregisterOpenNote(const QString& path, bool refresh);

// The open note window with this handle, or null.
TfNote* NoteWindowFromHandle(NoteHandle handle);

// Opens the window of an existing note file (existing true) or of a new note in category (an empty
// category: the default one). Errors reading the file propagate; no window is left then.
void OpenNoteWindow(const QString& path, const QString& category, bool existing);
void NewNote(const QString& category);
// Closes the note's window without saving: mode 0 at once, mode 1 once control is back in the
// event loop. Any other mode, or a note that is not open, does nothing.
void CloseNoteWindow(const QString& path, int mode);
void ReopenNoteWindow(const QString& path);
// Asks the user, closes the note's window, deletes the file and rebuilds the tree; true when the
// note was deleted.
bool DeleteNote(const QString& path);
void RefreshNotesTree();

// Shows the send-note dialog modally for a copy of Note and returns its result. No command of the
// program calls it.
int TransferNote(const TNoteRecord& Note);
