#pragma once
// Shared pieces of the main window tests: finding a window's components by name, the recorder
// of note operations and the main window fixture.

#include "app/main_unit.h"
#include "app/noteoperations.h"
#include "platform/core/timestamp.h"
#include "platform/trayeventsource.h"
#include "store/misc.h"
#include "support/testfiles.h"
#include "support/testprogramfolder.h"
#include "support/writtennotes.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

// The component of window with the object name name (a window's components are private); ends
// the test program, naming the component, when window has none of that name and type.
template <typename T> T* component(const QObject& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        std::fprintf(stderr, "%s has no component %s of the expected type\n", qPrintable(window.objectName()), name);
        std::abort();
    }
    return found;
}

// A record of the first run's defaults made now, as the program makes a new note (without its file
// name and body list), for note files the tests write.
inline TNoteRecord firstRunNote()
{
    TNoteRecord rec = InitialDefaultNote();
    rec.Created = rec.Created2 = timestamp::now();
    return rec;
}

// The bytes of a small plain note, for a note file at any path.
inline QByteArray noteFileBytes()
{
    TNoteRecord rec = firstRunNote();
    SetNoteBodyText(rec, "text");
    return EncodeNoteFile(rec);
}

// Records what the main window asks of the note windows, as "open <path>", "new [<category>]",
// "close <path> <mode>", "reopen <path>" and "delete <path>"; passes each call on to forwardTo
// when one is set.
struct RecordingNotes final : NoteOperations
{
    void openNoteWindow(const QString& path) override
    {
        calls.append(QStringLiteral("open ") + path);
        if (forwardTo)
            forwardTo->openNoteWindow(path);
    }
    void newNote(const QString& category) override
    {
        calls.append(QStringLiteral("new [") + category + QLatin1Char(']'));
        if (onNew)
            onNew();
        if (forwardTo)
            forwardTo->newNote(category);
    }
    void closeNoteWindow(const QString& path, int mode) override
    {
        calls.append(QStringLiteral("close %1 %2").arg(path).arg(mode));
        if (forwardTo)
            forwardTo->closeNoteWindow(path, mode);
    }
    void reopenNoteWindow(const QString& path) override
    {
        calls.append(QStringLiteral("reopen ") + path);
        if (forwardTo)
            forwardTo->reopenNoteWindow(path);
    }
    bool deleteNote(const QString& path) override
    {
        calls.append(QStringLiteral("delete ") + path);
        return forwardTo ? forwardTo->deleteNote(path) : deleteAnswer;
    }
    // Not among calls: every end makes it. onEndSaved runs once the forwarded save is done.
    bool saveOpenNoteWindows() override
    {
        ++endSaves;
        const bool saved = forwardTo ? forwardTo->saveOpenNoteWindows() : true;
        if (onEndSaved)
            onEndSaved();
        return saved;
    }

    QStringList calls;
    std::function<void()> onNew;
    int endSaves = 0;
    std::function<void()> onEndSaved;
    NoteOperations* forwardTo = nullptr;
    bool deleteAnswer = false;
};

// The fixture of the main window tests: a fresh program folder for each test function (freshFolder,
// from init), the recorder of what the window asks of the note windows, and main windows on a
// synthetic tray.
class MainWindowFixture
{
protected:
    void freshFolder()
    {
        m_folder = freshProgramFolder(m_dir);
        m_notes = RecordingNotes();
    }
    std::unique_ptr<TfMain> newMainWindow(NoteOperations& notes, const QString& firstParameter = QString()) const
    {
        return std::make_unique<TfMain>(*m_folder, notes, firstParameter, std::make_unique<SyntheticTrayEventSource>());
    }
    std::unique_ptr<TfMain> newMainWindow(const QString& firstParameter = QString())
    {
        return newMainWindow(m_notes, firstParameter);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ProgramFolder> m_folder;
    RecordingNotes m_notes;
    WrittenNotesCheck m_writtenNotes;
};
